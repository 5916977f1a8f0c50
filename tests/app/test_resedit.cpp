// The plotter style editor: its form rows and the plotter styles it offers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tarn/resedit.hpp"
#include "panels/tarn/entries.hpp"
#include "plot/tarn/plotter.hpp"
#include "plots_test_viewer.hpp"

namespace {

using pw::test::plots_test_viewer;

TEST(resedit, TheRowsShowThePlottersValues) {
  plots_test_viewer v;
  tarn::sg::plotter p;
  p.grid_style.visible = false;
  p.background_style.back_color = kolm::colorf(1, 1, 0);
  p.bins_style(0).color = kolm::colorf(0, 0, 1);
  p.bins_style(0).painting = kolm::sg::painting_by_value;
  p.func_style(0).line_width = 2;
  tarn::sg::entries f;
  tarn::cbk::resedit e(tarn::cbk::resedit::open_form, v, nullptr);
  e.add_plotter_entries(p, f);
  const std::vector<std::string> labels = {"grid.visible",     "infos.visible",     "background.back_color",
                                           "bins[0].modeling", "bins[0].color",     "bins[0].painting",
                                           "func[0].color",    "func[0].line_width"};
  EXPECT_EQ(f.labels.values(), labels);
  ASSERT_EQ(f.values.values().size(), 8u);
  EXPECT_EQ(f.values.values()[0], "false");
  EXPECT_EQ(f.values.values()[1], p.infos_style.visible.value() ? "true" : "false");
  EXPECT_EQ(f.values.values()[2], "1 1 0");
  // a plotter without data sources offers no modeling
  EXPECT_EQ(f.values.values()[3], "");
  EXPECT_TRUE(f.opts.values()[3].empty());
  EXPECT_EQ(f.values.values()[4], "0 0 1");
  EXPECT_EQ(f.values.values()[5], "by_value");
  const std::vector<std::string> paintings = {"uniform",    "by_value",      "by_level",
                                              "grey_scale", "violet_to_red", "grey_scale_inverse"};
  EXPECT_EQ(f.opts.values()[5], paintings);
  EXPECT_EQ(f.values.values()[7], "2");
}

TEST(resedit, TheStylesOfferedAreNoneThenThePlotterStyles) {
  plots_test_viewer v;
  tarn::cbk::resedit e(tarn::cbk::resedit::open_form, v, nullptr);
  std::vector<std::string> names = {"old"};
  e.get_styles(names);
  EXPECT_EQ(names, std::vector<std::string>{"none"});
  v.styles.add_style("gui", {{"back_color", "0 0 1"}});
  v.styles.add_style("P", {{"title", "x"}, {"tag", "plotter_style"}});
  v.styles.add_style("P.grid_style", {{"visible", "false"}});
  v.styles.add_style("Q", {{"tag", "plotter_style"}, {"tag", "plotter_style"}});
  v.styles.add_style("R", {{"tag", "other"}});
  e.get_styles(names);
  EXPECT_EQ(names, (std::vector<std::string>{"none", "P", "Q"}));
}

TEST(resedit, WithoutAGridBothStepsWarnNoPlotsGiven) {
  plots_test_viewer v;
  for (int code : {tarn::cbk::resedit::open_form, tarn::cbk::resedit::apply_form}) {
    tarn::cbk::resedit e(code, v, nullptr);
    EXPECT_EQ(e.action(), 1);
    EXPECT_EQ(v.last_warning(), "no plots given") << code;
  }
  // the second took the place of the first
  EXPECT_EQ(v.warnings(), (std::vector<std::string>{"no plots given"}));
}

TEST(resedit, TheActionCodesKeepTheirNumbersAndAnotherDoesNothing) {
  EXPECT_EQ(tarn::cbk::resedit::open_form, 0);
  EXPECT_EQ(tarn::cbk::resedit::apply_form, 1);
  plots_test_viewer v;
  const std::size_t panels = v.panel_stack.size();
  for (int code : {-1, 2}) {
    EXPECT_EQ(tarn::cbk::resedit(code, v, nullptr).action(), 1) << code;
    EXPECT_TRUE(v.warnings().empty()) << code;
    EXPECT_EQ(v.panel_stack.size(), panels) << code;
  }
}

}  // namespace
