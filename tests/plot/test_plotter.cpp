// The plotter's fields, defaults, style lists and lifecycle: construction,
// style reset, copy, assignment and destruction with owned data sources.
#include <gtest/gtest.h>

#include "plot_test.hpp"

namespace {

using namespace pw::test;
using tarn::sg::plotter;
namespace ksg = kolm::sg;

// Each field index checked here is a position in the list fields() returns, and it must hold the
// address of this plotter's own member. The spot checks sit at the ends of runs, such as 14 for
// title and 15 for x_axis_enforced, so a field inserted or dropped earlier in the list shifts them
// and fails.
TEST(plotter, class_name_and_fields) {
  plotter p;
  EXPECT_EQ(p.s_cls(), "tarn::sg::plotter");
  struct {
    const char* name;
    bool answers;
  } names[] = {{"tarn::sg::plotter", true}, {"kolm::sg::node", true}, {"kolm::sg::group", false}};
  // cast answers to the plotter's own class name and to that of node, but gives null for group: a
  // plotter holds children in its separators without being a group itself.
  for (const auto& n : names) EXPECT_EQ(p.cast(n.name) != nullptr, n.answers) << n.name;
  // An ASSERT rather than an EXPECT, because the checks below index up to 47 and would read past
  // the end of a shorter list.
  ASSERT_EQ(p.fields().size(), 48u);
  EXPECT_EQ(p.fields()[0], &p.width);
  EXPECT_EQ(p.fields()[14], &p.title);
  EXPECT_EQ(p.fields()[15], &p.x_axis_enforced);
  EXPECT_EQ(p.fields()[34], &p.infos_what);
  EXPECT_EQ(p.fields()[35], &p.x_rotation);
  EXPECT_EQ(p.fields()[47], &p.xy_depth);
  EXPECT_EQ(p.sub_graph.children().size(), 14u);
  EXPECT_EQ(p.data_sep.children().size(), 6u);
  EXPECT_EQ(p.cmap_sep.children().size(), 4u);
  EXPECT_TRUE(p.touched());
}

// The whole registration order, for a plotter, its copy and an assigned one:
// each registers its own members, in the same order.
TEST(plotter, every_field_in_registration_order) {
  // The lambda takes the addresses from the plotter it is given, so each instance gets its own
  // expected list. A copy that had registered its source's members would hold the right number of
  // fields but the wrong addresses.
  auto members = [](plotter& p) {
    return std::vector<const kolm::sg::field*>{&p.width,
                                               &p.height,
                                               &p.left_margin,
                                               &p.right_margin,
                                               &p.bottom_margin,
                                               &p.top_margin,
                                               &p.depth,
                                               &p.down_margin,
                                               &p.up_margin,
                                               &p.title_up,
                                               &p.title_to_axis,
                                               &p.title_height,
                                               &p.title_automated,
                                               &p.title_hjust,
                                               &p.title,
                                               &p.x_axis_enforced,
                                               &p.x_axis_automated,
                                               &p.x_axis_min,
                                               &p.x_axis_max,
                                               &p.x_axis_is_log,
                                               &p.y_axis_enforced,
                                               &p.y_axis_automated,
                                               &p.y_axis_min,
                                               &p.y_axis_max,
                                               &p.y_axis_is_log,
                                               &p.z_axis_enforced,
                                               &p.z_axis_automated,
                                               &p.z_axis_min,
                                               &p.z_axis_max,
                                               &p.z_axis_is_log,
                                               &p.value_top_margin,
                                               &p.infos_width,
                                               &p.infos_x_margin,
                                               &p.infos_y_margin,
                                               &p.infos_what,
                                               &p.x_rotation,
                                               &p.y_rotation,
                                               &p.legends_visible,
                                               &p.legends_attached_to_infos,
                                               &p.legends_origin,
                                               &p.legends_origin_unit,
                                               &p.legends_size,
                                               &p.legends_automated,
                                               &p.legends_texts,
                                               &p.legends_colors,
                                               &p.shape_automated,
                                               &p.shape,
                                               &p.xy_depth};
  };
  plotter a;
  a.title = "kept";
  plotter b(a);
  plotter c;
  c = a;
  for (plotter* p : {&a, &b, &c}) {
    const std::vector<const kolm::sg::field*> want = members(*p);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(p->fields().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(p->fields()[i], want[i]) << "field " << i;
  }
  EXPECT_EQ(b.title.value(), "kept");
  EXPECT_EQ(c.title.value(), "kept");
}

// Values a fresh plotter has before any rebuild. The axes' title_to_axis differs from the
// plotter's own field of that name: 0.04 for x and 0.07 for y, against 0.06 for the plotter.
TEST(plotter, defaults) {
  plotter p;
  EXPECT_EQ(p.width.value(), 1);
  EXPECT_FLOAT_EQ(p.left_margin.value(), 0.1f);
  EXPECT_FLOAT_EQ(p.title_to_axis.value(), 0.06f);
  EXPECT_FLOAT_EQ(p.title_height.value(), 0.014f);
  EXPECT_EQ(p.title_hjust.value(), ksg::center);
  EXPECT_EQ(p.infos_what.value(), "name entries mean rms fit_quality fit_ndf fit_parameters fit_errors");
  EXPECT_EQ(p.x_rotation.value(), 30);
  EXPECT_EQ(p.y_rotation.value(), 30);
  EXPECT_FLOAT_EQ(p.legends_size.value()[1], 0.16f);
  EXPECT_FLOAT_EQ(p.xy_depth.value(), 0.01f);
  EXPECT_EQ(p.shape.value(), plotter::xy);
  EXPECT_TRUE(p.colormap_visible.value());
  EXPECT_FLOAT_EQ(p.x_axis.title_to_axis.value(), 0.04f);
  EXPECT_FLOAT_EQ(p.y_axis.title_to_axis.value(), 0.07f);
  EXPECT_FLOAT_EQ(p.colormap_axis.label_height.value(), 0.014f);
  EXPECT_EQ(p.title_style.encoding.value(), "PAW");
  EXPECT_EQ(p.background_style.line_width.value(), 0);
  EXPECT_EQ(p.grid_style.line_pattern.value(), 0x00ff);
  EXPECT_FALSE(p.title_box_style.visible.value());
  EXPECT_TRUE(p.plottables.empty());
}

// With false, the width, the margin, the title height and the axis label height survive, while the
// title, the axis minimum and xy_depth go back to their defaults. So xy_depth is not treated as
// geometry: 0.5 returns to 0.01 even here. Only the call with true brings the width from 3 back to
// 1.
TEST(plotter, reset_style_without_geometry_keeps_the_sizes) {
  plotter p;
  p.width = 3;
  p.left_margin = 0.2f;
  p.title_height = 0.05f;
  p.x_axis.label_height = 0.5f;
  p.title = "t";
  p.xy_depth = 0.5f;
  p.x_axis_min = 4;
  p.reset_style(false);
  EXPECT_EQ(p.width.value(), 3);
  EXPECT_FLOAT_EQ(p.left_margin.value(), 0.2f);
  EXPECT_FLOAT_EQ(p.title_height.value(), 0.05f);
  EXPECT_FLOAT_EQ(p.x_axis.label_height.value(), 0.5f);
  EXPECT_EQ(p.title.value(), "");
  EXPECT_FLOAT_EQ(p.xy_depth.value(), 0.01f);
  EXPECT_EQ(p.x_axis_min.value(), 0);
  p.reset_style(true);
  EXPECT_EQ(p.width.value(), 1);
}

TEST(plotter, reset_style_leaves_the_legend_geometry_untouched) {
  plotter p;
  p.reset_touched();
  p.legends_origin.value() = kolm::vec2f(0.5f, 0.5f);
  p.legends_size.value() = kolm::vec2f(0.5f, 0.5f);
  p.reset_style(true);
  EXPECT_FLOAT_EQ(p.legends_origin.value()[0], 0.01f);
  EXPECT_FLOAT_EQ(p.legends_size.value()[0], 0.2f);
  EXPECT_FALSE(p.touched());
}

TEST(plotter, style_lists_grow_with_their_defaults) {
  plotter p;
  // Asking for index 3 of an empty list creates entries 0 to 3, each with the defaults of a bins
  // style, and returns the last one.
  ksg::style& s3 = p.bins_style(3);
  EXPECT_EQ(p.bins_styles.size(), 4u);
  for (const ksg::style& s : p.bins_styles) {
    EXPECT_EQ(s.modeling.value(), "top_lines");
    EXPECT_EQ(s.marker_size.value(), 5);
  }
  EXPECT_EQ(&s3, &p.bins_styles[3]);
  // Growing from 4 to 11 entries must not move the existing ones, since callers keep the
  // references that bins_style returns.
  p.bins_style(10);
  EXPECT_EQ(&s3, &p.bins_styles[3]);  // earlier references survive growth
  EXPECT_FALSE(p.errors_style(0).visible.value());
  EXPECT_EQ(p.func_style(1).modeling.value(), "boxes");
  EXPECT_TRUE(p.points_style(0).visible.value());
  // Resetting the style restores the entries in place: the list keeps its 11 styles and the
  // changed modeling of entry 0 returns to its default.
  p.bins_style(0).modeling = "boxes";
  p.reset_style(false);
  EXPECT_EQ(p.bins_styles.size(), 11u);
  EXPECT_EQ(p.bins_style(0).modeling.value(), "top_lines");
}

TEST(plotter, bins_modelings) {
  plotter p;
  test_bins1D profile = test_bins1D::regular(0, 1, {1});
  profile.profile = true;
  // The function comes first to show that the index of bins_modelings counts only the bins among
  // the plottables: index 0 is the profile, 1 the histogram, 2 the two-dimensional bins, and 3 is
  // past the end and gives an empty list.
  p.plottables.emplace_back(new test_func1D([](float x) { return x; }, 0, 1, 1));
  p.plottables.emplace_back(profile.copy());
  p.plottables.emplace_back(test_bins1D::regular(0, 1, {1}).copy());
  p.plottables.emplace_back(new test_bins2D({0, 1}, {0, 1}, {1}));
  struct {
    unsigned int index;
    std::vector<std::string> words;
  } rows[] = {{0, {"points"}},
              {1, {"boxes", "wire_boxes", "bar_chart", "top_lines", "points"}},
              {2, {"boxes", "solid"}},
              {3, {}}};
  for (const auto& r : rows) EXPECT_EQ(p.bins_modelings(r.index), r.words) << r.index;
  // No rebuild runs in this test, so bins_modelings itself has to bring used_shape up to date. For
  // the profile in a 3D plot it then offers no modeling at all.
  p.shape_automated = false;
  p.shape = plotter::xyz;
  EXPECT_TRUE(p.bins_modelings(0).empty());
  EXPECT_EQ(p.used_shape, plotter::xyz);
}

// Counts live sources to prove ownership. Plotter a holds two sources and a null slot, so its copy
// raises the count by 4 in all, and deleting a leaves the 2 that belong to b.
TEST(plotter, copies_clone_the_sources) {
  const int before = plot_sources_alive();
  {
    // Allocated on the heap so that it can be destroyed while b is still in use. The rebuild of b
    // afterwards would fail if it still relied on anything a owned.
    plotter* a = new plotter;
    a->title_automated = false;
    a->title = "a";
    a->bins_style(0).color = kolm::colorf(1, 0, 0);
    a->x_axis.title = "x";
    a->plottables.emplace_back(test_bins1D::regular(0, 10, {1, 2}).copy());
    a->plottables.emplace_back(nullptr);
    a->plottables.emplace_back(new test_points2D({1, 1}, 0, 2, 0, 2));
    plotter b(*a);
    EXPECT_EQ(plot_sources_alive(), before + 4);
    ASSERT_EQ(b.plottables.size(), 2u);  // the null slot is not copied
    EXPECT_NE(b.plottables[0].get(), a->plottables[0].get());
    EXPECT_EQ(b.title.value(), "a");
    EXPECT_EQ(b.bins_styles[0].color.value(), kolm::colorf(1, 0, 0));
    EXPECT_EQ(b.x_axis.title.value(), "x");
    EXPECT_TRUE(b.touched());
    delete a;
    EXPECT_EQ(plot_sources_alive(), before + 2);
    plot_test::rebuild(b);
    EXPECT_FALSE(b.bins_sep.children().empty());  // the copy draws on its own

    plotter c;
    c.plottables.emplace_back(new test_func1D([](float x) { return x; }, 0, 1, 4));
    c = b;
    EXPECT_EQ(plot_sources_alive(), before + 4);
    const plotter& same = c;
    // An assignment that deleted its own sources before cloning those of the other side would end
    // up with none here.
    c = same;  // itself: nothing lost
    EXPECT_EQ(c.plottables.size(), 2u);
    EXPECT_EQ(plot_sources_alive(), before + 4);
  }
  EXPECT_EQ(plot_sources_alive(), before);
}

// Both plotters hold the same default values, yet after the assignment width must be marked as
// touched so that the next rebuild runs. The height stays unmarked, which shows that the mark
// comes from the assignment forcing width and not from every field being copied.
TEST(plotter, assignment_always_rebuilds) {
  plotter a, b;
  plot_test::rebuild(a);
  plot_test::rebuild(b);
  // Without this precondition a flag left over from construction could pass for the work of the
  // assignment.
  ASSERT_FALSE(a.touched());
  a = b;
  EXPECT_TRUE(a.width.touched());
  EXPECT_FALSE(a.height.touched());
}

TEST(plotter, owns_its_colour_maps) {
  const int before = plot_sources_alive();
  {
    plotter p;
    p.plottables.emplace_back(test_bins1D::regular(0, 10, {1, 2}).copy());
    // The grey scale makes the rebuild create a colour map, kept in bins_cmaps at the index of its
    // bins.
    p.bins_style(0).painting = ksg::painting_grey_scale;
    plot_test::rebuild(p);
    ASSERT_EQ(p.bins_cmaps.size(), 1u);
    EXPECT_NE(p.bins_cmaps[0], nullptr);
    plot_test::rebuild(p);  // the maps of the previous rebuild are deleted
  }
  EXPECT_EQ(plot_sources_alive(), before);
}

}  // namespace
