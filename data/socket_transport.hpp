#ifndef KOLM_DATA_SOCKET_TRANSPORT_HPP
#define KOLM_DATA_SOCKET_TRANSPORT_HPP

// Waits bounded by io_limits, and the plain transport over a connected
// socket that http uses when no TLS session stands between.

#include <cerrno>

#include "data/transport.hpp"

namespace kolm {
namespace net {

// Waits until fd has events (poll), within the limits: 1 when ready, -1
// with errno ETIMEDOUT, ECANCELED or poll's own.
int wait_fd(int fd, short events, const io_limits& limits);
// Waits ms (bounded by the deadline) unless cancelled: true after the whole
// pause, false with errno ETIMEDOUT (deadline) or ECANCELED.
bool pause_ms(unsigned int ms, const io_limits& limits);
// true when the cancel descriptor is readable now
bool cancelled(const io_limits& limits);
// true for the errno of a non-blocking call that would have had to wait
// (EAGAIN and EWOULDBLOCK, one value on Linux)
inline bool would_block(int error) {
#if EAGAIN == EWOULDBLOCK
  return error == EAGAIN;
#else
  return error == EAGAIN || error == EWOULDBLOCK;
#endif
}
// milliseconds left before the deadline (clamped to int), -1 without one
long long left_ms(const io_limits& limits);

class socket_transport : public transport {
 public:
  explicit socket_transport(int fd) : m_fd(fd) {}
  ssize_t send_some(const char* bytes, std::size_t size, const io_limits& limits) override;
  ssize_t receive_some(char* into, std::size_t size, const io_limits& limits) override;

 private:
  int m_fd;
  unsigned int m_receives = 0;
};

}  // namespace net
}  // namespace kolm

#endif
