#include "panels/tarn/numeric.hpp"

#include "panels/input_panel.hpp"
#include "panels/tarn/panel_keys.hpp"
#include "sg/search_action.hpp"
#include "widgets/base_button.hpp"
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
const std::string& numeric::s_clear() {
  static const std::string s_v("C");
  return s_v;
}
const std::string& numeric::s_pow() {
  static const std::string s_v("e");
  return s_v;
}
const std::string& numeric::s_enter() {
  static const std::string s_v("Ok");
  return s_v;
}
const std::string& numeric::s_cancel() {
  static const std::string s_v("Cancel");
  return s_v;
}

numeric::numeric()
    : width(1.0f),
      height(1.0f),
      back_color(kolm::colorf(1.0f, 1.0f, 1.0f)),
      front_color(kolm::colorf(0.0f, 0.0f, 0.0f)),
      border_color(kolm::colorf(0.0f, 0.0f, 0.0f)),
      arm_color(kolm::sg::button_arm_grey()),
      value(std::string()),
      type(kolm::sg::number_real),
      text_width_factor(0.9f),
      text_height_factor(0.9f) {
  add_fields();
}

numeric::numeric(const numeric& from)
    : kolm::sg::node(from),
      width(from.width),
      height(from.height),
      back_color(from.back_color),
      front_color(from.front_color),
      border_color(from.border_color),
      arm_color(from.arm_color),
      value(from.value),
      type(from.type),
      text_width_factor(from.text_width_factor),
      text_height_factor(from.text_height_factor),
      cbks(from.cbks),
      cancel_cbks(from.cancel_cbks) {
  add_fields();
}

// the keys go first: their callbacks are copies, but they are the panel's
numeric::~numeric() { m_sep.clear(); }

void numeric::add_fields() {
  add_field(&width);
  add_field(&height);
  add_field(&back_color);
  add_field(&front_color);
  add_field(&border_color);
  add_field(&arm_color);
  add_field(&value);
  add_field(&type);
  add_field(&text_width_factor);
  add_field(&text_height_factor);
}

void numeric::update_sg() {
  m_sep.clear();
  const float W = width.value();
  const float H = height.value();
  if (!(W > 0.0f) || !(H > 0.0f)) return;

  const float n = cancel_cbks.empty() ? 6.0f : 7.0f;
  const float h = H / n;
  const float k = W / 3.0f;
  const panel_look look = look_of(*this);
  auto x_of = [&](int c) { return k / 2.0f - W / 2.0f + float(c) * k; };
  auto y_of = [&](int r) { return H / 2.0f - 1.5f * h - float(r) * h; };
  auto editing_key = [&](int r, int c, const std::string& label) {
    text_button& b = add_key(m_sep, look, x_of(c), y_of(r), k, h, label);
    b.cbks.add(new button_cbk(*this, label));
  };

  static const char* const digits[10] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0"};
  for (int i = 0; i < 10; ++i) editing_key(i / 3, i % 3, digits[i]);
  editing_key(3, 1, s_dot());
  editing_key(3, 2, s_sign());

  add_result_line(m_sep, look, 0.0f, H / 2.0f - h / 2.0f, W, h, value.value());

  editing_key(4, 0, s_clear());
  editing_key(4, 1, s_pow());
  text_button& ok = add_key(m_sep, look, x_of(2), y_of(4), k, h, s_enter());
  kolm::sg::append_copies(cbks, ok.cbks);
  if (!cancel_cbks.empty()) {
    text_button& cancel = add_key(m_sep, look, 0.0f, h / 2.0f - H / 2.0f, W, h, s_cancel());
    kolm::sg::append_copies(cancel_cbks, cancel.cbks);
  }
}

void numeric::render(kolm::sg::render_action& action) {
  update_if_touched();
  m_sep.render(action);
}

void numeric::pick(kolm::sg::pick_action& action) {
  update_if_touched();
  m_sep.pick(action);
}

void numeric::search(kolm::sg::search_action& action) {
  kolm::sg::node::search(action);
  if (action.done()) return;
  update_if_touched();
  m_sep.group::search(action);
}

int numeric::button_cbk::action() {
  if (!panel) return 0;
  std::string t = panel->value.value();
  if (kolm::sg::edit_number(panel->type.value(), label, t)) panel->value = t;
  return 1;
}

}  // namespace sg
}  // namespace tarn
