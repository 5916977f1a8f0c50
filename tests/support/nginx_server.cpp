#include "nginx_server.hpp"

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

const char* nginx_program() {
  static const char* const candidates[] = {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"};
  for (const char* c : candidates) {
    if (::access(c, X_OK) == 0) return c;
  }
  return nullptr;
}

bool port_answers(unsigned short port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in a;
  std::memset(&a, 0, sizeof(a));
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
  ::close(fd);
  return ok;
}

void pause_ms(int ms) {
  pollfd none;
  ::poll(&none, 0, ms);
}

void remove_tree(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

}  // namespace

nginx_server::nginx_server(const std::string& root, unsigned short port, const std::string& extra)
    : m_port(port) {
  m_running = start(root, extra);
  if (!m_running) stop();
}

nginx_server::~nginx_server() {
  stop();
  remove_tree(m_prefix);
}

std::string nginx_server::error_log() const {
  std::ifstream in(m_prefix + "/error.log");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool nginx_server::start(const std::string& root, const std::string& extra) {
  const char* program = nginx_program();
  if (!program) {
    m_error = "nginx is not installed";
    return false;
  }
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/pagewatch-nginx-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) {
    m_error = "mkdtemp failed";
    return false;
  }
  m_prefix = buf.data();
  ::mkdir((m_prefix + "/tmp").c_str(), 0700);

  std::ofstream conf(m_prefix + "/nginx.conf");
  const std::string& p = m_prefix;
  conf << "daemon off;\n"
       << "worker_processes 1;\n"
       << "pid " << p << "/nginx.pid;\n"
       << "error_log " << p << "/error.log warn;\n";
  // a root master would hand the workers to "nobody", who cannot read the
  // private folders the tests serve
  if (::geteuid() == 0) conf << "user root;\n";
  conf << "events { worker_connections 64; }\n"
       << "http {\n"
       << "  access_log off;\n"
       << "  default_type application/octet-stream;\n"
       << "  sendfile on;\n"
       << "  client_body_temp_path " << p << "/tmp/body;\n"
       << "  proxy_temp_path " << p << "/tmp/proxy;\n"
       << "  fastcgi_temp_path " << p << "/tmp/fastcgi;\n"
       << "  uwsgi_temp_path " << p << "/tmp/uwsgi;\n"
       << "  scgi_temp_path " << p << "/tmp/scgi;\n"
       << "  server {\n"
       << "    listen 127.0.0.1:" << m_port << ";\n"
       << "    server_name localhost;\n"
       << "    root " << root << ";\n"
       << extra << "\n"
       << "  }\n"
       << "}\n";
  conf.close();
  if (!conf) {
    m_error = "cannot write the configuration";
    return false;
  }

  std::string conf_path = m_prefix + "/nginx.conf";
  std::string err_path = m_prefix + "/error.log";
  std::string out_path = m_prefix + "/stderr.log";
  std::string prefix_arg = m_prefix + "/";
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
    ::execl(program, "nginx", "-p", prefix_arg.c_str(), "-c", conf_path.c_str(), "-e", err_path.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(m_pid, m_pid);

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    int status;
    pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
      m_pid = -1;
      std::ifstream in(out_path);
      std::stringstream s;
      s << in.rdbuf();
      m_error = "nginx ended at start: " + s.str() + error_log();
      return false;
    }
    if (port_answers(m_port)) return true;
    pause_ms(10);
  }
  m_error = "nginx did not answer on its port in time: " + error_log();
  return false;
}

void nginx_server::stop() {
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status;
  while (true) {
    pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid || (r < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      // its own process group: the master and its workers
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
