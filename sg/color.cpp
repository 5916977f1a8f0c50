/*
 * Keeps the traversal state's colour in step with the node. Rendering fills the state first and
 * sends the back end those same four numbers; writing fills it only after the base write succeeds.
 */
#include "sg/color.hpp"

#include "sg/render_action.hpp"
#include "sg/write_action.hpp"

namespace kolm {
namespace sg {

void color::set_state(state& s) const {
  const colorf& c = rgb.value();
  s.color[0] = c.r();
  s.color[1] = c.g();
  s.color[2] = c.b();
  // A transparency of 0.25 gives an alpha of 0.75.
  s.color[3] = 1.0f - transparency.value();
}

void color::render(render_action& action) {
  state& s = action.current();
  set_state(s);
  action.color4f(s.color[0], s.color[1], s.color[2], s.color[3]);
}

bool color::write(write_action& action) {
  if (!node::write(action)) return false;
  set_state(action.current());
  return true;
}

color& add_color(group& a_to, const colorf& a_rgb, float a_transparency) {
  color& c = a_to.emplace<color>();
  c.rgb = a_rgb;
  c.transparency = a_transparency;
  return c;
}

}  // namespace sg
}  // namespace kolm
