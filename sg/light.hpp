#ifndef KOLM_SG_LIGHT_HPP
#define KOLM_SG_LIGHT_HPP

// Directional lights. A light lasts for the rest of its separator, which
// switches off the lights turned on inside it when it ends.

#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "core/vec.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class torche : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::torche")
  KOLM_CLASS_CAST(torche, node)
  node* copy() const override { return new torche(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;

  static const auto& s_fields() {
    static const field_table t(&torche::color, &torche::direction, &torche::on);
    return t;
  }
  torche() : color(colorf(1.0f, 1.0f, 1.0f)), direction(vec3f(0.0f, 0.0f, -1.0f)), on(true) {
    s_fields().add_to(*this);
  }
  ~torche() override {}
  torche(const torche& from) : node(from) { s_fields().add_copies(*this, from); }
  torche& operator=(const torche& from) {
    node::operator=(from);
    s_fields().assign(*this, from);
    return *this;
  }

  sf_vec<colorf, float> color;
  sf_vec<vec3f, float> direction;  // the direction the light travels
  sf<bool> on;

 protected:
  // enables the next light of the traversal shining along d
  void enable(render_action& action, const vec3f& d);
};

// A light that follows the camera: its direction is turned by the
// orientation that the camera recorded earlier in the same traversal.
class head_light : public torche {
 public:
  KOLM_CLASS_NAME("kolm::sg::head_light")
  KOLM_CLASS_CAST(head_light, torche)
  node* copy() const override { return new head_light(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;

  head_light() {}
  ~head_light() override {}
  head_light(const head_light& from) : torche(from) {}
  head_light& operator=(const head_light& from) {
    torche::operator=(from);
    return *this;
  }
};

}  // namespace sg
}  // namespace kolm

#endif
