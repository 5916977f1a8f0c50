#include "app/tarn/app_x11.hpp"

#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tarn/orv1.hpp"
#include "core/args.hpp"
#include "core/program.hpp"
#include "core/strings.hpp"
#include "viewer/tarn/gui_dispatcher.hpp"

namespace app_X11 {

main::main(std::ostream& a_out, const std::string& a_data_dir, const std::string& a_res_dir,
           const std::string& a_out_dir, const std::string& a_tmp_dir, bool a_verbose, Display* a_display,
           Window a_window, GLXContext a_context)
    : Pagewatch::main(a_out, a_data_dir, a_res_dir, a_out_dir, a_tmp_dir, a_verbose, 0),
      display(a_display),
      window(a_window),
      context(a_context) {}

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

bool main::set_cursor_shape(cursor_shape shape) {
  tarn::sg::gui_viewer::set_cursor_shape(shape);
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

namespace {

// Waits on the X connection and on the works posted from other threads
// (wake_fd, -1 for none) for at most us microseconds, or without a bound
// for a negative us; returns at once when an event is queued already.
void wait_for_events(Display* display, int wake_fd, int64_t us) {
  if (XPending(display)) return;
  pollfd p[2];
  p[0].fd = ConnectionNumber(display);
  p[0].events = POLLIN;
  p[0].revents = 0;
  p[1].fd = wake_fd;
  p[1].events = POLLIN;
  p[1].revents = 0;
  // rounded up: waking early only runs a pass that finds nothing due
  int64_t ms = us < 0 ? -1 : (us + 999) / 1000;
  if (ms > 1000000) ms = 1000000;
  int r;
  do {
    r = ::poll(p, wake_fd >= 0 ? 2 : 1, int(ms));
  } while (r < 0 && errno == EINTR);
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

  const char* home_env = std::getenv("HOME");
  std::string home = home_env ? home_env : "";
  if (home.empty()) {
    out << "main : can't get home directory." << std::endl;
    return 1;
  }
  std::string doc_dir = home + "/" + "Documents" + "/" + "Pagewatch";
  std::string res_dir;
  std::vector<std::string> tried;
  if (!kolm::find_res_dir(exe_dir, PAGEWATCH_DATA_DIR, res_dir, tried)) {
    out << "main : can't find the resource directory (tried " << kolm::to_string(tried, ", ", false) << ")."
        << std::endl;
    return 1;
  }
  std::string tmp_dir = "/tmp";

  unsigned int ww = 0, wh = 0;
  kolm::window_size_from_args(args, ww, wh);
  // X ends a program asynchronously for a window without area
  if (!ww || !wh) {
    out << "main : bad window size " << ww << " x " << wh << "." << std::endl;
    return 1;
  }

  std::string url;
  if (args.find("-url", url)) tarn::cbk::orv1::url() = url;

  tarn::X11::session session(out);
  if (!session.initialize()) return 1;
  Display* display = session.display();

  Window window = session.create_window("Pagewatch", ww, wh);
  if (!window) return 1;

  if (args.is_arg("-full_screen")) {
    int screen = DefaultScreen(display);
    XMoveResizeWindow(display, window, 0, 0, unsigned(DisplayWidth(display, screen)),
                      unsigned(DisplayHeight(display, screen)));
    session.set_wm_no_decorations(window);
  } else if (args.is_arg("-no_decos")) {
    session.set_override_redirect(window);
  }
  session.show_window(window);

  {
    main app(out, doc_dir, res_dir, doc_dir, tmp_dir, verbose, display, window, session.context());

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

    while (true) {
      if (app.to_exit()) break;
      // the refresh's worker hands its results over as posted works
      app.take_posted();
      if (!app.works().empty()) {
        app.do_works();
        // a frame skipped as current is skipped only within the pass
        app.frame_is_current = false;
        if (app.to_exit()) break;
      }
      if (!XPending(display)) {
        // no busy loop: sleep on the connection until the next work is due
        int64_t us = app.works().empty() ? -1 : app.time_to_next_pass();
        if (us != 0) wait_for_events(display, app.wake_fd(), us);
        if (!XPending(display)) continue;
      }
      XEvent event;
      XNextEvent(display, &event);
      if (session.is_exit_steer(event)) break;
      if (session.dispatch(event)) continue;
      if (event.type == KeyPress) {
        KeySym key = NoSymbol;
        XLookupString(&event.xkey, nullptr, 0, &key, nullptr);
        if (key == XK_F1) {
          unsigned int w = 0, h = 0;
          if (session.window_size(window, w, h)) session.set_window_size(window, h, w);
        }
      }
    }
  }

  session.delete_window(window);
  if (verbose) out << "main : exit..." << std::endl;
  return 0;
}

}  // namespace app_X11
