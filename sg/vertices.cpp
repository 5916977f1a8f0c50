/*
 * Feeds one flat coordinate array to the render, pick, bounding box and write actions. The count
 * passed along is that of floats, not of vertices, so two points give 6. Picking and writing share
 * visit(), which turns the mode number into the matching primitive call, while rendering passes
 * the number straight on.
 */
#include "sg/vertices.hpp"

#include "sg/bbox_action.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/write_action.hpp"

namespace kolm {
namespace sg {

void vertices::render(render_action& action) {
  const std::vector<float>& v = xyzs.values();
  const unsigned int n = static_cast<unsigned int>(v.size());
  const unsigned char m = mode.value();
  if (m >= 4) {
    action.draw_vertex_array(m, n, v.data());
    return;
  }
  // points and lines are drawn unlit
  action.set_lighting(false);
  action.draw_vertex_array(m, n, v.data());
  // Back to the lighting of the current state, or what is drawn next could stay unlit.
  action.set_lighting(action.current().lighting);
}

bool vertices::visit(primitive_visitor& visitor, bool stop) const {
  const std::vector<float>& v = xyzs.values();
  const unsigned int n = static_cast<unsigned int>(v.size());
  const float* d = v.data();
  switch (mode.value()) {
    case 0: visitor.add_points(n, d, stop); return true;
    case 1: visitor.add_lines(n, d, stop); return true;
    case 2: visitor.add_line_loop(n, d, stop); return true;
    case 3: visitor.add_line_strip(n, d, stop); return true;
    case 4: visitor.add_triangles(n, d, stop); return true;
    case 5: visitor.add_triangle_strip(n, d, stop); return true;
    case 6: visitor.add_triangle_fan(n, d, stop); return true;
    default: return false;
  }
}

void vertices::pick(pick_action& action) {
  if (mode.value() > 6) return;
  if (action.stop_at_first()) {
    visit(action, true);
    if (action.done()) action.set_picked_node(this);
    return;
  }
  // The action outlives this node, so hits left by an earlier shape would otherwise count for this
  // one.
  action.zs().clear();
  action.set_done(false);
  visit(action, true);
  if (action.done()) {
    action.add_pick(*this, action.zs(), action.current());
    action.set_done(false);
  }
}

void vertices::bbox(bbox_action& action) {
  // every vertex counts as a point, whatever the mode
  const std::vector<float>& v = xyzs.values();
  action.add_points(static_cast<unsigned int>(v.size()), v.data(), false);
}

bool vertices::write(write_action& action) {
  // An unknown mode sends no geometry and still gives true.
  if (!node::write(action)) return false;
  visit(action, false);
  return true;
}

}  // namespace sg
}  // namespace kolm
