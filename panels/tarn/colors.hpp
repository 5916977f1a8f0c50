#ifndef TARN_PANELS_COLORS_HPP
#define TARN_PANELS_COLORS_HPP

// The colour chooser: a result line over six bands of swatches, one per
// colour of the "default" table, and a bottom band with "C" and "Ok".
// Pressing a swatch makes value that colour's text (its three components
// and its name), "C" empties it, Ok runs copies of the owner's callbacks
// taken at the last rebuild.

#include <ostream>
#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "panels/tarn/input_panel.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/node.hpp"

namespace tarn {
namespace sg {

class colors : public input_panel<kolm::sg::node> {
 public:
  KOLM_CLASS_NAME("tarn::sg::colors")
  KOLM_CLASS_CAST(colors, kolm::sg::node)
  kolm::sg::node* copy() const override { return new colors(*this); }
  KOLM_CLASS_CLS()
  ~colors() override {}

 private:
  static const auto& s_fields() {
    static const kolm::sg::field_table t(&colors::width, &colors::height, &colors::back_color, &colors::front_color,
                                         &colors::border_color, &colors::arm_color, &colors::value,
                                         &colors::text_width_factor, &colors::text_height_factor);
    return t;
  }

 public:
  colors() : value(std::string()) { s_fields().add_to(*this); }
  // same field values and copies of the callbacks; built at its first
  // traversal
  colors(const colors& from) : input_panel(from) { s_fields().add_copies(*this, from); }

  // The colour text of a swatch: the components as a default stream writes
  // them, then the name, separated by single blanks.
  static std::string color_text(const kolm::colorf& a_color, const std::string& a_name);

  // Rebuilds the swatches and keys from the fields; not virtual. The stream
  // gets the line of a missing table index.
  void update_sg(std::ostream& a_out);
  // 0.8 of the window's width, half its height
  void fit(float a_width, float a_height) override;

  // A swatch or the "C" key: value becomes the label, or empty for "C".
  using button_cbk = key_cbk<colors>;

  kolm::sg::sf_string value;

 private:
  colors& operator=(const colors&) = delete;
  void rebuild(std::ostream& a_out) override { update_sg(a_out); }
};

// 1: redraw
template <>
int key_cbk<colors>::action();

}  // namespace sg
}  // namespace tarn

#endif
