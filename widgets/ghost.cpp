/*
 * Picking tests the rectangle by its half width and half height, and does nothing when either size
 * is zero, negative or NaN.
 */
#include "widgets/ghost.hpp"

#include "widgets/back_area.hpp"

namespace kolm {
namespace sg {

ghost::ghost() : width(1.0f), height(1.0f) { s_fields().add_to(*this); }

ghost::ghost(const ghost& from) : node(from), cbks(from.cbks) { s_fields().add_copies(*this, from); }

void ghost::pick(pick_action& action) {
  const float w = width.value();
  const float h = height.value();
  if (!(w > 0.0f) || !(h > 0.0f)) return;
  pick_rectangle(action, *this, w * 0.5f, h * 0.5f);
}

}  // namespace sg
}  // namespace kolm
