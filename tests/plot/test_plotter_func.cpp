// Functions sampled and clipped to the data frame, and point clouds.
#include <gtest/gtest.h>

#include <cmath>

#include "plot_test.hpp"

namespace {

using namespace pw::test;
using namespace plot_test;
using tarn::sg::plotter;
namespace ksg = kolm::sg;

TEST(plotter_clip, crossing_points_at_the_top) {
  std::vector<float> out;
  plotter::clip_polyline_2D({{0, 0.5f, 0}, {0.5f, 1.5f, 0}, {1, 0.5f, 0}}, {0, 1, false}, {0, 1, false}, out);
  std::vector<float> xy;
  for (std::size_t i = 0; i < out.size(); i += 3) xy.insert(xy.end(), {out[i], out[i + 1]});
  expect_near(xy, {0, 0.5f, 0.25f, 1, 0.5f, 1, 0.75f, 1, 1, 0.5f});
}

TEST(plotter_clip, table_of_cases) {
  const ksg::rep_box unit(0, 1, false);
  struct row {
    std::vector<kolm::vec3f> in;
    std::vector<float> xy;
  } rows[] = {
      {{{0, -1, 0}}, {0, 0}},                                             // a first point below is pressed onto 0
      {{{0, 2, 0}}, {0, 1}},                                              // above onto 1
      {{{0, -1, 0}, {1, 1, 0}}, {0, 0, 0.5f, 0, 1, 1}},                   // below to inside
      {{{0, 2, 0}, {1, -2, 0}}, {0, 1, 0.25f, 1, 0.5f, 0, 1, 0}},         // above to below
      {{{0, -2, 0}, {1, 2, 0}}, {0, 0, 0.5f, 0, 0.75f, 1, 1, 1}},         // below to above (X0 first)
      {{{0, 0.5f, 0}, {1, -0.5f, 0}}, {0, 0.5f, 0.5f, 0, 1, 0}},          // inside to below
      {{{1, 0.5f, 0}, {1.0001f, 0.5f, 0}}, {1, 0.5f}},                    // just past the right edge
      {{{-1, 0.5f, 0}, {0.5f, 0.5f, 0}}, {0.5f, 0.5f}},                   // outside x: no crossing at the side
      {{{0.5f, 2, 0}, {0.5f, 0.5f, 0}}, {0.5f, 1, 0.5f, 1, 0.5f, 0.5f}},  // same x: crosses at that x
  };
  for (const row& r : rows) {
    std::vector<float> out;
    plotter::clip_polyline_2D(r.in, unit, unit, out);
    std::vector<float> xy;
    for (std::size_t i = 0; i < out.size(); i += 3) xy.insert(xy.end(), {out[i], out[i + 1]});
    expect_near(xy, r.xy);
  }
}

TEST(plotter_func, samples_and_the_curve) {
  plotter p;
  fix_axes(p, 0, 4, 0, 16);
  test_func1D* f = new test_func1D([](float x) { return x * x; }, 0, 4, 4);
  f->legend_text = "f";
  p.plottables.emplace_back(f);
  p.func_style(0).color = kolm::colorf(0, 1, 0);
  p.func_style(0).line_width = 3;
  EXPECT_EQ(rebuild(p), "");
  EXPECT_EQ(f->evaluations, 5u);  // the axes are not automated: sampled once, at 5 points
  std::vector<render_call> d = draws_of(p.func_sep);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode(), 3u);
  expect_near(xy_of(d[0]), {0, 0, 0.25f, 1 / 16.0f, 0.5f, 0.25f, 0.75f, 9 / 16.0f, 1, 1});
  EXPECT_EQ(d[0].state.color[1], 1);
  EXPECT_EQ(d[0].state.line_width, 3);
  EXPECT_TRUE(p.legend_strings.empty());  // functions give no legend
}

TEST(plotter_func, default_steps_and_the_data_range) {
  plotter p;
  fix_axes(p, -2, 2, -10, 10);
  test_func1D* f = new test_func1D([](float x) { return x; }, 1, 1, 0);
  p.plottables.emplace_back(f);
  rebuild(p);
  EXPECT_EQ(f->evaluations, 101u);
  std::vector<render_call> d = draws_of(p.func_sep);
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].array.size(), 101u * 3);
  EXPECT_FLOAT_EQ(d[0].array[0], 0);  // sampled over the x axis: -2 .. 2
  EXPECT_FLOAT_EQ(d[0].array[300], 1);
}

TEST(plotter_func, failures_are_reported_once) {
  plotter p;
  fix_axes(p, 0, 1, 0, 1);
  test_func1D* f = new test_func1D([](float x) { return x; }, 0, 1, 10);
  f->fails = [](float x) { return x > 0.5f; };
  p.plottables.emplace_back(f);
  EXPECT_EQ(rebuild(p), "tarn::sg::plotter::update_func1D_xy : problem when getting some function value.\n");
  EXPECT_FALSE(p.func_sep.children().empty());
}

TEST(plotter_func, wholly_outside_draws_nothing) {
  plotter p;
  fix_axes(p, 0, 1, 0, 1);
  p.plottables.emplace_back(new test_func1D([](float x) { return x; }, 5, 6, 10));
  rebuild(p);
  EXPECT_TRUE(p.func_sep.children().empty());

  plotter q;
  fix_axes(q, 0, 1, 0, 1);
  q.x_axis_is_log = true;  // samples at x <= 0 drop out
  q.x_axis_min = 0.1f;
  q.plottables.emplace_back(new test_func1D([](float) { return 0.5f; }, -1, 0, 4));
  rebuild(q);
  EXPECT_TRUE(q.func_sep.children().empty());
}

TEST(plotter_points, lines_and_markers) {
  plotter p;
  fix_axes(p, 0, 10, 0, 10);
  test_points2D* pts = new test_points2D({0, 0, 5, 20, 10, 10, 10.001f, 5}, 0, 10, 0, 10);
  p.plottables.emplace_back(pts);
  p.points_style(0).modeling = "lines";
  rebuild(p);
  std::vector<render_call> d = draws_of(p.points_sep);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode(), 3u);
  // the point above is dropped and its neighbours joined; the edges count as inside
  expect_near(xy_of(d[0]), {0, 0, 1, 1});
  p.points_style(0).modeling = "markers";
  p.points_style(0).marker_size = 4;
  p.width.touch();
  rebuild(p);
  d = draws_of(p.points_sep);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode(), 0u);
  EXPECT_EQ(d[0].state.point_size, 4);

  dynamic_cast<test_points2D*>(p.plottables[0].get())->xys = {20, 20};
  p.width.touch();
  rebuild(p);
  EXPECT_TRUE(p.points_sep.children().empty());
}

}  // namespace
