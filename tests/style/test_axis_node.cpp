// The axis node: defaults and styles, the sub-graph it builds from the hippo
// and hplot algorithms or from the caller's lists, and what it draws.
#include "style/tarn/axis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/matrix.hpp"
#include "sg/normal.hpp"
#include "sg/tarn/text_freetype.hpp"
#include "sg/text_hershey.hpp"
#include "sg/vertices.hpp"
#include "support/recording_render.hpp"

namespace {

using tarn::sg::axis;
namespace ksg = kolm::sg;

// Gives null both when i is past the last child and when the child there has another type, so a
// test can check presence and type in one step. The group keeps ownership of the child.
template <class T>
T* child(ksg::group& g, std::size_t i) {
  if (i >= g.children().size()) return nullptr;
  return dynamic_cast<T*>(g.children()[i]);
}

// the line of the first text node found in the separator or below
std::string text_in(ksg::group& g) {
  // Searches in child order, depth first. A direct text node ends the search even when it holds no
  // line: its result is then "" and later siblings are not looked at.
  for (ksg::node* n : g.children()) {
    if (auto* h = dynamic_cast<ksg::text_hershey*>(n)) return h->strings.values().empty() ? "" : h->strings.values()[0];
    if (auto* f = dynamic_cast<tarn::sg::text_freetype*>(n)) {
      return f->strings.values().empty() ? "" : f->strings.values()[0];
    }
    // Text nodes are tried before groups. An empty result from a sub-group does not end the
    // search, so a group without text is passed over.
    if (auto* sub = dynamic_cast<ksg::group*>(n)) {
      std::string s = text_in(*sub);
      if (!s.empty()) return s;
    }
  }
  return "";
}

// Children that are not separators, here the colour and the draw style at the front, are skipped.
// A separator without text still adds "", so position k in the result stays the position of label
// k.
std::vector<std::string> label_texts(axis& a) {
  std::vector<std::string> v;
  for (std::size_t i = 0; i < a.labels_sep.children().size(); ++i) {
    if (auto* s = child<ksg::separator>(a.labels_sep, i)) v.push_back(text_in(*s));
  }
  return v;
}

// outline fonts are not loaded in these tests: their lines go nowhere
void render(axis& a) {
  kolm::nostream out;
  pw::test::recording_render r(out, 100, 100);
  a.render(r);
}
// For tests that check the messages of the tick algorithms: whatever the render writes gathers in
// out, across calls, until the caller empties it.
void render(axis& a, std::ostream& out) {
  pw::test::recording_render r(out, 100, 100);
  a.render(r);
}

TEST(axis_node, defaults_and_class_name) {
  axis a;
  EXPECT_EQ(a.s_cls(), "tarn::sg::axis");
  EXPECT_EQ(axis::s_class(), "tarn::sg::axis");
  struct {
    const char* name;
    bool answers;
  } names[] = {{"kolm::sg::node", true}, {"tarn::sg::axis", false}, {"kolm::sg::group", false}};
  // The axis returns its own class name from s_cls, yet cast does not answer to it. A caller that
  // holds a node pointer has to use dynamic_cast to reach an axis.
  for (const auto& n : names) EXPECT_EQ(a.cast(n.name) != nullptr, n.answers) << n.name;
  // A spot check of the count and of four positions; the full order is compared further down, for
  // copies as well. Adding a field changes the count and may shift these indices.
  ASSERT_EQ(a.fields().size(), 25u);
  EXPECT_EQ(a.fields()[0], &a.width);
  EXPECT_EQ(a.fields()[9], &a.tick_number);
  EXPECT_EQ(a.fields()[14], &a.magnitude);
  EXPECT_EQ(a.fields()[24], &a.time_offset_is_GMT);
  EXPECT_EQ(a.width.value(), 1);
  EXPECT_EQ(a.minimum_value.value(), 0);
  EXPECT_EQ(a.maximum_value.value(), 1);
  EXPECT_EQ(a.divisions.value(), 510u);
  EXPECT_EQ(a.modeling.value(), "hippo");
  EXPECT_TRUE(a.tick_up.value());
  EXPECT_EQ(a.title_hjust.value(), ksg::right);
  EXPECT_FLOAT_EQ(a.tick_length.value(), 0.01875f);
  EXPECT_FLOAT_EQ(a.label_to_axis.value(), 0.025f);
  EXPECT_FLOAT_EQ(a.label_height.value(), 0.0175f);
  EXPECT_FLOAT_EQ(a.title_height.value(), 0.0175f);
  EXPECT_FLOAT_EQ(a.title_to_axis.value(), 0.05f);
  EXPECT_EQ(a.time_format.value(), "%H:%M:%S");
  EXPECT_EQ(a.labels_style.font.value(), "hershey");
  EXPECT_EQ(a.title_style.encoding.value(), "PAW");
  EXPECT_EQ(a.line_style.pattern.value(), 0xffff);
}

TEST(axis_node, hippo_ticks_drawn_with_the_recording_render) {
  axis a;
  a.width = 2;
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  a.render(r);
  // The ticks stand 0.2 apart and stop at 0.8, so the range 0 to 1 yields five ticks and not six.
  EXPECT_EQ(a.tick_number.value(), 5u);
  EXPECT_EQ(a.labels.values(), (std::vector<std::string>{"0.0", "0.2", "0.4", "0.6", "0.8"}));
  ASSERT_EQ(a.coords.values().size(), 5u);
  // A coordinate is the tick's place along the drawn line: 0.2 * i of the range times the width 2
  // gives 0.4 * i.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(a.coords.values()[i], 0.4 * i, 1e-6);
  EXPECT_TRUE(a.subtick_coords.values().empty());
  // The build writes output fields such as tick_number, labels and coords. The node must still end
  // up untouched, so that its own outputs do not count as a change at the next render.
  EXPECT_FALSE(a.touched());

  std::vector<pw::test::render_call> draws = r.draws();
  // A lower bound, because the strokes of the labels may add further draws. The line comes first
  // and the ticks second, and the checks below rely on that order.
  ASSERT_GE(draws.size(), 2u);
  EXPECT_EQ(draws[0].mode(), 3u);  // the line
  EXPECT_EQ(draws[0].array, (std::vector<float>{0, 0, 0, 2, 0, 0}));
  EXPECT_EQ(draws[1].mode(), 1u);  // the ticks rise by tick_length
  // Each tick is a segment of two points with three floats each. In tick i, index 6 * i is the x
  // of the first point, 6 * i + 1 its y, and 6 * i + 4 the y of the second point.
  ASSERT_EQ(draws[1].array.size(), 5u * 6u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(draws[1].array[6 * i], 0.4 * i, 1e-6);
    EXPECT_EQ(draws[1].array[6 * i + 1], 0);
    EXPECT_FLOAT_EQ(draws[1].array[6 * i + 4], 0.01875f);
  }
  EXPECT_EQ(label_texts(a), a.labels.values());
  // each label below the line, scaled by its height (after the colour and
  // the draw style)
  auto* m = child<ksg::matrix>(*child<ksg::separator>(a.labels_sep, 2 + 2), 0);
  ASSERT_NE(m, nullptr);
  // Label 2 is child 4, since the colour and the draw style come first. Its x is 0.4 * 2 = 0.8;
  // column 3 of the matrix holds the translation and the diagonal the scale.
  EXPECT_NEAR(m->mtx.value().value(0, 3), 0.8, 1e-6);
  EXPECT_FLOAT_EQ(m->mtx.value().value(1, 3), -0.025f);
  EXPECT_FLOAT_EQ(m->mtx.value().value(0, 0), 0.0175f);
  EXPECT_EQ(a.mag_sep.children().size(), 0u);
  EXPECT_EQ(a.title_sep.children().size(), 0u);

  a.tick_up = false;
  // Drops the calls of the first render, so that draws()[1] is again the ticks and not an old
  // entry. Index 4 is then the y of the first tick's outer end.
  r.clear_calls();
  a.render(r);
  EXPECT_FLOAT_EQ(r.draws()[1].array[4], -0.01875f);
}

TEST(axis_node, a_width_not_above_zero_empties_the_graph_and_keeps_the_outputs) {
  for (float w : {0.f, -1.f}) {
    axis a;
    // The first render, at the default width, fills the outputs with five ticks. Without it the
    // checks at the end could not tell kept outputs from ones that were never written.
    render(a);
    ASSERT_EQ(a.tick_number.value(), 5u);
    a.width = w;
    render(a);
    for (ksg::separator* s : {&a.line_sep, &a.ticks_sep, &a.labels_sep, &a.mag_sep, &a.title_sep}) {
      EXPECT_TRUE(s->children().empty());
    }
    // The five separators are emptied but tick_number and labels stay as the last good build left
    // them. An empty data range behaves differently: there the outputs are cleared.
    EXPECT_EQ(a.tick_number.value(), 5u);
    EXPECT_EQ(a.labels.values().size(), 5u);
  }
}

TEST(axis_node, caller_ticks_with_lists_shorter_than_the_count) {
  axis a;
  // With "none" the caller supplies the count, coordinates and labels. The count of 5 exceeds both
  // lists on purpose: three coordinates and two labels.
  a.modeling = "none";
  a.tick_number = 5;
  a.coords = std::vector<float>{0.1f, 0.5f, 0.9f};
  a.labels = std::vector<std::string>{"a", "b"};
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  a.render(r);
  EXPECT_EQ(a.tick_number.value(), 5u);  // unchanged: no algorithm ran
  std::vector<pw::test::render_call> draws = r.draws();
  ASSERT_GE(draws.size(), 2u);
  EXPECT_EQ(draws[1].array.size(), 3u * 6u);  // three ticks: the coordinates there are
  EXPECT_EQ(label_texts(a), (std::vector<std::string>{"a", "b", ""}));
  // The third tick has a coordinate but no label text. Its separator is still made, with no
  // children, which keeps the label positions in step with the ticks.
  EXPECT_TRUE(child<ksg::separator>(a.labels_sep, 2 + 2)->children().empty());
  EXPECT_EQ(a.labels_sep.children().size(), 2u + 3u);  // colour, draw style, three labels

  // With no ticks to draw, both separators end up without children; even the colour and the draw
  // style at the front of the labels are gone.
  a.tick_number = 0;
  render(a);
  EXPECT_TRUE(a.ticks_sep.children().empty());
  EXPECT_TRUE(a.labels_sep.children().empty());
}

TEST(axis_node, other_modeling_words_run_hippo) {
  // The word is compared exactly, case included: "HPLOT" does not select hplot, and an empty or
  // unknown word falls back to hippo as well.
  for (const char* word : {"HPLOT", "Hippo", "", "boxes"}) {
    axis a;
    a.modeling = word;
    a.maximum_value = 10;
    render(a);
    // Six labels with step 2 are the mark of hippo for 0 to 10. In the hplot test below, the range
    // 0 to 1 gives eleven labels.
    EXPECT_EQ(a.labels.values(), (std::vector<std::string>{"0", "2", "4", "6", "8", "10"})) << word;
  }
}

TEST(axis_node, magnitude_text) {
  struct {
    int magnitude;
    const char* text;
  } cases[] = {{3, "x10+3"}, {-2, "x10-2"}, {0, ""}};
  for (const auto& c : cases) {
    axis a;
    // With "none" the magnitude is an input taken from the caller. Under hippo or hplot it is an
    // output that the algorithm overwrites.
    a.modeling = "none";
    a.magnitude = c.magnitude;
    render(a);
    EXPECT_EQ(text_in(a.mag_sep), c.text);
    if (c.magnitude != 0) {
      // For the hershey font the children are colour, draw style, matrix, so the matrix is at
      // index 2. For an outline font it moves to index 1, as the last case of this test shows.
      EXPECT_NE(child<ksg::draw_style>(a.mag_sep, 1), nullptr);  // hershey
      auto* m = child<ksg::matrix>(a.mag_sep, 2);
      ASSERT_NE(m, nullptr);
      // The text stands just past the right end of the line, at 1.03 for the default width of 1.
      EXPECT_FLOAT_EQ(m->mtx.value().value(0, 3), 1.03f);
    } else {
      EXPECT_TRUE(a.mag_sep.children().empty());
    }
  }
  axis a;
  a.maximum_value = 200000;
  a.mag_style.font = "arialbd.ttf";
  render(a);
  // The ticks lie 50000 apart. Divided by 10^4 they read 5, 10, 15 and 20, and the magnitude text
  // "x10+4" carries the factor that was taken out.
  EXPECT_EQ(a.magnitude.value(), 4);
  EXPECT_EQ(a.labels.values(), (std::vector<std::string>{"0", "5", "10", "15", "20"}));
  EXPECT_EQ(text_in(a.mag_sep), "x10+4");
  EXPECT_NE(child<ksg::matrix>(a.mag_sep, 1), nullptr);  // no draw style, no normal
}

TEST(axis_node, title_placement) {
  struct {
    ksg::hjust anchor;
    // The anchor picks the point on the line under which the title hangs: its start 0, its middle
    // 2 / 2 = 1, or its end 2.
    float x;
  } cases[] = {{ksg::left, 0}, {ksg::center, 1}, {ksg::right, 2}};
  for (const auto& c : cases) {
    axis a;
    a.width = 2;
    a.title = "t";
    a.title_hjust = c.anchor;
    render(a);
    EXPECT_EQ(text_in(a.title_sep), "t");
    EXPECT_NE(child<ksg::draw_style>(a.title_sep, 1), nullptr);
    auto* m = child<ksg::matrix>(a.title_sep, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->mtx.value().value(0, 3), c.x);
    // The title lies below the line by title_to_axis, which is 0.05 by default.
    EXPECT_FLOAT_EQ(m->mtx.value().value(1, 3), -0.05f);
  }
  axis a;
  a.title = "t";
  a.title_style.font = "arialbd.ttf";
  render(a);
  // An outline font gets a normal at the place where the hershey title has its draw style. The
  // text node itself comes last among the children.
  EXPECT_NE(child<ksg::normal>(a.title_sep, 1), nullptr);
  EXPECT_NE(dynamic_cast<tarn::sg::text_freetype*>(a.title_sep.children().back()), nullptr);
  // An empty title must remove the old sub-graph, not just its text. The axis is reused so that
  // there is something to remove.
  a.title = "";
  render(a);
  EXPECT_TRUE(a.title_sep.children().empty());
}

TEST(axis_node, a_style_change_shows_at_the_next_field_change) {
  axis a;
  a.title = "t";
  render(a);
  // The styles are not among the fields of the axis, so a new colour alone does not rebuild the
  // graph: the next render still shows black.
  a.title_style.color = kolm::colorf(1, 0, 0);
  render(a);
  EXPECT_EQ(child<ksg::color>(a.title_sep, 0)->rgb.value(), kolm::colorf(0, 0, 0));
  // A changed field triggers the rebuild, and that rebuild reads the styles afresh. The colour set
  // earlier appears now, together with the new text.
  a.title = "u";
  render(a);
  EXPECT_EQ(child<ksg::color>(a.title_sep, 0)->rgb.value(), kolm::colorf(1, 0, 0));
  EXPECT_EQ(text_in(a.title_sep), "u");
}

TEST(axis_node, set_from_style) {
  axis a;
  // Moved away from its default of true, so that reading "yes" has a visible effect.
  a.tick_up = false;
  std::ostringstream out;
  EXPECT_FALSE(
      a.set_from_style(out, {{"tick_up", "yes"}, {"color", "red"}, {"title_hjust", "middle"}, {"title", "t"}}));
  // The pairs are applied in the order given. An unknown key is reported and skipped; a value that
  // cannot be read is reported and ends the walk. So tick_up, ahead of the bad title_hjust, is
  // set, and title, behind it, stays empty. Nothing is rolled back.
  EXPECT_TRUE(a.tick_up.value());
  EXPECT_EQ(a.title.value(), "");
  EXPECT_EQ(out.str(),
            "tarn::sg::axis::set_from_style : unknow key color.\n"
            "tarn::sg::axis::set_from_style : failed for key \"title_hjust\" and value \"middle\".\n");

  out.str("");
  // An empty list is a success. The stream was emptied just before, since the messages of the
  // first call would still be in it.
  EXPECT_TRUE(a.set_from_style(out, {}));
  EXPECT_TRUE(a.set_from_style(out, {{"divisions", "1005"},
                                     {"modeling", "hplot"},
                                     {"is_log", "on"},
                                     {"tick_length", "0.5"},
                                     {"title", "a b"},
                                     {"title_to_axis", "2"},
                                     {"title_height", "3"},
                                     {"title_hjust", "center"},
                                     {"label_to_axis", "4"},
                                     {"label_height", "5"}}));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(a.divisions.value(), 1005u);
  EXPECT_EQ(a.modeling.value(), "hplot");
  EXPECT_TRUE(a.is_log.value());
  EXPECT_EQ(a.tick_length.value(), 0.5f);
  EXPECT_EQ(a.title.value(), "a b");
  EXPECT_EQ(a.title_hjust.value(), ksg::center);
  EXPECT_EQ(a.label_height.value(), 5.f);

  // Numbers must use up the whole text: a sign for an unsigned field, a trailing letter, an empty
  // text or a second number all fail, as does a word that is not a truth value.
  const std::pair<const char*, const char*> bad[] = {
      {"divisions", "-1"}, {"divisions", "5x"}, {"is_log", "maybe"}, {"tick_length", ""}, {"label_height", "1 2"}};
  for (const auto& b : bad) {
    out.str("");
    EXPECT_FALSE(a.set_from_style(out, {{b.first, b.second}}));
    EXPECT_EQ(out.str(), "tarn::sg::axis::set_from_style : failed for key \"" + std::string(b.first) +
                             "\" and value \"" + b.second + "\".\n");
  }
  // A failed read leaves the field as it was, so divisions still holds the 1005 read earlier.
  EXPECT_EQ(a.divisions.value(), 1005u);
}

TEST(axis_node, reset_style) {
  axis a;
  // A width other than 1 is needed to see whether the sizes are scaled by it at the end of this
  // test.
  a.width = 2;
  a.modeling = "hplot";
  a.title = "t";
  a.tick_up = false;
  a.line_style.color = kolm::colorf(1, 0, 0);
  a.labels_style.font = "arialbd.ttf";
  // With false, the modeling, title, tick side and styles return to their defaults while the sizes
  // are left alone.
  a.reset_style(false);
  EXPECT_EQ(a.modeling.value(), "hippo");
  EXPECT_EQ(a.title.value(), "");
  EXPECT_TRUE(a.tick_up.value());
  EXPECT_EQ(a.line_style.color.value(), kolm::colorf(0, 0, 0));
  EXPECT_EQ(a.labels_style.font.value(), "hershey");
  EXPECT_FLOAT_EQ(a.tick_length.value(), 0.01875f);  // sizes kept
  // With true the sizes are also set, in proportion to the width: 0.01875 * 2 = 0.0375 for the
  // ticks and 0.05 * 2 = 0.1 for the title distance.
  a.reset_style(true);
  EXPECT_FLOAT_EQ(a.tick_length.value(), 0.0375f);
  EXPECT_FLOAT_EQ(a.title_to_axis.value(), 0.1f);
}

TEST(axis_node, every_field_in_registration_order_when_made_and_copied) {
  // Lists the addresses of the fields of the axis it is given. Comparing addresses, not values,
  // shows whether a copy has registered its own members or still points into the axis it was
  // copied from.
  auto order = [](const axis& a) {
    return std::vector<const ksg::field*>{
        &a.width,        &a.minimum_value, &a.maximum_value, &a.divisions,      &a.modeling,
        &a.is_log,       &a.keep_labels,   &a.tick_up,       &a.tick_length,    &a.tick_number,
        &a.labels,       &a.values,        &a.coords,        &a.subtick_coords, &a.magnitude,
        &a.title,        &a.title_to_axis, &a.title_height,  &a.title_hjust,    &a.label_to_axis,
        &a.label_height, &a.time_labels,   &a.time_format,   &a.time_offset,    &a.time_offset_is_GMT};
  };
  axis made;
  axis copied(made);
  axis assigned;
  assigned = made;
  for (const axis* a : {&made, &copied, &assigned}) {
    const std::vector<const ksg::field*> expected = order(*a);
    // The sizes are asserted first, because the loop indexes both lists. A copy that registered
    // its fields twice would fail here.
    ASSERT_EQ(a->fields().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(a->fields()[i], expected[i]) << i;
  }
}

TEST(axis_node, copies_and_assignment) {
  axis a;
  a.maximum_value = 10;
  a.title = "t";
  a.title_style.color = kolm::colorf(0, 0, 1);
  render(a);
  ASSERT_EQ(a.tick_number.value(), 6u);
  axis b(a);
  // The copy takes the inputs, the styles and the tick count, but not the lists of labels and
  // coordinates. They are empty until its first render.
  EXPECT_TRUE(b.labels.values().empty());
  EXPECT_TRUE(b.coords.values().empty());
  EXPECT_EQ(b.tick_number.value(), 6u);
  EXPECT_EQ(b.title_style.color.value(), kolm::colorf(0, 0, 1));
  // A new copy starts with its fields touched, so its first render builds the graph and refills
  // the lists that were left out.
  for (ksg::field* f : b.fields()) EXPECT_TRUE(f->touched());
  render(b);
  EXPECT_EQ(b.labels.values(), a.labels.values());
  EXPECT_EQ(text_in(b.title_sep), "t");
  // The caller owns the node that copy() returns, hence the unique_ptr.
  std::unique_ptr<ksg::node> c(a.copy());
  EXPECT_EQ(c->s_cls(), "tarn::sg::axis");

  axis d;
  d.modeling = "none";
  d.labels = std::vector<std::string>{"x"};
  // Clears the marks left by the setup above, so that a touched field afterwards can only come
  // from the assignment.
  d.reset_touched();
  d = a;
  // Assignment leaves the labels of the target in place, although the source has six of its own.
  EXPECT_EQ(d.labels.values(), (std::vector<std::string>{"x"}));
  EXPECT_EQ(d.maximum_value.value(), 10);
  // The maximum went from 1 to 10 and is marked; the width is 1 on both sides and is not. Styles
  // are carried over by the assignment too.
  EXPECT_TRUE(d.maximum_value.touched());
  EXPECT_FALSE(d.width.touched());  // equal values stay untouched
  EXPECT_EQ(d.title_style.color.value(), kolm::colorf(0, 0, 1));
}

TEST(axis_node, hippo_empty_range_and_kept_labels) {
  axis a;
  // Fills the outputs with five ticks first, so that the empty range that follows has something to
  // clear.
  render(a);
  a.minimum_value = 1;
  render(a);
  EXPECT_EQ(a.tick_number.value(), 0u);
  EXPECT_TRUE(a.labels.values().empty());
  EXPECT_TRUE(a.coords.values().empty());
  EXPECT_EQ(a.magnitude.value(), 0);

  axis k;
  k.maximum_value = 10;
  // With keep_labels the algorithm does not overwrite the caller's texts. It only fits the list to
  // the tick count: two given labels and six ticks leave four empty entries.
  k.keep_labels = true;
  k.labels = std::vector<std::string>{"a", "b"};
  render(k);
  EXPECT_EQ(k.labels.values(), (std::vector<std::string>{"a", "b", "", "", "", ""}));
}

TEST(axis_node, hplot_ticks) {
  axis a;
  a.modeling = "hplot";
  std::ostringstream out;
  render(a, out);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(a.tick_number.value(), 11u);
  EXPECT_EQ(a.labels.values(),
            (std::vector<std::string>{"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}));
  ASSERT_EQ(a.values.values().size(), 11u);
  EXPECT_NEAR(a.values.values()[3], 0.3, 1e-6);
  // A segment is four floats, the x and y of both ends. The list is the whole tick drawing: it
  // covers the eleven ticks and the forty subticks.
  EXPECT_EQ(a.tick_segments.size(), 52u * 4u);
  EXPECT_EQ(a.subtick_coords.values().size(), 40u);
  EXPECT_EQ(a.magnitude.value(), 0);
  EXPECT_FLOAT_EQ(a.tick_segments[5], 0.01875f);  // the first tick's outer end

  pw::test::recording_render r(out, 100, 100);
  a.tick_up = false;
  a.render(r);
  ASSERT_GE(r.draws().size(), 2u);
  // Drawn, each segment grows from four floats to six, as every point gains a z. Index 7 is
  // therefore the y that index 5 holds in tick_segments, now below the line.
  EXPECT_EQ(r.draws()[1].array.size(), 52u * 6u);
  EXPECT_FLOAT_EQ(r.draws()[1].array[7], -0.01875f);
  EXPECT_EQ(label_texts(a), a.labels.values());

  a.maximum_value = 100000;
  render(a, out);
  // 100000 is written as 100 with the factor 10^3 taken out; the number of ticks does not change.
  EXPECT_EQ(a.magnitude.value(), 3);
  EXPECT_EQ(a.labels.values().back(), "100");
  EXPECT_EQ(a.tick_number.value(), 11u);
  EXPECT_EQ(text_in(a.mag_sep), "x10+3");

  a.keep_labels = true;
  a.labels = std::vector<std::string>{"a", "b", "c"};
  // The range is still 0 to 100000 with eleven ticks, so the three given labels are followed by
  // eight empty ones.
  render(a, out);
  EXPECT_EQ(a.labels.values().size(), 11u);
  EXPECT_EQ(a.labels.values()[2], "c");
  EXPECT_EQ(a.labels.values()[3], "");
}

TEST(axis_node, hplot_equal_ends_and_log) {
  axis a;
  a.modeling = "hplot";
  a.minimum_value = 2;
  a.maximum_value = 2;
  std::ostringstream out;
  render(a, out);
  // Equal ends are reported on the stream and give no ticks, but the lists are not all empty: one
  // segment and one subtick at 0 remain.
  EXPECT_EQ(out.str(), "PaintAxis : wmin (2.000000) == wmax (2.000000)\n");
  EXPECT_EQ(a.tick_number.value(), 0u);
  EXPECT_EQ(a.tick_segments.size(), 4u);
  EXPECT_EQ(a.subtick_coords.values(), (std::vector<float>{0}));

  a.minimum_value = 1;
  a.maximum_value = 450;
  a.is_log = true;
  render(a, out);
  EXPECT_EQ(a.labels.values(), (std::vector<std::string>{"1", "10", "10^2?"}));
  ASSERT_EQ(a.values.values().size(), 3u);
  // On a log axis the values are the base 10 logarithms of the ticks: the labels 1, 10 and 10^2
  // stand for 0, 1 and 2.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(a.values.values()[i], double(i), 1e-4);

  a.minimum_value = 0;  // not a usable log axis: linear
  render(a, out);
  EXPECT_EQ(a.labels.values().front(), "0");
  // is_log is still set, but the logarithm of 0 does not exist. The linear axis has ten ticks, as
  // many as steps of 50 from 0 to 450 make.
  EXPECT_EQ(a.tick_number.value(), 10u);
}

TEST(axis_node, hplot_time_labels) {
  axis a;
  a.modeling = "hplot";
  a.time_labels = true;
  // The part after %F is the time origin and not label text, so the value 0 is midnight and reads
  // "00:00".
  a.time_format = "%H:%M%F2000-01-01 00:00:00";
  a.time_offset_is_GMT = true;
  a.maximum_value = 7200;
  std::ostringstream out;
  render(a, out);
  EXPECT_EQ(out.str(), "");
  // 7200 seconds are two hours. A label each 15 minutes, or 900 seconds, makes 7200 / 900 + 1 = 9
  // of them.
  EXPECT_EQ(a.labels.values(), (std::vector<std::string>{"00:00", "00:15", "00:30", "00:45", "01:00", "01:15", "01:30",
                                                         "01:45", "02:00"}));
  a.time_format = "";
  render(a, out);
  // An empty format gives a single blank for each tick, not an empty text.
  for (const std::string& t : a.labels.values()) EXPECT_EQ(t, " ");
  a.time_format = "%H";
  a.time_offset = 1e15;  // beyond 32 bits: the origin
  render(a, out);
  EXPECT_EQ(a.labels.values().front(), "00");
}

TEST(axis_node, unusable_inputs_build_without_a_hang) {
  const float nan = std::nanf("");
  const float inf = HUGE_VALF;
  struct input {
    float width, min, max;
    unsigned int divisions;
  };
  // Not-a-number and infinite limits, division counts up to the largest 32-bit value, a width near
  // nothing, and a range at the bottom of the float scale, where differences lose their digits.
  const input inputs[] = {{nan, 0, 1, 510},       {1, nan, 1, 510},     {1, 0, inf, 510},    {1, -inf, inf, 510},
                          {1, 0, 1, 4294967295u}, {1, 0, 1, 99999999u}, {1e-30f, 0, 1, 510}, {1, 1e-38f, 2e-38f, 510}};
  for (const input& in : inputs) {
    for (const char* modeling : {"hippo", "hplot"}) {
      for (bool log : {false, true}) {
        SCOPED_TRACE(testing::Message() << modeling << " " << in.width << " " << in.min << " .. " << in.max << " "
                                        << in.divisions << (log ? " log" : ""));
        // A new axis for each combination: outputs kept from an earlier input could otherwise
        // satisfy the checks below.
        axis a;
        a.modeling = modeling;
        a.width = in.width;
        a.minimum_value = in.min;
        a.maximum_value = in.max;
        a.divisions = in.divisions;
        a.is_log = log;
        std::ostringstream out;
        render(a, out);
        // No particular tick count is expected. The test asks that the render returns and that
        // both lists agree with the count, even when it is 0.
        EXPECT_EQ(a.labels.values().size(), a.tick_number.value());
        EXPECT_EQ(a.coords.values().size(), a.tick_number.value());
      }
    }
  }
}

TEST(axis_node, random_ranges_through_both_algorithms) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> exponent(-8, 8);
  std::uniform_real_distribution<float> unit(-1, 1);
  std::ostringstream out;
  // One axis serves all rounds, so each build starts from the outputs of the one before, often
  // made by the other algorithm.
  axis a;
  a.width = 3;
  for (int i = 0; i < 3000; ++i) {
    float scale = std::pow(10.f, exponent(gen));
    a.minimum_value = unit(gen) * scale;
    a.maximum_value = a.minimum_value.value() + std::fabs(unit(gen)) * scale;
    // Five is odd, so the log rounds fall on both algorithms: round 0 runs hippo and round 5
    // hplot. The minimum may be negative there, which puts the fallback to a linear axis in play
    // too.
    a.is_log = i % 5 == 0;
    a.modeling = i % 2 ? "hplot" : "hippo";
    render(a, out);
    ASSERT_EQ(a.coords.values().size(), a.tick_number.value());
    ASSERT_EQ(a.labels.values().size(), a.tick_number.value());
    // The colour and the draw style are taken off the count. The separator is empty when there are
    // no ticks, and 0 - 2 on an unsigned size would wrap round.
    ASSERT_EQ(a.labels_sep.children().empty() ? 0u : a.labels_sep.children().size() - 2, a.tick_number.value());
  }
}

}  // namespace
