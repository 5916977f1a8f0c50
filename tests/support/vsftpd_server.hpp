#ifndef PW_TEST_VSFTPD_SERVER_HPP
#define PW_TEST_VSFTPD_SERVER_HPP

#include "server_process.hpp"

#include <string>

namespace pw::test {

// A real vsftpd for the network tests: anonymous, read-only, serving root
// (which must be readable by the "ftp" account), listening on 127.0.0.1
// (port 21 by default: run it inside a private network namespace), with its
// configuration and log in a private temporary folder. Never a service.
class vsftpd_server {
 public:
  explicit vsftpd_server(const std::string& root, unsigned short port = 21);
  ~vsftpd_server();
  vsftpd_server(const vsftpd_server&) = delete;
  vsftpd_server& operator=(const vsftpd_server&) = delete;

  // true once the server greets on its port
  bool running() const { return m_running; }
  const std::string& error() const { return m_error; }
  unsigned short port() const { return m_port; }
  std::string log() const;
  // writes bytes as root/name ("pub/f.bin": one folder at most) where the
  // "ftp" account that serves it can read it
  static void put_file(const std::string& root, const std::string& name, const std::string& bytes);

 private:
  bool start(const std::string& root);

  unsigned short m_port;
  // the listener leaves its sessions running on SIGTERM: the whole group
  server_process m_process{true};
  bool m_running = false;
  std::string m_error;
};

}

#endif
