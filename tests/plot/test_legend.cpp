// The legend and infos boxes: their content's geometry in both fitting
// modes, what stops them from drawing, picking, searching, measuring and
// copying; with the stroke font and with an outline font of the build's res/.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/mat4.hpp"
#include "plot/tarn/legend.hpp"
#include "sg/bbox_action.hpp"
#include "sg/matrix.hpp"
#include "sg/search_action.hpp"
#include "sg/text_hershey.hpp"
#include "support/fonts.hpp"
#include "support/recording_render.hpp"
#include "../widgets/pick_scene.hpp"

using kolm::colorf;
using kolm::sg::node;
using tarn::sg::infos;
using tarn::sg::legend;

namespace {

// Returns the children's class names in order. Comparing the whole list pins down which child sits
// where, and the indexes handed to sub, mtx and text_at rest on that.
std::vector<std::string> classes(const kolm::sg::group& g) {
  std::vector<std::string> v;
  for (const node* n : g.children()) v.push_back(n->s_cls());
  return v;
}

// at() throws past the end, but the result of the cast is dereferenced untested, so child i has to
// be a group.
const kolm::sg::group& sub(const kolm::sg::group& g, std::size_t i) {
  return *static_cast<const kolm::sg::group*>(g.children().at(i)->cast(kolm::sg::group::s_class()));
}

// The downcast is unchecked, so child i must be a matrix. The tests read elements 12, 13 and 14 of
// the result as the x, y and z translation.
const kolm::mat4f& mtx(const kolm::sg::group& g, std::size_t i) {
  return static_cast<const kolm::sg::matrix*>(g.children().at(i))->mtx.value();
}

// Typed as the base class so that the same helper serves the stroke font's node and the outline
// font's node; the tests check the concrete class by name where it matters.
const kolm::sg::base_text& text_at(const kolm::sg::group& g, std::size_t i) {
  return *static_cast<const kolm::sg::base_text*>(g.children().at(i));
}

// Extent of a text in its own coordinates, before the matrix in front of it is applied; to get a
// position in the box, add the translation from mtx.
struct box {
  float mnx, mny, mnz, mxx, mxy, mxz;
  float width() const { return mxx - mnx; }
  float height() const { return mxy - mny; }
};
// Measures at the height the text node has now. The box sets that height while fitting, so call
// this after a traversal of the box.
box bounds(const kolm::sg::base_text& t) {
  box b;
  t.get_bounds(t.height.value(), b.mnx, b.mny, b.mnz, b.mxx, b.mxy, b.mxz);
  return b;
}

// Counts the draw calls of one rendering. The traversal also builds back_sep and content_sep and
// fits the height, so some tests call this just for that effect, before they read the children.
std::size_t draws(node& n) {
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  n.render(r);
  return r.draws().size();
}

// the x and y extent of the drawn fill (the back area's triangle fan)
struct extent {
  // Starts inside out, so the first point replaces all four limits. If no fill is drawn the values
  // stay at plus and minus 1e9 and the callers' comparisons fail.
  float xmin = 1e9f, xmax = -1e9f, ymin = 1e9f, ymax = -1e9f;
};
extent fill_of(node& n) {
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  n.render(r);
  extent e;
  for (const pw::test::render_call& c : r.draws()) {
    // Draw calls of another mode, such as the sample's line strip (mode 3), would widen the extent
    // and are skipped.
    if (c.mode() != 6) continue;
    // Points are x, y, z triples, and the bound keeps an incomplete last triple from being read.
    // The coordinates are used as recorded, without the model matrix.
    for (std::size_t i = 0; i + 2 < c.array.size(); i += 3) {
      e.xmin = std::fmin(e.xmin, c.array[i]);
      e.xmax = std::fmax(e.xmax, c.array[i]);
      e.ymin = std::fmin(e.ymin, c.array[i + 1]);
      e.ymax = std::fmax(e.ymax, c.array[i + 1]);
    }
  }
  return e;
}

// Counts the nodes of the given class that a search reaches, the start node included: a legend
// searched for its own class gives 1.
std::size_t found(node& n, const std::string& cls) {
  std::ostringstream out;
  kolm::sg::search_action s(out);
  s.set_what(0);
  s.set_class_name(cls);
  n.search(s);
  return s.objs().size();
}

// Sets the fields without traversing; the children appear with the caller's first render, pick,
// search or measurement.
legend entry(const std::string& text, float w, float h) {
  legend l;
  l.strings.add(text);
  l.width = w;
  l.height = h;
  return l;
}

// Three names with their three values, line by line. The height is left at its default because
// fitting to the width replaces it.
infos stats(float w) {
  infos b;
  b.names = std::vector<std::string>{"Name", "Entries", "Mean"};
  b.values = std::vector<std::string>{"h1", "1000", "2.5"};
  b.width = w;
  return b;
}

// Loads the fonts anew for each test that uses them. A failed ASSERT in SetUp keeps the test body
// from running, so a missing font shows up as one clear failure.
class outline_font : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_fonts.ok()); }
  pw::test::build_fonts m_fonts;
};

}  // namespace

TEST(boxes, defaults_and_field_order) {
  legend l;
  // Asserted rather than expected, since the lines below index into the list. Comparing addresses
  // checks that a field is registered at that position, not merely that it has the right value.
  ASSERT_EQ(l.fields().size(), 17u);
  EXPECT_EQ(l.fields()[0], &l.width);
  EXPECT_EQ(l.fields()[7], &l.strings);
  EXPECT_EQ(l.fields()[16], &l.text_hjust);
  EXPECT_EQ(l.color.value(), colorf(0, 0, 0));
  EXPECT_EQ(l.font.value(), "hershey");
  EXPECT_EQ(l.encoding.value(), "PAW");
  EXPECT_EQ(l.front_face.value(), kolm::sg::ccw);
  EXPECT_TRUE(l.back_visible.value());
  EXPECT_EQ(l.width_factor.value(), 0.9f);
  EXPECT_EQ(l.height_factor.value(), 0.9f);
  EXPECT_EQ(l.sample_hjust.value(), kolm::sg::left);
  EXPECT_EQ(l.text_hjust.value(), kolm::sg::right);

  infos b;
  // As with the legend, the count guards the indexes below; position 21 is the last one.
  ASSERT_EQ(b.fields().size(), 22u);
  EXPECT_EQ(b.fields()[7], &b.names);
  EXPECT_EQ(b.fields()[21], &b.fit_to_height);
  EXPECT_EQ(b.gap_spaces.value(), 4u);
  EXPECT_EQ(b.line_width.value(), 1.0f);
  EXPECT_EQ(b.transparency.value(), 0.0f);
  EXPECT_EQ(b.names_hjust.value(), kolm::sg::left);
  EXPECT_EQ(b.values_hjust.value(), kolm::sg::right);
  EXPECT_FALSE(b.fit_to_height.value());
  for (const node* n : {static_cast<node*>(&l), static_cast<node*>(&b)}) {
    // A new box has each field marked as changed, so its first traversal has to build the content.
    for (const kolm::sg::field* f : n->fields()) EXPECT_TRUE(f->touched());
  }
}

TEST(boxes, nothing_at_all_without_width_or_text) {
  // Each row has one reason to draw nothing and is otherwise valid. NaN needs its own row because
  // a test like width <= 0 is false for it and would let it through. The height of zero counts in
  // the height-fitted mode, where it is an input instead of a result.
  const struct {
    float width;
    std::vector<std::string> lines;
    bool fit_to_height;
    float height;
  } rows[] = {
      {0.0f, {"a"}, false, 1.0f}, {-1.0f, {"a"}, false, 1.0f},   {NAN, {"a"}, false, 1.0f},
      {1.0f, {}, false, 1.0f},    {1.0f, {"", ""}, false, 1.0f}, {1.0f, {"a"}, true, 0.0f},
  };
  for (const auto& r : rows) {
    infos b;
    b.width = r.width;
    b.height = r.height;
    b.names = r.lines;
    b.values = r.lines;
    b.fit_to_height = r.fit_to_height;
    EXPECT_EQ(draws(b), 0u);
    // Both separators must be empty, the frame's too. That differs from text that can't be
    // measured, where the frame stays.
    EXPECT_TRUE(b.back_sep.children().empty());
    EXPECT_TRUE(b.content_sep.children().empty());
    if (r.fit_to_height) continue;  // the legend has no such mode
    legend l;
    l.width = r.width;
    l.strings = r.lines;
    EXPECT_EQ(draws(l), 0u);
    EXPECT_TRUE(l.back_sep.children().empty());
    EXPECT_TRUE(l.content_sep.children().empty());
  }
}

TEST(legend_box, sample_on_the_left_text_ending_on_the_right) {
  legend l = entry("data", 2.0f, 0.5f);
  l.color = colorf(1, 0, 0);
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  l.render(r);
  const std::vector<pw::test::render_call> drawn = r.draws();
  // Must hold before drawn[2] is read below.
  ASSERT_EQ(drawn.size(), 4u);  // fill, border, sample, text

  // Sample and label each have their own separator, so the sample's matrix, color and style end
  // with it and don't shift or restyle the text.
  ASSERT_EQ(classes(l.content_sep), (std::vector<std::string>{"kolm::sg::separator", "kolm::sg::separator"}));
  const kolm::sg::group& sample = sub(l.content_sep, 0);
  EXPECT_EQ(classes(sample), (std::vector<std::string>{"kolm::sg::matrix", "kolm::sg::color", "kolm::sg::draw_style",
                                                       "kolm::sg::vertices"}));
  const kolm::sg::group& label = sub(l.content_sep, 1);
  EXPECT_EQ(classes(label), (std::vector<std::string>{"kolm::sg::color", "kolm::sg::draw_style", "kolm::sg::matrix",
                                                      "kolm::sg::text_hershey"}));

  // X = 2 x 0.9 / 2: the sample runs from -X to -0.05 X, two units in front
  const pw::test::render_call& line = drawn[2];
  // Mode 3 is a line strip, and six floats are its two end points.
  EXPECT_EQ(line.mode(), 3u);
  ASSERT_EQ(line.array.size(), 6u);
  const float X = 0.9f;
  float x0 = line.array[0], y0 = line.array[1], z0 = line.array[2];
  float x1 = line.array[3], y1 = line.array[4], z1 = line.array[5];
  // Recorded arrays hold the points as they were passed, so the model matrix is applied, in place,
  // to get their position in the box.
  line.state.model.mul_3f(x0, y0, z0);
  line.state.model.mul_3f(x1, y1, z1);
  EXPECT_FLOAT_EQ(x0, -X);
  EXPECT_NEAR(x1, -0.05f * X, 1e-6f);
  EXPECT_FLOAT_EQ(y0, 0.0f);
  EXPECT_FLOAT_EQ(y1, 0.0f);
  EXPECT_FLOAT_EQ(z0, 2.0f);
  EXPECT_EQ(r.calls_named("color4f").at(2).args, (std::vector<float>{1, 0, 0, 1}));

  // the text is X wide, right-justified at X and centred vertically
  const kolm::sg::base_text& t = text_at(label, 3);
  EXPECT_EQ(t.hjust.value(), kolm::sg::right);
  const box b = bounds(t);
  EXPECT_NEAR(b.width(), X, 1e-5f);
  EXPECT_FLOAT_EQ(mtx(label, 2)[12], X);
  // Moves the middle of the text's bounds to y = 0: bounds from -0.1 to 0.3 have their middle at
  // 0.1 and need a shift of -0.1.
  EXPECT_FLOAT_EQ(mtx(label, 2)[13], -(b.mny + b.mxy) / 2);
  // The text lies at z = 1, between the back at 0 and the sample line at 2.
  EXPECT_FLOAT_EQ(mtx(label, 2)[14], 1.0f);
}

TEST(legend_box, character_height_follows_the_width_only) {
  // Same text and width, but box heights twenty times apart. Both texts have 1 x 0.9 / 2 = 0.45 to
  // fill, so the character height must agree.
  legend low = entry("ab", 1.0f, 0.1f);
  legend high = entry("ab", 1.0f, 2.0f);
  draws(low);
  draws(high);
  const float hl = text_at(sub(low.content_sep, 1), 3).height.value();
  const float hh = text_at(sub(high.content_sep, 1), 3).height.value();
  EXPECT_NEAR(hl, hh, 1e-5f);
  // The text isn't shrunk to fit a low box; it may stick out above and below.
  EXPECT_GT(hl, 0.1f);  // larger than the low box itself
}

TEST(legend_box, unmeasurable_text_leaves_the_frame) {
  legend l = entry("data", 1.0f, 0.5f);
  l.font = "no_such_font.ttf";
  // Fill and border remain. The sample line needs no font, yet it is left out together with the
  // text.
  EXPECT_EQ(draws(l), 2u);
  EXPECT_TRUE(l.content_sep.children().empty());
  EXPECT_FALSE(l.back_sep.children().empty());
}

TEST(infos_box, width_fitted_columns_and_height_from_the_text) {
  infos b = stats(2.0f);
  b.height = 5.0f;  // replaced by the text's
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  b.render(r);
  ASSERT_EQ(classes(b.content_sep), (std::vector<std::string>{"kolm::sg::color", "kolm::sg::draw_style",
                                                              "kolm::sg::separator", "kolm::sg::separator"}));
  // Color and draw style come first and are shared by both columns, so the column separators are
  // children 2 and 3. With an outline font there is no draw style and they move up to 1 and 2.
  const kolm::sg::group& ns = sub(b.content_sep, 2);
  const kolm::sg::group& vs = sub(b.content_sep, 3);
  const kolm::sg::base_text& names = text_at(ns, 1);
  const kolm::sg::base_text& values = text_at(vs, 1);
  const float h = names.height.value();
  // One character height for both columns, or their lines would not match up.
  EXPECT_EQ(values.height.value(), h);

  // names, a gap of four blanks and values side by side fill W' = 1.8
  kolm::sg::text_hershey gap;
  // The gap is measured as a text of real blanks, as many as the default gap_spaces, at the fitted
  // height; its width thus depends on the font.
  gap.strings.add("    ");
  gap.height = h;
  const float wn = bounds(names).width(), wv = bounds(values).width(), wg = bounds(gap).width();
  EXPECT_NEAR(wn + wg + wv, 1.8f, 1e-5f);

  const float bh = bounds(names).height();
  EXPECT_FLOAT_EQ(mtx(ns, 0)[12], -0.9f);
  // Puts the first line's origin one ascent below the top of a block centred on y = 0. With a
  // block height of 0.6 and an ascent of 0.2 the origin is at 0.1 and the top at 0.3.
  EXPECT_FLOAT_EQ(mtx(ns, 0)[13], bh / 2 - names.ascent(h));
  EXPECT_FLOAT_EQ(mtx(vs, 0)[12], 0.9f);  // right-justified: ends at W'/2
  EXPECT_FLOAT_EQ(mtx(vs, 0)[13], mtx(ns, 0)[13]);
  // The text takes the height factor's share of the box: a block 0.54 high makes a box of 0.54 /
  // 0.9 = 0.6.
  EXPECT_FLOAT_EQ(b.height.value(), bh / 0.9f);

  // The back must be built with the new height, not the 5 set by the caller, so its top is at half
  // of bh / 0.9.
  const extent e = fill_of(b);
  EXPECT_FLOAT_EQ(e.xmin, -1.0f);
  EXPECT_FLOAT_EQ(e.ymax, bh / 0.9f / 2);
  // a later caller's height does not last either
  b.height = 3.0f;
  draws(b);
  EXPECT_FLOAT_EQ(b.height.value(), bh / 0.9f);
  // The box writes its own height while updating. If that left it touched, each traversal would
  // rebuild the content.
  EXPECT_FALSE(b.touched());
}

TEST(infos_box, values_end_at_the_right_whatever_their_justification) {
  const struct {
    kolm::sg::hjust j;
    float share;  // of the values' width the node's justification leaves right of its origin
  } rows[] = {{kolm::sg::left, 1.0f}, {kolm::sg::center, 0.5f}, {kolm::sg::right, 0.0f}};
  for (const auto& r : rows) {
    infos b = stats(2.0f);
    b.values_hjust = r.j;
    draws(b);
    const kolm::sg::group& vs = sub(b.content_sep, 3);
    // The node keeps the justification asked for, which still aligns the lines within the column;
    // the matrix makes up the difference in position.
    EXPECT_EQ(text_at(vs, 1).hjust.value(), r.j);
    // Origin plus the part to its right must be 0.9. For a column 0.6 wide the origin is at 0.3
    // when left-justified, 0.6 when centred and 0.9 when right-justified.
    EXPECT_NEAR(mtx(vs, 0)[12] + r.share * bounds(text_at(vs, 1)).width(), 0.9f, 1e-5f) << r.j;
  }
}

TEST(infos_box, without_gap_the_columns_touch) {
  infos b = stats(2.0f);
  b.gap_spaces = 0u;
  draws(b);
  const kolm::sg::group& ns = sub(b.content_sep, 2);
  const kolm::sg::group& vs = sub(b.content_sep, 3);
  // The names start at their origin and run right, while the values end at theirs and run left,
  // hence the plus here and the minus below.
  const float names_end = mtx(ns, 0)[12] + bounds(text_at(ns, 1)).width();
  const float values_start = mtx(vs, 0)[12] - bounds(text_at(vs, 1)).width();
  EXPECT_NEAR(names_end, values_start, 1e-5f);
}

TEST(infos_box, nothing_measurable_is_an_empty_frame_of_height_one) {
  infos b = stats(2.0f);
  b.font = "no_such_font.ttf";
  b.height = 0.3f;
  EXPECT_EQ(draws(b), 2u);  // fill and border
  EXPECT_TRUE(b.content_sep.children().empty());
  // With no text to derive a height from, the box falls back to 1 instead of keeping the caller's
  // 0.3; the fill then spans -0.5 to 0.5.
  EXPECT_EQ(b.height.value(), 1.0f);
  const extent e = fill_of(b);
  EXPECT_FLOAT_EQ(e.ymin, -0.5f);
  EXPECT_FLOAT_EQ(e.ymax, 0.5f);
}

TEST(infos_box, fitted_to_its_height) {
  infos b = stats(2.0f);
  b.fit_to_height = true;
  b.height = 0.6f;
  b.values_hjust = kolm::sg::left;
  draws(b);
  // In this mode the height is an input and survives the traversal.
  EXPECT_EQ(b.height.value(), 0.6f);
  const kolm::sg::group& ns = sub(b.content_sep, 2);
  const kolm::sg::group& vs = sub(b.content_sep, 3);
  const box bn = bounds(text_at(ns, 1));
  // The text gets 0.6 x 0.9 = 0.54 of height, and the width has no say in the character size.
  EXPECT_NEAR(bn.height(), 0.54f, 1e-5f);
  // The left edge of the measured bounds, not the text's origin, is placed at -W'/2.
  EXPECT_FLOAT_EQ(mtx(ns, 0)[12] + bn.mnx, -0.9f);
  EXPECT_FLOAT_EQ(mtx(ns, 0)[13], -(bn.mny + bn.mxy) / 2);
  // The left justification set above has no effect in this mode.
  EXPECT_EQ(text_at(vs, 1).hjust.value(), kolm::sg::right);
  const box bv = bounds(text_at(vs, 1));
  EXPECT_FLOAT_EQ(mtx(vs, 0)[12], 0.9f);
  // Each column is centred by its own bounds, so the two y shifts can differ; when fitting to the
  // width both columns share one.
  EXPECT_FLOAT_EQ(mtx(vs, 0)[13], -(bv.mny + bv.mxy) / 2);
  const extent e = fill_of(b);
  EXPECT_FLOAT_EQ(e.ymax, 0.3f);
}

TEST(infos_box, zero_height_share_draws_nothing) {
  infos b = stats(2.0f);
  b.height_factor = 0.0f;
  EXPECT_EQ(draws(b), 0u);
  // The height comes from dividing by this factor, so zero has to be caught first or the field
  // would end up infinite.
  EXPECT_TRUE(std::isfinite(b.height.value()));
}

TEST(boxes, hidden_back_is_neither_picked_nor_searched) {
  std::ostringstream out;
  legend l = entry("data", 1.0f, 0.5f);
  infos b = stats(1.0f);
  // a corner of each back, away from the texts
  EXPECT_EQ(pw::test::picked(out, l, 0.45f, 0.2f), &l);
  // x = 0.48 lies between the end of the content at 0.45 and the edge of the back at 0.5; y = 0 is
  // inside whatever height the text gives.
  EXPECT_EQ(pw::test::picked(out, b, 0.48f, 0.0f), &b);
  EXPECT_EQ(found(l, "kolm::sg::vertices"), 3u);  // fill, border, sample
  EXPECT_EQ(found(b, "kolm::sg::vertices"), 2u);
  l.back_visible = false;
  b.back_visible = false;
  // The same corner misses now, and so does the centre: without the back, the area of the box as
  // such can't be hit.
  EXPECT_EQ(pw::test::picked(out, l, 0.45f, 0.2f), nullptr);
  EXPECT_EQ(pw::test::picked(out, l, 0.0f, 0.0f), nullptr);
  EXPECT_EQ(pw::test::picked(out, b, 0.0f, 0.0f), nullptr);
  // The sample's vertices stay. The infos box has none outside its back, so its count drops to 0.
  EXPECT_EQ(found(l, "kolm::sg::vertices"), 1u);
  EXPECT_EQ(found(b, "kolm::sg::vertices"), 0u);
  // Hiding the back leaves the box itself and its text nodes within reach of a search.
  EXPECT_EQ(found(l, "tarn::sg::legend"), 1u);
  EXPECT_EQ(found(b, "kolm::sg::text_hershey"), 2u);
  EXPECT_EQ(draws(l), 2u);  // sample and text only
}

TEST(boxes, measured_with_back_and_content) {
  std::ostringstream out;
  legend l = entry("data", 2.0f, 0.5f);
  kolm::vec3f mn, mx;
  kolm::mnmx(out, l, mn, mx);
  // The back gives the lower corner: half of 2 by 0.5, at z = 0.
  EXPECT_EQ(mn, kolm::vec3f(-1, -0.25f, 0));
  EXPECT_FLOAT_EQ(mx[0], 1.0f);
  EXPECT_FLOAT_EQ(mx[2], 2.0f);  // the sample line
  l.back_visible = false;
  kolm::mnmx(out, l, mn, mx);
  // Without the back the sample's start at -0.9 is leftmost, and the text at z = 1 is the nearest
  // to the back plane.
  EXPECT_FLOAT_EQ(mn[0], -0.9f);
  EXPECT_FLOAT_EQ(mn[2], 1.0f);
  // Measuring must not report anything on the stream.
  EXPECT_TRUE(out.str().empty()) << out.str();
}

TEST(boxes, copies_build_the_same_content) {
  legend l = entry("data", 2.0f, 0.5f);
  l.color = colorf(0, 0, 1);
  draws(l);
  node* nl = l.copy();
  legend* cl = static_cast<legend*>(nl->cast(legend::s_class()));
  ASSERT_NE(cl, nullptr);
  // The copy takes the fields but none of the built nodes, although the source was drawn before.
  // All its fields are touched, so its own first traversal builds them.
  EXPECT_TRUE(cl->content_sep.children().empty());
  EXPECT_TRUE(cl->back_sep.children().empty());
  for (const kolm::sg::field* f : cl->fields()) EXPECT_TRUE(f->touched());
  EXPECT_EQ(cl->color.value(), colorf(0, 0, 1));
  draws(*cl);
  // Exact equality is fair here, as both matrices come from the same calculation on the same field
  // values.
  EXPECT_EQ(mtx(sub(cl->content_sep, 1), 2), mtx(sub(l.content_sep, 1), 2));
  delete nl;

  infos b = stats(2.0f);
  b.gap_spaces = 2u;
  draws(b);
  node* nb = b.copy();
  infos* cb = static_cast<infos*>(nb->cast(infos::s_class()));
  ASSERT_NE(cb, nullptr);
  EXPECT_TRUE(cb->content_sep.children().empty());
  EXPECT_EQ(cb->gap_spaces.value(), 2u);
  EXPECT_EQ(cb->names.values(), b.names.values());
  draws(*cb);
  // The height was derived when the source was drawn; the copy has to arrive at the same one by
  // fitting again.
  EXPECT_EQ(cb->height.value(), b.height.value());
  EXPECT_EQ(mtx(sub(cb->content_sep, 3), 0), mtx(sub(b.content_sep, 3), 0));
  delete nb;
}

TEST_F(outline_font, infos_box_with_an_outline_font) {
  infos b = stats(2.0f);
  b.font = "arialbd.ttf";
  draws(b);
  ASSERT_EQ(classes(b.content_sep),
            (std::vector<std::string>{"kolm::sg::color", "kolm::sg::separator", "kolm::sg::separator"}));
  const kolm::sg::group& ns = sub(b.content_sep, 1);
  // The font's name decides the kind of text node; "hershey" gives the stroke text seen in the
  // other tests.
  EXPECT_EQ(text_at(ns, 1).s_cls(), "tarn::sg::text_freetype");
  EXPECT_FLOAT_EQ(mtx(ns, 0)[12], -0.9f);
  const float bh = bounds(text_at(ns, 1)).height();
  EXPECT_GT(bh, 0.0f);
  EXPECT_FLOAT_EQ(b.height.value(), bh / 0.9f);

  legend l = entry("data", 2.0f, 0.5f);
  l.font = "arialbd.ttf";
  // Fill, border and sample make three, so more than that means the text was drawn too.
  EXPECT_GT(draws(l), 3u);
  const kolm::sg::group& label = sub(l.content_sep, 1);
  EXPECT_EQ(classes(label),
            (std::vector<std::string>{"kolm::sg::color", "kolm::sg::matrix", "tarn::sg::text_freetype"}));
  // Checked with a wider tolerance than the stroke font's 1e-5.
  EXPECT_NEAR(bounds(text_at(label, 2)).width(), 0.9f, 1e-4f);
}
