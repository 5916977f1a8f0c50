#pragma once
// A mapped window on DISPLAY with the X11 session's GLX context current on
// it, for benchmarks that draw. The bench command gives each benchmark a
// private Xvfb as DISPLAY.

#include <sstream>
#include <string>

#include "sg/tarn/x11_session.hpp"

namespace pw::bench {

class x11_gl_window {
 public:
  // waits up to 5 s for the first exposure, then makes the context current
  x11_gl_window(const std::string& title, unsigned width, unsigned height);
  ~x11_gl_window();
  x11_gl_window(const x11_gl_window&) = delete;
  x11_gl_window& operator=(const x11_gl_window&) = delete;

  bool ok() const { return m_ok; }
  // what the session wrote
  std::string messages() const { return m_out.str(); }
  unsigned width() const { return m_width; }
  unsigned height() const { return m_height; }
  tarn::X11::session& session() { return m_session; }

 private:
  std::ostringstream m_out;
  tarn::X11::session m_session;
  Window m_window = 0;
  unsigned m_width;
  unsigned m_height;
  bool m_ok = false;
};

}  // namespace pw::bench
