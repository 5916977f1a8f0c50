/*
 * Fills the scene popup for a picked plots grid and carries out the chosen item. add_items hands
 * the provider's node to each item it creates; action later runs on the item, confirms that the
 * node is still in the scene, casts it to a grid, then changes the grid directly or queues a
 * dialog as a work.
 */
#include "app/tarn/plots_popup.hpp"

#include "app/tarn/plots_viewer.hpp"
#include "app/tarn/regions.hpp"
#include "app/tarn/resedit.hpp"
#include "plot/tarn/plots.hpp"
#include "widgets/move_manip.hpp"

namespace tarn {
namespace cbk {

const std::string& plots_popup::s_plots() {
  static const std::string s_v("tarn::sg::plots");
  return s_v;
}

void plots_popup::add_items(kolm::sg::list& a_list) const {
  static const struct {
    const char* label;
    int code;
  } s_items[] = {{"toggle border", toggle_border},   {"layout", show_layout},
                 {"current edit", edit_current},     {"current clear", clear_current},
                 {"as scene plots", as_scene_plots}, {"delete", delete_plots}};
  for (const auto& i : s_items) {
    plots_popup* item = new plots_popup(i.code, *viewer);
    item->node = node;
    a_list.add(i.label, item, false);
  }
}

int plots_popup::action() {
  // the picked node may have been deleted since the popup was shown: it is
  // found again from the scene root before it is read
  if (!viewer->in_scene(node)) {
    viewer->popup_switch.which = 1;
    viewer->map_warn("no plots given", true);
    return 1;
  }
  // The first read of the node, allowed now that in_scene has found its address; a node of another
  // class gives null.
  sg::plots* grid = static_cast<sg::plots*>(node->cast(sg::plots::s_class()));
  if (!grid) {
    viewer->map_warn("node not a sg::plots", true);
    return 1;
  }
  // The provider's code 0 lies below toggle_border and returns 0 before the popup switch is
  // touched; item codes 1 to 6 go on.
  if (code() < toggle_border || code() > delete_plots) return 0;
  viewer->popup_switch.which = 1;
  switch (code()) {
    case toggle_border: grid->border_visible = !grid->border_visible.value(); break;
    case show_layout: {
      regions* w = new regions(regions::show_menu, *viewer, grid);
      w->set_single_shot(true);
      viewer->add_work(w);
      break;
    }
    case edit_current: {
      resedit* w = new resedit(resedit::open_form, *viewer, grid);
      w->set_single_shot(true);
      viewer->add_work(w);
      break;
    }
    case clear_current:
      if (sg::plotter* p = sg::plots_viewer::current_plotter(*grid)) sg::plots_viewer::clear_plotter(*p);
      break;
    case as_scene_plots: viewer->plots_node = grid; break;
    case delete_plots:
      // Compared while the grid still exists, so that plots_node does not keep pointing to a
      // deleted grid.
      if (viewer->scene_plots(false) == grid) viewer->plots_node = nullptr;
      // its size callback leaves the scene with it
      if (kolm::cbk::move_manip::delete_maniped(*viewer, viewer->out(), viewer->scene_selection, *grid,
                                                viewer->verbose))
        viewer->remove_plots_cbks(grid);
      // in_scene compares addresses, so a new node allocated where the grid was would pass for it.
      node = nullptr;
      break;
  }
  return 1;
}

}  // namespace cbk
}  // namespace tarn
