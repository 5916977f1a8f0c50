#ifndef KOLM_DATA_TRANSPORT_HPP
#define KOLM_DATA_TRANSPORT_HPP

// What the HTTP client sends and receives through once a TCP connection is
// up: the bare socket for http, a TLS session for https. The TLS one needs
// a library, so it lives in tarn and is registered here as a factory; kolm
// only knows the seam.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

namespace kolm {
namespace net {

// The bounds every wait of one exchange honours: each wait for the peer is
// at most wait_ms (0: no bound), the whole exchange ends at the deadline,
// and a readable cancel_fd abandons it at once.
struct io_limits {
  unsigned int wait_ms = 10000;
  bool has_deadline = false;
  std::chrono::steady_clock::time_point deadline;
  int cancel_fd = -1;
};

class transport {
 public:
  virtual ~transport() = default;
  // As send(2) and recv(2), but waiting within the limits: the count, 0 for
  // a closed peer (receive), -1 with errno set (ETIMEDOUT past a wait or the
  // deadline, ECANCELED when cancelled).
  virtual ssize_t send_some(const char* bytes, std::size_t size, const io_limits& limits) = 0;
  virtual ssize_t receive_some(char* into, std::size_t size, const io_limits& limits) = 0;
  // the last failure in plain words, for a warning ("certificate verify failed: ...")
  virtual std::string failure() const { return std::string(); }
};

// What a TLS session is made from: a connected descriptor (the transport
// does not own it), the name or address the certificate must hold (also
// the SNI name when it is a name), and extra trusted certificates in PEM.
struct tls_request {
  int fd = -1;
  std::string host;
  std::string ca_pem;
  io_limits limits;
  std::ostream* out = nullptr;
  bool verbose = false;
};

// Makes the session, handshake and verification included; null and reason
// in plain words on failure.
typedef std::unique_ptr<transport> (*tls_factory)(const tls_request& request, std::string& reason);

// The factory https goes through; null until one is registered (https then
// fails with "no TLS support").
void set_tls_factory(tls_factory factory);
tls_factory get_tls_factory();

}  // namespace net
}  // namespace kolm

#endif
