#ifndef KOLM_SG_DEPTH_TEST_HPP
#define KOLM_SG_DEPTH_TEST_HPP

// Switches the depth test for the nodes that follow it in its separator.

#include <string>

#include "core/class_name.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class depth_test : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::depth_test")
  // cast is the node's: only "kolm::sg::node" answers
  node* copy() const override { return new depth_test(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;

  static const auto& s_fields() {
    static const field_table t(&depth_test::on);
    return t;
  }
  depth_test() : on(true) { s_fields().add_to(*this); }
  ~depth_test() override {}
  depth_test(const depth_test& from) : node(from) { s_fields().add_copies(*this, from); }
  depth_test& operator=(const depth_test& from) {
    node::operator=(from);
    s_fields().assign(*this, from);
    return *this;
  }

  sf<bool> on;
};

}  // namespace sg
}  // namespace kolm

#endif
