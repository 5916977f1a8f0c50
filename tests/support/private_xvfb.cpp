#include "private_xvfb.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace pw::test {

int run_program(const std::vector<std::string>& args) {
  if (args.empty()) return -1;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

private_xvfb::private_xvfb(const std::vector<std::string>& extra, const std::string& preload, const std::string& screen,
                           bool namespace_only) {
  std::string auth = m_dir.file("auth");
  m_why = "can't make the auth file";
  int af = ::open(auth.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (af < 0) return;
  ::close(af);
  // a private cookie, written by xauth into our own file
  int fd = ::open("/dev/urandom", O_RDONLY);
  if (fd < 0) return;
  unsigned char raw[16] = {0};
  bool got = ::read(fd, raw, sizeof(raw)) == ssize_t(sizeof(raw));
  ::close(fd);
  if (!got) return;
  char cookie[33];
  for (int i = 0; i < 16; ++i) std::snprintf(cookie + 2 * i, 3, "%02x", raw[i]);
  m_why = "xauth failed";
  if (run_program({"xauth", "-q", "-f", auth, "add", ":0", ".", cookie}) != 0) return;
  m_auth = auth;

  // The test and its clients reach the server through the abstract socket of
  // their namespace: no socket file in /tmp/.X11-unix, where it would replace
  // the file of a server of another namespace on the same number.
  std::vector<std::string> args = {"-auth", auth,       "-nolisten", "tcp", "-nolisten",
                                   "unix",  "-noreset", "-screen",   "0",   screen};
  args.insert(args.end(), extra.begin(), extra.end());
  if (!namespace_only) {
    // a server of another namespace starting at the same moment on the same
    // number shares the name of the compiled keymap file: up to three tries
    for (int i = 0; i < 3; ++i) {
      if (start(args, "", preload, cookie)) return;
    }
    m_auth.clear();
    return;
  }
  // Every namespace's abstract sockets are its own, so each test would take
  // :0; the compiled keymap file is named after the display and shared by
  // all, so servers starting at once must have numbers apart: the test's pid
  // picks one, a failed start takes the next.
  unsigned int base = 1000 + unsigned(::getpid()) % 50000u;
  for (unsigned int i = 0; i < 3; ++i) {
    if (start(args, ":" + std::to_string(base + i), preload, cookie)) return;
  }
  m_auth.clear();
}

bool private_xvfb::start(const std::vector<std::string>& args, const std::string& display, const std::string& preload,
                         const std::string& cookie) {
  std::string log = m_dir.file("log");
  std::vector<std::string> all{"Xvfb"};
  if (!display.empty()) all.push_back(display);
  all.push_back("-displayfd");
  all.push_back("3");
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string preload_env = "LD_PRELOAD=" + preload;
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("LD_PRELOAD=", 0) != 0) env.push_back(*e);
  }
  if (!preload.empty()) env.push_back(preload_env.data());
  env.push_back(nullptr);

  m_why = "can't start Xvfb";
  int pipefd[2];
  if (::pipe(pipefd) != 0) return false;
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    // the server goes with the test, however the test ends
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    ::close(pipefd[0]);
    if (pipefd[1] != 3) {
      ::dup2(pipefd[1], 3);
      ::close(pipefd[1]);
    }
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execvpe("Xvfb", argv.data(), env.data());
    ::_exit(127);
  }
  ::close(pipefd[1]);
  if (pid < 0) {
    ::close(pipefd[0]);
    return false;
  }
  // the display number arrives as a line on the pipe once the server listens
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{pipefd[0], POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    char c;
    if (::read(pipefd[0], &c, 1) <= 0 || c == '\n') break;
    number += c;
  }
  ::close(pipefd[0]);
  m_why = "Xvfb wrote no display number";
  std::string chosen = ":" + number;
  if (number.empty() || run_program({"xauth", "-q", "-f", m_auth, "add", chosen, ".", cookie}) != 0) {
    if (!number.empty()) m_why = "xauth failed for the display";
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return false;
  }
  m_why.clear();
  m_pid = pid;
  m_display = chosen;
  return true;
}

std::string private_xvfb::why() const {
  if (ok()) return "";
  std::string text = m_why + "; Xvfb said:\n";
  if (FILE* f = std::fopen(m_dir.file("log").c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

private_xvfb::~private_xvfb() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
  }
}

scoped_display::scoped_display(const private_xvfb& server) {
  const char* d = std::getenv("DISPLAY");
  const char* a = std::getenv("XAUTHORITY");
  m_had_display = d != nullptr;
  m_had_auth = a != nullptr;
  if (d) m_display = d;
  if (a) m_auth = a;
  ::setenv("DISPLAY", server.display().c_str(), 1);
  ::setenv("XAUTHORITY", server.auth().c_str(), 1);
}

scoped_display::~scoped_display() {
  if (m_had_display) {
    ::setenv("DISPLAY", m_display.c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
  if (m_had_auth) {
    ::setenv("XAUTHORITY", m_auth.c_str(), 1);
  } else {
    ::unsetenv("XAUTHORITY");
  }
}

}
