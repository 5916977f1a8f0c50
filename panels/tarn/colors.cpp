#include "panels/tarn/colors.hpp"

#include <sstream>

#include "panels/input_panel.hpp"
#include "panels/tarn/panel_keys.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/search_action.hpp"
#include "style/style_colormap.hpp"
#include "widgets/base_button.hpp"
#include "widgets/tarn/text_button.hpp"

namespace tarn {
namespace sg {

const std::string& colors::s_clear() {
  static const std::string s_v("C");
  return s_v;
}
const std::string& colors::s_enter() {
  static const std::string s_v("Ok");
  return s_v;
}

colors::colors()
    : width(1.0f),
      height(1.0f),
      back_color(kolm::colorf(1.0f, 1.0f, 1.0f)),
      front_color(kolm::colorf(0.0f, 0.0f, 0.0f)),
      border_color(kolm::colorf(0.0f, 0.0f, 0.0f)),
      arm_color(kolm::sg::button_arm_grey()),
      value(std::string()),
      text_width_factor(0.9f),
      text_height_factor(0.9f) {
  add_fields();
}

colors::colors(const colors& from)
    : kolm::sg::node(from),
      width(from.width),
      height(from.height),
      back_color(from.back_color),
      front_color(from.front_color),
      border_color(from.border_color),
      arm_color(from.arm_color),
      value(from.value),
      text_width_factor(from.text_width_factor),
      text_height_factor(from.text_height_factor),
      cbks(from.cbks) {
  add_fields();
}

colors::~colors() { m_sep.clear(); }

void colors::add_fields() {
  add_field(&width);
  add_field(&height);
  add_field(&back_color);
  add_field(&front_color);
  add_field(&border_color);
  add_field(&arm_color);
  add_field(&value);
  add_field(&text_width_factor);
  add_field(&text_height_factor);
}

namespace {

std::string component(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

std::string colors::color_text(const kolm::colorf& a_color, const std::string& a_name) {
  return component(a_color.r()) + " " + component(a_color.g()) + " " + component(a_color.b()) + " " + a_name;
}

void colors::update_sg(std::ostream& a_out) {
  m_sep.clear();
  const float W = width.value();
  const float H = height.value();
  if (!(W > 0.0f) || !(H > 0.0f)) return;

  const kolm::sg::style_default_colormap table;
  const unsigned int N = static_cast<unsigned int>(table.size());
  const float u = W / 11.0f;
  const float h = H * 0.125f;
  const panel_look look = look_of(*this);

  for (unsigned int r = 0; r < 6; ++r) {
    for (unsigned int c = 0; c < 11; ++c) {
      const unsigned int i = 11 * r + c;
      if (i >= N) break;
      kolm::sg::style_colormap::const_iterator it = table.find(i);
      if (it == table.end()) {
        a_out << "tarn::sg::colors::update_sg :"
              << " index " << i << " not found in default colormap." << std::endl;
        continue;
      }
      const kolm::colorf& rgb = it->second.second;
      text_button& b = add_key(m_sep, look, u / 2.0f - W / 2.0f + float(c) * u, H / 2.0f - 1.5f * h - float(r) * h, u,
                               h, std::string());
      b.back_color = rgb;
      b.cbks.add(new button_cbk(*this, color_text(rgb, it->second.first)));
    }
  }

  add_result_line(m_sep, look, 0.0f, H / 2.0f - h / 2.0f, W, h, value.value());

  text_button& clear = add_key(m_sep, look, u / 2.0f - W / 2.0f, h / 2.0f - H / 2.0f, u, h, s_clear());
  clear.cbks.add(new button_cbk(*this, s_clear()));
  text_button& ok = add_key(m_sep, look, W / 2.0f - u / 2.0f, h / 2.0f - H / 2.0f, u, h, s_enter());
  kolm::sg::append_copies(cbks, ok.cbks);
}

void colors::render(kolm::sg::render_action& action) {
  update_if_touched(action.out());
  m_sep.render(action);
}

void colors::pick(kolm::sg::pick_action& action) {
  update_if_touched(action.out());
  m_sep.pick(action);
}

void colors::search(kolm::sg::search_action& action) {
  kolm::sg::node::search(action);
  if (action.done()) return;
  update_if_touched(action.out());
  m_sep.group::search(action);
}

int colors::button_cbk::action() {
  if (!panel) return 0;
  panel->value = label == s_clear() ? std::string() : label;
  return 1;
}

}  // namespace sg
}  // namespace tarn
