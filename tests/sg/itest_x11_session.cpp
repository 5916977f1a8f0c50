// The session on servers that allow indirect GLX: the indirect context is kept
// when it draws, and given up for a direct one when it reports no GL version.
#include <gtest/gtest.h>

#include "sg/tarn/x11_session.hpp"
#include "support/gl_window.hpp"
#include "support/pixels.hpp"
#include "support/private_xvfb.hpp"
#include "support/xvfb_env.hpp"

#include <GL/gl.h>

#include <cstddef>
#include <sstream>
#include <string>

// Suppressions for a fault inside Mesa that the fallback test provokes; see
// the file beside this one (its folder comes from the build: a compiler
// launcher may rewrite __FILE__ to a relative path). This replaces the options
// every test has, so they are repeated.
extern "C" const char* __asan_default_options() {
  return "halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:"
         "suppressions=" PW_TEST_SOURCE_DIR "/itest_x11_session.asan.supp";
}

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

TEST(indirect_session, indirect_context_without_gl_version_falls_back_to_direct) {
  // a server of our own that allows indirect GLX but runs without Mesa's
  // server side preloaded: it grants indirect contexts that render nothing
  pw::test::private_xvfb server({"+iglx"});
  ASSERT_TRUE(server.ok()) << server.why();
  {
    std::ostringstream out;
    tarn::X11::session s(out);
    bool ok = false;
    {
      pw::test::scoped_display use(server);
      ok = s.initialize();
    }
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
