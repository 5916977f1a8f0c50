/*
 * Opens a window, waits until it is mapped and exposed, and makes the GLX context current on it,
 * so that drawing and reading back can start. Each constructor step that fails returns early with
 * m_ok false, so the other methods check the display and window themselves. The two event waits
 * share one pattern: flush, look in the queue, test the deadline, then sleep on the connection.
 */
#include "gl_window.hpp"

#include "pixels.hpp"
#include "private_xvfb.hpp"
#include "xvfb_env.hpp"

#include <GL/gl.h>

#include <dlfcn.h>
#include <poll.h>

#include <chrono>

namespace pw::test {

// Scales sit on the diagonal and the shift in elements 12 and 13. With width 64, x = 0 maps to -1,
// x = 48 to 48 * 2/64 - 1 = 0.5 and x = 64 to 1.
kolm::mat4f pixel_projection(unsigned width, unsigned height) {
  kolm::mat4f m;
  m.set_identity();
  m[0] = 2.0f / static_cast<float>(width);
  m[5] = 2.0f / static_cast<float>(height);
  m[12] = -1.0f;
  m[13] = -1.0f;
  return m;
}

bool gl_enabled(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

namespace {
// Mesa unloads its driver when the last display closes; the leak checker then
// cannot name the driver's own leaks (it reports "unknown module") and the
// suppressions of the graphics stack miss them. Keeping the driver loaded for
// the whole run lets them match.
struct keep_gl_driver {
  keep_gl_driver() {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib64/dri/swrast_dri.so",
                             "/usr/lib/dri/swrast_dri.so"}) {
      // The first path that loads ends the search, and if none does the run goes on without it.
      // RTLD_NODELETE keeps the library mapped whoever closes it later, so the handle need not be
      // stored.
      if (::dlopen(path, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) break;
    }
  }
} s_keep_gl_driver;

using clock_type = std::chrono::steady_clock;

// waits for the connection to become readable, up to the deadline
bool wait_readable(Display* display, clock_type::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now()).count();
  if (left < 0) return false;
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  // The time left is cut to whole milliseconds, so 0.4 ms becomes 0; the added 1 keeps poll from
  // returning at once and spinning the caller's loop.
  return ::poll(&fd, 1, int(left) + 1) > 0;
}
}

bool wait_event(Display* display, Window window, int type, XEvent& event, int timeout_ms) {
  if (!display) return false;
  auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    XFlush(display);
    bool found =
        window ? XCheckTypedWindowEvent(display, window, type, &event) : XCheckTypedEvent(display, type, &event);
    if (found) return true;
    // Tested after the queue, so even a timeout of 0 looks once for the event.
    if (clock_type::now() > deadline) return false;
    // poll sees only the socket; events that Xlib has already read into its queue would not wake
    // it.
    if (!XPending(display)) wait_readable(display, deadline);
  }
}

bool next_event(Display* display, XEvent& event, int timeout_ms) {
  if (!display) return false;
  auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    XFlush(display);
    if (XPending(display)) {
      XNextEvent(display, &event);
      return true;
    }
    if (clock_type::now() > deadline) return false;
    wait_readable(display, deadline);
  }
}

gl_window::gl_window(unsigned width, unsigned height, const std::string& title, display_from from)
    : m_session(m_out), m_width(width), m_height(height) {
  if (from == display_from::fixture && use_fixture_display().empty()) {
    m_out << "no fixture display (PAGEWATCH_XVFB_DIR)" << std::endl;
    return;
  }
  if (!m_session.initialize()) return;
  m_window = m_session.create_window(title, width, height);
  if (!m_window) return;
  m_session.show_window(m_window);
  XEvent event;
  // MapNotify is taken first; an Expose that is already queued stays there for the second wait.
  if (!wait_event(display(), m_window, MapNotify, event) || !wait_event(display(), m_window, Expose, event)) {
    m_out << "the window was not mapped and exposed in time" << std::endl;
    return;
  }
  if (!make_current()) {
    m_out << "glXMakeCurrent failed" << std::endl;
    return;
  }
  m_ok = true;
}

gl_window::~gl_window() {
  if (display()) {
    // Another window's context may be current by now, and that one must stay.
    if (glXGetCurrentContext() == m_session.context()) glXMakeCurrent(display(), None, nullptr);
    if (m_window) m_session.delete_window(m_window);
    XSync(display(), False);
  }
}

bool gl_window::make_current() {
  if (!display() || !m_window) return false;
  return glXMakeCurrent(display(), m_window, m_session.context());
}

bool gl_window::click(int x, int y, int button) {
  if (!display() || !m_window) return false;
  // xdotool talks to the server over its own connection, so requests still buffered here must be
  // handled first.
  XSync(display(), False);
  std::string id = std::to_string(m_window);
  return run_program({"xdotool", "mousemove", "--sync", "--window", id, std::to_string(x),
                      std::to_string(flip_y(m_height, y)), "click", std::to_string(button)}) == 0;
}

bool gl_window::key(const std::string& name) {
  if (!display() || !m_window) return false;
  XSync(display(), False);
  std::string id = std::to_string(m_window);
  // The key is sent only once the window has the focus; a failed focus ends the call.
  if (run_program({"xdotool", "windowfocus", "--sync", id}) != 0) return false;
  return run_program({"xdotool", "key", "--window", id, name}) == 0;
}

void gl_window::swap() {
  if (!display() || !m_window) return;
  glXSwapBuffers(display(), m_window);
  glXWaitGL();
  XSync(display(), False);
}

}
