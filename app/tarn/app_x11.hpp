#ifndef TARN_APP_APP_X11_HPP
#define TARN_APP_APP_X11_HPP

// The outermost layer of the application object: the viewer bound to the
// X11 window and the GLX context, so that a frame and the pointer shape act
// on the real window. run() is the program: start-up, the main loop and the
// end of the run.

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "app/tarn/pagewatch.hpp"
#include "core/args.hpp"

namespace app_X11 {

class main : public Pagewatch::main {
 public:
  bool set_cursor_shape(cursor_shape shape) override;
  void win_render() override;
  ~main() override;

  main(std::ostream& out, const std::string& data_dir, const std::string& res_dir, const std::string& out_dir,
       const std::string& tmp_dir, bool verbose, Display* a_display, Window a_window, GLXContext a_context);

  Display* display;    // not owned
  Window window;       // not owned
  GLXContext context;  // not owned

  // A blank pointer over the window (a wall display shows no arrow), and
  // back to the shape the viewer asked for. Shape changes asked meanwhile
  // are recorded and shown by show_pointer().
  void hide_pointer();
  void show_pointer();
  bool pointer_hidden() const { return m_pointer_hidden; }

 private:
  main(const main&) = delete;
  main& operator=(const main&) = delete;
  bool apply_cursor(cursor_shape shape);
  bool m_pointer_hidden = false;
  Cursor m_blank = 0;
};

// What the command line asks beyond the options read where they are used.
struct options {
  bool help = false;
  bool version = false;
  bool allow_blank = false;
  bool period_given = false;
  unsigned int period = 0;  // seconds; 0 means the form's 20
  bool max_bytes_given = false;
  std::uint64_t max_bytes = 0;
};

// The usage text: one line per option.
std::string usage();
// "pagewatch " and the version
std::string version_line();

// Reads and checks the options that need no display. Unknown "-" options,
// a bad -period or -max_bytes: one line to out and false (exit code 2).
bool read_options(const kolm::args& args, std::ostream& out, options& opts);

// The whole program; its exit code: 0 after a normal end (the exit item,
// the window's close, SIGTERM, SIGINT or SIGHUP), 1 when start-up fails or
// the window or the X connection is lost, 2 for a bad command line. Every
// line goes to out.
int run(int argc, char** argv, std::ostream& out);

}  // namespace app_X11

#endif
