#ifndef KOLM_STYLE_STYLE_PARSER_HPP
#define KOLM_STYLE_STYLE_PARSER_HPP

// Style text: one keyword and its value words per line (lines end at a
// newline or at a backslash followed by n), or the line "reset". The parser
// holds one value per keyword; its owner loads them, parses a text and reads
// them back. The first bad line writes one diagnostic and ends the parse.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/colorf.hpp"
#include "core/vec.hpp"
#include "sg/text_enums.hpp"
#include "style/style_colormap.hpp"
#include "style/style_enums.hpp"

namespace kolm {
namespace sg {

class style_parser {
 public:
  virtual ~style_parser() {}
  // the defaults again, with the "lightgrey" highlight colour
  virtual void reset();

  style_parser();
  style_parser(const style_parser&) = delete;
  style_parser& operator=(const style_parser&) = delete;

  bool parse(std::ostream& a_out, const std::map<std::string, style_colormap>& a_cmaps, const std::string& a_text);

  static void get_lines(const std::string& a_text, std::vector<std::string>& a_lines);

  static bool check_2(unsigned int a_count, const std::string& a_text, const std::string& a_line, std::ostream& a_out);
  static bool check_bool(const std::string& a_word, const std::string& a_text, std::ostream& a_out, bool& a_value);
  static bool check_float(const std::string& a_word, const std::string& a_text, std::ostream& a_out, float& a_value);
  static bool check_int(const std::string& a_word, const std::string& a_text, std::ostream& a_out, int& a_value);
  static bool check_uint(const std::string& a_word, const std::string& a_text, std::ostream& a_out,
                         unsigned int& a_value);

  // the word's value, else the first value (left, uniform) and false
  static bool shjust(const std::string& a_word, ::kolm::sg::hjust& a_value);
  static bool spainting_policy(const std::string& a_word, ::kolm::sg::painting_policy& a_value);

 public:
  colorf color;
  colorf highlight_color;
  colorf back_color;
  unsigned short line_pattern;
  ::kolm::sg::marker_style marker_style;
  ::kolm::sg::area_style area_style;
  std::string modeling;
  std::string light_model;
  std::string tick_modeling;
  std::string encoding;
  bool smoothing;
  bool hinting;
  bool enforced;
  std::string cut;
  std::string options;
  std::string color_mapping;
  ::kolm::sg::painting_policy painting;
  ::kolm::sg::hatching_policy hatching;
  ::kolm::sg::projection_type projection;
  std::string font;
  float line_width;
  float marker_size;
  float font_size;
  float transparency;
  float back_transparency;
  float back_shadow;
  int multi_node_limit;
  int divisions;
  unsigned int rotation_steps;
  float angle;
  float scale;
  float offset;
  float strip_width;
  float spacing;
  bool visible;
  bool editable;
  bool automated;
  float bar_offset;
  float bar_width;
  vec3f translation;
  ::kolm::sg::winding_type front_face;
  ::kolm::sg::hjust hjust;
  ::kolm::sg::vjust vjust;

 private:
  void set_defaults();
};

}  // namespace sg
}  // namespace kolm

#endif
