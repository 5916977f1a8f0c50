/*
 * Sends each polyline to the action, to be drawn, tested for a hit or written out. The counts
 * passed along are numbers of floats, not of vertices: two vertices give 6.
 */
#include "sg/line_set.hpp"

#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/write_action.hpp"

namespace kolm {
namespace sg {

void line_set::render(render_action& action) {
  for (const std::vector<float>& line : xyzs.values()) {
    action.draw_vertex_array(3, static_cast<unsigned int>(line.size()), line.data());
  }
}

void line_set::pick(pick_action& action) {
  for (const std::vector<float>& line : xyzs.values()) {
    // a polyline of fewer than two vertices has no segment
    action.add_line_strip(static_cast<unsigned int>(line.size()), line.data(), true);
    if (action.done()) {
      action.set_picked_node(this);
      return;
    }
  }
}

bool line_set::write(write_action& action) {
  // The node itself is written first, and if that fails no line is added.
  if (!node::write(action)) return false;
  for (const std::vector<float>& line : xyzs.values()) {
    action.add_line_strip(static_cast<unsigned int>(line.size()), line.data(), false);
  }
  return true;
}

}  // namespace sg
}  // namespace kolm
