// The X11/GLX session on an Xvfb that refuses indirect GLX: the fallback to a
// direct context, the window and its properties, the atoms, the dispatchers
// and the exit message, with real events from the server and from xdotool.
#include <gtest/gtest.h>

#include "sg/tarn/x11_session.hpp"
#include "support/gl_window.hpp"
#include "support/pixels.hpp"
#include "support/private_xvfb.hpp"
#include "support/xvfb_env.hpp"

#include <GL/gl.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tarn::X11::dispatcher;
using tarn::X11::session;

const char* s_refused =
    "tarn::X11::session::initialize : the X server refused an indirect glX context, using a direct one.\n";

// Records what it sees and takes the events of one type (0: none).
struct recorder : dispatcher {
  recorder(std::vector<std::string>& log, std::string name, int takes, session* s = nullptr)
      : log(log), name(std::move(name)), takes(takes), s(s) {}
  ~recorder() override {
    // the session's display and context still exist when its handlers go
    log.push_back("delete " + name + (s && s->display() && s->context() ? " open" : ""));
  }
  bool dispatch(XEvent& e) override {
    seen.push_back(e.type);
    return e.type == takes;
  }
  Window window() const override { return 0; }
  dispatcher* copy() const override { return new recorder(log, name, takes, s); }
  std::vector<std::string>& log;
  std::string name;
  int takes;
  session* s;
  std::vector<int> seen;
};

// Answers the window manager's close request as the interface does: with the
// exit message to its own window.
struct closer : dispatcher {
  closer(session& s, Window w) : s(s), w(w) {}
  bool dispatch(XEvent& e) override {
    if (e.type == ClientMessage && Atom(e.xclient.data.l[0]) == s.wm_delete_window()) {
      ++closes;
      s.send_exit_steer(w);
      return true;
    }
    return false;
  }
  Window window() const override { return w; }
  dispatcher* copy() const override { return new closer(s, w); }
  session& s;
  Window w;
  int closes = 0;
};

// The application's loop: ends on the exit message, else offers the event to
// the dispatchers. False when the deadline passes first.
bool run_loop(session& s, int timeout_ms = 5000) {
  XEvent e;
  while (pw::test::next_event(s.display(), e, timeout_ms)) {
    if (s.is_exit_steer(e)) return true;
    s.dispatch(e);
  }
  return false;
}

// A WM_PROTOCOLS client message to the window, sent from the display as a
// window manager sends it.
void send_wm_protocol(Display* d, Window w, const char* protocol) {
  XEvent e;
  std::memset(&e, 0, sizeof(e));
  e.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, protocol, False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
}

// Real input through xdotool; the exit status, 0 when it worked.
int xdotool_click(Window w, int x, int y) {
  return pw::test::run_program(
      {"xdotool", "mousemove", "--window", std::to_string(w), std::to_string(x), std::to_string(y), "click", "1"});
}
int xdotool_focus(Window w) { return pw::test::run_program({"xdotool", "windowfocus", "--sync", std::to_string(w)}); }
int xdotool_key(Window w, const char* key) {
  return pw::test::run_program({"xdotool", "key", "--window", std::to_string(w), key});
}

std::string atom_name(Display* d, Atom a) {
  char* n = XGetAtomName(d, a);
  std::string s = n ? n : "";
  if (n) XFree(n);
  return s;
}

class session_test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(pw::test::use_fixture_display().empty());
    // a second client that looks at the session's window from outside
    observer = XOpenDisplay(nullptr);
    ASSERT_NE(observer, nullptr);
  }
  void TearDown() override {
    if (observer) XCloseDisplay(observer);
  }
  // Starts the session and makes a window of it, as most tests begin.
  static void open_window(session& s, const char* title, unsigned width, unsigned height, Window& w) {
    ASSERT_TRUE(s.initialize());
    w = s.create_window(title, width, height);
    ASSERT_NE(w, 0u);
  }
  Display* observer = nullptr;
};

TEST_F(session_test, initialize_falls_back_to_a_direct_context_with_one_line) {
  std::ostringstream out;
  session s(out);
  EXPECT_EQ(s.display(), nullptr);
  ASSERT_TRUE(s.initialize());
  EXPECT_EQ(out.str(), s_refused);
  ASSERT_NE(s.display(), nullptr);
  ASSERT_NE(s.context(), nullptr);
  EXPECT_TRUE(glXIsDirect(s.display(), s.context()));
  EXPECT_NE(s.colormap(), 0u);
  EXPECT_EQ(atom_name(s.display(), s.wm_delete_window()), "WM_DELETE_WINDOW");
  EXPECT_EQ(atom_name(s.display(), s.exit_steer()), "TARN_X11_SESSION_EXIT_STEER");
  // the visual asked for: RGBA, double-buffered, with a depth buffer
  ASSERT_NE(s.visual(), nullptr);
  int value = 0;
  glXGetConfig(s.display(), s.visual(), GLX_RGBA, &value);
  EXPECT_TRUE(value);
  glXGetConfig(s.display(), s.visual(), GLX_DOUBLEBUFFER, &value);
  EXPECT_TRUE(value);
  glXGetConfig(s.display(), s.visual(), GLX_DEPTH_SIZE, &value);
  EXPECT_GE(value, 1);
  glXGetConfig(s.display(), s.visual(), GLX_RED_SIZE, &value);
  EXPECT_GE(value, 2);
  // a second initialize keeps the connection and says nothing
  Display* d = s.display();
  EXPECT_TRUE(s.initialize());
  EXPECT_EQ(s.display(), d);
  EXPECT_EQ(out.str(), s_refused);
}

TEST_F(session_test, without_a_server_initialize_fails_with_its_line) {
  std::string display = std::getenv("DISPLAY");
  ::unsetenv("DISPLAY");
  std::vector<std::string> log;
  {
    std::ostringstream out;
    session s(out);
    s.dispatchers().push_back(new recorder(log, "a", 0));
    EXPECT_FALSE(s.initialize());
    ::setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(out.str(), "tarn::X11::session::initialize : can't open display.\n");
    EXPECT_EQ(s.display(), nullptr);
    EXPECT_EQ(s.context(), nullptr);
    // closed: every operation does nothing
    EXPECT_EQ(s.create_window("x", 10, 10), 0u);
    unsigned w = 1, h = 1;
    EXPECT_FALSE(s.window_size(1, w, h));
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 0u);
    s.show_window(1);
    s.set_window_size(1, 5, 5);
    s.set_wm_no_decorations(1);
    s.set_override_redirect(1);
    s.send_exit_steer(1);
    s.delete_window(1);
    EXPECT_EQ(out.str(), "tarn::X11::session::initialize : can't open display.\n");
    // and a later try may succeed
    EXPECT_TRUE(s.initialize());
    EXPECT_NE(s.display(), nullptr);
  }
  EXPECT_EQ(log, std::vector<std::string>{"delete a"});
}

// A server without the GLX extension offers no GLX visual.
TEST(session_start, without_glx_initialize_fails_at_the_visual_and_stays_closed) {
  pw::test::private_xvfb server({"-extension", "GLX"});
  ASSERT_TRUE(server.ok()) << server.why();
  pw::test::scoped_display use(server);
  std::ostringstream out;
  session s(out);
  EXPECT_FALSE(s.initialize());
  EXPECT_EQ(out.str(), "tarn::X11::session::initialize : can't choose a visual.\n");
  EXPECT_EQ(s.display(), nullptr);
  EXPECT_EQ(s.visual(), nullptr);
  EXPECT_EQ(s.wm_delete_window(), 0u);
  EXPECT_EQ(s.exit_steer(), 0u);
  // a retry goes through the same steps again
  EXPECT_FALSE(s.initialize());
  EXPECT_EQ(out.str(),
            "tarn::X11::session::initialize : can't choose a visual.\n"
            "tarn::X11::session::initialize : can't choose a visual.\n");
}

TEST_F(session_test, destructor_deletes_the_dispatchers_in_order_before_closing) {
  std::vector<std::string> log;
  {
    std::ostringstream out;
    session s(out);
    ASSERT_TRUE(s.initialize());
    s.dispatchers().push_back(new recorder(log, "first", 0, &s));
    s.dispatchers().push_back(new recorder(log, "second", 0, &s));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"delete first open", "delete second open"}));
}

TEST_F(session_test, window_carries_its_names_hints_protocol_and_attributes) {
  std::ostringstream out;
  session s(out);
  Window w = 0;
  ASSERT_NO_FATAL_FAILURE(open_window(s, "pagewatch title", 210, 130, w));
  XSync(s.display(), False);

  XTextProperty name;
  ASSERT_TRUE(XGetWMName(observer, w, &name));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name.value)), "pagewatch title");
  XFree(name.value);
  ASSERT_TRUE(XGetWMIconName(observer, w, &name));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name.value)), "pagewatch title");
  XFree(name.value);

  Atom* protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(observer, w, &protocols, &count));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(atom_name(observer, protocols[0]), "WM_DELETE_WINDOW");
  XFree(protocols);

  XSizeHints hints;
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(observer, w, &hints, &supplied));
  EXPECT_EQ(hints.flags & (USPosition | USSize | PPosition | PSize), USPosition | USSize);
  XWMHints* wm = XGetWMHints(observer, w);
  EXPECT_EQ(wm, nullptr);
  if (wm) XFree(wm);
  XClassHint cls;
  EXPECT_FALSE(XGetClassHint(observer, w, &cls));

  XWindowAttributes wa;
  ASSERT_TRUE(XGetWindowAttributes(s.display(), w, &wa));
  EXPECT_EQ(wa.x, 0);
  EXPECT_EQ(wa.y, 0);
  EXPECT_EQ(wa.width, 210);
  EXPECT_EQ(wa.height, 130);
  EXPECT_EQ(wa.border_width, 0);
  EXPECT_EQ(wa.depth, s.visual()->depth);
  EXPECT_EQ(wa.visual->visualid, s.visual()->visualid);
  EXPECT_EQ(wa.colormap, s.colormap());
  EXPECT_EQ(wa.c_class, InputOutput);
  EXPECT_EQ(wa.your_event_mask, 0x2A04D);
  EXPECT_FALSE(wa.override_redirect);
  EXPECT_EQ(wa.map_state, IsUnmapped);

  unsigned ww = 0, wh = 0;
  EXPECT_TRUE(s.window_size(w, ww, wh));
  EXPECT_EQ(ww, 210u);
  EXPECT_EQ(wh, 130u);
  s.delete_window(w);
  EXPECT_EQ(out.str(), s_refused);
}

// Sizes the protocol or the renderer cannot carry: Xlib would cut 65537 to 1
// or end the program on 65536's error, and the driver fails on 32767.
TEST_F(session_test, window_too_large_or_empty_is_refused_with_its_line) {
  std::ostringstream out;
  session s(out);
  ASSERT_TRUE(s.initialize());
  const struct {
    unsigned width, height;
  } cases[] = {{65537, 100}, {100, 65537}, {65536, 100}, {32767, 32767}, {99999, 99999}, {0, 100}, {100, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    out.str("");
    EXPECT_EQ(s.create_window("too large", c.width, c.height), 0u);
    EXPECT_EQ(out.str(), "tarn::X11::session::create_window : can't create a X11 window.\n");
  }
  // the session goes on serving sizes it can draw
  Window w = s.create_window("fits", 300, 200);
  ASSERT_NE(w, 0u);
  unsigned ww = 0, wh = 0;
  EXPECT_TRUE(s.window_size(w, ww, wh));
  EXPECT_EQ(ww, 300u);
  EXPECT_EQ(wh, 200u);
  s.delete_window(w);
}

TEST_F(session_test, no_decorations_sets_the_motif_hints) {
  std::ostringstream out;
  session s(out);
  Window w = 0;
  ASSERT_NO_FATAL_FAILURE(open_window(s, "deco", 50, 40, w));
  s.set_wm_no_decorations(w);
  XSync(s.display(), False);
  Atom hints_atom = XInternAtom(observer, "_MOTIF_WM_HINTS", True);
  ASSERT_NE(hints_atom, Atom(None));
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(
      XGetWindowProperty(observer, w, hints_atom, 0, 16, False, AnyPropertyType, &type, &format, &items, &after, &data),
      Success);
  EXPECT_EQ(type, hints_atom);
  EXPECT_EQ(format, 32);
  ASSERT_EQ(items, 5u);
  const long* v = reinterpret_cast<const long*>(data);
  EXPECT_EQ(std::vector<long>(v, v + 5), (std::vector<long>{2, 0, 0, 0, 0}));
  XFree(data);
  s.delete_window(w);
}

TEST_F(session_test, override_redirect_show_and_resize) {
  std::ostringstream out;
  session s(out);
  Window w = 0;
  ASSERT_NO_FATAL_FAILURE(open_window(s, "sizes", 80, 60, w));
  s.set_override_redirect(w);
  s.show_window(w);
  XEvent e;
  ASSERT_TRUE(pw::test::wait_event(s.display(), w, MapNotify, e));
  ASSERT_TRUE(pw::test::wait_event(s.display(), w, Expose, e));
  XWindowAttributes wa;
  ASSERT_TRUE(XGetWindowAttributes(observer, w, &wa));
  EXPECT_TRUE(wa.override_redirect);
  EXPECT_EQ(wa.map_state, IsViewable);

  // the exchange of width and height that F1 asks for
  unsigned ww = 0, wh = 0;
  ASSERT_TRUE(s.window_size(w, ww, wh));
  s.set_window_size(w, wh, ww);
  ASSERT_TRUE(pw::test::wait_event(s.display(), w, ConfigureNotify, e));
  EXPECT_EQ(e.xconfigure.width, 60);
  EXPECT_EQ(e.xconfigure.height, 80);
  ASSERT_TRUE(s.window_size(w, ww, wh));
  EXPECT_EQ(ww, 60u);
  EXPECT_EQ(wh, 80u);

  s.delete_window(w);
  XSync(s.display(), False);
  {
    tarn::X11::error_trap trap(observer);
    XGetWindowAttributes(observer, w, &wa);
    EXPECT_TRUE(trap.caught());
    EXPECT_EQ(trap.error_code(), BadWindow);
  }
}

TEST_F(session_test, exit_message_is_an_integer_client_message_that_ends_the_loop) {
  std::vector<std::string> log;
  std::ostringstream out;
  session s(out);
  Window w = 0;
  ASSERT_NO_FATAL_FAILURE(open_window(s, "exit", 40, 30, w));
  // this one would take every client message: the loop must end first
  auto* greedy = new recorder(log, "greedy", ClientMessage);
  s.dispatchers().push_back(greedy);
  s.send_exit_steer(w);
  XEvent e;
  ASSERT_TRUE(pw::test::wait_event(s.display(), w, ClientMessage, e));
  EXPECT_EQ(e.xclient.message_type, XA_INTEGER);
  EXPECT_EQ(e.xclient.format, 8);
  EXPECT_EQ(Atom(e.xclient.data.l[0]), s.exit_steer());
  EXPECT_TRUE(e.xclient.send_event);
  EXPECT_TRUE(s.is_exit_steer(e));
  XPutBackEvent(s.display(), &e);
  EXPECT_TRUE(run_loop(s));
  EXPECT_TRUE(greedy->seen.empty());
  s.delete_window(w);
}

// The window manager's close request, sent as a window manager sends it, is
// answered with the exit message, which ends the loop.
TEST_F(session_test, delete_window_request_ends_the_loop_through_the_exit_message) {
  std::vector<std::string> log;
  std::ostringstream out;
  session s(out);
  Window w = 0;
  ASSERT_NO_FATAL_FAILURE(open_window(s, "close me", 40, 30, w));
  auto* first = new recorder(log, "first", 0);
  auto* close = new closer(s, w);
  s.dispatchers().push_back(first);
  s.dispatchers().push_back(close);

  // another client message goes to the dispatchers and does not end the loop
  send_wm_protocol(observer, w, "WM_TAKE_FOCUS");
  send_wm_protocol(observer, w, "WM_DELETE_WINDOW");
  XFlush(observer);

  EXPECT_TRUE(run_loop(s));
  EXPECT_EQ(close->closes, 1);
  EXPECT_EQ(first->seen, (std::vector<int>{ClientMessage, ClientMessage}));
  s.delete_window(w);
}

// Real input from xdotool: the first dispatcher that takes an event ends its
// round; events nobody takes are passed over and the loop goes on.
TEST_F(session_test, xdotool_input_reaches_the_dispatchers_in_order) {
  std::vector<std::string> log;
  std::ostringstream out;
  session s(out);
  Window w = 0;
  ASSERT_NO_FATAL_FAILURE(open_window(s, "input", 100, 80, w));
  s.show_window(w);
  XEvent e;
  ASSERT_TRUE(pw::test::wait_event(s.display(), w, MapNotify, e));
  auto* watcher = new recorder(log, "watcher", 0);
  auto* presses = new recorder(log, "presses", ButtonPress);
  auto* keys = new recorder(log, "keys", KeyPress);
  s.dispatchers().push_back(watcher);
  s.dispatchers().push_back(presses);
  s.dispatchers().push_back(keys);
  s.dispatchers().push_back(new closer(s, w));

  ASSERT_EQ(xdotool_click(w, 30, 20), 0);
  ASSERT_EQ(xdotool_focus(w), 0);
  ASSERT_EQ(xdotool_key(w, "F1"), 0);
  // and the close request last, so the loop ends after all of them
  send_wm_protocol(observer, w, "WM_DELETE_WINDOW");
  XFlush(observer);

  ASSERT_TRUE(run_loop(s));
  auto count = [](const std::vector<int>& v, int type) { return std::count(v.begin(), v.end(), type); };
  EXPECT_EQ(count(watcher->seen, ButtonPress), 1);
  EXPECT_EQ(count(watcher->seen, ButtonRelease), 1);
  EXPECT_EQ(count(watcher->seen, KeyPress), 1);
  // the press stopped at "presses"; the release and the key went further
  EXPECT_EQ(count(presses->seen, ButtonPress), 1);
  EXPECT_EQ(count(presses->seen, ButtonRelease), 1);
  EXPECT_EQ(count(keys->seen, ButtonPress), 0);
  EXPECT_EQ(count(keys->seen, ButtonRelease), 1);
  EXPECT_EQ(count(keys->seen, KeyPress), 1);
  s.delete_window(w);
}

TEST_F(session_test, press_position_and_key_come_from_the_server) {
  std::ostringstream out;
  session s(out);
  Window w = 0;
  ASSERT_NO_FATAL_FAILURE(open_window(s, "where", 100, 80, w));
  s.show_window(w);
  XEvent e;
  ASSERT_TRUE(pw::test::wait_event(s.display(), w, MapNotify, e));
  ASSERT_EQ(xdotool_click(w, 30, 20), 0);
  ASSERT_TRUE(pw::test::wait_event(s.display(), w, ButtonPress, e));
  EXPECT_EQ(e.xbutton.x, 30);
  EXPECT_EQ(e.xbutton.y, 20);
  EXPECT_EQ(e.xbutton.button, 1u);
  ASSERT_EQ(xdotool_focus(w), 0);
  ASSERT_EQ(xdotool_key(w, "F1"), 0);
  ASSERT_TRUE(pw::test::wait_event(s.display(), w, KeyPress, e));
  EXPECT_EQ(XLookupKeysym(&e.xkey, 0), KeySym(XK_F1));
  s.delete_window(w);
}

// The window fixture's input helpers count y from the bottom like the pixels.
TEST(session_context, fixture_clicks_count_y_from_the_bottom) {
  pw::test::gl_window w(100, 80);
  ASSERT_TRUE(w.ok()) << w.messages();
  ASSERT_TRUE(w.click(30, 20, 3));
  XEvent e;
  ASSERT_TRUE(pw::test::wait_event(w.display(), w.window(), ButtonPress, e));
  EXPECT_EQ(e.xbutton.x, 30);
  EXPECT_EQ(e.xbutton.y, 80 - 1 - 20);
  EXPECT_EQ(e.xbutton.button, 3u);
  ASSERT_TRUE(pw::test::wait_event(w.display(), w.window(), ButtonRelease, e));
  ASSERT_TRUE(w.key("Return"));
  ASSERT_TRUE(pw::test::wait_event(w.display(), w.window(), KeyPress, e));
  EXPECT_EQ(XLookupKeysym(&e.xkey, 0), KeySym(XK_Return));
}

// The direct context the session fell back to draws into its window.
TEST(session_context, direct_context_draws) {
  pw::test::gl_window w(32, 24);
  ASSERT_TRUE(w.ok()) << w.messages();
  EXPECT_EQ(w.messages(), s_refused);
  EXPECT_TRUE(glXIsDirect(w.display(), w.session().context()));
  glViewport(0, 0, 32, 24);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  EXPECT_TRUE(pw::test::region_near(pw::test::pixels::from_gl(0, 0, 32, 24), 0, 0, 32, 24, {0, 1, 0}));
}

// The trap keeps Xlib's default handler (which ends the program) out of the
// way, nests, and puts the previous handler back.
int s_outside_errors = 0;
int count_errors(Display*, XErrorEvent*) {
  ++s_outside_errors;
  return 0;
}

TEST_F(session_test, error_trap_catches_nests_and_restores) {
  XErrorHandler before = XSetErrorHandler(&count_errors);
  {
    tarn::X11::error_trap outer(observer);
    {
      tarn::X11::error_trap inner(observer);
      XUnmapWindow(observer, Window(0x1fffffff));
      EXPECT_TRUE(inner.caught());
      EXPECT_EQ(inner.error_code(), BadWindow);
    }
    EXPECT_FALSE(outer.caught());
    XUnmapWindow(observer, Window(0x1fffffff));
    EXPECT_TRUE(outer.caught());
  }
  EXPECT_EQ(s_outside_errors, 0);
  // the handler of before is back
  XUnmapWindow(observer, Window(0x1fffffff));
  XSync(observer, False);
  EXPECT_EQ(s_outside_errors, 1);
  XSetErrorHandler(before);
}

}
