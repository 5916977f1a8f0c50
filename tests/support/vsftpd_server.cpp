#include "vsftpd_server.hpp"

#include "files.hpp"

#include <cstring>
#include <fstream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pw::test {

namespace {

// true once a connection to port gets the greeting
bool greets(unsigned short port) {
  int fd = connect_loopback(port);
  if (fd < 0) return false;
  pollfd p;
  p.fd = fd;
  p.events = POLLIN;
  p.revents = 0;
  char buf[4];
  // The order matters: recv would block on a silent server, so poll first waits up to 2000 ms for
  // data. A connection closed without a greeting also wakes poll, but then recv does not return 4.
  // Only the code 220 is compared, as a space or a hyphen may follow it.
  bool ok = ::poll(&p, 1, 2000) == 1 && ::recv(fd, buf, sizeof(buf), 0) == 4 && std::memcmp(buf, "220", 3) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

vsftpd_server::vsftpd_server(const std::string& root, unsigned short port) : m_port(port) {
  m_running = start(root);
  if (!m_running) m_process.stop();
}

vsftpd_server::~vsftpd_server() = default;

std::string vsftpd_server::log() const { return m_process.read("vsftpd.log") + m_process.read("stderr.log"); }

void vsftpd_server::put_file(const std::string& root, const std::string& name, const std::string& bytes) {
  // private folders are made 0700
  ::chmod(root.c_str(), 0755);
  const std::string::size_type slash = name.find('/');
  // For "pub/f.bin" the slash is at 3, so root/pub is made. The result is not looked at, since the
  // folder may exist from an earlier file.
  if (slash != std::string::npos) ::mkdir((root + "/" + name.substr(0, slash)).c_str(), 0755);
  const std::string path = root + "/" + name;
  write_file(path, bytes);
  ::chmod(path.c_str(), 0644);
}

bool vsftpd_server::start(const std::string& root) {
  const char* program = find_program({"/usr/sbin/vsftpd", "/usr/local/sbin/vsftpd"});
  if (!program) {
    m_error = "vsftpd is not installed";
    return false;
  }
  if (::access("/var/run/vsftpd/empty", X_OK) != 0) {
    m_error = "vsftpd's secure_chroot_dir /var/run/vsftpd/empty is missing";
    return false;
  }
  if (!m_process.make_folder("vsftpd")) {
    m_error = "mkdtemp failed";
    return false;
  }
  const std::string conf_path = m_process.file("vsftpd.conf");
  {
    // The block ends the stream's life, which flushes and closes the file before vsftpd is spawned
    // to read it.
    std::ofstream conf(conf_path);
    conf << "listen=YES\n"
         << "listen_ipv6=NO\n"
         << "listen_address=127.0.0.1\n"
         << "listen_port=" << m_port << "\n"
         << "background=NO\n"
         << "anonymous_enable=YES\n"
         << "anon_root=" << root << "\n"
         << "local_enable=NO\n"
         << "write_enable=NO\n"
         << "pasv_enable=YES\n"
         << "port_enable=YES\n"
         << "connect_from_port_20=NO\n"
         << "seccomp_sandbox=NO\n"
         << "syslog_enable=NO\n"
         << "xferlog_enable=YES\n"
         << "vsftpd_log_file=" << m_process.file("vsftpd.log") << "\n"
         << "dual_log_enable=NO\n"
         << "log_ftp_protocol=YES\n"
         << "hide_ids=YES\n";
    if (!conf) {
      m_error = "cannot write the configuration";
      return false;
    }
  }
  ::chmod(conf_path.c_str(), 0600);
  if (!m_process.spawn(program, {"vsftpd", conf_path})) {
    m_error = "fork failed";
    return false;
  }
  const unsigned short port = m_port;
  // An early end and a timeout get different messages; the timeout leaves the switch for the lines
  // below it.
  switch (m_process.wait_ready([port] { return greets(port); })) {
    case server_process::wait_result::ready: return true;
    case server_process::wait_result::ended: m_error = "vsftpd ended at start: " + log(); return false;
    case server_process::wait_result::timed_out: break;
  }
  m_error = "vsftpd did not greet on its port in time: " + log();
  return false;
}

}
