/*
 * Measures a node by running a bounding-box traversal over it and copying out the corners of the
 * box that its vertices have stretched.
 */
#include "sg/bbox_action.hpp"

#include "sg/node.hpp"

namespace kolm {

void mnmx(std::ostream& out, sg::node& a_node, vec3f& a_min, vec3f& a_max) {
  sg::bbox_action action(out, 0, 0);
  a_node.bbox(action);
  if (action.cur() != 0 || action.box().is_empty()) {
    out << "kolm::mnmx :"
        << " bbox problem." << std::endl;
    a_min.set_value(0.0f, 0.0f, 0.0f);
    a_max.set_value(0.0f, 0.0f, 0.0f);
    return;
  }
  a_min = action.box().mn();
  a_max = action.box().mx();
}

}  // namespace kolm
