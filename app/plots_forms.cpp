/*
 * Turns the text rows of two forms into typed values and stops at the first row that does not
 * read. The grid reader takes rows 0 to 2 and the settings reader rows 2 to 9, both through
 * value_at, so a form with too few rows gives empty text. Outputs read before a failing row keep
 * their new values.
 */
#include "app/plots_forms.hpp"

#include <limits>

#include "core/strings.hpp"
#include "style/style_colormap.hpp"
#include "style/style_parser.hpp"

namespace kolm {
namespace sg {

namespace {

const std::string& value_at(const std::vector<std::string>& values, size_t i) {
  // Static because the result is a reference, which must outlive the call when the index is past
  // the end.
  static const std::string s_empty;
  return i < values.size() ? values[i] : s_empty;
}

bool read_count(const std::string& text, const char* what, unsigned int& value, std::string& warning) {
  if (!kolm::to(text, value)) {
    warning = "not an unsigned int";
    return false;
  }
  if (value == 0) {
    warning = std::string("number of ") + what + " must be >=1";
    return false;
  }
  return true;
}

bool read_color(const std::string& text, colorf& color) {
  float r, g, b;
  if (!kolm::entries_color<float>(text, r, g, b)) return false;
  color = colorf(r, g, b);
  return true;
}

}  // namespace

bool grid_regions(unsigned int cols, unsigned int rows, unsigned int& count) {
  count = 0;
  if (cols == 0 || rows == 0) return false;
  // Dividing keeps the test itself from overflowing: with 32 bits and 65536 rows the limit is
  // 65535 cols.
  if (cols > std::numeric_limits<unsigned int>::max() / rows) return false;
  count = cols * rows;
  return true;
}

bool read_grid_form(const std::vector<std::string>& values, unsigned int& cols, unsigned int& rows, bool& clear,
                    std::string& warning) {
  warning.clear();
  if (!read_count(value_at(values, 0), "cols", cols, warning)) return false;
  if (!read_count(value_at(values, 1), "rows", rows, warning)) return false;
  unsigned int n;
  if (!grid_regions(cols, rows, n)) {
    warning = "not an unsigned int";
    return false;
  }
  if (!kolm::to(value_at(values, 2), clear)) {
    warning = "not a boolean";
    return false;
  }
  return true;
}

bool fit_grid_width(unsigned int ww, unsigned int wh, float height, float& width) {
  if (ww == 0 || wh == 0) return false;
  // The sides are cast first, since integer division would give 1 for 1920 x 1080 instead of about
  // 1.78.
  width = 1.001f * (float(ww) / float(wh)) * height;
  return true;
}

const std::vector<std::string>& painting_words() {
  // A word's position is its painting value: painting_word(1) gives "by_value".
  static const std::vector<std::string> s_words = {"uniform",    "by_value",      "by_level",
                                                   "grey_scale", "violet_to_red", "grey_scale_inverse"};
  return s_words;
}

const std::string& painting_word(int painting) {
  static const std::string s_none("none");
  const std::vector<std::string>& ws = painting_words();
  if (painting < 0 || size_t(painting) >= ws.size()) return s_none;
  return ws[size_t(painting)];
}

// The step numbers double as counts: a bad row 4 returns settings_background, which is 2, for the
// grid and infos steps already read.
unsigned int read_plotter_settings(const std::vector<std::string>& values, plotter_settings& s, std::string& warning) {
  warning.clear();
  if (!kolm::to(value_at(values, 2), s.grid_visible)) {
    warning = "not a boolean";
    return settings_grid;
  }
  if (!kolm::to(value_at(values, 3), s.infos_visible)) {
    warning = "not a boolean";
    return settings_infos;
  }
  if (!read_color(value_at(values, 4), s.back_color)) {
    warning = "get color failed";
    return settings_background;
  }
  // Row 6 is read ahead of row 5, so that a bad colour leaves the modeling and painting fields as
  // they were.
  if (!read_color(value_at(values, 6), s.bins_color)) {
    warning = "get color failed";
    return settings_bins;
  }
  s.bins_modeling = value_at(values, 5);
  const std::string& painting = value_at(values, 7);
  s.bins_painting_set = painting != "none";
  if (s.bins_painting_set) style_parser::spainting_policy(painting, s.bins_painting);
  if (!read_color(value_at(values, 8), s.func_color)) {
    warning = "get color failed";
    return settings_func_color;
  }
  if (!kolm::to(value_at(values, 9), s.func_line_width)) {
    warning = "not a number";
    return settings_func_width;
  }
  return settings_steps;
}

}  // namespace sg
}  // namespace kolm
