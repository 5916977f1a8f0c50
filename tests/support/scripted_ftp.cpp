#include "scripted_ftp.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace pw::test {

namespace {

const int k_wait_ms = 10000;

void pause_ms(int ms) {
  pollfd none;
  ::poll(&none, 0, ms);
}

bool send_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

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

int listen_loopback(unsigned short& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in a;
  std::memset(&a, 0, sizeof(a));
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  socklen_t len = sizeof(a);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) < 0 || ::listen(fd, 16) < 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) < 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

}  // namespace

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

scripted_ftp::scripted_ftp(std::vector<ftp_script> scripts, unsigned short port)
    : m_scripts(std::move(scripts)), m_port(port) {
  if (::pipe2(m_wake, O_CLOEXEC) < 0) return;
  m_listen = listen_loopback(m_port);
  if (m_listen < 0) {
    m_port = 0;
    return;
  }
  m_thread = std::thread([this] { run(); });
}

scripted_ftp::~scripted_ftp() {
  if (m_wake[1] >= 0) {
    char c = 'x';
    (void)!::write(m_wake[1], &c, 1);
  }
  if (m_thread.joinable()) m_thread.join();
  if (m_listen >= 0) ::close(m_listen);
  for (int fd : m_wake) {
    if (fd >= 0) ::close(fd);
  }
}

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

bool scripted_ftp::wait_done(int timeout_ms) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_done >= m_scripts.size()) return true;
    }
    pause_ms(5);
  }
  return false;
}

bool scripted_ftp::wait_fd(int fd, short events, int timeout_ms) const {
  pollfd p[2];
  p[0].fd = fd;
  p[0].events = events;
  p[0].revents = 0;
  p[1].fd = m_wake[0];
  p[1].events = POLLIN;
  p[1].revents = 0;
  int r;
  do {
    r = ::poll(p, 2, timeout_ms);
  } while (r < 0 && errno == EINTR);
  if (r <= 0) return false;
  if (p[1].revents) return false;
  return true;
}

bool scripted_ftp::read_line(int fd, std::string& pending, std::string& line) {
  while (true) {
    std::size_t lf = pending.find('\n');
    if (lf != std::string::npos) {
      std::string raw = pending.substr(0, lf + 1);
      pending.erase(0, lf + 1);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_raw += raw;
      }
      line = raw.substr(0, raw.size() - 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    if (!wait_fd(fd, POLLIN, k_wait_ms)) return false;
    char buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
    if (n <= 0) return false;
    pending.append(buf, static_cast<std::size_t>(n));
  }
}

void scripted_ftp::run() {
  for (std::size_t i = 0; i < m_scripts.size(); i++) {
    if (!wait_fd(m_listen, POLLIN, -1)) return;
    int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    // a stalled connection has counted itself done and holds until the end
    if (!play(fd, m_scripts[i])) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done++;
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
  auto finish = [&]() {
    if (data_listen >= 0) ::close(data_listen);
    data_listen = -1;
    if (fd >= 0) ::close(fd);
    fd = -1;
  };
  for (const ftp_script::step& st : s.steps) {
    if (fd < 0) break;
    switch (st.what) {
      case ftp_script::step::send:
        send_all(fd, st.text);
        break;
      case ftp_script::step::expect: {
        std::string line;
        if (!read_line(fd, pending, line)) break;
        {
          std::lock_guard<std::mutex> lock(m_mutex);
          m_commands.push_back(line);
        }
        if (parse_port(line, port_addr)) have_port = true;
        break;
      }
      case ftp_script::step::pasv: {
        if (data_listen >= 0) ::close(data_listen);
        unsigned short port = 0;
        data_listen = listen_loopback(port);
        if (data_listen < 0) data_failed();
        std::ostringstream r;
        r << "227 Entering Passive Mode (" << st.text << "," << (port >> 8) << "," << (port & 255) << ").\r\n";
        send_all(fd, r.str());
        break;
      }
      case ftp_script::step::data: {
        int d = -1;
        if (data_listen >= 0) {
          if (wait_fd(data_listen, POLLIN, k_wait_ms)) {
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
          if (d >= 0 && (::bind(d, reinterpret_cast<sockaddr*>(&src), sizeof(src)) < 0 ||
                         ::connect(d, reinterpret_cast<sockaddr*>(&port_addr), sizeof(port_addr)) < 0)) {
            ::close(d);
            d = -1;
          }
        }
        if (d < 0) {
          data_failed();
          break;
        }
        send_all(d, st.text);
        ::close(d);
        break;
      }
      case ftp_script::step::stall: {
        {
          std::lock_guard<std::mutex> lock(m_mutex);
          m_done++;  // as played as it will be
        }
        wait_fd(m_wake[0], POLLIN, -1);
        finish();
        return false;
      }
      case ftp_script::step::close:
        finish();
        break;
    }
  }
  finish();
  return true;
}

}
