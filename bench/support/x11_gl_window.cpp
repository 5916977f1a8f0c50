/*
 * Creates a window, waits for its first exposure and makes the session's GLX context current on
 * it. Any failed step leaves m_ok false.
 */
#include "x11_gl_window.hpp"

#include <unistd.h>

#include <chrono>

namespace pw::bench {

x11_gl_window::x11_gl_window(const std::string& title, unsigned width, unsigned height)
    : m_session(m_out), m_width(width), m_height(height) {
  if (!m_session.initialize()) return;
  m_window = m_session.create_window(title, width, height);
  if (!m_window) return;
  m_session.show_window(m_window);
  XSync(m_session.display(), False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  XEvent e;
  bool exposed = false;
  while (!exposed && std::chrono::steady_clock::now() < deadline) {
    // Does not block when no Expose is queued, so the deadline is still checked.
    if (XCheckTypedWindowEvent(m_session.display(), m_window, Expose, &e)) {
      exposed = true;
    } else {
      XSync(m_session.display(), False);
      usleep(1000);
    }
  }
  m_ok = exposed && glXMakeCurrent(m_session.display(), m_window, m_session.context());
}

x11_gl_window::~x11_gl_window() {
  // The context is let go before the window it draws to is deleted.
  if (m_session.display()) glXMakeCurrent(m_session.display(), None, nullptr);
  if (m_window) m_session.delete_window(m_window);
}

}  // namespace pw::bench
