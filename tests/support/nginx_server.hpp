#ifndef PW_TEST_NGINX_SERVER_HPP
#define PW_TEST_NGINX_SERVER_HPP

// A real nginx for the network tests: its own configuration, prefix, pid file
// and logs in a private temporary folder, listening on 127.0.0.1 (port 80 by
// default: run it inside a private network namespace). Never a system service.

#include "server_process.hpp"

#include <string>

namespace pw::test {

class nginx_server {
 public:
  // serves root; extra is added inside the server block (e.g. locations)
  explicit nginx_server(const std::string& root, unsigned short port = 80, const std::string& extra = "");
  // stops the server and waits for it
  ~nginx_server();
  nginx_server(const nginx_server&) = delete;
  nginx_server& operator=(const nginx_server&) = delete;

  // true once the port answers
  bool running() const { return m_running; }
  // why it is not running (with the error log), empty otherwise
  const std::string& error() const { return m_error; }
  unsigned short port() const { return m_port; }
  const std::string& prefix() const { return m_process.folder(); }
  std::string error_log() const;

 private:
  bool start(const std::string& root, const std::string& extra);

  unsigned short m_port;
  // the master ends its workers itself on SIGTERM
  server_process m_process{false};
  bool m_running = false;
  std::string m_error;
};

}

#endif
