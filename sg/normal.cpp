#include "sg/normal.hpp"

#include "sg/render_action.hpp"

namespace kolm {
namespace sg {

const std::string& normal::s_class() {
  static const std::string s_v("kolm::sg::normal");
  return s_v;
}

void* normal::cast(const std::string& a_class) const {
  if (rcmp(a_class, s_class())) return static_cast<void*>(const_cast<normal*>(this));
  return node::cast(a_class);
}

void normal::render(render_action& action) {
  const vec3f& v = vec.value();
  action.normal(v[0], v[1], v[2]);
}

}  // namespace sg
}  // namespace kolm
