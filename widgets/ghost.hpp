#ifndef KOLM_WIDGETS_GHOST_HPP
#define KOLM_WIDGETS_GHOST_HPP

// An invisible rectangle centred on the origin that can be picked and
// carries callbacks, which the viewer queues when the pointer is released
// over it. It draws nothing and adds nothing to a bounding box.

#include <string>

#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class ghost : public node {
 public:
  static const std::string& s_class();
  void* cast(const std::string& a_class) const override;
  node* copy() const override { return new ghost(*this); }
  const std::string& s_cls() const override { return s_class(); }
  void pick(pick_action& action) override;
  ~ghost() override {}

  ghost();
  ghost(const ghost& from);

  sf<float> width;
  sf<float> height;
  kolm::sg::cbks cbks;

 private:
  ghost& operator=(const ghost&) = delete;
  void add_fields() {
    add_field(&width);
    add_field(&height);
  }
};

}  // namespace sg
}  // namespace kolm

#endif
