#ifndef PW_TEST_SCRIPTED_LISTENER_HPP
#define PW_TEST_SCRIPTED_LISTENER_HPP

// What the scripted servers share: a listener on 127.0.0.1 and a thread of
// its own that accepts one connection per script, in the order they arrive,
// and hands each to the server's player; a wake-up that ends every wait when
// the server goes.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace pw::test {

class scripted_listener {
 public:
  // plays the connection of script index; false when it stalled (it has
  // counted itself done and held until the end), which ends the accepting
  using player = std::function<bool(int fd, std::size_t index)>;

  scripted_listener() = default;
  // wakes the thread and waits for it: a server declares its listener last,
  // so that the thread ends before what the player uses goes
  ~scripted_listener();
  scripted_listener(const scripted_listener&) = delete;
  scripted_listener& operator=(const scripted_listener&) = delete;

  // listens on port (0: an ephemeral one) and plays count connections;
  // false when it cannot listen
  bool start(unsigned short port, std::size_t count, player play);
  // 0 when not listening
  unsigned short port() const { return m_port; }

  // true when fd is ready; false on wake-up (server going) or time-out
  bool wait_fd(int fd, short events, int timeout_ms) const;
  // a stall: counts the script as played and holds until the server goes
  void hold();
  // waits (bounded) until every script has been played or stalls
  bool wait_done(int timeout_ms) const;

 private:
  void run();

  player m_play;
  std::size_t m_count = 0;
  int m_listen = -1;
  int m_wake[2] = {-1, -1};
  unsigned short m_port = 0;
  mutable std::mutex m_mutex;
  std::size_t m_done = 0;
  std::thread m_thread;
};

// a listener on 127.0.0.1:port (0: an ephemeral one, set to the one given),
// or -1
int listen_loopback(unsigned short& port);
// false when the peer went before all was sent
bool send_all(int fd, const std::string& bytes);

}

#endif
