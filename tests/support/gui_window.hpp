#ifndef PW_TEST_GUI_WINDOW_HPP
#define PW_TEST_GUI_WINDOW_HPP

// What window tests of a GUI viewer share: the viewer that draws into a
// gl_window of the fixture's Xvfb and keeps each frame, the main loop's
// dispatching of the window's events, and xdotool run against the display.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/mat4.hpp"
#include "sg/node.hpp"
#include "support/gl_window.hpp"
#include "support/pixels.hpp"
#include "support/private_xvfb.hpp"
#include "viewer/tarn/gui_dispatcher.hpp"
#include "viewer/tarn/gui_viewer.hpp"

namespace pw::test {

// The viewer of the window: each redraw draws, keeps the frame and swaps.
template <class Viewer>
class window_viewer : public Viewer {
 public:
  window_viewer(std::ostream& out, gl_window& w) : Viewer(out, 0, 0, false), m_w(w) {}
  void win_render() override {
    m_w.make_current();
    this->render();
    frame = pixels::from_gl(0, 0, this->ww(), this->wh());
    m_w.swap();
  }
  kolm::sg::node* create_home_menu() override { return nullptr; }
  pixels frame;

 private:
  gl_window& m_w;
};

// Dispatches the window's events, as the main loop does, until one of the
// type has been handled; an event the dispatcher does not take goes to
// unhandled. Then runs the viewer's queued works.
template <class Viewer, class Unhandled>
bool pump_window(Display* display, tarn::X11::gui_dispatcher& d, Viewer& v, int type, Unhandled unhandled) {
  XSync(display, False);
  bool seen = false;
  XEvent e;
  while (!seen && next_event(display, e, 5000)) {
    if (e.type == type) seen = true;
    if (e.type == KeyPress) {
      // xdotool presses the modifiers of a combination as keys of their own
      KeySym key = NoSymbol;
      XLookupString(&e.xkey, nullptr, 0, &key, nullptr);
      if (IsModifierKey(key)) seen = false;
    }
    if (!d.dispatch(e)) unhandled(e);
  }
  for (int i = 0; i < 20 && !v.works().empty(); ++i) v.do_works();
  return seen;
}
template <class Viewer>
bool pump_window(Display* display, tarn::X11::gui_dispatcher& d, Viewer& v, int type) {
  return pump_window(display, d, v, type, [](const XEvent&) {});
}

// Pixel of a point of the viewer's popup list, relative to its centre, in
// interface units (half the window's height in pixels each).
inline void popup_list_px(const tarn::sg::gui_viewer& v, float dx, float dy, int& x, int& y) {
  kolm::mat4f m = v.popup_matrix.mtx.value();
  const float unit = float(v.wh()) / 2.0f;
  x = int((m.value(0, 3) + dx + float(v.ww()) / float(v.wh())) * unit);
  y = int((m.value(1, 3) + dy + 1.0f) * unit);
}

// the labels of the popup page shown
inline std::vector<std::string> popup_labels(const tarn::sg::gui_viewer& v) {
  std::vector<std::string> out;
  for (const kolm::sg::list_item& i : v.popup_list.items.values()) out.push_back(i.labels.front());
  return out;
}

// runs xdotool with these arguments once the display has seen all requests
inline bool xdotool(Display* display, const std::vector<std::string>& args) {
  XSync(display, False);
  std::vector<std::string> all{"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  return run_program(all) == 0;
}

}  // namespace pw::test

#endif
