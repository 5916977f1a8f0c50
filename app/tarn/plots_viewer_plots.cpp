#include "app/tarn/plots_viewer.hpp"

namespace tarn {
namespace sg {

// The plots grid of the event-display scene. Until the grid node exists
// there is none to create, fetch or remember: the three give null.

plots* plots_viewer::evd_create_plots() { return nullptr; }

plots* plots_viewer::evd_get_plots() { return nullptr; }

plots* plots_viewer::scene_plots(bool) { return plots_node; }

}  // namespace sg
}  // namespace tarn
