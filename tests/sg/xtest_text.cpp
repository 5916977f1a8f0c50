// Text nodes drawn for real through the OpenGL back end on the fixture's
// Xvfb: a pixel on a glyph's stroke takes the text colour, one beside it the
// clear colour. Identity cameras: the nodes' local coordinates are clip space.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "sg/color.hpp"
#include "sg/tarn/text_freetype.hpp"
#include "sg/text_hershey.hpp"
#include "support/fonts.hpp"
#include "support/pixels.hpp"
#include "support/viewer_window.hpp"

namespace {

using pw::test::color_near;
using pw::test::pixels;

const unsigned W = 96;
const unsigned H = 96;
const pw::test::rgb black{0, 0, 0};
const pw::test::rgb white{1, 1, 1};

class text_window : public pw::test::viewer_window {
 protected:
  text_window() : viewer_window(W, H, white) {}
  void SetUp() override {
    viewer_window::SetUp();
    if (HasFatalFailure()) return;
    kolm::sg::color* c = new kolm::sg::color;
    c->rgb = kolm::colorf(0, 0, 0);
    v.root().add(c);
  }
};

}  // namespace

TEST_F(text_window, hershey_stroke_is_drawn_in_the_text_colour) {
  kolm::sg::text_hershey* t = new kolm::sg::text_hershey;
  t->strings.add("I");  // one vertical stroke
  t->height = 0.8f;
  t->hjust = kolm::sg::center;
  t->vjust = kolm::sg::middle;
  v.root().add(t);
  std::vector<float> segs;
  t->get_segments(segs);
  ASSERT_EQ(segs.size(), 4u);
  ASSERT_FLOAT_EQ(segs[0], segs[2]);
  const float x = segs[0], y = (segs[1] + segs[3]) / 2;

  pixels p = frame();
  ASSERT_FALSE(p.empty());
  // a one-pixel line: the stroke's column or a neighbour
  bool hit = false;
  for (int dx = -1; dx <= 1; dx++) hit = hit || color_near(p, col(x) + dx, row(y), black);
  EXPECT_TRUE(hit) << "no black pixel beside column " << col(x) << " row " << row(y);
  EXPECT_TRUE(color_near(p, col(x) + 8, row(y), white));
  EXPECT_TRUE(color_near(p, col(x), row(segs[1] > segs[3] ? segs[1] : segs[3]) + 8, white));
  EXPECT_EQ(out.str(), "");
}

TEST_F(text_window, freetype_glyphs_are_filled) {
  pw::test::build_fonts fonts;
  ASSERT_TRUE(fonts.ok());
  tarn::sg::text_freetype* t = new tarn::sg::text_freetype;
  t->font = kolm::sg::font_arialbd_ttf();
  t->strings.add("l");  // a plain stem
  t->height = 1.0f;
  t->hjust = kolm::sg::center;
  t->vjust = kolm::sg::middle;
  // TrueType outer contours run clockwise: the widgets draw this font with
  // clockwise front faces, as back faces are culled
  t->front_face = kolm::sg::cw;
  v.root().add(t);

  pixels p = frame();
  ASSERT_FALSE(p.empty());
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
  ASSERT_GT(col(mx_x) - col(mn_x), 4) << "stem too thin to test";
  const float cx = (mn_x + mx_x) / 2, cy = (mn_y + mx_y) / 2;
  EXPECT_TRUE(color_near(p, col(cx), row(cy), black));
  EXPECT_TRUE(color_near(p, col(cx), row(cy + 0.25f * (mx_y - mn_y)), black));
  EXPECT_TRUE(color_near(p, col(mx_x) + 6, row(cy), white));
  EXPECT_TRUE(color_near(p, col(mn_x) - 6, row(cy), white));

  // outline strips leave the inside of the stem empty
  t->modeling = kolm::sg::font_outline;
  p = frame();
  EXPECT_TRUE(color_near(p, col(cx), row(cy), white));
  EXPECT_EQ(out.str(), "");
}
