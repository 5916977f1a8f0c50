#ifndef TARN_PANELS_NUMERIC_HPP
#define TARN_PANELS_NUMERIC_HPP

// The numeric keypad: a result line over twelve editing keys and a row of
// "C", "e" and "Ok", and a "Cancel" row when the owner gave cancel
// callbacks. The keys edit value by the rules of the number type; Ok and
// Cancel run copies of the owner's callbacks taken at the last rebuild.

#include <ostream>
#include <string>

#include "core/class_name.hpp"
#include "panels/number_type.hpp"
#include "panels/tarn/input_panel.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/node.hpp"

namespace tarn {
namespace sg {

class numeric : public input_panel<kolm::sg::node> {
 public:
  KOLM_CLASS_NAME("tarn::sg::numeric")
  KOLM_CLASS_CAST(numeric, kolm::sg::node)
  kolm::sg::node* copy() const override { return new numeric(*this); }
  KOLM_CLASS_CLS()
  ~numeric() override {}

 private:
  static const auto& s_fields() {
    static const kolm::sg::field_table t(&numeric::width, &numeric::height, &numeric::back_color, &numeric::front_color,
                                         &numeric::border_color, &numeric::arm_color, &numeric::value, &numeric::type,
                                         &numeric::text_width_factor, &numeric::text_height_factor);
    return t;
  }

 public:
  numeric() : value(std::string()), type(kolm::sg::number_real) { s_fields().add_to(*this); }
  // same field values and copies of both callback lists; built at its first
  // traversal, its keys then refer to the copy
  numeric(const numeric& from) : input_panel(from), cancel_cbks(from.cancel_cbks) {
    s_fields().add_copies(*this, from);
  }

  static const std::string& s_dot();
  static const std::string& s_sign();
  static const std::string& s_pow();

  // Rebuilds the keys from the fields; not virtual.
  void update_sg();
  // half the window's width and height
  void fit(float a_width, float a_height) override;

  // An editing key: edits its keypad's value by the key's text.
  using button_cbk = key_cbk<numeric>;

  kolm::sg::sf_string value;
  kolm::sg::sf_enum<kolm::sg::number_type> type;

  kolm::sg::cbks cancel_cbks;  // not empty: a Cancel row running copies of them

 private:
  numeric& operator=(const numeric&) = delete;
  void rebuild(std::ostream&) override { update_sg(); }
};

// 1: redraw
template <>
int key_cbk<numeric>::action();

}  // namespace sg
}  // namespace tarn

#endif
