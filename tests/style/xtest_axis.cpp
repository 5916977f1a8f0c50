// The axis node drawn in a real window: its line, its tick marks rising from
// it, and its labels in the band below, read back from the frame.
#include <gtest/gtest.h>

#include "sg/color.hpp"
#include "sg/matrix.hpp"
#include "style/tarn/axis.hpp"
#include "support/viewer_window.hpp"

namespace {

using pw::test::pixels;

const unsigned W = 200;
const unsigned H = 200;  // square: the unit camera shows -1 .. 1 both ways
const pw::test::rgb white{1, 1, 1};

class axis_window : public pw::test::viewer_window {
 protected:
  axis_window() : viewer_window(W, H, white, "axis test") {}
  void SetUp() override {
    viewer_window::SetUp();
    if (HasFatalFailure()) return;
    add_unit_camera();
    // the axis from x = -0.8 to 0.8 along y = 0
    kolm::sg::matrix* m = new kolm::sg::matrix;
    m->mtx.value().set_translate(-0.8f, 0, 0);
    v.root().add(m);
    a = new tarn::sg::axis;
    a->width = 1.6f;
    a->reset_style(true);
    a->label_height = 0.2f;
    a->label_to_axis = 0.08f;
    a->tick_length = 0.15f;
    a->maximum_value = 10;
    // centred under each tick, hanging from the label line
    a->labels_style.hjust = kolm::sg::center;
    a->labels_style.vjust = kolm::sg::top;
    v.root().add(a);
  }

  // dark pixels in the rectangle of scene coordinates
  static int dark(const pixels& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        pw::test::rgb c = p.at(x, y);
        if (c.r + c.g + c.b < 1.5f) n++;
      }
    }
    return n;
  }

  tarn::sg::axis* a = nullptr;
};

}  // namespace

TEST_F(axis_window, line_ticks_and_labels_are_drawn) {
  pixels p = frame();
  ASSERT_FALSE(p.empty());
  ASSERT_EQ(a->labels.values(), (std::vector<std::string>{"0", "2", "4", "6", "8", "10"}));
  const int axis_row = row(0);
  // the line runs from the first to the last tick and no further
  EXPECT_GT(dark(p, col(-0.7f), axis_row - 1, col(0.7f), axis_row + 1), col(0.7f) - col(-0.7f));
  EXPECT_EQ(dark(p, 0, axis_row - 1, col(-0.85f), axis_row + 1), 0);
  EXPECT_EQ(dark(p, col(0.85f), axis_row - 1, int(W) - 1, axis_row + 1), 0);
  // a tick rises at each label's position (x = -0.8 + 0.32 i), nothing between two ticks
  for (int i = 0; i < 6; ++i) {
    float x = -0.8f + 0.32f * i;
    EXPECT_GT(dark(p, col(x) - 1, row(0.05f), col(x) + 1, row(0.12f)), 0) << "tick " << i;
  }
  EXPECT_EQ(dark(p, col(-0.64f) - 2, row(0.05f), col(-0.64f) + 2, row(0.12f)), 0);
  // the labels hang below the line (from -0.08 down by about their height)
  for (int i = 0; i < 6; ++i) {
    float x = -0.8f + 0.32f * i;
    EXPECT_GT(dark(p, col(x - 0.1f), row(-0.3f), col(x + 0.1f), row(-0.09f)), 3) << "label " << a->labels.values()[i];
  }
  EXPECT_EQ(dark(p, 0, row(0.2f), int(W) - 1, int(H) - 1), 0);  // nothing above the ticks

  a->labels_style.visible = false;
  a->title = "";  // any field change rebuilds with the style seen
  a->title.touch();
  p = frame();
  EXPECT_EQ(dark(p, 0, row(-0.35f), int(W) - 1, row(-0.09f)), 0);
  EXPECT_GT(dark(p, col(-0.7f), axis_row - 1, col(0.7f), axis_row + 1), 0);
}
