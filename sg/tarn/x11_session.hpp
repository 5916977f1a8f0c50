#ifndef TARN_SG_X11_SESSION_HPP
#define TARN_SG_X11_SESSION_HPP

// The program's connection to the X server and to GLX: display, the two atoms
// of the window protocol, the GLX visual, the rendering context, its colormap,
// the top-level window and the handlers the event loop offers each event to.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <GL/glx.h>

#include <ostream>
#include <string>
#include <vector>

namespace tarn {
namespace X11 {

// Handler of X events; owned by the session once registered.
class dispatcher {
 public:
  virtual ~dispatcher();
  // true when it handled the event
  virtual bool dispatch(XEvent& event) = 0;
  virtual Window window() const = 0;
  virtual dispatcher* copy() const = 0;
};

// Catches the X protocol errors raised on one display while it lives, in place
// of Xlib's default handler (which ends the program). Errors of other displays
// go to the handler that was installed before. Nests; single-threaded.
class error_trap {
 public:
  explicit error_trap(Display* display);
  ~error_trap();
  error_trap(const error_trap&) = delete;
  error_trap& operator=(const error_trap&) = delete;
  // flushes the requests sent so far and tells whether one of them failed
  bool caught();
  int error_code() const { return m_error_code; }

 private:
  static int handle(Display* display, XErrorEvent* event);
  Display* m_display;
  XErrorHandler m_previous;
  error_trap* m_outer;
  int m_error_code;
};

class session {
 public:
  explicit session(std::ostream& out);
  virtual ~session();
  session(const session&) = delete;
  session& operator=(const session&) = delete;

  bool initialize();
  // the new top-level window, 0 on failure
  Window create_window(const std::string& title, unsigned width, unsigned height);
  void set_wm_no_decorations(Window window);
  void set_override_redirect(Window window);
  // WM_CLASS: the instance and class names window managers select by
  void set_class_hint(Window window, const std::string& res_name, const std::string& res_class);
  void show_window(Window window);
  bool window_size(Window window, unsigned& width, unsigned& height);
  void set_window_size(Window window, unsigned width, unsigned height);
  void send_exit_steer(Window window);
  void delete_window(Window window);

  // The application appends its handlers; the session deletes them.
  std::vector<dispatcher*>& dispatchers() { return m_dispatchers; }

  // For the application's loop: the message that ends it, and the offer of an
  // event to the handlers in order, up to the first that takes it.
  bool is_exit_steer(const XEvent& event) const;
  bool dispatch(XEvent& event);

  std::ostream& out() const { return m_out; }
  Display* display() const { return m_display; }
  Atom wm_delete_window() const { return m_wm_delete_window; }
  Atom exit_steer() const { return m_exit_steer; }
  XVisualInfo* visual() const { return m_visual; }
  GLXContext context() const { return m_context; }
  Colormap colormap() const { return m_colormap; }

 protected:
  void close();
  // Indirect first, as asked; a direct context when the server refuses the
  // indirect one or the indirect one cannot draw. Null when neither is had.
  GLXContext create_context();
  // Made current on a small unmapped window: whether it reports a GL
  // version, and the largest viewport it can draw (max_dims, when given).
  bool context_draws(GLXContext context, int* max_dims = nullptr);

  std::ostream& m_out;
  Display* m_display;
  Atom m_wm_delete_window;
  Atom m_exit_steer;
  XVisualInfo* m_visual;
  GLXContext m_context;
  Colormap m_colormap;
  std::vector<dispatcher*> m_dispatchers;
};

}
}

#endif
