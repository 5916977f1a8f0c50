// The rebuild and the layout: the data sources checked and layered in depth,
// the axis ranges and the matrices that carry the unit data frame onto the
// plot, the axes, the automatic title, and plots whose data leave nothing to
// draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "plot_test.hpp"
#include "sg/vertices.hpp"

namespace {

using namespace pw::test;
using namespace plot_test;
using tarn::sg::plotter;
namespace ksg = kolm::sg;

// set_translate replaces the whole matrix, so the result is a pure translation and can be used as
// it is or multiplied with a scale.
kolm::mat4f translation(float x, float y, float z) {
  kolm::mat4f m;
  m.set_translate(x, y, z);
  return m;
}

// Compares the raw storage one element at a time, so a failure names its index. Elements 0, 5 and
// 10 are the x, y and z scales and 14 is the z translation, which the tests below also read
// directly.
void expect_matrix(const kolm::mat4f& got, const kolm::mat4f& want) {
  for (unsigned int i = 0; i < 16; ++i) EXPECT_NEAR(got.data()[i], want.data()[i], 1e-5f) << "element " << i;
}

// With a width and height of 1 and margins of 0.1, the data area is 1 - 0.1 - 0.1 = 0.8 wide and
// its corner sits at -0.5 + 0.1 = -0.4, because the plot is centred on the origin.
TEST(plotter_layout, default_2D_layout_translation_and_scale) {
  plotter p;
  p.plottables.emplace_back(test_bins1D::regular(0, 1, {1}).copy());
  // The traversal has to come first: it is what fills the two matrices read below.
  std::vector<render_call> d = draws_of(p);
  expect_matrix(p.layout_matrix.mtx.value(), translation(-0.4f, -0.4f, 0));
  kolm::mat4f scale;
  scale.set_scale(0.8f, 0.8f, 1);
  expect_matrix(p.data_matrix.mtx.value(), scale);
  // the bins reach the window through both
  std::vector<render_call> bins = draws_of(p.bins_sep);
  // An assertion that stops the test, since bins[0] is read in the loop.
  ASSERT_FALSE(bins.empty());
  bool found = false;
  for (const render_call& c : d) {
    // The bins are recognised by their vertices. Drawn from their own separator they lack the
    // matrices of the plotter above them, so the model matrix is only checked on the draw call
    // recorded from the whole plot.
    if (c.array == bins[0].array) {
      expect_matrix(c.state.model, translation(-0.4f, -0.4f, 0) * scale);
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

// Only the left and bottom margins move the corner: -2/2 + 0.3 = -0.7 and -1/2 + 0.2 = -0.3. The
// other two still shorten the area, to 2 - 0.3 - 0.1 = 1.6 by 1 - 0.2 - 0.1 = 0.7.
TEST(plotter_layout, margins_move_the_data_area) {
  plotter p;
  p.width = 2;
  p.height = 1;
  p.left_margin = 0.3f;
  p.bottom_margin = 0.2f;
  p.update_layout();
  expect_matrix(p.layout_matrix.mtx.value(), translation(-0.7f, -0.3f, 0));
  EXPECT_NEAR(p.data_matrix.mtx.value().data()[0], 1.6f, 1e-6f);
  EXPECT_NEAR(p.data_matrix.mtx.value().data()[5], 0.7f, 1e-6f);
}

TEST(plotter_layout, three_D_without_rotation_scales_by_one) {
  plotter p;
  p.shape_automated = false;
  p.shape = plotter::xyz;
  p.x_rotation = 0;
  p.y_rotation = 0;
  // update_layout reads the shape in use, not the requested one, and no rebuild has run here to
  // carry one over to the other.
  p.used_shape = plotter::xyz;
  p.update_layout();
  // the rotation about x by -90 alone, then the box centred
  kolm::mat4f want;
  // The turn by -90 degrees makes the data z axis point up. A cube of side 0.8 keeps its extents
  // under it, so the fitting scale is 0.8 / 0.8 = 1 and is left out of the expected product.
  want.set_rotate(1, 0, 0, -90 * 0.017453292f);
  want.mul_translate(-0.4f, -0.4f, -0.4f);
  expect_matrix(p.layout_matrix.mtx.value(), want);
  EXPECT_NEAR(p.data_matrix.mtx.value().data()[10], 0.8f, 1e-6f);
}

// The fit of the rotated data box: the extents come from the three rotations
// composed the other way round (here as matrices, in the plotter as
// quaternions).
TEST(plotter_layout, three_D_rotated_box_fits_the_data_height) {
  plotter p;
  // A depth unlike the width and height, so that a mix-up of the axes would show: the data box
  // becomes 0.8 by 0.8 by 1.5 - 0.1 - 0.1 = 1.3.
  p.depth = 1.5f;
  p.used_shape = plotter::xyz;
  p.update_layout();
  const float k = 0.017453292f;
  const float w = 0.8f, h = 0.8f, d = 1.3f;
  kolm::mat4f r;
  r.set_rotate(1, 0, 0, -90 * k);
  r.mul_rotate(0, 1, 0, 30 * k);
  r.mul_rotate(1, 0, 0, 30 * k);
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  // The bits of c choose the corner of the centred box: c = 5 has bits 0 and 2 set and gives
  // (+w/2, -h/2, +d/2). The extents of the rotated box are reached at its corners, so these eight
  // are enough.
  for (int c = 0; c < 8; ++c) {
    float v[3] = {(c & 1) ? w / 2 : -w / 2, (c & 2) ? h / 2 : -h / 2, (c & 4) ? d / 2 : -d / 2};
    r.mul_dir_3f(v[0], v[1], v[2]);
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], v[i]);
      hi[i] = std::max(hi[i], v[i]);
    }
  }
  kolm::mat4f want;
  want.set_rotate(1, 0, 0, 30 * k);
  want.mul_rotate(0, 1, 0, 30 * k);
  want.mul_rotate(1, 0, 0, -90 * k);
  // All three extents are fitted to the data height, the depth included, so the scale may differ
  // from axis to axis. It stands left of the translation in the product and therefore acts on the
  // box once it is centred.
  want.mul_scale(h / (hi[0] - lo[0]), h / (hi[1] - lo[1]), h / (hi[2] - lo[2]));
  want.mul_translate(-w / 2, -h / 2, -d / 2);
  expect_matrix(p.layout_matrix.mtx.value(), want);
  EXPECT_NEAR(p.data_matrix.mtx.value().data()[10], d, 1e-6f);
}

TEST(plotter_axes_data, ranges_from_the_first_source) {
  std::ostringstream out;
  {
    plotter p;
    p.plottables.emplace_back(test_bins1D::regular(0, 4, {2, 10, 5, 3}).copy());
    p.update_axes_data(out);
    // The expected range goes through adjust_axis as well, so the test fixes what is handed to the
    // axis, 0 to 11, without repeating how the axis adjusts it. The 11 is the highest bin, 10,
    // plus a tenth of the span from 0.
    ksg::axis want;
    want.minimum_value = 0;
    want.maximum_value = 11;
    want.adjust_axis();
    // The x range is the outer edges of the histogram, taken exactly and not adjusted.
    EXPECT_EQ(p.x_axis_data.minimum_value, 0);
    EXPECT_EQ(p.x_axis_data.maximum_value, 4);
    EXPECT_EQ(p.y_axis_data.minimum_value, want.minimum_value);
    EXPECT_EQ(p.y_axis_data.maximum_value, want.maximum_value);
  }
  {
    plotter p;
    p.plottables.emplace_back(test_bins1D::regular(0, 2, {-4, 6}).copy());
    p.update_axes_data(out);
    ksg::axis want;
    // With a negative bin the range starts at the lowest height and not at 0. Its span is 10, so
    // the top goes from 6 to 7.
    want.minimum_value = -4;
    want.maximum_value = 7;
    want.adjust_axis();
    EXPECT_EQ(p.y_axis_data.minimum_value, want.minimum_value);
    EXPECT_EQ(p.y_axis_data.maximum_value, want.maximum_value);
  }
  {
    plotter p;
    p.plottables.emplace_back(new test_bins2D({0, 1, 2}, {0, 3}, {2, 10}));
    p.update_axes_data(out);
    ksg::axis want;
    // For 2D bins the heights go to z and the range starts at the lowest one, 2, not at 0. The top
    // is 10 + 0.1 * (10 - 2) = 10.8, while y is an edge axis and keeps its exact end, 3.
    want.minimum_value = 2;
    want.maximum_value = 10.8f;
    want.adjust_axis();
    EXPECT_EQ(p.y_axis_data.maximum_value, 3);
    EXPECT_EQ(p.z_axis_data.minimum_value, want.minimum_value);
    EXPECT_EQ(p.z_axis_data.maximum_value, want.maximum_value);
  }
  {
    plotter p;
    // Automation is switched off for x alone: its limits come from the fields, and y still follows
    // the source.
    p.x_axis_automated = false;
    p.x_axis_min = 5;
    p.x_axis_max = 1;
    p.plottables.emplace_back(new test_points2D({}, -1, 1, -2, 2));
    p.update_axes_data(out);
    EXPECT_EQ(p.x_axis_data.minimum_value, 5);  // not reordered
    EXPECT_EQ(p.x_axis_data.maximum_value, 1);
    EXPECT_EQ(p.y_axis_data.minimum_value, -2);
  }
  // The stream is shared by the four blocks, so this covers them all, the reversed x range
  // included.
  EXPECT_EQ(out.str(), "");
}

TEST(plotter_axes_data, function_evaluation_counts) {
  std::ostringstream out;
  plotter p;
  // The plotter owns the function. The raw pointer is kept to read the counter, and stays good
  // while the source remains in plottables.
  test_func1D* f = new test_func1D([](float x) { return x * x; }, 0, 2, 0);
  p.plottables.emplace_back(f);
  p.update_axes_data(out);
  // The value range is found by calling the function, so this count is the cost of one update of
  // the axes. A change in the sampling has to change it here, and likewise the 401 of the surface
  // below.
  EXPECT_EQ(f->evaluations, 102u);
  EXPECT_EQ(p.x_axis_data.maximum_value, 2);

  plotter q;
  test_func2D* g = new test_func2D([](float x, float y) { return x + y; }, 0, 1, 0, 0, 1, -3);
  q.plottables.emplace_back(g);
  q.update_axes_data(out);
  EXPECT_EQ(g->evaluations, 401u);
  EXPECT_EQ(out.str(), "");

  plotter r;
  test_func1D* h = new test_func1D([](float x) { return x; }, 1, 1, 4);
  // Each x above 0.5 fails, which the opened range -1 .. 1 reaches. The failure is reported by a
  // single message and does not keep the x range from being set.
  h->fails = [](float x) { return x > 0.5f; };
  r.plottables.emplace_back(h);
  r.update_axes_data(out);
  EXPECT_EQ(r.x_axis_data.minimum_value, -1);  // an empty function range opens to -1 .. 1
  EXPECT_EQ(r.x_axis_data.maximum_value, 1);
  EXPECT_EQ(out.str(), "tarn::sg::plotter : problem when getting some function value.\n");
}

TEST(plotter_axes_data, axis_to_data_frame) {
  plotter p;
  p.plottables.emplace_back(new test_points2D({}, 0, 10, 0, 10));
  fix_axes(p, 0, 10, 0, 10);
  rebuild(p);
  p.z_axis.minimum_value = 0;
  p.z_axis.maximum_value = 1;
  struct {
    float v, want;
  } rows[] = {{5, 0.5f}, {2000, 100}, {-2000, -100}};
  // The result is a fraction of the axis length, held within -100 .. 100: 5 on 0 .. 10 gives 0.5,
  // while 2000 would give 200 and is cut to 100.
  for (const auto& r : rows) {
    kolm::vec3f out;
    ASSERT_TRUE(p.axis_2_data_frame(kolm::vec3f(r.v, 0, 0), out));
    EXPECT_FLOAT_EQ(out[0], r.want) << r.v;
  }
  kolm::vec3f out;
  // One axis without a usable length makes the whole conversion fail, although x could still be
  // converted. An infinite end counts the same as an empty range.
  p.y_axis.maximum_value = 0;  // empty
  EXPECT_FALSE(p.axis_2_data_frame(kolm::vec3f(1, 1, 0), out));
  p.y_axis.maximum_value = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(p.axis_2_data_frame(kolm::vec3f(1, 1, 0), out));
}

// the z of every vertex the separator draws
std::vector<float> depths(kolm::sg::node& n) {
  std::vector<float> z;
  for (const render_call& c : draws_of(n)) {
    // Gives one value per draw call, the z of its first vertex, which stands for the layer since
    // each source is drawn flat. The size test skips calls without a full vertex.
    if (c.array.size() >= 3) z.push_back(c.array[2]);
  }
  return z;
}

// The function is added first but must end up in front of both histograms. The bins take layers 1
// and 2 in the order they were added, and the null entry between them uses up no layer, so the
// function gets layer 3.
TEST(plotter_rebuild, depth_layers_bins_first_then_functions) {
  plotter p;
  fix_axes(p, 0, 10, 0, 10);
  p.plottables.emplace_back(new test_func1D([](float) { return 5.0f; }, 0, 10, 4));
  p.plottables.emplace_back(test_bins1D::regular(0, 10, {5}).copy());
  p.plottables.emplace_back(nullptr);
  p.plottables.emplace_back(test_bins1D::regular(0, 10, {3}).copy());
  rebuild(p);
  const float d = 0.01f / 5;
  std::vector<float> bins = depths(p.bins_sep);
  ASSERT_EQ(bins.size(), 2u);
  EXPECT_FLOAT_EQ(bins[0], d);
  EXPECT_FLOAT_EQ(bins[1], 2 * d);
  std::vector<float> func = depths(p.func_sep);
  ASSERT_EQ(func.size(), 1u);
  EXPECT_FLOAT_EQ(func[0], 3 * d);
  EXPECT_FLOAT_EQ(p.depth_step(), d);
  // the x axis lies one step in front
  EXPECT_FLOAT_EQ(p.x_axis_matrix.mtx.value().data()[14], d);
}

TEST(plotter_rebuild, an_invalid_source_is_dropped) {
  // Counted before the source exists, so coming back to this number proves that the rebuild
  // deleted it. From then on b dangles and must not be used.
  const int before = plot_sources_alive();
  plotter p;
  test_bins1D* b = new test_bins1D(test_bins1D::regular(0, 10, {5}));
  b->valid = false;
  p.plottables.emplace_back(b);
  std::string messages = rebuild(p);
  EXPECT_EQ(messages, "");
  // The entry is emptied but not erased, so the places of the other sources in plottables do not
  // shift.
  ASSERT_EQ(p.plottables.size(), 1u);
  EXPECT_EQ(p.plottables[0].get(), nullptr);
  EXPECT_EQ(plot_sources_alive(), before);
  EXPECT_EQ(p.x_axis.width.value(), 0);  // empty axes
  EXPECT_TRUE(p.bins_sep.children().empty());
  // its ranges were taken before it was found invalid
  EXPECT_EQ(p.x_axis_data.maximum_value, 10);
  // Copying a plotter passes over the null entries.
  plotter q(p);
  EXPECT_TRUE(q.plottables.empty());
}

// A log range with an end not above 0 is widened first, then drawn in log10.
TEST(plotter_rebuild, a_log_axis_from_0_is_widened) {
  plotter p;
  fix_axes(p, 0, 100, 0, 1);
  p.x_axis_is_log = true;
  p.plottables.emplace_back(new test_points2D({10, 0.5f, -3, 0.5f}, 0, 1, 0, 1));
  EXPECT_EQ(rebuild(p), "");
  // The widened limits are read back and not written as literals, so the test holds however far
  // the range is opened. It has to stay above 0 and contain the point at x = 10.
  const float lo = p.x_axis_data.minimum_value, hi = p.x_axis_data.maximum_value;
  ASSERT_GT(lo, 0);
  ASSERT_GT(hi, 10);
  EXPECT_TRUE(p.x_axis.is_log.value());
  std::vector<render_call> d = draws_of(p.points_sep);
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].array.size(), 3u);  // the point at x = -3 has no logarithm
  // The point at x = 10 has the logarithm 1, and its place is the fraction of the way between the
  // logarithms of the limits. With limits of 1 and 100 it would be (1 - 0) / (2 - 0) = 0.5.
  EXPECT_NEAR(d[0].array[0], (1 - std::log10(lo)) / (std::log10(hi) - std::log10(lo)), 1e-5f);
}

TEST(plotter_rebuild, empty_plotter) {
  plotter p;
  // With the automatic title on, a title set by hand does not survive a rebuild: no source offers
  // one, so it becomes empty.
  p.title = "old";
  rebuild(p);
  EXPECT_EQ(p.x_axis.width.value(), 0);
  EXPECT_EQ(p.y_axis.width.value(), 0);
  EXPECT_EQ(p.z_axis.width.value(), 0);
  EXPECT_EQ(p.title.value(), "");
  EXPECT_TRUE(p.title_sep.children().empty());
  EXPECT_TRUE(p.grid_sep.children().empty());
  EXPECT_EQ(p.colormap_axis.width.value(), 0);
  EXPECT_TRUE(p.bins_cmaps.empty());
}

TEST(plotter_rebuild, axes_take_the_data_ranges) {
  plotter p;
  p.plottables.emplace_back(new test_points2D({1, 1}, 2, 8, -1, 3));
  rebuild(p);
  EXPECT_FLOAT_EQ(p.x_axis.width.value(), 0.8f);
  EXPECT_EQ(p.x_axis.minimum_value.value(), 2);
  EXPECT_EQ(p.x_axis.maximum_value.value(), 8);
  EXPECT_EQ(p.y_axis.minimum_value.value(), -1);
  EXPECT_EQ(p.y_axis.labels_style.hjust.value(), kolm::sg::right);
  EXPECT_EQ(p.x_axis.labels_style.vjust.value(), kolm::sg::top);
  EXPECT_EQ(p.z_axis.width.value(), 0);
  // The rebuild also updates the axis itself, so its labels exist before any traversal and nothing
  // is left marked for one.
  EXPECT_FALSE(p.x_axis.touched());
  EXPECT_FALSE(p.x_axis.labels.values().empty());
  // the y axis stands up the left side: its x maps to y
  float x = 1, y = 0, z = 0;
  // mul_dir_3f changes its arguments in place and applies the rotation without the translation, so
  // (1, 0, 0) should come out as (0, 1, 0).
  p.y_axis_matrix.mtx.value().mul_dir_3f(x, y, z);
  EXPECT_NEAR(x, 0, 1e-6f);
  EXPECT_NEAR(y, 1, 1e-6f);
}

TEST(plotter_rebuild, legends_and_automatic_title) {
  plotter p;
  fix_axes(p, 0, 10, 0, 10);
  test_points2D* pts = new test_points2D({5, 5}, 0, 10, 0, 10);
  pts->legend_text = "points";
  pts->title_text = "from points";
  p.points_style(0).visible = false;
  p.points_style(0).color = kolm::colorf(0, 0, 1);
  test_bins1D* b = new test_bins1D(test_bins1D::regular(0, 10, {5}));
  b->legend_text = "bins";
  b->title_text = "from bins";
  // The points are added before the bins on purpose: legends and title follow the order of the
  // kinds, bins first, and not the order of plottables.
  p.plottables.emplace_back(pts);
  p.plottables.emplace_back(b);
  rebuild(p);
  EXPECT_EQ(p.legend_strings, (std::vector<std::string>{"bins", "points"}));
  // Colours and strings run in parallel, so index 1 is the points in both.
  EXPECT_EQ(p.legend_colors[1], kolm::colorf(0, 0, 1));
  EXPECT_TRUE(p.points_sep.children().empty());  // invisible, yet its legend is collected
  EXPECT_EQ(p.title.value(), "from bins");
  EXPECT_FALSE(p.touched());

  // With fixed texts the strings replace the collected ones and the colours are emptied, so the
  // two lists no longer have the same length.
  p.legends_automated = false;
  p.legends_texts = std::vector<std::string>{"a"};
  rebuild(p);
  EXPECT_EQ(p.legend_strings, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(p.legend_colors.empty());
}

TEST(plotter_rebuild, switching_to_3D_clears_the_2D_primitives) {
  plotter p;
  p.plottables.emplace_back(new test_func1D([](float x) { return x; }, 0, 1, 4));
  p.plottables.emplace_back(new test_points2D({0.5f, 0.5f}, 0, 1, 0, 1));
  rebuild(p);
  EXPECT_FALSE(p.func_sep.children().empty());
  EXPECT_FALSE(p.points_sep.children().empty());
  // Both sources belong to a 2D plot. The second rebuild has to remove what the first one made, or
  // curves and points would be left over in the 3D scene.
  p.shape_automated = false;
  p.shape = plotter::xyz;
  rebuild(p);
  EXPECT_TRUE(p.func_sep.children().empty());
  EXPECT_TRUE(p.points_sep.children().empty());
  EXPECT_GT(p.z_axis.width.value(), 0);
  EXPECT_FALSE(p.x_axis.tick_up.value());
}

TEST(plotter_rebuild, lazy_traversals) {
  plotter p;
  p.plottables.emplace_back(test_bins1D::regular(0, 1, {1}).copy());
  draws_of(p);
  EXPECT_FALSE(p.touched());
  // The address of the first child tells a kept scene from a new one.
  ksg::node* first = p.bins_sep.children()[0];
  draws_of(p);
  EXPECT_EQ(p.bins_sep.children()[0], first);  // reused, not rebuilt
  p.colormap_visible = false;                  // not registered
  EXPECT_FALSE(p.touched());
  // A registered field marks the plotter, and the next traversal does the rebuild and clears the
  // mark again.
  p.height = 2;
  draws_of(p);
  EXPECT_FALSE(p.touched());
}

// Data that gives an axis no length, or no finite length, leaves its sources
// undrawn, silently.
TEST(plotter_mends, degenerate_ranges_draw_nothing) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // fill prepares a plotter of its own for each row, so no setting passes from one case to the
  // next; what names the row in a failure.
  struct row {
    const char* what;
    std::function<void(plotter&)> fill;
  };
  const row rows[] = {
      {"single-edge histogram",
       [](plotter& p) {
         // A single bin from 2 to 2 leaves the x axis with no length.
         p.plottables.emplace_back(new test_bins1D({2, 2}, {5}));
       }},
      {"empty histogram", [](plotter& p) { p.plottables.emplace_back(new test_bins1D({}, {})); }},
      {"NaN heights",
       [nan](plotter& p) {
         p.plottables.emplace_back(test_bins1D::regular(0, 1, {nan, 1}).copy());
       }},
      {"infinite edge",
       [inf](plotter& p) {
         p.plottables.emplace_back(new test_bins1D({0, inf}, {1}));
       }},
      {"single point",
       [](plotter& p) {
         p.plottables.emplace_back(new test_points2D({1, 1}, 1, 1, 1, 1));
       }},
      {"flat 2D axis",
       [](plotter& p) {
         p.plottables.emplace_back(new test_bins2D({3, 3}, {0, 1}, {1}));
       }},
      {"fixed empty x axis",
       [](plotter& p) {
         p.x_axis_automated = false;
         p.x_axis_min = 4;
         p.x_axis_max = 4;
         p.plottables.emplace_back(new test_func1D([](float x) { return x; }, 0, 1, 10));
       }},
      {"function over an infinite range",
       [inf](plotter& p) {
         // The axes are fixed and finite here, so the trouble lies in the function's own range and
         // not in the axis.
         fix_axes(p, 0, 1, 0, 1);
         p.plottables.emplace_back(new test_func1D([](float x) { return x; }, 0, inf, 10));
       }},
      {"log axis of one value",
       [](plotter& p) {
         // Both ends are 5, so their logarithms are equal too and there is no length to divide by.
         fix_axes(p, 0, 1, 5, 5);
         p.y_axis_is_log = true;
         p.plottables.emplace_back(test_bins1D::regular(0, 1, {5}).copy());
       }},
  };
  for (const row& r : rows) {
    plotter p;
    r.fill(p);
    std::string messages = rebuild(p);
    EXPECT_EQ(messages, "") << r.what;
    // no data drawn; the inner frame of the data area is
    for (ksg::separator* s : {&p.bins_sep, &p.errors_sep, &p.func_sep, &p.points_sep}) {
      EXPECT_TRUE(draws_of(*s).empty()) << r.what;
    }
    // There is nothing to compare: the call is made to show that a traversal gets through with no
    // data drawn.
    draws_of(p);  // the whole plot still renders
  }
}

TEST(plotter_mends, ramp_painting_over_an_infinite_range) {
  const float inf = std::numeric_limits<float>::infinity();
  plotter p;
  // Fixed axes keep the axis ranges finite, so only the infinite height is left to stop the
  // drawing. It takes the whole source with it, the bin of height 1 included.
  fix_axes(p, 0, 2, 0, 10);
  p.plottables.emplace_back(test_bins1D::regular(0, 2, {1, inf}).copy());
  p.bins_style(0).painting = ksg::painting_grey_scale;
  EXPECT_EQ(rebuild(p), "");
  EXPECT_TRUE(p.bins_sep.children().empty());
  // The source keeps its entry in bins_cmaps, holding null.
  EXPECT_EQ(p.bins_cmaps[0], nullptr);

  plotter q;
  fix_axes(q, 0, 2, 0, 1);
  q.plottables.emplace_back(new test_bins2D({0, 1, 2}, {0, 1}, {1, inf}));
  q.bins_style(0).modeling = "boxes";
  EXPECT_EQ(rebuild(q), "");
  EXPECT_TRUE(q.bins_sep.children().empty());
}

}  // namespace

namespace {

TEST(plotter_rebuild, an_automatic_title_leaves_no_mark) {
  plotter p;
  test_bins1D* b = new test_bins1D(test_bins1D::regular(0, 1, {1}));
  b->title_text = "one";
  p.plottables.emplace_back(b);
  rebuild(p);
  // The text is changed behind the plotter's back and marks nothing, so a registered field, the
  // height, has to change for the rebuild to run.
  dynamic_cast<test_bins1D*>(p.plottables[0].get())->title_text = "two";
  p.height = 2;
  std::ostringstream out;
  // Called directly and not through draws_of, because a traversal would clear the marks checked
  // below. Writing the title must not mark it, or the rebuild would call for another one.
  p.update_sg(out);
  EXPECT_EQ(p.title.value(), "two");
  EXPECT_FALSE(p.title.touched());
  EXPECT_TRUE(p.height.touched());  // the traversal clears the rest
}

TEST(plotter_rebuild, a_source_of_both_kinds_of_a_pair_is_the_first_kind) {
  plotter p;
  fix_axes(p, 0, 10, 0, 10);
  test_bins1D b({2, 3}, {5});
  // The source now answers to both kinds of bins, and the 1D kind is tested first.
  b.also_bins2D = true;
  p.plottables.emplace_back(b.copy());
  EXPECT_EQ(p.bins_modelings(0).size(), 5u);
  p.bins_style(0).modeling = "boxes";
  rebuild(p);
  std::vector<render_call> d = draws_of(p.bins_sep);
  ASSERT_EQ(d.size(), 1u);
  // The bin from 2 to 3 with height 5, on axes of 0 .. 10, gives a rectangle from (0.2, 0) to
  // (0.3, 0.5).
  expect_near(xy_of(d[0]), {0.2f, 0, 0.3f, 0, 0.3f, 0.5f, 0.2f, 0.5f});
  EXPECT_EQ(p.legend_strings.size(), 1u);  // collected as 1D bins
}

TEST(plotter_rebuild, a_source_of_no_known_kind_still_counts) {
  plotter p;
  // A source that is neither bins, points nor a function is valid all the same: it stays in
  // plottables and the axes are built, but no separator receives anything.
  p.plottables.emplace_back(new test_fit);
  rebuild(p);
  EXPECT_GT(p.x_axis.width.value(), 0);  // a valid source: the axes are built
  for (ksg::separator* s : {&p.bins_sep, &p.errors_sep, &p.func_sep, &p.points_sep}) {
    EXPECT_TRUE(draws_of(*s).empty());
  }
  EXPECT_EQ(p.plottables.size(), 1u);
}

}  // namespace
