#ifndef KOLM_STYLE_COLOR_MAP_HPP
#define KOLM_STYLE_COLOR_MAP_HPP

// Value-to-colour maps: the plotter turns bin heights (or their levels in
// 0 .. 1) into colours with them and draws colour bars from their values and
// colours. By-value maps take their thresholds and colours from a text;
// the grey, inverse grey and violet-to-red maps compute the colour of a level
// and keep a ramp of n colours for the bar; the constant map has one colour.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "style/style_colormap.hpp"

namespace kolm {
namespace sg {

class base_colormap {
 public:
  virtual colorf get_color(float value) const = 0;
  // the base answers no name (its definition gives null to the kinds' tests)
  virtual void* cast(const std::string& a_class) const = 0;
  virtual ~base_colormap() {}

  std::size_t value_count() const { return values.size(); }
  std::size_t color_count() const { return colors.size(); }
  // 0 past the end
  float value_at(std::size_t index) const { return index < values.size() ? values[index] : 0.f; }
  // grey (0.5, 0.5, 0.5) past the end
  colorf color_at(std::size_t index) const { return index < colors.size() ? colors[index] : colorf(0.5f, 0.5f, 0.5f); }

  std::vector<float> values;
  std::vector<colorf> colors;

 protected:
  base_colormap() {}
  base_colormap(const base_colormap&) = default;
  base_colormap& operator=(const base_colormap&) = default;
};

// Thresholds and colours read from a text of the form colour value colour ...
// value colour, or value colour value ... colour value.
class by_value_colormap : public base_colormap {
 public:
  KOLM_CLASS_NAME("kolm::sg::by_value_colormap")
  colorf get_color(float value) const override;
  KOLM_CLASS_CAST(by_value_colormap, base_colormap)
  ~by_value_colormap() override {}

  // empty: black for every value
  by_value_colormap() {}
  by_value_colormap(std::ostream& a_out, const style_colormaps& a_cmaps, const std::string& a_text) {
    set_by_value(a_out, a_cmaps, a_text, values, colors);
  }
  by_value_colormap(const by_value_colormap&) = default;
  by_value_colormap& operator=(const by_value_colormap&) = default;

  // Fills both lists from the text; a text that does not read (an even
  // number of words, a word that is not a colour or a number) is reported on
  // a_out and leaves both empty; none or one word empties them silently.
  static void set_by_value(std::ostream& a_out, const style_colormaps& a_cmaps, const std::string& a_text,
                           std::vector<float>& a_values, std::vector<colorf>& a_colors);
};

// min and max kept as the values; n greys from black to white for the bar.
class grey_scale_colormap : public base_colormap {
 public:
  KOLM_CLASS_NAME("kolm::sg::grey_scale_colormap")
  colorf get_color(float value) const override { return get_grey(value); }
  KOLM_CLASS_CAST(grey_scale_colormap, base_colormap)
  ~grey_scale_colormap() override {}

  grey_scale_colormap(float a_min, float a_max, unsigned int a_n);
  grey_scale_colormap(const grey_scale_colormap&) = default;
  grey_scale_colormap& operator=(const grey_scale_colormap&) = default;

  // the level clamped to 0 .. 1, as a grey
  static colorf get_grey(float value);
};

class grey_scale_inverse_colormap : public base_colormap {
 public:
  KOLM_CLASS_NAME("kolm::sg::grey_scale_inverse_colormap")
  colorf get_color(float value) const override { return get_grey_inverse(value); }
  KOLM_CLASS_CAST(grey_scale_inverse_colormap, base_colormap)
  ~grey_scale_inverse_colormap() override {}

  grey_scale_inverse_colormap(float a_min, float a_max, unsigned int a_n);
  grey_scale_inverse_colormap(const grey_scale_inverse_colormap&) = default;
  grey_scale_inverse_colormap& operator=(const grey_scale_inverse_colormap&) = default;

  // one minus the level clamped to 0 .. 1, as a grey
  static colorf get_grey_inverse(float value);
};

class violet_to_red_colormap : public base_colormap {
 public:
  KOLM_CLASS_NAME("kolm::sg::violet_to_red_colormap")
  colorf get_color(float value) const override { return get_violet_to_red(value); }
  KOLM_CLASS_CAST(violet_to_red_colormap, base_colormap)
  ~violet_to_red_colormap() override {}

  violet_to_red_colormap(float a_min, float a_max, unsigned int a_n);
  violet_to_red_colormap(const violet_to_red_colormap&) = default;
  violet_to_red_colormap& operator=(const violet_to_red_colormap&) = default;

  // hue 280 degrees (violet) at 0 down to 0 (red) at 1, full saturation,
  // lightness 0.5; the level clamped to 0 .. 1
  static colorf get_violet_to_red(float value);
};

class const_colormap : public base_colormap {
 public:
  KOLM_CLASS_NAME("kolm::sg::const_colormap")
  // the first colour; black while there is none
  colorf get_color(float) const override { return colors.empty() ? colorf(0, 0, 0) : colors[0]; }
  KOLM_CLASS_CAST(const_colormap, base_colormap)
  ~const_colormap() override {}

  // empty: the owner appends its colour
  const_colormap() {}
  explicit const_colormap(const colorf& a_color) { colors.push_back(a_color); }
  const_colormap(const const_colormap&) = default;
  const_colormap& operator=(const const_colormap&) = default;
};

}  // namespace sg
}  // namespace kolm

#endif
