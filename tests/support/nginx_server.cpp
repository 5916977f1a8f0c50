/*
 * Runs nginx as a child process on a configuration written for each instance. The constructor does
 * all the work: it finds the program, makes the private folder, writes nginx.conf there and starts
 * the server on the port. A step that fails leaves its reason in m_error and running() false
 * instead of throwing.
 */
#include "nginx_server.hpp"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pw::test {

nginx_server::nginx_server(const std::string& root, unsigned short port, const std::string& extra) : m_port(port) {
  m_running = start(root, extra);
  // Also reached when no process was started, for example when the program was not found.
  if (!m_running) m_process.stop();
}

nginx_server::~nginx_server() = default;

std::string nginx_server::error_log() const { return m_process.read("error.log"); }

bool nginx_server::start(const std::string& root, const std::string& extra) {
  const char* program = find_program({"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"});
  if (!program) {
    m_error = "nginx is not installed";
    return false;
  }
  if (!m_process.make_folder("nginx")) {
    m_error = "mkdtemp failed";
    return false;
  }
  // nginx creates only the last folder of each temp path below, so their common parent tmp must
  // exist before it starts.
  const std::string& p = m_process.folder();
  ::mkdir((p + "/tmp").c_str(), 0700);

  const std::string conf_path = m_process.file("nginx.conf");
  std::ofstream conf(conf_path);
  // Staying in the foreground keeps the started process the nginx master, instead of a parent that
  // forks and exits.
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
  // Closing flushes the stream, so the test below also catches a write that fails only at that
  // point.
  conf.close();
  if (!conf) {
    m_error = "cannot write the configuration";
    return false;
  }

  return m_process.start_on_port(
      program, {"nginx", "-p", p + "/", "-c", conf_path, "-e", m_process.file("error.log")}, m_port,
      [this] { return error_log(); }, m_error);
}

}
