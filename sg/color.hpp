#ifndef KOLM_SG_COLOR_HPP
#define KOLM_SG_COLOR_HPP

// Sets the drawing colour for the nodes that follow it in its separator.

#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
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

  static const auto& s_fields() {
    static const field_table t(&color::rgb, &color::transparency);
    return t;
  }
  color() : rgb(colorf(0.8f, 0.8f, 0.8f)), transparency(0.0f) { s_fields().add_to(*this); }
  ~color() override {}
  color(const color& from) : node(from) { s_fields().add_copies(*this, from); }
  color& operator=(const color& from) {
    node::operator=(from);
    s_fields().assign(*this, from);
    return *this;
  }

  sf_vec<colorf, float> rgb;
  sf<float> transparency;  // alpha is 1 - transparency

 private:
  void set_state(state& s) const;
};

// A colour node of this colour and transparency, appended to a group.
color& add_color(group& a_to, const colorf& a_rgb, float a_transparency);

}  // namespace sg
}  // namespace kolm

#endif
