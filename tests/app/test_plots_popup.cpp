// The popup items of a plots grid.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tarn/plots_popup.hpp"
#include "app/tarn/regions.hpp"
#include "app/tarn/resedit.hpp"
#include "plot/tarn/plots.hpp"
#include "plots_test_viewer.hpp"
#include "panels/tarn/entries.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/event_dispatcher.hpp"
#include "support/plot_sources.hpp"
#include "widgets/cube.hpp"

namespace {

using pw::test::as;
using pw::test::plots_test_viewer;

// Runs the popup items of a plots grid the way a click would. The fixture makes a viewer with a
// grid and lets a provider callback fill a list with items, each of which holds its own callback
// on that grid. An item acts on the grid at once or queues a dialog in the viewer's works, which
// opens when do_works runs. The items keep the grid's bare address, so each action has to check
// that the grid is still in the scene before using it.
struct popup : ::testing::Test {
  plots_test_viewer v{700, 990};
  tarn::sg::plots* grid = nullptr;
  tarn::sg::list items;
  void SetUp() override {
    grid = v.evd_get_plots();
    ASSERT_NE(grid, nullptr);
    tarn::cbk::plots_popup provider(tarn::cbk::plots_popup::provider, v);
    provider.node = grid;
    provider.add_items(items);
    // 0 stands for a popup on show, so that a test can see an action hide it by setting 1.
    v.popup_switch.which = 0;
  }
  // runs a copy of the item's callback, as its work does
  int run(const std::string& label) {
    for (const kolm::sg::list_item& item : items.items.values()) {
      if (item.labels.size() != 1 || item.labels[0] != label) continue;
      // The action runs on a copy that is deleted afterwards, so the item keeps its own callback
      // and the same label can be run again.
      kolm::sg::cbk* w = item.cbks.callbacks().at(0)->copy();
      int r = w->action();
      delete w;
      return r;
    }
    // The failure is recorded without ending the test, and -1 cannot be taken for the 1 that the
    // actions return.
    ADD_FAILURE() << "no item " << label;
    return -1;
  }
};

TEST_F(popup, SixItemsForTheGrid) {
  std::vector<std::string> labels;
  std::vector<int> codes;
  for (const kolm::sg::list_item& item : items.items.values()) {
    labels.push_back(item.labels.at(0));
    const tarn::cbk::plots_popup* c = dynamic_cast<const tarn::cbk::plots_popup*>(item.cbks.callbacks().at(0));
    ASSERT_NE(c, nullptr);
    codes.push_back(c->code());
    EXPECT_EQ(c->node, grid);
    EXPECT_EQ(c->class_name, "tarn::sg::plots");
    // The callbacks in the list stay usable after a run, unlike the queued dialogs further down,
    // which are single shot and leave the works once done.
    EXPECT_FALSE(c->single_shot());
    EXPECT_FALSE(item.marked);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"toggle border", "layout", "current edit", "current clear",
                                              "as scene plots", "delete"}));
  EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // Binding the temporary to a const reference keeps it alive to the end of the test, so the cast
  // on the next line is made on a live object.
  const kolm::cbk::popup& provider = tarn::cbk::plots_popup(tarn::cbk::plots_popup::provider, v);
  EXPECT_NE(provider.cast("kolm::cbk::popup"), nullptr);
}

TEST_F(popup, ToggleBorderSwitchesTheStripsAndHidesThePopup) {
  EXPECT_TRUE(grid->border_visible.value());
  EXPECT_EQ(run("toggle border"), 1);
  EXPECT_FALSE(grid->border_visible.value());
  EXPECT_EQ(v.popup_switch.which.value(), 1);
  run("toggle border");
  EXPECT_TRUE(grid->border_visible.value());
}

TEST_F(popup, LayoutAndEditQueueTheirDialogs) {
  EXPECT_EQ(run("layout"), 1);
  ASSERT_EQ(v.works().size(), 1u);
  tarn::cbk::regions* r = dynamic_cast<tarn::cbk::regions*>(v.works()[0]);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->code(), tarn::cbk::regions::show_menu);
  EXPECT_EQ(r->plots, grid);
  EXPECT_TRUE(r->single_shot());
  EXPECT_EQ(run("current edit"), 1);
  ASSERT_EQ(v.works().size(), 2u);
  tarn::cbk::resedit* e = dynamic_cast<tarn::cbk::resedit*>(v.works()[1]);
  // The works keep the order of the clicks, so the layout dialog is entry 0 and the editor entry
  // 1.
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code(), tarn::cbk::resedit::open_form);
  EXPECT_EQ(e->plots, grid);
  EXPECT_TRUE(e->single_shot());
  // one pass opens both: the layout menu, then the editor form on top
  v.do_works();
  EXPECT_EQ(v.works().size(), 0u);
  ASSERT_EQ(v.panel_stack.size(), 2u);
  EXPECT_NE(as<tarn::sg::list>(v.panel_stack[0].get()), nullptr);
  EXPECT_NE(as<tarn::sg::entries>(v.panel_stack[1].get()), nullptr);
}

TEST_F(popup, CurrentClearDeletesTheCurrentPlottersSources) {
  tarn::sg::plotter* p = tarn::sg::plots_viewer::current_plotter(*grid);
  // Counted before the source is added, so an equal count at the end proves that the source was
  // deleted and not just dropped from the list.
  const int alive = pw::test::plot_sources_alive();
  p->plottables.emplace_back(new pw::test::test_bins1D(pw::test::test_bins1D::regular(0, 1, {1})));
  // A null entry has to be cleared along with the real ones.
  p->plottables.emplace_back(nullptr);
  EXPECT_EQ(run("current clear"), 1);
  EXPECT_TRUE(p->plottables.empty());
  EXPECT_EQ(pw::test::plot_sources_alive(), alive);
}

TEST_F(popup, AsScenePlotsRemembersTheGrid) {
  // evd_get_plots has already remembered the grid, so the pointer is emptied first to show that
  // the item sets it.
  v.plots_node = nullptr;
  EXPECT_EQ(run("as scene plots"), 1);
  EXPECT_EQ(v.plots_node, grid);
}

TEST_F(popup, DeleteTakesTheGridAndItsSizeCallbackAway) {
  EXPECT_EQ(run("delete"), 1);
  EXPECT_EQ(v.plots_node, nullptr);
  ASSERT_EQ(v.static_sep.children().size(), 1u);
  kolm::sg::group* sep = as<kolm::sg::group>(v.static_sep.children()[0]);
  ASSERT_EQ(sep->children().size(), 2u);  // the matrix and the dispatcher
  kolm::sg::event_dispatcher* d = as<kolm::sg::event_dispatcher>(sep->children()[1]);
  ASSERT_NE(d, nullptr);
  // The dispatcher stays in the scene, but its callback held the grid's address and has to go
  // together with the grid.
  EXPECT_TRUE(d->cbks().empty());
  // a size event passes the dispatcher without touching the freed grid
  kolm::sg::size_event e(700, 990, 1000, 500);
  kolm::sg::event_action a(v.out(), 1000, 500, e);
  d->event(a);
  EXPECT_FALSE(a.done());
  // the other items of the same popup find the grid gone
  for (const char* label : {"toggle border", "layout", "current edit", "current clear", "as scene plots", "delete"}) {
    // A missing grid is reported through the warning while the action still returns 1, so the
    // return value does not tell success from refusal.
    EXPECT_EQ(run(label), 1) << label;
    EXPECT_EQ(v.last_warning(), "no plots given") << label;
  }
  EXPECT_TRUE(v.works().empty());
  EXPECT_EQ(v.plots_node, nullptr);
  // the dialog opened from it before finds it gone too
  EXPECT_EQ(tarn::cbk::regions(tarn::cbk::regions::show_grid_form, v, grid).action(), 1);
  EXPECT_EQ(v.last_warning(), "no plots given");
}

TEST_F(popup, AnotherNodeIsNotAGrid) {
  kolm::sg::cube* c = new kolm::sg::cube;
  // The cube is put in the scene so that the item finds its node and refuses it for its class,
  // with another warning than for a grid that is gone.
  v.static_sep.add(c);
  tarn::cbk::plots_popup item(tarn::cbk::plots_popup::toggle_border, v);
  item.node = c;
  EXPECT_EQ(item.action(), 1);
  EXPECT_EQ(v.last_warning(), "node not a sg::plots");
}

}  // namespace
