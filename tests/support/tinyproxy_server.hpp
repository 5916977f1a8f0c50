#ifndef PW_TEST_TINYPROXY_SERVER_HPP
#define PW_TEST_TINYPROXY_SERVER_HPP

// Debian's tinyproxy for the network tests: its own configuration, pid file
// and log in a private temporary folder, listening on 127.0.0.1:port and
// taking clients from 127.0.0.1 only. Never a system service.

#include "server_process.hpp"

#include <string>
#include <vector>

namespace pw::test {

class tinyproxy_server {
 public:
  // whether what it passes on carries a Via header naming it
  enum class via { none, named };
  // connect_ports: the ports CONNECT may reach (empty: none but the
  // proxy's plain forwarding)
  explicit tinyproxy_server(unsigned short port, const std::vector<unsigned short>& connect_ports = {},
                            via mark = via::none);
  ~tinyproxy_server();
  tinyproxy_server(const tinyproxy_server&) = delete;
  tinyproxy_server& operator=(const tinyproxy_server&) = delete;

  // true once the port answers
  bool running() const { return m_running; }
  // why it is not running (with its log), empty otherwise
  const std::string& error() const { return m_error; }
  unsigned short port() const { return m_port; }
  // "http://127.0.0.1:port", as the proxy variables take it
  std::string url() const;
  // what it logged so far: one line per connection and request
  std::string log() const;

 private:
  bool start(const std::vector<unsigned short>& connect_ports, via mark);

  unsigned short m_port;
  server_process m_process{false};
  bool m_running = false;
  std::string m_error;
};

}

#endif
