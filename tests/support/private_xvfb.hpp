#ifndef PW_TEST_PRIVATE_XVFB_HPP
#define PW_TEST_PRIVATE_XVFB_HPP

// An Xvfb of the test's own, for servers the fixtures do not give (without
// GLX, allowing indirect GLX without Mesa's server side, ...). It has a private
// auth file in a private folder, runs on a display it chooses itself
// (-displayfd; -noreset, so that the last client leaving does not reset it),
// is stopped by the destructor and also goes when the test process dies.
//
//   pw::test::private_xvfb server({"+iglx"});
//   ASSERT_TRUE(server.ok());
//   pw::test::scoped_display use(server);   // DISPLAY and XAUTHORITY for the scope

#include "temp_dir.hpp"
#include "xvfb_env.hpp"

#include <sys/types.h>

#include <string>
#include <vector>

namespace pw::test {

class private_xvfb {
 public:
  // extra: server arguments after the screen; the server's environment is the
  // test's without LD_PRELOAD, plus preload when not empty; screen: its size
  // and depth. The server listens only on the abstract socket of the test's
  // network namespace (no socket file). namespace_only, for a test in a
  // namespace of its own: on a display number of the test's, as the servers
  // of other namespaces do not see that number taken.
  explicit private_xvfb(const std::vector<std::string>& extra = {}, const std::string& preload = "",
                        const std::string& screen = "320x240x24", bool namespace_only = false);
  ~private_xvfb();
  private_xvfb(const private_xvfb&) = delete;
  private_xvfb& operator=(const private_xvfb&) = delete;

  bool ok() const { return !m_display.empty(); }
  // why it is not ok, with what the server wrote
  std::string why() const;
  const std::string& display() const { return m_display; }
  const std::string& auth() const { return m_auth; }

 private:
  // one try on display (empty: the server chooses); true when it answers
  bool start(const std::vector<std::string>& args, const std::string& display, const std::string& preload,
             const std::string& cookie);

  temp_dir m_dir;
  std::string m_auth;
  std::string m_display;
  std::string m_why;
  pid_t m_pid = 0;
};

// DISPLAY and XAUTHORITY of the server while it lives, then as they were.
class scoped_display {
 public:
  explicit scoped_display(const private_xvfb& server);
  ~scoped_display();
  scoped_display(const scoped_display&) = delete;
  scoped_display& operator=(const scoped_display&) = delete;

 private:
  bool m_had_display, m_had_auth;
  std::string m_display, m_auth;
};

// Runs a program with arguments (no shell), waits; its exit code, -1 when it
// could not run or did not exit.
int run_program(const std::vector<std::string>& args);

}

#endif
