// The stroke-font text node: glyph tables, layout, escapes and metrics.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "sg/bbox_action.hpp"
#include "sg/hershey.hpp"
#include "sg/pick_action.hpp"
#include "sg/text_hershey.hpp"
#include "support/recording_render.hpp"

using kolm::sg::text_hershey;

namespace {

// Absolute tolerance for coordinates. The expected values are rebuilt by adding advances and gaps
// in float, so they may differ from the node's own sums in the last bits.
const float eps = 1e-5f;

// Holds the lowest and highest x and y over a list of segment ends.
struct extent {
  float mn_x, mn_y, mx_x, mx_y;
};

extent extent_of(const std::vector<float>& segs) {
  // The box starts inverted, so the first point replaces all four limits. An empty list returns it
  // still inverted.
  extent e{1e30f, 1e30f, -1e30f, -1e30f};
  // Coordinates alternate x, y, so one segment takes four floats. The i + 1 test keeps the read of
  // y inside the vector.
  for (std::size_t i = 0; i + 1 < segs.size(); i += 2) {
    e.mn_x = std::min(e.mn_x, segs[i]);
    e.mx_x = std::max(e.mx_x, segs[i]);
    e.mn_y = std::min(e.mn_y, segs[i + 1]);
    e.mx_y = std::max(e.mx_y, segs[i + 1]);
  }
  return e;
}

std::vector<float> segments(text_hershey& t) {
  std::vector<float> s;
  t.get_segments(s);
  return s;
}

// The segments of one character drawn on its own at (x, y).
std::vector<float> glyph(char c, kolm::sg::font_type f, float scale, float x, float y, bool bar = false) {
  std::vector<float> s;
  // This fills the vector with strokes and drops the return value, which advance() below uses.
  // Tests build their expected layouts from these single glyphs, so they check placement and not
  // the glyph shapes.
  text_hershey::char_segs(true, c, f, scale, bar, x, y, s, true);
  return s;
}

float advance(char c, kolm::sg::font_type f, float scale) {
  std::vector<float> none;
  // The width alone, without the gap of 0.01 of the height that the layout puts after a character.
  // Tests that place a following glyph must add that gap themselves.
  return text_hershey::char_segs(false, c, f, scale, false, 0, 0, none, false);
}

void append(std::vector<float>& to, const std::vector<float>& from) { to.insert(to.end(), from.begin(), from.end()); }

void expect_same(const std::vector<float>& got, const std::vector<float>& want) {
  // A size mismatch ends this helper before the loop could index past the shorter vector. The
  // calling test still carries on.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); i++) EXPECT_NEAR(got[i], want[i], eps) << "float " << i;
}

// An empty box is inverted, with its minima at the largest float and its maxima at the most
// negative, so it can't be confused with a box of zero size at the origin.
void expect_empty_box(const text_hershey& t, float h) {
  float b[6];
  t.get_bounds(h, b[0], b[1], b[2], b[3], b[4], b[5]);
  const float big = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; i++) EXPECT_EQ(b[i], big);
  for (int i = 3; i < 6; i++) EXPECT_EQ(b[i], -big);
}

}  // namespace

TEST(hershey_tables, slots_point_inside_the_packed_words) {
  // The table holds two sets of 105 slots one after the other, so slot n of set 2 is at index 105
  // + n - 1. Slot 11 is thus index 10 in set 1 and 115 in set 2.
  ASSERT_EQ(kolm::hershey::hs_size(), 210u);
  const unsigned words = kolm::hershey::hxy_size();
  for (unsigned i = 0; i < 210; i++) {
    // Entries count from 1, so 0 is invalid and an entry equal to the number of words is still in
    // range.
    EXPECT_GE(kolm::hershey::hs()[i], 1) << i;
    EXPECT_LE(static_cast<unsigned>(kolm::hershey::hs()[i]), words) << i;
  }
  // set 2 holds its own lower-case Latin and Greek letters
  for (unsigned slot = 11; slot <= 60; slot++)
    EXPECT_NE(kolm::hershey::hs()[slot - 1], kolm::hershey::hs()[105 + slot - 1]) << slot;
}

TEST(hershey_tables, every_special_symbol_spans_the_size_standing_on_zero) {
  const char keys[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (const char* k = keys; *k; k++) {
    int n, counts[kolm::hershey::polyline_room];
    float xs[kolm::hershey::point_room], ys[kolm::hershey::point_room], adv;
    kolm::hershey::extract(kolm::hershey::kind_special, 1, *k, 2.0f, n, counts, xs, ys, adv);
    int points = 0;
    // The polylines lie end to end in xs and ys, and counts gives the length of each. Their sum is
    // the number of points filled in, beyond which the arrays are uninitialised.
    for (int p = 0; p < n; p++) points += counts[p];
    // With no points, min_element would return the end of the range and the next line would read
    // an unset value.
    ASSERT_GT(points, 0) << *k;
    float lo = *std::min_element(ys, ys + points), hi = *std::max_element(ys, ys + points);
    EXPECT_NEAR(lo, 0.0f, eps) << *k;
    EXPECT_NEAR(hi, 2.0f, eps) << *k;
    EXPECT_GT(adv, 0.0f) << *k;
  }
}

// Two symbols of the same source file sit beside look-alikes there (a centred
// dot, a tilde): the cross is two straight strokes of opposite slopes through
// one centre, the infinity sign one closed stroke twice as wide as high.
TEST(hershey_tables, multiplication_cross_and_infinity_have_their_shapes) {
  int n, counts[kolm::hershey::polyline_room];
  float xs[kolm::hershey::point_room], ys[kolm::hershey::point_room], adv;
  kolm::hershey::extract(kolm::hershey::kind_special, 1, 'X', 1.0f, n, counts, xs, ys, adv);
  // The checks below rely on this layout: points 0 and 1 are the first stroke, points 2 and 3 the
  // second.
  ASSERT_EQ(n, 2);
  ASSERT_EQ(counts[0], 2);
  ASSERT_EQ(counts[1], 2);
  const float slope0 = (ys[1] - ys[0]) / (xs[1] - xs[0]), slope1 = (ys[3] - ys[2]) / (xs[3] - xs[2]);
  EXPECT_NEAR(slope0, -slope1, eps);
  EXPECT_NEAR(std::abs(slope0), 1.0f, eps);
  // Equal sums of the end coordinates mean equal midpoints, so the strokes cross at their centres.
  EXPECT_NEAR(xs[0] + xs[1], xs[2] + xs[3], eps);
  EXPECT_NEAR(ys[0] + ys[1], ys[2] + ys[3], eps);

  kolm::hershey::extract(kolm::hershey::kind_special, 1, 'Z', 1.0f, n, counts, xs, ys, adv);
  ASSERT_EQ(n, 1);
  const int last = counts[0] - 1;
  ASSERT_GT(last, 8);
  // Exact comparison is meant here: a closed stroke ends on the very point it began with.
  EXPECT_EQ(xs[0], xs[last]);
  EXPECT_EQ(ys[0], ys[last]);
  const float width = *std::max_element(xs, xs + counts[0]) - *std::min_element(xs, xs + counts[0]);
  EXPECT_GT(width, 1.8f);  // the height is the size, 1
}

TEST(hershey_tables, keys_outside_a_lookup_fall_back) {
  // Each row says that extracting key as kind must give the same glyph as same_as_key taken as
  // same_as_kind.
  struct {
    int kind;
    char key, same_as_key;
    int same_as_kind;
  } cases[] = {
      {kolm::hershey::kind_digit, '0', '?', kolm::hershey::kind_letter},  // slot 1, the digit 0
      {kolm::hershey::kind_punctuation, 'x', '0', kolm::hershey::kind_digit},
      {kolm::hershey::kind_greek, '?', 'A', kolm::hershey::kind_greek},  // alpha
      {kolm::hershey::kind_greek, 'V', 'H', kolm::hershey::kind_greek},  // chi
      {kolm::hershey::kind_greek, 'J', 'I', kolm::hershey::kind_greek},  // iota
  };
  for (const auto& c : cases) {
    int n1, n2, c1[kolm::hershey::polyline_room], c2[kolm::hershey::polyline_room];
    float x1[kolm::hershey::point_room], y1[kolm::hershey::point_room], x2[kolm::hershey::point_room],
        y2[kolm::hershey::point_room], a1, a2;
    kolm::hershey::extract(c.kind, 1, c.key, 1, n1, c1, x1, y1, a1);
    kolm::hershey::extract(c.same_as_kind, 1, c.same_as_key, 1, n2, c2, x2, y2, a2);
    // Must hold before the std::equal below, which reads n1 entries from both count arrays.
    ASSERT_EQ(n1, n2) << c.key;
    EXPECT_EQ(a1, a2) << c.key;
    EXPECT_TRUE(std::equal(c1, c1 + n1, c2)) << c.key;
  }
}

TEST(text_hershey, class_name_and_fields) {
  text_hershey t;
  EXPECT_EQ(t.s_cls(), "kolm::sg::text_hershey");
  EXPECT_EQ(t.cast("kolm::sg::text_hershey"), &t);
  EXPECT_EQ(t.cast("kolm::sg::node"), &t);
  // The cast answers for the class itself and for node, but gives null for this name.
  EXPECT_EQ(t.cast("kolm::sg::base_text"), nullptr);
  EXPECT_EQ(t.fields().size(), 6u);
  EXPECT_EQ(t.encoding.value(), "none");
  EXPECT_EQ(t.font.value(), kolm::sg::latin);
  EXPECT_EQ(t.height.value(), 1.0f);

  t.strings.add("ab");
  t.encoding = kolm::sg::encoding_PAW();
  // The original is untouched when copied, so the touched state checked on the copy comes from
  // copying and was not carried over.
  t.reset_touched();
  kolm::sg::node* c = t.copy();
  text_hershey* tc = static_cast<text_hershey*>(c->cast("kolm::sg::text_hershey"));
  ASSERT_NE(tc, nullptr);
  EXPECT_TRUE(tc->touched());
  EXPECT_EQ(tc->strings.values(), t.strings.values());
  EXPECT_EQ(tc->encoding.value(), "PAW");
  EXPECT_EQ(tc->fields().size(), 6u);
  // The copy's field list must point at the copy's own members. Pointers taken over from the
  // original would make changes reach the wrong node and dangle once it is gone.
  EXPECT_EQ(tc->fields()[4], &tc->encoding);
  // The caller owns what copy() returns.
  delete c;
}

TEST(text_hershey, metrics) {
  text_hershey t;
  EXPECT_FLOAT_EQ(t.y_advance(1), 2.0f);
  // Ascent and descent add up to 32/21, about 1.52 times the height. That is less than the line
  // step of 2, so neighbouring lines do not overlap.
  EXPECT_FLOAT_EQ(t.ascent(1), 25.0f / 21.0f);
  EXPECT_FLOAT_EQ(t.descent(1), 7.0f / 21.0f);
  EXPECT_FLOAT_EQ(t.ascent(3), 3 * 25.0f / 21.0f);
}

TEST(text_hershey, no_line_draws_nothing_and_has_an_empty_box) {
  text_hershey t;
  EXPECT_TRUE(segments(t).empty());
  expect_empty_box(t, 1);
}

// Unlike a node without lines, a single empty line has a real box: zero width, from the descent 3
// * 7/21 = 1 below the baseline up to the height 3.
TEST(text_hershey, one_empty_line_box) {
  text_hershey t;
  t.strings.add("");
  float b[6];
  t.get_bounds(3, b[0], b[1], b[2], b[3], b[4], b[5]);
  EXPECT_FLOAT_EQ(b[0], 0);
  EXPECT_NEAR(b[1], -1.0f, eps);
  EXPECT_FLOAT_EQ(b[3], 0);
  EXPECT_FLOAT_EQ(b[4], 3);
  EXPECT_TRUE(segments(t).empty());
}

TEST(text_hershey, letter_A) {
  text_hershey t;
  t.strings.add("A");
  std::vector<float> s = segments(t);
  // A segment is two points of two floats, so 12 floats make three segments.
  ASSERT_EQ(s.size(), 12u);  // three segments
  extent e = extent_of(s);
  EXPECT_NEAR(e.mn_y, 0.0f, eps);
  EXPECT_NEAR(e.mx_y, 1.0f, eps);
  EXPECT_GE(e.mn_x, 0.0f);
  float b[6];
  t.get_bounds(1, b[0], b[1], b[2], b[3], b[4], b[5]);
  EXPECT_NEAR(b[3], e.mx_x + 0.01f, eps);  // the pen after the rightmost point
  // The box reaches down to the descent even though this glyph stands on the baseline. It covers
  // the line, not just the ink.
  EXPECT_NEAR(b[1], -7.0f / 21.0f, eps);
  EXPECT_FLOAT_EQ(b[4], 1.0f);
}

TEST(text_hershey, height_zero_draws_at_the_size_floor_without_spacing) {
  text_hershey t;
  t.height = 0.0f;
  t.strings.add("AA");
  t.strings.add("A");
  // Glyphs are scaled by at least 0.25, but the gap and the line step use the height itself, which
  // is 0. The second A therefore follows after a bare advance, and the next line falls on top of
  // the first.
  std::vector<float> want = glyph('A', kolm::sg::latin, 0.25f, 0, 0);
  append(want, glyph('A', kolm::sg::latin, 0.25f, advance('A', kolm::sg::latin, 0.25f), 0));
  append(want, glyph('A', kolm::sg::latin, 0.25f, 0, 0));  // next baseline 2 x 0 lower
  expect_same(segments(t), want);
}

TEST(text_hershey, lines_step_down_by_twice_the_height) {
  text_hershey t;
  t.height = 0.5f;
  t.strings.add("1");
  t.strings.add("2");
  std::vector<float> want = glyph('1', kolm::sg::latin, 0.5f, 0, 0);
  // The step is 2 * 0.5 = 1, so the second baseline is at -1.
  append(want, glyph('2', kolm::sg::latin, 0.5f, 0, -1.0f));
  expect_same(segments(t), want);
}

TEST(text_hershey, paw_escapes) {
  const float h = 1;
  // The gap follows the height of the line and not the size of the glyph: after a raised 2 drawn
  // at 0.6 it is still 0.01 * h.
  const float gap = 0.01f * h;
  struct {
    const char* line;
    std::vector<float> want;
  } cases[] = {
      // raised 2 at 0.6 of the height, then y back on the baseline
      {"x^2!y",
       [&] {
         std::vector<float> w = glyph('x', kolm::sg::latin, h, 0, 0);
         float x = advance('x', kolm::sg::latin, h) + gap;
         append(w, glyph('2', kolm::sg::latin, 0.6f * h, x, 0.6f * h));
         x += advance('2', kolm::sg::latin, 0.6f * h) + gap;
         append(w, glyph('y', kolm::sg::latin, h, x, 0));
         return w;
       }()},
      {"?2", glyph('2', kolm::sg::latin, 0.6f * h, 0, -0.6f * h)},
      {"[a", glyph('a', kolm::sg::greek, h, 0, 0)},
      {"[a]a",
       [&] {
         std::vector<float> w = glyph('a', kolm::sg::greek, h, 0, 0);
         append(w, glyph('a', kolm::sg::latin, h, advance('a', kolm::sg::greek, h) + gap, 0));
         return w;
       }()},
      {"\"D", glyph('$', kolm::sg::latin, h, 0, 0)},
      {"\"Y", glyph('%', kolm::sg::latin, h, 0, 0)},
      {"A&B",
       [&] {
         std::vector<float> w = glyph('A', kolm::sg::latin, h, 0, 0);
         append(w, glyph('B', kolm::sg::latin, h, 0, 0));
         return w;
       }()},
      {"|x", glyph('x', kolm::sg::latin, h, 0, 0, true)},
  };
  // A fresh node for each row keeps strings and font state from leaking into the next. The
  // encoding has to be set, since without it the escapes are drawn as characters.
  for (const auto& c : cases) {
    text_hershey t;
    t.encoding = kolm::sg::encoding_PAW();
    t.strings.add(c.line);
    SCOPED_TRACE(c.line);
    expect_same(segments(t), c.want);
  }
}

TEST(text_hershey, overbar_sits_at_1_3_of_the_top) {
  std::vector<float> bar = glyph('x', kolm::sg::latin, 1, 0, 0, true);
  std::vector<float> plain = glyph('x', kolm::sg::latin, 1, 0, 0);
  // The bar adds one segment, four floats, after the glyph's own strokes. From plain.size() on
  // they are x, y, x, y, so offsets 1 and 3 are the heights and 2 minus 0 is the length, which
  // leaves out the gap.
  ASSERT_EQ(bar.size(), plain.size() + 4);
  float top = extent_of(plain).mx_y;
  EXPECT_NEAR(bar[plain.size() + 1], 1.3f * top, eps);
  EXPECT_NEAR(bar[plain.size() + 3], 1.3f * top, eps);
  EXPECT_NEAR(bar[plain.size() + 2] - bar[plain.size()], advance('x', kolm::sg::latin, 1), eps);
}

TEST(text_hershey, without_paw_the_escapes_are_drawn_literally) {
  text_hershey t;
  t.strings.add("!^[");
  std::vector<float> want = glyph('!', kolm::sg::latin, 1, 0, 0);
  float x = advance('!', kolm::sg::latin, 1) + 0.01f;
  // This set has no strokes for the caret, yet it still moves the pen. The bracket thus starts at
  // the advance of '!' plus 0.01 + 1 + 0.01.
  EXPECT_TRUE(glyph('^', kolm::sg::latin, 1, x, 0).empty());
  EXPECT_FLOAT_EQ(advance('^', kolm::sg::latin, 1), 1.0f);  // a blank as wide as the height
  x += 1.0f + 0.01f;
  append(want, glyph('[', kolm::sg::latin, 1, x, 0));
  expect_same(segments(t), want);
  // A space is half the height wide, here 0.5 * 2 = 1, while the caret above takes the full
  // height.
  EXPECT_FLOAT_EQ(advance(' ', kolm::sg::latin, 2), 1.0f);
}

TEST(text_hershey, font_field_picks_the_glyph_set_without_paw) {
  text_hershey t;
  t.font = kolm::sg::greek;
  t.strings.add("b");
  expect_same(segments(t), glyph('b', kolm::sg::greek, 1, 0, 0));
  t.font = kolm::sg::special;
  t.strings.set_value(0, "A");  // the plus-minus sign, spanning the height
  std::vector<float> s = segments(t);
  expect_same(s, glyph('A', kolm::sg::special, 1, 0, 0));
  // Guards against the font field being ignored, which the comparison with a single special glyph
  // shows only if the two sets differ for this key.
  EXPECT_NE(s, glyph('A', kolm::sg::latin, 1, 0, 0));
  EXPECT_NEAR(extent_of(s).mn_y, 0.0f, eps);
  EXPECT_NEAR(extent_of(s).mx_y, 1.0f, eps);
}

TEST(text_hershey, back_character_at_line_start_stays_at_the_origin) {
  text_hershey t;
  t.encoding = kolm::sg::encoding_PAW();
  // Centring would normally start the line at minus half its width. The leading & discards that
  // shift, so A is at 0 and B one advance and one gap further on.
  t.hjust = kolm::sg::center;
  t.strings.add("&AB");
  std::vector<float> want = glyph('A', kolm::sg::latin, 1, 0, 0);
  append(want, glyph('B', kolm::sg::latin, 1, advance('A', kolm::sg::latin, 1) + 0.01f, 0));
  expect_same(segments(t), want);
}

TEST(text_hershey, justification) {
  text_hershey t;
  t.strings.add("AB");
  float b[6];
  t.get_bounds(1, b[0], b[1], b[2], b[3], b[4], b[5]);
  // The right edge of the box is the pen position after the last character, so it includes the
  // trailing gap. Centre and right justification shift by this width and not by that of the ink.
  const float width = b[3];
  std::vector<float> left = segments(t);

  struct {
    kolm::sg::hjust h;
    kolm::sg::vjust v;
    float dx, dy;
  } cases[] = {
      {kolm::sg::center, kolm::sg::bottom, -width / 2, 0},
      {kolm::sg::right, kolm::sg::bottom, -width, 0},
      {kolm::sg::left, kolm::sg::top, 0, -(1.0f + 1.0f / 3.0f)},  // -(h + h/3)
      {kolm::sg::left, kolm::sg::middle, 0, -(1.0f + 1.0f / 3.0f) / 2},
  };
  for (const auto& c : cases) {
    t.hjust = c.h;
    t.vjust = c.v;
    std::vector<float> s = segments(t);
    ASSERT_EQ(s.size(), left.size());
    // Even indices are x and odd ones y, so each point is checked against both shifts.
    for (std::size_t i = 0; i < s.size(); i += 2) {
      EXPECT_NEAR(s[i], left[i] + c.dx, eps);
      EXPECT_NEAR(s[i + 1], left[i + 1] + c.dy, eps);
    }
  }
  // the box stays that of the unjustified block
  float j[6];
  t.get_bounds(1, j[0], j[1], j[2], j[3], j[4], j[5]);
  for (int i = 0; i < 6; i++) EXPECT_EQ(j[i], b[i]);
}

TEST(text_hershey, bounds_of_several_lines) {
  text_hershey t;
  t.height = 2;
  t.strings.add("A");
  t.strings.add("AAA");
  t.strings.add("");
  float b[6];
  t.get_bounds(2, b[0], b[1], b[2], b[3], b[4], b[5]);
  // Three lines make two steps of 2 * 2 = 4, then the descent of 2/3 is added below: -8 - 0.667 =
  // -8.667. The empty last line counts like any other.
  EXPECT_NEAR(b[1], -2 * 2 * 2 - 2 * 7.0f / 21.0f, eps);
  // The widest line sets the width, here three characters, each followed by a gap of 0.01 * 2. The
  // tolerance is wider because rounding adds up over the sums.
  EXPECT_NEAR(b[3], 3 * (advance('A', kolm::sg::latin, 2) + 0.02f), 1e-4f);
  EXPECT_FLOAT_EQ(b[4], 2);
  EXPECT_EQ(b[2], 0);
  EXPECT_EQ(b[5], 0);
}

TEST(text_hershey, truncate) {
  text_hershey t;
  // A non-empty start value shows that truncate overwrites the result even when nothing fits.
  std::string out = "x";
  EXPECT_TRUE(t.truncate("abc", 1, advance('a', kolm::sg::latin, 1) * 0.5f, out));
  EXPECT_EQ(out, "");
  float a = advance('a', kolm::sg::latin, 1), b = advance('b', kolm::sg::latin, 1);
  // The width of "ab" is a + 0.01 + b: the gap counts between characters but not after the last
  // one. The extra 0.001 puts the limit just above it, and too low for c.
  EXPECT_TRUE(t.truncate("abc", 1, a + 0.01f + b + 0.001f, out));
  EXPECT_EQ(out, "ab");
  EXPECT_TRUE(t.truncate("abc", 1, a + 0.01f + b, out));  // reaching the width is not fitting
  EXPECT_EQ(out, "a");
  EXPECT_TRUE(t.truncate("abc", 1, 100, out));
  EXPECT_EQ(out, "abc");
  // escapes are measured as ordinary bytes
  t.encoding = kolm::sg::encoding_PAW();
  // One caret is 1 wide and two are 1 + 0.01 + 1 = 2.01, so only the first fits in 1.5.
  EXPECT_TRUE(t.truncate("^^", 1, 1.5f, out));
  EXPECT_EQ(out, "^");
}

// Traversals, with a recording render action and the real pick and
// bounding-box actions (identity matrices: local coordinates are normalised
// device coordinates).

TEST(text_hershey, render_draws_one_array_of_lines) {
  // Receives any messages of the action. The test ends by requiring that none were written, not
  // even for the node without lines.
  std::ostringstream out;
  text_hershey t;
  t.strings.add("AB");
  t.strings.add("c");
  pw::test::recording_render r(out, 200, 200);
  t.render(r);
  std::vector<pw::test::render_call> draws = r.draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].name, "draw_vertex_array_xy");
  EXPECT_EQ(draws[0].mode(), 1u);
  expect_same(draws[0].array, segments(t));
  // The count is the number of floats in the array, not of points or segments.
  EXPECT_EQ(draws[0].count(), segments(t).size());

  // nothing cached: a changed field shows at the next frame
  t.strings.set_value(1, "cd");
  r.clear_calls();
  t.render(r);
  ASSERT_EQ(r.draws().size(), 1u);
  expect_same(r.draws()[0].array, segments(t));

  text_hershey empty;
  r.clear_calls();
  empty.render(r);
  // A node without text still issues its draw call, with a count of 0.
  ASSERT_EQ(r.draws().size(), 1u);
  EXPECT_EQ(r.draws()[0].count(), 0u);
  EXPECT_TRUE(out.str().empty());
}

namespace {

// pixel of the highest point of the text in a 200 x 200 window
void apex_pixel(text_hershey& t, float& px, float& py) {
  std::vector<float> s = segments(t);
  float bx = 0, by = -1e30f;
  // The strict comparison keeps the first of several equally high points.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2)
    if (s[i + 1] > by) {
      bx = s[i];
      by = s[i + 1];
    }
  // Maps -1..1 to 0..200 pixels, so a point at y = 0.5 lands on pixel 150.
  px = (bx + 1) * 100;
  py = (by + 1) * 100;
}

}  // namespace

TEST(text_hershey, pick_hits_a_stroke_and_misses_beside_it) {
  std::ostringstream out;
  text_hershey t;
  t.height = 0.5f;
  t.strings.add("A");
  float px, py;
  apex_pixel(t, px, py);

  // A window of 4 x 4 pixels centred on the highest point, which lies on a stroke.
  kolm::sg::pick_action hit(out, 200, 200, px - 2, px + 2, py - 2, py + 2);
  hit.set_stop_at_first(true);
  t.pick(hit);
  EXPECT_TRUE(hit.done());
  EXPECT_EQ(hit.picked_node(), &t);

  kolm::sg::pick_action collect(out, 200, 200, px - 2, px + 2, py - 2, py + 2);
  // Without stopping, done() stays false even after a hit. The node is instead recorded in the
  // list of picks, once, together with its depths.
  collect.set_stop_at_first(false);
  t.pick(collect);
  EXPECT_FALSE(collect.done());
  ASSERT_EQ(collect.picks().size(), 1u);
  EXPECT_EQ(collect.picks()[0].node(), &t);
  EXPECT_FALSE(collect.picks()[0].zs().empty());

  // Pixels 18 to 22 are about -0.82 to -0.78 in both directions, while the letter lies at x and y
  // of 0 or more.
  kolm::sg::pick_action miss(out, 200, 200, 18, 22, 18, 22);
  miss.set_stop_at_first(true);
  t.pick(miss);
  EXPECT_FALSE(miss.done());
  EXPECT_EQ(miss.picked_node(), nullptr);
}

TEST(text_hershey, bbox_holds_every_segment_end) {
  std::ostringstream out;
  text_hershey t;
  t.strings.add("Hi");
  // Justified on purpose: this box must follow the shifted strokes, whereas get_bounds() reports
  // the unjustified block.
  t.hjust = kolm::sg::right;
  kolm::sg::bbox_action b(out, 0, 0);
  t.bbox(b);
  extent e = extent_of(segments(t));
  // The limits are those of the strokes alone, without the trailing gap or the descent that
  // get_bounds() includes.
  EXPECT_FLOAT_EQ(b.box().mn()[0], e.mn_x);
  EXPECT_FLOAT_EQ(b.box().mn()[1], e.mn_y);
  EXPECT_FLOAT_EQ(b.box().mx()[0], e.mx_x);
  EXPECT_FLOAT_EQ(b.box().mx()[1], e.mx_y);
  EXPECT_FLOAT_EQ(b.box().mx()[2], 0);
}
