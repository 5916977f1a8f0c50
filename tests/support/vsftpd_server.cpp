#include "vsftpd_server.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pw::test {

namespace {

void pause_ms(int ms) {
  pollfd none;
  ::poll(&none, 0, ms);
}

const char* vsftpd_program() {
  static const char* const candidates[] = {"/usr/sbin/vsftpd", "/usr/local/sbin/vsftpd"};
  for (const char* c : candidates) {
    if (::access(c, X_OK) == 0) return c;
  }
  return nullptr;
}

// true once a connection to port gets the greeting
bool greets(unsigned short port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in a;
  std::memset(&a, 0, sizeof(a));
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  bool ok = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0) {
    pollfd p;
    p.fd = fd;
    p.events = POLLIN;
    p.revents = 0;
    char buf[4];
    ok = ::poll(&p, 1, 2000) == 1 && ::recv(fd, buf, sizeof(buf), 0) == 4 && std::memcmp(buf, "220", 3) == 0;
  }
  ::close(fd);
  return ok;
}

std::string read_all(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

vsftpd_server::vsftpd_server(const std::string& root, unsigned short port) : m_port(port) {
  m_running = start(root);
  if (!m_running) stop();
}

vsftpd_server::~vsftpd_server() {
  stop();
  if (!m_prefix.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(m_prefix, ec);
  }
}

std::string vsftpd_server::log() const { return read_all(m_prefix + "/vsftpd.log") + read_all(m_prefix + "/stderr.log"); }

bool vsftpd_server::start(const std::string& root) {
  const char* program = vsftpd_program();
  if (!program) {
    m_error = "vsftpd is not installed";
    return false;
  }
  if (::access("/var/run/vsftpd/empty", X_OK) != 0) {
    m_error = "vsftpd's secure_chroot_dir /var/run/vsftpd/empty is missing";
    return false;
  }
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/pagewatch-vsftpd-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) {
    m_error = "mkdtemp failed";
    return false;
  }
  m_prefix = buf.data();
  const std::string conf_path = m_prefix + "/vsftpd.conf";
  {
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
         << "vsftpd_log_file=" << m_prefix << "/vsftpd.log\n"
         << "dual_log_enable=NO\n"
         << "log_ftp_protocol=YES\n"
         << "hide_ids=YES\n";
    if (!conf) {
      m_error = "cannot write the configuration";
      return false;
    }
  }
  ::chmod(conf_path.c_str(), 0600);
  const std::string out_path = m_prefix + "/stderr.log";
  m_pid = ::fork();
  if (m_pid < 0) {
    m_error = "fork failed";
    return false;
  }
  if (m_pid == 0) {
    ::setpgid(0, 0);
    int fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    ::execl(program, "vsftpd", conf_path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(m_pid, m_pid);

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    int status;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      m_error = "vsftpd ended at start: " + log();
      return false;
    }
    if (greets(m_port)) return true;
    pause_ms(10);
  }
  m_error = "vsftpd did not greet on its port in time: " + log();
  return false;
}

void vsftpd_server::stop() {
  if (m_pid <= 0) return;
  // its own process group: the listener and its sessions
  ::kill(-m_pid, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status;
  while (true) {
    pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid || (r < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(-m_pid, SIGKILL);
      ::waitpid(m_pid, &status, 0);
      break;
    }
    pause_ms(5);
  }
  m_pid = -1;
  m_running = false;
}

}
