#ifndef PW_TEST_SCRIPTED_SERVER_HPP
#define PW_TEST_SCRIPTED_SERVER_HPP

// A TCP server for the answers a real web server never gives: it listens on
// an ephemeral port of 127.0.0.1 and plays one script per connection, in the
// order the connections arrive, in a thread of its own.

#include "scripted_listener.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace pw::test {

class script {
 public:
  struct step {
    enum kind { send, send_bytewise, read_request, stall, reset, shutdown_write, close } what;
    std::string bytes;
  };
  // bytes in one send
  script& send(const std::string& bytes);
  // bytes one send per byte, with Nagle off so each goes on its own
  script& send_bytewise(const std::string& bytes);
  // reads up to the end of a request header (blank line) and records it
  script& read_request();
  // keeps the connection open without a byte until the server goes
  script& stall();
  // closes with a reset (linger 0) instead of an orderly close
  script& reset();
  script& shutdown_write();
  // ends the connection here (a script ends with it anyway)
  script& close();

  std::vector<step> steps;
};

class scripted_server {
 public:
  explicit scripted_server(std::vector<script> scripts);
  ~scripted_server();
  scripted_server(const scripted_server&) = delete;
  scripted_server& operator=(const scripted_server&) = delete;

  // 0 when the server could not listen
  unsigned short port() const { return m_listener.port(); }
  // what read_request steps received, one text per connection played so far
  std::vector<std::string> requests() const;
  // number of connections accepted so far
  std::size_t accepted() const;
  // waits (bounded) until every script has been played or stalls
  bool wait_done(int timeout_ms = 10000) const { return m_listener.wait_done(timeout_ms); }

 private:
  bool play(int fd, const script& s, std::size_t index);

  std::vector<script> m_scripts;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_requests;
  std::size_t m_accepted = 0;
  // last: its thread ends before the rest goes
  scripted_listener m_listener;
};

}

#endif
