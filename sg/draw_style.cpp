/*
 * Records the node's line and point settings in the traversal state when rendering and when
 * writing. Writing returns before the state changes if the base write fails.
 */
#include "sg/draw_style.hpp"

#include "sg/render_action.hpp"
#include "sg/write_action.hpp"

namespace kolm {
namespace sg {

void draw_style::set_state(state& s) const {
  s.line_pattern = line_pattern.value();
  s.line_width = line_width.value();
  s.point_size = point_size.value();
}

void draw_style::render(render_action& action) {
  set_state(action.current());
  if (style.value() == lines) {
    action.line_width(line_width.value());
  } else if (style.value() == points) {
    action.point_size(point_size.value());
  }
}

bool draw_style::write(write_action& action) {
  if (!node::write(action)) return false;
  set_state(action.current());
  return true;
}

draw_style& add_lines_style(group& a_to, float a_width, unsigned short a_pattern) {
  draw_style& ds = a_to.emplace<draw_style>();
  // Without this the style would stay filled, and rendering would not send the width to the back
  // end.
  ds.style = draw_style::lines;
  ds.line_width = a_width;
  ds.line_pattern = a_pattern;
  return ds;
}

}  // namespace sg
}  // namespace kolm
