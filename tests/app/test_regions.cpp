// The layout dialog of a plots grid: its menu, the region list, the grid
// form with its warnings, and the clearing steps.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/tarn/regions.hpp"
#include "panels/tarn/entries.hpp"
#include "plot/tarn/plots.hpp"
#include "plots_test_viewer.hpp"
#include "support/plot_sources.hpp"

namespace {

using pw::test::as;
using pw::test::plots_test_viewer;
using tarn::cbk::regions;

// runs a copy of each callback of the item with that label, as a press does
int press(tarn::sg::list& l, const std::string& label) {
  for (const kolm::sg::list_item& item : l.items.values()) {
    if (item.labels.size() != 1 || item.labels[0] != label) continue;
    int r = -1;
    for (const kolm::sg::cbk* c : item.cbks.callbacks()) {
      kolm::sg::cbk* w = c->copy();
      r = w->action();
      delete w;
    }
    return r;
  }
  ADD_FAILURE() << "no item " << label;
  return -1;
}

std::vector<std::string> labels_of(const tarn::sg::list& l) {
  std::vector<std::string> out;
  for (const kolm::sg::list_item& item : l.items.values()) out.push_back(item.labels.empty() ? "" : item.labels[0]);
  return out;
}

tarn::sg::list* top_list(plots_test_viewer& v) {
  return v.panel_stack.empty() ? nullptr : as<tarn::sg::list>(v.panel_stack.back().get());
}
tarn::sg::entries* top_form(plots_test_viewer& v) {
  return v.panel_stack.empty() ? nullptr : as<tarn::sg::entries>(v.panel_stack.back().get());
}

// the grid form's Ok with these values
int apply_form(tarn::sg::entries* f, const std::vector<std::string>& values) {
  if (!f) {
    ADD_FAILURE() << "no form";
    return -1;
  }
  f->values = values;
  int r = -1;
  for (const kolm::sg::cbk* c : f->cbks.callbacks()) {
    kolm::sg::cbk* w = c->copy();
    r = w->action();
    delete w;
  }
  return r;
}

bool menu_shown(plots_test_viewer& v) { return v.menu_switch.which.value() == 0; }

struct dialog : ::testing::Test {
  plots_test_viewer v{700, 990};
  tarn::sg::plots* grid = nullptr;
  void SetUp() override {
    grid = v.evd_get_plots();
    ASSERT_NE(grid, nullptr);
    v.hide_main_menu();
  }
  tarn::sg::plotter& current() { return *tarn::sg::plots_viewer::current_plotter(*grid); }
  // the layout menu of this grid on the panel stack
  tarn::sg::list& open_menu() {
    regions r(regions::show_menu, v, grid);
    EXPECT_EQ(r.action(), 1);
    return *top_list(v);
  }
};

TEST_F(dialog, TheMenuListsItsStepsAndShowsTheMainMenu) {
  tarn::sg::list& l = open_menu();
  EXPECT_EQ(labels_of(l),
            (std::vector<std::string>{"create sg::plots", "set current", "set grid", "current to one", "toggle border",
                                      "clear bins", "clear points", "clear functions", "clear", "clear plots"}));
  EXPECT_TRUE(menu_shown(v));
  EXPECT_EQ(l.back_color.value(), v.back_color);
  EXPECT_EQ(l.marked_color.value(), v.dir_color);
  EXPECT_FLOAT_EQ(l.text_height_factor.value(), 0.5f);
}

TEST_F(dialog, TheGridFormCarriesThePlottersIntoTheNewGrid) {
  current().title = "kept";
  current().plottables.emplace_back(new pw::test::test_bins1D(pw::test::test_bins1D::regular(0, 1, {1, 2})));
  tarn::sg::list& l = open_menu();
  EXPECT_EQ(press(l, "set grid"), 1);
  tarn::sg::entries* f = top_form(v);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->labels.values(), (std::vector<std::string>{"cols", "rows", "clear"}));
  EXPECT_EQ(f->values.values(), (std::vector<std::string>{"1", "1", "false"}));
  EXPECT_TRUE(menu_shown(v));
  EXPECT_EQ(apply_form(f, {"2", "3", "false"}), 1);
  EXPECT_EQ(grid->cols.value(), 2u);
  EXPECT_EQ(grid->rows.value(), 3u);
  EXPECT_EQ(grid->regions_sep.children().size(), 6u);
  EXPECT_EQ(grid->current_index, 0u);
  EXPECT_EQ(current().title.value(), "kept");
  EXPECT_EQ(current().plottables.size(), 1u);
  EXPECT_FALSE(menu_shown(v));
}

TEST_F(dialog, ABadGridFormWarnsAndChangesNothing) {
  const struct {
    std::vector<std::string> values;
    const char* warning;
  } rows[] = {{{"0", "3", "false"}, "number of cols must be >=1"},  {{"2", "0", "false"}, "number of rows must be >=1"},
              {{"1x", "3", "false"}, "not an unsigned int"},        {{"2", "-3", "false"}, "not an unsigned int"},
              {{"65536", "65536", "false"}, "not an unsigned int"}, {{"2", "3", "perhaps"}, "not a boolean"}};
  tarn::sg::list& l = open_menu();
  press(l, "set grid");
  tarn::sg::entries* form = top_form(v);
  ASSERT_NE(form, nullptr);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.warning);
    EXPECT_EQ(apply_form(form, r.values), 1);
    EXPECT_EQ(v.last_warning(), r.warning);
    // the form stays, under the warning
    ASSERT_GE(v.panel_stack.size(), 2u);
    EXPECT_EQ(v.panel_stack[v.panel_stack.size() - 2].get(), form);
    v.panel_stack.pop_back();
    EXPECT_EQ(grid->cols.value(), 1u);
    EXPECT_EQ(grid->rows.value(), 1u);
    EXPECT_EQ(grid->regions_sep.children().size(), 1u);
  }
}

TEST_F(dialog, TheRegionListChoosesTheCurrentRegion) {
  grid->set_regions(2, 2, false);
  grid->current_border = true;
  grid->update_sg();
  tarn::sg::list& menu = open_menu();
  EXPECT_EQ(press(menu, "set current"), 1);
  tarn::sg::list* l = top_list(v);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(labels_of(*l), (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_EQ(press(*l, "3"), 1);
  EXPECT_EQ(grid->current_index, 3u);
  EXPECT_FALSE(menu_shown(v));
  // the red frame moved to the bottom-right region
  for (std::size_t i = 0; i < 4; ++i) {
    kolm::sg::group* region = as<kolm::sg::group>(grid->regions_sep.children()[i]);
    kolm::sg::_switch* s = as<kolm::sg::_switch>(region->children()[2]);
    EXPECT_EQ(s->which.value(), i == 3 ? 0 : 1) << i;
  }
}

// Fields set by hand, not through the form: the list is refused as the form
// refuses such a grid, never counted past an unsigned int.
TEST_F(dialog, TheRegionListOfAnImpossibleGridWarns) {
  const struct {
    unsigned int cols, rows;
    const char* warning;
  } rows[] = {{0, 2, "number of cols must be >=1"},
              {2, 0, "number of rows must be >=1"},
              {65536, 65536, "not an unsigned int"}};
  const std::size_t depth = v.panel_stack.size();
  for (const auto& r : rows) {
    grid->cols = r.cols;
    grid->rows = r.rows;
    EXPECT_EQ(regions(regions::show_region_list, v, grid).action(), 1);
    EXPECT_EQ(v.last_warning(), r.warning);
    // the warning only, in place of the one before
    EXPECT_EQ(v.panel_stack.size(), depth + 1);
  }
}

TEST_F(dialog, TheDialogsToggleSwitchesTheCurrentFrameAndKeepsTheMenu) {
  tarn::sg::list& l = open_menu();
  EXPECT_FALSE(grid->current_border.value());
  EXPECT_EQ(press(l, "toggle border"), 1);
  EXPECT_TRUE(grid->current_border.value());
  EXPECT_TRUE(grid->border_visible.value());
  EXPECT_TRUE(menu_shown(v));
}

TEST_F(dialog, ClearingByKindKeepsTheOtherSourcesInOrder) {
  using namespace pw::test;
  std::vector<std::unique_ptr<kolm::sg::plottable>>& list = current().plottables;
  list.clear();
  kolm::sg::plottable* bins = list.emplace_back(new test_bins1D(test_bins1D::regular(0, 1, {1}))).get();
  list.emplace_back(new test_points2D({0, 0}, 0, 1, 0, 1));
  list.emplace_back(new test_points3D(0, 1, 0, 1, 0, 1));
  kolm::sg::plottable* func = list.emplace_back(new test_func1D([](float x) { return x; }, 0, 1, 10)).get();
  auto sources = [&list] {
    std::vector<kolm::sg::plottable*> raw;
    raw.reserve(list.size());
    for (const std::unique_ptr<kolm::sg::plottable>& p : list) raw.push_back(p.get());
    return raw;
  };
  tarn::sg::list& l = open_menu();
  EXPECT_EQ(press(l, "clear points"), 1);
  EXPECT_EQ(sources(), (std::vector<kolm::sg::plottable*>{bins, func}));
  EXPECT_FALSE(menu_shown(v));
  press(open_menu(), "clear functions");
  EXPECT_EQ(sources(), (std::vector<kolm::sg::plottable*>{bins}));
  press(open_menu(), "clear bins");
  EXPECT_TRUE(current().plottables.empty());
  current().plottables.emplace_back(new test_bins1D(test_bins1D::regular(0, 1, {1})));
  press(open_menu(), "clear");
  EXPECT_TRUE(current().plottables.empty());
}

TEST_F(dialog, ClearPlotsEmptiesEveryPlotter) {
  grid->set_regions(2, 1, false);
  for (std::size_t i = 0; i < 2; ++i) {
    kolm::sg::group* region = as<kolm::sg::group>(grid->regions_sep.children()[i]);
    as<tarn::sg::plotter>(region->children()[3])
        ->plottables.emplace_back(new pw::test::test_bins1D(pw::test::test_bins1D::regular(0, 1, {1})));
  }
  press(open_menu(), "clear plots");
  for (std::size_t i = 0; i < 2; ++i) {
    kolm::sg::group* region = as<kolm::sg::group>(grid->regions_sep.children()[i]);
    EXPECT_TRUE(as<tarn::sg::plotter>(region->children()[3])->plottables.empty());
  }
}

TEST_F(dialog, CurrentToOneKeepsTheCurrentPlotter) {
  grid->set_regions(2, 2, false);
  grid->current_index = 3;
  grid->update_current_border();
  current().title = "region 3";
  press(open_menu(), "current to one");
  EXPECT_EQ(grid->regions_sep.children().size(), 1u);
  EXPECT_EQ(grid->current_index, 0u);
  EXPECT_EQ(current().title.value(), "region 3");
}

TEST_F(dialog, CreateFitsTheScenePlots) {
  v.set_size(1000, 500);
  press(open_menu(), "create sg::plots");
  EXPECT_EQ(v.static_sep.children().size(), 1u);
  EXPECT_FLOAT_EQ(grid->width.value(), 2.002f);
  EXPECT_FALSE(menu_shown(v));
}

TEST(regions, WithoutAGridEveryStepWarnsNoPlotsGiven) {
  plots_test_viewer v;
  for (int code : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}) {
    v.panel_stack.emplace_back(new tarn::sg::entries);  // the form that code 5 reads
    regions r(code, v, nullptr, as<tarn::sg::entries>(v.panel_stack.back().get()));
    if (code == 5) static_cast<tarn::sg::entries*>(r.form)->values = std::vector<std::string>{"1", "1", "false"};
    EXPECT_EQ(r.action(), 1) << code;
    EXPECT_EQ(v.last_warning(), "no plots given") << code;
  }
  // the menu itself needs no grid
  regions menu(regions::show_menu, v, nullptr);
  EXPECT_EQ(menu.action(), 1);
  EXPECT_EQ(v.last_warning(), "");
}

TEST(regions, AnUnknownCodeDoesNothing) {
  plots_test_viewer v;
  const std::size_t panels = v.panel_stack.size();
  for (int code : {-1, 13}) {
    EXPECT_EQ(regions(code, v, nullptr).action(), 1) << code;
    EXPECT_TRUE(v.warnings().empty()) << code;
    EXPECT_EQ(v.panel_stack.size(), panels) << code;
  }
}

// A grid deleted while its dialog stays on the panel stack: each later step
// finds it gone instead of reading freed memory.
TEST_F(dialog, AStepOfADeletedGridWarnsNoPlotsGiven) {
  tarn::sg::list& l = open_menu();
  press(l, "set grid");
  tarn::sg::entries* form = top_form(v);
  v.static_sep.clear();  // the grid and its separator go
  EXPECT_EQ(apply_form(form, {"2", "2", "false"}), 1);
  EXPECT_EQ(v.last_warning(), "no plots given");
  EXPECT_EQ(v.plots_node, nullptr);
  for (const char* label : {"set current", "set grid", "current to one", "toggle border", "clear bins", "clear points",
                            "clear functions", "clear", "clear plots"}) {
    EXPECT_EQ(press(l, label), 1) << label;
    EXPECT_EQ(v.last_warning(), "no plots given") << label;
  }
}

}  // namespace
