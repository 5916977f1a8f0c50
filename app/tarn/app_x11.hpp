#ifndef TARN_APP_APP_X11_HPP
#define TARN_APP_APP_X11_HPP

// The outermost layer of the application object: the viewer bound to the
// X11 window and the GLX context, so that a frame and the pointer shape act
// on the real window. run() is the program: start-up, the main loop and the
// end of the run.

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <ostream>

#include "app/tarn/pagewatch.hpp"

namespace app_X11 {

class main : public Pagewatch::main {
 public:
  bool set_cursor_shape(cursor_shape shape) override;
  void win_render() override;
  ~main() override {}

  main(std::ostream& out, const std::string& data_dir, const std::string& res_dir, const std::string& out_dir,
       const std::string& tmp_dir, bool verbose, Display* a_display, Window a_window, GLXContext a_context);

  Display* display;    // not owned
  Window window;       // not owned
  GLXContext context;  // not owned

 private:
  main(const main&) = delete;
  main& operator=(const main&) = delete;
};

// The whole program; its exit code: 0 after a normal end, 1 when start-up
// fails. Every line goes to out.
int run(int argc, char** argv, std::ostream& out);

}  // namespace app_X11

#endif
