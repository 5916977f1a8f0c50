#ifndef KOLM_SG_DRAW_STYLE_HPP
#define KOLM_SG_DRAW_STYLE_HPP

// Line width, line pattern and point size for the nodes that follow it in its
// separator. Every style records the three values in the traversal state;
// only the lines and points styles pass one of them to the back end.

#include <string>

#include "core/class_name.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
#include "sg/node.hpp"
#include "sg/state.hpp"

namespace kolm {
namespace sg {

class draw_style : public node {
 public:
  // 1 lines, 2 points; any other value selects neither (a 32-bit value
  // read back from a file may be any number)
  enum e_style : int { filled = 0, lines = 1, points = 2 };

  KOLM_CLASS_NAME("kolm::sg::draw_style")
  // cast is the node's: only "kolm::sg::node" answers
  node* copy() const override { return new draw_style(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  bool write(write_action& action) override;

  static const auto& s_fields() {
    static const field_table t(&draw_style::style, &draw_style::line_width, &draw_style::line_pattern,
                               &draw_style::point_size);
    return t;
  }
  draw_style() : style(filled), line_width(1.0f), line_pattern(0xffff), point_size(1.0f) { s_fields().add_to(*this); }
  ~draw_style() override {}
  draw_style(const draw_style& from) : node(from) { s_fields().add_copies(*this, from); }
  draw_style& operator=(const draw_style& from) {
    node::operator=(from);
    s_fields().assign(*this, from);
    return *this;
  }

  sf_enum<e_style> style;
  sf<float> line_width;
  sf<unsigned short> line_pattern;
  sf<float> point_size;

 private:
  void set_state(state& s) const;
};

// A lines style of this width and dash pattern, appended to a group.
draw_style& add_lines_style(group& a_to, float a_width, unsigned short a_pattern);

}  // namespace sg
}  // namespace kolm

#endif
