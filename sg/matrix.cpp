/*
 * Multiplies mtx into the action's model matrix in each traversal handled here, so the nodes that
 * follow are placed by it until an enclosing separator pops.
 */
#include "sg/matrix.hpp"

#include "sg/bbox_action.hpp"
#include "sg/event_action.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/write_action.hpp"

namespace kolm {
namespace sg {

namespace {
mat4f identity() {
  mat4f m;
  m.set_identity();
  return m;
}
}  // namespace

matrix::matrix() : mtx(identity()) { s_fields().add_to(*this); }

void matrix::render(render_action& action) {
  action.mul_model(mtx.value());
  // Rendering also has to load the product, since mul_model changes only the action's own copies.
  action.load_model_matrix(action.current().model);
}

void matrix::pick(pick_action& action) { action.mul_model(mtx.value()); }

void matrix::bbox(bbox_action& action) { action.mul_model(mtx.value()); }

void matrix::event(event_action& action) { action.mul_model(mtx.value()); }

bool matrix::write(write_action& action) {
  if (!node::write(action)) return false;
  action.mul_model(mtx.value());
  return true;
}

}  // namespace sg
}  // namespace kolm
