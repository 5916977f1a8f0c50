#ifndef PW_TEST_GL_WINDOW_HPP
#define PW_TEST_GL_WINDOW_HPP

// A real window on the fixture's Xvfb with the session's GLX context current
// on it, for tests that draw and read pixels back (and benchmarks that draw).
//
//   pw::test::gl_window w(64, 48);
//   ASSERT_TRUE(w.ok()) << w.messages();
//   ... draw ...; auto p = pw::test::pixels::from_gl(0, 0, 64, 48);
//
// The window is mapped and its first Expose received before ok() is true. The
// destructor releases the context, destroys the window and closes the display.

// before Xlib: its None and Bool macros break gtest's templates
#include <gtest/gtest.h>

#include "core/mat4.hpp"
#include "sg/tarn/x11_session.hpp"

#include <sstream>
#include <string>

namespace pw::test {

// Waits, up to timeout_ms, for an event of the type on the window (any window
// when window is 0), reading the connection as events arrive. The events met
// before it stay queued.
bool wait_event(Display* display, Window window, int type, XEvent& event, int timeout_ms = 5000);
// As wait_event, for any event of the connection.
bool next_event(Display* display, XEvent& event, int timeout_ms = 5000);

// Window pixels to clip space: x from 0 to width and y from 0 to height
// (counted from the bottom), z kept.
kolm::mat4f pixel_projection(unsigned width, unsigned height);
// glIsEnabled as a bool
bool gl_enabled(GLenum cap);

// Where the window goes: the fixture's Xvfb (the tests, which must never
// draw on a display of the user's), or DISPLAY as it is (the benchmarks, run
// by the bench command on a private Xvfb when there is no display).
enum class display_from { fixture, environment };

class gl_window {
 public:
  gl_window(unsigned width, unsigned height, const std::string& title = "pagewatch test",
            display_from from = display_from::fixture);
  ~gl_window();
  gl_window(const gl_window&) = delete;
  gl_window& operator=(const gl_window&) = delete;

  bool ok() const { return m_ok; }
  // what the session wrote, and why the window is not ok
  std::string messages() const { return m_out.str(); }

  tarn::X11::session& session() { return m_session; }
  Display* display() const { return m_session.display(); }
  Window window() const { return m_window; }
  unsigned width() const { return m_width; }
  unsigned height() const { return m_height; }

  bool make_current();
  // Real input through xdotool, at a point counted from the bottom-left like
  // the pixels; true when xdotool ran and succeeded. The events are then in
  // the session's queue (wait_event).
  bool click(int x, int y, int button = 1);
  // a key by its X name ("F1", "Return", "a"), to this window
  bool key(const std::string& name);
  // glXSwapBuffers, then waits until the server has the new front buffer
  void swap();

 private:
  std::ostringstream m_out;
  tarn::X11::session m_session;
  Window m_window = 0;
  unsigned m_width;
  unsigned m_height;
  bool m_ok = false;
};

}

#endif
