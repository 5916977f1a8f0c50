// The plots grid in the event-display scene: created in the static
// separator, fitted to the window, remembered, and fitted again by its size
// callback.

#include <gtest/gtest.h>

#include "plot/tarn/plots.hpp"
#include "plots_test_viewer.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/event_dispatcher.hpp"

namespace {

using pw::test::as;
using pw::test::plots_test_viewer;

// Follows one plots grid through its life in a viewer's scene. evd_get_plots builds a separator
// under static_sep with a scale matrix, the grid and an event dispatcher, in that order, and the
// helpers reach them by index. The grid's width is derived from the window's sides, first when
// evd_get_plots is called and later when a size event passes through the dispatcher. The viewer
// also keeps a pointer to the grid in plots_node, which has to be dropped once the grid leaves the
// scene.
kolm::sg::group* grid_separator(plots_test_viewer& v, std::size_t i = 0) {
  if (i >= v.static_sep.children().size()) return nullptr;
  return as<kolm::sg::group>(v.static_sep.children()[i]);
}

kolm::sg::event_dispatcher* dispatcher_of(plots_test_viewer& v, std::size_t i = 0) {
  kolm::sg::group* g = grid_separator(v, i);
  // Only a complete separator qualifies. With the grid removed the dispatcher would move to index
  // 1, and this gives null instead of the wrong node.
  if (!g || g->children().size() != 3) return nullptr;
  return as<kolm::sg::event_dispatcher>(g->children()[2]);
}

// a size event sent through the grid's dispatcher; true when it stopped there
bool send_size(plots_test_viewer& v, unsigned int w, unsigned int h) {
  kolm::sg::size_event e(v.ww(), v.wh(), w, h);
  kolm::sg::event_action a(v.out(), w, h, e);
  kolm::sg::event_dispatcher* d = dispatcher_of(v);
  // Without a dispatcher the result is false, the same as for an event that nothing stopped.
  if (!d) return false;
  d->event(a);
  return a.done();
}

TEST(plots_grid, TheFirstGridFillsA700By990Window) {
  plots_test_viewer v(700, 990);
  tarn::sg::plots* p = v.evd_get_plots();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(v.scene_plots(false), p);
  EXPECT_TRUE(v.evd_is(""));
  EXPECT_FLOAT_EQ(p->height.value(), 1.0f);
  // The height stays 1, so the width alone carries the window's shape: 1.001 * 700 / 990 =
  // 0.70778.
  EXPECT_NEAR(p->width.value(), 1.001f * 700.0f / 990.0f, 1e-6f);
  EXPECT_NEAR(p->width.value(), 0.70778f, 1e-5f);
  EXPECT_EQ(p->cols.value(), 1u);
  EXPECT_EQ(p->rows.value(), 1u);
  EXPECT_FALSE(p->current_border.value());
  EXPECT_TRUE(p->border_visible.value());
  EXPECT_FLOAT_EQ(p->border_width.value(), 0.05f);
  EXPECT_FLOAT_EQ(p->border_height.value(), 0.05f);
  // The single region already exists and the node is no longer touched, so the caller gets a grid
  // that is up to date.
  EXPECT_EQ(p->regions_sep.children().size(), 1u);
  EXPECT_FALSE(p->touched());
  // separator: a scale by the node height, the grid, its size callback
  ASSERT_EQ(v.static_sep.children().size(), 1u);
  kolm::sg::group* g = grid_separator(v);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->children().size(), 3u);
  kolm::sg::matrix* m = as<kolm::sg::matrix>(g->children()[0]);
  ASSERT_NE(m, nullptr);
  kolm::mat4f identity;
  identity.set_identity();
  EXPECT_TRUE(m->mtx.value() == identity);
  EXPECT_EQ(g->children()[1], p);
  kolm::sg::event_dispatcher* d = dispatcher_of(v);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->cbks().callbacks().size(), 1u);
  tarn::sg::plots_viewer::plots_cbk* c = dynamic_cast<tarn::sg::plots_viewer::plots_cbk*>(d->cbks().callbacks()[0]);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->grid, p);
  EXPECT_EQ(c->viewer, &v);
  // under a 2D camera of height 1, in the flat camera mode
  ASSERT_NE(v.camera, nullptr);
  EXPECT_EQ(v.params.camera_kind, 0);
  EXPECT_FLOAT_EQ(v.camera->near_height(), 1.0f);
  EXPECT_TRUE(v.params.plane_viewer);
}

TEST(plots_grid, TheNodeHeightScalesTheGridAndItsCamera) {
  plots_test_viewer v(1000, 500);
  // Has to be set before evd_get_plots, which reads it while it builds the matrix and the camera.
  v.params.node_height = 2;
  tarn::sg::plots* p = v.evd_get_plots();
  ASSERT_NE(p, nullptr);
  kolm::sg::matrix* m = as<kolm::sg::matrix>(grid_separator(v)->children()[0]);
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->mtx.value().value(0, 0), 2.0f);
  EXPECT_FLOAT_EQ(m->mtx.value().value(1, 1), 2.0f);
  EXPECT_FLOAT_EQ(m->mtx.value().value(2, 2), 2.0f);
  EXPECT_FLOAT_EQ(m->mtx.value().value(3, 3), 1.0f);
  EXPECT_FLOAT_EQ(v.camera->near_height(), 2.0f);
  // The grid's own width stays 1.001 * 1000 / 500 = 2.002. The scale of 2 and the camera height of
  // 2 cancel out, so the node height does not enter the fit.
  EXPECT_FLOAT_EQ(p->width.value(), 2.002f);
}

TEST(plots_grid, ASecondCallRefitsTheSameGrid) {
  plots_test_viewer v(700, 990);
  tarn::sg::plots* p = v.evd_get_plots();
  // The window changes without a size event, so the new width has to come from the second call
  // itself.
  v.set_size(1000, 500);
  EXPECT_EQ(v.evd_get_plots(), p);
  EXPECT_EQ(v.static_sep.children().size(), 1u);
  EXPECT_FLOAT_EQ(p->width.value(), 2.002f);
}

TEST(plots_grid, AZeroWindowLeavesTheGridUnfitted) {
  for (const auto& size : {std::make_pair(0u, 0u), std::make_pair(700u, 0u), std::make_pair(0u, 990u)}) {
    plots_test_viewer v(size.first, size.second);
    tarn::sg::plots* p = v.evd_get_plots();
    ASSERT_NE(p, nullptr);
    // With a zero side there is no ratio to fit to, so the width keeps the value 1, yet the grid
    // is still created and remembered.
    EXPECT_FLOAT_EQ(p->width.value(), 1.0f);
    EXPECT_EQ(v.scene_plots(false), p);
  }
}

TEST(plots_grid, TheSizeCallbackFitsTheGridAndStopsTheEvent) {
  plots_test_viewer v(700, 990);
  tarn::sg::plots* p = v.evd_get_plots();
  // send_size does not call set_size on the viewer, so the 2.002 below comes from the 1000 by 500
  // sent with the event.
  EXPECT_TRUE(send_size(v, 1000, 500));
  EXPECT_FLOAT_EQ(p->width.value(), 1.001f * 2.0f * p->height.value());
  EXPECT_FALSE(p->touched());
  // a zero side only stops the event
  EXPECT_TRUE(send_size(v, 1000, 0));
  EXPECT_TRUE(send_size(v, 0, 500));
  EXPECT_FLOAT_EQ(p->width.value(), 2.002f);
  // other events pass
  kolm::sg::down_event down(1, 2);
  kolm::sg::event_action a(v.out(), 700, 990, down);
  dispatcher_of(v)->event(a);
  EXPECT_FALSE(a.done());
}

TEST(plots_grid, AGridDeletedFromTheSceneIsForgottenAndMadeAgain) {
  plots_test_viewer v(700, 990);
  tarn::sg::plots* p = v.evd_get_plots();
  ASSERT_NE(p, nullptr);
  v.static_sep.clear();
  // The lookup notices that the remembered grid is no longer in the scene, returns null and resets
  // plots_node, which would otherwise point at a deleted node.
  EXPECT_EQ(v.scene_plots(true), nullptr);
  EXPECT_EQ(v.plots_node, nullptr);
  tarn::sg::plots* q = v.evd_get_plots();
  // q is not compared with p, since a new grid may be given the address of the deleted one.
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(v.static_sep.children().size(), 1u);
  EXPECT_EQ(v.scene_plots(true), q);
}

TEST(plots_grid, ClearingTheSceneForgetsTheGrid) {
  plots_test_viewer v(700, 990);
  v.evd_get_plots();
  v.clear_scene();
  EXPECT_EQ(v.plots_node, nullptr);
  EXPECT_TRUE(v.static_sep.children().empty());
}

}  // namespace
