#ifndef KOLM_SG_MATRIX_HPP
#define KOLM_SG_MATRIX_HPP

// The transform node: multiplies the current model matrix on the right by
// mtx (model := model x mtx) for the nodes after it in its container.

#include <string>

#include "core/class_name.hpp"
#include "core/mat4.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class matrix : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::matrix")
  KOLM_CLASS_CAST(matrix, node)
  node* copy() const override { return new matrix(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  void pick(pick_action& action) override;
  void bbox(bbox_action& action) override;
  bool write(write_action& action) override;
  void event(event_action& action) override;
  ~matrix() override {}

  static const auto& s_fields() {
    static const field_table t(&matrix::mtx);
    return t;
  }
  matrix();
  matrix(const matrix& from) : node(from) { s_fields().add_copies(*this, from); }
  matrix& operator=(const matrix& from) {
    node::operator=(from);
    s_fields().assign(*this, from);
    return *this;
  }

  sf_vec<mat4f, float> mtx;  // identity at construction
};

}  // namespace sg
}  // namespace kolm

#endif
