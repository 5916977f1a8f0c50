// The session on servers that allow indirect GLX: the indirect context is kept
// when it draws, and given up for a direct one when it reports no GL version.
#include <gtest/gtest.h>

#include "sg/tarn/x11_session.hpp"
#include "support/gl_window.hpp"
#include "support/pixels.hpp"
#include "support/xvfb_env.hpp"

#include <GL/gl.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// Suppressions for a fault inside Mesa that the fallback test provokes; see
// the file beside this one. This replaces the options every test has, so
// they are repeated. Built at compile time: the sanitizer asks for its
// options before anything may allocate.
namespace {
struct asan_options {
  char text[1024];
};
constexpr asan_options make_asan_options() {
  asan_options o{};
  const char* file = __FILE__;
  std::size_t dir = 0;
  for (std::size_t n = 0; file[n]; ++n)
    if (file[n] == '/') dir = n + 1;
  std::size_t i = 0;
  // the project's usual options, and the suppressions
  for (const char* p = "halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:"
                       "suppressions=";
       *p; ++p)
    o.text[i++] = *p;
  for (std::size_t k = 0; k < dir && i < 900; ++k) o.text[i++] = file[k];
  for (const char* p = "itest_x11_session.asan.supp"; *p; ++p) o.text[i++] = *p;
  o.text[i] = 0;
  return o;
}
constexpr asan_options s_asan_options = make_asan_options();
}

extern "C" const char* __asan_default_options() { return s_asan_options.text; }

namespace {

using pw::test::color_near;
using pw::test::pixels;
using pw::test::region_near;

TEST(indirect_session, indirect_context_is_kept_and_draws) {
  pw::test::gl_window w(40, 30);
  ASSERT_TRUE(w.ok()) << w.messages();
  // nothing to report: the indirect context was granted and draws
  EXPECT_EQ(w.messages(), "");
  EXPECT_FALSE(glXIsDirect(w.display(), w.session().context()));
  const GLubyte* version = glGetString(GL_VERSION);
  ASSERT_NE(version, nullptr);
  EXPECT_NE(std::string(reinterpret_cast<const char*>(version)), "");

  glViewport(0, 0, 40, 30);
  glDisable(GL_DEPTH_TEST);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 40, 0, 30, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1, 1, 0);
  glRectf(5, 3, 15, 9);
  glFinish();
  pixels back = pixels::from_gl(0, 0, 40, 30);
  EXPECT_TRUE(region_near(back, 5, 3, 10, 6, {1, 1, 0}));
  EXPECT_TRUE(color_near(back, 4, 3, {0, 0, 1}));
  EXPECT_TRUE(color_near(back, 5, 9, {0, 0, 1}));
  w.swap();
  pixels screen = pixels::from_window(w.display(), w.window());
  EXPECT_TRUE(region_near(screen, 5, 3, 10, 6, {1, 1, 0}));
  EXPECT_TRUE(color_near(screen, 20, 20, {0, 0, 1}));
}

// An Xvfb of our own that allows indirect GLX but runs without Mesa's server
// side preloaded: it grants indirect contexts that render nothing.
class silent_indirect_server {
public:
  silent_indirect_server() {
    std::string auth = m_dir.file("auth");
    int af = ::open(auth.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (af < 0) return;
    ::close(af);
    // a private cookie, written by xauth into our own file
    char cookie[33];
    int fd = ::open("/dev/urandom", O_RDONLY);
    if (fd < 0) return;
    unsigned char raw[16] = {0};
    bool got = ::read(fd, raw, sizeof(raw)) == ssize_t(sizeof(raw));
    ::close(fd);
    if (!got) return;
    for (int i = 0; i < 16; ++i) std::snprintf(cookie + 2 * i, 3, "%02x", raw[i]);
    if (run({"xauth", "-q", "-f", auth, "add", ":0", ".", cookie}) != 0) return;

    int pipefd[2];
    if (::pipe(pipefd) != 0) return;
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-auth", auth, "-nolisten", "tcp",
                                     "-screen", "0", "320x240x24", "+iglx"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // the server's environment without the preload that makes it draw
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
      if (std::string(*e).rfind("LD_PRELOAD=", 0) != 0) env.push_back(*e);
    }
    env.push_back(nullptr);
    pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
      // the server goes with the test, however the test ends
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(127);
      ::close(pipefd[0]);
      if (pipefd[1] != 3) {
        ::dup2(pipefd[1], 3);
        ::close(pipefd[1]);
      }
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execvpe("Xvfb", argv.data(), env.data());
      ::_exit(127);
    }
    ::close(pipefd[1]);
    if (m_pid < 0) {
      m_pid = 0;
      ::close(pipefd[0]);
      return;
    }
    // the display number arrives as a line on the pipe
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{pipefd[0], POLLIN, 0};
      if (::poll(&p, 1, 200) <= 0) continue;
      char c;
      ssize_t n = ::read(pipefd[0], &c, 1);
      if (n <= 0) break;
      if (c == '\n') break;
      number += c;
    }
    ::close(pipefd[0]);
    if (number.empty()) return;
    m_display = ":" + number;
    if (run({"xauth", "-q", "-f", auth, "add", m_display, ".", cookie}) != 0) m_display.clear();
    m_auth = auth;
  }
  ~silent_indirect_server() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      int status = 0;
      ::waitpid(m_pid, &status, 0);
    }
  }
  const std::string& display() const { return m_display; }
  const std::string& auth() const { return m_auth; }

  static int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  pw::test::temp_dir m_dir;
  std::string m_auth;
  std::string m_display;
  pid_t m_pid = 0;
};

TEST(indirect_session, indirect_context_without_gl_version_falls_back_to_direct) {
  silent_indirect_server server;
  ASSERT_FALSE(server.display().empty());
  std::string old_display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  std::string old_auth = std::getenv("XAUTHORITY") ? std::getenv("XAUTHORITY") : "";
  ::setenv("DISPLAY", server.display().c_str(), 1);
  ::setenv("XAUTHORITY", server.auth().c_str(), 1);
  {
    std::ostringstream out;
    tarn::X11::session s(out);
    bool ok = s.initialize();
    ::setenv("DISPLAY", old_display.c_str(), 1);
    ::setenv("XAUTHORITY", old_auth.c_str(), 1);
    ASSERT_TRUE(ok) << out.str();
    EXPECT_EQ(out.str(),
              "tarn::X11::session::initialize : the indirect glX context reports no GL version, using a direct "
              "one.\n");
    ASSERT_NE(s.context(), nullptr);
    EXPECT_TRUE(glXIsDirect(s.display(), s.context()));
    // the probe left nothing current
    EXPECT_EQ(glXGetCurrentContext(), nullptr);

    // and the direct context draws
    Window w = s.create_window("fallback", 20, 10);
    ASSERT_NE(w, 0u);
    s.show_window(w);
    XEvent e;
    ASSERT_TRUE(pw::test::wait_event(s.display(), w, MapNotify, e));
    ASSERT_TRUE(glXMakeCurrent(s.display(), w, s.context()));
    glViewport(0, 0, 20, 10);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    EXPECT_TRUE(region_near(pixels::from_gl(0, 0, 20, 10), 0, 0, 20, 10, {1, 0, 1}));
    glXMakeCurrent(s.display(), None, nullptr);
    s.delete_window(w);
  }
}

}
