#pragma once
// A 200 x 200 viewer window on the fixture's Xvfb whose orthographic camera
// shows x and y from -1 to 1, with the build's fonts found: the base of the
// window tests of the widgets. Scene point (x, y) lies in pixel
// (col(x), row(y)), counted from the bottom left.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "sg/camera.hpp"
#include "sg/tarn/viewer.hpp"
#include "support/fonts.hpp"
#include "support/gl_window.hpp"
#include "support/pixels.hpp"

namespace pw::test {

class widget_window : public ::testing::Test {
 protected:
  static const unsigned W = 200;
  static const unsigned H = 200;

  widget_window(const char* title, const rgb& background) : w{W, H, title}, m_background(background) {}

  void SetUp() override {
    ASSERT_TRUE(w.ok()) << w.messages();
    ASSERT_TRUE(fonts.ok());
    v.clear_color() = kolm::colorf(m_background.r, m_background.g, m_background.b);
    kolm::sg::ortho* camera = new kolm::sg::ortho;
    camera->height = 2.0f;
    camera->position = kolm::vec3f(0, 0, 5);
    v.root().add(camera);
  }

  pixels frame() {
    v.render();
    return pixels::from_gl(0, 0, W, H);
  }
  static int col(float x) { return static_cast<int>((x + 1) * 0.5f * W); }
  static int row(float y) { return static_cast<int>((y + 1) * 0.5f * H); }

  build_fonts fonts;
  gl_window w;
  std::ostringstream out;
  tarn::sg::viewer v{out, W, H};

 private:
  rgb m_background;
};

}  // namespace pw::test
