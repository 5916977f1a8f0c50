#ifndef KOLM_SG_BASE_TEXT_HPP
#define KOLM_SG_BASE_TEXT_HPP

// The abstract text node: lines of text, a character height and the
// justification, with the measuring operations through which widgets fit a
// text into a box without knowing which font draws it. Every measure takes the
// height as an argument, so a caller can ask how the text would measure at
// any height. It has no class name of its own: a text node never answers
// "kolm::sg::base_text".

#include <string>

#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/node.hpp"
#include "sg/text_enums.hpp"

namespace kolm {
namespace sg {

class base_text : public node {
 public:
  mf_string strings;         // top line first
  sf<float> height;          // nominal character height, scene units
  sf_enum<sg::hjust> hjust;  // each line
  sf_enum<sg::vjust> vjust;  // the whole block

  virtual float ascent(float a_height) const = 0;
  // a positive depth below the baseline
  virtual float descent(float a_height) const = 0;
  // distance between two consecutive baselines
  virtual float y_advance(float a_height) const = 0;
  // box of the unjustified block: first baseline at y = 0, lines from x = 0
  virtual void get_bounds(float a_height, float& a_mn_x, float& a_mn_y, float& a_mn_z, float& a_mx_x, float& a_mx_y,
                          float& a_mx_z) const = 0;
  // the longest leading part of the line that fits the width
  virtual bool truncate(const std::string& a_line, float a_height, float a_width, std::string& a_out) const = 0;

  ~base_text() override {}

 protected:
  static const auto& s_fields() {
    static const field_table t(&base_text::strings, &base_text::height, &base_text::hjust, &base_text::vjust);
    return t;
  }
  base_text() : height(1.0f), hjust(left), vjust(bottom) { s_fields().add_to(*this); }
  base_text(const base_text& from) : node(from) { s_fields().add_copies(*this, from); }
  base_text& operator=(const base_text& from) {
    node::operator=(from);
    s_fields().assign(*this, from);
    return *this;
  }
};

}  // namespace sg
}  // namespace kolm

#endif
