#include "app/tarn/plots_viewer.hpp"

namespace tarn {
namespace sg {

// The plots grid of the event-display scene. Until the grid node exists
// there is none to create, fetch, remember or find again: all give null.

plots* plots_viewer::evd_create_plots() { return nullptr; }

plots* plots_viewer::evd_get_plots() { return nullptr; }

plots* plots_viewer::scene_plots(bool) { return plots_node; }

plots* plots_viewer::find_plots(plots*) { return nullptr; }

plotter* plots_viewer::current_plotter(plots&) { return nullptr; }

void plots_viewer::remove_plots_cbks(const plots&) {}

}  // namespace sg
}  // namespace tarn
