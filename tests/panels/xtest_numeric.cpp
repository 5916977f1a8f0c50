// The keypad in a real window: keys pressed with real clicks edit the value
// and the result line shows it.

#include <gtest/gtest.h>

#include "panel_window.hpp"
#include "panels/tarn/numeric.hpp"

namespace {

using pw::test::color_near;
using pw::test::pixels;
using pw::test::rgb;

// 1.8 x 1.8 centred: six rows of 0.3, three columns of 0.6. Key row r,
// column c is centred at (-0.6 + 0.6 c, 0.45 - 0.3 r); the result line at
// y 0.75.
class keypad_window : public pw::test::panel_window {
 protected:
  keypad_window() : panel_window(300, 300, "numeric keypad") {}
  void SetUp() override {
    panel_window::SetUp();
    if (HasFatalFailure()) return;
    n = new tarn::sg::numeric;
    n->width = 1.8f;
    n->height = 1.8f;
    n->type = kolm::sg::number_uint;
    v.root().add(n);
  }
  // black text pixels in the left half of the result line
  int result_ink(const pixels& p) {
    int ink = 0;
    for (int y = row(0.65f); y < row(0.85f); y++)
      for (int x = col(-0.88f); x < col(0.0f); x++) ink += color_near(p, x, y, rgb{0, 0, 0}, 0.3f) ? 1 : 0;
    return ink;
  }
  tarn::sg::numeric* n = nullptr;
};

}  // namespace

TEST_F(keypad_window, clicked_keys_type_into_the_result_line) {
  pixels before = frame();
  EXPECT_EQ(result_ink(before), 0);
  EXPECT_TRUE(color_near(before, col(-0.5f), row(0.75f), rgb{1, 1, 1}));
  ASSERT_TRUE(click(0.0f, 0.45f - 0.6f));   // "2"
  ASSERT_TRUE(click(-0.6f, 0.45f - 0.9f));  // "0"
  EXPECT_EQ(n->value.value(), "20");
  pixels typed = frame();
  EXPECT_GT(result_ink(typed), 20);
  ASSERT_TRUE(click(-0.6f, 0.45f - 1.2f));  // "C"
  EXPECT_EQ(n->value.value(), "");
  EXPECT_EQ(result_ink(frame()), 0);
  EXPECT_EQ(out.str(), "");
}
