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
  static const char* const s_labels[] = {"toggle border", "layout",         "current edit",
                                         "current clear", "as scene plots", "delete"};
  int c = 1;
  for (const char* label : s_labels) {
    plots_popup* item = new plots_popup(c++, *viewer);
    item->node = node;
    a_list.add(label, item, false);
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
  sg::plots* grid = static_cast<sg::plots*>(node->cast(sg::plots::s_class()));
  if (!grid) {
    viewer->map_warn("node not a sg::plots", true);
    return 1;
  }
  if (code() < 1 || code() > 6) return 0;
  viewer->popup_switch.which = 1;
  switch (code()) {
    case 1: grid->border_visible = !grid->border_visible.value(); break;
    case 2: {
      regions* w = new regions(regions::show_menu, *viewer, grid);
      w->set_single_shot(true);
      viewer->add_work(w);
      break;
    }
    case 3: {
      resedit* w = new resedit(0, *viewer, grid);
      w->set_single_shot(true);
      viewer->add_work(w);
      break;
    }
    case 4:
      if (sg::plotter* p = sg::plots_viewer::current_plotter(*grid)) sg::plots_viewer::clear_plotter(*p);
      break;
    case 5: viewer->plots_node = grid; break;
    case 6:
      if (viewer->scene_plots(false) == grid) viewer->plots_node = nullptr;
      // its size callback leaves the scene with it
      if (kolm::cbk::move_manip::delete_maniped(*viewer, viewer->out(), viewer->scene_selection, *grid,
                                                viewer->verbose))
        viewer->remove_plots_cbks(grid);
      node = nullptr;
      break;
  }
  return 1;
}

}  // namespace cbk
}  // namespace tarn
