// Image buttons: the icon's place and depth, the caption band of the
// image-and-text button, picking through the back only, class tests, copies
// and the texture handed back after a rebuild.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/img.hpp"
#include "sg/bbox_action.hpp"
#include "sg/color.hpp"
#include "sg/matrix.hpp"
#include "sg/noderef.hpp"
#include "sg/normal.hpp"
#include "sg/search_action.hpp"
#include "support/fonts.hpp"
#include "support/memory_images.hpp"
#include "support/recording_render.hpp"
#include "widgets/tarn/image.hpp"
#include "widgets/tarn/image_button.hpp"
#include "pick_scene.hpp"
#include "world_draws.hpp"

using kolm::colorf;
using pw::test::recording_render;
using tarn::sg::image_button;
using tarn::sg::image_text_button;

namespace {

// An owning RGB image of w x h pixels, every pixel (200, 10, 20).
kolm::img<unsigned char> rgb_image(unsigned w, unsigned h) { return pw::test::filled_image(w, h, 3, {200, 10, 20}); }

// the node picked at scene point (x, y) of a 200 x 200 window showing -1..1
kolm::sg::node* picked(kolm::sg::node& n, float x, float y) {
  std::ostringstream out;
  return pw::test::picked(out, n, x, y);
}

class fonts : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_fonts.ok()); }
  std::ostringstream out;
  pw::test::build_fonts m_fonts;
};

}  // namespace

TEST(image_button, fields_defaults_and_class_tests) {
  image_button b;
  EXPECT_EQ(b.s_cls(), "tarn::sg::image_button");
  // the back area's seven, then arm_color, back_visible, color, img, image_factor
  ASSERT_EQ(b.fields().size(), 12u);
  EXPECT_EQ(b.fields()[7], &b.arm_color);
  EXPECT_EQ(b.fields()[8], &b.back_visible);
  EXPECT_EQ(b.fields()[9], &b.color);
  EXPECT_EQ(b.fields()[10], &b.img);
  EXPECT_EQ(b.fields()[11], &b.image_factor);
  EXPECT_TRUE(b.back_visible.value());
  EXPECT_EQ(b.color.value(), colorf(1, 1, 1));
  EXPECT_FLOAT_EQ(b.image_factor.value(), 0.9f);
  EXPECT_EQ(b.arm_color.value(), colorf(0.750011f, 0.750011f, 0.750011f));
  EXPECT_TRUE(b.img.value().is_empty());

  void* part = b.cast("kolm::sg::base_button");
  EXPECT_EQ(part, static_cast<kolm::sg::base_button*>(&b));
  EXPECT_NE(part, static_cast<void*>(&b));
  EXPECT_EQ(b.cast("kolm::sg::back_area"), static_cast<void*>(&b));
  EXPECT_EQ(b.cast("tarn::sg::image_button"), static_cast<void*>(&b));
  EXPECT_EQ(b.cast("kolm::sg::node"), static_cast<void*>(static_cast<kolm::sg::node*>(&b)));
  EXPECT_EQ(b.cast("tarn::sg::image_text_button"), nullptr);
  EXPECT_EQ(b.cast("tarn::sg::text"), nullptr);

  image_text_button t;
  EXPECT_EQ(t.s_cls(), "tarn::sg::image_text_button");
  EXPECT_EQ(t.fields().size(), 12u);
  EXPECT_EQ(t.cast("tarn::sg::image_text_button"), static_cast<void*>(&t));
  EXPECT_EQ(t.cast("tarn::sg::image_button"), static_cast<void*>(&t));
  EXPECT_EQ(t.cast("kolm::sg::back_area"), static_cast<void*>(&t));
  EXPECT_EQ(t.cast("kolm::sg::base_button"), static_cast<kolm::sg::base_button*>(&t));
  EXPECT_NE(t.cast("kolm::sg::base_button"), static_cast<void*>(&t));
  EXPECT_EQ(t.cast("tarn::sg::text"), nullptr);
  EXPECT_EQ(t.cast("tarn::sg::text_button"), nullptr);
}

TEST(image_button, icon_is_drawn_factor_high_centred_at_depth_one) {
  std::ostringstream out;
  // before the buttons: their image nodes give their texture names back to it
  recording_render r(out, 100, 100);
  image_button b;
  b.width = 3.0f;
  b.height = 2.0f;
  b.color = colorf(0.5f, 0.25f, 1.0f);
  b.img = rgb_image(8, 8);
  b.render(r);
  EXPECT_FALSE(b.touched());

  // colour, reference to the matrix, normal, image
  ASSERT_EQ(b.image_sep.children().size(), 4u);
  auto* c = dynamic_cast<kolm::sg::color*>(b.image_sep.children()[0]);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->rgb.value(), colorf(0.5f, 0.25f, 1.0f));
  EXPECT_FLOAT_EQ(c->transparency.value(), 0.0f);
  auto* ref = dynamic_cast<kolm::sg::noderef*>(b.image_sep.children()[1]);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(&ref->referenced(), &b.image_matrix);
  auto* nm = dynamic_cast<kolm::sg::normal*>(b.image_sep.children()[2]);
  ASSERT_NE(nm, nullptr);
  EXPECT_EQ(nm->vec.value(), kolm::vec3f(0, 0, 1));
  auto* icon = dynamic_cast<tarn::sg::image*>(b.image_sep.children()[3]);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->back_color.value(), colorf(0.5f, 0.25f, 1.0f));
  EXPECT_TRUE(icon->img.value().equal(b.img.value()));
  // owned pixels are duplicated for the image node
  EXPECT_NE(icon->img.value().buffer(), b.img.value().buffer());
  EXPECT_FALSE(icon->expand.value());
  EXPECT_FLOAT_EQ(icon->height.value(), 1.0f);

  // translation (0, 0, 1) times scale (d, d, 1), d = 2 x 0.9
  const kolm::mat4f& m = b.image_matrix.mtx.value();
  EXPECT_FLOAT_EQ(m.value(0, 0), 1.8f);
  EXPECT_FLOAT_EQ(m.value(1, 1), 1.8f);
  EXPECT_FLOAT_EQ(m.value(2, 2), 1.0f);
  EXPECT_FLOAT_EQ(m.value(3, 3), 1.0f);
  EXPECT_FLOAT_EQ(m.value(0, 3), 0.0f);
  EXPECT_FLOAT_EQ(m.value(1, 3), 0.0f);
  EXPECT_FLOAT_EQ(m.value(2, 3), 1.0f);

  // the icon's back face: a square 1.8 high centred on the origin, at depth 1
  std::vector<pw::test::world_box> back = pw::test::boxes(r, 4, 1.0f);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_NEAR(back[0].ymin, -0.9f, 1e-5);
  EXPECT_NEAR(back[0].ymax, 0.9f, 1e-5);
  EXPECT_NEAR(back[0].xmin, -0.9f, 1e-5);
  EXPECT_NEAR(back[0].xmax, 0.9f, 1e-5);
  // the back area's fill under it, 3 x 2
  std::vector<pw::test::world_box> fill = pw::test::boxes(r, 6, 0.0f);
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_NEAR(fill[0].w(), 3.0f, 1e-5);
  EXPECT_NEAR(fill[0].h(), 2.0f, 1e-5);
}

TEST(image_button, shared_icon_pixels_stay_shared) {
  kolm::img<unsigned char> src = rgb_image(4, 4);
  image_button b;
  b.img = kolm::img<unsigned char>(4, 4, 3, src.buffer(), false);
  b.update_sg();
  auto* icon = dynamic_cast<tarn::sg::image*>(b.image_sep.children().at(3));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->img.value().buffer(), src.buffer());
  EXPECT_FALSE(icon->img.value().owner());
}

TEST(image_button, without_icon_or_size_only_the_back_is_built) {
  std::ostringstream out;
  recording_render r(out, 100, 100);
  struct row {
    float width, height;
    kolm::img<unsigned char> icon;
    std::size_t back_nodes;
  };
  std::vector<row> rows;
  rows.push_back({1, 1, kolm::img<unsigned char>(), 6});
  rows.push_back({1, 1, kolm::img<unsigned char>(4, 4, 3, nullptr, false), 6});
  rows.push_back({1, 1, kolm::img<unsigned char>(4, 4, 0, new unsigned char[16], true), 6});
  rows.push_back({0, 1, rgb_image(2, 2), 0});
  rows.push_back({1, -1, rgb_image(2, 2), 0});
  for (const row& rw : rows) {
    image_button b;
    b.width = rw.width;
    b.height = rw.height;
    b.img = rw.icon;
    b.render(r);
    EXPECT_TRUE(b.image_sep.children().empty());
    EXPECT_EQ(b.back_sep.children().size(), rw.back_nodes);
    EXPECT_FALSE(b.touched());
    // still picked through its back, when it has one
    EXPECT_EQ(picked(b, 0, 0), rw.back_nodes ? &b : nullptr);
  }
}

TEST(image_button, picked_over_its_back_as_the_button_never_without_it) {
  std::ostringstream out;
  // before the buttons: their image nodes give their texture names back to it
  recording_render r(out, 100, 100);
  image_button b;
  b.img = rgb_image(4, 4);
  // inside the icon and outside it but on the back
  EXPECT_EQ(picked(b, 0, 0), &b);
  EXPECT_EQ(picked(b, 0.48f, -0.48f), &b);
  EXPECT_EQ(picked(b, 0.7f, 0), nullptr);

  b.back_visible = false;
  EXPECT_EQ(picked(b, 0, 0), nullptr);
  EXPECT_EQ(picked(b, 0.48f, -0.48f), nullptr);
  // the icon is still drawn, the back is not
  b.render(r);
  EXPECT_EQ(pw::test::boxes(r, 6, 0.0f).size(), 0u);
  EXPECT_EQ(pw::test::boxes(r, 4, 1.0f).size(), 1u);
}

TEST(image_button, search_finds_the_button_then_the_generated_nodes) {
  image_button b;
  b.img = rgb_image(4, 4);
  std::ostringstream out;
  kolm::sg::search_action s(out);
  s.set_class_name("tarn::sg::image");
  b.search(s);
  ASSERT_EQ(s.objs().size(), 1u);
  EXPECT_EQ(s.objs()[0], b.image_sep.children()[3]);

  b.back_visible = false;
  kolm::sg::search_action v(out);
  v.set_class_name("kolm::sg::vertices");
  b.search(v);
  EXPECT_TRUE(v.objs().empty());
  b.back_visible = true;
  kolm::sg::search_action v2(out);
  v2.set_class_name("kolm::sg::vertices");
  b.search(v2);
  EXPECT_EQ(v2.objs().size(), 2u);
}

TEST(image_button, arming_rebuilds_with_the_arm_colour_and_a_new_icon_node) {
  std::ostringstream out;
  // before the buttons: their image nodes give their texture names back to it
  recording_render r(out, 100, 100);
  image_button b;
  b.img = rgb_image(4, 4);
  b.render(r);
  kolm::sg::node* first = b.image_sep.children().at(3);
  b.render(r);
  EXPECT_EQ(b.image_sep.children().at(3), first);  // nothing changed, nothing rebuilt

  b.arm();
  EXPECT_EQ(b.back_color.value(), colorf(0.750011f, 0.750011f, 0.750011f));
  r.clear_calls();
  b.render(r);
  EXPECT_NE(b.image_sep.children().at(3), first);
  b.disarm();
  EXPECT_EQ(b.back_color.value(), colorf(1, 1, 1));
  EXPECT_TRUE(b.touched());
}

TEST(image_button, a_rebuild_hands_the_old_texture_name_back_after_the_frame) {
  std::ostringstream out;
  // before the buttons: their image nodes give their texture names back to it
  recording_render r(out, 100, 100);
  image_button b;
  b.img = rgb_image(4, 4);
  b.render(r);
  ASSERT_EQ(r.textures().generated.size(), 1u);
  const unsigned first = r.textures().generated[0];
  EXPECT_TRUE(r.textures().queued.empty());
  b.color = colorf(1, 0, 0);
  b.render(r);
  ASSERT_EQ(r.textures().generated.size(), 2u);
  ASSERT_EQ(r.textures().queued.size(), 1u);
  EXPECT_EQ(r.textures().queued[0], first);
}

// The buttons add nothing to a bounding box: neither the back nor the icon
// nor the caption is measured, before or after a rebuild.
TEST(image_button, adds_nothing_to_a_bounding_box) {
  std::ostringstream out;
  recording_render r(out, 100, 100);
  image_button b;
  b.img = rgb_image(4, 4);
  image_text_button t;
  t.img = rgb_image(4, 4);
  t.caption.strings.add("x");
  for (kolm::sg::node* n : {static_cast<kolm::sg::node*>(&b), static_cast<kolm::sg::node*>(&t)}) {
    for (int pass = 0; pass < 2; pass++) {
      kolm::sg::bbox_action a(out, 100, 100);
      n->bbox(a);
      EXPECT_TRUE(a.box().is_empty()) << n->s_cls() << " pass " << pass;
      n->render(r);
    }
  }
}

TEST(image_button, copy_has_the_values_and_builds_its_own_nodes) {
  std::ostringstream out;
  // before the buttons: their image nodes give their texture names back to it
  recording_render r(out, 100, 100);
  image_button b;
  b.width = 2.0f;
  b.back_visible = false;
  b.color = colorf(0, 1, 0);
  b.image_factor = 0.5f;
  b.img = rgb_image(4, 2);
  b.arm_color = colorf(0.1f, 0.2f, 0.3f);
  b.render(r);

  std::unique_ptr<kolm::sg::node> n(b.copy());
  auto* c = dynamic_cast<image_button*>(n.get());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->touched());
  for (kolm::sg::field* f : c->fields()) EXPECT_TRUE(f->touched());
  ASSERT_EQ(c->fields().size(), 12u);
  EXPECT_EQ(c->fields()[7], &c->arm_color);
  EXPECT_FLOAT_EQ(c->width.value(), 2.0f);
  EXPECT_FALSE(c->back_visible.value());
  EXPECT_EQ(c->color.value(), colorf(0, 1, 0));
  EXPECT_FLOAT_EQ(c->image_factor.value(), 0.5f);
  EXPECT_EQ(c->arm_color.value(), colorf(0.1f, 0.2f, 0.3f));
  EXPECT_TRUE(c->img.value().equal(b.img.value()));
  EXPECT_NE(c->img.value().buffer(), b.img.value().buffer());
  EXPECT_TRUE(c->image_sep.children().empty());
  EXPECT_TRUE(c->back_sep.children().empty());
  kolm::mat4f identity;
  identity.set_identity();
  EXPECT_EQ(c->image_matrix.mtx.value(), identity);
  // the button part works on the copy's own back colour
  EXPECT_EQ(&c->back_color_ref, &c->back_color);
  c->arm();
  EXPECT_EQ(c->back_color.value(), colorf(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(b.back_color.value(), colorf(1, 1, 1));
}

TEST_F(fonts, caption_takes_the_band_below_the_icon_at_depth_0_2) {
  // before the buttons: their image nodes give their texture names back to it
  recording_render r(out, 100, 100);
  image_text_button b;
  b.width = 2.0f;
  b.height = 2.0f;
  b.img = rgb_image(8, 8);
  b.caption.strings.add("caption");
  b.caption.font = kolm::sg::font_arialbd_ttf();
  b.caption.front_face = kolm::sg::cw;
  b.caption.scale_to_fit = true;
  b.caption.hjust = kolm::sg::center;
  b.render(r);

  ASSERT_EQ(b.caption_sep.children().size(), 2u);
  auto* m = dynamic_cast<kolm::sg::matrix*>(b.caption_sep.children()[0]);
  ASSERT_NE(m, nullptr);
  // b = (2 - 1.8) / 2 = 0.1; centred at b / 2 - 1 = -0.95 = -0.475 x height
  EXPECT_NEAR(m->mtx.value().value(1, 3), -0.95f, 1e-6);
  EXPECT_FLOAT_EQ(m->mtx.value().value(2, 3), 0.2f);
  EXPECT_FLOAT_EQ(m->mtx.value().value(0, 3), 0.0f);
  auto* ref = dynamic_cast<kolm::sg::noderef*>(b.caption_sep.children()[1]);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(&ref->referenced(), &b.caption);
  EXPECT_NEAR(b.caption.height.value(), 0.1f, 1e-6);
  EXPECT_FLOAT_EQ(b.caption.width.value(), 1.8f);
  EXPECT_FALSE(b.caption.back_visible.value());
  EXPECT_FLOAT_EQ(b.caption.height_factor.value(), 0.95f);

  // every glyph lies in the band under the icon, in front of the back
  ASSERT_NE(b.caption.text_node, nullptr) << out.str();
  unsigned glyph_points = 0;
  for (const pw::test::render_call& c : r.calls()) {
    if (c.name != "draw_vertex_array" && c.name != "draw_vertex_array_xy") continue;
    if (c.name == "draw_vertex_array") {
      pw::test::world_box w = pw::test::box_of(c);
      if (w.zmin < 1.1f) continue;  // back, border and icon
      EXPECT_NEAR(w.zmin, 1.2f, 1e-5) << w;
      EXPECT_GE(w.ymin, -1.0f - 1e-5f) << w;
      EXPECT_LE(w.ymax, -0.9f + 1e-5f) << w;
      EXPECT_GE(w.xmin, -0.9f - 1e-5f) << w;
      EXPECT_LE(w.xmax, 0.9f + 1e-5f) << w;
      glyph_points += w.points;
    } else {
      for (std::size_t i = 0; i + 1 < c.array.size(); i += 2) {
        float x = c.array[i], y = c.array[i + 1], z = 0;
        c.state.model.mul_3f(x, y, z);
        EXPECT_NEAR(z, 1.2f, 1e-5);
        EXPECT_GE(y, -1.0f - 1e-5f);
        EXPECT_LE(y, -0.9f + 1e-5f);
        glyph_points++;
      }
    }
  }
  EXPECT_GT(glyph_points, 0u) << out.str();
}

TEST_F(fonts, without_icon_the_caption_is_centred_and_factor_high) {
  image_text_button b;
  b.width = 2.0f;
  b.height = 1.0f;
  b.caption.strings.add("label");
  b.update_sg();
  // no matrix: centred
  ASSERT_EQ(b.caption_sep.children().size(), 1u);
  EXPECT_NE(dynamic_cast<kolm::sg::noderef*>(b.caption_sep.children()[0]), nullptr);
  EXPECT_FLOAT_EQ(b.caption.height.value(), 0.9f);
  EXPECT_FLOAT_EQ(b.caption.width.value(), 1.8f);
  EXPECT_TRUE(b.image_sep.children().empty());
}

TEST(image_text_button, no_caption_line_builds_no_caption) {
  image_text_button b;
  b.img = rgb_image(4, 4);
  b.update_sg();
  EXPECT_TRUE(b.caption_sep.children().empty());
  b.caption.strings.add("");
  b.caption.strings.add("");
  b.update_sg();
  EXPECT_TRUE(b.caption_sep.children().empty());
  EXPECT_EQ(b.image_sep.children().size(), 4u);
  b.caption.strings.add("x");
  b.width = 0.0f;
  b.update_sg();
  EXPECT_TRUE(b.caption_sep.children().empty());
}

TEST(image_text_button, caption_fields_are_touched_only_when_they_change) {
  image_text_button b;
  b.caption.strings.add("x");
  b.update_sg();
  b.caption.reset_touched();
  b.update_sg();
  EXPECT_FALSE(b.caption.touched());
  b.height = 2.0f;
  b.update_sg();
  EXPECT_TRUE(b.caption.height.touched());
  EXPECT_FALSE(b.caption.width.touched());
}

// A pick that comes before the first frame rebuilds the whole button, so the
// caption is there when the frame is drawn.
TEST_F(fonts, a_pick_before_the_first_frame_keeps_the_caption) {
  // before the buttons: their image nodes give their texture names back to it
  recording_render r(out, 100, 100);
  image_text_button b;
  b.img = rgb_image(4, 4);
  b.caption.strings.add("late");
  EXPECT_EQ(picked(b, 0, 0), &b);
  EXPECT_FALSE(b.touched());
  EXPECT_EQ(b.caption_sep.children().size(), 2u);
  b.render(r);
  EXPECT_NE(b.caption.text_node, nullptr);

  image_text_button s;
  s.img = rgb_image(4, 4);
  s.caption.strings.add("late");
  kolm::sg::search_action a(out);
  a.set_class_name("tarn::sg::image_text_button");
  s.search(a);
  ASSERT_EQ(a.objs().size(), 1u);  // found once
  EXPECT_EQ(s.caption_sep.children().size(), 2u);
}

TEST(image_text_button, caption_is_neither_picked_nor_searched) {
  image_text_button b;
  b.caption.strings.add("x");
  std::ostringstream out;
  kolm::sg::search_action a(out);
  a.set_class_name("tarn::sg::text");
  b.search(a);
  EXPECT_TRUE(a.objs().empty());
  EXPECT_EQ(b.caption_sep.children().size(), 1u);
  b.back_visible = false;
  EXPECT_EQ(picked(b, 0, 0), nullptr);
}

TEST(image_text_button, copy_has_an_empty_caption) {
  image_text_button b;
  b.img = rgb_image(4, 4);
  b.caption.strings.add("one");
  b.caption.strings.add("two");
  b.image_factor = 0.7f;
  b.update_sg();
  std::unique_ptr<kolm::sg::node> n(b.copy());
  auto* c = dynamic_cast<image_text_button*>(n.get());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->caption.strings.values().empty());
  EXPECT_TRUE(c->caption_sep.children().empty());
  EXPECT_TRUE(c->image_sep.children().empty());
  EXPECT_FLOAT_EQ(c->image_factor.value(), 0.7f);
  EXPECT_TRUE(c->img.value().equal(b.img.value()));
  EXPECT_EQ(c->fields().size(), 12u);
}
