/*
 * A node with a single vector field, which rendering sends to the back end. Construction, copying
 * and assignment all go through one static field table, so the list of members is written in one
 * place.
 */
#ifndef KOLM_SG_NORMAL_HPP
#define KOLM_SG_NORMAL_HPP

// Sets the current normal of the back end; the traversal state has no normal.

#include <string>

#include "core/class_name.hpp"
#include "core/vec.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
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

  static const auto& s_fields() {
    // Built on the first call; it holds a pointer to member, not an address in some object, so one
    // table serves all instances.
    static const field_table t(&normal::vec);
    return t;
  }
  normal() : vec(vec3f(0.0f, 0.0f, 1.0f)) { s_fields().add_to(*this); }
  ~normal() override {}
  // node(from) starts with an empty registry, so the new object's own field has to be registered
  // here.
  normal(const normal& from) : node(from) { s_fields().add_copies(*this, from); }
  normal& operator=(const normal& from) {
    node::operator=(from);
    s_fields().assign(*this, from);
    return *this;
  }

  sf_vec<vec3f, float> vec;
};

}  // namespace sg
}  // namespace kolm

#endif
