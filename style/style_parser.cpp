#include "style/style_parser.hpp"

#include <cstddef>
#include <utility>

#include "core/strings.hpp"

namespace kolm {
namespace sg {

namespace {

const char s_parse[] = "style_parser::parse :";

// the one diagnostic line of a failed parse
void bad(std::ostream& a_out, const std::string& a_text, const std::string& a_item, const char* a_ending) {
  a_out << s_parse << " in " << sout(a_text) << " : " << sout(a_item) << a_ending << std::endl;
}

template <class E>
struct word_value {
  const char* word;
  E value;
};

// the word's value; else the table's first value and false
template <class E, std::size_t N>
bool lookup(const word_value<E> (&a_table)[N], const std::string& a_word, E& a_value) {
  for (const word_value<E>& e : a_table) {
    if (a_word == e.word) {
      a_value = e.value;
      return true;
    }
  }
  a_value = a_table[0].value;
  return false;
}

const word_value<marker_style> s_marker_styles[] = {{"dot", marker_dot},
                                                    {"plus", marker_plus},
                                                    {"asterisk", marker_asterisk},
                                                    {"cross", marker_cross},
                                                    {"star", marker_star},
                                                    {"circle_line", marker_circle_line},
                                                    {"circle_filled", marker_circle_filled},
                                                    {"triangle_up_line", marker_triangle_up_line},
                                                    {"triangle_up_filled", marker_triangle_up_filled},
                                                    {"triangle_down_line", marker_triangle_down_line},
                                                    {"triangle_down_filled", marker_triangle_down_filled},
                                                    {"david_star_line", marker_david_star_line},
                                                    {"david_star_filled", marker_david_star_filled},
                                                    {"swiss_cross_line", marker_swiss_cross_line},
                                                    {"swiss_cross_filled", marker_swiss_cross_filled},
                                                    {"diamond_line", marker_diamond_line},
                                                    {"diamond_filled", marker_diamond_filled},
                                                    {"square_line", marker_square_line},
                                                    {"square_filled", marker_square_filled},
                                                    {"penta_star_line", marker_penta_star_line},
                                                    {"penta_star_filled", marker_penta_star_filled}};

const word_value<area_style> s_area_styles[] = {
    {"solid", area_solid}, {"hatched", area_hatched}, {"checker", area_checker}, {"edged", area_edged}};

const word_value<hatching_policy> s_hatching_policies[] = {{"none", hatching_none},
                                                           {"right", hatching_right},
                                                           {"left", hatching_left},
                                                           {"left_and_right", hatching_left_and_right}};

const word_value<projection_type> s_projection_types[] = {{"none", projection_none},
                                                          {"rz", projection_rz},
                                                          {"phiz", projection_phiz},
                                                          {"zr", projection_zr},
                                                          {"zphi", projection_zphi}};

const word_value<painting_policy> s_painting_policies[] = {{"uniform", painting_uniform},
                                                           {"by_value", painting_by_value},
                                                           {"by_level", painting_by_level},
                                                           {"grey_scale", painting_grey_scale},
                                                           {"violet_to_red", painting_violet_to_red},
                                                           {"grey_scale_inverse", painting_grey_scale_inverse}};

const word_value<hjust> s_hjusts[] = {{"left", left}, {"center", center}, {"right", right}};
const word_value<vjust> s_vjusts[] = {{"bottom", bottom}, {"middle", middle}, {"top", top}};
const word_value<winding_type> s_windings[] = {{"ccw", ccw}, {"cw", cw}};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A named pattern, or hexadecimal digits (after an optional 0x, the first
// character that is no digit ends them) of which the low 16 bits are kept.
bool line_pattern_word(const std::string& a_word, unsigned short& a_value) {
  if (a_word == "solid")
    a_value = 0xffff;
  else if (a_word == "dashed")
    a_value = 0x00ff;
  else if (a_word == "dotted")
    a_value = 0x1111;
  else if (a_word == "dash_dotted")
    a_value = 0x1c47;
  else {
    std::size_t i = 0;
    if (a_word.size() > 2 && a_word[0] == '0' && (a_word[1] == 'x' || a_word[1] == 'X') && hex_digit(a_word[2]) >= 0)
      i = 2;
    if (i >= a_word.size() || hex_digit(a_word[i]) < 0) {
      a_value = 0xffff;
      return false;
    }
    unsigned int v = 0;
    for (; i < a_word.size(); ++i) {
      int d = hex_digit(a_word[i]);
      if (d < 0) break;
      v = ((v << 4) | static_cast<unsigned int>(d)) & 0xffffu;
    }
    a_value = static_cast<unsigned short>(v);
  }
  return true;
}

// A font is a file name searched along the font path, never a path: a
// style must not reach files elsewhere.
bool bare_file_name(const std::string& a_word) {
  return a_word.find('/') == std::string::npos && a_word != "." && a_word != "..";
}

enum keyword {
  k_color,
  k_highlight_color,
  k_back_color,
  k_line_pattern,
  k_marker_style,
  k_area_style,
  k_modeling,
  k_light_model,
  k_tick_modeling,
  k_encoding,
  k_smoothing,
  k_hinting,
  k_enforced,
  k_cut,
  k_options,
  k_color_mapping,
  k_painting,
  k_hatching,
  k_projection,
  k_font,
  k_line_width,
  k_marker_size,
  k_font_size,
  k_transparency,
  k_back_transparency,
  k_back_shadow,
  k_multi_node_limit,
  k_divisions,
  k_rotation_steps,
  k_angle,
  k_scale,
  k_offset,
  k_strip_width,
  k_spacing,
  k_visible,
  k_editable,
  k_automated,
  k_bar_offset,
  k_bar_width,
  k_translation,
  k_front_face,
  k_hjust,
  k_vjust
};

const std::map<std::string, keyword>& keywords() {
  static const std::map<std::string, keyword> s_v = {{"color", k_color},
                                                     {"highlight_color", k_highlight_color},
                                                     {"back_color", k_back_color},
                                                     {"line_pattern", k_line_pattern},
                                                     {"marker_style", k_marker_style},
                                                     {"area_style", k_area_style},
                                                     {"modeling", k_modeling},
                                                     {"light_model", k_light_model},
                                                     {"tick_modeling", k_tick_modeling},
                                                     {"encoding", k_encoding},
                                                     {"smoothing", k_smoothing},
                                                     {"hinting", k_hinting},
                                                     {"enforced", k_enforced},
                                                     {"cut", k_cut},
                                                     {"options", k_options},
                                                     {"color_mapping", k_color_mapping},
                                                     {"painting", k_painting},
                                                     {"hatching", k_hatching},
                                                     {"projection", k_projection},
                                                     {"font", k_font},
                                                     {"line_width", k_line_width},
                                                     {"marker_size", k_marker_size},
                                                     {"font_size", k_font_size},
                                                     {"transparency", k_transparency},
                                                     {"back_transparency", k_back_transparency},
                                                     {"back_shadow", k_back_shadow},
                                                     {"multi_node_limit", k_multi_node_limit},
                                                     {"divisions", k_divisions},
                                                     {"rotation_steps", k_rotation_steps},
                                                     {"angle", k_angle},
                                                     {"scale", k_scale},
                                                     {"offset", k_offset},
                                                     {"strip_width", k_strip_width},
                                                     {"spacing", k_spacing},
                                                     {"visible", k_visible},
                                                     {"editable", k_editable},
                                                     {"automated", k_automated},
                                                     {"bar_offset", k_bar_offset},
                                                     {"bar_width", k_bar_width},
                                                     {"translation", k_translation},
                                                     {"front_face", k_front_face},
                                                     {"hjust", k_hjust},
                                                     {"vjust", k_vjust}};
  return s_v;
}

// Three words as floats, stored only when all three read; the first that
// does not read is reported.
bool three_floats(const std::vector<std::string>& a_words, const std::string& a_text, std::ostream& a_out,
                  float (&a_values)[3]) {
  float v[3];
  for (std::size_t i = 0; i < 3; ++i) {
    if (!to<float>(a_words[i + 1], v[i])) {
      bad(a_out, a_text, a_words[i + 1], " not a number.");
      return false;
    }
  }
  for (std::size_t i = 0; i < 3; ++i) a_values[i] = v[i];
  return true;
}

}  // namespace

style_parser::style_parser() { set_defaults(); }

void style_parser::set_defaults() {
  color = colorf(0, 0, 0);
  highlight_color = colorf(0, 0, 0);
  back_color = colorf(1, 1, 1);
  line_pattern = 0xffff;
  marker_style = marker_dot;
  area_style = area_solid;
  modeling = modeling_boxes();
  light_model = light_model_phong();
  tick_modeling = tick_modeling_hippo();
  encoding = encoding_none();
  smoothing = false;
  hinting = false;
  enforced = false;
  cut.clear();
  options.clear();
  color_mapping.clear();
  painting = painting_uniform;
  hatching = hatching_none;
  projection = projection_none;
  font = "default";
  line_width = 1;
  marker_size = 1;
  font_size = 10;
  transparency = 0;
  back_transparency = 0;
  back_shadow = 0;
  multi_node_limit = -1;
  divisions = 510;
  rotation_steps = 24;
  angle = 0.7853982f;
  scale = 1;
  offset = 0;
  strip_width = 0;
  spacing = 0.05f;
  visible = true;
  editable = false;
  automated = true;
  bar_offset = 0.25f;
  bar_width = 0.5f;
  translation = vec3f(0, 0, 0);
  front_face = ccw;
  hjust = left;
  vjust = bottom;
}

void style_parser::reset() {
  set_defaults();
  highlight_color = colorf(0.824231f, 0.824231f, 0.824231f);
}

void style_parser::get_lines(const std::string& a_text, std::vector<std::string>& a_lines) {
  a_lines.clear();
  if (a_text.empty()) return;
  std::string line;
  const std::size_t n = a_text.size();
  for (std::size_t i = 0; i < n; ++i) {
    char c = a_text[i];
    if (c == '\n') {
      a_lines.push_back(line);
      line.clear();
    } else if (c == '\\' && i + 1 < n && a_text[i + 1] == 'n') {
      a_lines.push_back(line);
      line.clear();
      ++i;
    } else {
      line += c;
    }
  }
  a_lines.push_back(line);
}

bool style_parser::check_2(unsigned int a_count, const std::string& a_text, const std::string& a_line,
                           std::ostream& a_out) {
  if (a_count == 2) return true;
  bad(a_out, a_text, a_line, " has a bad word count (two expected).");
  return false;
}

bool style_parser::check_bool(const std::string& a_word, const std::string& a_text, std::ostream& a_out,
                              bool& a_value) {
  bool v;
  if (!to(a_word, v)) {
    bad(a_out, a_text, a_word, " not a boolean.");
    return false;
  }
  a_value = v;
  return true;
}

bool style_parser::check_float(const std::string& a_word, const std::string& a_text, std::ostream& a_out,
                               float& a_value) {
  float v;
  if (!to<float>(a_word, v)) {
    bad(a_out, a_text, a_word, " not a float.");
    return false;
  }
  a_value = v;
  return true;
}

bool style_parser::check_int(const std::string& a_word, const std::string& a_text, std::ostream& a_out, int& a_value) {
  int v;
  if (!to<int>(a_word, v)) {
    bad(a_out, a_text, a_word, " not an int.");
    return false;
  }
  a_value = v;
  return true;
}

bool style_parser::check_uint(const std::string& a_word, const std::string& a_text, std::ostream& a_out,
                              unsigned int& a_value) {
  // no minus sign: "-1" is not 4294967295
  unsigned int v;
  if (!to<unsigned int>(a_word, v)) {
    bad(a_out, a_text, a_word, " not an unsigned int.");
    return false;
  }
  a_value = v;
  return true;
}

bool style_parser::shjust(const std::string& a_word, ::kolm::sg::hjust& a_value) {
  return lookup(s_hjusts, a_word, a_value);
}

bool style_parser::spainting_policy(const std::string& a_word, ::kolm::sg::painting_policy& a_value) {
  return lookup(s_painting_policies, a_word, a_value);
}

bool style_parser::parse(std::ostream& a_out, const std::map<std::string, style_colormap>& a_cmaps,
                         const std::string& a_text) {
  std::vector<std::string> lines;
  get_lines(a_text, lines);
  std::vector<std::string> ws;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line == "reset") {
      reset();
      continue;
    }
    words(line, " ", false, ws);
    if (ws.empty()) {
      bad(a_out, a_text, line, " has a bad word count (at least two expected).");
      return false;
    }
    const std::string& key = ws[0];
    auto it = keywords().find(key);
    if (it == keywords().end()) {
      bad(a_out, a_text, key, " bad option.");
      return false;
    }
    const unsigned int count = static_cast<unsigned int>(ws.size());

    // the colour keywords: a name (two words) or three numbers (four)
    colorf* rgb = nullptr;
    switch (it->second) {
      case k_color: rgb = &color; break;
      case k_highlight_color: rgb = &highlight_color; break;
      case k_back_color: rgb = &back_color; break;
      default: break;
    }
    if (rgb) {
      if (count == 2) {
        if (!find_color(a_cmaps, ws[1], *rgb)) {
          bad(a_out, a_text, ws[1], " not a color.");
          return false;
        }
      } else if (count == 4) {
        float v[3];
        if (!three_floats(ws, a_text, a_out, v)) return false;
        *rgb = colorf(v[0], v[1], v[2]);
      } else {
        bad(a_out, a_text, line, " has a bad word count (two or four expected).");
        return false;
      }
      continue;
    }

    switch (it->second) {
      case k_cut:
      case k_options:
      case k_color_mapping: {
        std::string joined;
        for (std::size_t i = 1; i < ws.size(); ++i) {
          if (i > 1) joined += ' ';
          joined += ws[i];
        }
        if (it->second == k_cut)
          cut = joined;
        else if (it->second == k_options)
          options = joined;
        else
          color_mapping = joined;
        continue;
      }
      case k_translation: {
        if (count != 4) {
          a_out << s_parse << " in " << sout(a_text) << " has a bad word count (four expected)." << std::endl;
          return false;
        }
        float v[3];
        if (!three_floats(ws, a_text, a_out, v)) return false;
        translation = vec3f(v[0], v[1], v[2]);
        continue;
      }
      default: break;
    }

    // every other keyword takes one value word
    if (!check_2(count, a_text, line, a_out)) return false;
    const std::string& word = ws[1];
    bool ok = true;
    const char* ending = nullptr;
    switch (it->second) {
      case k_line_pattern:
        ok = line_pattern_word(word, line_pattern);
        ending = " not a line pattern.";
        break;
      case k_marker_style:
        ok = lookup(s_marker_styles, word, marker_style);
        ending = " not a marker_style.";
        break;
      case k_area_style:
        ok = lookup(s_area_styles, word, area_style);
        ending = " not a area_style.";
        break;
      case k_painting:
        ok = spainting_policy(word, painting);
        ending = " not a painting_policy.";
        break;
      case k_hatching:
        ok = lookup(s_hatching_policies, word, hatching);
        ending = " not a hatching_policy.";
        break;
      case k_projection:
        ok = lookup(s_projection_types, word, projection);
        ending = " not a projection_type.";
        break;
      case k_front_face:
        ok = lookup(s_windings, word, front_face);
        ending = " not a winding type.";
        break;
      case k_hjust:
        ok = shjust(word, hjust);
        ending = " not a hjust.";
        break;
      case k_vjust:
        ok = lookup(s_vjusts, word, vjust);
        ending = " not a vjust.";
        break;
      case k_modeling: modeling = word; break;
      case k_light_model: light_model = word; break;
      case k_tick_modeling: tick_modeling = word; break;
      case k_encoding: encoding = word; break;
      case k_font:
        ok = bare_file_name(word);
        if (ok) font = word;
        ending = " not a font file name.";
        break;
      case k_smoothing:
        if (!check_bool(word, a_text, a_out, smoothing)) return false;
        break;
      case k_hinting:
        if (!check_bool(word, a_text, a_out, hinting)) return false;
        break;
      case k_enforced:
        if (!check_bool(word, a_text, a_out, enforced)) return false;
        break;
      case k_visible:
        if (!check_bool(word, a_text, a_out, visible)) return false;
        break;
      case k_editable:
        if (!check_bool(word, a_text, a_out, editable)) return false;
        break;
      case k_automated:
        if (!check_bool(word, a_text, a_out, automated)) return false;
        break;
      case k_multi_node_limit:
        if (!check_int(word, a_text, a_out, multi_node_limit)) return false;
        break;
      case k_divisions:
        if (!check_int(word, a_text, a_out, divisions)) return false;
        break;
      case k_rotation_steps:
        if (!check_uint(word, a_text, a_out, rotation_steps)) return false;
        break;
      case k_transparency:
      case k_back_transparency:
      case k_back_shadow: {
        float v = 0;
        if (!check_float(word, a_text, a_out, v)) return false;
        if (v < 0) v = 0;
        if (it->second == k_transparency)
          transparency = v;
        else if (it->second == k_back_transparency)
          back_transparency = v;
        else
          back_shadow = v;
        break;
      }
      default: {
        float* target = nullptr;
        switch (it->second) {
          case k_line_width: target = &line_width; break;
          case k_marker_size: target = &marker_size; break;
          case k_font_size: target = &font_size; break;
          case k_angle: target = &angle; break;
          case k_scale: target = &scale; break;
          case k_offset: target = &offset; break;
          case k_strip_width: target = &strip_width; break;
          case k_spacing: target = &spacing; break;
          case k_bar_offset: target = &bar_offset; break;
          case k_bar_width: target = &bar_width; break;
          default: break;
        }
        if (target && !check_float(word, a_text, a_out, *target)) return false;
        break;
      }
    }
    if (!ok) {
      bad(a_out, a_text, word, ending);
      return false;
    }
  }
  return true;
}

}  // namespace sg
}  // namespace kolm
