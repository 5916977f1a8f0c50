// A plot of a histogram and a function drawn in a real window: the bars in
// their colour up to their heights, the curve across the data area at its
// value, and nothing of either outside the data area.
#include <gtest/gtest.h>

#include "plot/tarn/plotter.hpp"
#include "support/plot_sources.hpp"
#include "support/viewer_window.hpp"

namespace {

using pw::test::pixels;

const unsigned W = 200;
const unsigned H = 200;
const pw::test::rgb white{1, 1, 1};

class plotter_window : public pw::test::viewer_window {
 protected:
  plotter_window() : viewer_window(W, H, white, "plotter test") {}
  void SetUp() override {
    viewer_window::SetUp();
    if (HasFatalFailure()) return;
    add_unit_camera();
    // the plot fills the window; its data area runs from -0.9 to 0.9
    p = new tarn::sg::plotter;
    p->width = 2;
    p->height = 2;
    p->x_axis_automated = false;
    p->x_axis_min = 0;
    p->x_axis_max = 10;
    p->y_axis_automated = false;
    p->y_axis_min = 0;
    p->y_axis_max = 10;
    p->plottables.emplace_back(pw::test::test_bins1D({0, 5, 10}, {4, 8}).copy());
    p->plottables.emplace_back(new pw::test::test_func1D([](float) { return 9.0f; }, 0, 10, 20));
    p->bins_style(0).modeling = "boxes";
    p->bins_style(0).color = kolm::colorf(1, 0, 0);
    p->func_style(0).color = kolm::colorf(0, 0, 1);
    p->func_style(0).line_width = 3;
    v.root().add(p);
  }

  // pixels of the colour in the rectangle of scene coordinates
  int count(const pixels& px, float x0, float y0, float x1, float y1, bool (*is)(const pw::test::rgb&)) {
    int n = 0;
    for (int y = row(y0); y <= row(y1); ++y) {
      for (int x = col(x0); x <= col(x1); ++x) n += is(px.at(x, y)) ? 1 : 0;
    }
    return n;
  }
  static bool red(const pw::test::rgb& c) { return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f; }
  static bool blue(const pw::test::rgb& c) { return c.b > 0.8f && c.r < 0.2f && c.g < 0.2f; }

  tarn::sg::plotter* p = nullptr;
};

}  // namespace

TEST_F(plotter_window, bins_and_a_function) {
  pixels px = frame();
  ASSERT_FALSE(px.empty());
  // first bar: x -0.9 .. 0, up to y = -0.9 + 1.8 x 0.4 = -0.18
  EXPECT_GT(count(px, -0.8f, -0.8f, -0.1f, -0.3f, red), 100);
  EXPECT_EQ(count(px, -0.8f, -0.1f, -0.1f, 0.6f, red), 0);
  // second bar: x 0 .. 0.9, up to y = 0.54
  EXPECT_GT(count(px, 0.1f, 0.1f, 0.8f, 0.45f, red), 100);
  EXPECT_EQ(count(px, 0.1f, 0.62f, 0.8f, 0.65f, red), 0);
  // the curve at y = 0.72 across the data area, and not beyond it
  for (float x : {-0.8f, -0.3f, 0.2f, 0.8f}) {
    EXPECT_GT(count(px, x - 0.01f, 0.68f, x + 0.01f, 0.76f, blue), 0) << x;
  }
  EXPECT_EQ(count(px, -1, 0.68f, -0.93f, 0.76f, blue), 0);
  EXPECT_EQ(count(px, 0.93f, 0.68f, 0.99f, 0.76f, blue), 0);
  EXPECT_EQ(count(px, -0.99f, 0.8f, 0.99f, 0.99f, blue), 0);

  // a taller second bin is drawn at the next frame
  dynamic_cast<pw::test::test_bins1D*>(p->plottables[0].get())->heights[1] = 10;
  p->width.touch();
  px = frame();
  EXPECT_GT(count(px, 0.1f, 0.62f, 0.8f, 0.65f, red), 50);
}
