#ifndef PW_FUZZ_SOCKET_PEER_HPP
#define PW_FUZZ_SOCKET_PEER_HPP

// The far end of a connected socket pair, playing a server that sends the
// fuzz input and then ends the stream. The near end is the client's to read
// and to close; the peer goes after it, so a peer still sending stops.

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <thread>

namespace fuzz {

class socket_peer {
 public:
  socket_peer(const uint8_t* data, size_t size) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, m_pair) != 0) std::abort();
    // what the socket's buffer takes goes in at once, the rest from a thread
    size_t sent = 0;
    while (sent < size) {
      ssize_t n = ::send(m_pair[1], data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    const int far = m_pair[1];
    auto rest = [far, data, size, sent]() {
      size_t done = sent;
      while (done < size) {
        ssize_t n = ::send(far, data + done, size - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      ::shutdown(far, SHUT_WR);
    };
    if (sent == size)
      rest();
    else
      m_thread = std::thread(rest);
  }
  // after the client has closed its end
  ~socket_peer() {
    if (m_thread.joinable()) m_thread.join();
    ::close(m_pair[1]);
  }
  socket_peer(const socket_peer&) = delete;
  socket_peer& operator=(const socket_peer&) = delete;

  // the client's end
  int descriptor() const { return m_pair[0]; }

 private:
  int m_pair[2];
  std::thread m_thread;
};

}  // namespace fuzz

#endif
