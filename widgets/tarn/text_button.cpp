#include "widgets/tarn/text_button.hpp"

namespace tarn {
namespace sg {

const std::string& text_button::s_class() {
  static const std::string s_v("tarn::sg::text_button");
  return s_v;
}

void* text_button::cast(const std::string& a_class) const {
  text_button* self = const_cast<text_button*>(this);
  if (kolm::rcmp(a_class, s_class())) return static_cast<void*>(self);
  if (kolm::rcmp(a_class, text::s_class())) return static_cast<void*>(static_cast<text*>(self));
  if (void* p = kolm::sg::back_area::cast(a_class)) return p;
  return kolm::sg::base_button::cast(a_class);
}

// arm_color is registered after all the text's fields
text_button::text_button() : text(), base_button(back_color) { add_field(&arm_color); }

text_button::text_button(const text_button& from) : text(from), base_button(from, back_color) {
  add_field(&arm_color);
}

void text_button::set_label(const std::string& a_label) {
  strings.clear();
  strings.add(a_label);
  strings.touch();
}

}  // namespace sg
}  // namespace tarn
