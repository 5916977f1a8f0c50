#ifndef PW_TEST_SCRIPTED_FTP_HPP
#define PW_TEST_SCRIPTED_FTP_HPP

// An FTP server for the replies a real one does not send: it listens on an
// ephemeral port of 127.0.0.1 and plays one script per control connection,
// in a thread of its own, with a data connection in passive mode (its own
// listener, announced by a 227 naming any host) or active mode (it connects
// to the address of the last PORT command, from a source address of its
// choice).

#include "scripted_listener.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace pw::test {

class ftp_script {
 public:
  struct step {
    enum kind { send, expect, pasv, data, stall, close } what;
    std::string text;
    std::string from;
  };
  // bytes as given, in one send
  ftp_script& send(const std::string& bytes);
  // one reply line, CR LF added
  ftp_script& reply(const std::string& line) { return send(line + "\r\n"); }
  // reads one command line and records it (a PORT command also gives the
  // address for the active data connection)
  ftp_script& expect();
  // opens the data listener and sends "227 ... (host,p1,p2)" with host as
  // given ("127,0,0,1") and the listener's port
  ftp_script& pasv(const std::string& host);
  // sends bytes over a data connection and closes it: accepted on the
  // passive listener when there is one, otherwise connected to the PORT
  // address from the source address from
  ftp_script& data(const std::string& bytes, const std::string& from = "127.0.0.1");
  // holds the connection without a byte until the server goes
  ftp_script& stall();
  ftp_script& close();

  std::vector<step> steps;
};

class scripted_ftp {
 public:
  // port 0: an ephemeral one
  explicit scripted_ftp(std::vector<ftp_script> scripts, unsigned short port = 0);
  ~scripted_ftp();
  scripted_ftp(const scripted_ftp&) = delete;
  scripted_ftp& operator=(const scripted_ftp&) = delete;

  // 0 when the server could not listen
  unsigned short port() const { return m_listener.port(); }
  // the command lines received, without their line ends, all connections
  std::vector<std::string> commands() const;
  // the raw bytes of every command received, line ends included
  std::string raw() const;
  // the peer addresses of the passive data connections accepted
  std::vector<std::string> data_peers() const;
  // false when a data step could not make its connection
  bool data_ok() const;
  // waits (bounded) until every script has been played or stalls
  bool wait_done(int timeout_ms = 10000) const { return m_listener.wait_done(timeout_ms); }

 private:
  bool play(int fd, const ftp_script& s);
  bool read_line(int fd, std::string& pending, std::string& line);

  std::vector<ftp_script> m_scripts;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_commands;
  std::string m_raw;
  std::vector<std::string> m_data_peers;
  bool m_data_ok = true;
  // last: its thread ends before the rest goes
  scripted_listener m_listener;
};

}

#endif
