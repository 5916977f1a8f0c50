#ifndef PW_TEST_WIDGETS_WIDGET_WINDOW_HPP
#define PW_TEST_WIDGETS_WIDGET_WINDOW_HPP

// A 200 x 200 viewer window on the fixture's Xvfb whose orthographic camera
// shows x and y from -1 to 1, with the build's fonts found: the base of the
// window tests of the widgets. Scene point (x, y) lies in pixel
// (col(x), row(y)), counted from the bottom left.

#include <gtest/gtest.h>

#include "support/fonts.hpp"
#include "support/pixels.hpp"
#include "support/viewer_window.hpp"

namespace pw::test {

class widget_window : public viewer_window {
 protected:
  static const unsigned W = 200;
  static const unsigned H = 200;

  widget_window(const char* title, const rgb& background) : viewer_window(W, H, background, title) {}

  void SetUp() override {
    viewer_window::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fonts.ok());
    add_unit_camera();
  }

  build_fonts fonts;
};

}  // namespace pw::test

#endif
