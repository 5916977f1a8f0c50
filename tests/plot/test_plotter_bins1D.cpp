// One-dimensional bins: the boxes, bars, top lines, points and errors drawn
// into the plotter's bins and errors separators, and their colours.
#include <gtest/gtest.h>

#include "plot_test.hpp"

namespace {

using namespace pw::test;
using namespace plot_test;
using tarn::sg::plotter;
namespace ksg = kolm::sg;

// a plotter on x 0 .. 10, y 0 .. 10 holding one histogram
struct one_histogram {
  // The plotter receives its own clone, so the argument may be a temporary. With both axes at 0 to
  // 10 an expected coordinate is simply the value divided by 10; another ymax changes only the
  // vertical scale.
  explicit one_histogram(const test_bins1D& b, float ymax = 10) {
    fix_axes(p, 0, 10, 0, ymax);
    p.plottables.emplace_back(b.copy());
  }
  // Returns only what went into the bins separator; errors have to be read from errors_sep after
  // this call, since it is the rebuild here that draws them. The modeling stays set for later
  // calls.
  std::vector<render_call> bins(const char* modeling) {
    p.bins_style(0).modeling = modeling;
    rebuild(p);
    return draws_of(p.bins_sep);
  }
  plotter p;
};

TEST(plotter_bins1D, box_fan) {
  one_histogram h(test_bins1D({2, 3}, {5}));
  std::vector<render_call> d = h.bins("boxes");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode(), 6u);
  expect_near(xy_of(d[0]), {0.2f, 0, 0.3f, 0, 0.3f, 0.5f, 0.2f, 0.5f});
  // Vertices are packed as x, y, z, so index 2 is the depth of the first corner, which xy_of
  // leaves out.
  EXPECT_FLOAT_EQ(d[0].array[2], 0.01f / 2);  // the first layer
}

// A bar takes the middle half of its bin: for 0.2 to 0.3 a quarter of the width goes on each side,
// giving 0.225 to 0.275. Wire boxes keep the full width. Both outlines are line strips, so the
// first corner is repeated at the end to close them.
TEST(plotter_bins1D, bar_chart_and_wire_boxes) {
  one_histogram h(test_bins1D({2, 3}, {5}));
  std::vector<render_call> d = h.bins("bar_chart");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode(), 3u);
  expect_near(xy_of(d[0]), {0.225f, 0, 0.275f, 0, 0.275f, 0.5f, 0.225f, 0.5f, 0.225f, 0});
  d = h.bins("wire_boxes");
  ASSERT_EQ(d.size(), 1u);
  expect_near(xy_of(d[0]), {0.2f, 0, 0.3f, 0, 0.3f, 0.5f, 0.2f, 0.5f, 0.2f, 0});
}

TEST(plotter_bins1D, bins_outside_and_across_the_range) {
  one_histogram h(test_bins1D({-5, -3, -1, 1, 2}, {5, 5, 5, -2}));
  // Puts the value 0 at half height, so bars start at 0.5: a height of 5 ends at 0.75 and one of
  // -2 at 0.4.
  h.p.y_axis_min = -10;
  std::vector<render_call> d = h.bins("boxes");
  ASSERT_EQ(d.size(), 2u);  // the bins left of the range are skipped by every routine
  // across the left edge: from x' = 0
  expect_near(xy_of(d[0]), {0, 0.5f, 0.1f, 0.5f, 0.1f, 0.75f, 0, 0.75f});
  // negative height: from the value up to 0
  expect_near(xy_of(d[1]), {0.1f, 0.4f, 0.2f, 0.4f, 0.2f, 0.5f, 0.1f, 0.5f});
  // The bin from -1 to 1 has its centre at 0, exactly on the left edge, and still counts as
  // inside.
  EXPECT_EQ(h.bins("points").size(), 2u);
  EXPECT_EQ(h.bins("top_lines").size(), 2u);
}

// Each strip starts at the height of the bin before it, so neighbouring strips join: the second
// rises from 0.25 to 0.75 before running right. The first starts from 0, and only the last one
// drops back to 0.
TEST(plotter_bins1D, top_line_strips) {
  one_histogram h(test_bins1D({0, 1, 2, 3}, {1, 3, 2}), 4);
  h.p.x_axis_max = 4;
  std::vector<render_call> d = h.bins("top_lines");
  ASSERT_EQ(d.size(), 3u);
  for (const render_call& c : d) EXPECT_EQ(c.mode(), 3u);
  expect_near(xy_of(d[0]), {0, 0, 0, 0.25f, 0.25f, 0.25f});
  expect_near(xy_of(d[1]), {0.25f, 0.25f, 0.25f, 0.75f, 0.5f, 0.75f});
  expect_near(xy_of(d[2]), {0.5f, 0.75f, 0.5f, 0.5f, 0.75f, 0.5f, 0.75f, 0});
}

// The height of 20 is twice the axis maximum. A top line is cut at the frame, whereas a point has
// no part left to show. As the only bin it is both first and last, so its strip goes down on both
// sides.
TEST(plotter_bins1D, too_high_a_bin) {
  one_histogram h(test_bins1D({1, 2}, {20}));
  std::vector<render_call> d = h.bins("top_lines");
  ASSERT_EQ(d.size(), 1u);
  expect_near(xy_of(d[0]), {0.1f, 0, 0.1f, 1, 0.2f, 1, 0.2f, 0});  // flat at the top
  EXPECT_TRUE(h.bins("points").empty());                           // dropped
}

// Edges 1, 3 and 5 give centres 2 and 4, and each point is a draw of its own. The point size of 5
// is the default marker size of a bins style.
TEST(plotter_bins1D, points_mark_the_bin_centres) {
  one_histogram h(test_bins1D({1, 3, 5}, {2, 4}));
  std::vector<render_call> d = h.bins("points");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].mode(), 0u);
  expect_near(xy_of(d[0]), {0.2f, 0.2f});
  expect_near(xy_of(d[1]), {0.4f, 0.4f});
  EXPECT_EQ(d[0].state.point_size, 5);
}

// One edge and no heights make a histogram without bins. Its map is still created, so the slots of
// bins_cmaps stay in step with the bins.
TEST(plotter_bins1D, no_bins_draws_nothing_but_makes_its_map) {
  one_histogram h(test_bins1D({0}, {}));
  h.p.bins_style(0).painting = ksg::painting_grey_scale;
  EXPECT_TRUE(h.bins("boxes").empty());
  EXPECT_TRUE(h.p.bins_sep.children().empty());
  ASSERT_EQ(h.p.bins_cmaps.size(), 1u);
  EXPECT_NE(h.p.bins_cmaps[0], nullptr);
}

TEST(plotter_bins1D, grey_scale_colours) {
  // The heights span 0 to 10, so a height of 5 gives the ratio 0.5 in every channel.
  one_histogram h(test_bins1D({0, 1, 2, 3}, {0, 5, 10}));
  h.p.bins_style(0).painting = ksg::painting_grey_scale;
  std::vector<render_call> d = h.bins("boxes");
  ASSERT_EQ(d.size(), 3u);
  EXPECT_NEAR(d[1].state.color[0], 0.5f, 1e-6f);
  EXPECT_NEAR(d[1].state.color[2], 0.5f, 1e-6f);
  EXPECT_NEAR(d[2].state.color[0], 1.0f, 1e-6f);

  // Equal heights leave a range of 0, by which no ratio can be divided.
  one_histogram flat(test_bins1D({0, 1, 2}, {3, 3}));
  flat.p.bins_style(0).painting = ksg::painting_grey_scale;
  d = flat.bins("boxes");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_NEAR(d[0].state.color[0], 0.0f, 1e-6f);  // every ratio stays 0
}

TEST(plotter_bins1D, by_value_colours_from_the_default_table) {
  one_histogram h(test_bins1D({0, 1, 2}, {1, 8}));
  h.p.bins_style(0).painting = ksg::painting_by_value;
  // One threshold and two colours: height 1 lies below 5 and is red, height 8 lies above and is
  // blue.
  h.p.bins_style(0).color_mapping = "red 5 blue";
  std::vector<render_call> d = h.bins("boxes");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].state.color[0], 1);
  EXPECT_EQ(d[1].state.color[2], 1);
  EXPECT_EQ(h.p.bins_cmaps[0]->value_count(), 1u);
}

// The error is the full length of the stem, half on each side: 5 with error 2 runs from 4 to 6.
// The crossbar spans 60% of the bin, 0.22 to 0.28, around the centre 0.25.
TEST(plotter_bins1D, plus_errors) {
  test_bins1D b({2, 3}, {5}, {2});
  one_histogram h(b);
  h.p.errors_style(0).visible = true;
  h.p.errors_style(0).modeling = "plus";
  h.p.errors_style(0).color = kolm::colorf(1, 0, 0);
  h.bins("boxes");
  std::vector<render_call> e = draws_of(h.p.errors_sep);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].mode(), 1u);
  expect_near(xy_of(e[0]), {0.22f, 0.5f, 0.28f, 0.5f, 0.25f, 0.4f, 0.25f, 0.6f});
  // The errors lie 0.02 in front of the bins' first layer, so that boxes do not hide them.
  EXPECT_FLOAT_EQ(e[0].array[2], 0.01f / 2 + 0.02f);
  EXPECT_EQ(e[0].state.color[0], 1);
}

// The errors style keeps its default modeling here. All three bins share one draw; the second
// reaches from 8.5 to 10.5 and the third from -0.5 to 1.5, so each is cut at the frame and loses
// the serif that would lie outside.
TEST(plotter_bins1D, I_bar_errors) {
  test_bins1D b({2, 3, 4, 5}, {5, 9.5f, 0.5f}, {2, 2, 2});
  one_histogram h(b);
  h.p.errors_style(0).visible = true;
  h.bins("boxes");
  std::vector<render_call> e = draws_of(h.p.errors_sep);
  ASSERT_EQ(e.size(), 1u);
  expect_near(xy_of(e[0]), {// whole: bottom serif, stem, top serif
                            0.22f, 0.4f, 0.28f, 0.4f, 0.25f, 0.4f, 0.25f, 0.6f, 0.22f, 0.6f, 0.28f, 0.6f,
                            // above the frame: no top serif, the stem ends at 1
                            0.32f, 0.85f, 0.38f, 0.85f, 0.35f, 0.85f, 0.35f, 1,
                            // below: the stem from 0, then the top serif
                            0.45f, 0, 0.45f, 0.15f, 0.42f, 0.15f, 0.48f, 0.15f});
}

// A profile is drawn as points whatever modeling is set. Its error bars do not need the errors
// style: with that style invisible they are a plus of 4 vertices, or 12 floats, and with it
// visible an I-bar of 6 vertices, or 18 floats.
TEST(plotter_bins1D, profiles) {
  test_bins1D b({2, 3}, {5}, {2});
  b.profile = true;
  one_histogram h(b);
  std::vector<render_call> d = h.bins("boxes");  // the modeling is not asked
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode(), 0u);
  std::vector<render_call> e = draws_of(h.p.errors_sep);
  ASSERT_EQ(e.size(), 1u);  // plus errors in the data style, the errors style invisible
  EXPECT_EQ(e[0].array.size(), 12u);

  h.p.bins_style(0).visible = false;
  h.p.errors_style(0).visible = true;
  h.bins("boxes");
  EXPECT_TRUE(h.p.bins_sep.children().empty());
  e = draws_of(h.p.errors_sep);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].array.size(), 18u);      // I-bar of the errors style
  EXPECT_EQ(h.p.bins_cmaps[0], nullptr);  // no map for an invisible style
}

}  // namespace
