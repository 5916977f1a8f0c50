// Buttons drawn for real through the OpenGL back end on the fixture's Xvfb,
// under an orthographic camera that shows x and y from -1 to 1: an armed
// button shows the arm colour at its centre and its normal back again once
// disarmed; a text button's glyphs are filled in the text colour over its
// back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "sg/matrix.hpp"
#include "sg/tarn/text_freetype.hpp"
#include "support/fonts.hpp"
#include "support/pixels.hpp"
#include "support/viewer_window.hpp"
#include "widgets/arrow_button.hpp"
#include "widgets/tarn/text_button.hpp"

namespace {

using pw::test::color_near;
using pw::test::pixels;

const unsigned W = 100;
const unsigned H = 100;
const pw::test::rgb blue{0, 0, 1};
const pw::test::rgb white{1, 1, 1};
const pw::test::rgb black{0, 0, 0};
const pw::test::rgb grey{0.750011f, 0.750011f, 0.750011f};

class button_window : public pw::test::viewer_window {
 protected:
  button_window() : viewer_window(W, H, blue) {}
  void SetUp() override {
    viewer_window::SetUp();
    if (HasFatalFailure()) return;
    add_unit_camera();
  }
};

}  // namespace

TEST_F(button_window, armed_button_shows_the_arm_colour_at_its_centre) {
  tarn::sg::text_button* b = new tarn::sg::text_button;
  b->width = 1.2f;
  b->height = 0.8f;
  v.root().add(b);

  pixels p = frame();
  ASSERT_FALSE(p.empty());
  EXPECT_TRUE(color_near(p, col(0), row(0), white));
  EXPECT_TRUE(color_near(p, col(0.9f), row(0), blue));  // outside the back

  b->arm();
  p = frame();
  EXPECT_TRUE(color_near(p, col(0), row(0), grey));
  EXPECT_TRUE(color_near(p, col(0.5f), row(0.3f), grey));
  // the border stays black over the back, drawn in front of it
  EXPECT_TRUE(color_near(p, col(0), row(0.4f) - 1, black) || color_near(p, col(0), row(0.4f), black));

  b->disarm();
  p = frame();
  EXPECT_TRUE(color_near(p, col(0), row(0), white));
  EXPECT_EQ(out.str(), "");
}

TEST_F(button_window, arrow_button_triangle_over_its_armed_back) {
  kolm::sg::arrow_button* b = new kolm::sg::arrow_button;
  b->width = 1.0f;
  b->height = 1.0f;
  b->arrow = kolm::sg::arrow_right;
  b->arm();
  v.root().add(b);
  pixels p = frame();
  ASSERT_FALSE(p.empty());
  // triangle (-0.4, -0.4), (0.4, 0), (-0.4, 0.4)
  EXPECT_TRUE(color_near(p, col(-0.2f), row(0), black));
  EXPECT_TRUE(color_near(p, col(0.3f), row(0.3f), grey));
  EXPECT_TRUE(color_near(p, col(-0.45f), row(0), grey));
  EXPECT_EQ(out.str(), "");
}

TEST_F(button_window, text_button_glyphs_are_filled_in_the_text_colour) {
  pw::test::build_fonts fonts;
  ASSERT_TRUE(fonts.ok());
  tarn::sg::text_button* b = new tarn::sg::text_button;
  b->width = 1.6f;
  b->height = 1.0f;
  b->set_arconf("l");  // one plain stem, clockwise outlines
  b->color = kolm::colorf(1, 0, 0);
  v.root().add(b);

  pixels p = frame();
  ASSERT_FALSE(p.empty());
  ASSERT_NE(b->text_node, nullptr);
  const auto* t = static_cast<const tarn::sg::text_freetype*>(b->text_node);
  ASSERT_FALSE(t->records().empty()) << out.str();
  float mn_x = 1e30f, mx_x = -1e30f, mn_y = 1e30f, mx_y = -1e30f;
  for (const auto& r : t->records())
    for (unsigned k = 0; k < r.count; k++) {
      float x = t->xy_points()[r.start + 2 * k], y = t->xy_points()[r.start + 2 * k + 1];
      mn_x = std::min(mn_x, x);
      mx_x = std::max(mx_x, x);
      mn_y = std::min(mn_y, y);
      mx_y = std::max(mx_y, y);
    }
  // the glyph's frame is the text matrix's translation
  const kolm::mat4f& m = static_cast<const kolm::sg::matrix*>(b->text_sep.children().at(1))->mtx.value();
  mn_x += m[12];
  mx_x += m[12];
  mn_y += m[13];
  mx_y += m[13];
  ASSERT_GT(col(mx_x) - col(mn_x), 4) << "stem too thin to test";
  // centred; the measured block is 0.9 of the back high, the ink inside it
  EXPECT_NEAR((mn_x + mx_x) / 2, 0.0f, 0.02f);
  float bx0, by0, bz0, bx1, by1, bz1;
  t->get_bounds(t->height.value(), bx0, by0, bz0, bx1, by1, bz1);
  EXPECT_NEAR(by1 - by0, 0.9f, 1e-4f);
  EXPECT_GE(mn_y, -0.45f - 1e-4f);
  EXPECT_LE(mx_y, 0.45f + 1e-4f);
  const pw::test::rgb red{1, 0, 0};
  const float cx = (mn_x + mx_x) / 2, cy = (mn_y + mx_y) / 2;
  EXPECT_TRUE(color_near(p, col(cx), row(cy), red));
  EXPECT_TRUE(color_near(p, col(cx), row(cy + 0.3f * (mx_y - mn_y)), red));
  EXPECT_TRUE(color_near(p, col(mx_x + 0.15f), row(cy), white));
  EXPECT_TRUE(color_near(p, col(mn_x - 0.15f), row(cy), white));

  // armed: the glyph stays in front of the grey back
  b->arm();
  p = frame();
  EXPECT_TRUE(color_near(p, col(cx), row(cy), red));
  EXPECT_TRUE(color_near(p, col(mx_x + 0.15f), row(cy), grey));
  EXPECT_EQ(out.str(), "");
}
