#ifndef KOLM_PLOT_INFOS_HPP
#define KOLM_PLOT_INFOS_HPP

// A node that carries a list of strings and draws nothing. The event-display
// scene keeps one as its first node, holding the scene's title, and knows its
// own scene by it. (The framed statistics box of the plotter is another
// class, tarn::sg::infos.)

#include <string>

#include "core/class_name.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class infos : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::infos")
  KOLM_CLASS_CAST(infos, node)
  node* copy() const override { return new infos(*this); }
  KOLM_CLASS_CLS()
  ~infos() override {}

  static const auto& s_fields() {
    static const field_table t(&infos::strings);
    return t;
  }
  infos() { s_fields().add_to(*this); }
  infos(const infos& from) : node(from) { s_fields().add_copies(*this, from); }
  infos& operator=(const infos& from) {
    node::operator=(from);
    s_fields().assign(*this, from);
    return *this;
  }

  mf_string strings;
};

}  // namespace sg
}  // namespace kolm

#endif
