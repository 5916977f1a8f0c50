#ifndef TARN_WIDGETS_TEXT_BUTTON_HPP
#define TARN_WIDGETS_TEXT_BUTTON_HPP

// A text box that is also a button: nearly every button of the interface.
// The button part lies after the text part, so cast("kolm::sg::base_button")
// gives an address that differs from the node's.

#include <string>

#include "core/class_name.hpp"
#include "widgets/base_button.hpp"
#include "widgets/tarn/text.hpp"

namespace tarn {
namespace sg {

class text_button : public text, public kolm::sg::base_button {
 public:
  KOLM_CLASS_NAME("tarn::sg::text_button")
  KOLM_CLASS_CAST2(text_button, text, kolm::sg::base_button)
  kolm::sg::node* copy() const override { return new text_button(*this); }
  KOLM_CLASS_CLS()
  ~text_button() override {}

  // arm_color, from the button part, comes after all the text's fields
  static const auto& s_fields() {
    static const kolm::sg::field_table t(&text_button::arm_color);
    return t;
  }
  text_button();
  text_button(const text_button& from);

  // strings becomes the single line; always touched, even for the same label
  void set_label(const std::string& a_label);

 private:
  text_button& operator=(const text_button&) = delete;
};

}  // namespace sg
}  // namespace tarn

#endif
