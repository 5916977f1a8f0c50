// Named plotter styles of the database applied to a plotter and its axes,
// with their sub-styles, through the plots viewer.

#include <gtest/gtest.h>

#include <string>

#include "plot/tarn/plotter.hpp"
#include "plots_test_viewer.hpp"

namespace {

using pw::test::plots_test_viewer;

// Applies named styles from the viewer's database to a plotter or an axis. style_from_res takes a
// name, applies the style found under it, then looks up sub-styles by adding a suffix such as
// ".grid_style" or ".func_style.0" to that name. For a plotter a missing main style is reported
// but does not stop the sub-styles, while an axis nested in a plotter needs a style of its own
// before its sub-styles count.
const char* const s_not_found = "tarn::sg::plots_viewer::style_from_res : style \"P\" not found.\n";

TEST(plots_styles, AMissingPlotterStyleIsReportedAndItsSubStylesStillApply) {
  plots_test_viewer v;
  v.styles.add_style("P.grid_style", {{"visible", "false"}, {"line_width", "3"}});
  tarn::sg::plotter p;
  // The style has to turn this off, so the check of false below means nothing unless it starts out
  // true.
  ASSERT_TRUE(p.grid_style.visible.value());
  v.style_from_res("P", p);
  EXPECT_EQ(v.messages(), s_not_found);
  EXPECT_FALSE(p.grid_style.visible.value());
  EXPECT_EQ(p.grid_style.line_width.value(), 3.0f);
}

TEST(plots_styles, TheStyleAndEachSubStyleReachTheirPart) {
  plots_test_viewer v;
  v.styles.add_style("P", {{"tag", "plotter_style"}, {"title", "from P"}});
  v.styles.add_style("P.func_style.0", {{"color", "1 0 0"}, {"line_width", "2"}});
  v.styles.add_style("P.background_style", {{"back_color", "0 0 1"}});
  v.styles.add_style("P.infos_style", {{"visible", "false"}});
  v.styles.add_style("P.x_axis", {{"title", "energy"}});
  v.styles.add_style("P.x_axis.labels_style", {{"color", "0 1 0"}});
  // no axis style: its sub-styles are not looked up
  v.styles.add_style("P.y_axis.labels_style", {{"color", "0 1 0"}});
  tarn::sg::plotter p;
  ASSERT_TRUE(p.func_styles.empty());
  // Taken before the styles are applied, to show later that the y axis labels kept their colour
  // although a sub-style for them exists.
  const kolm::colorf y_labels = p.y_axis.labels_style.color.value();
  v.style_from_res("P", p);
  EXPECT_EQ(v.messages(), "");
  EXPECT_EQ(p.title.value(), "from P");
  // the plotter without functions got one function style, which took P's
  ASSERT_EQ(p.func_styles.size(), 1u);
  EXPECT_EQ(p.func_styles[0].color.value(), kolm::colorf(1, 0, 0));
  EXPECT_EQ(p.func_styles[0].line_width.value(), 2.0f);
  // the lists without a sub-style did not grow
  EXPECT_TRUE(p.bins_styles.empty());
  EXPECT_TRUE(p.points_styles.empty());
  EXPECT_EQ(p.background_style.back_color.value(), kolm::colorf(0, 0, 1));
  EXPECT_FALSE(p.infos_style.visible.value());
  EXPECT_EQ(p.x_axis.title.value(), "energy");
  EXPECT_EQ(p.x_axis.labels_style.color.value(), kolm::colorf(0, 1, 0));
  EXPECT_EQ(p.y_axis.labels_style.color.value(), y_labels);
}

TEST(plots_styles, AMissingAxisStyleIsReportedOnlyWhenVerbose) {
  // The colour is applied in both passes; verbose decides only whether the missing style is
  // mentioned.
  for (bool verbose : {false, true}) {
    plots_test_viewer v(700, 990, verbose);
    v.styles.add_style("A.title_style", {{"color", "1 0 0"}});
    tarn::sg::axis a;
    v.style_from_res("A", a);
    EXPECT_EQ(
        v.messages().find("tarn::sg::plots_viewer::style_from_res(axis) : style \"A\" not found.") != std::string::npos,
        verbose);
    EXPECT_EQ(a.title_style.color.value(), kolm::colorf(1, 0, 0));
  }
}

}  // namespace
