/*
 * Records scripts as lists of steps and plays them against the connections a scripted_listener
 * accepts. The constructor makes one request slot per script and then starts the listener, whose
 * thread counts the connection and runs play() with its index. That index picks both the script
 * and the slot, so the nth connection's requests are the nth text. The test's thread reads the
 * slots and the count through copies taken under m_mutex.
 */
#include "scripted_server.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pw::test {

// Like the other builders, it appends one step and returns the script, so calls chain:
// read_request().send(x).close() leaves three steps to be played in that order.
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
  // Sized before the thread starts: play() indexes the slots and never grows the vector.
  m_requests.resize(m_scripts.size());
  m_listener.start(0, m_scripts.size(), [this](int fd, std::size_t i) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_accepted++;
    }
    return play(fd, m_scripts[i], i);
  });
}

scripted_server::~scripted_server() = default;

std::vector<std::string> scripted_server::requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

std::size_t scripted_server::accepted() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_accepted;
}

bool scripted_server::play(int fd, const script& s, std::size_t index) {
  bool open = true;
  // Closes fd at most once. After a close the number may belong to another descriptor, so the call
  // after the loop must not close it again.
  auto finish = [&]() {
    if (open) ::close(fd);
    open = false;
  };
  for (const script::step& st : s.steps) {
    if (!open) break;
    switch (st.what) {
      case script::step::send: send_all(fd, st.bytes); break;
      case script::step::send_bytewise: {
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        for (char c : st.bytes) {
          // This break leaves only the byte loop; the script goes on with its next step.
          if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1) break;
        }
        break;
      }
      case script::step::read_request: {
        std::string got;
        char buf[4096];
        // The blank line may be split between two reads, so the whole text is searched each time.
        // Body bytes that arrive along with the header are kept as well. A time-out, a wake-up or
        // a closed peer ends the reading, and what came so far is still recorded.
        while (got.find("\r\n\r\n") == std::string::npos) {
          if (!m_listener.wait_fd(fd, POLLIN, 10000)) break;
          ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
          if (n <= 0) break;
          got.append(buf, static_cast<std::size_t>(n));
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // Appended, so several read_request steps of one script end up in the same slot.
        m_requests[index] += got;
        break;
      }
      case script::step::stall:
        m_listener.hold();
        finish();
        // False makes the listener stop accepting and keeps it from counting this script a second
        // time.
        return false;
      case script::step::reset: {
        linger l;
        l.l_onoff = 1;
        l.l_linger = 0;
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
        finish();
        break;
      }
      case script::step::shutdown_write: ::shutdown(fd, SHUT_WR); break;
      case script::step::close: finish(); break;
    }
  }
  finish();
  return true;
}

}
