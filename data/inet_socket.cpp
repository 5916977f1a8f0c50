/*
 * Opens, uses and closes TCP sockets, and writes failures to the out stream. The shared state is
 * one descriptor: -1 means no socket, connect, bind and accept set it when they have one, and
 * close puts it back to -1. connect_ms resolves the host to a list of addresses and tries them in
 * order, with one io_limits snapshot for the lookup, the attempts and the pauses between rounds.
 * On an open socket send_buffer writes, while the two fetch methods read through receive, which
 * first waits for data. A deadline or cancel descriptor must be set before the call it is to
 * bound.
 */
#include "data/inet_socket.hpp"

#include "core/strings.hpp"
#include "data/socket_transport.hpp"
#include "data/url.hpp"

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

#include <memory>
#include <new>
#include <mutex>
#include <thread>
#include <vector>

namespace kolm {
namespace net {

namespace {

const char s_connect[] = "kolm::inet_socket:::connect :";
const char s_bind[] = "kolm::inet_socket:::bind :";
const char s_accept[] = "kolm::inet_socket:::accept :";

// The addresses of host for port, through getaddrinfo (dotted and IPv6
// text need no lookup); family AF_UNSPEC gives IPv6 and IPv4 alike.
struct address {
  // storage has room for IPv4 and IPv6 alike; size says how many of its bytes count, both for
  // connect and when duplicates are compared.
  sockaddr_storage storage;
  socklen_t size;
};

// A lookup on a thread of its own, so that the caller's wait for it keeps
// its deadline and its cancel: an abandoned lookup ends by itself and
// frees what it found, whoever goes last.
struct lookup {
  // Copies, because the thread may still read them after the caller has given up and its own
  // strings are gone.
  std::string host, service;
  addrinfo hints;
  // the lookup's outcome: written by its thread, read by the caller once
  // the pipe says it is there (the lock makes that order plain to tools)
  std::mutex mutex;
  int result = 0;
  int saved_errno = 0;
  addrinfo* found = nullptr;
  // done[0] is the end the caller waits on, done[1] the end the thread writes to; -1 marks an end
  // that was not opened.
  int done[2] = {-1, -1};  // written once the lookup has ended
  // Runs when the last shared_ptr goes, in the caller or in the thread. found is still set here if
  // the caller did not take the list.
  ~lookup() {
    if (found) ::freeaddrinfo(found);
    if (done[0] >= 0) ::close(done[0]);
    if (done[1] >= 0) ::close(done[1]);
  }
};

// getaddrinfo within the limits: EAI_SYSTEM with errno ETIMEDOUT or
// ECANCELED when the wait ended first
int bounded_getaddrinfo(const std::string& host, const std::string& service, const addrinfo& hints, addrinfo** found,
                        const io_limits& limits) {
  *found = nullptr;
  // numeric addresses need no lookup, and a caller without bounds waits
  addrinfo numeric = hints;
  // With this flag getaddrinfo just parses the text. EAI_NONAME then means it is no numeric
  // address and a real lookup is needed; any other result, success included, is final.
  numeric.ai_flags |= AI_NUMERICHOST;
  int r = ::getaddrinfo(host.c_str(), service.c_str(), &numeric, found);
  if (r != EAI_NONAME) return r;
  // With neither a cancel descriptor nor a deadline there is nothing to watch for, so the lookup
  // can block this thread.
  if (limits.cancel_fd < 0 && !limits.has_deadline) return ::getaddrinfo(host.c_str(), service.c_str(), &hints, found);
  // Shared between this function and the detached thread, as either may finish first.
  auto job = std::make_shared<lookup>();
  job->host = host;
  job->service = service;
  job->hints = hints;
  if (::pipe2(job->done, O_CLOEXEC) != 0) return ::getaddrinfo(host.c_str(), service.c_str(), &hints, found);
  try {
    // job is captured by value: that copy keeps the strings, the pipe and the result alive until
    // the thread ends, even if the caller left long before.
    std::thread([job] {
      addrinfo* list = nullptr;
      int r = ::getaddrinfo(job->host.c_str(), job->service.c_str(), &job->hints, &list);
      // errno belongs to each thread, so it is saved here for the caller, who needs it when the
      // result is EAI_SYSTEM.
      int e = errno;
      {
        // The lock ends before the write to the pipe, and the result is stored before it, so a
        // readable pipe means the outcome is complete.
        std::lock_guard<std::mutex> lock(job->mutex);
        job->result = r;
        job->saved_errno = e;
        job->found = list;
      }
      (void)!::write(job->done[1], "x", 1);
    }).detach();
  } catch (...) {
    // std::thread throws when no thread can be started; the lookup then runs in place, and job
    // closes its pipe on return.
    return ::getaddrinfo(host.c_str(), service.c_str(), &hints, found);
  }
  io_limits l = limits;
  l.wait_ms = 0;  // the lookup's own time is the deadline's
  // Giving up here drops just the caller's share of job. The thread goes on, and its share frees
  // the list later.
  if (wait_fd(job->done[0], POLLIN, l) < 0) return EAI_SYSTEM;
  std::lock_guard<std::mutex> lock(job->mutex);
  *found = job->found;
  // The list now belongs to the caller; left here, it would be freed a second time by the
  // destructor of lookup.
  job->found = nullptr;
  // Carries the thread's errno over to this thread, where resolve_all reads it for EAI_SYSTEM.
  errno = job->saved_errno;
  return job->result;
}

bool resolve_all(std::ostream& out, const std::string& host, int port, int family, std::vector<address>& list,
                 std::string& reason, const io_limits& limits) {
  // On success list holds at least one address, in the order getaddrinfo gave and without
  // duplicates; on failure reason says why, in words fit for a message.
  list.clear();
  addrinfo hints;
  // getaddrinfo requires the hint members that are not set to be zero or null.
  std::memset(&hints, 0, sizeof(hints));
  hints.ai_family = family;
  // Asking for one socket type keeps getaddrinfo from giving the same address again for datagram
  // and raw sockets.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  int r = bounded_getaddrinfo(host, service, hints, &found, limits);
  if (r == EAI_SYSTEM && (errno == ETIMEDOUT || errno == ECANCELED)) {
    // Read before the output below, which may change errno.
    const bool cancel = errno == ECANCELED;
    out << "kolm::net::inet_addr :"
        << " for " << sout(host) << " gethostbyname() : " << serror() << std::endl;
    reason = cancel ? "cancelled" : "timed out";
    return false;
  }
  if (r != 0) {
    std::string words = r == EAI_SYSTEM ? std::string(std::strerror(errno)) : std::string(::gai_strerror(r));
    out << "kolm::net::inet_addr :"
        << " for " << sout(host) << " gethostbyname() : " << gai_error(r) << std::endl;
    reason = "name lookup failed for " + host + " (" + words + ")";
    return false;
  }
  for (addrinfo* i = found; i; i = i->ai_next) {
    if (i->ai_addrlen > sizeof(sockaddr_storage)) continue;
    if (i->ai_family != AF_INET && i->ai_family != AF_INET6) continue;
    address a;
    std::memset(&a, 0, sizeof(a));
    std::memcpy(&a.storage, i->ai_addr, i->ai_addrlen);
    a.size = static_cast<socklen_t>(i->ai_addrlen);
    bool seen = false;
    for (const address& b : list) {
      // Both entries have a.size bytes filled from getaddrinfo, so comparing that many covers
      // family, port and address.
      if (b.size == a.size && std::memcmp(&b.storage, &a.storage, a.size) == 0) seen = true;
    }
    if (!seen) list.push_back(a);
  }
  ::freeaddrinfo(found);
  // A lookup can succeed and still leave nothing, when the loop skipped each entry for its family
  // or size.
  if (list.empty()) {
    out << "kolm::inet_socket:::connect :"
        << " for " << sout(host) << " gethostbyname() : bad length." << std::endl;
    reason = "name lookup failed for " + host + " (no address)";
    return false;
  }
  return true;
}

// the first IPv4 address, for bind
bool resolve(std::ostream& out, const std::string& host, int port, sockaddr_in& addr) {
  std::vector<address> list;
  std::string reason;
  if (!resolve_all(out, host, port, AF_INET, list, reason, io_limits())) return false;
  // Sound because AF_INET was asked for, so the entry is a sockaddr_in, and because resolve_all
  // returns false rather than give an empty list.
  std::memcpy(&addr, &list[0].storage, sizeof(addr));
  return true;
}

std::string local_name(std::ostream& out) {
  std::string name;
  // The name goes into log lines alone, so a failed gethostname must not stop a connect or an
  // accept.
  if (!host_name(out, name)) name = "not_found";
  return name;
}

// One connection attempt on fd within the limits. Leaves errno set on
// failure (ETIMEDOUT, ECANCELED or connect's own).
bool connect_bounded(int fd, const address& addr, const io_limits& limits) {
  const sockaddr* sa = reinterpret_cast<const sockaddr*>(&addr.storage);
  // The original flags are put back at the end, so the non-blocking mode lasts just for the
  // attempt. Closing fd after a failure is left to the caller.
  int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
  bool ok = false;
  if (::connect(fd, sa, addr.size) == 0) {
    ok = true;
  } else if (errno == EINPROGRESS) {
    // POLLOUT says that the attempt has ended, not that it succeeded; SO_ERROR below holds the
    // outcome, with 0 for a connection.
    if (wait_fd(fd, POLLOUT, limits) > 0) {
      int err = 0;
      socklen_t len = sizeof(err);
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0) {
        // errno set by getsockopt
      } else if (err) {
        // Puts the pending error where connect would have left it, so that the caller reads errno
        // in either case.
        errno = err;
      } else {
        ok = true;
      }
    }
  }
  // The fcntl that restores the flags may change errno, which the caller still needs.
  int saved = errno;
  // A connection whose flags cannot be restored counts as a failure, with fcntl's errno; after a
  // failed attempt the earlier error is kept instead.
  if (::fcntl(fd, F_SETFL, flags) < 0 && ok) return false;
  errno = saved;
  return ok;
}

}  // namespace

std::string serror() {
  // Saved first, since building the text may change errno. For the same reason call serror before
  // anything else that can set it.
  int e = errno;
  return std::string(" error : ") + std::to_string(e) + " : " + std::strerror(e) + ".";
}

std::string gai_error(int code) {
  // EAI_SYSTEM is no cause in itself: the real one is in errno, so the words come from there while
  // the number stays the getaddrinfo code.
  std::string words = code == EAI_SYSTEM ? std::string(std::strerror(errno)) : std::string(::gai_strerror(code));
  return std::string(" error : ") + std::to_string(code) + " : " + words + ".";
}

std::string error_words(int e) {
  std::string text = std::strerror(e);
  // Lowers the first letter because the words go inside parentheses, as in "cannot connect to ...
  // (connection refused)".
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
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
  // gethostname need not end a name that it had to cut, so the last byte is forced to zero before
  // the buffer is read as a string.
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
      has_deadline(false),
      cancel_fd(-1) {}

base_socket::~base_socket() { close(); }

void base_socket::close() {
  // Makes a second close harmless, as when the destructor runs after an explicit one.
  if (descriptor == -1) return;
  if (::shutdown(descriptor, SHUT_RDWR) < 0) {
    // ENOTCONN just means that there was no connection left to shut down, so it is not reported.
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
  // Marks the object as free again: connect, bind and accept return true at once while a
  // descriptor is set.
  descriptor = -1;
}

void base_socket::set_deadline_ms(unsigned int ms) {
  // 0 removes the deadline. Otherwise it is one fixed moment shared by all later calls, not an
  // allowance for each, and the steady clock keeps it clear of changes to the system time.
  has_deadline = ms != 0;
  deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

io_limits base_socket::limits() const {
  io_limits l;
  l.wait_ms = wait_ms;
  l.has_deadline = has_deadline;
  l.deadline = deadline;
  l.cancel_fd = cancel_fd;
  return l;
}

bool base_socket::wait_readable() { return wait_fd(descriptor, POLLIN, limits()) > 0; }

// Returns the bytes read, 0 when the peer has ended its side, or -1 when the wait or recv failed.
ssize_t base_socket::receive(char* into, std::size_t size) {
  if (!wait_readable()) return -1;
  ssize_t n;
  do {
    // MSG_DONTWAIT because a descriptor reported readable may still have nothing to give; a plain
    // recv could then block past the deadline.
    n = ::recv(descriptor, into, size, MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  return n;
}

bool base_socket::send_buffer(const char* bytes, std::uint64_t count) {
  if (!count) return true;
  if (descriptor == -1) return false;
  std::uint64_t sent = 0;
  while (sent < count) {
    std::uint64_t left = count - sent;
    // Sends at most 64 KiB at a time: 150000 bytes are offered as 65536, 65536 and 18928 if each
    // send takes its whole piece.
    std::size_t piece = left > 65536 ? 65536 : static_cast<std::size_t>(left);
    // a peer that closed must not kill the program with SIGPIPE
    ssize_t n = ::send(descriptor, bytes + sent, piece, MSG_NOSIGNAL);
    if (n < 0) {
      // Nothing was sent, so the same piece is offered again from the same place.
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
    // send may take less than the piece, so the next turn starts from what was really accepted.
    sent += static_cast<std::uint64_t>(n);
  }
  return true;
}

// On success buffer comes from new[] and the caller must delete[] it; count runs up to and
// including byte. On failure buffer is null and count 0. With block_size 1 nothing past byte is
// read from the socket.
bool base_socket::fetch_upto_char(char byte, char*& buffer, std::uint64_t& count, unsigned int block_size) {
  const char prefix[] = "kolm::base_socket::fetch_upto_char :";
  buffer = nullptr;
  count = 0;
  if (descriptor == -1) return false;
  // A recv of 0 bytes returns 0, which would look like the end of the connection.
  if (!block_size) block_size = 1;
  // received bytes go straight into the result, which grows geometrically
  std::uint64_t size = 0;
  std::uint64_t capacity = 0;
  std::unique_ptr<char[]> result;
  auto fail = [&]() {
    result.reset();
    buffer = nullptr;
    count = 0;
    return false;
  };
  while (true) {
    if (capacity - size < block_size) {
      // With blocks of 4096 the first buffer is 4096. After 1000 bytes 3096 are free, less than a
      // block, so the next one is 8192.
      std::uint64_t want = capacity ? capacity * 2 : block_size;
      while (want - size < block_size) want *= 2;
      // The nothrow form turns a lack of memory into a false return with the socket disconnected,
      // instead of an exception.
      std::unique_ptr<char[]> bigger(new (std::nothrow) char[want]);
      if (!bigger) {
        out << prefix << " out of memory." << std::endl;
        disconnect();
        return fail();
      }
      if (size) std::memcpy(bigger.get(), result.get(), size);
      result = std::move(bigger);
      capacity = want;
    }
    const ssize_t n = receive(result.get() + size, block_size);
    if (n < 0) {
      out << prefix << " recv : " << serror() << std::endl;
      disconnect();
      return fail();
    }
    // The peer ended before byte came, so what was received is dropped and the call fails.
    if (n == 0) {
      out << prefix << " recv : returned 0." << std::endl;
      return fail();
    }
    if (verbose) out << prefix << " recv : " << n << std::endl;
    const char* block = result.get() + size;
    // Searching the new bytes is enough, as the earlier blocks were searched when they came.
    const void* found = std::memchr(block, byte, static_cast<std::size_t>(n));
    std::uint64_t before = size;
    size += static_cast<std::uint64_t>(n);
    if (found) {
      // With 100 bytes before this block and byte at offset 4 in it, count is 100 + 4 + 1 = 105.
      count = before + static_cast<std::uint64_t>(static_cast<const char*>(found) - block) + 1;
      buffer = result.release();
      return true;
    }
  }
}

// Reads until the peer closes, which is the one successful end. count is 0 after a receive or
// write error, but keeps the bytes written so far when fetch_cbk stops the transfer.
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
      // The block is written as a single item of n bytes, so 1 means that all of it was taken and
      // a short write gives 0.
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
  std::string reason;
  // The reason text is dropped here; callers that want it use connect_ms.
  return connect_ms(host, port, retries, seconds * 1000u, reason);
}

bool inet_socket::connect_ms(const std::string& host, int port, unsigned int retries, unsigned int retry_wait_ms,
                             std::string& reason) {
  reason.clear();
  // An open socket counts as success, whatever host and port are asked for; close it first to go
  // elsewhere.
  if (descriptor != -1) return true;
  std::string local = local_name(out);
  std::vector<address> list;
  // Taken once, so the deadline spans the lookup and all rounds instead of starting again with
  // each.
  const io_limits lim = limits();
  if (!resolve_all(out, host, port, AF_UNSPEC, list, reason, lim)) return false;
  const std::string where = host_port(host, static_cast<unsigned int>(port));
  for (unsigned int i = 0;; i++) {
    // Another round is made just when each address refused the connection, as when a server is
    // still starting; any other failure ends the call after this round.
    bool all_refused = true;
    int last = 0;
    for (const address& a : list) {
      // The family comes from the address, as the list may mix IPv6 and IPv4. SOCK_CLOEXEC keeps
      // the descriptor out of programs started by exec.
      int fd = ::socket(a.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0) {
        out << s_connect << " on host : " << local << " socket() : " << serror() << std::endl;
        reason = "cannot connect to " + where + " (" + error_words(errno) + ")";
        return false;
      }
      if (connect_bounded(fd, a, lim)) {
        descriptor = fd;
        if (verbose) {
          out << s_connect << " on host : " << local << " connect to " << host << " on port " << port << " ok."
              << " Socket is " << descriptor << "." << std::endl;
        }
        return true;
      }
      // Saved before close, which may change errno.
      const int err = errno;
      ::close(fd);
      if (err == ECONNREFUSED) {
        if (verbose) {
          errno = err;
          out << s_connect << " on host : " << local << " connect to " << host << " with port " << port
              << " connect() : " << serror() << " Retry..." << std::endl;
        }
        continue;
      }
      errno = err;
      out << s_connect << " on host : " << local << " connect to " << host << " with port " << port
          << " connect() : " << serror() << std::endl;
      if (err == ECANCELED) {
        reason = "cancelled";
        return false;
      }
      // ETIMEDOUT may come from the overall deadline or from this one attempt. With time left on
      // the deadline the next address is still tried.
      if (err == ETIMEDOUT && lim.has_deadline && left_ms(lim) == 0) {
        reason = "timed out";
        return false;
      }
      all_refused = false;
      // The last error other than a refusal goes into reason, even if a later address refuses.
      last = err;
    }
    if (!all_refused) {
      reason = "cannot connect to " + where + " (" + error_words(last) + ")";
      return false;
    }
    // i starts at 0, so retries counts the rounds after the first: 0 gives one round, 3 gives up
    // to four.
    if (i >= retries) {
      out << s_connect << " on host : " << local << " connect to " << host << " with port " << port
          << ". Max trials done. Can't connect." << std::endl;
      reason = "cannot connect to " + where + " (connection refused)";
      return false;
    }
    if (!pause_ms(retry_wait_ms, lim)) {
      reason = errno == ECANCELED ? "cancelled" : "timed out";
      return false;
    }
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
    // Each try gets a new socket, since the one that failed to bind was closed.
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
      out << s_bind << " on host : " << host << " socket() : " << serror() << std::endl;
      return false;
    }
    // Must be set before bind, which is the call that takes it into account.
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
    // The words are taken before close can change errno.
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
    if (!pause_ms(seconds * 1000u, limits())) return false;
  }
  if (verbose) out << s_bind << " on host : " << host << " socket is bound on port " << port << "." << std::endl;
  sockaddr_in bound;
  socklen_t len = sizeof(bound);
  std::memset(&bound, 0, sizeof(bound));
  // Asks for the address really bound: with port 0 the system picks a free port, and this is how
  // it becomes known.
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
  // Called when the port is fixed but before listen, so a connection cannot be accepted yet.
  // info.port is in host byte order, address and net_port in network order. Returning false gives
  // the socket up and makes bind fail.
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
  // Set after the last step that can fail, so a false return leaves the object without a socket.
  descriptor = fd;
  if (verbose) {
    out << s_bind << " on host : " << host << " bind ok for port " << used_port << "."
        << " Socket is " << descriptor << "." << std::endl;
  }
  return true;
}

// listening stays the caller's and is not closed here. In blocking mode neither accept_cbk nor the
// limits play a part. In the other mode true may come without a socket, when accept_cbk ended the
// wait, so check the descriptor as well.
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
  // These flags belong to the caller's socket, so they are kept for restoring once the loop is
  // over.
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
    if (!would_block(errno)) {
      out << s_accept << " on host : " << local << " accept() : " << serror() << std::endl;
      failed = true;
      break;
    }
    // Called after each try that found nobody waiting; false leaves the loop without setting
    // failed.
    if (accept_cbk && !accept_cbk(accept_data)) break;
  }
  // Done on each way out of the loop, errors included, which is why failed is looked at
  // afterwards.
  if (::fcntl(listening, F_SETFL, flags) < 0) {
    out << s_accept << " on host : " << local << " fcntl F_SETFL (2) failed." << std::endl;
    // Drops a connection already accepted, so that false does not come with an open descriptor.
    if (descriptor != -1) {
      ::close(descriptor);
      descriptor = -1;
    }
    return false;
  }
  // On some systems an accepted socket inherits O_NONBLOCK from the listening one, so it is given
  // the flags that one had at first.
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
