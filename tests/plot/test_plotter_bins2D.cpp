// Two-dimensional bins: boxes sized by height, coloured cells, and lego
// boxes in a 3D plot.
#include <gtest/gtest.h>

#include <memory>

#include "plot_test.hpp"
#include "sg/matrix.hpp"
#include "widgets/cube.hpp"

namespace {

using namespace pw::test;
using namespace plot_test;
using tarn::sg::plotter;
namespace ksg = kolm::sg;

// nx x ny unit cells from 0, the axes fixed to them
plotter* grid(unsigned int nx, unsigned int ny, std::vector<float> heights, const char* modeling) {
  plotter* p = new plotter;
  std::vector<float> xe, ye;
  for (unsigned int i = 0; i <= nx; ++i) xe.push_back(float(i));
  for (unsigned int j = 0; j <= ny; ++j) ye.push_back(float(j));
  fix_axes(*p, 0, float(nx), 0, float(ny));
  p->plottables.emplace_back(new test_bins2D(xe, ye, std::move(heights)));
  p->bins_style(0).modeling = modeling;
  return p;
}

TEST(plotter_bins2D, boxes_sized_by_height) {
  std::unique_ptr<plotter> p(grid(2, 1, {5, 10}, "boxes"));
  rebuild(*p);
  std::vector<render_call> d = draws_of(p->bins_sep);
  ASSERT_EQ(d.size(), 2u);
  // last column first; the highest bin fills its cell, the lowest has no size
  expect_near(xy_of(d[0]), {0.5f, 0, 1, 0, 1, 1, 0.5f, 1});
  expect_near(xy_of(d[1]), {0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f});
}

TEST(plotter_bins2D, half_height_box_is_centred) {
  std::unique_ptr<plotter> p(grid(2, 1, {0, 5, 10}, "top_lines"));
  auto* b = dynamic_cast<test_bins2D*>(p->plottables[0].get());
  b->x_edges = {0, 1, 2, 3};
  p->x_axis_max = 3;
  rebuild(*p);
  std::vector<render_call> d = draws_of(p->bins_sep);
  ASSERT_EQ(d.size(), 3u);
  // the bin of height 5 in [1, 2] x [0, 1]: the square [1.25, 1.75] x [0.25, 0.75]
  expect_near(xy_of(d[1]), {1.25f / 3, 0.25f, 1.75f / 3, 0.25f, 1.75f / 3, 0.75f, 1.25f / 3, 0.75f});
  for (const render_call& c : d) EXPECT_EQ(c.state.color[0], 0);  // the style's colour, no map
}

TEST(plotter_bins2D, equal_heights_fill_their_cells) {
  std::unique_ptr<plotter> p(grid(1, 2, {3, 3}, "boxes"));
  rebuild(*p);
  std::vector<render_call> d = draws_of(p->bins_sep);
  ASSERT_EQ(d.size(), 2u);
  expect_near(xy_of(d[0]), {0, 0.5f, 1, 0.5f, 1, 1, 0, 1});  // last row first
}

TEST(plotter_bins2D, solid_cells_in_grey) {
  std::unique_ptr<plotter> p(grid(2, 1, {10, 2.5f}, "solid"));
  p->bins_style(0).painting = ksg::painting_grey_scale;
  rebuild(*p);
  std::vector<render_call> d = draws_of(p->bins_sep);
  ASSERT_EQ(d.size(), 2u);
  expect_near(xy_of(d[0]), {0.5f, 0, 1, 0, 1, 1, 0.5f, 1});
  // heights 2.5 .. 10: the ratio is the height over the range 7.5
  EXPECT_NEAR(d[0].state.color[0], 2.5f / 7.5f, 1e-6f);
}

TEST(plotter_bins2D, empty_bins_and_curve_modelings) {
  std::unique_ptr<plotter> p(grid(2, 2, {1, 2, 3, 4}, "solid"));
  dynamic_cast<test_bins2D*>(p->plottables[0].get())->entries = {0, 0, 0, 0};
  rebuild(*p);
  EXPECT_TRUE(p->bins_sep.children().empty());
  EXPECT_NE(p->bins_cmaps[0], nullptr);

  std::unique_ptr<plotter> c(grid(2, 2, {1, 2, 3, 4}, "curve"));
  rebuild(*c);
  EXPECT_TRUE(c->bins_sep.children().empty());
  EXPECT_EQ(c->bins_cmaps[0], nullptr);
  c->shape_automated = false;
  c->shape = plotter::xyz;
  rebuild(*c);
  EXPECT_FALSE(c->bins_sep.children().empty());  // the lego plot does not ask
}

TEST(plotter_bins2D, lego_boxes) {
  std::unique_ptr<plotter> p(grid(2, 1, {2, 4}, "boxes"));
  p->shape_automated = false;
  p->shape = plotter::xyz;
  p->z_axis_automated = false;
  p->z_axis_min = 0;
  p->z_axis_max = 4;
  rebuild(*p);
  ASSERT_EQ(p->bins_sep.children().size(), 1u);
  auto* s = dynamic_cast<ksg::separator*>(p->bins_sep.children()[0]);
  ASSERT_NE(s, nullptr);
  // the bin of the smallest height has no height and is not drawn
  ASSERT_EQ(s->children().size(), 1u);
  auto* box = dynamic_cast<ksg::separator*>(s->children()[0]);
  ASSERT_EQ(box->children().size(), 3u);
  auto* m = dynamic_cast<ksg::matrix*>(box->children()[1]);
  auto* c = dynamic_cast<ksg::cube*>(box->children()[2]);
  ASSERT_TRUE(m && c);
  EXPECT_FLOAT_EQ(c->width.value(), 0.5f);
  EXPECT_FLOAT_EQ(c->height.value(), 1);
  EXPECT_FLOAT_EQ(c->depth.value(), 0.5f);  // from 2 to 4 of 0 .. 4
  EXPECT_FLOAT_EQ(m->mtx.value().data()[12], 0.75f);
  EXPECT_FLOAT_EQ(m->mtx.value().data()[13], 0.5f);
  EXPECT_FLOAT_EQ(m->mtx.value().data()[14], 0.25f);  // stands on z = 0
}

TEST(plotter_bins2D, one_D_bins_shift_the_3D_style_index) {
  plotter p;
  p.shape_automated = false;
  p.shape = plotter::xyz;
  p.plottables.emplace_back(test_bins1D::regular(0, 1, {1}).copy());
  p.plottables.emplace_back(new test_bins2D({0, 1, 2}, {0, 1}, {0, 1}));
  p.bins_style(0).visible = false;
  p.bins_style(1).visible = true;
  fix_axes(p, 0, 2, 0, 1);
  p.z_axis_automated = false;
  p.z_axis_min = 0;
  p.z_axis_max = 2;
  rebuild(p);
  EXPECT_EQ(p.bins_sep.children().size(), 1u);
  p.bins_style(1).visible = false;
  p.width.touch();
  rebuild(p);
  EXPECT_TRUE(p.bins_sep.children().empty());
}

}  // namespace
