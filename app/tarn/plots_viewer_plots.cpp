/*
 * Keeps one plots grid in the viewer's scene and makes it follow the window's shape. evd_get_plots
 * takes the remembered grid if it is still in the scene or builds one, fits it to the window and
 * stores it in plots_node; the callback added along with a new grid fits it again on each size
 * event. plots_node is a bare pointer, so scene_plots(true) and find_plots look for the grid in
 * the scene before they hand it out, and forget it once it is gone.
 */
#include "app/plots_forms.hpp"
#include "app/tarn/plots_viewer.hpp"
#include "plot/tarn/plots.hpp"
#include "plot/tarn/plotter.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/event_dispatcher.hpp"
#include "sg/search_action.hpp"

namespace tarn {
namespace sg {

namespace {

// width := 1.001 x (ww / wh) x height, then the grid rebuilt at once;
// nothing for a window side of 0
void fit(plots& grid, unsigned int ww, unsigned int wh) {
  float w;
  // With a height of 1, a window of 800 x 400 gives a width of 1.001 x 2 x 1 = 2.002.
  if (!kolm::sg::fit_grid_width(ww, wh, grid.height.value(), w)) return;
  grid.width = w;
  grid.update_sg();
  // The rebuild has already used the new width, so the touched marks are cleared to keep them from
  // asking for it again.
  grid.reset_touched();
}

}  // namespace

int plots_viewer::plots_cbk::action() {
  const kolm::sg::event* e = cur_event();
  const kolm::sg::size_event* se =
      e ? static_cast<const kolm::sg::size_event*>(e->cast(kolm::sg::size_event::s_class())) : nullptr;
  if (!se) return 0;
  fit(*grid, se->width(), se->height());
  if (cur_action()) cur_action()->set_done(true);
  return 0;
}

plots* plots_viewer::evd_create_plots() {
  if (!evd_is("")) evd_create_sg(1, "");
  params.plane_viewer = true;
  kolm::sg::separator& sep = static_sep.emplace<kolm::sg::separator>();
  const float h = params.node_height;

  kolm::sg::matrix& m = sep.emplace<kolm::sg::matrix>();
  m.mtx.value().set_scale(h, h, h);
  // The scale was set inside the field's value, not by assigning the field, so the change has to
  // be marked by hand.
  m.mtx.touch();

  plots& grid = sep.emplace<plots>();
  grid.width = 1;
  grid.height = 1;
  grid.cols = 1;
  grid.rows = 1;
  grid.current_border = false;
  grid.border_visible = true;
  grid.border_width = 0.05f;
  grid.border_height = 0.05f;

  sep.emplace<kolm::sg::event_dispatcher>().add_callback(new plots_cbk(*this, grid));

  use_2D_camera(h);
  return &grid;
}

plots* plots_viewer::evd_get_plots() {
  plots* grid = scene_plots(true);
  if (!grid) grid = evd_create_plots();
  if (!grid) return nullptr;
  fit(*grid, ww(), wh());
  plots_node = grid;
  return grid;
}

plots* plots_viewer::scene_plots(bool check) {
  if (check && plots_node && !in_scene(plots_node)) plots_node = nullptr;
  return plots_node;
}

plots* plots_viewer::find_plots(plots* grid) {
  if (!grid) return scene_plots(true);
  if (in_scene(grid)) return grid;
  // The grid may already be deleted, so here its address is compared and not followed.
  if (plots_node == grid) plots_node = nullptr;
  return nullptr;
}

void plots_viewer::remove_plots_cbks(const plots* grid) {
  kolm::sg::search_action action(out());
  action.set_what(0);
  action.set_class_name(kolm::sg::event_dispatcher::s_class());
  scene_selection.search(action);
  for (kolm::sg::node* n : action.objs()) {
    kolm::sg::event_dispatcher* d =
        static_cast<kolm::sg::event_dispatcher*>(n->cast(kolm::sg::event_dispatcher::s_class()));
    if (!d) continue;
    std::vector<kolm::sg::cbk*>& list = d->cbks().callbacks();
    for (std::vector<kolm::sg::cbk*>::iterator it = list.begin(); it != list.end();) {
      plots_cbk* c = dynamic_cast<plots_cbk*>(*it);
      if (c && c->grid == grid) {
        // The list holds plain pointers, so erasing alone would not free the callback. erase
        // returns the next entry, which is why the other branch alone advances.
        delete c;
        it = list.erase(it);
      } else {
        ++it;
      }
    }
  }
}

plotter* plots_viewer::current_plotter(plots& grid) {
  // A grid that was never built has no regions to choose from, so it is built first. The result
  // can be null and callers test it.
  if (grid.regions_sep.children().empty()) grid.update_sg();
  return grid.current_plotter();
}

}  // namespace sg
}  // namespace tarn
