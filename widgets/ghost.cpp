#include "widgets/ghost.hpp"

#include "widgets/back_area.hpp"

namespace kolm {
namespace sg {

ghost::ghost() : width(1.0f), height(1.0f) { add_fields(); }

ghost::ghost(const ghost& from) : node(from), width(from.width), height(from.height), cbks(from.cbks) { add_fields(); }

void ghost::pick(pick_action& action) {
  const float w = width.value();
  const float h = height.value();
  if (!(w > 0.0f) || !(h > 0.0f)) return;
  pick_rectangle(action, *this, w * 0.5f, h * 0.5f);
}

}  // namespace sg
}  // namespace kolm
