// The plotter's layout arithmetic on its own: the data area and its
// matrices, values into the unit data frame, the data axes' ranges from the
// sources, the legends' places and the colour bar's column.

#include "plot/plotter_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/plot_sources.hpp"

namespace {

using kolm::sg::plot_frame;
using pw::test::test_bins1D;
using pw::test::test_bins2D;
using pw::test::test_func1D;
using pw::test::test_func2D;
using pw::test::test_points2D;
using pw::test::test_points3D;

const plot_frame s_default{1, 1, 1, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
const plot_frame s_uneven{2, 1.5f, 0.9f, 0.2f, 0.3f, 0.1f, 0.4f, 0.05f, 0.15f};

// The point is transformed in place by mul_3f, hence the working copies. The label names the case,
// since the rows share these three checks.
void expect_point(const kolm::mat4f& m, kolm::vec3f p, const kolm::vec3f& want, const std::string& what) {
  float x = p[0], y = p[1], z = p[2];
  m.mul_3f(x, y, z);
  EXPECT_NEAR(x, want[0], 1e-5f) << what;
  EXPECT_NEAR(y, want[1], 1e-5f) << what;
  EXPECT_NEAR(z, want[2], 1e-5f) << what;
}

TEST(plotter_layout, data_area_and_flat_matrices) {
  struct row {
    plot_frame f;
    float w, h, d;
  };
  const row rows[] = {{s_default, 0.8f, 0.8f, 0.8f}, {s_uneven, 1.5f, 1.0f, 0.7f}};
  for (const row& r : rows) {
    EXPECT_FLOAT_EQ(r.f.data_width(), r.w);
    EXPECT_FLOAT_EQ(r.f.data_height(), r.h);
    EXPECT_FLOAT_EQ(r.f.data_depth(), r.d);
    // the data area's lower-left corner at the margins of a plot centred on 0
    const kolm::mat4f lm = kolm::sg::layout_matrix_xy(r.f);
    // For the uneven frame the corner goes to 0.2 - 1 = -0.8 and 0.1 - 0.75 = -0.65, and the
    // opposite corner below to 1 - 0.3 = 0.7 and 0.75 - 0.4 = 0.35. Two opposite corners fix both
    // the shift and the absence of any scaling.
    expect_point(lm, {0, 0, 0}, {r.f.left_margin - r.f.width / 2, r.f.bottom_margin - r.f.height / 2, 0}, "corner");
    expect_point(lm, {r.w, r.h, 0}, {r.f.width / 2 - r.f.right_margin, r.f.height / 2 - r.f.top_margin, 0}, "top");
    // the unit frame onto the data area; flat plots keep depth 1
    expect_point(kolm::sg::data_matrix(r.f, true), {1, 1, 1}, {r.w, r.h, 1}, "flat");
    expect_point(kolm::sg::data_matrix(r.f, false), {1, 1, 1}, {r.w, r.h, r.d}, "box");
  }
}

// The point (0.75, 0.5, 0.35) is half of the 1.5 x 1.0 x 0.7 data box. It must stay at the origin
// for each pair of angles, which holds only if the box is centred before it is turned.
TEST(plotter_layout, box_matrix_centres_and_turns) {
  // the centre of the data box goes to the origin, whatever the turn
  const float turns[][2] = {{0, 0}, {30, 30}, {90, 0}, {-45, 120}};
  for (const auto& t : turns) {
    const kolm::mat4f m = kolm::sg::layout_matrix_xyz(s_uneven, t[0], t[1]);
    expect_point(m, {0.75f, 0.5f, 0.35f}, {0, 0, 0}, "centre " + std::to_string(t[0]) + " " + std::to_string(t[1]));
  }
  // unturned: scaled by h / w, h / d, 1 (the extents of the box laid on its
  // back), then laid on its back (y to z, z to -y)
  const kolm::mat4f m = kolm::sg::layout_matrix_xyz(s_uneven, 0, 0);
  const float w = 1.5f, h = 1.0f, d = 0.7f;
  // In numbers, y is stretched by 1 / 0.7 to about 1.429 and ends up along negative z, half of it
  // being 0.714. The far corner is therefore at (0.5, 0.35, -0.714), and the x end, which differs
  // from it in y and z, at (0.5, -0.35, 0.714).
  expect_point(m, {w, h, d}, {h / 2, d / 2, -h * h / (2 * d)}, "far corner");
  expect_point(m, {w, 0, 0}, {h / 2, -d / 2, h * h / (2 * d)}, "x end");
}

// Two points are enough for each axis: the image of the local origin gives its start, and the
// image of (1, 0, 0) gives its direction and shows that its length is kept.
TEST(plotter_layout, axis_placements) {
  // each axis draws along its local x from its local origin
  struct row {
    std::string what;
    kolm::mat4f m;
    kolm::vec3f origin, along;
  };
  // In a flat plot the argument is the height in z at which the x and y axes are drawn, and the z
  // axis ignores it. In a box the argument moves only the z axis, to the far end of y.
  const kolm::sg::axis_placements flat = kolm::sg::axis_placements_xy(0.25f);
  const kolm::sg::axis_placements box = kolm::sg::axis_placements_xyz(0.7f);
  const row rows[] = {
      {"flat x", flat.x, {0, 0, 0.25f}, {1, 0, 0.25f}}, {"flat y", flat.y, {0, 0, 0.25f}, {0, 1, 0.25f}},
      {"flat z", flat.z, {0, 0, 0}, {1, 0, 0}},         {"box x", box.x, {0, 0, 0}, {1, 0, 0}},
      {"box y", box.y, {0, 0, 0}, {0, 1, 0}},           {"box z", box.z, {0, 0.7f, 0}, {0, 0.7f, 1}},
  };
  for (const row& r : rows) {
    expect_point(r.m, {0, 0, 0}, r.origin, r.what + " origin");
    expect_point(r.m, {1, 0, 0}, r.along, r.what + " along");
  }
}

// The result is the fraction of the range, on the logarithms for a log axis: 10 in 1 .. 100 gives
// 0.5. Values far outside are bounded to -100 and 100, so 1001 in 0 .. 10 gives 100 and not 100.1.
// A log value of 0 or below counts as far below the range, but a log range starting at 0 or below
// is refused.
TEST(plotter_layout, values_into_the_unit_data_frame) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct row {
    float min, max;
    bool log;
    float v;
    bool ok;
    float want;
  };
  const row rows[] = {
      {0, 10, false, 5, true, 0.5f},   {0, 10, false, -2.5f, true, -0.25f}, {10, 0, false, 7.5f, true, 100},
      {0, 10, false, 1001, true, 100}, {0, 10, false, -1001, true, -100},   {1, 100, true, 10, true, 0.5f},
      {1, 100, true, 0, true, -100},   {1, 100, true, -3, true, -100},      {2, 2, false, 2, false, 0},
      {0, inf, false, 1, false, 0},    {nan, 1, false, 0, false, 0},        {0, 100, true, 10, false, 0},
      {-1, 100, true, 10, false, 0},
  };
  // (a reversed range is bounded as one below its start: 100 for any value
  // in it)
  for (const row& r : rows) {
    // A mark that no row expects as a result. When the range is empty, infinite or not a number,
    // the call returns false and must leave the output alone, so the mark has to survive.
    float got = 1234;
    const bool ok = kolm::sg::to_data_frame(r.min, r.max, r.log, r.v, got);
    EXPECT_EQ(ok, r.ok) << r.min << " " << r.max << " " << r.log << " " << r.v;
    EXPECT_FLOAT_EQ(got, r.ok ? r.want : 1234.0f) << r.min << " " << r.max << " " << r.v;
  }
}

TEST(plotter_layout, drawing_ranges_of_data_axes) {
  struct row {
    float min, max;
    bool log;
    float pos, width;
    bool drawn_log;
  };
  // A log axis is drawn in powers of ten: 10 .. 1000 starts at 1 and is 2 wide. A linear one keeps
  // its own values, so 2 .. 6 starts at 2 and is 4 wide.
  const row rows[] = {{2, 6, false, 2, 4, false}, {1, 100, true, 0, 2, true}, {10, 1000, true, 1, 2, true}};
  for (const row& r : rows) {
    kolm::sg::axis a;
    a.minimum_value = r.min;
    a.maximum_value = r.max;
    a.is_log = r.log;
    const kolm::sg::rep_box b = kolm::sg::rep_box_of(a);
    EXPECT_FLOAT_EQ(b.pos, r.pos);
    EXPECT_FLOAT_EQ(b.width, r.width);
    EXPECT_EQ(b.log, r.drawn_log);
  }
  // a log axis reaching 0 or below is widened first; still not above 0, it
  // is drawn linear; its record keeps the flag either way
  const float ends[][2] = {{0, 50}, {-5, -1}, {-3, 8}};
  for (const auto& e : ends) {
    kolm::sg::axis a;
    a.minimum_value = e[0];
    a.maximum_value = e[1];
    a.is_log = true;
    // The call may change the limits of the axis passed to it. What is expected is therefore
    // worked out from the limits read after this call, not from the ends in the table.
    const kolm::sg::rep_box b = kolm::sg::rep_box_of(a);
    EXPECT_TRUE(a.is_log);
    const bool usable = a.minimum_value > 0 && a.maximum_value > 0;
    EXPECT_EQ(b.log, usable) << e[0] << " " << e[1];
    EXPECT_FLOAT_EQ(b.pos, usable ? std::log10(a.minimum_value) : a.minimum_value);
    EXPECT_FLOAT_EQ(b.width, usable ? std::log10(a.maximum_value) - std::log10(a.minimum_value)
                                    : a.maximum_value - a.minimum_value);
  }
}

// a nice range as the records get it
kolm::sg::axis adjusted(float a_min, float a_max) {
  // The expected limits go through the same rounding as the plotter's own, so the table can give
  // plain numbers and does not depend on how nice limits are chosen.
  kolm::sg::axis a;
  a.minimum_value = a_min;
  a.maximum_value = a_max;
  a.adjust_axis();
  return a;
}

TEST(plotter_layout, axes_ranges_from_the_first_source) {
  struct row {
    std::string what;
    std::vector<kolm::sg::plottable*> sources;  // owned by the row
    bool y_fixed;
    kolm::sg::axis x, y, z;
    bool failed;
  };
  auto range = [](float a_min, float a_max) {
    kolm::sg::axis a;
    a.minimum_value = a_min;
    a.maximum_value = a_max;
    return a;
  };
  kolm::sg::axis zero;  // 0 .. 0, not adjusted
  // Held by a smart pointer until its row takes it over with release(), because its failure
  // condition has to be set before the table is built. Samples above 1 fail, so y covers only the
  // values 0 to 1, while x keeps the full 0 .. 2.
  auto failing = std::make_unique<test_func1D>([](float x) { return x; }, 0, 2, 4);
  failing->fails = [](float x) { return x > 1; };
  // Bins are preferred to points and points to functions, whatever their order in the list. The
  // values of bins get a tenth of their spread added at the top: -1 .. 3 becomes -1 .. 3.4 before
  // rounding, and 1D bins above 0 start from 0, so 1 and 2 give 0 .. 2.2. Functions get no such
  // room, and a function whose own range is empty is taken over -1 .. 1.
  row rows[] = {
      {"nothing", {}, false, zero, zero, zero, false},
      {"nothing, y fixed", {}, true, zero, range(-3, 7), zero, false},
      {"bins1D", {test_bins1D::regular(0, 10, {1, 2}).copy()}, false, range(0, 10), adjusted(0, 2.2f), zero, false},
      {"bins1D below 0",
       {test_bins1D::regular(0, 4, {-1, 3}).copy()},
       false,
       range(0, 4),
       adjusted(-1, 3.4f),
       zero,
       false},
      {"bins1D, y fixed", {test_bins1D::regular(0, 10, {1, 2}).copy()}, true, range(0, 10), range(-3, 7), zero, false},
      {"bins2D",
       {new test_bins2D({0, 1, 2}, {5, 6}, {1, 3})},
       false,
       range(0, 2),
       range(5, 6),
       adjusted(1, 3.2f),
       false},
      {"points first if no bins",
       {new test_func1D([](float x) { return x; }, 0, 1, 4), new test_points2D({}, 1, 3, 4, 8)},
       false,
       range(1, 3),
       range(4, 8),
       zero,
       false},
      {"bins before points",
       {new test_points2D({}, 1, 3, 4, 8), test_bins1D::regular(0, 10, {1, 2}).copy()},
       false,
       range(0, 10),
       adjusted(0, 2.2f),
       zero,
       false},
      {"points3D", {new test_points3D(1, 2, 3, 4, 5, 6)}, false, range(1, 2), range(3, 4), range(5, 6), false},
      {"func1D",
       {new test_func1D([](float x) { return 2 * x; }, 0, 1, 4)},
       false,
       range(0, 1),
       adjusted(0, 2),
       zero,
       false},
      {"func1D empty range",
       {new test_func1D([](float x) { return x; }, 1, 1, 0)},
       false,
       range(-1, 1),
       adjusted(-1, 1),
       zero,
       false},
      {"func1D failing", {failing.release()}, false, range(0, 2), adjusted(0, 1), zero, true},
      {"func2D",
       {new test_func2D([](float x, float y) { return x + y; }, 0, 2, 2, 0, 4, 2)},
       false,
       range(0, 2),
       range(0, 4),
       adjusted(0, 3),
       false},
  };
  for (row& r : rows) {
    // The fields are automated, minimum, maximum and log. A fixed y takes -3 .. 7 as it is,
    // without rounding and whether or not there is a source. The 0 .. 1 of the automated axes must
    // not appear as a fallback: without sources they stay at 0 .. 0.
    const kolm::sg::axis_setting settings[3] = {{true, 0, 1, true}, {!r.y_fixed, -3, 7, false}, {true, 0, 1, false}};
    kolm::sg::axis x, y, z;
    std::ostringstream out;
    // The braces bundle references to the three axes, so the results arrive in x, y and z
    // themselves. The 0.1 is the share of the spread added above the bins.
    kolm::sg::compute_axes_data(out, r.sources, settings, 0.1f, {x, y, z});
    const kolm::sg::axis* got[] = {&x, &y, &z};
    const kolm::sg::axis* want[] = {&r.x, &r.y, &r.z};
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(got[k]->minimum_value, want[k]->minimum_value) << r.what << " axis " << k;
      EXPECT_FLOAT_EQ(got[k]->maximum_value, want[k]->maximum_value) << r.what << " axis " << k;
    }
    // the flag always comes from the settings
    EXPECT_TRUE(x.is_log);
    EXPECT_FALSE(y.is_log);
    // The message appears once even though two samples, 1.5 and 2, fail in that row.
    EXPECT_EQ(out.str(), r.failed ? "tarn::sg::plotter : problem when getting some function value.\n" : "") << r.what;
    // The function under test only reads the sources; the row created them and has to delete them.
    for (kolm::sg::plottable* p : r.sources) delete p;
  }
}

TEST(plotter_layout, legend_boxes) {
  using kolm::sg::legends_frame;
  // a 2 x 1 plot, legends 0.2 x 0.16 of it, infos margins 0.01 and 0.02, an
  // infos box of 0.6 x 0.3
  const legends_frame f{2, 1, 0.2f, 0.16f, 0.01f, 0.02f, 0.6f, 0.3f};
  struct row {
    kolm::sg::legends_placing placing;
    std::size_t index;
    kolm::sg::box_place want;
  };
  // Free legends are measured from the block's lower-left corner: 0.2 x 2 = 0.4 wide, 0.16 / 2 =
  // 0.08 high, the first centred at 0.08 + 0.04 = 0.12. Under the infos they take its width and
  // share its height, 0.3 / 2 = 0.15, so the first is at 0.5 - 0.3 - 0.075 = 0.125. In the corner
  // the margins count too: 1 - 0.2 - 0.02 = 0.78 and 0.5 - 0.04 - 0.02 = 0.44.
  const row rows[] = {
      {kolm::sg::legends_free, 0, {0.4f, 0.08f, 0.2f, 0.12f}},
      {kolm::sg::legends_free, 1, {0.4f, 0.08f, 0.2f, 0.04f}},
      {kolm::sg::legends_under_infos, 0, {0.6f, 0.15f, 0.7f, 0.125f}},
      {kolm::sg::legends_under_infos, 1, {0.6f, 0.15f, 0.7f, -0.025f}},
      {kolm::sg::legends_infos_corner, 0, {0.4f, 0.08f, 0.78f, 0.44f}},
      {kolm::sg::legends_infos_corner, 1, {0.4f, 0.08f, 0.78f, 0.36f}},
  };
  for (const row& r : rows) {
    const kolm::sg::box_place b = kolm::sg::legend_place(r.placing, f, r.index, 2);
    EXPECT_NEAR(b.width, r.want.width, 1e-6f) << r.placing << " " << r.index;
    EXPECT_NEAR(b.height, r.want.height, 1e-6f) << r.placing << " " << r.index;
    EXPECT_NEAR(b.x, r.want.x, 1e-6f) << r.placing << " " << r.index;
    EXPECT_NEAR(b.y, r.want.y, 1e-6f) << r.placing << " " << r.index;
  }
}

TEST(plotter_layout, legends_origin) {
  float x = 0, y = 0;
  // The result is the block's lower-left corner, while the margins are measured from the plot's
  // top right: 1 - 0.1 x 2 - 0.2 x 2 = 0.4 and 0.5 - 0.2 - 0.16 = 0.14.
  kolm::sg::legends_origin_percent(2, 1, 0.1f, 0.2f, 0.2f, 0.16f, x, y);
  EXPECT_FLOAT_EQ(x, 0.4f);
  EXPECT_FLOAT_EQ(y, 0.14f);

  struct row {
    plot_frame f;
    float fx, fy;
    bool ok;
    float x, y;
  };
  plot_frame flat = s_default;
  // A plot without depth is refused as well, although depth takes no part in the two coordinates
  // returned.
  flat.depth = 0;
  plot_frame narrow = s_default;
  narrow.width = 0;
  // A fraction of the data area becomes margin + fraction x data size - half the plot. For the
  // uneven frame this is 0.2 + 0.75 - 1 = -0.05 and 0.1 + 0.5 - 0.75 = -0.15.
  const row rows[] = {
      {s_default, 0, 0, true, -0.4f, -0.4f},
      {s_default, 1, 0.5f, true, 0.4f, 0},
      {s_uneven, 0.5f, 0.5f, true, -0.05f, -0.15f},
      {flat, 0.5f, 0.5f, false, 0, 0},
      {narrow, 0.5f, 0.5f, false, 0, 0},
      {s_default, std::numeric_limits<float>::infinity(), 0, false, 0, 0},
  };
  for (const row& r : rows) {
    // A refused call must leave both outputs at 99, so the caller can keep a place it had already
    // set.
    float gx = 99, gy = 99;
    EXPECT_EQ(kolm::sg::legends_origin_data(r.f, r.fx, r.fy, gx, gy), r.ok);
    EXPECT_NEAR(gx, r.ok ? r.x : 99, 1e-6f);
    EXPECT_NEAR(gy, r.ok ? r.y : 99, 1e-6f);
  }
}

TEST(plotter_layout, colour_bar_column) {
  struct row {
    plot_frame f;
    std::size_t colors;
    kolm::sg::colorbar_cells want;
  };
  // The column stands in the right margin, measured from the data area's left edge. It starts a
  // tenth of that margin beyond the data and is three tenths wide: 1.5 + 0.03 = 1.53 to 1.62 for
  // the uneven frame. The colours divide the data height evenly, 0.8 / 4 and 1.0 / 5 both giving
  // 0.2.
  const row rows[] = {{s_default, 4, {0.81f, 0.84f, 0.2f, 0.8f}}, {s_uneven, 5, {1.53f, 1.62f, 0.2f, 1.0f}}};
  for (const row& r : rows) {
    const kolm::sg::colorbar_cells c = kolm::sg::colorbar_geometry(r.f, r.colors);
    EXPECT_NEAR(c.x0, r.want.x0, 1e-6f);
    EXPECT_NEAR(c.x1, r.want.x1, 1e-6f);
    EXPECT_NEAR(c.cell_height, r.want.cell_height, 1e-6f);
    EXPECT_NEAR(c.height, r.want.height, 1e-6f);
  }
}

}  // namespace
