/*
 * Switches on directional lights during rendering, each taking the next free index from the
 * traversal state; head_light first rotates its direction by the recorded camera orientation.
 */
#include "sg/light.hpp"

#include <ostream>

#include "sg/render_action.hpp"

namespace kolm {
namespace sg {

void torche::enable(render_action& action, const vec3f& d) {
  state& s = action.current();
  const unsigned int n = s.light_count;
  // A refused light leaves the state untouched, so it is not counted.
  if (n + 1 >= action.max_lights()) {
    action.out() << "GL_MAX_LIGHTS (" << action.max_lights() << ") reached." << std::endl;
    return;
  }
  s.lighting = true;
  const colorf& c = color.value();
  action.enable_light(n, d[0], d[1], d[2], c.r(), c.g(), c.b(), 1.0f);
  s.light_count = n + 1;
}

void torche::render(render_action& action) {
  if (!on.value()) return;
  enable(action, direction.value());
}

void head_light::render(render_action& action) {
  if (!on.value()) return;
  enable(action, action.current().camera_orientation.rotate(direction.value()));
}

}  // namespace sg
}  // namespace kolm
