#include "scripted_server.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pw::test {

script& script::send(const std::string& bytes) {
  steps.push_back({step::send, bytes});
  return *this;
}
script& script::send_bytewise(const std::string& bytes) {
  steps.push_back({step::send_bytewise, bytes});
  return *this;
}
script& script::read_request() {
  steps.push_back({step::read_request, ""});
  return *this;
}
script& script::stall() {
  steps.push_back({step::stall, ""});
  return *this;
}
script& script::reset() {
  steps.push_back({step::reset, ""});
  return *this;
}
script& script::shutdown_write() {
  steps.push_back({step::shutdown_write, ""});
  return *this;
}
script& script::close() {
  steps.push_back({step::close, ""});
  return *this;
}

scripted_server::scripted_server(std::vector<script> scripts) : m_scripts(std::move(scripts)) {
  if (::pipe2(m_wake, O_CLOEXEC) < 0) return;
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listen < 0) return;
  sockaddr_in a;
  std::memset(&a, 0, sizeof(a));
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof(a);
  if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof(a)) < 0 || ::listen(m_listen, 16) < 0 ||
      ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) < 0) {
    ::close(m_listen);
    m_listen = -1;
    return;
  }
  m_port = ntohs(a.sin_port);
  m_requests.resize(m_scripts.size());
  m_thread = std::thread([this] { run(); });
}

scripted_server::~scripted_server() {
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

std::vector<std::string> scripted_server::requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

std::size_t scripted_server::accepted() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_accepted;
}

bool scripted_server::wait_done(int timeout_ms) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_done >= m_scripts.size()) return true;
    }
    pollfd none;
    ::poll(&none, 0, 5);
  }
  return false;
}

// true when fd is ready; false on wake-up (server going) or time-out
bool scripted_server::wait_fd(int fd, short events, int timeout_ms) const {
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

void scripted_server::run() {
  for (std::size_t i = 0; i < m_scripts.size(); i++) {
    if (!wait_fd(m_listen, POLLIN, -1)) return;
    int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_accepted++;
    }
    // a stalled connection has counted itself done and holds until the end
    if (!play(fd, m_scripts[i], i)) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done++;
  }
}

bool scripted_server::play(int fd, const script& s, std::size_t index) {
  bool open = true;
  auto finish = [&]() {
    if (open) ::close(fd);
    open = false;
  };
  for (const script::step& st : s.steps) {
    if (!open) break;
    switch (st.what) {
      case script::step::send: {
        std::size_t sent = 0;
        while (sent < st.bytes.size()) {
          ssize_t n = ::send(fd, st.bytes.data() + sent, st.bytes.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<std::size_t>(n);
        }
        break;
      }
      case script::step::send_bytewise: {
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        for (char c : st.bytes) {
          if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1) break;
        }
        break;
      }
      case script::step::read_request: {
        std::string got;
        char buf[4096];
        while (got.find("\r\n\r\n") == std::string::npos) {
          if (!wait_fd(fd, POLLIN, 10000)) break;
          ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
          if (n <= 0) break;
          got.append(buf, static_cast<std::size_t>(n));
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests[index] += got;
        break;
      }
      case script::step::stall: {
        {
          std::lock_guard<std::mutex> lock(m_mutex);
          m_done++;  // as played as it will be
        }
        // wait for the server to go; nothing else wakes it
        wait_fd(m_wake[0], POLLIN, -1);
        finish();
        return false;
      }
      case script::step::reset: {
        linger l;
        l.l_onoff = 1;
        l.l_linger = 0;
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
        finish();
        break;
      }
      case script::step::shutdown_write:
        ::shutdown(fd, SHUT_WR);
        break;
      case script::step::close:
        finish();
        break;
    }
  }
  finish();
  return true;
}

}
