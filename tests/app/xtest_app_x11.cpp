// The X11 binding of the application object: a frame drawn into the real
// window and swapped, and the pointer shapes it sets on the window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "support/gl_window.hpp"
#include "support/pixels.hpp"
#include "support/temp_dir.hpp"

#include "app/tarn/app_x11.hpp"

namespace {

using pw::test::rgb;

class app_x11 : public ::testing::Test {
 protected:
  app_x11() : w(700, 990, "Pagewatch") {}
  void SetUp() override { ASSERT_TRUE(w.ok()) << w.messages(); }
  std::string res() const { return std::string(std::getenv("PAGEWATCH_RES_DIR")); }
  pw::test::gl_window w;
  pw::test::temp_dir dir;
  std::ostringstream out;
};

TEST_F(app_x11, AFrameIsDrawnIntoTheWindowAndSwapped) {
  app_X11::main app(out, dir.path(), res(), dir.path(), dir.path(), false, w.display(), w.window(),
                    w.session().context());
  app.set_size(700, 990);
  app.win_render();
  pw::test::pixels p = pw::test::pixels::from_window(w.display(), w.window());
  ASSERT_FALSE(p.empty());
  // the home menu's "start" row, in the interface's back colour
  EXPECT_TRUE(pw::test::color_near(p, 350, pw::test::flip_y(990, 198), rgb{0.996109f, 0.644541f, 0.0f}, 0.05f));
  EXPECT_TRUE(pw::test::color_near(p, 350, pw::test::flip_y(990, 60), rgb{1, 1, 1}, 0.05f));
  EXPECT_EQ(out.str().find("glXMakeCurrent failed"), std::string::npos);
}

TEST_F(app_x11, AFrameMarkedCurrentIsSkippedOnce) {
  app_X11::main app(out, dir.path(), res(), dir.path(), dir.path(), false, w.display(), w.window(),
                    w.session().context());
  app.set_size(700, 990);
  const rgb orange{0.996109f, 0.644541f, 0.0f};
  pw::test::pixels before = pw::test::pixels::from_window(w.display(), w.window());
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(pw::test::color_near(before, 350, pw::test::flip_y(990, 198), orange, 0.05f));
  app.frame_is_current = true;
  app.win_render();
  EXPECT_FALSE(app.frame_is_current);
  pw::test::pixels skipped = pw::test::pixels::from_window(w.display(), w.window());
  EXPECT_EQ(skipped.bytes(), before.bytes());
  app.win_render();
  pw::test::pixels drawn = pw::test::pixels::from_window(w.display(), w.window());
  EXPECT_TRUE(pw::test::color_near(drawn, 350, pw::test::flip_y(990, 198), orange, 0.05f));
}

TEST_F(app_x11, PointerShapes) {
  app_X11::main app(out, dir.path(), res(), dir.path(), dir.path(), false, w.display(), w.window(),
                    w.session().context());
  struct row {
    int shape;
    bool result;
  } rows[] = {{1, true}, {0, true}, {1, true}};  // the kind holds no other value
  for (const row& r : rows) {
    auto shape = static_cast<tarn::sg::viewer::cursor_shape>(r.shape);
    EXPECT_EQ(app.set_cursor_shape(shape), r.result) << r.shape;
    // recorded as the viewer frame records it, whatever the window did
    EXPECT_EQ(int(app.cursor_kind.value()), r.shape);
  }
}

// A hidden pointer stays hidden through the shapes the viewer asks for,
// which are recorded and shown when it comes back.
TEST_F(app_x11, AHiddenPointerKeepsTheShapesAskedMeanwhile) {
  app_X11::main app(out, dir.path(), res(), dir.path(), dir.path(), false, w.display(), w.window(),
                    w.session().context());
  EXPECT_FALSE(app.pointer_hidden());
  app.hide_pointer();
  EXPECT_TRUE(app.pointer_hidden());
  EXPECT_TRUE(app.set_cursor_shape(tarn::sg::viewer::cursor_x));
  EXPECT_TRUE(app.pointer_hidden());
  EXPECT_EQ(int(app.cursor_kind.value()), 1);
  app.show_pointer();
  EXPECT_FALSE(app.pointer_hidden());
  EXPECT_EQ(int(app.cursor_kind.value()), 1);
  // twice is once
  app.show_pointer();
  app.hide_pointer();
  app.hide_pointer();
  EXPECT_TRUE(app.pointer_hidden());
}

}  // namespace
