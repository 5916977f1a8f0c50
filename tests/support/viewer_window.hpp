#ifndef PW_TEST_VIEWER_WINDOW_HPP
#define PW_TEST_VIEWER_WINDOW_HPP

// A width x height viewer on a gl_window of the fixture's Xvfb, cleared to
// the background colour, as the base of window tests that draw a scene and
// read it back. The window shows x and y from -1 to 1: clip space while the
// scene has no camera, the same under add_unit_camera(). Point (x, y) lies in
// pixel (col(x), row(y)), counted from the bottom left.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sg/camera.hpp"
#include "sg/tarn/viewer.hpp"
#include "support/gl_window.hpp"
#include "support/pixels.hpp"

namespace pw::test {

class viewer_window : public ::testing::Test {
 protected:
  viewer_window(unsigned width, unsigned height, const rgb& background, const std::string& title = "pagewatch test")
      : w{width, height, title}, v{out, width, height}, m_background(background) {}

  void SetUp() override {
    ASSERT_TRUE(w.ok()) << w.messages();
    v.clear_color() = kolm::colorf(m_background.r, m_background.g, m_background.b);
  }

  // an orthographic camera at the root that shows x and y from -1 to 1
  void add_unit_camera() {
    kolm::sg::ortho* camera = new kolm::sg::ortho;
    camera->height = 2.0f;
    camera->position = kolm::vec3f(0, 0, 5);
    v.root().add(camera);
  }

  pixels frame() {
    v.render();
    return pixels::from_gl(0, 0, w.width(), w.height());
  }
  int col(float x) const { return static_cast<int>((x + 1) * 0.5f * w.width()); }
  int row(float y) const { return static_cast<int>((y + 1) * 0.5f * w.height()); }

  gl_window w;
  std::ostringstream out;
  tarn::sg::viewer v;

 private:
  rgb m_background;
};

}  // namespace pw::test

#endif
