/*
 * Computes colours for values in two ways. A by-value map parses a text into thresholds and
 * colours, then searches the thresholds at each lookup. The ramp maps compute the colour straight
 * from a level, and their constructors sample that same function for the bar; the stored limits
 * take no part in it.
 */
#include "style/color_map.hpp"

#include "core/strings.hpp"

namespace kolm {
namespace sg {

void* base_colormap::cast(const std::string&) const { return nullptr; }

void by_value_colormap::set_by_value(std::ostream& a_out, const style_colormaps& a_cmaps, const std::string& a_text,
                                     std::vector<float>& a_values, std::vector<colorf>& a_colors) {
  a_values.clear();
  a_colors.clear();
  std::vector<std::string> ws;
  words(a_text, " ", false, ws);
  const std::size_t w = ws.size();
  const std::size_t k = w / 2;
  if (k == 0) return;
  if (w % 2 == 0) {
    a_out << "by_value_colormap::set_by_value :"
          << " An odd number (" << w << " given) of words is expected in " << sout(a_text) << "." << std::endl;
    return;
  }
  colorf c;
  // The first word settles the order: when it is no colour, a number is expected there, so a
  // misspelt first colour is reported as not a number.
  const bool color_first = find_color(a_cmaps, ws[0], c);
  // For "red 1 green 2 blue", w = 5 and k = 2, hence 2 values and 3 colours.
  a_values.assign(color_first ? k : k + 1, 0.f);
  a_colors.assign(color_first ? k + 1 : k, colorf(0, 0, 0));
  std::size_t vi = 0, ci = 0;
  for (std::size_t i = 0; i < w; ++i) {
    const bool is_color = (i % 2 == 0) == color_first;
    if (is_color) {
      if (!find_color(a_cmaps, ws[i], a_colors[ci])) {
        a_out << "by_value_colormap::set_by_value :"
              << " in " << sout(a_text) << ", " << ws[i] << " not a color." << std::endl;
        a_values.clear();
        a_colors.clear();
        return;
      }
      ci++;
    } else {
      if (!to<float>(ws[i], a_values[vi])) {
        a_out << "by_value_colormap::set_by_value :"
              << " in " << sout(a_text) << ", " << ws[i] << " not a number." << std::endl;
        a_values.clear();
        a_colors.clear();
        return;
      }
      vi++;
    }
  }
}

colorf by_value_colormap::get_color(float a_x) const {
  const std::size_t n = values.size();
  const std::size_t m = colors.size();
  if (n == 0) return colorf(0, 0, 0);
  // The outer colours are open-ended, and a value equal to a threshold takes the colour above it:
  // with thresholds 1 and 2, 1 gives colors[1] and 2 gives colors[2].
  if (m == n + 1) {
    if (a_x < values[0]) return colors[0];
    for (std::size_t i = 1; i < n; ++i) {
      if (values[i - 1] <= a_x && a_x < values[i]) return colors[i];
    }
    return colors[n];
  }
  // One colour per interval: values outside take the nearest end colour, and not a number falls
  // through to black.
  if (m + 1 == n) {
    for (std::size_t i = 0; i < m; ++i) {
      if (values[i] <= a_x && a_x < values[i + 1]) return colors[i];
    }
    if (a_x < values[0]) return colors[0];
    if (a_x >= values[n - 1]) return colors[m - 1];
  }
  return colorf(0, 0, 0);
}

namespace {

// The level of ramp colour i of n: i / (n - 1); a ramp of one colour holds
// only level 0, so n = 1 never divides by zero.
float ramp_level(unsigned int i, unsigned int n) {
  if (n < 2) return 0.f;
  return float(i) * (1.f / float(n - 1));
}

// min and max kept as the values; the bar's n colours the map's at the ramp
// levels
void set_ramp(base_colormap& a_map, float a_min, float a_max, unsigned int a_n, colorf (*a_color_at)(float)) {
  a_map.values.push_back(a_min);
  a_map.values.push_back(a_max);
  a_map.colors.reserve(a_n);
  for (unsigned int i = 0; i < a_n; ++i) a_map.colors.push_back(a_color_at(ramp_level(i, a_n)));
}

// One channel of a fully saturated hue in degrees: rising to 60, full to 180, falling to 240, then
// 0. A single turn is added or taken, enough for hues of 0 .. 280 shifted by 120.
float hls_channel(float h) {
  if (h < 0) h += 360;
  if (h > 360) h -= 360;
  if (h < 60) return h / 60;
  if (h < 180) return 1;
  if (h < 240) return (240 - h) / 60;
  return 0;
}

}  // namespace

colorf grey_scale_colormap::get_grey(float a_x) {
  float g = a_x < 0 ? 0.f : (a_x > 1 ? 1.f : a_x);
  return colorf(g, g, g);
}

grey_scale_colormap::grey_scale_colormap(float a_min, float a_max, unsigned int a_n) {
  set_ramp(*this, a_min, a_max, a_n, get_grey);
}

colorf grey_scale_inverse_colormap::get_grey_inverse(float a_x) {
  float g = a_x < 0 ? 1.f : (a_x > 1 ? 0.f : 1 - a_x);
  return colorf(g, g, g);
}

grey_scale_inverse_colormap::grey_scale_inverse_colormap(float a_min, float a_max, unsigned int a_n) {
  set_ramp(*this, a_min, a_max, a_n, get_grey_inverse);
}

colorf violet_to_red_colormap::get_violet_to_red(float a_x) {
  float hue = 0;
  if (a_x < 0) {
    hue = 280;
  } else if (a_x > 1) {
    hue = 0;
  } else {
    hue = 280 - 280 * a_x;
    // The negated test also turns not a number, which passes both range checks above, into red.
    if (!(hue > 0)) hue = 0;
  }
  // At level 0, hue 280 gives red 400, wrapped to 40, so 40 / 60; green is 0 and blue, at 160, is
  // 1.
  return colorf(hls_channel(hue + 120), hls_channel(hue), hls_channel(hue - 120));
}

violet_to_red_colormap::violet_to_red_colormap(float a_min, float a_max, unsigned int a_n) {
  set_ramp(*this, a_min, a_max, a_n, get_violet_to_red);
}

}  // namespace sg
}  // namespace kolm
