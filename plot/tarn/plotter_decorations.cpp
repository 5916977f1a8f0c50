// The plot's decorations: background, title, title box, inner frame and
// grid, each into its own separator. The rebuild calls them; the drawing is
// still to come, so for now they leave their separators as the rebuild left
// them.
#include "plot/tarn/plotter.hpp"

namespace tarn {
namespace sg {

void plotter::update_background() { background_sep.clear(); }

void plotter::update_title() {}

void plotter::update_title_box() {}

void plotter::update_inner_frame_XY() {}

void plotter::update_inner_frame_XYZ() {}

void plotter::update_grid_XY() {}

}  // namespace sg
}  // namespace tarn
