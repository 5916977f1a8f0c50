#include "tinyproxy_server.hpp"

#include <fstream>

namespace pw::test {

tinyproxy_server::tinyproxy_server(unsigned short port, const std::vector<unsigned short>& connect_ports, via mark)
    : m_port(port) {
  m_running = start(connect_ports, mark);
  // The object lives on after a failed start so that error() can be read, hence the stop here and
  // not only at destruction.
  if (!m_running) m_process.stop();
}

tinyproxy_server::~tinyproxy_server() = default;

std::string tinyproxy_server::url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

std::string tinyproxy_server::log() const { return m_process.read("tinyproxy.log"); }

bool tinyproxy_server::start(const std::vector<unsigned short>& connect_ports, via mark) {
  const char* program = find_program({"/usr/bin/tinyproxy", "/usr/sbin/tinyproxy", "/usr/local/bin/tinyproxy"});
  if (!program) {
    m_error = "tinyproxy is not installed";
    return false;
  }
  if (!m_process.make_folder("tinyproxy")) {
    m_error = "mkdtemp failed";
    return false;
  }
  const std::string conf_path = m_process.file("tinyproxy.conf");
  std::ofstream conf(conf_path);
  conf << "Port " << m_port << "\n"
       << "Listen 127.0.0.1\n"
       << "Allow 127.0.0.1\n"
       << "Timeout 30\n"
       << "MaxClients 32\n"
       << "LogLevel Info\n"
       << "LogFile \"" << m_process.file("tinyproxy.log") << "\"\n"
       << "PidFile \"" << m_process.file("tinyproxy.pid") << "\"\n";
  // the Via header names this machine: only where a test looks for it
  if (mark == via::none) conf << "DisableViaHeader Yes\n";
  // without a ConnectPort line every port could be reached by CONNECT
  if (connect_ports.empty()) conf << "ConnectPort 0\n";
  for (unsigned short p : connect_ports) conf << "ConnectPort " << p << "\n";
  // Closing flushes the stream, so the check below covers a failed open and a failed write alike,
  // before tinyproxy reads the file.
  conf.close();
  if (!conf) {
    m_error = "cannot write the configuration";
    return false;
  }
  // -d: in the foreground, so that the stop reaches it
  return m_process.start_on_port(
      program, {"tinyproxy", "-d", "-c", conf_path}, m_port, [this] { return log(); }, m_error);
}

}
