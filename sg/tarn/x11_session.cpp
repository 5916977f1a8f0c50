/*
 * Opens a connection to the X server, picks a double-buffered visual with a GLX context and
 * colormap that fit it, and makes windows from them. Initialization comes first: until it succeeds
 * there is no display, and the window calls return without doing anything. X reports errors late
 * and through one handler for the whole process, so requests that may be refused run inside nested
 * traps, which sync with the server and record the error instead of letting it end the program.
 * Incoming events are offered to the dispatchers, which the session owns and deletes before it
 * gives up the context and the connection.
 */
#include "sg/tarn/x11_session.hpp"

#include <GL/gl.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>

namespace tarn {
namespace X11 {

dispatcher::~dispatcher() {}

// ---------------------------------------------------------------------------
namespace {
// Head of the stack of live traps, linked through m_outer. Traps have to be destroyed in the
// reverse order of their construction, as block scopes do, or the head would point at a dead one.
error_trap* s_innermost = nullptr;
}

error_trap::error_trap(Display* display)
    : m_display(display), m_previous(nullptr), m_outer(s_innermost), m_error_code(0) {
  // errors of earlier requests belong to the handler in place until now
  XSync(m_display, False);
  // For a nested trap the handler saved here is error_trap::handle itself; only the outermost one
  // holds a foreign handler.
  m_previous = XSetErrorHandler(&error_trap::handle);
  s_innermost = this;
}

error_trap::~error_trap() {
  // Waits for the errors of requests made under this trap while it is still on the stack; later
  // they would reach an outer trap or the previous handler.
  XSync(m_display, False);
  s_innermost = m_outer;
  XSetErrorHandler(m_previous);
}

// Costs a round trip to the server, since a refused request is known only once its reply stream
// has been read. The answer is sticky: after one error it stays true for the rest of the trap's
// life.
bool error_trap::caught() {
  XSync(m_display, False);
  return m_error_code != 0;
}

// The innermost trap on the failing display takes the error and keeps only its first code. With a
// trap on display A around one on display B, an error on A passes over the inner trap and lands in
// the outer.
int error_trap::handle(Display* display, XErrorEvent* event) {
  for (error_trap* t = s_innermost; t; t = t->m_outer) {
    if (t->m_display == display) {
      if (!t->m_error_code) t->m_error_code = event->error_code;
      return 0;
    }
  }
  // not ours: the handler that was there before the outermost trap
  error_trap* outermost = s_innermost;
  while (outermost && outermost->m_outer) outermost = outermost->m_outer;
  // Going through an inner trap's m_previous would call this function again without end, hence the
  // walk to the outermost.
  if (outermost && outermost->m_previous) return outermost->m_previous(display, event);
  return 0;
}

// ---------------------------------------------------------------------------
namespace {
const char* s_init = "tarn::X11::session::initialize :";
}

session::session(std::ostream& out)
    : m_out(out),
      m_display(nullptr),
      m_wm_delete_window(0),
      m_exit_steer(0),
      m_visual(nullptr),
      m_context(nullptr),
      m_colormap(0) {}

session::~session() {
  while (!m_dispatchers.empty()) {
    dispatcher* d = m_dispatchers.front();
    // Taken off the list before the delete, so the list never holds a dispatcher that is being
    // destroyed.
    m_dispatchers.erase(m_dispatchers.begin());
    delete d;
  }
  if (m_display) {
    if (m_context) {
      // GLX puts off destroying a context that is still current, so it is released first.
      if (glXGetCurrentContext() == m_context) glXMakeCurrent(m_display, None, nullptr);
      glXDestroyContext(m_display, m_context);
    }
    if (m_colormap) XFreeColormap(m_display, m_colormap);
    close();
  }
}

// Does not destroy the context, only forgets it: a caller that has one destroys it beforehand,
// while the display is open. Resetting the members lets initialize() start afresh.
void session::close() {
  if (m_visual) XFree(m_visual);
  if (m_display) XCloseDisplay(m_display);
  m_display = nullptr;
  m_visual = nullptr;
  m_context = nullptr;
  m_colormap = 0;
  m_wm_delete_window = 0;
  m_exit_steer = 0;
}

bool session::initialize() {
  // Each failure below closes the display again, so an open display here means that the whole
  // setup succeeded earlier.
  if (m_display) return true;
  m_display = XOpenDisplay(nullptr);
  if (!m_display) {
    m_out << s_init << " can't open display." << std::endl;
    return false;
  }
  m_wm_delete_window = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
  if (m_wm_delete_window == None) {
    m_out << s_init << " can't create/get WM_DELETE_WINDOW Atom." << std::endl;
    close();
    return false;
  }
  m_exit_steer = XInternAtom(m_display, "TARN_X11_SESSION_EXIT_STEER", False);
  if (m_exit_steer == None) {
    m_out << s_init << " can't create/get TARN_X11_SESSION_EXIT_STEER Atom." << std::endl;
    close();
    return false;
  }
  // GLX_RGBA and GLX_DOUBLEBUFFER are flags without a value; the sizes are minimums, and None ends
  // the list.
  int attributes[] = {GLX_RGBA, GLX_RED_SIZE, 2, GLX_GREEN_SIZE, 2, GLX_BLUE_SIZE, 2, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE,
                      1,        None};
  m_visual = glXChooseVisual(m_display, DefaultScreen(m_display), attributes);
  if (!m_visual) {
    m_out << s_init << " can't choose a visual." << std::endl;
    close();
    return false;
  }
  m_context = create_context();
  if (!m_context) {
    m_out << s_init << " can't create a glX context." << std::endl;
    close();
    return false;
  }
  // The chosen visual may differ from the root window's, and a window needs a colormap made for
  // its own visual.
  m_colormap = XCreateColormap(m_display, XDefaultRootWindow(m_display), m_visual->visual, AllocNone);
  if (!m_colormap) {
    m_out << s_init << " can't get a default colormap." << std::endl;
    glXDestroyContext(m_display, m_context);
    close();
    return false;
  }
  return true;
}

// Tries an indirect context first and falls back to a direct one when that is refused or draws
// nothing. Returns null when both fail.
GLXContext session::create_context() {
  GLXContext context = nullptr;
  {
    // Current servers refuse indirect contexts unless started with +iglx;
    // the refusal is an X error that must not end the program.
    error_trap trap(m_display);
    context = glXCreateContext(m_display, m_visual, nullptr, False);
    // Xlib can hand back a context before the server's refusal arrives, so a non-null pointer
    // proves nothing until the trap has synced.
    if (trap.caught() && context) {
      glXDestroyContext(m_display, context);
      context = nullptr;
    }
  }
  // Set on both paths that go on to the direct context, so it is never null where it is printed.
  const char* why = nullptr;
  if (context && !context_draws(context)) {
    glXDestroyContext(m_display, context);
    context = nullptr;
    why = " the indirect glX context reports no GL version, using a direct one.";
  } else if (!context) {
    why = " the X server refused an indirect glX context, using a direct one.";
  }
  if (context) return context;
  {
    error_trap trap(m_display);
    context = glXCreateContext(m_display, m_visual, nullptr, True);
    if (trap.caught() && context) {
      glXDestroyContext(m_display, context);
      context = nullptr;
    }
  }
  // without any context the caller's line is the only one
  if (context) m_out << s_init << why << std::endl;
  return context;
}

// Some servers hand out an indirect context that renders nothing; such a
// context, made current, reports no GL version. Probed on a small unmapped
// window, leaving whatever context was current before.
bool session::context_draws(GLXContext context, int* max_dims) {
  // Draw and read drawables can differ, so both are saved with the context and display to restore
  // the exact binding.
  Display* old_display = glXGetCurrentDisplay();
  GLXContext old_context = glXGetCurrentContext();
  GLXDrawable old_draw = glXGetCurrentDrawable();
  GLXDrawable old_read = glXGetCurrentReadDrawable();

  bool draws = false;
  error_trap trap(m_display);
  // Makes its own colormap because during initialize() this runs before m_colormap exists.
  Colormap cmap = XCreateColormap(m_display, XDefaultRootWindow(m_display), m_visual->visual, AllocNone);
  XSetWindowAttributes attributes;
  std::memset(&attributes, 0, sizeof(attributes));
  // A window whose depth differs from its parent's cannot inherit the border, so without an
  // explicit border pixel the server would refuse it.
  attributes.border_pixel = 0;
  attributes.colormap = cmap;
  Window probe = XCreateWindow(m_display, XDefaultRootWindow(m_display), 0, 0, 1, 1, 0, m_visual->depth, InputOutput,
                               m_visual->visual, CWBorderPixel | CWColormap, &attributes);
  // The sync comes first, so that the context is not bound to a window the server refused. When
  // this fails, max_dims is left as the caller set it.
  if (!trap.caught() && probe && glXMakeCurrent(m_display, probe, context)) {
    const GLubyte* version = glGetString(GL_VERSION);
    draws = version && *version;
    if (max_dims) glGetIntegerv(GL_MAX_VIEWPORT_DIMS, max_dims);
    glXMakeCurrent(m_display, None, nullptr);
  }
  // XCreateWindow returns an id even for a refused window; destroying that id raises another
  // error, which the trap still in place absorbs.
  if (probe) XDestroyWindow(m_display, probe);
  if (cmap) XFreeColormap(m_display, cmap);
  trap.caught();

  if (old_context && old_display) glXMakeContextCurrent(old_display, old_draw, old_read, old_context);
  return draws;
}

// Returns 0 on failure. The new window stays unmapped until show_window().
Window session::create_window(const std::string& title, unsigned width, unsigned height) {
  if (!m_display) return 0;
  XSetWindowAttributes attributes;
  std::memset(&attributes, 0, sizeof(attributes));
  attributes.border_pixel = 0;
  attributes.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ButtonMotionMask |
                          ExposureMask | StructureNotifyMask;
  attributes.colormap = m_colormap;
  // The protocol carries 16-bit sizes (Xlib cuts larger ones silently) and
  // the renderer may fail on a drawable beyond its viewport: refuse both
  // here rather than lose the program to the X error handler or the driver.
  int max_dims[2] = {0, 0};
  // Only the limits matter here, not the result: if the probe fails they stay 0 and the protocol
  // bound applies.
  context_draws(m_context, max_dims);
  // A reported 16384 is the limit itself, 65536 is cut to 32767, and 0 gives 32767.
  const unsigned max_width = unsigned(std::min(max_dims[0] > 0 ? max_dims[0] : 32767, 32767));
  const unsigned max_height = unsigned(std::min(max_dims[1] > 0 ? max_dims[1] : 32767, 32767));
  Window window = 0;
  if (width && height && width <= max_width && height <= max_height) {
    error_trap trap(m_display);
    window = XCreateWindow(m_display, XDefaultRootWindow(m_display), 0, 0, width, height, 0, m_visual->depth,
                           InputOutput, m_visual->visual, CWBorderPixel | CWEventMask | CWColormap, &attributes);
    // a refused window was never made: nothing to destroy
    if (trap.caught()) window = 0;
  }
  if (!window) {
    m_out << "tarn::X11::session::create_window :"
          << " can't create a X11 window." << std::endl;
    return 0;
  }
  XTextProperty name;
  std::memset(&name, 0, sizeof(name));
  char* list[1] = {const_cast<char*>(title.c_str())};
  // If the conversion fails the window is still made, only without a title.
  bool have_name = XStringListToTextProperty(list, 1, &name) != 0;
  XSizeHints hints;
  std::memset(&hints, 0, sizeof(hints));
  // Marks position and size as the user's choice, which window managers tend to honour over their
  // own placement.
  hints.flags = USPosition | USSize;
  hints.x = 0;
  hints.y = 0;
  hints.width = int(width);
  hints.height = int(height);
  XSetWMProperties(m_display, window, have_name ? &name : nullptr, have_name ? &name : nullptr, nullptr, 0, &hints,
                   nullptr, nullptr);
  if (have_name) XFree(name.value);
  // With this protocol set, the window manager's close button sends a client message instead of
  // cutting the connection.
  Atom protocols[1] = {m_wm_delete_window};
  XSetWMProtocols(m_display, window, protocols, 1);
  return window;
}

void session::set_wm_no_decorations(Window window) {
  if (!m_display) return;
  Atom hints_atom = XInternAtom(m_display, "_MOTIF_WM_HINTS", False);
  if (hints_atom == None) {
    m_out << "tarn::X11::session::set_wm_no_decorations :"
          << " can't create/get _MOTIF_WM_HINTS Atom." << std::endl;
    return;
  }
  // format 32 properties are passed to Xlib as longs
  long hints[5] = {2, 0, 0, 0, 0};
  XChangeProperty(m_display, window, hints_atom, hints_atom, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
}

void session::set_override_redirect(Window window) {
  if (!m_display) return;
  XSetWindowAttributes attributes;
  std::memset(&attributes, 0, sizeof(attributes));
  // The window manager looks at this flag when the window is mapped, so set it before
  // show_window().
  attributes.override_redirect = True;
  XChangeWindowAttributes(m_display, window, CWOverrideRedirect, &attributes);
}

void session::set_class_hint(Window window, const std::string& res_name, const std::string& res_class) {
  if (!m_display) return;
  XClassHint* hint = XAllocClassHint();
  if (!hint) return;
  // XClassHint wants writable strings. These copies outlive the XSetClassHint call, and XFree
  // releases the structure alone.
  std::string name = res_name;
  std::string klass = res_class;
  hint->res_name = &name[0];
  hint->res_class = &klass[0];
  XSetClassHint(m_display, window, hint);
  XFree(hint);
}

void session::show_window(Window window) {
  if (!m_display) return;
  XMapWindow(m_display, window);
  XRaiseWindow(m_display, window);
}

bool session::window_size(Window window, unsigned& width, unsigned& height) {
  // Cleared first, so a failed query leaves 0 by 0.
  width = 0;
  height = 0;
  if (!m_display) return false;
  XWindowAttributes attributes;
  std::memset(&attributes, 0, sizeof(attributes));
  if (!XGetWindowAttributes(m_display, window, &attributes)) return false;
  width = unsigned(attributes.width);
  height = unsigned(attributes.height);
  return true;
}

void session::set_window_size(Window window, unsigned width, unsigned height) {
  if (!m_display) return;
  XWindowChanges changes;
  std::memset(&changes, 0, sizeof(changes));
  changes.width = int(width);
  changes.height = int(height);
  changes.border_width = 0;
  // The mask has no position bits, so the window stays where it is.
  XConfigureWindow(m_display, window, CWWidth | CWHeight | CWBorderWidth, &changes);
}

void session::send_exit_steer(Window window) {
  if (!m_display) return;
  XEvent event;
  std::memset(&event, 0, sizeof(event));
  event.type = ClientMessage;
  event.xclient.display = m_display;
  event.xclient.window = window;
  event.xclient.message_type = XA_INTEGER;
  event.xclient.format = 8;
  event.xclient.data.l[0] = long(m_exit_steer);
  // With an empty event mask the event goes to the client that created the window, and the flush
  // sends it without waiting for the next event read.
  XSendEvent(m_display, window, False, 0, &event);
  XFlush(m_display);
}

void session::delete_window(Window window) {
  if (!m_display) return;
  XDestroyWindow(m_display, window);
}

bool session::is_exit_steer(const XEvent& event) const {
  if (!m_display) return false;
  // The atom in the first data word is what tells this message from other client messages, such as
  // a window manager's close request.
  return event.type == ClientMessage && Atom(event.xclient.data.l[0]) == m_exit_steer;
}

// Dispatchers are asked in list order and the first to return true ends the search; false means
// that none took the event.
bool session::dispatch(XEvent& event) {
  if (!m_display) return false;
  for (dispatcher* d : m_dispatchers) {
    if (d->dispatch(event)) return true;
  }
  return false;
}

}
}
