#pragma once
// A 300 x 300 viewer window on the fixture's Xvfb whose orthographic camera
// shows x and y from -1 to 1, with the build's fonts, for the window tests of
// the input panels. press() is a real click: xdotool clicks at a scene point,
// the release that the server reports is picked in the scene as the GUI
// viewer picks it, and a copy of each callback of the picked button runs as
// its works would. Scene point (x, y) lies in pixel (col(x), row(y)),
// counted from the bottom left.

#include <gtest/gtest.h>

#include "sg/node.hpp"
#include "sg/pick_action.hpp"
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

  void SetUp() override {
    viewer_window::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fonts.ok());
    add_unit_camera();
  }

  // The button under the window pixel (x, y), or null: the nearest hit of a
  // 4 x 4 pixel pick around it.
  kolm::sg::base_button* button_at(int x, int y) {
    kolm::sg::pick_action a(out, W, H, x - 2.0f, x + 2.0f, y - 2.0f, y + 2.0f);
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
    kolm::sg::base_button* b = button_at(e.xbutton.x, flip_y(H, e.xbutton.y));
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

  build_fonts fonts;
};

}  // namespace pw::test
