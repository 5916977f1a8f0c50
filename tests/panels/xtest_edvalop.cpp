// The expression editor in a real window: a real click on "+" turns the
// typeset formula 0 into 0 + ?, which then spans more of the result row, and
// a click on "Undo" brings the single 0 back.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/valop.hpp"
#include "panel_window.hpp"
#include "panels/tarn/edvalop.hpp"

namespace {

using pw::test::color_near;
using pw::test::pixels;
using pw::test::rgb;

// 1.9 x 1.5 centred: five rows of 0.3 (the result row from y 0.45 to 0.75),
// five columns of 0.38; button (r, c) at (-0.76 + 0.38 c, 0.3 - 0.3 r).
class editor_window : public pw::test::panel_window {
 protected:
  editor_window() : panel_window("expression editor", rgb{0, 0, 1}) {}
  void SetUp() override {
    panel_window::SetUp();
    if (HasFatalFailure()) return;
    e = new tarn::sg::edvalop;
    e->width = 1.9f;
    e->height = 1.5f;
    v.root().add(e);
  }
  // the columns between the leftmost and the rightmost black pixel of the
  // result row, 0 when it holds none
  int formula_span(const pixels& p) {
    int lo = 1 << 30, hi = -1;
    for (int y = row(0.46f); y <= row(0.74f); y++)
      for (int x = col(-0.95f); x <= col(0.95f); x++)
        if (color_near(p, x, y, rgb{0, 0, 0}, 0.3f)) {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
    return hi < 0 ? 0 : hi - lo + 1;
  }
  std::string tree() const {
    kolm::valop2s w;
    return w.visit(*e->root()) ? w.out() : "<refused>";
  }
  tarn::sg::edvalop* e = nullptr;
};

}  // namespace

TEST_F(editor_window, clicked_operator_changes_the_typeset_formula) {
  pixels p = frame();
  ASSERT_FALSE(p.empty());
  const int zero = formula_span(p);
  EXPECT_GT(zero, 3) << out.str();
  ASSERT_EQ(press(-0.76f, 0.0f), 1);  // "+"
  EXPECT_EQ(tree(), "0+?");
  const int sum = formula_span(frame());
  EXPECT_GT(sum, 2 * zero);
  ASSERT_EQ(press(0.38f, -0.6f), 1);  // "Undo"
  EXPECT_EQ(tree(), "0");
  EXPECT_EQ(formula_span(frame()), zero);
  EXPECT_EQ(out.str(), "");
}
