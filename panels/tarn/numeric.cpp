/*
 * Lays out the keypad as a grid of three columns and applies its editing keys. update_sg gives
 * each editing key a callback holding the very text it shows, and key_cbk<numeric>::action passes
 * that text to edit_number with the number type. Ok and Cancel get copies of the owner's callbacks
 * instead and edit nothing themselves.
 */
#include "panels/tarn/numeric.hpp"

#include "panels/input_panel.hpp"
#include "panels/tarn/panel_keys.hpp"
#include "widgets/tarn/text_button.hpp"

namespace tarn {
namespace sg {

const std::string& numeric::s_dot() {
  static const std::string s_v(".");
  return s_v;
}
const std::string& numeric::s_sign() {
  static const std::string s_v("+/-");
  return s_v;
}
const std::string& numeric::s_pow() {
  static const std::string s_v("e");
  return s_v;
}

void numeric::fit(float a_width, float a_height) { take_share(a_width, a_height, 0.5f, 0.5f); }

void numeric::update_sg() {
  m_sep.clear();
  const float W = width.value();
  const float H = height.value();
  if (!(W > 0.0f) || !(H > 0.0f)) return;

  // The result line and five key rows, plus a seventh row for Cancel, which makes the others
  // lower.
  const float n = cancel_cbks.empty() ? 6.0f : 7.0f;
  const float h = H / n;
  const float k = W / 3.0f;
  auto x_of = [&](int c) { return k / 2.0f - W / 2.0f + float(c) * k; };
  auto y_of = [&](int r) { return H / 2.0f - 1.5f * h - float(r) * h; };
  auto editing_key = [&](int r, int c, const std::string& label) {
    text_button& b = add_key(x_of(c), y_of(r), k, h, label);
    b.cbks.add(new button_cbk(*this, label));
  };

  static const char* const digits[10] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0"};
  // Index 9, the "0", lands at row 3, column 0, beside the dot and the sign.
  for (int i = 0; i < 10; ++i) editing_key(i / 3, i % 3, digits[i]);
  editing_key(3, 1, s_dot());
  editing_key(3, 2, s_sign());

  add_result_line(0.0f, H / 2.0f - h / 2.0f, W, h, value.value());

  editing_key(4, 0, s_clear());
  editing_key(4, 1, s_pow());
  add_ok_key(x_of(2), y_of(4), k, h, s_enter());
  if (!cancel_cbks.empty()) {
    text_button& cancel = add_key(0.0f, h / 2.0f - H / 2.0f, W, h, s_cancel());
    kolm::sg::append_copies(cancel_cbks, cancel.cbks);
  }
}

template <>
int key_cbk<numeric>::action() {
  if (!panel) return 0;
  std::string t = panel->value.value();
  // edit_number works on a copy, so value changes only when it returns true; the redraw is asked
  // for either way.
  if (kolm::sg::edit_number(panel->type.value(), label, t)) panel->value = t;
  return 1;
}

}  // namespace sg
}  // namespace tarn
