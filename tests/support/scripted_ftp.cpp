/*
 * Plays the server side of FTP sessions from prepared steps, one script for each connection. The
 * builder methods append steps to an ftp_script, and play() runs them in order on the control
 * connection, sending replies, reading commands and opening data connections in passive or active
 * mode. What the client sent and where its data connections came from is collected under m_mutex,
 * and the getters return copies taken under the same lock, so a test can look while a script is
 * still running.
 */
#include "scripted_ftp.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace pw::test {

namespace {

const int k_wait_ms = 10000;

// "PORT a,b,c,d,p1,p2" into an address; false when it is not one
bool parse_port(const std::string& line, sockaddr_in& addr) {
  if (line.compare(0, 5, "PORT ") != 0) return false;
  unsigned v[6];
  if (std::sscanf(line.c_str() + 5, "%u,%u,%u,%u,%u,%u", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) return false;
  std::memset(&addr, 0, sizeof(addr));
  addr.sin_family = AF_INET;
  unsigned char* a = reinterpret_cast<unsigned char*>(&addr.sin_addr.s_addr);
  for (int i = 0; i < 4; i++) a[i] = static_cast<unsigned char>(v[i]);
  addr.sin_port = htons(static_cast<unsigned short>(v[4] * 256 + v[5]));
  return true;
}

}  // namespace

// Like the other builders it returns the script itself, so that steps can be chained in the order
// they will be played.
ftp_script& ftp_script::send(const std::string& bytes) {
  steps.push_back({step::send, bytes, ""});
  return *this;
}
ftp_script& ftp_script::expect() {
  steps.push_back({step::expect, "", ""});
  return *this;
}
ftp_script& ftp_script::pasv(const std::string& host) {
  steps.push_back({step::pasv, host, ""});
  return *this;
}
ftp_script& ftp_script::data(const std::string& bytes, const std::string& from) {
  steps.push_back({step::data, bytes, from});
  return *this;
}
ftp_script& ftp_script::stall() {
  steps.push_back({step::stall, "", ""});
  return *this;
}
ftp_script& ftp_script::close() {
  steps.push_back({step::close, "", ""});
  return *this;
}

scripted_ftp::scripted_ftp(std::vector<ftp_script> scripts, unsigned short port) : m_scripts(std::move(scripts)) {
  // The count is read from m_scripts because the parameter has been moved from by now. Connection
  // i plays script i.
  m_listener.start(port, m_scripts.size(), [this](int fd, std::size_t i) { return play(fd, m_scripts[i]); });
}

scripted_ftp::~scripted_ftp() = default;

std::vector<std::string> scripted_ftp::commands() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_commands;
}

std::string scripted_ftp::raw() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_raw;
}

std::vector<std::string> scripted_ftp::data_peers() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_data_peers;
}

bool scripted_ftp::data_ok() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_data_ok;
}

// One recv may bring several commands or part of one, so pending belongs to the caller and keeps
// what follows the line feed for the next call. False means that the wait failed or that the peer
// closed.
bool scripted_ftp::read_line(int fd, std::string& pending, std::string& line) {
  while (true) {
    std::size_t lf = pending.find('\n');
    if (lf != std::string::npos) {
      std::string raw = pending.substr(0, lf + 1);
      pending.erase(0, lf + 1);
      {
        // Locked only for the append and not during the wait for input, so that the getters don't
        // block while the client is silent.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_raw += raw;
      }
      // m_raw keeps the line ending as it came, while the returned line loses the line feed and
      // one carriage return before it.
      line = raw.substr(0, raw.size() - 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    if (!m_listener.wait_fd(fd, POLLIN, k_wait_ms)) return false;
    char buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
    if (n <= 0) return false;
    pending.append(buf, static_cast<std::size_t>(n));
  }
}

bool scripted_ftp::play(int fd, const ftp_script& s) {
  std::string pending;
  int data_listen = -1;
  bool have_port = false;
  sockaddr_in port_addr;
  std::memset(&port_addr, 0, sizeof(port_addr));
  auto data_failed = [&]() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_data_ok = false;
  };
  // Resets both descriptors to -1, so that the second call after a close step closes nothing
  // twice.
  auto finish = [&]() {
    if (data_listen >= 0) ::close(data_listen);
    data_listen = -1;
    if (fd >= 0) ::close(fd);
    fd = -1;
  };
  for (const ftp_script::step& st : s.steps) {
    if (fd < 0) break;
    switch (st.what) {
      case ftp_script::step::send: send_all(fd, st.text); break;
      case ftp_script::step::expect: {
        std::string line;
        // This break leaves only the switch: without a line no command is recorded and the script
        // goes on with its next step.
        if (!read_line(fd, pending, line)) break;
        {
          std::lock_guard<std::mutex> lock(m_mutex);
          m_commands.push_back(line);
        }
        if (parse_port(line, port_addr)) have_port = true;
        break;
      }
      case ftp_script::step::pasv: {
        // A second passive step replaces the listening socket of the first.
        if (data_listen >= 0) ::close(data_listen);
        unsigned short port = 0;
        data_listen = listen_loopback(port);
        if (data_listen < 0) data_failed();
        std::ostringstream r;
        // The port goes out as high and low byte: 50000 becomes 195,80. The host text is sent as
        // the script gives it, so it may differ from the address that really listens.
        r << "227 Entering Passive Mode (" << st.text << "," << (port >> 8) << "," << (port & 255) << ").\r\n";
        send_all(fd, r.str());
        break;
      }
      case ftp_script::step::data: {
        int d = -1;
        // A passive socket takes precedence over an earlier PORT command. It stays open after the
        // transfer, so a later data step can accept on it again.
        if (data_listen >= 0) {
          if (m_listener.wait_fd(data_listen, POLLIN, k_wait_ms)) {
            sockaddr_in from;
            socklen_t len = sizeof(from);
            d = ::accept4(data_listen, reinterpret_cast<sockaddr*>(&from), &len, SOCK_CLOEXEC);
            if (d >= 0) {
              char text[INET_ADDRSTRLEN] = "";
              ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof(text));
              std::lock_guard<std::mutex> lock(m_mutex);
              m_data_peers.push_back(text);
            }
          }
        } else if (have_port) {
          d = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
          sockaddr_in src;
          std::memset(&src, 0, sizeof(src));
          src.sin_family = AF_INET;
          ::inet_pton(AF_INET, st.from.c_str(), &src.sin_addr);
          // Binding before connecting sets the source address the client sees; port 0 in src lets
          // the system pick the port.
          if (d >= 0 && (::bind(d, reinterpret_cast<sockaddr*>(&src), sizeof(src)) < 0 ||
                         ::connect(d, reinterpret_cast<sockaddr*>(&port_addr), sizeof(port_addr)) < 0)) {
            ::close(d);
            d = -1;
          }
        }
        // Also reached when the script has neither a passive socket nor a parsed PORT line to work
        // with.
        if (d < 0) {
          data_failed();
          break;
        }
        // Closing the data connection right after the bytes is what tells the client that the
        // transfer is complete.
        send_all(d, st.text);
        ::close(d);
        break;
      }
      case ftp_script::step::stall:
        // The sockets are closed only after hold() returns. False goes back to the listener here,
        // while a script that runs to its end gives true.
        m_listener.hold();
        finish();
        return false;
      case ftp_script::step::close: finish(); break;
    }
  }
  finish();
  return true;
}

}
