#ifndef TARN_WIDGETS_TEXT_BUTTON_HPP
#define TARN_WIDGETS_TEXT_BUTTON_HPP

// A text box that is also a button: nearly every button of the interface.
// The button part lies after the text part, so cast("kolm::sg::base_button")
// gives an address that differs from the node's.

#include <string>

#include "widgets/base_button.hpp"
#include "widgets/tarn/text.hpp"

namespace tarn {
namespace sg {

class text_button : public text, public kolm::sg::base_button {
 public:
  static const std::string& s_class();
  void* cast(const std::string& a_class) const override;
  kolm::sg::node* copy() const override { return new text_button(*this); }
  const std::string& s_cls() const override { return s_class(); }
  ~text_button() override {}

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
