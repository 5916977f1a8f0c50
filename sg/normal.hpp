#ifndef KOLM_SG_NORMAL_HPP
#define KOLM_SG_NORMAL_HPP

// Sets the current normal of the back end; the traversal state has no normal.

#include <string>

#include "core/class_name.hpp"
#include "core/vec.hpp"
#include "sg/field.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class normal : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::normal")
  KOLM_CLASS_CAST(normal, node)
  node* copy() const override { return new normal(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;

  normal() : vec(vec3f(0.0f, 0.0f, 1.0f)) { add_field(&vec); }
  ~normal() override {}
  normal(const normal& from) : node(from), vec(from.vec) { add_field(&vec); }
  normal& operator=(const normal& from) {
    node::operator=(from);
    vec = from.vec;
    return *this;
  }

  sf_vec<vec3f, float> vec;
};

}  // namespace sg
}  // namespace kolm

#endif
