#include "data/inet_socket.hpp"

#include "core/strings.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <new>
#include <vector>

namespace kolm {
namespace net {

namespace {

const char s_connect[] = "kolm::inet_socket:::connect :";
const char s_bind[] = "kolm::inet_socket:::bind :";
const char s_accept[] = "kolm::inet_socket:::accept :";

// The host as a dotted address, else through the resolver; the address and
// port come back in network order.
bool resolve(std::ostream& out, const std::string& host, int port, sockaddr_in& addr) {
  std::memset(&addr, 0, sizeof(addr));
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  in_addr_t a = ::inet_addr(host.c_str());
  if (a != INADDR_NONE) {
    addr.sin_addr.s_addr = a;
    return true;
  }
  hostent* h = ::gethostbyname(host.c_str());
  if (!h) {
    out << "kolm::net::inet_addr :"
        << " for " << sout(host) << " gethostbyname() : " << herror() << std::endl;
    return false;
  }
  if (h->h_length != 4 || !h->h_addr_list || !h->h_addr_list[0]) {
    out << s_connect << " for " << sout(host) << " gethostbyname() : bad length." << std::endl;
    return false;
  }
  std::memcpy(&addr.sin_addr.s_addr, h->h_addr_list[0], 4);
  return true;
}

std::string local_name(std::ostream& out) {
  std::string name;
  if (!host_name(out, name)) name = "not_found";
  return name;
}

int poll_ms(unsigned int ms) { return ms > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(ms); }

// poll on fd alone for events, bounded by wait_ms, again after a signal:
// >0 ready, 0 time-out, <0 failure with errno set
int poll_one(int fd, short events, unsigned int wait_ms) {
  pollfd p;
  p.fd = fd;
  p.events = events;
  p.revents = 0;
  int r;
  do {
    r = ::poll(&p, 1, poll_ms(wait_ms));
  } while (r < 0 && errno == EINTR);
  return r;
}

// One connection attempt on fd, bounded by wait_ms (0: the system's own wait).
// Leaves errno set on failure.
bool connect_bounded(int fd, const sockaddr_in& addr, unsigned int wait_ms) {
  const sockaddr* sa = reinterpret_cast<const sockaddr*>(&addr);
  if (!wait_ms) return ::connect(fd, sa, sizeof(addr)) == 0;
  int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  bool ok = false;
  if (::connect(fd, sa, sizeof(addr)) == 0) {
    ok = true;
  } else if (errno == EINPROGRESS) {
    const int r = poll_one(fd, POLLOUT, wait_ms);
    if (r == 0) {
      errno = ETIMEDOUT;
    } else if (r > 0) {
      int err = 0;
      socklen_t len = sizeof(err);
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0) {
        // errno set by getsockopt
      } else if (err) {
        errno = err;
      } else {
        ok = true;
      }
    }
  }
  int saved = errno;
  if (::fcntl(fd, F_SETFL, flags) < 0 && ok) return false;
  errno = saved;
  return ok;
}

}  // namespace

std::string serror() {
  int e = errno;
  return std::string(" error : ") + std::to_string(e) + " : " + std::strerror(e) + ".";
}

std::string herror() {
  int e = h_errno;
  return std::string(" error : ") + std::to_string(e) + " : " + ::hstrerror(e) + ".";
}

bool host_name(std::ostream& out, std::string& name) {
  char buffer[512];
  if (::gethostname(buffer, sizeof(buffer)) < 0) {
    out << "kolm::net::host_name :"
        << " gethostname() :" << serror() << std::endl;
    name.clear();
    return false;
  }
  buffer[sizeof(buffer) - 1] = 0;
  name = buffer;
  return true;
}

// ---------------------------------------------------------------- base_socket

base_socket::base_socket(std::ostream& a_out, bool a_verbose)
    : out(a_out),
      verbose(a_verbose),
      descriptor(-1),
      bind_cbk(nullptr),
      bind_data(nullptr),
      accept_cbk(nullptr),
      accept_data(nullptr),
      wait_ms(default_wait_ms()),
      has_deadline(false) {}

base_socket::~base_socket() { close(); }

void base_socket::close() {
  if (descriptor == -1) return;
  if (::shutdown(descriptor, SHUT_RDWR) < 0) {
    if (errno != ENOTCONN) {
      out << "kolm::base_socket::close :"
          << " for socket : " << descriptor << ", shutdown : " << serror() << std::endl;
    }
  } else if (verbose) {
    out << "kolm::base_socket::close :"
        << " close ok."
        << " Socket was " << descriptor << "." << std::endl;
  }
  ::close(descriptor);
  descriptor = -1;
}

void base_socket::set_deadline_ms(unsigned int ms) {
  has_deadline = ms != 0;
  deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

bool base_socket::wait_readable() {
  unsigned int ms = wait_ms;
  if (has_deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      errno = ETIMEDOUT;
      return false;
    }
    const unsigned int l = left.count() > INT_MAX ? unsigned(INT_MAX) : unsigned(left.count());
    if (!ms || l < ms) ms = l;
  }
  if (!ms) return true;
  const int r = poll_one(descriptor, POLLIN, ms);
  if (r < 0) return false;
  if (r == 0) {
    errno = ETIMEDOUT;
    return false;
  }
  return true;
}

ssize_t base_socket::receive(char* into, std::size_t size) {
  if (!wait_readable()) return -1;
  ssize_t n;
  do {
    n = ::recv(descriptor, into, size, 0);
  } while (n < 0 && errno == EINTR);
  return n;
}

bool base_socket::send_buffer(const char* bytes, std::uint64_t count) {
  if (!count) return true;
  if (descriptor == -1) return false;
  std::uint64_t sent = 0;
  while (sent < count) {
    std::uint64_t left = count - sent;
    std::size_t piece = left > 65536 ? 65536 : static_cast<std::size_t>(left);
    // a peer that closed must not kill the program with SIGPIPE
    ssize_t n = ::send(descriptor, bytes + sent, piece, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      out << "kolm::base_socket::send_buffer :"
          << " send : " << serror() << std::endl;
      disconnect();
      return false;
    }
    if (n == 0) {
      out << "kolm::base_socket::send_buffer :"
          << " send : returned 0." << std::endl;
      continue;
    }
    sent += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool base_socket::fetch_upto_char(char byte, char*& buffer, std::uint64_t& count, unsigned int block_size) {
  const char prefix[] = "kolm::base_socket::fetch_upto_char :";
  buffer = nullptr;
  count = 0;
  if (descriptor == -1) return false;
  if (!block_size) block_size = 1;
  // received bytes go straight into the result, which grows geometrically
  std::uint64_t size = 0;
  std::uint64_t capacity = 0;
  char* result = nullptr;
  auto fail = [&]() {
    delete[] result;
    buffer = nullptr;
    count = 0;
    return false;
  };
  while (true) {
    if (capacity - size < block_size) {
      std::uint64_t want = capacity ? capacity * 2 : block_size;
      while (want - size < block_size) want *= 2;
      char* bigger = new (std::nothrow) char[want];
      if (!bigger) {
        out << prefix << " out of memory." << std::endl;
        disconnect();
        return fail();
      }
      if (size) std::memcpy(bigger, result, size);
      delete[] result;
      result = bigger;
      capacity = want;
    }
    const ssize_t n = receive(result + size, block_size);
    if (n < 0) {
      out << prefix << " recv : " << serror() << std::endl;
      disconnect();
      return fail();
    }
    if (n == 0) {
      out << prefix << " recv : returned 0." << std::endl;
      return fail();
    }
    if (verbose) out << prefix << " recv : " << n << std::endl;
    const char* block = result + size;
    const void* found = std::memchr(block, byte, static_cast<std::size_t>(n));
    std::uint64_t before = size;
    size += static_cast<std::uint64_t>(n);
    if (found) {
      count = before + static_cast<std::uint64_t>(static_cast<const char*>(found) - block) + 1;
      buffer = result;
      return true;
    }
  }
}

bool base_socket::fetch_upto_end(FILE* file, std::uint64_t& count, unsigned int block_size) {
  const char prefix[] = "kolm::base_socket::fetch_upto_end(FILE) :";
  count = 0;
  if (descriptor == -1) return false;
  if (!block_size) block_size = 1;
  std::vector<char> block(block_size);
  while (true) {
    const ssize_t n = receive(block.data(), block_size);
    if (n > 0) {
      if (verbose) out << prefix << " recv : " << n << std::endl;
      if (std::fwrite(block.data(), static_cast<std::size_t>(n), 1, file) != 1) {
        count = 0;
        return false;
      }
      count += static_cast<std::uint64_t>(n);
      if (!fetch_cbk(count)) {
        out << prefix << " fetch_cbk returns false, stop recv data." << std::endl;
        return false;
      }
    } else if (n == 0) {
      if (verbose) out << prefix << " end." << std::endl;
      return true;
    } else {
      out << prefix << " recv : " << serror() << std::endl;
      disconnect();
      count = 0;
      return false;
    }
  }
}

// ---------------------------------------------------------------- inet_socket

inet_socket::~inet_socket() { close(); }

bool inet_socket::connect(const std::string& host, int port, unsigned int retries, unsigned int seconds) {
  if (descriptor != -1) return true;
  std::string local = local_name(out);
  sockaddr_in addr;
  if (!resolve(out, host, port, addr)) return false;
  for (unsigned int i = 0;; i++) {
    descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    if (descriptor < 0) {
      out << s_connect << " on host : " << local << " socket() : " << serror() << std::endl;
      descriptor = -1;
      return false;
    }
    if (connect_bounded(descriptor, addr, wait_ms)) {
      if (verbose) {
        out << s_connect << " on host : " << local << " connect to " << host << " on port " << port << " ok."
            << " Socket is " << descriptor << "." << std::endl;
      }
      return true;
    }
    int err = errno;
    if (err != ECONNREFUSED) {
      out << s_connect << " on host : " << local << " connect to " << host << " with port " << port
          << " connect() : " << serror() << std::endl;
      ::close(descriptor);
      descriptor = -1;
      return false;
    }
    if (verbose) {
      out << s_connect << " on host : " << local << " connect to " << host << " with port " << port
          << " connect() : " << serror() << " Retry..." << std::endl;
    }
    ::close(descriptor);
    descriptor = -1;
    if (i >= retries) {
      out << s_connect << " on host : " << local << " connect to " << host << " with port " << port
          << ". Max trials done. Can't connect." << std::endl;
      return false;
    }
    ::sleep(seconds);
  }
}

bool inet_socket::bind(const std::string& host, int port, unsigned int retries, unsigned int seconds, bool reuse_addr) {
  if (descriptor != -1) return true;
  if (verbose)
    out << s_bind << " host : "
        << "\"" << host << "\""
        << "." << std::endl;
  sockaddr_in addr;
  if (!resolve(out, host, port, addr)) return false;
  int fd = -1;
  for (unsigned int i = 0;; i++) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
      out << s_bind << " on host : " << host << " socket() : " << serror() << std::endl;
      return false;
    }
    if (reuse_addr) {
      int one = 1;
      if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) < 0) {
        out << "kolm::net::set_reuse_addr :"
            << " setsockopt() :" << serror() << std::endl;
        ::close(fd);
        return false;
      }
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0) break;
    std::string text = std::strerror(errno);
    ::close(fd);
    fd = -1;
    if (i >= retries) {
      out << s_bind << " on host : " << host << " with port " << port << ". Max trials done. Cannot use port " << port
          << "." << std::endl;
      return false;
    }
    out << s_bind << " on host : " << host << " with port " << port << " bind() : " << text << " : retry..."
        << std::endl;
    ::sleep(seconds);
  }
  if (verbose) out << s_bind << " on host : " << host << " socket is bound on port " << port << "." << std::endl;
  sockaddr_in bound;
  socklen_t len = sizeof(bound);
  std::memset(&bound, 0, sizeof(bound));
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) < 0) {
    out << s_bind << " on host : " << host << " getsockname() : " << serror() << std::endl;
    ::close(fd);
    return false;
  }
  unsigned int used_port = static_cast<unsigned int>(port);
  if (port == 0) {
    used_port = ntohs(bound.sin_port);
    if (verbose) out << s_bind << " on host : " << host << " getsockname() : port " << used_port << "." << std::endl;
  }
  if (bind_cbk) {
    bind_info info;
    info.port = used_port;
    info.address = bound.sin_addr.s_addr;
    info.net_port = bound.sin_port;
    if (!bind_cbk(info, bind_data)) {
      ::close(fd);
      return false;
    }
  }
  if (::listen(fd, 1) < 0) {
    out << s_bind << " on host : " << host << " listen() : " << serror() << std::endl;
    ::close(fd);
    return false;
  }
  descriptor = fd;
  if (verbose) {
    out << s_bind << " on host : " << host << " bind ok for port " << used_port << "."
        << " Socket is " << descriptor << "." << std::endl;
  }
  return true;
}

bool inet_socket::accept(int listening, bool blocking) {
  if (descriptor != -1) return true;
  std::string local = local_name(out);
  if (blocking) {
    int fd;
    do {
      fd = ::accept(listening, nullptr, nullptr);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      out << s_accept << " on host : " << local << " accept() : " << serror() << std::endl;
      descriptor = -1;
      return false;
    }
    descriptor = fd;
    if (verbose)
      out << s_accept << " on host : " << local << " accept ok."
          << " Socket is " << descriptor << "." << std::endl;
    return true;
  }
  int flags = ::fcntl(listening, F_GETFL, 0);
  if (flags < 0) {
    out << s_accept << " on host : " << local << " fcntl F_GETFL failed." << std::endl;
    return false;
  }
  if (::fcntl(listening, F_SETFL, flags | O_NONBLOCK) < 0) {
    out << s_accept << " on host : " << local << " fcntl F_SETFL failed." << std::endl;
    return false;
  }
  bool failed = false;
  while (true) {
    int fd = ::accept(listening, nullptr, nullptr);
    if (fd >= 0) {
      descriptor = fd;
      break;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      out << s_accept << " on host : " << local << " accept() : " << serror() << std::endl;
      failed = true;
      break;
    }
    if (accept_cbk && !accept_cbk(accept_data)) break;
  }
  if (::fcntl(listening, F_SETFL, flags) < 0) {
    out << s_accept << " on host : " << local << " fcntl F_SETFL (2) failed." << std::endl;
    if (descriptor != -1) {
      ::close(descriptor);
      descriptor = -1;
    }
    return false;
  }
  if (descriptor != -1 && ::fcntl(descriptor, F_SETFL, flags) < 0) {
    out << s_accept << " on host : " << local << " fcntl F_SETFL (2) failed." << std::endl;
    ::close(descriptor);
    descriptor = -1;
    return false;
  }
  if (failed) return false;
  if (verbose) {
    if (descriptor == -1) {
      out << s_accept << " on host : " << local << " accept exit without a socket." << std::endl;
    } else {
      out << s_accept << " on host : " << local << " accept ok."
          << " Socket is " << descriptor << "." << std::endl;
    }
  }
  return true;
}

}  // namespace net
}  // namespace kolm
