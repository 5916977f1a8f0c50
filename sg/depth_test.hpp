#ifndef KOLM_SG_DEPTH_TEST_HPP
#define KOLM_SG_DEPTH_TEST_HPP

// Switches the depth test for the nodes that follow it in its separator.

#include <string>

#include "core/class_name.hpp"
#include "sg/field.hpp"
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

  depth_test() : on(true) { add_field(&on); }
  ~depth_test() override {}
  depth_test(const depth_test& from) : node(from), on(from.on) { add_field(&on); }
  depth_test& operator=(const depth_test& from) {
    node::operator=(from);
    on = from.on;
    return *this;
  }

  sf<bool> on;
};

}  // namespace sg
}  // namespace kolm

#endif
