// The overlay cursor sub-graph and the capture requests of a window without
// pixels.

#include <gtest/gtest.h>

#include "gui_test_viewer.hpp"
#include "sg/depth_test.hpp"
#include "sg/draw_style.hpp"
#include "sg/vertices.hpp"

namespace {

using pw::test::child;
using pw::test::gui_test_viewer;

// Checks the overlay cursor and the image capture on a viewer of size 0 x 0, where the node graphs
// are still built but no image can be read. Changes to cursor_kind and cursor_visible take effect
// at the next render, so the cursor test alternates between setting a field and rendering. The
// helper digs out the line points of the current cursor shape and gives null if another kind of
// node sits there.
kolm::sg::vertices* segments(gui_test_viewer& v) {
  kolm::sg::node* cursor = v.cursor_switch.children()[0];
  kolm::sg::node* n = child(cursor, 3);
  return n && n->s_cls() == kolm::sg::vertices::s_class() ? static_cast<kolm::sg::vertices*>(n) : nullptr;
}

TEST(cursor, GraphAndShapes) {
  gui_test_viewer v(0, 0);
  v.render();
  ASSERT_EQ(v.cursor_group.children().size(), 3u);
  EXPECT_EQ(v.cursor_group.children()[0]->s_cls(), kolm::sg::depth_test::s_class());
  kolm::sg::ortho* cam = static_cast<kolm::sg::ortho*>(v.cursor_group.children()[1]->cast(kolm::sg::ortho::s_class()));
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->height.value(), 2);
  EXPECT_FLOAT_EQ(cam->znear.value(), 0.1f);
  EXPECT_EQ(pw::test::deref(v.cursor_group.children()[2]), &v.cursor_switch);
  EXPECT_EQ(v.cursor_switch.which.value(), 1);
  kolm::sg::draw_style* ds = static_cast<kolm::sg::draw_style*>(child(v.cursor_switch.children()[0], 1));
  EXPECT_FLOAT_EQ(ds->line_width.value(), 2);
  kolm::sg::vertices* plus = segments(v);
  ASSERT_NE(plus, nullptr);
  EXPECT_EQ(plus->mode.value(), 1);
  // Twelve floats make four points, taken in pairs: a vertical and a horizontal segment, each 0.4
  // long. The x shape uses two diagonals with ends at 0.1.
  EXPECT_EQ(plus->xyzs.values(), (std::vector<float>{0, -0.2f, 0, 0, 0.2f, 0, -0.2f, 0, 0, 0.2f, 0, 0}));

  EXPECT_TRUE(v.set_cursor_shape(tarn::sg::viewer::cursor_x));
  v.cursor_kind.reset_touched();
  EXPECT_TRUE(v.set_cursor_shape(tarn::sg::viewer::cursor_x));
  EXPECT_FALSE(v.cursor_kind.touched());  // marked once
  // The flag was cleared by hand above, so it is set again to make the render rebuild the shape.
  v.cursor_kind.touch();
  v.render();
  EXPECT_EQ(segments(v)->xyzs.values(),
            (std::vector<float>{-0.1f, 0.1f, 0, 0.1f, -0.1f, 0, -0.1f, -0.1f, 0, 0.1f, 0.1f, 0}));
  // A new shape does not show the cursor; visibility has its own field, and index 1 keeps it
  // hidden.
  EXPECT_EQ(v.cursor_switch.which.value(), 1);
  v.cursor_visible = true;
  v.render();
  EXPECT_EQ(v.cursor_switch.which.value(), 0);
  v.set_size(0, 0);  // a resize rebuilds the overlay too
  EXPECT_TRUE(v.cursor_visible.touched());
}

// Each after_render serves one request, JPEG before PNG, and clears it even when it fails, so a
// failed capture is not tried again at the next render.
TEST(capture, NoPixelsGivesFailedAndLeavesThePngRequest) {
  gui_test_viewer v(0, 0);
  v.capture_jpg = true;
  v.capture_png = true;
  v.after_render();
  EXPECT_EQ(v.messages(), "tarn::sg::gui_viewer::out_jpg : can't get image.\n");
  EXPECT_FALSE(v.capture_jpg);
  EXPECT_TRUE(v.capture_png);
  // The failure also shows a panel and queues one single-shot work, which the pass at the end runs
  // and removes.
  ASSERT_EQ(v.panel_stack.size(), 1u);
  ASSERT_EQ(v.works().size(), 1u);
  EXPECT_TRUE(v.works()[0]->single_shot());
  v.after_render();
  EXPECT_FALSE(v.capture_png);
  EXPECT_NE(v.messages().find("tarn::sg::gui_viewer::out_png : can't get image."), std::string::npos);
  v.pass();
  EXPECT_TRUE(v.works().empty());
}

}  // namespace
