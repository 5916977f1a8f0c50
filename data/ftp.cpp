/*
 * Speaks the client side of FTP over an inherited socket, the control connection. send_command
 * writes one line and get_answer collects the reply, through read_line, which keeps the bytes
 * received beyond the current line for the next call. fetch_file opens the local file and hands
 * the work to a transfer, which sets up a second connection for the data, in active or passive
 * mode, asks for the remote file and copies it. Commands and replies must stay in step: each
 * command's reply is read before the next command goes out, and a transfer ends with one more
 * reply.
 */
#include "data/ftp.hpp"

#include "core/strings.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace kolm {
namespace net {

namespace {

const char s_fetch_file[] = "kolm::ftp::fetch_file :";
const char s_fetch_upto_char[] = "kolm::base_socket::fetch_upto_char :";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A reply shorter than three characters, even an empty one, simply does not match.
bool has_code(const std::string& reply, const char* code) { return reply.compare(0, 3, code) == 0; }

// the replies fetch_file tells apart
namespace reply_code {
const char passive[] = "227";            // entering passive mode (h1,h2,h3,h4,p1,p2)
const char transfer_complete[] = "226";  // closing the data connection, file sent
const char action_done[] = "250";        // requested file action completed
const char unavailable[] = "550";        // no such file, or no access
const char syntax_error[] = "500";       // command not understood
}  // namespace reply_code

struct file_closer {
  // The result of fclose is lost here, so fetch_file closes the file itself when it needs to know
  // that the data was written.
  void operator()(FILE* f) const { std::fclose(f); }
};

// Traces never show a password.
std::string masked(const std::string& command) {
  if (command.size() < 4) return command;
  std::string verb = command.substr(0, 4);
  for (char& c : verb) {
    // Upper case for the comparison only, so that "pass x" is masked as well.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // "PASS" alone or followed by a space is masked; a longer word such as "PASSX" is another
  // command and is shown whole.
  if (verb != "PASS" || (command.size() > 4 && command[4] != ' ')) return command;
  return command.substr(0, 4) + " ****";
}

// what tells one connection from another: the socket's inode, unique while
// it is open; 0 for none
std::uint64_t socket_id(int fd) {
  // The descriptor number would not do: the system gives a closed number to the next socket.
  struct stat st;
  if (fd == -1 || ::fstat(fd, &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_ino);
}

std::string dotted(const in_addr& a) {
  char buffer[INET_ADDRSTRLEN];
  if (!::inet_ntop(AF_INET, &a, buffer, sizeof(buffer))) return std::string();
  return buffer;
}

// accept callback: waits on the listener until it is readable or the
// deadline has passed
struct accept_wait {
  int listening;
  std::chrono::steady_clock::time_point deadline;
};

bool wait_for_peer(void* data) {
  accept_wait& w = *static_cast<accept_wait*>(data);
  while (true) {
    auto now = std::chrono::steady_clock::now();
    if (now >= w.deadline) return false;
    // The cast rounds down, so one is added: with 2.7 ms left poll waits 3 ms, and with 0.4 ms
    // left it waits 1 ms instead of spinning with 0.
    long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(w.deadline - now).count() + 1;
    pollfd p;
    p.fd = w.listening;
    p.events = POLLIN;
    p.revents = 0;
    int r = ::poll(&p, 1, static_cast<int>(ms));
    if (r > 0) return true;
    // A signal only interrupts the wait: the loop goes round with the time that is left. Other
    // errors give up.
    if (r < 0 && errno != EINTR) return false;
  }
}

}  // namespace

ftp::xxx::~xxx() { close(); }

ftp::~ftp() { close(); }

// Gives the next line without its end, which is a CR and the LF that may follow. m_pending holds
// received bytes and m_start the first one not yet used. When "220 a\r\n331 b\r\n" comes in one
// block, the first call returns "220 a" and leaves m_start at 7; the second returns "331 b"
// without receiving.
bool ftp::read_line(std::string& line) {
  line.clear();
  // Compared before the test for a closed descriptor, so that closing also drops what the old
  // connection left.
  const std::uint64_t socket = socket_id(descriptor);
  if (socket != m_pending_socket) {
    // a new connection: nothing of the old one belongs to it
    m_pending.clear();
    m_start = 0;
    m_skip_lf = false;
    m_pending_socket = socket;
  }
  if (descriptor == -1) return false;
  std::vector<char> block;
  while (true) {
    // The previous line's CR was the last byte received, so its LF may come first now. Left in
    // place, it would start the next line and hide the reply code.
    if (m_skip_lf && m_start < m_pending.size()) {
      if (m_pending[m_start] == '\n') m_start++;
      m_skip_lf = false;
    }
    std::size_t cr = m_pending.find('\r', m_start);
    if (cr != std::string::npos) {
      // read as text: up to a NUL byte if one came
      line = m_pending.substr(m_start, cr - m_start).c_str();
      std::size_t used = cr + 1;
      if (used < m_pending.size()) {
        if (m_pending[used] == '\n') used++;
      } else {
        m_skip_lf = true;
      }
      m_start = used;
      if (m_start == m_pending.size()) {
        m_pending.clear();
        m_start = 0;
      }
      return true;
    }
    // Used bytes go before more are received, so the size checked next is that of the unfinished
    // line alone.
    if (m_start) {
      m_pending.erase(0, m_start);
      m_start = 0;
    }
    if (m_pending.size() > max_reply_size()) {
      out << s_fetch_upto_char << " no line end in " << m_pending.size() << " bytes." << std::endl;
      m_pending.clear();
      disconnect();
      return false;
    }
    // Allocated only when something must be received; lines already pending need no block.
    if (block.empty()) block.resize(65536);
    const ssize_t n = receive(block.data(), block.size());
    if (n < 0) {
      out << s_fetch_upto_char << " recv : " << serror() << std::endl;
      m_pending.clear();
      disconnect();
      return false;
    }
    // The peer has closed its side: an unfinished line is dropped, not returned as a reply.
    if (n == 0) {
      out << s_fetch_upto_char << " recv : returned 0." << std::endl;
      m_pending.clear();
      return false;
    }
    if (verbose) out << s_fetch_upto_char << " recv : " << n << std::endl;
    m_pending.append(block.data(), static_cast<std::size_t>(n));
  }
}

// Collects one whole reply, its lines joined by "\n". A first line such as "230-Welcome" opens a
// reply of several lines, which runs until a line with the same code and no minus sign: with "230
// Done" next, reply is "230-Welcome\n230 Done". On failure reply is left empty.
bool ftp::get_answer(std::string& reply) {
  reply.clear();
  std::string line;
  if (!read_line(line)) {
    out << "fetch_upto_char failed." << std::endl;
    return false;
  }
  reply = line;
  if (line.size() >= 4 && is_digit(line[0]) && is_digit(line[1]) && is_digit(line[2]) && line[3] == '-') {
    const std::string code = line.substr(0, 3);
    while (true) {
      if (!read_line(line)) {
        out << "fetch_upto_char failed." << std::endl;
        reply.clear();
        return false;
      }
      if (reply.size() + line.size() > max_reply_size()) {
        out << s_fetch_upto_char << " reply longer than " << max_reply_size() << " bytes." << std::endl;
        out << "fetch_upto_char failed." << std::endl;
        reply.clear();
        // The rest of this reply is still to come and would be taken for the answer to the next
        // command, so the connection can't be kept.
        disconnect();
        return false;
      }
      reply += '\n';
      reply += line;
      if (line.compare(0, 3, code) == 0 && (line.size() == 3 || line[3] == ' ')) break;
    }
  }
  if (verbose) out << "get_answer : " << sout(reply) << std::endl;
  return true;
}

// True means that a reply came, not that the server agreed: callers look at the code in reply.
bool ftp::send_command(const std::string& command, std::string& reply) {
  reply.clear();
  if (command.empty()) return false;
  if (verbose) out << "send_command : " << sout(masked(command)) << std::endl;
  if (command.find_first_of("\r\n") != std::string::npos) {
    // a line end inside would smuggle in a second command
    out << "kolm::ftp::send_command :"
        << " command " << sout(masked(command)) << " holds a line end." << std::endl;
    return false;
  }
  std::string line = command + "\r\n";
  if (!send_buffer(line.data(), line.size())) {
    out << "send_buffer failed." << std::endl;
    return false;
  }
  return get_answer(reply);
}

bool ftp::host_port_from_answer(const std::string& reply, std::string& host, std::uint16_t& port) {
  host.clear();
  port = 0;
  std::size_t open = reply.find('(');
  std::size_t close = reply.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  std::vector<std::string> pieces;
  words(reply.substr(open + 1, close - open - 1), ",", true, pieces);
  if (pieces.size() != 6) return false;
  unsigned short high = 0;
  unsigned short low = 0;
  if (!to(pieces[4], high)) return false;
  if (!to(pieces[5], low)) return false;
  host = pieces[0] + "." + pieces[1] + "." + pieces[2] + "." + pieces[3];
  port = static_cast<std::uint16_t>(high * 256u + low);
  return true;
}

// Bind callback: stores the address in bytes 0 to 3 and the port in bytes 4 and 5, so data must
// point to at least six bytes. They are copied as they lie in memory, network order, because PORT
// lists them high byte first.
bool ftp::data_after_bind(const inet_socket::bind_info& info, void* data) {
  unsigned char* record = static_cast<unsigned char*>(data);
  std::memcpy(record, &info.address, 4);
  std::memcpy(record + 4, &info.net_port, 2);
  return true;
}

// One fetch_file: the listener (active mode) and the data connection, both
// bound as the control connection is, and the addresses of the control
// connection's two ends.
struct ftp::transfer {
  ftp& control;
  std::ostream& out;
  inet_socket listener;
  xxx data;
  sockaddr_in self;
  sockaddr_in peer;
  std::string peer_host;
  std::string reply;

  explicit transfer(ftp& c) : control(c), out(c.out), listener(c.out, c.verbose), data(c.out, c.verbose, &c) {
    // Limits are copied once, here: a later change on the control connection does not reach these
    // two sockets.
    listener.set_wait_ms(c.wait_ms);
    data.set_wait_ms(c.wait_ms);
    // the control connection's whole bound holds for the data too
    listener.set_deadline(c.has_deadline, c.deadline);
    data.set_deadline(c.has_deadline, c.deadline);
    listener.set_cancel_fd(c.cancel_fd);
    data.set_cancel_fd(c.cancel_fd);
    std::memset(&self, 0, sizeof(self));
    std::memset(&peer, 0, sizeof(peer));
  }

  // The data connection only ever goes to, or comes from, the peer of this
  // control connection (no FTP bounce through a host named by the server).
  bool find_ends() {
    socklen_t self_len = sizeof(self);
    socklen_t peer_len = sizeof(peer);
    // Both ends must be IPv4, since PORT has room for four address bytes only.
    if (control.descriptor == -1 ||
        ::getsockname(control.descriptor, reinterpret_cast<sockaddr*>(&self), &self_len) < 0 ||
        ::getpeername(control.descriptor, reinterpret_cast<sockaddr*>(&peer), &peer_len) < 0 ||
        self.sin_family != AF_INET || peer.sin_family != AF_INET) {
      out << s_fetch_file << " control connection not connected." << std::endl;
      return false;
    }
    peer_host = dotted(peer.sin_addr);
    return true;
  }

  // listens, then tells the server where with PORT
  bool open_active() {
    unsigned char record[6] = {0, 0, 0, 0, 0, 0};
    listener.bind_cbk = data_after_bind;
    listener.bind_data = record;
    // the address this end has towards the server, the one it can reach
    if (!listener.bind(dotted(self.sin_addr), 0, 10, 1, true)) return false;
    char command[256];
    snpf(command, sizeof(command), "PORT %d,%d,%d,%d,%d,%d", record[0], record[1], record[2], record[3], record[4],
         record[5]);
    if (!control.send_command(command, reply)) return false;
    if (has_code(reply, reply_code::syntax_error)) {
      out << s_fetch_file << " for cmd " << sout(command) << ", received a " << sout(reply) << std::endl;
      return false;
    }
    return true;
  }

  // asks PASV where to connect, then connects to the control connection's
  // peer whatever host the reply names
  bool open_passive() {
    if (!control.send_command("PASV", reply)) return false;
    if (!has_code(reply, reply_code::passive)) {
      out << s_fetch_file << " for cmd " << sout("PASV") << ", received a " << sout(reply) << std::endl;
      return false;
    }
    std::string host;
    std::uint16_t port = 0;
    if (!host_port_from_answer(reply, host, port)) {
      out << s_fetch_file << " can't get port from " << sout(reply) << std::endl;
      return false;
    }
    if (control.verbose) {
      out << s_fetch_file << " server host " << host << " server port " << sout(port) << std::endl;
      if (host != peer_host) {
        out << s_fetch_file << " server named host " << sout(host) << ", connecting to " << sout(peer_host)
            << " instead." << std::endl;
      }
    }
    if (!data.connect(peer_host, port, 10, 1)) return false;
    if (control.verbose) out << s_fetch_file << " connected to server." << std::endl;
    return true;
  }

  // Sends RETR and lets the transfer go on only after a reply of the 1xx kind; 550 just gets a
  // clearer message.
  bool request(const std::string& retr, const std::string& remote) {
    if (!control.send_command(retr, reply)) return false;
    if (has_code(reply, reply_code::unavailable)) {
      out << s_fetch_file << " failed to open file " << sout(remote) << "." << std::endl;
      return false;
    }
    if (reply.empty() || reply[0] != '1') {
      // without a preliminary reply no transfer is coming
      out << s_fetch_file << " for cmd " << sout(retr) << ", received a " << sout(reply) << std::endl;
      return false;
    }
    return true;
  }

  // active mode: takes the first data connection that comes from the peer
  bool accept_peer() {
    // The callback reads this local through accept_data, so data.accept must not be called with it
    // once this function has returned.
    accept_wait wait;
    wait.listening = listener.descriptor;
    // One deadline for the whole loop: refused connections do not extend the wait. The control
    // connection's own bound wins when it comes earlier.
    wait.deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(control.wait_ms ? control.wait_ms : default_wait_ms());
    if (control.has_deadline && control.deadline < wait.deadline) wait.deadline = control.deadline;
    data.accept_cbk = wait_for_peer;
    data.accept_data = &wait;
    bool accepted = false;
    while (data.accept(listener.descriptor, false) && data.descriptor != -1) {
      sockaddr_in from;
      socklen_t from_len = sizeof(from);
      std::memset(&from, 0, sizeof(from));
      // Only the address is compared; the server may connect from whatever port it likes.
      if (::getpeername(data.descriptor, reinterpret_cast<sockaddr*>(&from), &from_len) == 0 &&
          from.sin_family == AF_INET && from.sin_addr.s_addr == peer.sin_addr.s_addr) {
        accepted = true;
        break;
      }
      out << s_fetch_file << " data connection from " << sout(dotted(from.sin_addr)) << " refused." << std::endl;
      data.close();
    }
    if (!accepted) {
      data.close();
      out << "kolm::ftp::fetch_dir :"
          << " data.accept() failed." << std::endl;
      return false;
    }
    listener.close();
    return true;
  }

  // the data connection also closes when a transfer is aborted: only the
  // final reply tells, whatever the count
  bool receive(FILE* file, unsigned int block_size, const std::string& retr) {
    if (control.verbose) out << "start transfer..." << std::endl;
    std::uint64_t count = 0;
    if (!data.fetch_upto_end(file, count, block_size)) {
      out << s_fetch_file << " fetch_upto_end failed." << std::endl;
      return false;
    }
    data.close();
    if (control.verbose)
      out << "end transfer."
          << " Got " << count << " bytes." << std::endl;
    if (!control.get_answer(reply)) return false;
    // Either code ends a good transfer, so both are accepted; anything else makes the fetch fail
    // although the bytes have been written.
    if (!has_code(reply, reply_code::transfer_complete) && !has_code(reply, reply_code::action_done)) {
      out << s_fetch_file << " for cmd " << sout(retr) << ", received a " << sout(reply) << std::endl;
      return false;
    }
    return true;
  }

  // The order matters: the listener or the passive connection must be ready before RETR, since the
  // server sends its data in answer to it. In active mode the server's connection can wait in the
  // listener's queue until accept_peer takes it.
  bool run(const std::string& remote, FILE* file, unsigned int block_size, bool active) {
    if (!find_ends()) return false;
    if (!(active ? open_active() : open_passive())) return false;
    // Image type: the bytes come unchanged, without line end conversion.
    if (!control.send_command("TYPE I", reply)) return false;
    const std::string retr = "RETR " + remote;
    if (!request(retr, remote)) return false;
    if (active && !accept_peer()) return false;
    return receive(file, block_size, retr);
  }
};

bool ftp::fetch_file(const std::string& remote, const std::string& local, unsigned int block_size, bool active) {
  // Opening with "wb" empties an existing file before anything is asked of the server, and a
  // failed fetch leaves the file with whatever came so far.
  std::unique_ptr<FILE, file_closer> file(std::fopen(local.c_str(), "wb"));
  if (!file) return false;
  transfer t(*this);
  bool result = t.run(remote, file.get(), block_size, active);
  // Released first, so that file_closer does not close it twice. fclose writes out the last
  // buffered bytes, so a full disk may show only here and turns a good transfer into a failure.
  if (std::fclose(file.release()) != 0 && result) {
    out << s_fetch_file << " can't write " << sout(local) << "." << std::endl;
    result = false;
  }
  t.data.close();
  t.listener.close();
  return result;
}

}  // namespace net
}  // namespace kolm
