// A 2 x 2 grid of plotters drawn in a real window: each region's background
// in its own quarter, the red frame around the current region only, moved
// by changing the current index, and the grey border strips around the grid.
#include <gtest/gtest.h>

#include "plot/tarn/plots.hpp"
#include "support/viewer_window.hpp"

namespace {

using pw::test::pixels;
using pw::test::rgb;

const unsigned W = 200;
const unsigned H = 200;
const rgb white{1, 1, 1};
const rgb fills[4] = {{0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}};

class plots_window : public pw::test::viewer_window {
 protected:
  plots_window() : viewer_window(W, H, white, "plots test") {}
  void SetUp() override {
    viewer_window::SetUp();
    if (HasFatalFailure()) return;
    add_unit_camera();
    // the grid from -0.8 to 0.8: its outer frame edges fall on the white around it
    g = new tarn::sg::plots;
    g->width = 1.6f;
    g->height = 1.6f;
    g->set_regions(2, 2, false);
    g->current_border = true;
    for (unsigned int i = 0; i < 4; ++i) {
      g->plotter_at(i)->background_style.back_color = kolm::colorf(fills[i].r, fills[i].g, fills[i].b);
    }
    v.root().add(g);
  }

  static bool red(const rgb& c) { return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f; }
  // red pixels on the column or row at scene coordinate a, over b0 .. b1
  int red_on_column(const pixels& px, float x, float y0, float y1) {
    int n = 0;
    for (int y = row(y0); y <= row(y1); ++y) n += red(px.at(col(x), y)) ? 1 : 0;
    return n;
  }

  tarn::sg::plots* g = nullptr;
};

}  // namespace

TEST_F(plots_window, four_regions_and_the_current_frame) {
  pixels px = frame();
  ASSERT_FALSE(px.empty());
  // region 0 top left, 1 top right, 2 bottom left, 3 bottom right
  const float centres[4][2] = {{-0.4f, 0.4f}, {0.4f, 0.4f}, {-0.4f, -0.4f}, {0.4f, -0.4f}};
  for (unsigned int i = 0; i < 4; ++i) {
    EXPECT_TRUE(pw::test::region_near(px, col(centres[i][0]) - 5, row(centres[i][1]) - 5, 10, 10, fills[i], 0.05f))
        << "region " << i;
  }
  EXPECT_TRUE(pw::test::color_near(px, col(0.9f), row(0.9f), white, 0.05f));

  // the frame's outer half shows just outside the grid's edge, beside region 0
  const float outside = -0.8f - 1.0f / W;
  EXPECT_GT(red_on_column(px, outside, 0.1f, 0.7f), 50);
  EXPECT_EQ(red_on_column(px, outside, -0.7f, -0.1f), 0);
  EXPECT_EQ(red_on_column(px, 0.8f + 1.0f / W, -0.7f, -0.1f), 0);

  // the current region moves to the bottom right
  g->current_index = 3;
  g->update_current_border();
  px = frame();
  EXPECT_EQ(red_on_column(px, outside, 0.1f, 0.7f), 0);
  EXPECT_GT(red_on_column(px, 0.8f + 1.0f / W, -0.7f, -0.1f), 50);
  EXPECT_TRUE(pw::test::region_near(px, col(0.4f) - 5, row(-0.4f) - 5, 10, 10, fills[3], 0.05f));
}

TEST_F(plots_window, border_strips_around_the_grid) {
  g->current_border = false;
  g->border_visible = true;
  g->border_width = 0.1f;
  g->border_height = 0.1f;
  pixels px = frame();
  ASSERT_FALSE(px.empty());
  const rgb grey{0.750011f, 0.750011f, 0.750011f};
  // the four strips and a corner
  const float points[5][2] = {{0, 0.85f}, {0, -0.85f}, {-0.85f, 0}, {0.85f, 0}, {0.85f, 0.85f}};
  for (const auto& p : points) {
    EXPECT_TRUE(pw::test::color_near(px, col(p[0]), row(p[1]), grey, 0.02f)) << p[0] << " " << p[1];
  }
  EXPECT_TRUE(pw::test::color_near(px, col(0.95f), row(0.95f), white, 0.02f));
  EXPECT_EQ(red_on_column(px, -0.8f - 1.0f / W, -0.7f, 0.7f), 0);
}
