// The infos box and the legend boxes. The rebuild calls them; the drawing is
// still to come.
#include <string>

#include "plot/tarn/plotter.hpp"

namespace tarn {
namespace sg {

std::string plotter::get_infos() { return std::string(); }

void plotter::update_infos(std::ostream&) {}

void plotter::update_legends(std::ostream&) {}

}  // namespace sg
}  // namespace tarn
