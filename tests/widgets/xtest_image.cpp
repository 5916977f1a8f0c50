// The image node drawn in a real window through the viewer: a known image
// whose corners land where the geometry puts them, cropped and enlarged,
// seen from behind, rows of odd byte lengths, and a texture wider than the
// context allows.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <memory>
#include <vector>
#include <sstream>
#include <string>

#include "core/img.hpp"
#include "core/mat4.hpp"
#include "sg/color.hpp"
#include "sg/group.hpp"
#include "sg/matrix.hpp"
#include "sg/tarn/gl_manager.hpp"
#include "sg/tarn/viewer.hpp"
#include "support/gl_window.hpp"
#include "support/memory_images.hpp"
#include "support/pixels.hpp"
#include "widgets/tarn/image.hpp"

using pw::test::color_near;
using pw::test::pixels;
using pw::test::region_near;
using pw::test::rgb;

namespace {

const unsigned W = 256;
const unsigned H = 128;

const rgb red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1}, yellow{1, 1, 0}, white{1, 1, 1};
const rgb background{0.25f, 0.25f, 0.25f};
const rgb border{0, 1, 1};

void put(unsigned char* p, const rgb& c) {
  p[0] = static_cast<unsigned char>(c.r * 255);
  p[1] = static_cast<unsigned char>(c.g * 255);
  p[2] = static_cast<unsigned char>(c.b * 255);
}

// RGB, in quarters: red bottom left, green bottom right, blue top left,
// yellow top right
kolm::img<unsigned char> quarters(unsigned w, unsigned h) {
  return pw::test::make_image(w, h, 3, [w, h](unsigned x, unsigned y) {
    bool right = x >= w / 2, top = y >= h / 2;
    pw::test::pixel p{};
    put(p.data(), top ? (right ? yellow : blue) : (right ? green : red));
    return p;
  });
}

class image_window : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.ok()) << w.messages();
    viewer.clear_color() = kolm::colorf(background.r, background.g, background.b);
  }

  // Shows the node under white and a matrix that halves x: a 2:1 texture of
  // height 1 covers the columns 64 ... 191 and the rows 32 ... 95.
  tarn::sg::image* show(float x_scale = 0.5f) {
    kolm::sg::separator* sep = new kolm::sg::separator;
    kolm::sg::color* c = new kolm::sg::color;
    c->rgb = kolm::colorf(1, 1, 1);
    sep->add(c);
    kolm::sg::matrix* m = new kolm::sg::matrix;
    kolm::mat4f s;
    s.set_scale(x_scale, 1, 1);
    m->mtx = s;
    sep->add(m);
    tarn::sg::image* node = new tarn::sg::image;
    node->back_color = kolm::colorf(border.r, border.g, border.b);
    sep->add(node);
    viewer.root().add(sep);
    return node;
  }

  pixels frame() {
    viewer.render();
    return pixels::from_gl(0, 0, W, H);
  }

  pw::test::gl_window w{W, H, "image node"};
  std::ostringstream out;
  tarn::sg::viewer viewer{out, W, H};
};

TEST_F(image_window, cropped_image_corners_on_the_rectangle_corners) {
  tarn::sg::image* node = show();
  node->img = quarters(600, 300);  // 512 x 256 cut from the centre
  pixels p = frame();
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(color_near(p, 64, 32, red));
  EXPECT_TRUE(color_near(p, 191, 32, green));
  EXPECT_TRUE(color_near(p, 64, 95, blue));
  EXPECT_TRUE(color_near(p, 191, 95, yellow));
  EXPECT_TRUE(region_near(p, 66, 34, 60, 28, red));
  EXPECT_TRUE(region_near(p, 130, 66, 60, 28, yellow));
  // just outside: the clear colour
  EXPECT_TRUE(color_near(p, 63, 32, background));
  EXPECT_TRUE(color_near(p, 64, 31, background));
  EXPECT_TRUE(color_near(p, 192, 95, background));
  EXPECT_TRUE(color_near(p, 191, 96, background));
  // texturing is off again after the separator
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_NE(node->get_texture_id(), 0u);
}

// A GL without textures of any size: the power-of-two canvas.
TEST_F(image_window, expanded_image_inside_a_border) {
  viewer.render();  // the capability is asked at the context's first frame
  tarn::sg::gl::set_npot_textures(false);
  tarn::sg::image* node = show();
  node->img = quarters(600, 300);
  node->expand = true;  // 1024 x 512, the image from texel (212, 106) to (811, 405)
  pixels p = frame();
  EXPECT_EQ(out.str(), "");
  // the rectangle's corners are border; one texel is 1/8 pixel
  for (int x : {64, 191}) {
    for (int y : {32, 95}) EXPECT_TRUE(color_near(p, x, y, border)) << x << "," << y;
  }
  EXPECT_TRUE(region_near(p, 64, 32, 26, 64, border));   // left band: columns 64 ... 89
  EXPECT_TRUE(region_near(p, 64, 32, 128, 13, border));  // bottom band: rows 32 ... 44
  // the image's corners, one pixel in
  EXPECT_TRUE(color_near(p, 92, 47, red));
  EXPECT_TRUE(color_near(p, 164, 47, green));
  EXPECT_TRUE(color_near(p, 92, 81, blue));
  EXPECT_TRUE(color_near(p, 164, 81, yellow));
  EXPECT_TRUE(color_near(p, 63, 60, background));
}

// Where the GL takes any size, an expanding node uploads the image as it is:
// no border, no copy, its corners on the rectangle's corners.
TEST_F(image_window, expanded_image_at_its_own_size_where_the_gl_allows) {
  viewer.render();
  ASSERT_TRUE(tarn::sg::gl::npot_textures()) << "Mesa reports textures of any size";
  tarn::sg::image* node = show();
  node->img = quarters(600, 300);
  node->expand = true;
  pixels p = frame();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(node->get_texture_img().width(), 600u);
  EXPECT_EQ(node->get_texture_img().height(), 300u);
  EXPECT_EQ(node->get_texture_img().buffer(), node->img.value().buffer());
  EXPECT_TRUE(color_near(p, 64, 32, red));
  EXPECT_TRUE(color_near(p, 191, 32, green));
  EXPECT_TRUE(color_near(p, 64, 95, blue));
  EXPECT_TRUE(color_near(p, 191, 95, yellow));
  EXPECT_TRUE(color_near(p, 63, 60, background));
  // a node that does not expand keeps its centre cut
  node->expand = false;
  frame();
  EXPECT_EQ(node->get_texture_img().width(), 512u);
  EXPECT_EQ(node->get_texture_img().height(), 256u);
}

// Alpha blends over what lies behind: none shows the background, half of it
// the mean of both.
TEST_F(image_window, alpha_blends_over_the_background) {
  tarn::sg::image* node = show();
  node->img = pw::test::make_image(256, 128, 4, [](unsigned x, unsigned) {
    pw::test::pixel p{};
    p[0] = x < 128 ? 255 : 0;
    p[2] = x < 128 ? 0 : 255;
    p[3] = x < 128 ? 0 : 128;
    return p;
  });
  pixels p = frame();
  EXPECT_EQ(out.str(), "");
  const float a = 128.0f / 255.0f;
  const rgb half{background.r * (1 - a), background.g * (1 - a), a + background.b * (1 - a)};
  EXPECT_TRUE(region_near(p, 66, 34, 60, 60, background, 2.0f / 255));
  EXPECT_TRUE(region_near(p, 130, 34, 60, 60, half, 2.0f / 255));
}

// A node replacing another of the same size writes into the old node's
// texture; another size gets a texture of its own.
TEST_F(image_window, a_new_node_takes_over_the_old_texture) {
  tarn::sg::image* old_node = show();
  old_node->img = quarters(600, 300);
  old_node->expand = true;
  frame();
  const unsigned int id = old_node->get_texture_id();
  ASSERT_NE(id, 0u);

  // the same size, colours turned upside down
  kolm::img<unsigned char> flipped = quarters(600, 300);
  const std::size_t row = 600 * 3;
  std::vector<unsigned char> line(row);
  for (unsigned y = 0; y < 150; ++y) {
    unsigned char* a = flipped.buffer() + y * row;
    unsigned char* b = flipped.buffer() + (299 - y) * row;
    std::memcpy(line.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, line.data(), row);
  }
  struct row_case {
    kolm::img<unsigned char> image;
    bool same_name;
    rgb bottom_left;
  } cases[] = {{flipped, true, blue}, {quarters(300, 150), false, red}};
  for (row_case& c : cases) {
    SCOPED_TRACE(c.same_name ? "same size" : "other size");
    kolm::sg::node* old_sep = viewer.root().children().front();
    tarn::sg::image* node = show();
    node->img = c.image;
    node->expand = true;
    node->update_sg(out);
    node->reset_touched();
    EXPECT_TRUE(node->take_texture(*old_node));
    EXPECT_EQ(old_node->get_texture_id(), 0u);
    viewer.root().remove(old_sep);  // deleted with the old node
    const unsigned int before = node->get_texture_id();
    pixels p = frame();
    EXPECT_EQ(out.str(), "");
    if (c.same_name) {
      EXPECT_EQ(node->get_texture_id(), before);
    }
    EXPECT_NE(node->get_texture_id(), 0u);
    EXPECT_TRUE(color_near(p, 64, 32, c.bottom_left));
    EXPECT_TRUE(color_near(p, 191, 95, c.same_name ? green : yellow));
    old_node = node;
  }
}

TEST_F(image_window, seen_from_behind_only_the_back_face_shows) {
  tarn::sg::image* node = show(-0.5f);  // mirrored: the front faces away
  node->img = quarters(600, 300);
  pixels p = frame();
  EXPECT_TRUE(region_near(p, 64, 32, 128, 64, border));
  EXPECT_TRUE(color_near(p, 63, 60, background));
}

// Rows of a 2-pixel RGB image are 6 bytes: read with the default 4-byte row
// alignment the second row would start 2 bytes late.
TEST_F(image_window, rows_of_odd_byte_length_are_not_sheared) {
  tarn::sg::image* node = show();
  node->img = pw::test::make_image(2, 2, 3, [](unsigned x, unsigned y) {
    pw::test::pixel p{};
    put(p.data(), y ? (x ? white : blue) : (x ? green : red));
    return p;
  });
  pixels p = frame();
  EXPECT_EQ(out.str(), "");
  // square texture: columns 96 ... 159, texel centres at 112 and 144 (the
  // linear filter blends a little in from the neighbours)
  EXPECT_TRUE(color_near(p, 112, 48, red, 0.05f));
  EXPECT_TRUE(color_near(p, 143, 48, green, 0.05f));
  EXPECT_TRUE(color_near(p, 112, 79, blue, 0.05f));
  EXPECT_TRUE(color_near(p, 143, 79, white, 0.05f));
}

// A texture side over GL_MAX_TEXTURE_SIZE cannot be uploaded: the texture is
// halved until it fits, and the image shows.
TEST_F(image_window, texture_wider_than_the_context_allows_is_reduced) {
  GLint max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  ASSERT_GT(max, 0);
  EXPECT_EQ(tarn::sg::image::max_texture_size(), unsigned(max));
  const unsigned w2 = 2 * unsigned(max), h2 = 4;
  tarn::sg::image* node = show();
  node->img = pw::test::filled_image(w2, h2, 1, {200});
  node->limit = 0;
  pixels p = frame();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(node->get_texture_img().width(), unsigned(max));
  EXPECT_EQ(node->get_texture_img().height(), 2u);
  EXPECT_NE(node->get_texture_id(), 0u);
  const float g = 200.0f / 255;
  EXPECT_TRUE(color_near(p, 128, 64, {g, g, g}));
}

TEST_F(image_window, frame_around_the_rectangle) {
  tarn::sg::image* node = show();
  node->img = quarters(600, 300);
  node->show_frame = true;
  pixels p = frame();
  // 0.01 outside, 4 pixels wide: scaled x by 0.5, 0.005 x 128 = 0.64 pixel
  // right of the rectangle, 0.64 pixel above it
  EXPECT_TRUE(color_near(p, 128, 97, red));
  EXPECT_TRUE(color_near(p, 193, 64, red));
  EXPECT_TRUE(color_near(p, 128, 100, background));
}

}  // namespace

// The image node queues its texture name when it goes; a viewer that goes
// with it has no frame left to give the name back, so it does so itself
// while its context is current, and leaves the names alone when it is not.
TEST_F(image_window, a_destroyed_viewer_gives_the_queued_textures_back) {
  for (bool current : {true, false}) {
    SCOPED_TRACE(current ? "context current" : "no context current");
    std::unique_ptr<tarn::sg::viewer> own(new tarn::sg::viewer(out, W, H));
    tarn::sg::image* node = new tarn::sg::image;
    node->img = quarters(64, 32);
    own->root().add(node);
    own->render();
    const GLuint id = node->get_texture_id();
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(glIsTexture(id));
    if (!current) {
      ASSERT_TRUE(glXMakeCurrent(w.display(), None, nullptr));
    }
    own.reset();
    ASSERT_TRUE(w.make_current());
    EXPECT_EQ(glIsTexture(id) == GL_TRUE, !current);
    if (!current) glDeleteTextures(1, &id);
  }
  EXPECT_EQ(out.str(), "");
}
