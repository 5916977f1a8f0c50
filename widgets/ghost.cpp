#include "widgets/ghost.hpp"

#include "sg/pick_action.hpp"

namespace kolm {
namespace sg {

const std::string& ghost::s_class() {
  static const std::string s_v("kolm::sg::ghost");
  return s_v;
}

void* ghost::cast(const std::string& a_class) const {
  if (rcmp(a_class, s_class())) return static_cast<void*>(const_cast<ghost*>(this));
  return node::cast(a_class);
}

ghost::ghost() : width(1.0f), height(1.0f) { add_fields(); }

ghost::ghost(const ghost& from) : node(from), width(from.width), height(from.height), cbks(from.cbks) {
  add_fields();
}

void ghost::pick(pick_action& action) {
  const float w = width.value();
  const float h = height.value();
  if (!(w > 0.0f) || !(h > 0.0f)) return;
  const float w2 = w * 0.5f, h2 = h * 0.5f;
  const float xyzs[12] = {-w2, -h2, 0.0f, w2, -h2, 0.0f, w2, h2, 0.0f, -w2, h2, 0.0f};
  if (action.stop_at_first()) {
    action.add_triangle_fan(12, xyzs, true);
    if (action.done()) {
      action.set_picked_node(this);
      action.picked() = action.current();
    }
    return;
  }
  action.zs().clear();
  action.set_done(false);
  action.add_triangle_fan(12, xyzs, true);
  if (action.done()) {
    action.add_pick(*this, action.zs(), action.current());
    action.set_done(false);
  }
}

}  // namespace sg
}  // namespace kolm
