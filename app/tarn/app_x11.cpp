#include "app/tarn/app_x11.hpp"

#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/status_image.hpp"
#include "app/tarn/orv1.hpp"
#include "core/program.hpp"
#include "core/strings.hpp"
#include "data/tarn/tls.hpp"
#include "viewer/tarn/gui_dispatcher.hpp"

#ifndef PAGEWATCH_VERSION
#error "PAGEWATCH_VERSION is set by the build"
#endif

namespace app_X11 {

main::main(std::ostream& a_out, const std::string& a_data_dir, const std::string& a_res_dir,
           const std::string& a_out_dir, const std::string& a_tmp_dir, bool a_verbose, Display* a_display,
           Window a_window, GLXContext a_context)
    : Pagewatch::main(a_out, a_data_dir, a_res_dir, a_out_dir, a_tmp_dir, a_verbose, 0),
      display(a_display),
      window(a_window),
      context(a_context) {}

main::~main() {
  if (m_blank && display) XFreeCursor(display, m_blank);
}

void main::win_render() {
  // the refresh timer's work asks for the frame its firing has just drawn
  if (frame_is_current) {
    frame_is_current = false;
    return;
  }
  if (!glXMakeCurrent(display, window, context)) {
    out() << "app_X11::main::win_render :"
          << " glXMakeCurrent failed." << std::endl;
    return;
  }
  render();
  glXSwapBuffers(display, window);
}

bool main::apply_cursor(cursor_shape shape) {
  if (shape == cursor_default) {
    XUndefineCursor(display, window);
    XSync(display, False);
    return true;
  }
  if (shape == cursor_x) {
    Cursor c = XCreateFontCursor(display, XC_X_cursor);
    if (!c) return false;
    XDefineCursor(display, window, c);
    // the window keeps it while it is defined there
    XFreeCursor(display, c);
    XSync(display, False);
    return true;
  }
  return false;
}

bool main::set_cursor_shape(cursor_shape shape) {
  tarn::sg::gui_viewer::set_cursor_shape(shape);
  // shown when the pointer moves again
  if (m_pointer_hidden) return shape == cursor_default || shape == cursor_x;
  return apply_cursor(shape);
}

void main::hide_pointer() {
  if (m_pointer_hidden) return;
  if (!m_blank) {
    static const char s_bits[1] = {0};
    Pixmap p = XCreateBitmapFromData(display, window, s_bits, 1, 1);
    if (!p) return;
    XColor black;
    std::memset(&black, 0, sizeof(black));
    m_blank = XCreatePixmapCursor(display, p, p, &black, &black, 0, 0);
    XFreePixmap(display, p);
    if (!m_blank) return;
  }
  XDefineCursor(display, window, m_blank);
  XFlush(display);
  m_pointer_hidden = true;
}

void main::show_pointer() {
  if (!m_pointer_hidden) return;
  m_pointer_hidden = false;
  apply_cursor(cursor_kind.value());
}

// ---------------------------------------------------------------------------
namespace {

struct option_line {
  const char* name;
  const char* value;  // "" for a flag
  const char* what;
};

// every option the program reads, here or where it is used
const option_line s_options[] = {
    {"-help", "", "this text, then exit"},
    {"--help", "", "this text, then exit"},
    {"--version", "", "the version, then exit"},
    {"-url", "URL", "the status image (default "},
    {"-period", "SECS", "refresh every SECS seconds from the start, without a click (0: 20)"},
    {"-ca", "FILE", "more trusted certificates for https (PEM)"},
    {"-auth_file", "FILE", "the server's credentials: \"user:password\" or \"Bearer TOKEN\""},
    {"-max_bytes", "N", "the largest download accepted, in bytes (default 268435456)"},
    {"-allow_blank", "", "let the screen saver blank the screen while refreshing"},
    {"-full_screen", "", "the whole screen, without decorations; the pointer hides when still"},
    {"-no_decos", "", "a window the window manager does not frame"},
    {"-document", "FILE", "a document to show at the start (as a last bare FILE does)"},
    {"-ww", "PIXELS", "the window's width"},
    {"-wh", "PIXELS", "the window's height"},
    {"-land", "", "width and height exchanged"},
    {"-iPod", "", "a 320 x 480 window"},
    {"-iPhone", "", "a 320 x 480 window"},
    {"-iPad", "", "a 768 x 1024 window"},
    {"-iPhone4", "", "a 640 x 960 window"},
    {"-SGS", "", "a 480 x 800 window"},
    {"-verbose", "", "say more of what is done"},
};

bool known_option(const std::string& name) {
  for (const option_line& o : s_options) {
    if (name == o.name) return true;
  }
  return false;
}

// digits only, no sign, no blank, within 64 bits
bool read_count(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    std::uint64_t d = std::uint64_t(c - '0');
    if (v > (UINT64_MAX - d) / 10) return false;
    v = v * 10 + d;
  }
  value = v;
  return true;
}

}  // namespace

std::string version_line() { return std::string("pagewatch ") + PAGEWATCH_VERSION; }

std::string usage() {
  std::ostringstream s;
  s << "usage: pagewatch [OPTION...] [FILE]\n";
  for (const option_line& o : s_options) {
    std::string left = std::string("  ") + o.name;
    if (*o.value) left += std::string("=") + o.value;
    if (left.size() < 22)
      left.resize(22, ' ');
    else
      left += ' ';
    s << left << o.what;
    if (std::string(o.name) == "-url") s << tarn::cbk::orv1::default_url() << ")";
    s << "\n";
  }
  s << "  FILE                a document to show at the start\n";
  s << "Signals: SIGUSR1 refreshes at once; SIGTERM, SIGINT and SIGHUP end the program.\n";
  return s.str();
}

bool read_options(const kolm::args& args, std::ostream& out, options& o) {
  const std::vector<kolm::args::arg>& list = args.get_args();
  // the first entry is the program itself
  for (std::size_t i = 1; i < list.size(); ++i) {
    const std::string& name = list[i].first;
    if (name.empty() || name[0] != '-') continue;
    if (!known_option(name)) {
      out << "main : " << name << " : unknown option (see -help)." << std::endl;
      return false;
    }
  }
  o.help = args.is_arg("-help") || args.is_arg("--help");
  o.version = args.is_arg("--version");
  if (o.help || o.version) return true;
  o.allow_blank = args.is_arg("-allow_blank");
  std::string text;
  if (args.find("-period", text)) {
    o.period_given = true;
    if (!kolm::period_from_text(text, o.period)) {
      out << "main : -period : not an unsigned int." << std::endl;
      return false;
    }
  }
  if (args.find("-max_bytes", text)) {
    o.max_bytes_given = true;
    if (!read_count(text, o.max_bytes) || !o.max_bytes) {
      out << "main : -max_bytes : not a positive unsigned int." << std::endl;
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
namespace {

// The signals reach the loop through a pipe: the handler only writes the
// signal's number, which is all that is safe there.
int s_signal_pipe[2] = {-1, -1};

void on_signal(int sig) {
  int saved = errno;
  unsigned char c = static_cast<unsigned char>(sig);
  ssize_t n = ::write(s_signal_pipe[1], &c, 1);
  (void)n;
  errno = saved;
}

bool install_signals() {
  if (::pipe2(s_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof(sa));
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGUSR1, SIGTERM, SIGINT, SIGHUP}) {
    if (::sigaction(sig, &sa, nullptr) != 0) return false;
  }
  return true;
}

void remove_signals() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof(sa));
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGUSR1, SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
  for (int& fd : s_signal_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

// The window and the connection, as the X error handlers see them.
Window s_window = 0;
bool s_window_lost = false;
XErrorHandler s_previous_error = nullptr;
main* s_app = nullptr;
std::ostream* s_out = nullptr;

// Errors about our window once it has been destroyed under us end the
// program through the loop; any other keeps Xlib's handling.
int on_x_error(Display* display, XErrorEvent* event) {
  if (s_window && event->resourceid == s_window) {
    s_window_lost = true;
    return 0;
  }
  return s_previous_error ? s_previous_error(display, event) : 0;
}

// Xlib ends the process when this returns: the download is abandoned (its
// file removed) and the one line written first.
int on_x_io_error(Display*) {
  if (s_out) *s_out << "main : lost the connection to the X server." << std::endl;
  if (s_app) tarn::cbk::orv1::stop(*s_app);
  if (s_out) s_out->flush();
  std::_Exit(1);
  return 0;
}

using clock_type = std::chrono::steady_clock;

// a still pointer hides after this long in full screen
const std::chrono::milliseconds s_pointer_idle(3000);

// Where the program finds and keeps its files.
struct directories {
  std::string doc_dir;  // the data and the output directory
  std::string res_dir;
  std::string tmp_dir = "/tmp";
};

bool find_directories(const std::string& exe_dir, std::ostream& out, directories& d) {
  const char* home_env = std::getenv("HOME");
  std::string home = home_env ? home_env : "";
  if (home.empty()) {
    out << "main : can't get home directory." << std::endl;
    return false;
  }
  d.doc_dir = home + "/" + "Documents" + "/" + "Pagewatch";
  std::vector<std::string> tried;
  if (!kolm::find_res_dir(exe_dir, PAGEWATCH_DATA_DIR, d.res_dir, tried)) {
    out << "main : can't find the resource directory (tried " << kolm::to_string(tried, ", ", false) << ")."
        << std::endl;
    return false;
  }
  return true;
}

// what the command line sets for every refresh
void set_refresh_options(const kolm::args& args, const options& opts) {
  std::string value;
  if (args.find("-url", value)) tarn::cbk::orv1::url() = value;
  if (args.find("-ca", value)) tarn::cbk::orv1::settings().ca_file = value;
  if (args.find("-auth_file", value)) tarn::cbk::orv1::settings().auth_file = value;
  if (opts.max_bytes_given) tarn::cbk::orv1::settings().max_bytes = opts.max_bytes;
}

// The program's window, shown, its errors ours; 0 when none is made.
Window open_window(tarn::X11::session& session, const kolm::args& args, unsigned int ww, unsigned int wh,
                   bool full_screen, std::ostream& out) {
  Display* display = session.display();
  Window window = session.create_window("Pagewatch", ww, wh);
  if (!window) return 0;
  // window managers and kiosk rules select windows by their class
  session.set_class_hint(window, "pagewatch", "Pagewatch");

  s_out = &out;
  s_window = window;
  s_window_lost = false;
  s_previous_error = XSetErrorHandler(on_x_error);
  XSetIOErrorHandler(on_x_io_error);

  if (full_screen) {
    int screen = DefaultScreen(display);
    XMoveResizeWindow(display, window, 0, 0, unsigned(DisplayWidth(display, screen)),
                      unsigned(DisplayHeight(display, screen)));
    session.set_wm_no_decorations(window);
  } else if (args.is_arg("-no_decos")) {
    session.set_override_redirect(window);
  }
  session.show_window(window);
  return window;
}

// The main loop: the signals, the works, the X events, and the sleep until
// one of them is due.
class main_loop {
 public:
  main_loop(main& a_app, tarn::X11::session& a_session, Window a_window, const options& a_opts, bool a_verbose,
            bool a_full_screen, std::ostream& a_out)
      : app(a_app),
        session(a_session),
        display(a_session.display()),
        window(a_window),
        opts(a_opts),
        verbose(a_verbose),
        full_screen(a_full_screen),
        out(a_out),
        last_motion(clock_type::now()),
        last_reset(last_motion - std::chrono::seconds(1)),
        x_fd(ConnectionNumber(a_session.display())) {}
  main_loop(const main_loop&) = delete;
  main_loop& operator=(const main_loop&) = delete;

  // until the program ends: 0, or 1 when the wait fails
  int run() {
    while (!app.to_exit() && !s_window_lost) {
      if (!take_signals() || !run_works()) break;
      if (XPending(display)) {
        if (!take_event()) break;
        continue;
      }
      if (!wait()) return 1;
    }
    return 0;
  }

 private:
  // false after a signal that ends the program
  bool take_signals() {
    bool quit = false;
    unsigned char sigs[16];
    ssize_t n;
    while ((n = ::read(s_signal_pipe[0], sigs, sizeof(sigs))) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        if (sigs[i] == SIGUSR1) {
          tarn::cbk::orv1::refresh_now(app);
        } else {
          if (verbose) out << "main : signal " << int(sigs[i]) << "." << std::endl;
          quit = true;
        }
      }
    }
    return !quit;
  }

  // what the refresh's worker has posted, and the works due; false when
  // they end the program
  bool run_works() {
    bool posted = app.take_posted();
    bool worked = !app.works().empty();
    if (worked) {
      app.do_works();
      // a frame skipped as current is skipped only within the pass
      app.frame_is_current = false;
      if (app.to_exit() || s_window_lost) return false;
    }
    // While refreshing, each refresh holds the screen saver and DPMS off,
    // as a video player does. The passes that run the refresh (its timer's,
    // its results') do it, at most twice a second, so that idle stays idle.
    if ((posted || worked) && !opts.allow_blank) {
      clock_type::time_point now = clock_type::now();
      if (now - last_reset >= std::chrono::milliseconds(500) && tarn::cbk::orv1::running(app)) {
        XResetScreenSaver(display);
        last_reset = now;
      }
    }
    return true;
  }

  // the next X event; false when it ends the program
  bool take_event() {
    XEvent event;
    XNextEvent(display, &event);
    if (session.is_exit_steer(event)) return false;
    if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
      s_window_lost = true;
      return false;
    }
    if (event.type == MotionNotify || event.type == ButtonPress) {
      last_motion = clock_type::now();
      app.show_pointer();
    }
    if (session.dispatch(event)) return true;
    if (event.type == KeyPress) {
      KeySym key = NoSymbol;
      XLookupString(&event.xkey, nullptr, 0, &key, nullptr);
      if (key == XK_F1) {
        unsigned int w = 0, h = 0;
        if (session.window_size(window, w, h)) session.set_window_size(window, h, w);
      }
    }
    return true;
  }

  // Nothing to do now: sleep on the connection, the posted works and the
  // signals until the next work or the pointer's hiding is due. false when
  // the wait fails.
  bool wait() {
    int64_t us = app.works().empty() ? -1 : app.time_to_next_pass();
    if (us == 0) return true;
    int64_t ms = us < 0 ? -1 : (us + 999) / 1000;  // rounded up: early only runs an empty pass
    if (full_screen && !app.pointer_hidden()) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(last_motion + s_pointer_idle - clock_type::now())
              .count();
      if (left <= 0) {
        app.hide_pointer();
        return true;
      }
      if (ms < 0 || left < ms) ms = left;
    }
    if (ms > 1000000) ms = 1000000;
    pollfd p[3];
    int np = 0;
    p[np++] = pollfd{x_fd, POLLIN, 0};
    p[np++] = pollfd{s_signal_pipe[0], POLLIN, 0};
    if (app.wake_fd() >= 0) p[np++] = pollfd{app.wake_fd(), POLLIN, 0};
    int r = ::poll(p, nfds_t(np), int(ms));
    if (r < 0 && errno != EINTR) {
      out << "main : poll failed." << std::endl;
      return false;
    }
    return true;
  }

  main& app;
  tarn::X11::session& session;
  Display* display;
  Window window;
  const options& opts;
  bool verbose;
  bool full_screen;
  std::ostream& out;
  clock_type::time_point last_motion;
  clock_type::time_point last_reset;
  const int x_fd;
};

// The application in the window, from its start to the end of the loop;
// the exit code.
int run_app(tarn::X11::session& session, Window window, const kolm::args& args, const options& opts,
            const directories& d, bool full_screen, std::ostream& out) {
  const bool verbose = args.is_arg("-verbose");
  main app(out, d.doc_dir, d.res_dir, d.doc_dir, d.tmp_dir, verbose, session.display(), window, session.context());
  s_app = &app;

  std::string document;
  if (!args.file(document)) args.find("-document", document);
  if (verbose)
    out << "main :"
        << " document is " << kolm::sout(document) << "." << std::endl;
  if (!document.empty()) {
    app.create_gui();
    bool done = false;
    app.opener().open(document, "", done);
  }

  session.dispatchers().push_back(new tarn::X11::gui_dispatcher(session, window, app));

  if (opts.period_given) {
    // as start and Ok with that period would, fitted to the window as it is
    unsigned int w = 0, h = 0;
    if (session.window_size(window, w, h)) app.set_size(w, h);
    app.create_gui();
    tarn::cbk::orv1::start(app, opts.period);
    if (!opts.allow_blank) XResetScreenSaver(session.display());
  }

  int code = main_loop(app, session, window, opts, verbose, full_screen, out).run();
  if (s_window_lost) {
    out << "main : the window was destroyed." << std::endl;
    code = 1;
  }
  // a download under way is abandoned and its file removed
  tarn::cbk::orv1::stop(app);
  s_app = nullptr;
  return code;
}

}  // namespace

int run(int argc, char** argv, std::ostream& out) {
  std::string exe_dir;
  if (argc < 1 || !kolm::program_path(argv[0], exe_dir)) {
    out << "main : can't get exe path." << std::endl;
    return 1;
  }
  kolm::args args(argc, argv);
  bool verbose = args.is_arg("-verbose");

  options opts;
  if (!read_options(args, out, opts)) return 2;
  if (opts.help) {
    out << usage() << std::flush;
    return 0;
  }
  if (opts.version) {
    out << version_line() << std::endl;
    return 0;
  }

  directories dirs;
  if (!find_directories(exe_dir, out, dirs)) return 1;
  unsigned int ww = 0, wh = 0;
  kolm::window_size_from_args(args, ww, wh);
  // X ends a program asynchronously for a window without area
  if (!ww || !wh) {
    out << "main : bad window size " << ww << " x " << wh << "." << std::endl;
    return 1;
  }
  set_refresh_options(args, opts);
  tarn::net::install_tls();

  tarn::X11::session session(out);
  if (!session.initialize()) return 1;
  const bool full_screen = args.is_arg("-full_screen");
  Window window = open_window(session, args, ww, wh, full_screen, out);
  if (!window) return 1;
  if (!install_signals()) {
    out << "main : can't catch the signals." << std::endl;
    remove_signals();
    return 1;
  }

  int code = run_app(session, window, args, opts, dirs, full_screen, out);

  remove_signals();
  // a window destroyed under us keeps its errors ours until the display
  // closes: the context's release may still name it
  if (!s_window_lost) {
    session.delete_window(window);
    XSync(session.display(), False);
    s_window = 0;
  }
  if (verbose) out << "main : exit..." << std::endl;
  return code;
}

}  // namespace app_X11
