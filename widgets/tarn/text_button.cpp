/*
 * Builds and copies text buttons, and sets their label.
 */
#include "widgets/tarn/text_button.hpp"

namespace tarn {
namespace sg {

// The text base is constructed first, so back_color exists for base_button.
text_button::text_button() : text(), base_button(back_color) { s_fields().add_to(*this); }

text_button::text_button(const text_button& from) : text(from), base_button(from, back_color) {
  s_fields().add_copies(*this, from);
}

void text_button::set_label(const std::string& a_label) {
  // Otherwise old lines would stay above the label.
  strings.clear();
  strings.add(a_label);
  strings.touch();
}

}  // namespace sg
}  // namespace tarn
