#ifndef TARN_VIEWER_GUI_DISPATCHER_HPP
#define TARN_VIEWER_GUI_DISPATCHER_HPP

// The X11 events of the program's window turned into the viewer's input:
// pointer button 1 as touch down, up and move with y from the bottom, the
// arrows, Tab, Return and Escape, exposure and size changes, and the window
// manager's close request answered by the private exit message.

#include "sg/tarn/x11_session.hpp"

namespace tarn {
namespace sg {
class gui_viewer;
}

namespace X11 {

class gui_dispatcher : public virtual dispatcher {
 public:
  ~gui_dispatcher() override {}
  bool dispatch(XEvent& event) override;
  Window window() const override { return win; }
  dispatcher* copy() const override { return new gui_dispatcher(*session, win, *viewer); }

  gui_dispatcher(X11::session& a_session, Window a_win, sg::gui_viewer& a_viewer)
      : session(&a_session), win(a_win), viewer(&a_viewer) {}
  gui_dispatcher(const gui_dispatcher&) = default;

  X11::session* session;   // not owned
  Window win;              // 0 serves nothing
  sg::gui_viewer* viewer;  // not owned

 private:
  gui_dispatcher& operator=(const gui_dispatcher&) = delete;
  void key_press(XKeyEvent& event, bool& consumed);
};

}  // namespace X11
}  // namespace tarn

#endif
