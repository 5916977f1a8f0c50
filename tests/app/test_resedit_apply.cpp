// The plotter style editor on the current plotter of the scene's grid:
// opening it, applying single settings with their warnings, and a named
// plotter style replacing the form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tarn/resedit.hpp"
#include "panels/tarn/entries.hpp"
#include "plot/tarn/plots.hpp"
#include "plot/tarn/plotter.hpp"
#include "plots_test_viewer.hpp"

namespace {

using pw::test::as;
using pw::test::plots_test_viewer;

struct editor : ::testing::Test {
  plots_test_viewer v{700, 990};
  tarn::sg::plots* grid = nullptr;
  void SetUp() override {
    grid = v.evd_get_plots();
    ASSERT_NE(grid, nullptr);
  }
  tarn::sg::plotter& plotter() { return *tarn::sg::plots_viewer::current_plotter(*grid); }
  tarn::sg::entries* open() {
    tarn::cbk::resedit e(tarn::cbk::resedit::open_form, v, grid);
    EXPECT_EQ(e.action(), 1);
    return v.panel_stack.empty() ? nullptr : as<tarn::sg::entries>(v.panel_stack.back().get());
  }
  // the form's Ok with these values put in
  int ok(tarn::sg::entries* f, const std::vector<std::pair<std::size_t, std::string>>& changes) {
    std::vector<std::string> values = f->values.values();
    for (const auto& c : changes) values.at(c.first) = c.second;
    f->values = values;
    kolm::sg::cbk* w = f->cbks.callbacks().at(0)->copy();
    int r = w->action();
    delete w;
    return r;
  }
};

TEST_F(editor, OpeningShowsTheFormAndTheMainMenu) {
  v.hide_main_menu();
  tarn::sg::entries* f = open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->labels.values(),
            (std::vector<std::string>{"overall->reset", "overall style", "grid.visible", "infos.visible",
                                      "background.back_color", "bins[0].modeling", "bins[0].color", "bins[0].painting",
                                      "func[0].color", "func[0].line_width"}));
  EXPECT_EQ(f->values.values()[0], "true");
  EXPECT_EQ(f->values.values()[1], "none");
  EXPECT_EQ(f->opts.values()[1], std::vector<std::string>{"none"});
  EXPECT_EQ(f->back_color.value(), v.back_color);
  EXPECT_FLOAT_EQ(f->text_height_factor.value(), 0.5f);
  EXPECT_EQ(v.menu_switch.which.value(), 0);
  // the plotter without styles got a bins and a function style
  EXPECT_EQ(plotter().bins_styles.size(), 1u);
  EXPECT_EQ(plotter().func_styles.size(), 1u);
}

TEST_F(editor, SingleSettingsApplyAndHideTheMenu) {
  tarn::sg::entries* f = open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ok(f, {{2, "false"}, {9, "2"}, {5, ""}}), 1);
  EXPECT_FALSE(plotter().grid_style.visible.value());
  EXPECT_EQ(plotter().func_style(0).line_width.value(), 2.0f);
  EXPECT_EQ(plotter().bins_style(0).modeling.value(), "");
  EXPECT_TRUE(plotter().touched());
  EXPECT_EQ(v.menu_switch.which.value(), 1);
  // the form stays with the user's values
  EXPECT_EQ(v.panel_stack.back().get(), f);
  EXPECT_EQ(f->values.values()[9], "2");
}

TEST_F(editor, PaintingNoneKeepsThePainting) {
  plotter().bins_style(0).painting = kolm::sg::painting_by_value;
  tarn::sg::entries* f = open();
  EXPECT_EQ(f->values.values()[7], "by_value");
  ok(f, {{7, "none"}});
  EXPECT_EQ(plotter().bins_style(0).painting.value(), kolm::sg::painting_by_value);
  ok(f, {{7, "grey_scale"}});
  EXPECT_EQ(plotter().bins_style(0).painting.value(), kolm::sg::painting_grey_scale);
}

TEST_F(editor, AFailedRowStopsWithItsWarningAfterTheRowsBefore) {
  tarn::sg::entries* f = open();
  ok(f, {{2, "false"}, {3, "false"}, {4, "1 1 0"}, {6, "0 0 1"}, {8, "1 0 0"}, {9, "2x"}});
  EXPECT_EQ(v.last_warning(), "not a number");
  EXPECT_FALSE(plotter().grid_style.visible.value());
  EXPECT_FALSE(plotter().infos_style.visible.value());
  EXPECT_EQ(plotter().background_style.back_color.value(), kolm::colorf(1, 1, 0));
  EXPECT_EQ(plotter().bins_style(0).color.value(), kolm::colorf(0, 0, 1));
  EXPECT_EQ(plotter().func_style(0).color.value(), kolm::colorf(1, 0, 0));
  EXPECT_EQ(plotter().func_style(0).line_width.value(), 1.0f);
  EXPECT_EQ(v.menu_switch.which.value(), 0);

  const kolm::colorf back = plotter().background_style.back_color.value();
  ok(f, {{4, "0.5 0.5"}, {9, "3"}});
  EXPECT_EQ(v.last_warning(), "get color failed");
  EXPECT_EQ(plotter().background_style.back_color.value(), back);
  EXPECT_EQ(plotter().func_style(0).line_width.value(), 1.0f);
  ok(f, {{4, "0 1 0 green"}});
  EXPECT_EQ(plotter().background_style.back_color.value(), kolm::colorf(0, 1, 0));
  ok(f, {{0, "maybe"}});
  EXPECT_EQ(v.last_warning(), "not a boolean");
  ok(f, {{3, "maybe"}});
  EXPECT_EQ(v.last_warning(), "not a boolean");
}

TEST_F(editor, ANamedStyleReplacesTheForm) {
  v.styles.add_style("P", {{"tag", "plotter_style"}, {"title", "from P"}});
  v.styles.add_style("P.grid_style", {{"visible", "false"}});
  plotter().width = 0.5f;
  plotter().infos_style.visible = true;
  tarn::sg::entries* f = open();
  ASSERT_EQ(f->opts.values()[1], (std::vector<std::string>{"none", "P"}));
  const std::size_t depth = v.panel_stack.size();
  ok(f, {{1, "P"}});
  ASSERT_EQ(v.panel_stack.size(), depth);
  tarn::sg::entries* g = as<tarn::sg::entries>(v.panel_stack.back().get());
  ASSERT_NE(g, nullptr);
  EXPECT_NE(g, f);
  EXPECT_EQ(g->values.values()[0], "true");
  EXPECT_EQ(g->values.values()[1], "P");
  EXPECT_EQ(g->values.values()[2], "false");
  EXPECT_EQ(plotter().title.value(), "from P");
  EXPECT_FALSE(plotter().grid_style.visible.value());
  // the reset kept the plot's size
  EXPECT_FLOAT_EQ(plotter().width.value(), 0.5f);
  EXPECT_EQ(v.menu_switch.which.value(), 1);
  // the new form applies again
  ok(g, {{1, "none"}, {2, "true"}});
  EXPECT_TRUE(plotter().grid_style.visible.value());
}

TEST_F(editor, AGridDeletedUnderTheFormIsNoPlotsGiven) {
  tarn::sg::entries* f = open();
  v.static_sep.clear();
  EXPECT_EQ(ok(f, {{2, "false"}}), 1);
  EXPECT_EQ(v.last_warning(), "no plots given");
}

}  // namespace
