#ifndef PW_TEST_SERVER_PROCESS_HPP
#define PW_TEST_SERVER_PROCESS_HPP

// A server program run for the network tests: a private temporary folder for
// its configuration and logs, the program in a process group of its own with
// its output in the folder's "stderr.log", a bounded wait until it answers,
// and a stop that ends the whole group. Never a system service.

#include "temp_dir.hpp"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pw::test {

class server_process {
 public:
  // group: the polite SIGTERM goes to the whole process group (the program
  // leaves its children behind otherwise); else to the program alone, which
  // ends its children itself
  explicit server_process(bool term_group) : m_term_group(term_group) {}
  // stops the program and removes the folder with its content
  ~server_process();
  server_process(const server_process&) = delete;
  server_process& operator=(const server_process&) = delete;

  // makes TMPDIR (or /tmp)/pagewatch-<name>-XXXXXX; false when it cannot
  bool make_folder(const std::string& name);
  const std::string& folder() const { return m_folder; }
  std::string file(const std::string& name) const { return m_folder + "/" + name; }
  // the content of a file of the folder, "" when there is none
  std::string read(const std::string& name) const;

  // runs path with argv (argv[0] included), no shell; false when fork fails
  bool spawn(const std::string& path, const std::vector<std::string>& argv);
  // the same with the environment changed for the program: "NAME=value"
  // sets a variable, a bare "NAME" removes it
  bool spawn(const std::string& path, const std::vector<std::string>& argv, const std::vector<std::string>& env);
  // waits until the program ends; its exit code, or -1 when it was killed by
  // a signal or did not end within timeout_ms (it keeps running then)
  int wait_exit(int timeout_ms);
  bool running() const { return m_pid > 0; }
  pid_t pid() const { return m_pid; }

  enum class wait_result { ready, ended, timed_out };
  // polls ready() until it holds, the program ends or timeout_ms pass
  wait_result wait_ready(const std::function<bool()>& ready, int timeout_ms = 15000);

  // runs path with argv and waits until 127.0.0.1:port takes a connection;
  // false with why in error otherwise (its output and log() added)
  bool start_on_port(const std::string& path, const std::vector<std::string>& argv, unsigned short port,
                     const std::function<std::string()>& log, std::string& error);

  // SIGTERM, then SIGKILL to the group after 10 s; waits for the program
  void stop();

 private:
  bool m_term_group;
  std::unique_ptr<temp_dir> m_dir;
  std::string m_folder;
  pid_t m_pid = -1;
};

// the first of candidates that may be run, or nullptr
const char* find_program(std::initializer_list<const char*> candidates);

// a connection to 127.0.0.1:port, or -1
int connect_loopback(unsigned short port);

}

#endif
