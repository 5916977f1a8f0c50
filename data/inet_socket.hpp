#ifndef KOLM_DATA_INET_SOCKET_HPP
#define KOLM_DATA_INET_SOCKET_HPP

// A small blocking TCP layer over BSD sockets: the HTTP and FTP clients
// derive from inet_socket. Connections go to IPv6 and IPv4 addresses alike;
// binding stays IPv4 (the FTP client's active mode). Every wait honours the
// socket's bounds and its cancel descriptor.

#include "data/transport.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <sys/types.h>

namespace kolm {
namespace net {

// " error : <errno> : <strerror>." (and the same from h_errno), appended to
// diagnostic lines after the name of the failed call.
std::string serror();
std::string herror();
// the same for a getaddrinfo error code (gai_strerror's words)
std::string gai_error(int code);
// strerror's words for e with a lower-case start, for reasons in plain words
// ("connection refused")
std::string error_words(int e);

// The local host name; false and an empty name when gethostname fails.
bool host_name(std::ostream& out, std::string& name);

// What bind hands to its callback once the port is known. inet_socket names
// it bind_info; it lives here so that base_socket can hold the callback.
struct socket_bind_info {
  unsigned int port;       // host order: the port asked for or the one chosen
  std::uint32_t address;   // network order, as getsockname reports it
  std::uint16_t net_port;  // network order, as getsockname reports it
};

class base_socket {
 public:
  typedef bool (*bind_func)(const socket_bind_info&, void*);
  typedef bool (*accept_func)(void*);

  // Default bound on each connection attempt and each receive, in ms.
  static unsigned int default_wait_ms() { return 10000; }

 public:
  virtual void disconnect() = 0;
  virtual bool fetch_cbk(std::uint64_t received) {
    (void)received;
    return true;
  }
  virtual ~base_socket();

 public:
  base_socket(std::ostream& out, bool verbose);
  base_socket(const base_socket&) = delete;
  base_socket& operator=(const base_socket&) = delete;

  void close();
  bool send_buffer(const char* bytes, std::uint64_t count);
  bool fetch_upto_char(char byte, char*& buffer, std::uint64_t& count, unsigned int block_size);
  bool fetch_upto_end(FILE* file, std::uint64_t& count, unsigned int block_size);

  // Longest wait for a connection attempt or for data on a receive, in ms;
  // 0 waits without bound. A receive that waits longer fails as a receive
  // error does (ETIMEDOUT).
  void set_wait_ms(unsigned int ms) { wait_ms = ms; }
  unsigned int get_wait_ms() const { return wait_ms; }
  // A bound on every receive from now on, taken together: once ms have
  // passed each receive fails as a timed-out one does, however the peer
  // trickles its bytes. 0 removes the bound.
  void set_deadline_ms(unsigned int ms);
  // the same bound as a point in time (the caller's whole exchange)
  void set_deadline(bool has, std::chrono::steady_clock::time_point at) {
    has_deadline = has;
    deadline = at;
  }
  // A descriptor that, once readable, makes every wait fail at once with
  // ECANCELED; -1 for none.
  void set_cancel_fd(int fd) { cancel_fd = fd; }
  // the bounds above, as the transports take them
  io_limits limits() const;

 protected:
  // Waits until the descriptor is readable; false with errno set on time-out
  // or failure.
  bool wait_readable();
  // a recv bounded by the wait: what recv gives, -1 with errno set on a
  // time-out or failure
  ssize_t receive(char* into, std::size_t size);

 public:
  std::ostream& out;
  bool verbose;
  int descriptor;
  bind_func bind_cbk;
  void* bind_data;
  accept_func accept_cbk;
  void* accept_data;

 protected:
  unsigned int wait_ms;
  bool has_deadline;
  std::chrono::steady_clock::time_point deadline;
  int cancel_fd;
};

class inet_socket : public base_socket {
 public:
  typedef socket_bind_info bind_info;

 public:
  void disconnect() override { close(); }
  ~inet_socket() override;

 public:
  inet_socket(std::ostream& out, bool verbose) : base_socket(out, verbose) {}

  bool connect(const std::string& host, int port, unsigned int retries, unsigned int seconds);
  // The same with the pause between rounds in ms. Every address of the host
  // (IPv6 and IPv4) is tried in turn in each round; only a round in which
  // every address refused is followed by a pause and another round. On
  // failure, reason says why in plain words ("cannot connect to
  // 127.0.0.1:8080 (connection refused)", "name lookup failed for ...",
  // "timed out", "cancelled").
  bool connect_ms(const std::string& host, int port, unsigned int retries, unsigned int retry_wait_ms,
                  std::string& reason);
  bool bind(const std::string& host, int port, unsigned int retries, unsigned int seconds, bool reuse_addr);
  bool accept(int listening, bool blocking);
};

}  // namespace net
}  // namespace kolm

#endif
