// The colour chooser in a real window: a clicked swatch shows its colour
// and becomes the value, which the result line then shows.

#include <gtest/gtest.h>

#include "panel_window.hpp"
#include "panels/tarn/colors.hpp"

namespace {

using pw::test::color_near;
using pw::test::pixels;
using pw::test::rgb;

// 1.98 x 1.6: cells of 0.18 x 0.2; swatch i is centred at
// (-0.9 + 0.18 (i % 11), 0.5 - 0.2 (i / 11)).
class colors_window : public pw::test::panel_window {
 protected:
  colors_window() : panel_window(300, 300, "colour chooser") {}
  void SetUp() override {
    panel_window::SetUp();
    if (HasFatalFailure()) return;
    c = new tarn::sg::colors;
    c->width = 1.98f;
    c->height = 1.6f;
    v.root().add(c);
  }
  float sx(int i) const { return -0.9f + 0.18f * (i % 11); }
  float sy(int i) const { return 0.5f - 0.2f * (i / 11); }
  int result_ink(const pixels& p) {
    int ink = 0;
    for (int y = row(0.62f); y < row(0.78f); y++)
      for (int x = col(-0.95f); x < col(0.95f); x++) ink += color_near(p, x, y, rgb{0, 0, 0}, 0.3f) ? 1 : 0;
    return ink;
  }
  tarn::sg::colors* c = nullptr;
};

}  // namespace

TEST_F(colors_window, a_clicked_swatch_becomes_the_value) {
  pixels p = frame();
  EXPECT_TRUE(color_near(p, col(sx(47)), row(sy(47)), rgb{1, 0, 0}));  // red
  EXPECT_TRUE(color_near(p, col(sx(3)), row(sy(3)), rgb{0, 0, 1}));    // blue
  EXPECT_EQ(result_ink(p), 0);
  ASSERT_TRUE(click(sx(47), sy(47)));
  EXPECT_EQ(c->value.value(), "1 0 0 red");
  EXPECT_GT(result_ink(frame()), 20);
  ASSERT_TRUE(click(-0.9f, -0.7f));  // "C"
  EXPECT_EQ(c->value.value(), "");
  EXPECT_EQ(result_ink(frame()), 0);
  EXPECT_EQ(out.str(), "");
}
