#ifndef KOLM_DATA_FTP_HPP
#define KOLM_DATA_FTP_HPP

// The control connection of an FTP client: one command at a time, one reply
// at a time, and files fetched over a data connection in active or passive
// mode ("TYPE I").

#include "data/inet_socket.hpp"

#include <cstdint>
#include <string>

namespace kolm {
namespace net {

class ftp : public inet_socket {
 public:
  // The data connection of fetch_file: its progress goes to the owner's
  // fetch_cbk, so a class derived from ftp sees every transfer.
  class xxx : public inet_socket {
   public:
    bool fetch_cbk(std::uint64_t count) override { return owner ? owner->fetch_cbk(count) : true; }
    ~xxx() override;

   public:
    xxx(std::ostream& out, bool verbose, ftp* a_owner) : inet_socket(out, verbose), owner(a_owner) {}

   public:
    ftp* owner;
  };

 public:
  ~ftp() override;

 public:
  ftp(std::ostream& out, bool verbose) : inet_socket(out, verbose) {}

  // One whole reply: a multi-line reply ("123-" ... "123 ") comes as its
  // lines joined by LF, so the next reply stays in step. Each line is what
  // the server sent before its CR.
  bool get_answer(std::string& reply);
  // command without its line end; a PASS command shows in traces masked
  bool send_command(const std::string& command, std::string& reply);

  // host and port of a passive reply: the six numbers between "(" and ")"
  static bool host_port_from_answer(const std::string& reply, std::string& host, std::uint16_t& port);
  // bind callback: data is a 6-byte record, address then port, network order
  static bool data_after_bind(const inet_socket::bind_info& info, void* data);

  // expects a connected, logged-in control connection; true when the server
  // confirmed the whole transfer and the file is written
  bool fetch_file(const std::string& remote, const std::string& local, unsigned int block_size, bool active);

  // longest reply accepted, all its lines together
  static std::uint64_t max_reply_size() { return std::uint64_t(1024) * 1024; }

 private:
  struct transfer;
  bool read_line(std::string& line);

 private:
  // bytes received after the last reply line, kept for the next reply
  std::string m_pending;
  std::size_t m_start = 0;  // where the unread bytes of m_pending begin
  // the connection m_pending came from: its socket's inode, since a new
  // connection often gets the descriptor number of the closed one
  std::uint64_t m_pending_socket = 0;
  bool m_skip_lf = false;
};

}  // namespace net
}  // namespace kolm

#endif
