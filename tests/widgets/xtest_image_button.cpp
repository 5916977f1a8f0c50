// Image buttons drawn for real on the fixture's Xvfb, with icons read from
// PNG and JPEG files that ImageMagick makes for the test: the icon's
// quarters land where the geometry puts them, upright, over the button's
// back; without a back only the icon shows; the caption lies in the band
// under the icon.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/img.hpp"
#include "data/tarn/image_file.hpp"
#include "support/image_fixtures.hpp"
#include "support/xvfb_env.hpp"
#include "widget_window.hpp"
#include "widgets/tarn/image_button.hpp"

namespace {

using pw::test::color_near;
using pw::test::convert;
using pw::test::pixels;
using pw::test::region_near;
using pw::test::rgb;

const rgb background{1, 0, 1};
const rgb white{1, 1, 1};
const rgb black{0, 0, 0};
const rgb red{1, 0, 0}, lime{0, 1, 0}, blue{0, 0, 1}, yellow{1, 1, 0};

class image_button_window : public pw::test::widget_window {
 protected:
  image_button_window() : widget_window("image buttons", background) {}
  // 64 x 64 in quarters, as seen: red top left, lime top right, blue bottom
  // left, yellow bottom right
  kolm::img<unsigned char> quarters_png() {
    const std::string path = dir.file("quarters.png");
    if (!convert({"(", "-size", "32x32", "xc:red", "xc:lime", "+append", ")", "(", "-size", "32x32", "xc:blue",
                  "xc:yellow", "+append", ")", "-append", "-type", "TrueColor", "PNG24:" + path}))
      return kolm::img<unsigned char>();
    kolm::img<unsigned char> icon;
    tarn::read_image_file(out, path, tarn::shown_image_max_pixels, icon);
    return icon;
  }

  pw::test::temp_dir dir;
};

}  // namespace

TEST_F(image_button_window, png_icon_quarters_upright_over_the_back) {
  kolm::img<unsigned char> icon = quarters_png();
  ASSERT_EQ(icon.width(), 64u) << out.str();
  ASSERT_EQ(icon.height(), 64u);
  ASSERT_EQ(icon.bpp(), 3u);

  tarn::sg::image_button* b = new tarn::sg::image_button;
  b->width = 1.6f;
  b->height = 1.6f;
  b->img = icon;
  v.root().add(b);

  pixels p = frame();
  ASSERT_FALSE(p.empty());
  // the icon is 0.9 x 1.6 = 1.44 high and square: -0.72 .. 0.72
  EXPECT_TRUE(region_near(p, col(-0.6f), row(0.15f), 40, 40, red));
  EXPECT_TRUE(region_near(p, col(0.15f), row(0.15f), 40, 40, lime));
  EXPECT_TRUE(region_near(p, col(-0.6f), row(-0.6f), 40, 40, blue));
  EXPECT_TRUE(region_near(p, col(0.15f), row(-0.6f), 40, 40, yellow));
  // the white back around it, inside the border, and nothing outside
  EXPECT_TRUE(color_near(p, col(0), row(0.76f), white));
  EXPECT_TRUE(color_near(p, col(-0.76f), row(0), white));
  EXPECT_TRUE(color_near(p, col(0.76f), row(-0.76f), white));
  EXPECT_TRUE(color_near(p, col(0.9f), row(0), background));
  EXPECT_TRUE(color_near(p, col(0), row(-0.9f), background));
  EXPECT_EQ(out.str(), "");

  // armed: the back turns grey, the icon keeps its colours
  b->arm();
  p = frame();
  EXPECT_TRUE(color_near(p, col(0), row(0.76f), rgb{0.750011f, 0.750011f, 0.750011f}));
  EXPECT_TRUE(color_near(p, col(-0.36f), row(0.36f), red));

  // without its back only the icon is drawn
  b->disarm();
  b->back_visible = false;
  p = frame();
  EXPECT_TRUE(color_near(p, col(0), row(0.76f), background));
  EXPECT_TRUE(color_near(p, col(0.36f), row(-0.36f), yellow));
}

TEST_F(image_button_window, image_factor_sets_the_icon_height) {
  kolm::img<unsigned char> icon = quarters_png();
  ASSERT_FALSE(icon.is_empty()) << out.str();
  tarn::sg::image_button* b = new tarn::sg::image_button;
  b->width = 1.6f;
  b->height = 1.6f;
  b->image_factor = 0.5f;  // 0.8 high: -0.4 .. 0.4
  b->img = icon;
  v.root().add(b);
  pixels p = frame();
  EXPECT_TRUE(color_near(p, col(-0.3f), row(0.3f), red));
  EXPECT_TRUE(color_near(p, col(0.3f), row(-0.3f), yellow));
  EXPECT_TRUE(color_near(p, col(-0.5f), row(0.5f), white));
  EXPECT_TRUE(color_near(p, col(0.5f), row(-0.5f), white));
}

TEST_F(image_button_window, jpeg_icon_with_its_caption_in_the_band_below) {
  const std::string path = dir.file("icon.jpg");
  ASSERT_TRUE(convert({"-size", "48x48", "xc:rgb(40,160,200)", "-quality", "95", path}));
  kolm::img<unsigned char> icon;
  ASSERT_TRUE(tarn::read_image_file(out, path, tarn::shown_image_max_pixels, icon)) << out.str();
  ASSERT_EQ(icon.bpp(), 3u);

  tarn::sg::image_text_button* b = new tarn::sg::image_text_button;
  b->width = 1.6f;
  b->height = 1.6f;
  b->image_factor = 0.6f;  // icon 0.96 high; band (1.6 - 0.96) / 2 = 0.32 below it
  b->img = icon;
  b->caption.strings.add("HH");
  b->caption.font = kolm::sg::font_arialbd_ttf();
  b->caption.front_face = kolm::sg::cw;
  b->caption.scale_to_fit = true;
  b->caption.hjust = kolm::sg::center;
  v.root().add(b);

  pixels p = frame();
  // 48 x 48 is cropped to its centred 32 x 32: the colour fills the icon
  const rgb icon_color{40 / 255.f, 160 / 255.f, 200 / 255.f};
  EXPECT_TRUE(region_near(p, col(-0.4f), row(-0.4f), 80, 80, icon_color, 6 / 255.f));
  // glyphs in the band -0.8 .. -0.48, none above the icon
  int band_black = 0, top_black = 0;
  for (int y = row(-0.8f) + 2; y < row(-0.48f) - 1; y++)
    for (int x = col(-0.7f); x < col(0.7f); x++) band_black += color_near(p, x, y, black, 0.2f) ? 1 : 0;
  for (int y = row(0.49f) + 1; y < row(0.8f) - 2; y++)
    for (int x = col(-0.7f); x < col(0.7f); x++) top_black += color_near(p, x, y, black, 0.2f) ? 1 : 0;
  EXPECT_GT(band_black, 20) << out.str();
  EXPECT_EQ(top_black, 0);
  // the band's middle row around the glyphs is the white back
  EXPECT_TRUE(color_near(p, col(-0.75f), row(-0.64f), white));
  EXPECT_TRUE(color_near(p, col(0.75f), row(-0.64f), white));
}
