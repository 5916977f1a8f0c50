/*
 * Starts a server program in a child process, watches it without blocking and ends it. The usual
 * order is make_folder(), then spawn() or start_on_port(), then stop(), which the destructor also
 * calls; spawn() needs the folder because the program's output goes there. The methods share
 * m_pid, which is positive from a successful fork until a wait has collected the program or found
 * it gone. Waits are loops of waitpid() with WNOHANG and short pauses, held to a deadline.
 */
#include "server_process.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pw::test {

namespace {

// the step between two looks of a polling wait; never a wait of its own
void pause_ms(int ms) {
  // With a count of 0 poll() does not look at the entry, which may stay unset; only the time-out
  // matters.
  pollfd none;
  ::poll(&none, 0, ms);
}

}  // namespace

const char* find_program(std::initializer_list<const char*> candidates) {
  for (const char* c : candidates) {
    // The order of the candidates is the order of preference.
    if (::access(c, X_OK) == 0) return c;
  }
  return nullptr;
}

int connect_loopback(unsigned short port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a;
  std::memset(&a, 0, sizeof(a));
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

server_process::~server_process() {
  stop();
  m_dir.reset();  // the folder goes after the program that wrote in it
}

bool server_process::make_folder(const std::string& name) {
  try {
    // The new folder is made before the old one is dropped, so when the constructor throws, m_dir
    // and m_folder keep their former values.
    m_dir.reset(new temp_dir(name));
  } catch (const std::exception&) {
    return false;
  }
  m_folder = m_dir->path();
  return true;
}

std::string server_process::read(const std::string& name) const {
  // A missing file leaves the stream failed, nothing is copied, and the result is the empty
  // string.
  std::ifstream in(file(name));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool server_process::spawn(const std::string& path, const std::vector<std::string>& argv) {
  return spawn(path, argv, {});
}

// Sets m_pid anew, so a program started earlier with this object must have been stopped or waited
// for first, or its pid is lost.
bool server_process::spawn(const std::string& path, const std::vector<std::string>& argv,
                           const std::vector<std::string>& env) {
  const std::string out_path = file("stderr.log");
  // The pointers borrow the strings of argv, which outlive the exec. execv() wants a null pointer
  // at the end and does not write to the strings.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  m_pid = ::fork();
  if (m_pid < 0) return false;
  if (m_pid == 0) {
    ::setpgid(0, 0);
    // Split at the first equals sign: "A=b=c" sets A to "b=c", and "A=" sets A to an empty value
    // rather than removing it.
    for (const std::string& e : env) {
      std::string::size_type eq = e.find('=');
      if (eq == std::string::npos) {
        ::unsetenv(e.c_str());
      } else {
        ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
    }
    // When the log cannot be opened the program still runs, with the output it inherited.
    int fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    ::execv(path.c_str(), args.data());
    ::_exit(127);
  }
  // in the parent too, so that a stop right away finds the group
  ::setpgid(m_pid, m_pid);
  return true;
}

int server_process::wait_exit(int timeout_ms) {
  if (m_pid <= 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    int status = 0;
    pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
      m_pid = -1;
      // A program that could not be executed shows up here as 127, the code the child leaves with
      // after a failed execv().
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (r < 0 && errno != EINTR) {
      m_pid = -1;
      return -1;
    }
    // Tested after the look at the child, so even a time-out of 0 notices a program that has
    // already ended.
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    pause_ms(5);
  }
}

server_process::wait_result server_process::wait_ready(const std::function<bool()>& ready, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    int status;
    // Looked at before ready(), so that a program already gone is not taken for ready because
    // something else answers. The call also collects the child, hence the reset of m_pid; its exit
    // status is dropped.
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      return wait_result::ended;
    }
    if (ready()) return wait_result::ready;
    pause_ms(10);
  }
  return wait_result::timed_out;
}

bool server_process::start_on_port(const std::string& path, const std::vector<std::string>& argv, unsigned short port,
                                   const std::function<std::string()>& log, std::string& error) {
  if (!spawn(path, argv)) {
    error = "fork failed";
    return false;
  }
  // Each probe is a real connection closed at once, so the server may see some that carry no
  // request.
  switch (wait_ready([port] {
    int fd = connect_loopback(port);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  })) {
    case wait_result::ready: return true;
    case wait_result::ended: error = argv[0] + " ended at start: " + read("stderr.log") + log(); return false;
    // The program is still running in this case and goes on until stop() or the destructor.
    case wait_result::timed_out: break;
  }
  error = argv[0] + " did not answer on its port in time: " + log();
  return false;
}

void server_process::stop() {
  // Needed before the kill below: with m_pid at -1 the target would be -1, which means every
  // process the user may signal, or 1, the init process.
  if (m_pid <= 0) return;
  ::kill(m_term_group ? -m_pid : m_pid, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status;
  while (true) {
    pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid || (r < 0 && errno != EINTR)) break;
    // After SIGKILL the wait may block, since the signal cannot be caught or ignored.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(-m_pid, SIGKILL);
      ::waitpid(m_pid, &status, 0);
      break;
    }
    pause_ms(5);
  }
  m_pid = -1;
}

}
