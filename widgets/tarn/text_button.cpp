#include "widgets/tarn/text_button.hpp"

namespace tarn {
namespace sg {

// arm_color is registered after all the text's fields
text_button::text_button() : text(), base_button(back_color) { add_field(&arm_color); }

text_button::text_button(const text_button& from) : text(from), base_button(from, back_color) { add_field(&arm_color); }

void text_button::set_label(const std::string& a_label) {
  strings.clear();
  strings.add(a_label);
  strings.touch();
}

}  // namespace sg
}  // namespace tarn
