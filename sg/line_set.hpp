#ifndef KOLM_SG_LINE_SET_HPP
#define KOLM_SG_LINE_SET_HPP

// Polylines, each a flat x, y, z list drawn as one line strip. A line set
// adds nothing to a bounding box.

#include <string>

#include "core/class_name.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class line_set : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::line_set")
  KOLM_CLASS_CAST(line_set, node)
  node* copy() const override { return new line_set(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  // Stops at the first polyline hit and becomes the picked node, in both
  // pick modes: it adds no pick result.
  void pick(pick_action& action) override;
  bool write(write_action& action) override;

  static const auto& s_fields() {
    static const field_table t(&line_set::xyzs);
    return t;
  }
  line_set() { s_fields().add_to(*this); }
  ~line_set() override {}
  line_set(const line_set& from) : node(from) { s_fields().add_copies(*this, from); }
  line_set& operator=(const line_set& from) {
    node::operator=(from);
    s_fields().assign(*this, from);
    return *this;
  }

  mf_std_vec<float> xyzs;
};

}  // namespace sg
}  // namespace kolm

#endif
