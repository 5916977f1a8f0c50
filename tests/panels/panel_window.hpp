#ifndef PW_TEST_PANELS_PANEL_WINDOW_HPP
#define PW_TEST_PANELS_PANEL_WINDOW_HPP

// A viewer window on the fixture's Xvfb whose orthographic camera shows x and
// y from -1 to 1 (300 x 300 unless given, square), with the build's fonts,
// for the window tests of the input panels. Scene point (x, y) lies in pixel
// (col(x), row(y)), counted from the bottom left.
//
// Both presses are real clicks: xdotool clicks at a scene point and the
// release that the server reports is picked in the scene as the GUI viewer
// picks it. press() runs a copy of each callback of the picked button and
// gives the last result; click() also arms the button pressed and disarms it
// on the release, and queues single-shot copies of the callbacks as works,
// which one pass of the work queue then runs.

#include <gtest/gtest.h>

#include <string>

#include "sg/node.hpp"
#include "sg/pick_action.hpp"
#include "sg/ui.hpp"
#include "support/fonts.hpp"
#include "support/gl_window.hpp"
#include "support/pixels.hpp"
#include "support/viewer_window.hpp"
#include "widgets/base_button.hpp"

namespace pw::test {

class panel_window : public viewer_window {
 protected:
  static const unsigned W = 300;
  static const unsigned H = 300;

  panel_window(const char* title, const rgb& background) : viewer_window(W, H, background, title) {}
  panel_window(unsigned width, unsigned height, const char* title)
      : viewer_window(width, height, rgb{0, 0, 1}, title) {}

  void SetUp() override {
    viewer_window::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fonts.ok());
    add_unit_camera();
  }

  // The button under the window pixel (x, y), y from the bottom, or null: the
  // nearest hit of a 4 x 4 pixel pick around it.
  kolm::sg::base_button* button_at(int x, int y) {
    kolm::sg::pick_action a(out, w.width(), w.height(), x - 2.0f, x + 2.0f, y - 2.0f, y + 2.0f);
    a.set_stop_at_first(true);
    v.root().pick(a);
    kolm::sg::node* n = a.picked_node();
    if (!n) return nullptr;
    return static_cast<kolm::sg::base_button*>(n->cast(kolm::sg::base_button::s_class()));
  }

  // Clicks at the scene point; the result of the last callback run, or -1
  // when the click did not arrive or released over no button.
  int press(float x, float y) {
    frame();  // what the user sees is what is picked
    if (!w.click(col(x), row(y))) {
      ADD_FAILURE() << "xdotool click failed";
      return -1;
    }
    XEvent e;
    if (!wait_event(w.display(), w.window(), ButtonRelease, e)) {
      ADD_FAILURE() << "no release arrived";
      return -1;
    }
    kolm::sg::base_button* b = button_at(e.xbutton.x, flip_y(w.height(), e.xbutton.y));
    if (!b) {
      ADD_FAILURE() << "no button at " << e.xbutton.x << ", " << e.xbutton.y;
      return -1;
    }
    int r = 0;
    for (const kolm::sg::cbk* c : b->cbks.callbacks()) {
      kolm::sg::cbk* work = c->copy();
      r = work->action();
      delete work;
    }
    return r;
  }

  // A real click on scene point (x, y); true when it released a button,
  // whose callbacks then ran as works.
  bool click(float x, float y) {
    frame();  // what is pressed is what was drawn
    XEvent e;
    while (XCheckWindowEvent(w.display(), w.window(), ButtonPressMask | ButtonReleaseMask, &e)) {
    }
    if (!w.click(col(x), row(y))) return false;
    if (!wait_event(w.display(), w.window(), ButtonPress, e)) return false;
    kolm::sg::base_button* pressed = button_at(e.xbutton.x, flip_y(w.height(), e.xbutton.y));
    if (pressed) pressed->arm();
    if (!wait_event(w.display(), w.window(), ButtonRelease, e)) return false;
    if (pressed) pressed->disarm();
    kolm::sg::base_button* released = button_at(e.xbutton.x, flip_y(w.height(), e.xbutton.y));
    if (!released) return false;
    works.add_work_cbks(released->cbks.callbacks(), true);
    works.do_works();
    return true;
  }

  // pixels of the rectangle between the scene points darker than mid grey
  int dark_pixels(const pixels& p, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = row(y0); y <= row(y1); y++)
      for (int x = col(x0); x <= col(x1); x++) {
        rgb c = p.at(x, y);
        n += c.r + c.g + c.b < 1.5f ? 1 : 0;
      }
    return n;
  }

  class work_queue : public kolm::sg::ui {
   public:
    void win_render() override { ++redraws; }
    int redraws = 0;
  };

  build_fonts fonts;
  work_queue works;
};

}  // namespace pw::test

#endif
