// The plot's decorations: the background and its frame, the title above or
// below the data area, the title box, the inner frames and the grid with its
// options, logarithmic secondary lines and dashes; alone and through the
// plotter's rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plot_test.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/line_set.hpp"
#include "sg/matrix.hpp"
#include "sg/text_hershey.hpp"
#include "sg/vertices.hpp"
#include "widgets/tarn/text.hpp"

namespace {

using namespace plot_test;
using tarn::sg::plotter;
namespace ksg = kolm::sg;

// Only the direct children are listed, in the order they were added. Comparing the whole list
// therefore checks the order too, which matters because a colour, matrix or normal acts on the
// nodes that follow it.
std::vector<std::string> classes(const ksg::group& g) {
  std::vector<std::string> v;
  for (const ksg::node* n : g.children()) v.push_back(n->s_cls());
  return v;
}

// A wrong class name is recorded but does not stop the test, and the cast then goes ahead
// regardless. The reference means something only when the names agree, so tests that depend on the
// layout assert the class list or the child count first. An index past the end throws from at().
template <class T>
const T& child(const ksg::group& g, std::size_t i) {
  const ksg::node* n = g.children().at(i);
  // some property nodes answer only "kolm::sg::node": the name tells
  EXPECT_EQ(n->s_cls(), T::s_class());
  return *static_cast<const T*>(n);
}

// a 2 x 1 plot with no data source: the layer step is xy_depth = 0.01
plotter wide_plot() {
  plotter p;
  p.width = 2.0f;
  p.height = 1.0f;
  p.used_shape = plotter::xy;
  return p;
}

// the grid's segments as (x0, y0, x1, y1)
struct segment {
  float x0, y0, x1, y1;
};
// Reads the grid back as drawn. Any child count other than three (colour, line style, vertices)
// gives an empty list, so a missing grid shows up as a count of 0 rather than as an exception.
std::vector<segment> grid_segments(const plotter& p) {
  std::vector<segment> s;
  const ksg::group& g = p.grid_sep;
  if (g.children().size() != 3) return s;
  const std::vector<float>& v = child<ksg::vertices>(g, 2).xyzs.values();
  // Two points of three floats make one segment, hence the step of 6; z is left out. Writing i + 5
  // < size keeps the unsigned arithmetic from wrapping on an empty array.
  for (std::size_t i = 0; i + 5 < v.size(); i += 6) s.push_back({v[i], v[i + 1], v[i + 3], v[i + 4]});
  return s;
}

}  // namespace

TEST(plot_background, one_rectangle_in_the_back_colour) {
  plotter p = wide_plot();
  p.background_style.back_color = kolm::colorf(0, 1, 0);
  // update_background has to empty its separator before filling it. If it only appended, this node
  // would come first and the list below would have five names.
  p.background_sep.add(new ksg::color);  // a rebuild's leftover
  p.update_background();
  EXPECT_EQ(classes(p.background_sep), (std::vector<std::string>{"kolm::sg::matrix", "kolm::sg::color",
                                                                 "kolm::sg::normal", "kolm::sg::vertices"}));
  kolm::mat4f identity;
  identity.set_identity();
  EXPECT_EQ(child<ksg::matrix>(p.background_sep, 0).mtx.value(), identity);
  EXPECT_EQ(child<ksg::color>(p.background_sep, 1).rgb.value(), kolm::colorf(0, 1, 0));
  const ksg::vertices& v = child<ksg::vertices>(p.background_sep, 3);
  EXPECT_EQ(v.mode.value(), 6);
  // The plot is centred on the origin, so a 2 x 1 plot reaches from -1 to 1 and from -0.5 to 0.5.
  // The corners run anticlockwise from the lower left.
  expect_near(v.xyzs.values(), {-1, -0.5f, 0, 1, -0.5f, 0, 1, 0.5f, 0, -1, 0.5f, 0});

  // Hiding the background must also remove the rectangle built by the previous call, not just skip
  // building a new one.
  p.background_style.visible = false;
  p.update_background();
  EXPECT_TRUE(p.background_sep.children().empty());
}

// The frame is not a line but two filled rectangles: a full-size one in the line colour and a
// smaller one in the back colour in front of it. What shows of the first around the second is the
// frame.
TEST(plot_background, a_line_width_makes_a_frame_as_wide_on_every_side) {
  plotter p = wide_plot();
  p.background_style.line_width = 0.05f;
  p.background_style.color = kolm::colorf(1, 0, 0);
  p.background_style.back_color = kolm::colorf(0, 0, 1);
  p.background_style.back_transparency = 0.25f;
  p.update_background();
  const std::vector<render_call> d = draws_of(p.background_sep);
  // Asserted before anything is indexed: the second colour node (child 4) and d[1] exist only when
  // both rectangles were built.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(child<ksg::color>(p.background_sep, 1).rgb.value(), kolm::colorf(1, 0, 0));
  EXPECT_EQ(child<ksg::color>(p.background_sep, 4).rgb.value(), kolm::colorf(0, 0, 1));
  EXPECT_EQ(child<ksg::color>(p.background_sep, 4).transparency.value(), 0.25f);
  // t = 2 x 0.05 on all four sides, half a layer step (0.01 / 2) in front
  expect_near(d[1].array, {-0.9f, -0.4f, 0.005f, 0.9f, -0.4f, 0.005f, 0.9f, 0.4f, 0.005f, -0.9f, 0.4f, 0.005f});
  // The outer rectangle stays at z = 0. The inner one needs its small step forward, or the two
  // would lie in the same plane and compete for the same pixels.
  EXPECT_EQ(d[0].array[2], 0.0f);
}

// With depth 1 the plot spans z from -0.5 to 0.5. The background goes to the back face at -0.5 and
// the title box to the front face at 0.5, while the plain title is left out although its text is
// set.
TEST(plot_decorations, a_3D_plot_has_its_background_behind_its_title_box_in_front_and_no_title) {
  plotter p;
  p.depth = 1.0f;
  p.used_shape = plotter::xyz;
  p.title = "lego";
  p.title_box_style.visible = true;
  p.update_background();
  p.update_title();
  p.update_title_box();
  expect_near(draws_of(p.background_sep).at(0).array,
              {-0.5f, -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, -0.5f});
  EXPECT_TRUE(p.title_sep.children().empty());
  ASSERT_EQ(p.title_box_sep.children().size(), 2u);
  // Element 14 is the z translation; the matrices are stored by columns, with the translation in
  // elements 12 to 14.
  EXPECT_FLOAT_EQ(child<ksg::matrix>(p.title_box_sep, 0).mtx.value()[14], 0.5f);
}

// Positions are relative to the data area's lower-left corner, with a data area 0.8 high. Above,
// the title is anchored at 0.8 + 0.06 = 0.86 by its bottom; below, at -0.06 by its top. Either way
// the text grows away from the data, whatever its scale.
TEST(plot_title, above_or_below_the_data_area) {
  const struct {
    bool up;
    float y;
    kolm::sg::vjust vjust;
  } rows[] = {{true, 0.8f + 0.06f, kolm::sg::bottom}, {false, -0.06f, kolm::sg::top}};
  for (const auto& r : rows) {
    plotter p;  // 1 x 1, margins 0.1, title 0.06 from the axis, 0.014 high
    p.used_shape = plotter::xy;
    p.title = "The title";
    p.title_up = r.up;
    p.title_style.scale = 2.0f;
    p.title_style.line_width = 3.0f;
    p.title_style.line_pattern = 0x0f0f;
    // A null entry still counts as a data source here. The layer step is xy_depth / (n + 1), so
    // 0.01 / 2 = 0.005, against 0.01 for an empty plot.
    p.plottables.emplace_back(nullptr);  // n = 1: the layer step is 0.005
    p.update_title();
    ASSERT_EQ(classes(p.title_sep), (std::vector<std::string>{"kolm::sg::color", "kolm::sg::draw_style",
                                                              "kolm::sg::matrix", "kolm::sg::text_hershey"}));
    const ksg::draw_style& ds = child<ksg::draw_style>(p.title_sep, 1);
    EXPECT_EQ(ds.line_width.value(), 3.0f);
    EXPECT_EQ(ds.line_pattern.value(), 0x0f0f);
    const kolm::mat4f& m = child<ksg::matrix>(p.title_sep, 2).mtx.value();
    EXPECT_FLOAT_EQ(m[12], 0.4f);  // the middle of the data area
    EXPECT_FLOAT_EQ(m[13], r.y);
    // A tenth of a layer step behind the front of the plot: 0.01 - 0.0005 = 0.0095.
    EXPECT_FLOAT_EQ(m[14], 0.01f - 0.1f * 0.005f);
    EXPECT_FLOAT_EQ(m[0], 0.028f);  // title_height x scale
    const ksg::text_hershey& t = child<ksg::text_hershey>(p.title_sep, 3);
    EXPECT_EQ(t.strings.values(), std::vector<std::string>{"The title"});
    EXPECT_EQ(t.vjust.value(), r.vjust);
    EXPECT_EQ(t.hjust.value(), kolm::sg::center);
    p.plottables.clear();
  }
}

// The child count stays at four as for the line-drawn title, but the second node is a normal in
// place of the draw style, and the text node is of the FreeType class. Code that looks up the text
// by index 3 works for both fonts.
TEST(plot_title, outline_font_gets_a_normal_instead_of_a_line_style) {
  plotter p;
  p.used_shape = plotter::xy;
  p.title = "T";
  p.title_style.font = "arialbd.ttf";
  p.update_title();
  ASSERT_EQ(p.title_sep.children().size(), 4u);
  EXPECT_EQ(p.title_sep.children()[1]->s_cls(), "kolm::sg::normal");
  EXPECT_EQ(p.title_sep.children()[3]->s_cls(), "tarn::sg::text_freetype");
}

// The box depends on the title text as well as on its own visible flag: the flag is set here, yet
// an empty title leaves both separators empty.
TEST(plot_title, empty_title_gives_neither_title_nor_box) {
  plotter p;
  p.used_shape = plotter::xy;
  p.title_box_style.visible = true;
  p.update_title();
  p.update_title_box();
  EXPECT_TRUE(p.title_sep.children().empty());
  EXPECT_TRUE(p.title_box_sep.children().empty());
}

TEST(plot_title, box_in_the_top_left_corner) {
  plotter p = wide_plot();
  p.title = "run 7";
  p.title_box_style.visible = true;
  p.title_box_style.back_color = kolm::colorf(1, 1, 0);
  p.title_box_style.back_shadow = 0.1f;
  p.update_title_box();
  ASSERT_EQ(classes(p.title_box_sep), (std::vector<std::string>{"kolm::sg::matrix", "tarn::sg::text"}));
  kolm::mat4f want;
  want.set_translate(-0.68f, 0.47f, 0.01f - 0.001f);
  // Only z is scaled, to a tenth of the 0.01 layer step, so that the box with its border and
  // shadow stays a thin sheet within its layer.
  want.mul_scale(1, 1, 0.001f);
  expect_near(std::vector<float>(child<ksg::matrix>(p.title_box_sep, 0).mtx.value().data(),
                                 child<ksg::matrix>(p.title_box_sep, 0).mtx.value().data() + 16),
              std::vector<float>(want.data(), want.data() + 16));
  const tarn::sg::text& box = child<tarn::sg::text>(p.title_box_sep, 1);
  EXPECT_FLOAT_EQ(box.width.value(), 0.6f);
  EXPECT_FLOAT_EQ(box.height.value(), 0.05f);
  EXPECT_TRUE(box.scale_to_fit.value());
  EXPECT_EQ(box.back_color.value(), kolm::colorf(1, 1, 0));
  EXPECT_EQ(box.back_shadow.value(), 0.1f);
  EXPECT_EQ(box.strings.values(), std::vector<std::string>{"run 7"});
  EXPECT_TRUE(box.border_visible.value());
}

// Both outlines are in unit coordinates: the corners are at 0 and 1 although the plot is 2 x 1.
// The grid differs in this, being built in the axes' own lengths.
TEST(plot_inner_frame, outline_of_the_data_area_or_the_unit_cube) {
  plotter p = wide_plot();
  p.inner_frame_style.line_width = 2.0f;
  p.inner_frame_style.color = kolm::colorf(0, 0, 1);
  p.update_inner_frame_XY();
  ASSERT_EQ(classes(p.inner_frame_sep),
            (std::vector<std::string>{"kolm::sg::color", "kolm::sg::draw_style", "kolm::sg::vertices"}));
  EXPECT_EQ(child<ksg::draw_style>(p.inner_frame_sep, 1).line_width.value(), 2.0f);
  const ksg::vertices& v = child<ksg::vertices>(p.inner_frame_sep, 2);
  EXPECT_EQ(v.mode.value(), 3);
  // Five points for four sides: the last repeats the first to close the line. The outline lies
  // half a layer step forward, 0.01 / 2 = 0.005.
  expect_near(v.xyzs.values(), {0, 0, 0.005f, 1, 0, 0.005f, 1, 1, 0.005f, 0, 1, 0.005f, 0, 0, 0.005f});

  // Emptied by hand before the other shape's method is called, so that the count that follows
  // comes from that call alone.
  p.inner_frame_sep.clear();
  p.update_inner_frame_XYZ();
  ASSERT_EQ(p.inner_frame_sep.children().size(), 3u);
  const ksg::line_set& ls = child<ksg::line_set>(p.inner_frame_sep, 2);
  ASSERT_EQ(ls.xyzs.values().size(), 6u);
  // One polyline goes round the whole face at z = 1 and closes on its first point, while polyline
  // 4 is a single edge along z at the corner (1, 1).
  EXPECT_EQ(ls.xyzs.values()[1], (std::vector<float>{0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 1}));
  EXPECT_EQ(ls.xyzs.values()[4], (std::vector<float>{1, 1, 0, 1, 1, 1}));

  p.inner_frame_sep.clear();
  p.inner_frame_style.visible = false;
  p.update_inner_frame_XY();
  p.update_inner_frame_XYZ();
  EXPECT_TRUE(p.inner_frame_sep.children().empty());
}

// The y ticks give 2 lines and its subticks 8 more, 10 in all; the x ticks at 0.2 and 0.4 must add
// none. Each line starts at 0 and runs the length of the other axis, x_axis.width = 1.6.
TEST(plot_grid, horizontal_option_with_logarithmic_secondary_lines) {
  plotter p = wide_plot();
  p.grid_style.options = "horizontal";
  // A solid pattern yields one segment per line. With a dashed one each line would be cut up and
  // the segment counts would no longer be line counts.
  p.grid_style.line_pattern = 0xffff;
  p.x_axis.width = 1.6f;
  p.x_axis.tick_number = 2u;
  p.x_axis.coords = std::vector<float>{0.2f, 0.4f};
  p.y_axis.width = 0.8f;
  p.y_axis.tick_number = 2u;
  p.y_axis.is_log = true;
  p.y_axis.coords = std::vector<float>{0.0f, 0.8f};
  p.y_axis.subtick_coords = std::vector<float>{0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.4f, 0.5f, 0.6f};
  p.update_grid_XY();
  ASSERT_EQ(classes(p.grid_sep),
            (std::vector<std::string>{"kolm::sg::color", "kolm::sg::draw_style", "kolm::sg::vertices"}));
  EXPECT_EQ(child<ksg::vertices>(p.grid_sep, 2).mode.value(), 1);
  const std::vector<segment> s = grid_segments(p);
  ASSERT_EQ(s.size(), 10u);
  for (const segment& g : s) {
    EXPECT_EQ(g.y0, g.y1);
    EXPECT_EQ(g.x0, 0.0f);
    EXPECT_FLOAT_EQ(g.x1, 1.6f);
  }
  // The tick lines come first and the subtick lines after them: s[1] is the second tick at 0.8,
  // s[9] the last subtick at 0.6.
  EXPECT_FLOAT_EQ(s[1].y0, 0.8f);
  EXPECT_FLOAT_EQ(s[9].y0, 0.6f);
  EXPECT_FLOAT_EQ(child<ksg::vertices>(p.grid_sep, 2).xyzs.values()[2], 0.005f);
}

// There are 3 x ticks, 2 x subticks and 1 y tick. Subticks count only on a logarithmic axis, so
// "both" gives 3 + 1 = 4 lines when linear and 3 + 2 + 1 = 6 when x is logarithmic. An empty
// option draws both directions.
TEST(plot_grid, options_select_the_lines) {
  const struct {
    const char* option;
    bool x_log;
    std::size_t lines;
  } rows[] = {
      {"vertical", false, 3}, {"horizontal", false, 1}, {"", false, 4}, {"both", true, 6}, {"vertical", true, 5},
  };
  for (const auto& r : rows) {
    plotter p = wide_plot();
    p.grid_style.options = r.option;
    p.x_axis.tick_number = 3u;
    p.x_axis.coords = std::vector<float>{0.1f, 0.2f, 0.3f};
    p.x_axis.subtick_coords = std::vector<float>{0.15f, 0.25f};
    p.x_axis.is_log = r.x_log;
    p.y_axis.tick_number = 1u;
    p.y_axis.coords = std::vector<float>{0.5f};
    p.y_axis.subtick_coords = std::vector<float>{0.7f};  // the y axis is linear: not drawn
    p.grid_style.line_pattern = 0xffff;
    p.update_grid_XY();
    EXPECT_EQ(grid_segments(p).size(), r.lines) << r.option << " " << r.x_log;
  }
}

// A hundred dashes have 99 gaps between them, so the line is cut into 199 equal pieces. The length
// 1.99 makes each piece 0.01: dash k starts at 0.02 k, and the last one runs from 1.98 to 1.99.
TEST(plot_grid, dashed_line_is_a_hundred_dashes_as_long_as_their_gaps) {
  plotter p = wide_plot();
  p.grid_style.options = "vertical";
  p.grid_style.line_pattern = 0x00ff;
  p.grid_style.line_width = 2.0f;
  p.x_axis.tick_number = 1u;
  p.x_axis.coords = std::vector<float>{0.5f};
  p.y_axis.width = 1.99f;
  p.update_grid_XY();
  // the dashes are geometry: the line style is solid
  EXPECT_EQ(child<ksg::draw_style>(p.grid_sep, 1).line_pattern.value(), 0xffff);
  EXPECT_EQ(child<ksg::draw_style>(p.grid_sep, 1).line_width.value(), 2.0f);
  const std::vector<segment> s = grid_segments(p);
  ASSERT_EQ(s.size(), 100u);
  for (std::size_t k = 0; k < s.size(); ++k) {
    EXPECT_EQ(s[k].x0, 0.5f);
    EXPECT_EQ(s[k].x1, 0.5f);
    EXPECT_NEAR(s[k].y0, 0.02f * float(k), 1e-5f) << k;
    EXPECT_NEAR(s[k].y1 - s[k].y0, 0.01f, 1e-6f) << k;
  }
  // Compared exactly, unlike the other ends: the last dash has to finish on the end of the axis
  // itself, without the rounding gathered over the steps.
  EXPECT_EQ(s.back().y1, 1.99f);
}

TEST(plot_grid, no_tick_no_grid) {
  plotter p = wide_plot();
  p.x_axis.tick_number = 0u;
  p.y_axis.tick_number = 0u;
  // A coordinate left in the list must not draw a line: tick_number decides, and it is 0 for both
  // axes.
  p.x_axis.coords = std::vector<float>{0.5f};
  p.update_grid_XY();
  EXPECT_TRUE(p.grid_sep.children().empty());
  p.x_axis.tick_number = 1u;
  p.grid_style.visible = false;
  p.update_grid_XY();
  EXPECT_TRUE(p.grid_sep.children().empty());
}

TEST(plot_decorations, through_the_rebuild) {
  plotter p;
  // Keeps the rebuild from replacing the title set here with one of its own choosing.
  p.title_automated = false;
  p.title = "counts";
  p.title_box_style.visible = true;
  EXPECT_EQ(rebuild(p), "");
  // without data only the background
  EXPECT_FALSE(p.background_sep.children().empty());
  for (const ksg::separator* s : {&p.title_sep, &p.title_box_sep, &p.inner_frame_sep, &p.grid_sep}) {
    EXPECT_TRUE(s->children().empty());
  }

  // The plotter owns what is put into plottables, so it gets a copy on the heap and the test never
  // deletes it.
  p.plottables.emplace_back(pw::test::test_bins1D::regular(0, 10, {1, 3, 2}).copy());
  p.title = "counts";
  EXPECT_EQ(rebuild(p), "");
  EXPECT_EQ(p.title_sep.children().size(), 4u);
  EXPECT_EQ(p.title_box_sep.children().size(), 2u);
  EXPECT_EQ(p.inner_frame_sep.children().size(), 3u);
  // one vertical line per x tick, one horizontal per y tick, dashed
  ASSERT_GT(p.x_axis.tick_number.value(), 0u);
  EXPECT_EQ(grid_segments(p).size(), 100u * (p.x_axis.coords.values().size() + p.y_axis.coords.values().size()));
}
