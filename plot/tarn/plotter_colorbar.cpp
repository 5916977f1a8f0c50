// The colour bar of the plot's first colour map with values. The rebuild
// calls it; the drawing is still to come.
#include "plot/tarn/plotter.hpp"

namespace tarn {
namespace sg {

void plotter::update_cmap(std::ostream&, const kolm::sg::base_colormap&) {}

}  // namespace sg
}  // namespace tarn
