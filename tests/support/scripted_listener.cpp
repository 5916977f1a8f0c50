/*
 * Runs the accept loop that the scripted test servers share. start() opens the wake pipe and the
 * listening socket, then launches a thread in run(), which accepts a connection, plays it on that
 * same thread and counts it before taking the next. The destructor puts one byte into the pipe and
 * nothing reads it, so each wait from then on ends at once. m_done is what the playing thread and
 * wait_done() share, under m_mutex.
 */
#include "scripted_listener.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pw::test {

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
  // getsockname() fills in the port really bound, so a request for port 0 comes back to the caller
  // as the number the kernel picked.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) < 0 || ::listen(fd, 16) < 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) < 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

bool send_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    // A signal came before any byte was taken, so the same offset is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool scripted_listener::start(unsigned short port, std::size_t count, player play) {
  // A failure from here on leaves m_port and m_count at 0 and what was opened to the destructor.
  if (::pipe2(m_wake, O_CLOEXEC) < 0) return false;
  m_listen = listen_loopback(port);
  if (m_listen < 0) return false;
  m_port = port;
  m_count = count;
  m_play = std::move(play);
  // The thread starts last because run() reads m_listen, m_count and m_play without a lock.
  m_thread = std::thread([this] { run(); });
  return true;
}

scripted_listener::~scripted_listener() {
  if (m_wake[1] >= 0) {
    char c = 'x';
    (void)!::write(m_wake[1], &c, 1);
  }
  if (m_thread.joinable()) m_thread.join();
  if (m_listen >= 0) ::close(m_listen);
  // Closed only after the join, as the thread polls these descriptors until it ends.
  for (int fd : m_wake) {
    if (fd >= 0) ::close(fd);
  }
}

bool scripted_listener::wait_fd(int fd, short events, int timeout_ms) const {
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
  // The wake-up wins even when fd is ready too, so a busy peer cannot delay the end.
  if (p[1].revents) return false;
  return true;
}

void scripted_listener::hold() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done++;  // as played as it will be
  }
  // nothing but the server going wakes it
  wait_fd(m_wake[0], POLLIN, -1);
}

bool scripted_listener::wait_done(int timeout_ms) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_done >= m_count) return true;
    }
    pollfd none;
    ::poll(&none, 0, 5);
  }
  return false;
}

void scripted_listener::run() {
  for (std::size_t i = 0; i < m_count; i++) {
    if (!wait_fd(m_listen, POLLIN, -1)) return;
    int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    // a stalled connection has counted itself done and holds until the end
    if (!m_play(fd, i)) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done++;
  }
}

}
