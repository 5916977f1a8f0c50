#ifndef KOLM_WIDGETS_GHOST_HPP
#define KOLM_WIDGETS_GHOST_HPP

// An invisible rectangle centred on the origin that can be picked and
// carries callbacks, which the viewer queues when the pointer is released
// over it. It draws nothing and adds nothing to a bounding box.

#include <string>

#include "core/class_name.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class ghost : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::ghost")
  KOLM_CLASS_CAST(ghost, node)
  node* copy() const override { return new ghost(*this); }
  KOLM_CLASS_CLS()
  void pick(pick_action& action) override;
  ~ghost() override {}

  static const auto& s_fields() {
    static const field_table t(&ghost::width, &ghost::height);
    return t;
  }
  ghost();
  ghost(const ghost& from);

  sf<float> width;
  sf<float> height;
  kolm::sg::cbks cbks;

 private:
  ghost& operator=(const ghost&) = delete;
};

}  // namespace sg
}  // namespace kolm

#endif
