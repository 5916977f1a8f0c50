/*
 * Bounds socket waits by three things at once: a time per wait, an overall deadline and a cancel
 * descriptor. wait_fd is the core: it rechecks all three before each poll and reports failure
 * through errno. pause_ms reuses it with no descriptor as a cancellable sleep, and
 * socket_transport pairs it with non-blocking send and recv calls, so that blocking happens in
 * poll, where a cancel can interrupt it.
 */
#include "data/socket_transport.hpp"

#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/socket.h>

namespace kolm {
namespace net {

long long left_ms(const io_limits& limits) {
  if (!limits.has_deadline) return -1;
  // The cast truncates, so with less than 1 ms remaining the result is 0, which wait_fd treats as
  // expired.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limits.deadline - std::chrono::steady_clock::now());
  long long l = left.count();
  if (l < 0) return 0;
  return l > INT_MAX ? INT_MAX : l;
}

bool cancelled(const io_limits& limits) {
  if (limits.cancel_fd < 0) return false;
  pollfd p{limits.cancel_fd, POLLIN, 0};
  // The zero timeout makes this a check that never blocks; a hang-up or error on the cancel
  // descriptor counts as a cancel too.
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

namespace {

// one poll of fd (may be -1: the cancel descriptor alone) for at most ms
// (-1: no bound); 1 ready, 0 time-out, -1 errno
int poll_both(int fd, short events, int cancel_fd, int ms) {
  pollfd p[2];
  nfds_t n = 0;
  // The indexes record which slots were filled, since either descriptor may be absent; with
  // neither, poll simply sleeps for ms.
  int fd_at = -1, cancel_at = -1;
  if (fd >= 0) {
    p[n] = pollfd{fd, events, 0};
    fd_at = static_cast<int>(n++);
  }
  if (cancel_fd >= 0) {
    p[n] = pollfd{cancel_fd, POLLIN, 0};
    cancel_at = static_cast<int>(n++);
  }
  int r = ::poll(p, n, ms);
  if (r < 0) return -1;
  if (r == 0) return 0;
  // Cancel is tested before fd, so it wins when both are ready in the same poll.
  if (cancel_at >= 0 && p[cancel_at].revents) {
    errno = ECANCELED;
    return -1;
  }
  if (fd_at >= 0 && p[fd_at].revents) return 1;
  return 0;
}

// the longest next poll: the smaller of the wait and the deadline's rest
int next_ms(unsigned int wait_ms, const io_limits& limits) {
  long long ms = wait_ms ? static_cast<long long>(wait_ms) : -1;
  long long l = left_ms(limits);
  // An absent bound is -1 and must not win the comparison: a wait of 10000 with 2500 left gives
  // 2500, and no wait with 2500 left also gives 2500.
  if (l >= 0 && (ms < 0 || l < ms)) ms = l;
  if (ms > INT_MAX) ms = INT_MAX;
  return static_cast<int>(ms);
}

}  // namespace

int wait_fd(int fd, short events, const io_limits& limits) {
  // Taken once, so that polls restarted after EINTR share a single wait_ms instead of each getting
  // a full one.
  const auto start = std::chrono::steady_clock::now();
  while (true) {
    if (cancelled(limits)) {
      errno = ECANCELED;
      return -1;
    }
    unsigned int wait_left = 0;
    if (limits.wait_ms) {
      auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      if (spent.count() >= limits.wait_ms) {
        errno = ETIMEDOUT;
        return -1;
      }
      // At least 1 here, because the spent time is below wait_ms; a 0 would mean no bound to
      // next_ms.
      wait_left = limits.wait_ms - static_cast<unsigned int>(spent.count());
    }
    if (limits.has_deadline && left_ms(limits) == 0) {
      errno = ETIMEDOUT;
      return -1;
    }
    int ms = next_ms(wait_left, limits);
    // A result of 0 loops back, and the checks above then decide whether the wait or the deadline
    // ran out and set errno.
    int r = poll_both(fd, events, limits.cancel_fd, ms);
    if (r > 0) return 1;
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
  }
}

bool pause_ms(unsigned int ms, const io_limits& limits) {
  if (!ms) {
    if (!cancelled(limits)) return true;
    errno = ECANCELED;
    return false;
  }
  io_limits l = limits;
  l.wait_ms = ms;
  // With fd -1 nothing can become ready, so running out of time is the normal end of the pause.
  if (wait_fd(-1, 0, l) < 0 && errno == ETIMEDOUT) {
    // the pause ran out, unless the deadline did
    if (limits.has_deadline && left_ms(limits) == 0) return false;
    return true;
  }
  return false;
}

ssize_t socket_transport::send_some(const char* bytes, std::size_t size, const io_limits& limits) {
  while (true) {
    if (wait_fd(m_fd, POLLOUT, limits) < 0) return -1;
    ssize_t n = ::send(m_fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    // Readiness can be gone by the time of the call, so these errors go back to waiting; each new
    // wait_fd gets a fresh wait_ms, while the deadline stays fixed. The count returned may be less
    // than size.
    if (n < 0 && (errno == EINTR || would_block(errno))) continue;
    return n;
  }
}

ssize_t socket_transport::receive_some(char* into, std::size_t size, const io_limits& limits) {
  // while bytes flow, take them without a poll first; the cancel is still
  // looked at every few blocks, and on every wait
  if ((++m_receives & 7) != 0 || !cancelled(limits)) {
    ssize_t n = ::recv(m_fd, into, size, MSG_DONTWAIT);
    if (n >= 0) return n;
    if (errno != EINTR && !would_block(errno)) return -1;
  } else {
    errno = ECANCELED;
    return -1;
  }
  while (true) {
    if (wait_fd(m_fd, POLLIN, limits) < 0) return -1;
    ssize_t n = ::recv(m_fd, into, size, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || would_block(errno))) continue;
    return n;
  }
}

}  // namespace net
}  // namespace kolm
