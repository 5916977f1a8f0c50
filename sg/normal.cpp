/*
 * Passes the three components of the vector field unchanged to the render action.
 */
#include "sg/normal.hpp"

#include "sg/render_action.hpp"

namespace kolm {
namespace sg {

void normal::render(render_action& action) {
  const vec3f& v = vec.value();
  action.normal(v[0], v[1], v[2]);
}

}  // namespace sg
}  // namespace kolm
