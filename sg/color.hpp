#ifndef KOLM_SG_COLOR_HPP
#define KOLM_SG_COLOR_HPP

// Sets the drawing colour for the nodes that follow it in its separator.

#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "sg/field.hpp"
#include "sg/node.hpp"
#include "sg/state.hpp"

namespace kolm {
namespace sg {

class color : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::color")
  // cast is the node's: only "kolm::sg::node" answers
  node* copy() const override { return new color(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  bool write(write_action& action) override;

  color() : rgb(colorf(0.8f, 0.8f, 0.8f)), transparency(0.0f) { add_fields(); }
  ~color() override {}
  color(const color& from) : node(from), rgb(from.rgb), transparency(from.transparency) { add_fields(); }
  color& operator=(const color& from) {
    node::operator=(from);
    rgb = from.rgb;
    transparency = from.transparency;
    return *this;
  }

  sf_vec<colorf, float> rgb;
  sf<float> transparency;  // alpha is 1 - transparency

 private:
  void add_fields() {
    add_field(&rgb);
    add_field(&transparency);
  }
  void set_state(state& s) const;
};

}  // namespace sg
}  // namespace kolm

#endif
