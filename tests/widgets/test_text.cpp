// The text box's three fitting modes, its sub-graph and traversals, the text
// button's class answers and copies, the common text height and placed
// texts; with the stroke font and with the outline font of the build's res/.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "sg/bbox_action.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/matrix.hpp"
#include "sg/search_action.hpp"
#include "sg/tarn/text_freetype.hpp"
#include "sg/text_hershey.hpp"
#include "support/fonts.hpp"
#include "support/recording_render.hpp"
#include "widgets/tarn/text.hpp"
#include "widgets/tarn/text_button.hpp"
#include "pick_scene.hpp"

using kolm::colorf;
using kolm::sg::node;
using tarn::sg::text;
using tarn::sg::text_button;

namespace {

// Wider than the boxes it is put in at full height, so it makes each fitting mode cut, shrink or
// overflow.
const std::string long_line = "A line far too long for its box";

// Rendering is what builds the text's sub-graph. A caller that wants to see the calls passes its
// own recorder; otherwise they and the messages are dropped.
void draw(node& n, pw::test::recording_render* rec = nullptr) {
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  n.render(rec ? *rec : r);
}

struct box {
  float mnx, mny, mnz, mxx, mxy, mxz;
};
// Measures at the height given and not at the node's own, so one node can be measured at several
// heights.
box bounds_of(const kolm::sg::base_text& t, float h) {
  box b;
  t.get_bounds(h, b.mnx, b.mny, b.mnz, b.mxx, b.mxy, b.mxz);
  return b;
}

// a stroke text node as the text box makes it, with one line
kolm::sg::text_hershey stroke(const std::string& line) {
  // Serves as an independent reference: its encoding has to match that of the box, or the two
  // could measure differently.
  kolm::sg::text_hershey t;
  t.encoding = kolm::sg::encoding_PAW();
  t.strings.add(line);
  return t;
}

// Relies on the matrix being child 1, after the colour. The text must have been drawn: at() throws
// while the separator is empty, and a rebuild replaces the matrix that the reference points into.
const kolm::mat4f& text_matrix(const text& t) {
  return static_cast<const kolm::sg::matrix*>(t.text_sep.children().at(1))->mtx.value();
}
// Elements 12 and 13 are the x and y of the translation, that is, where the block's origin goes in
// the box.
float tx(const text& t) { return text_matrix(t)[12]; }
float ty(const text& t) { return text_matrix(t)[13]; }

// Class names in child order, so one comparison checks the number, kind and order of the nodes.
std::vector<std::string> classes(const kolm::sg::group& g) {
  std::vector<std::string> v;
  for (const node* n : g.children()) v.push_back(n->s_cls());
  return v;
}

class outline_font : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without its fonts.
  void SetUp() override { ASSERT_TRUE(m_fonts.ok()); }
  pw::test::build_fonts m_fonts;
};

}  // namespace

TEST(text, defaults_and_fields) {
  text t;
  EXPECT_EQ(t.s_cls(), "tarn::sg::text");
  // Seven inherited fields, then the text's own fourteen at 7 to 20.
  ASSERT_EQ(t.fields().size(), 21u);
  EXPECT_EQ(t.fields()[7], &t.strings);
  EXPECT_EQ(t.fields()[20], &t.hjust);
  EXPECT_EQ(t.font.value(), "hershey");
  EXPECT_EQ(t.encoding.value(), "PAW");
  EXPECT_FALSE(t.scale_to_fit.value());
  EXPECT_TRUE(t.back_visible.value());
  EXPECT_EQ(t.width_factor.value(), 0.9f);
  EXPECT_EQ(t.height_factor.value(), 0.9f);
  EXPECT_EQ(t.hjust.value(), kolm::sg::left);
  // Null until a traversal has built the text.
  EXPECT_EQ(t.text_node, nullptr);
  EXPECT_EQ(t.cast("tarn::sg::text"), &t);
  EXPECT_EQ(t.cast("kolm::sg::back_area"), &t);
  EXPECT_EQ(t.cast("kolm::sg::node"), &t);
  EXPECT_EQ(t.cast("kolm::sg::base_button"), nullptr);
  EXPECT_EQ(tarn::sg::scroll_infos::s_class(), "tarn::sg::scroll_infos");
}

TEST(text, no_line_or_empty_lines_draw_only_the_back) {
  // A list of nothing but empty lines is treated like no list: no text nodes are made, and
  // text_node stays null.
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{}, std::vector<std::string>{""}, std::vector<std::string>{"", ""}}) {
    text t;
    t.strings = lines;
    pw::test::recording_render r(std::cout, 100, 100);
    draw(t, &r);
    EXPECT_TRUE(t.text_sep.children().empty());
    EXPECT_EQ(t.text_node, nullptr);
    EXPECT_EQ(r.draws().size(), 2u);  // fill and border
  }
}

TEST(text, fit_height_and_truncate) {
  text t;
  t.width = 2.0f;
  t.height = 1.0f;
  t.strings.add(long_line);
  t.line_width = 2.0f;
  draw(t);
  ASSERT_NE(t.text_node, nullptr);
  EXPECT_EQ(classes(t.text_sep), (std::vector<std::string>{"kolm::sg::color", "kolm::sg::matrix",
                                                           "kolm::sg::draw_style", "kolm::sg::text_hershey"}));
  // text_node is a second pointer to the last child of text_sep, so it changes with each rebuild.
  EXPECT_EQ(t.text_node, t.text_sep.children()[3]);
  const auto* ds = static_cast<const kolm::sg::draw_style*>(t.text_sep.children()[2]);
  EXPECT_EQ(ds->style.value(), kolm::sg::draw_style::lines);
  EXPECT_EQ(ds->line_width.value(), 2.0f);
  EXPECT_EQ(static_cast<const kolm::sg::text_hershey*>(t.text_node)->encoding.value(), "PAW");

  kolm::sg::text_hershey ref = stroke(long_line);
  // The available height is 1.0 * 0.9. Text measures grow in proportion to the height, so one
  // measurement at 0.9 is enough: if ascent and descent came to 1.2 there, the height would be 0.9
  // * 0.9 / 1.2 = 0.675.
  const float h = 0.9f * 0.9f / (ref.ascent(0.9f) + ref.descent(0.9f));
  EXPECT_FLOAT_EQ(t.text_node->height.value(), h);
  std::string cut;
  // 1.8 is the available width, 0.9 of the box's 2.
  ref.truncate(long_line, h, 1.8f, cut);
  // Makes sure that the case really cuts something; otherwise the comparison below would prove
  // little.
  ASSERT_LT(cut.size(), long_line.size());
  EXPECT_EQ(t.text_node->strings.values(), std::vector<std::string>{cut});
  // the left edge of the block at -0.9, the block filling the height
  box b = bounds_of(ref, h);
  EXPECT_FLOAT_EQ(tx(t) + b.mnx, -0.9f);
  // The baseline sits one descent above the lower edge of the available area, at -0.45.
  EXPECT_FLOAT_EQ(ty(t), ref.descent(h) - 0.45f);
  EXPECT_EQ(text_matrix(t)[14], 1.0f);
  // the truncated line fits the available width
  box c = bounds_of(*t.text_node, h);
  EXPECT_LE(tx(t) + c.mxx, 0.9f);
}

TEST(text, several_lines_fill_the_available_height) {
  text t;
  t.width = 4.0f;
  t.height = 2.0f;
  t.strings = std::vector<std::string>{"one", "", "three"};
  draw(t);
  ASSERT_NE(t.text_node, nullptr);
  const kolm::sg::base_text& n = *t.text_node;
  const float h = n.height.value();
  // Three lines take two advances between baselines, plus the ascent of the first and the descent
  // of the last: 0.9 of the box's height of 2.
  EXPECT_NEAR(n.ascent(h) + 2 * n.y_advance(h) + n.descent(h), 1.8f, 1e-5f);
  // The origin is the first line's baseline: the last baseline is one descent above -0.9, and the
  // first is two advances higher.
  EXPECT_FLOAT_EQ(ty(t), n.descent(h) - 0.9f + 2 * n.y_advance(h));
  EXPECT_EQ(n.strings.values().size(), 3u);  // the empty line stays
  EXPECT_EQ(n.strings.values()[1], "");
}

TEST(text, right_placement_uses_the_untruncated_width) {
  text t;
  t.width = 2.0f;
  t.strings.add(long_line);
  t.hjust = kolm::sg::right;
  draw(t);
  ASSERT_NE(t.text_node, nullptr);
  const float h = t.text_node->height.value();
  // The shift to the right edge is worked out from the whole line, which is why the full line's
  // bounds are rebuilt here.
  box full = bounds_of(stroke(long_line), h);
  EXPECT_NEAR(tx(t) + full.mxx, 0.9f, 1e-5f);
  box cut = bounds_of(*t.text_node, h);
  // The cut line keeps the full line's starting point, so it begins left of the available area and
  // ends short of its right edge.
  EXPECT_LT(tx(t) + cut.mnx, -0.9f);
  EXPECT_LT(tx(t) + cut.mxx, 0.9f);
}

TEST(text, scale_to_fit_shrinks_the_block_to_the_width) {
  text t;
  t.width = 2.0f;
  t.strings.add(long_line);
  t.scale_to_fit = true;
  draw(t);
  ASSERT_NE(t.text_node, nullptr);
  EXPECT_EQ(t.text_node->strings.values(), std::vector<std::string>{long_line});
  kolm::sg::text_hershey ref = stroke(long_line);
  box b0 = bounds_of(ref, 0.9f);
  // This mode fits the bounds of the glyphs, where the truncating mode goes by ascent and descent.
  float h = 0.9f * 0.9f / (b0.mxy - b0.mny);
  box b1 = bounds_of(ref, h);
  EXPECT_NEAR(b1.mxy - b1.mny, 0.9f, 1e-5f);
  // Guards the premise that width is the tighter limit, by comparing the block's width to height
  // ratio with that of the available area.
  ASSERT_GT((b1.mxx - b1.mnx) / 0.9f, 1.8f / 0.9f);  // relatively wider: shrunk
  // Shrinks by the ratio of available to actual width; a block 3.6 wide would be halved.
  h = h * 1.8f / (b1.mxx - b1.mnx);
  EXPECT_FLOAT_EQ(t.text_node->height.value(), h);
  box b = bounds_of(*t.text_node, h);
  EXPECT_NEAR(b.mxx - b.mnx, 1.8f, 1e-5f);
  EXPECT_NEAR(tx(t) + b.mnx, -0.9f, 1e-5f);
  // The block's middle, and not its baseline, is brought to y 0.
  EXPECT_FLOAT_EQ(ty(t), -(b.mny + b.mxy) * 0.5f);

  // a short line keeps the height that fills the box's height, centred
  t.strings = std::vector<std::string>{"Hi"};
  t.hjust = kolm::sg::center;
  // The changed fields cause a rebuild, so text_node is read again below.
  draw(t);
  b = bounds_of(*t.text_node, t.text_node->height.value());
  EXPECT_NEAR(b.mxy - b.mny, 0.9f, 1e-5f);
  EXPECT_FLOAT_EQ(tx(t), -(b.mnx + b.mxx) * 0.5f);
}

TEST(text, fixed_height_is_used_whole) {
  text t;
  t.width = 1.0f;
  t.strings.add(long_line);
  t.fixed_height = true;
  t.text_height = 0.3f;
  // A fixed height overrides both fitting modes: the line is neither cut nor shrunk, even though
  // it runs past the available 0.9.
  for (bool fit : {false, true}) {
    t.scale_to_fit = fit;
    draw(t);
    ASSERT_NE(t.text_node, nullptr);
    EXPECT_EQ(t.text_node->height.value(), 0.3f);
    EXPECT_EQ(t.text_node->strings.values(), std::vector<std::string>{long_line});
    box b = bounds_of(*t.text_node, 0.3f);
    EXPECT_FLOAT_EQ(ty(t), -(b.mny + b.mxy) * 0.5f);
    // The left edge stays at half the available width, -0.45, and the excess runs off to the
    // right.
    EXPECT_FLOAT_EQ(tx(t) + b.mnx, -0.45f);
    EXPECT_GT(b.mxx - b.mnx, 0.9f);
  }
}

// A font that cannot be opened measures as the empty box; the block then
// stays at the origin instead of being moved to an infinite place.
TEST_F(outline_font, missing_font_keeps_a_finite_placement) {
  for (bool fit : {false, true}) {
    text t;
    t.font = "no_such_font.ttf";
    t.strings.add("Hi");
    t.scale_to_fit = fit;
    std::ostringstream out;
    pw::test::recording_render r(out, 100, 100);
    t.render(r);
    ASSERT_NE(t.text_node, nullptr);
    box b = bounds_of(*t.text_node, 1.0f);
    // The empty box has its minimum above its maximum, so placement arithmetic done on it would
    // not give usable numbers.
    EXPECT_GT(b.mnx, b.mxx);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(text_matrix(t)[i])) << i;
    EXPECT_EQ(tx(t), 0.0f);
    EXPECT_EQ(r.draws().size(), 2u);  // the back still shows
    // The stream given to the renderer is where the failed font is named.
    EXPECT_NE(out.str().find("no_such_font.ttf"), std::string::npos);
  }
}

TEST(text, hidden_back_draws_only_the_text_and_is_not_picked) {
  std::ostringstream out;
  text t;
  t.strings.add("Hi");
  EXPECT_EQ(pw::test::picked(out, t, 0.1f, 0.1f), &t);
  // a corner of the back, away from the glyphs
  EXPECT_EQ(pw::test::picked(out, t, 0.48f, 0.48f), &t);
  // Goes through the collected picks, to show that each entry names the text box and none a
  // generated node.
  kolm::sg::pick_action a = pw::test::pick_at(out, 0.48f, 0.48f, false);
  t.pick(a);
  ASSERT_FALSE(a.picks().empty());
  for (const auto& e : a.picks()) EXPECT_EQ(e.node(), &t);

  t.back_visible = false;
  pw::test::recording_render r(out, 100, 100);
  t.render(r);
  for (const auto& d : r.draws()) EXPECT_EQ(d.mode(), 1u);  // only stroke segments
  EXPECT_FALSE(r.draws().empty());
  // The glyphs themselves are no target, so with the back hidden even a hit on the text gives
  // null.
  EXPECT_EQ(pw::test::picked(out, t, 0.1f, 0.1f), nullptr);
  EXPECT_EQ(pw::test::picked(out, t, 0.0f, 0.0f), nullptr);
}

TEST(text, measures_back_and_text) {
  std::ostringstream out;
  text t;
  t.width = 2.0f;
  t.strings.add("Hi");
  kolm::vec3f mn, mx;
  kolm::mnmx(out, t, mn, mx);
  EXPECT_EQ(mn, kolm::vec3f(-1, -0.5f, 0));
  // The upper z of 1 is the layer of the border and the text, and the back's fill is at 0.
  EXPECT_EQ(mx, kolm::vec3f(1, 0.5f, 1));
  t.back_visible = false;
  kolm::mnmx(out, t, mn, mx);
  // Without the back only the text counts. It begins at or right of the available area's left
  // edge, -0.9, and lies flat at z 1.
  EXPECT_GT(mn[0], -0.9f - 1e-5f);
  EXPECT_EQ(mn[2], 1.0f);
  EXPECT_TRUE(out.str().empty());
}

TEST(text, search_reaches_the_text_node) {
  std::ostringstream out;
  text t;
  t.strings.add("Hi");
  kolm::sg::search_action s(out);
  s.set_class_name("kolm::sg::text_hershey");
  // Nothing has been drawn yet, so the search has to build the text node that it finds.
  t.search(s);
  ASSERT_EQ(s.objs().size(), 1u);
  EXPECT_EQ(s.objs()[0], t.text_node);
  t.back_visible = false;
  kolm::sg::search_action v(out);
  v.set_class_name("kolm::sg::vertices");
  t.search(v);
  // The vertices belong to the back, and a hidden back is not searched.
  EXPECT_TRUE(v.objs().empty());
}

TEST(text, copy_has_the_fields_and_nothing_generated) {
  text t;
  t.strings.add("Hi");
  t.color = colorf(1, 0, 0);
  t.hjust = kolm::sg::right;
  // Drawing first gives the source generated nodes and clears its flags, so the copy's empty
  // separators and touched fields are a result of copying.
  draw(t);
  node* n = t.copy();
  text* c = static_cast<text*>(n->cast(text::s_class()));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->text_node, nullptr);
  EXPECT_TRUE(c->text_sep.children().empty());
  EXPECT_TRUE(c->back_sep.children().empty());
  EXPECT_EQ(c->fields().size(), 21u);
  for (const kolm::sg::field* f : c->fields()) EXPECT_TRUE(f->touched());
  EXPECT_EQ(c->strings.values(), t.strings.values());
  EXPECT_EQ(c->color.value(), colorf(1, 0, 0));
  EXPECT_EQ(c->hjust.value(), kolm::sg::right);
  draw(*c);
  ASSERT_NE(c->text_node, nullptr);
  EXPECT_NE(c->text_node, t.text_node);
  // The same field values lead to the same placement, though each object built its own nodes.
  EXPECT_EQ(text_matrix(*c), text_matrix(t));
  delete n;
}

TEST(text_button, class_answers) {
  text_button b;
  node& as_node = b;
  EXPECT_EQ(b.s_cls(), "tarn::sg::text_button");
  void* part = as_node.cast("kolm::sg::base_button");
  EXPECT_EQ(part, static_cast<void*>(static_cast<kolm::sg::base_button*>(&b)));
  // The button part is a further base at another address than the node part, so cast has to adjust
  // the pointer and may not simply return this.
  EXPECT_NE(part, static_cast<void*>(&as_node));
  EXPECT_EQ(as_node.cast("kolm::sg::back_area"), &as_node);
  EXPECT_EQ(as_node.cast("tarn::sg::text"), &as_node);
  EXPECT_EQ(as_node.cast("tarn::sg::text_button"), &as_node);
  EXPECT_EQ(as_node.cast("kolm::sg::node"), &as_node);
  EXPECT_EQ(as_node.cast("kolm::sg::arrow_button"), nullptr);
  kolm::sg::base_button& bb = b;
  // The way back works too: asked through its button part, the object answers with the address of
  // the whole.
  EXPECT_EQ(bb.cast("tarn::sg::text_button"), &as_node);
  ASSERT_EQ(b.fields().size(), 22u);
  EXPECT_EQ(b.fields()[21], &b.arm_color);
  // The button part reaches the background colour through a reference, which must be bound to the
  // field of the same object.
  EXPECT_EQ(&b.back_color_ref, &b.back_color);
}

TEST(text_button, label_always_rebuilds_and_arming_shows) {
  text_button b;
  b.set_label("OK");
  draw(b);
  const node* first = b.text_node;
  ASSERT_NE(first, nullptr);
  // The text is the one it already has, yet the label counts as changed and the next draw makes a
  // new text node.
  b.set_label("OK");
  EXPECT_TRUE(b.strings.touched());
  draw(b);
  EXPECT_NE(b.text_node, first);
  EXPECT_EQ(b.strings.values(), std::vector<std::string>{"OK"});

  b.arm();
  draw(b);
  // Child 0 of back_sep is the fill's colour, so arming shows in the drawn back.
  EXPECT_EQ(static_cast<const kolm::sg::color*>(b.back_sep.children().at(0))->rgb.value(),
            colorf(0.750011f, 0.750011f, 0.750011f));
  std::ostringstream out;
  EXPECT_EQ(pw::test::picked(out, b, 0.4f, -0.4f), static_cast<node*>(&b));
}

TEST(text_button, copy_keeps_the_button_part) {
  text_button b;
  b.set_label("Go");
  b.back_color = colorf(0, 0, 1);
  // Arming puts the blue aside in saved_color, so the copy is taken while the background shows the
  // armed colour.
  b.arm();
  node* n = b.copy();
  text_button* c = static_cast<text_button*>(n->cast(text_button::s_class()));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->strings.values(), std::vector<std::string>{"Go"});
  EXPECT_TRUE(c->armed);
  EXPECT_EQ(c->saved_color, colorf(0, 0, 1));
  // If the copy's reference still led to the source's field, disarming the copy would recolour the
  // source.
  EXPECT_EQ(&c->back_color_ref, &c->back_color);
  EXPECT_EQ(c->fields().size(), 22u);
  c->disarm();
  EXPECT_EQ(c->back_color.value(), colorf(0, 0, 1));
  EXPECT_TRUE(b.armed);
  delete n;
}

TEST(enforce_common_text_height, smallest_fitted_height_for_all) {
  std::ostringstream out;
  kolm::sg::group g;
  const float heights[] = {0.8f, 0.5f, 0.6f};
  std::vector<text*> boxes;
  float expected = 1e30f;
  for (float h : heights) {
    // One of the boxes is a button, to show that classes derived from text take part.
    text* t = h == 0.5f ? new text_button : new text;
    t->height = h;
    t->width = 3.0f;
    t->strings.add("Hi");
    // its fitted height alone
    text ref(*t);
    ref.scale_to_fit = true;
    // Builds the sub-graph without a renderer. The reference is a separate copy with scaling on,
    // so the box itself is still unbuilt when the heights are made common.
    ref.update_sg();
    expected = std::min(expected, ref.text_node->height.value());
    boxes.push_back(t);
    // Each box sits in a separator of its own, so the function has to look below the group's
    // direct children.
    kolm::sg::separator* s = new kolm::sg::separator;
    s->add(t);
    g.add(s);
  }
  text* blank = new text;  // no line: no height of its own
  // The smallest box of all: if a blank text counted, it would pull the common height down.
  blank->height = 0.1f;
  g.add(blank);

  tarn::sg::enforce_common_text_height(out, g);
  for (text* t : boxes) {
    EXPECT_TRUE(t->scale_to_fit.value());
    EXPECT_TRUE(t->fixed_height.value());
    EXPECT_FLOAT_EQ(t->text_height.value(), expected);
    draw(*t);
    EXPECT_FLOAT_EQ(t->text_node->height.value(), expected);
  }
  // The blank takes no part in finding the height but is given the result.
  EXPECT_TRUE(blank->fixed_height.value());
  EXPECT_FLOAT_EQ(blank->text_height.value(), expected);

  // a second pass keeps the common height though a box shrank meanwhile
  boxes[0]->height = 0.2f;
  // The boxes now have a fixed height, so each reports the common one and the new box height of
  // 0.2 has no effect.
  tarn::sg::enforce_common_text_height(out, g);
  for (text* t : boxes) EXPECT_FLOAT_EQ(t->text_height.value(), expected);
  EXPECT_TRUE(out.str().empty());
}

TEST(enforce_common_text_height, nothing_to_share) {
  std::ostringstream out;
  kolm::sg::group none;
  // A group without texts is left alone.
  none.add(new kolm::sg::color);
  tarn::sg::enforce_common_text_height(out, none);

  kolm::sg::group blanks;
  text* t = new text;
  blanks.add(t);
  tarn::sg::enforce_common_text_height(out, blanks);
  // Scaling is switched on even when no text yields a height, but the height is then not fixed and
  // keeps its default.
  EXPECT_TRUE(t->scale_to_fit.value());
  EXPECT_FALSE(t->fixed_height.value());
  EXPECT_EQ(t->text_height.value(), 1.0f);
}

TEST(add_string, empty_text_adds_nothing) {
  kolm::sg::separator s;
  tarn::sg::add_string(s, "hershey", "PAW", false, "", 1, 2, 3, kolm::vec3f(1, 0, 0), kolm::vec3f(0, 1, 0), 2,
                       kolm::sg::center, kolm::sg::middle, kolm::sg::ccw);
  // Not even the matrix is added, so the group stays as it was.
  EXPECT_TRUE(s.children().empty());
}

TEST(add_string, frame_of_the_placed_text) {
  kolm::sg::separator s;
  tarn::sg::add_string(s, "hershey", "PAW", true, "x", 1, 2, 3, kolm::vec3f(1, 0, 0), kolm::vec3f(0, 1, 0), 2,
                       kolm::sg::center, kolm::sg::middle, kolm::sg::ccw);
  ASSERT_EQ(classes(s), (std::vector<std::string>{"kolm::sg::matrix", "kolm::sg::text_hershey"}));
  kolm::mat4f expected;
  expected.set_translate(1, 2, 3);
  // The height of 2 goes into the matrix as a scale in x and y, and the text node keeps a height
  // of 1.
  expected.mul_scale(2, 2, 1);
  EXPECT_EQ(static_cast<const kolm::sg::matrix*>(s.children()[0])->mtx.value(), expected);
  const auto* t = static_cast<const kolm::sg::text_hershey*>(s.children()[1]);
  EXPECT_EQ(t->strings.values(), std::vector<std::string>{"x"});
  EXPECT_EQ(t->encoding.value(), "PAW");
  EXPECT_EQ(t->hjust.value(), kolm::sg::center);
  EXPECT_EQ(t->vjust.value(), kolm::sg::middle);
  EXPECT_EQ(t->height.value(), 1.0f);

  // directions: x along X, y along the part of Y across X, not normalised again
  kolm::sg::separator r;
  tarn::sg::add_string(r, "hershey", "none", false, "y", 0, 0, 0, kolm::vec3f(0, 2, 0), kolm::vec3f(-1, 1, 0), 1,
                       kolm::sg::left, kolm::sg::bottom, kolm::sg::ccw);
  const kolm::mat4f& m = static_cast<const kolm::sg::matrix*>(r.children().at(0))->mtx.value();
  // X normalises to (0, 1, 0) and Y to (-k, k, 0). Taking away Y's part along X leaves (-k, 0, 0),
  // and the cross product of the two is (0, 0, k). Both keep the length k because they are not
  // normalised again.
  const float k = 1.0f / std::sqrt(2.0f);
  EXPECT_FLOAT_EQ(m[0], 0);
  EXPECT_FLOAT_EQ(m[1], 1);  // X'
  EXPECT_FLOAT_EQ(m[4], -k);
  EXPECT_NEAR(m[5], 0, 1e-7f);  // Y''
  EXPECT_FLOAT_EQ(m[10], k);    // Z'
}

TEST_F(outline_font, add_string_with_an_outline_font) {
  kolm::sg::separator s;
  tarn::sg::add_string(s, "arialbd.ttf", "PAW", false, "x", 0, 0, 0, kolm::vec3f(1, 0, 0), kolm::vec3f(0, 1, 0), 1,
                       kolm::sg::right, kolm::sg::top, kolm::sg::cw);
  ASSERT_EQ(s.children().size(), 2u);
  const auto* t =
      static_cast<const tarn::sg::text_freetype*>(s.children()[1]->cast(tarn::sg::text_freetype::s_class()));
  // The font name decides the node's class: this one gives the outline text node, where "hershey"
  // gave the stroke node.
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->font.value(), "arialbd.ttf");
  EXPECT_EQ(t->front_face.value(), kolm::sg::cw);
  EXPECT_EQ(t->hjust.value(), kolm::sg::right);
}

TEST_F(outline_font, arconf_centres_one_bold_line) {
  text t;
  t.strings = std::vector<std::string>{"a", "b"};
  t.width = 3.0f;
  // Clears the flags, so those seen afterwards come from set_arconf.
  t.reset_touched();
  t.set_arconf("Pagewatch");
  EXPECT_TRUE(t.strings.touched());
  EXPECT_EQ(t.strings.values(), std::vector<std::string>{"Pagewatch"});
  EXPECT_EQ(t.font.value(), "arialbd.ttf");
  EXPECT_EQ(t.front_face.value(), kolm::sg::cw);
  EXPECT_TRUE(t.scale_to_fit.value());
  EXPECT_EQ(t.hjust.value(), kolm::sg::center);
  t.reset_touched();
  // Repeating the call touches the strings again but not the fields that already hold their
  // values, so the text is rebuilt each time.
  t.set_arconf("Pagewatch");
  EXPECT_TRUE(t.strings.touched());
  EXPECT_FALSE(t.font.touched());
  EXPECT_FALSE(t.hjust.touched());

  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  t.render(r);
  // An outline font gets no draw_style, which is there for the stroke font's lines.
  EXPECT_EQ(classes(t.text_sep),
            (std::vector<std::string>{"kolm::sg::color", "kolm::sg::matrix", "tarn::sg::text_freetype"}));
  ASSERT_NE(t.text_node, nullptr);
  const auto* ft = static_cast<const tarn::sg::text_freetype*>(t.text_node);
  EXPECT_TRUE(ft->has_face()) << out.str();
  EXPECT_EQ(ft->front_face.value(), kolm::sg::cw);
  box b = bounds_of(*t.text_node, t.text_node->height.value());
  // the block fits the height and the width, and is centred
  EXPECT_LE(b.mxy - b.mny, 0.9f + 1e-5f);
  EXPECT_LE(b.mxx - b.mnx, 2.7f + 1e-5f);
  // Scaling stops at the tighter limit, so at least one of the two sizes is filled: 0.9 in height
  // or 2.7 in width.
  EXPECT_TRUE(std::abs(b.mxy - b.mny - 0.9f) < 1e-4f || std::abs(b.mxx - b.mnx - 2.7f) < 1e-4f);
  EXPECT_FLOAT_EQ(tx(t), -(b.mnx + b.mxx) * 0.5f);
  EXPECT_FLOAT_EQ(ty(t), -(b.mny + b.mxy) * 0.5f);
  EXPECT_FALSE(r.draws().empty());
  EXPECT_TRUE(out.str().empty()) << out.str();
}

TEST_F(outline_font, fit_height_and_truncate_with_the_outline_font) {
  text t;
  t.font = "arialbd.ttf";
  t.width = 2.0f;
  t.strings.add(long_line);
  draw(t);
  ASSERT_NE(t.text_node, nullptr);
  EXPECT_EQ(classes(t.text_sep),
            (std::vector<std::string>{"kolm::sg::color", "kolm::sg::matrix", "tarn::sg::text_freetype"}));
  const kolm::sg::base_text& n = *t.text_node;
  const float h = n.height.value();
  // With one line the ascent and descent alone fill the available height, as with the stroke font.
  EXPECT_NEAR(n.ascent(h) + n.descent(h), 0.9f, 1e-5f);
  ASSERT_EQ(n.strings.values().size(), 1u);
  const std::string& cut = n.strings.values()[0];
  EXPECT_LT(cut.size(), long_line.size());
  // The cut text is an unchanged beginning of the line, with nothing added to mark the cut.
  EXPECT_EQ(long_line.compare(0, cut.size(), cut), 0);
  box b = bounds_of(n, h);
  EXPECT_LE(tx(t) + b.mxx, 0.9f + 1e-5f);
}
