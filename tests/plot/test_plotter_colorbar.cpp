// The colour bar: its cells and outline in the right margin, its placement
// in 2D and 3D plots, and the axis beside it labelling the cell boundaries or
// the value range; maps that cannot be drawn leave the bar as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "plot_test.hpp"
#include "sg/vertices.hpp"

namespace {

using namespace plot_test;
using tarn::sg::plotter;
namespace ksg = kolm::sg;

// 1 x 1 with margins 0.1: the data area is 0.8 x 0.8, the bar from
// x0 = 0.81 to x1 = 0.84
const float dh = 0.8f;
// The gap beside the data area is a tenth of the right margin: 0.8 + 0.1 * 0.1.
const float x0 = 0.81f;
// The bar ends at four tenths of the right margin, 0.8 + 0.4 * 0.1, which makes it 0.03 wide.
const float x1 = 0.84f;

// The tests call update_cmap without a rebuild, so used_shape, which decides the placement, has to
// be set by hand.
plotter bar_plot() {
  plotter p;
  p.used_shape = plotter::xy;
  return p;
}

// The numbers of values and colours are chosen separately because their relation decides the
// labelling: one colour more than values means thresholds, one fewer means bounds, and other
// counts are inconsistent.
ksg::by_value_colormap by_value(std::vector<float> a_values, std::size_t a_colors) {
  ksg::by_value_colormap m;
  m.values = std::move(a_values);
  for (std::size_t i = 0; i < a_colors; ++i) m.colors.push_back(kolm::colorf(float(i) / float(a_colors), 0, 0));
  return m;
}

// the cells' fans as (x0, y0, x1, y1)
std::vector<std::vector<float>> cells_of(const plotter& p) {
  std::vector<std::vector<float>> cells;
  for (const ksg::node* n : p.cmap_cells_sep.children()) {
    if (n->s_cls() != ksg::vertices::s_class()) continue;
    const ksg::vertices& v = *static_cast<const ksg::vertices*>(n);
    // The outline is a vertices node too, but not a fan, so the mode keeps it out of the cells.
    if (v.mode.value() != 6) continue;
    const std::vector<float>& a = v.xyzs.values();
    // With x, y, z per vertex, indices 0 and 1 are the first corner and 6 and 7 the third, the one
    // diagonally opposite.
    cells.push_back({a[0], a[1], a[6], a[7]});
  }
  return cells;
}

// Relies on the outline being the last child added. The separator must not be empty, and the cast
// is unchecked, so call this only after an update that drew the bar.
const ksg::vertices& outline_of(const plotter& p) {
  return *static_cast<const ksg::vertices*>(p.cmap_cells_sep.children().back());
}

// Returns what the update reported; an empty string means that it had no complaint.
std::string update(plotter& p, const ksg::base_colormap& m) {
  std::ostringstream out;
  p.update_cmap(out, m);
  return out.str();
}

}  // namespace

TEST(colour_bar, thresholds_label_the_inner_boundaries) {
  plotter p = bar_plot();
  EXPECT_EQ(update(p, by_value({1, 2, 3}, 4)), "");
  const auto cells = cells_of(p);
  ASSERT_EQ(cells.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) expect_near(cells[i], {x0, dh / 4 * float(i), x1, dh / 4 * float(i + 1)});
  EXPECT_EQ(p.cmap_cells_sep.children().front()->s_cls(), "kolm::sg::normal");
  expect_near(outline_of(p).xyzs.values(), {x0, 0, 0, x1, 0, 0, x1, dh, 0, x0, dh, 0, x0, 0, 0});

  const tarn::sg::axis& a = p.colormap_axis;
  EXPECT_EQ(a.modeling.value(), "none");
  EXPECT_FLOAT_EQ(a.width.value(), dh / 2);
  EXPECT_EQ(a.tick_number.value(), 3u);
  EXPECT_EQ(a.labels.values(), (std::vector<std::string>{"1", "2", "3"}));
  expect_near(a.coords.values(), {0, dh / 4, dh / 2});
  EXPECT_EQ(a.title.value(), "");
  EXPECT_TRUE(a.tick_up.value());
  // from the top of the first cell, along the bar's right edge
  const kolm::mat4f& m = p.cmap_axis_matrix.mtx.value();
  EXPECT_FLOAT_EQ(m[12], x1);
  EXPECT_FLOAT_EQ(m[13], dh / 4);
  EXPECT_FLOAT_EQ(m[14], 0.01f * 0.01f);
  // A quarter turn about z makes the axis run upwards. The float nearest to a right angle has a
  // tiny non-zero cosine, so the expected value comes from the same call instead of being written
  // as 0.
  EXPECT_EQ(m[0], std::cos(1.5707963267948966f));
  EXPECT_EQ(m[1], 1.0f);
  EXPECT_EQ(m[4], -1.0f);
  // These directions undo the quarter turn: in the turned frame, minus y points right and x points
  // up, so the labels read horizontally.
  EXPECT_EQ(a.labels_style.x_orientation.value(), kolm::vec3f(0, -1, 0));
  EXPECT_EQ(a.labels_style.y_orientation.value(), kolm::vec3f(1, 0, 0));
  EXPECT_EQ(a.labels_style.hjust.value(), kolm::sg::left);
  EXPECT_EQ(a.labels_style.vjust.value(), kolm::sg::middle);
  EXPECT_EQ(a.mag_style.hjust.value(), kolm::sg::center);
  EXPECT_EQ(a.mag_style.vjust.value(), kolm::sg::bottom);
}

// Two values around one colour are the limits of the cell, so both ends are labelled and the axis
// covers the whole bar from its bottom.
TEST(colour_bar, bounds_label_bottom_and_top) {
  plotter p = bar_plot();
  EXPECT_EQ(update(p, by_value({0, 10}, 1)), "");
  const auto cells = cells_of(p);
  ASSERT_EQ(cells.size(), 1u);
  expect_near(cells[0], {x0, 0, x1, dh});
  const tarn::sg::axis& a = p.colormap_axis;
  EXPECT_EQ(a.labels.values(), (std::vector<std::string>{"0", "10"}));
  expect_near(a.coords.values(), {0, dh});
  EXPECT_FLOAT_EQ(a.width.value(), dh);
  EXPECT_EQ(p.cmap_axis_matrix.mtx.value()[13], 0.0f);
}

TEST(colour_bar, labels_in_g_format) {
  plotter p = bar_plot();
  // The values are not in ascending order, and the labels follow the order given.
  update(p, by_value({0.5f, 1e7f, -2.25f}, 4));
  EXPECT_EQ(p.colormap_axis.labels.values(), (std::vector<std::string>{"0.5", "1e+07", "-2.25"}));
}

TEST(colour_bar, other_maps_and_min_max_labelling_let_the_axis_tick_the_range) {
  plotter p = bar_plot();
  ksg::grey_scale_colormap grey(0, 5, 50);
  EXPECT_EQ(update(p, grey), "");
  EXPECT_EQ(cells_of(p).size(), 50u);
  tarn::sg::axis& a = p.colormap_axis;
  EXPECT_EQ(a.modeling.value(), "hippo");
  EXPECT_FLOAT_EQ(a.width.value(), dh);
  EXPECT_EQ(a.minimum_value.value(), 0.0f);
  EXPECT_EQ(a.maximum_value.value(), 5.0f);
  // update_cmap only hands the range to the axis; the ticks and labels appear when the axis
  // updates itself.
  std::ostringstream out;
  a.update_sg(out);
  ASSERT_GT(a.tick_number.value(), 1u);
  EXPECT_EQ(a.labels.values().front(), "0");
  EXPECT_EQ(a.labels.values().back(), "5");
  EXPECT_FLOAT_EQ(a.coords.values().back(), dh);

  plotter q = bar_plot();
  // The same map as in the threshold test, but its first and last values, 1 and 3, now serve as
  // the range of an axis along the full bar, hence no vertical offset.
  q.colormap_axis_labeling = plotter::min_max;
  update(q, by_value({1, 2, 3}, 4));
  EXPECT_EQ(q.colormap_axis.modeling.value(), "hippo");
  EXPECT_EQ(q.colormap_axis.minimum_value.value(), 1.0f);
  EXPECT_EQ(q.colormap_axis.maximum_value.value(), 3.0f);
  EXPECT_EQ(q.cmap_axis_matrix.mtx.value()[13], 0.0f);
}

// Two values with two colours fit neither thresholds nor bounds. The cells are drawn before this
// is reported, so the bar shows the new map while the axis keeps the labels of the first update.
TEST(colour_bar, inconsistent_by_value_map_is_reported_and_keeps_the_labels) {
  plotter p = bar_plot();
  update(p, by_value({1, 2, 3}, 4));
  EXPECT_EQ(update(p, by_value({5, 6}, 2)), "tarn::sg::plotter::update_cmap : inconsistent by value colormap.\n");
  EXPECT_EQ(cells_of(p).size(), 2u);
  EXPECT_EQ(p.colormap_axis.labels.values(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(p.colormap_axis.tick_number.value(), 3u);
}

TEST(colour_bar, map_without_values_or_colours_or_a_hidden_bar_changes_nothing) {
  plotter p = bar_plot();
  update(p, by_value({1, 2, 3}, 4));
  // Comparing the node pointers shows that the old cells were kept, not replaced by equal ones.
  const std::vector<ksg::node*> before = p.cmap_cells_sep.children();
  const kolm::mat4f matrix = p.cmap_matrix.mtx.value();
  EXPECT_EQ(update(p, by_value({}, 3)), "");
  EXPECT_EQ(update(p, by_value({1, 2}, 0)), "");
  p.colormap_visible = false;
  EXPECT_EQ(update(p, by_value({0, 10}, 1)), "");
  EXPECT_EQ(p.cmap_cells_sep.children(), before);
  EXPECT_EQ(p.cmap_matrix.mtx.value(), matrix);
  EXPECT_EQ(p.colormap_axis.labels.values(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(colour_bar, stays_inside_the_right_margin) {
  plotter p = bar_plot();
  // With a left margin of 0.1 the data area is 2 - 0.1 - 0.5 = 1.4 wide. A tenth and four tenths
  // of the right margin are 0.05 and 0.2, which give 1.45 and 1.6.
  p.width = 2.0f;
  p.right_margin = 0.5f;
  update(p, by_value({0, 1}, 1));
  // the data area is 1.4 wide: the bar from 1.45 to 1.6, right of it, left of 1.9
  const std::vector<float>& o = outline_of(p).xyzs.values();
  EXPECT_FLOAT_EQ(o[0], 1.45f);
  EXPECT_FLOAT_EQ(o[3], 1.6f);
}

TEST(colour_bar, placement_in_2D_and_3D) {
  plotter p = bar_plot();
  p.layout_matrix.mtx.value().set_translate(-0.4f, -0.4f, 0);
  update(p, by_value({0, 1}, 1));
  kolm::mat4f want;
  // In 2D the bar follows the layout and is moved forward by 0.005.
  want.set_translate(-0.4f, -0.4f, 0.01f - 0.5f * 0.01f);
  EXPECT_EQ(p.cmap_matrix.mtx.value(), want);

  plotter attached;
  attached.used_shape = plotter::xyz;
  attached.layout_matrix.mtx.value().set_translate(1, 2, 3);
  update(attached, by_value({0, 1}, 1));
  // An attached bar in 3D follows the layout too, then turns a quarter about x to stand upright.
  // Since want is reused, set_translate has to replace the whole matrix, or this rotation would
  // carry over into the next case.
  want.set_translate(1, 2, 3);
  want.mul_rotate(1, 0, 0, 1.5707963267948966f);
  EXPECT_EQ(attached.cmap_matrix.mtx.value(), want);

  plotter flat;
  flat.used_shape = plotter::xyz;
  flat.colormap_attached = false;
  flat.width = 2.0f;
  flat.depth = 0.6f;
  update(flat, by_value({0, 1}, 1));
  // A detached bar ignores the layout matrix. It starts from the lower left corner of the plot,
  // the left and bottom margins minus half the width and height, and lies half the depth back.
  want.set_translate(0.1f - 1.0f, 0.1f - 0.5f, -0.3f);
  EXPECT_EQ(flat.cmap_matrix.mtx.value(), want);
}

TEST(colour_bar, through_the_rebuild) {
  plotter p;
  p.plottables.emplace_back(pw::test::test_bins1D::regular(0, 3, {1, 4, 2}).copy());
  p.bins_style(0).painting = ksg::painting_grey_scale;
  EXPECT_EQ(rebuild(p), "");
  EXPECT_EQ(cells_of(p).size(), 50u);
  EXPECT_EQ(p.colormap_axis.modeling.value(), "hippo");
  EXPECT_GT(p.colormap_axis.width.value(), 0.0f);
  // a uniform painting has no values: no bar, the axis hidden
  p.bins_style(0).painting = ksg::painting_uniform;
  p.width = 1.5f;
  EXPECT_EQ(rebuild(p), "");
  EXPECT_TRUE(p.cmap_cells_sep.children().empty());
  EXPECT_EQ(p.colormap_axis.width.value(), 0.0f);
}
