/*
 * Turns the default colour table into a grid of keys, and a key press into the chosen colour's
 * text. update_sg drops the old nodes and lays everything out again from the current width, height
 * and value, giving each swatch a callback labelled with its color_text. The callback's action
 * stores that label in value, which the next rebuild shows in the result line.
 */
#include "panels/tarn/colors.hpp"

#include <sstream>

#include "panels/tarn/panel_keys.hpp"
#include "style/style_colormap.hpp"
#include "widgets/tarn/text_button.hpp"

namespace tarn {
namespace sg {

void colors::fit(float a_width, float a_height) { take_share(a_width, a_height, 0.8f, 0.5f); }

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
  // Written as negated comparisons so that a NaN size also leaves the panel empty.
  if (!(W > 0.0f) || !(H > 0.0f)) return;

  const kolm::sg::style_default_colormap table;
  const unsigned int N = static_cast<unsigned int>(table.size());
  const float u = W / 11.0f;
  // Eight equal bands: with H = 8, h is 1, the result line is centred at 3.5, the six swatch rows
  // run from 2.5 down to -2.5, and the bottom keys sit at -3.5.
  const float h = H * 0.125f;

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
      text_button& b =
          add_key(u / 2.0f - W / 2.0f + float(c) * u, H / 2.0f - 1.5f * h - float(r) * h, u, h, std::string());
      b.back_color = rgb;
      b.cbks.add(new button_cbk(*this, color_text(rgb, it->second.first)));
    }
  }

  add_result_line(0.0f, H / 2.0f - h / 2.0f, W, h, value.value());

  text_button& clear = add_key(u / 2.0f - W / 2.0f, h / 2.0f - H / 2.0f, u, h, s_clear());
  clear.cbks.add(new button_cbk(*this, s_clear()));
  add_ok_key(W / 2.0f - u / 2.0f, h / 2.0f - H / 2.0f, u, h, s_enter());
}

template <>
int key_cbk<colors>::action() {
  if (!panel) return 0;
  panel->value = label == colors::s_clear() ? std::string() : label;
  return 1;
}

}  // namespace sg
}  // namespace tarn
