/*
 * Turns style text into the parser's fields through one table that maps a keyword to a handler.
 * parse cuts the text into lines and each line into words, then finds the handler of the first
 * word, which checks the word count, converts the value words and stores the result through a
 * pointer to member. Handlers hold no parser of their own, so one table serves all parsers. A bad
 * line ends the parse, but values stored by earlier lines stay. A parse does not start from the
 * defaults, so values carry over between texts until a reset.
 */
#include "style/style_parser.hpp"

#include <cstddef>
#include <functional>
#include <utility>

#include "core/strings.hpp"

namespace kolm {
namespace sg {

namespace {

// Also heads the messages of the public checks when they are called from outside a parse.
const char s_parse[] = "style_parser::parse :";

// the one diagnostic line of a failed parse
void bad(std::ostream& a_out, const std::string& a_text, const std::string& a_item, const char* a_ending) {
  // The whole text comes first, then the item at fault. Nothing is put between the item and
  // a_ending, so each ending starts with its own blank.
  a_out << s_parse << " in " << sout(a_text) << " : " << sout(a_item) << a_ending << std::endl;
}

// One row of a keyword table. The tables are plain arrays, and lookup deduces their length, so a
// row can be added without touching a count.
template <class E>
struct word_value {
  const char* word;
  E value;
};

// the word's value; else the table's first value and false
template <class E, std::size_t N>
bool lookup(const word_value<E> (&a_table)[N], const std::string& a_word, E& a_value) {
  // The comparison is exact and case-sensitive: "Solid" does not match "solid".
  for (const word_value<E>& e : a_table) {
    if (a_word == e.word) {
      a_value = e.value;
      return true;
    }
  }
  // a_value is written on failure too, so a caller that must keep its old value has to pass a
  // temporary. An array has at least one row, so index 0 exists.
  a_value = a_table[0].value;
  return false;
}

// The first row of this table and of those below doubles as the fallback of lookup, so moving
// another row to the top changes what an unknown word leaves behind.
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

// An unknown word falls back to area_solid, which is also the value set_defaults gives.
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

// Read by the "painting" handler and by spainting_policy, so a row added here is accepted by both.
const word_value<painting_policy> s_painting_policies[] = {{"uniform", painting_uniform},
                                                           {"by_value", painting_by_value},
                                                           {"by_level", painting_by_level},
                                                           {"grey_scale", painting_grey_scale},
                                                           {"violet_to_red", painting_violet_to_red},
                                                           {"grey_scale_inverse", painting_grey_scale_inverse}};

// Shared by the "hjust" handler and shjust. The fallback is left.
const word_value<hjust> s_hjusts[] = {{"left", left}, {"center", center}, {"right", right}};
const word_value<vjust> s_vjusts[] = {{"bottom", bottom}, {"middle", middle}, {"top", top}};
const word_value<winding_type> s_windings[] = {{"ccw", ccw}, {"cw", cw}};

// Gives 0 to 15, or -1 for a character that is no digit, which line_pattern_word uses as its stop
// sign. For example 'c' and 'C' both give 12.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A named pattern, or hexadecimal digits (after an optional 0x, the first
// character that is no digit ends them) of which the low 16 bits are kept.
bool line_pattern_word(const std::string& a_word, unsigned short& a_value) {
  // The named patterns are tried before the digits. Each branch leaves a value in a_value, the
  // failing one included.
  if (a_word == "solid")
    a_value = 0xffff;
  else if (a_word == "dashed")
    a_value = 0x00ff;
  else if (a_word == "dotted")
    a_value = 0x1111;
  else if (a_word == "dash_dotted")
    a_value = 0x1c47;
  else {
    // The prefix is skipped only when a digit follows it. A bare "0x" is therefore read from its
    // first character: the 0 is a digit, the x ends the number, and the pattern is 0.
    std::size_t i = 0;
    if (a_word.size() > 2 && a_word[0] == '0' && (a_word[1] == 'x' || a_word[1] == 'X') && hex_digit(a_word[2]) >= 0)
      i = 2;
    // An empty word or one that starts with no digit is refused, and the pattern becomes the solid
    // one rather than keeping its old value.
    if (i >= a_word.size() || hex_digit(a_word[i]) < 0) {
      a_value = 0xffff;
      return false;
    }
    // Masking at each step keeps v within 16 bits, so the shift cannot overflow however long the
    // word is. "12345" goes 0x1, 0x12, 0x123, 0x1234 and ends as 0x2345.
    unsigned int v = 0;
    for (; i < a_word.size(); ++i) {
      int d = hex_digit(a_word[i]);
      // Trailing characters are dropped without a message: "ffzz" gives 0x00ff.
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
  // The two dot names hold no slash, yet they denote directories, so they need their own tests.
  return a_word.find('/') == std::string::npos && a_word != "." && a_word != "..";
}

// Three words as floats, stored only when all three read; the first that
// does not read is reported.
bool three_floats(const std::vector<std::string>& a_words, const std::string& a_text, std::ostream& a_out,
                  float (&a_values)[3]) {
  // Reads a_words[1] to a_words[3] without testing the size, so the caller must have checked for
  // four words first. The local array keeps a_values as it was when, say, the third word is bad.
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

// What a line's handler reads: the line split in words (the keyword first),
// the whole text and the line for the diagnostics, the colour maps.
struct line_words {
  // The members are references into the locals and arguments of parse, so a line_words is good for
  // the one handler call it is made for and must not be kept.
  std::ostream& out;
  const std::map<std::string, style_colormap>& cmaps;
  const std::string& text;
  const std::string& line;
  const std::vector<std::string>& ws;
};

// Stores a line's value in the parser; false (after the one diagnostic) when
// the line is bad.
using handler = std::function<bool(style_parser&, const line_words&)>;

// the colour keywords: a name (two words) or three numbers (four)
handler color_value(colorf style_parser::*a_member) {
  // The pointer to member is captured by value and the parser arrives with the call, which lets
  // this one lambda serve "color", "highlight_color" and "back_color".
  return [a_member](style_parser& a_parser, const line_words& a_line) {
    const std::vector<std::string>& ws = a_line.ws;
    if (ws.size() == 2) {
      if (find_color(a_line.cmaps, ws[1], a_parser.*a_member)) return true;
      bad(a_line.out, a_line.text, ws[1], " not a color.");
      return false;
    }
    // The count includes the keyword, so "color 1 0 0" has four words. The numbers are stored as
    // read, without a range test.
    if (ws.size() == 4) {
      float v[3];
      if (!three_floats(ws, a_line.text, a_line.out, v)) return false;
      a_parser.*a_member = colorf(v[0], v[1], v[2]);
      return true;
    }
    bad(a_line.out, a_line.text, a_line.line, " has a bad word count (two or four expected).");
    return false;
  };
}

// every word after the keyword, joined by single blanks
handler joined_words(std::string style_parser::*a_member) {
  // This handler has no failing case. The keyword alone gives an empty string, which is how a text
  // clears such a value, and "options a b" gives "a b".
  return [a_member](style_parser& a_parser, const line_words& a_line) {
    std::string joined;
    for (std::size_t i = 1; i < a_line.ws.size(); ++i) {
      if (i > 1) joined += ' ';
      joined += a_line.ws[i];
    }
    a_parser.*a_member = joined;
    return true;
  };
}

// Written as a plain function since one keyword needs it. "translation 1 2 3" has four words; the
// count is tested first because three_floats indexes up to the fourth.
bool translation_value(style_parser& a_parser, const line_words& a_line) {
  if (a_line.ws.size() != 4) {
    a_line.out << s_parse << " in " << sout(a_line.text) << " has a bad word count (four expected)." << std::endl;
    return false;
  }
  float v[3];
  if (!three_floats(a_line.ws, a_line.text, a_line.out, v)) return false;
  a_parser.translation = vec3f(v[0], v[1], v[2]);
  return true;
}

// The keywords that take one value word: a_read stores it, or reports it and
// gives false.
using word_reader = std::function<bool(style_parser&, const std::string&, const line_words&)>;
// Wraps a reader with the word count test that the single-value keywords share. The reader is
// moved into the handler, which then owns it for as long as the table lives.
handler one_word(word_reader a_read) {
  return [a_read = std::move(a_read)](style_parser& a_parser, const line_words& a_line) {
    // Must come before ws[1] is read: a keyword without a value has no such element. check_2 has
    // already written the message when it gives false.
    if (!style_parser::check_2(static_cast<unsigned int>(a_line.ws.size()), a_line.text, a_line.line, a_line.out))
      return false;
    return a_read(a_parser, a_line.ws[1], a_line);
  };
}

// a_test stores the word, or is false and the word is reported with a_ending
handler checked_word(std::function<bool(style_parser&, const std::string&)> a_test, const char* a_ending) {
  // a_ending is captured as a pointer and its text is not copied, so it has to outlive the
  // handler. The string literals passed in handlers() do.
  return one_word([a_test = std::move(a_test), a_ending](style_parser& a_parser, const std::string& a_word,
                                                         const line_words& a_line) {
    if (a_test(a_parser, a_word)) return true;
    bad(a_line.out, a_line.text, a_word, a_ending);
    return false;
  });
}

// a word of the table; an unknown one leaves the table's first value
template <class E, std::size_t N>
handler table_word(E style_parser::*a_member, const word_value<E> (&a_table)[N], const char* a_ending) {
  // The table is captured by reference, which holds because the tables have static storage. A
  // table local to a function would dangle here.
  return checked_word(
      [a_member, &a_table](style_parser& a_parser, const std::string& a_word) {
        // lookup writes straight into the member, so "marker_style blob" sets marker_dot and then
        // fails the parse.
        return lookup(a_table, a_word, a_parser.*a_member);
      },
      a_ending);
}

// The word is not compared with a list of known ones: a misspelt modeling is stored and the parse
// goes on.
handler any_word(std::string style_parser::*a_member) {
  return one_word([a_member](style_parser& a_parser, const std::string& a_word, const line_words&) {
    a_parser.*a_member = a_word;
    return true;
  });
}

// a number or a boolean read by one of the parser's checks
template <class T>
handler checked_number(T style_parser::*a_member,
                       bool (*a_check)(const std::string&, const std::string&, std::ostream&, T&)) {
  // T comes from both the member and the check, so pairing an unsigned field with check_int does
  // not compile. The checks store on success alone, and a bad word leaves the field as it was.
  return one_word([a_member, a_check](style_parser& a_parser, const std::string& a_word, const line_words& a_line) {
    return a_check(a_word, a_line.text, a_line.out, a_parser.*a_member);
  });
}

handler float_word(float style_parser::*a_member) { return checked_number(a_member, &style_parser::check_float); }

// a float of which a negative value is taken as 0
handler share_word(float style_parser::*a_member) {
  // Read into a local first, so that the member is not seen with a negative value. "-0.5" stores
  // 0, while "1.5" is kept, as there is no upper limit.
  return one_word([a_member](style_parser& a_parser, const std::string& a_word, const line_words& a_line) {
    float v = 0;
    if (!style_parser::check_float(a_word, a_line.text, a_line.out, v)) return false;
    a_parser.*a_member = v < 0 ? 0 : v;
    return true;
  });
}

// The table is built on the first call and then shared. A new keyword needs a row here, a field in
// the class and a default in set_defaults. "reset" is absent because parse treats it before the
// lookup.
const std::map<std::string, handler>& handlers() {
  using p = style_parser;
  static const std::map<std::string, handler> s_v = {
      {"color", color_value(&p::color)},
      {"highlight_color", color_value(&p::highlight_color)},
      {"back_color", color_value(&p::back_color)},
      {"line_pattern",
       checked_word([](p& a_p, const std::string& a_w) { return line_pattern_word(a_w, a_p.line_pattern); },
                    " not a line pattern.")},
      {"marker_style", table_word(&p::marker_style, s_marker_styles, " not a marker_style.")},
      {"area_style", table_word(&p::area_style, s_area_styles, " not a area_style.")},
      {"modeling", any_word(&p::modeling)},
      {"light_model", any_word(&p::light_model)},
      {"tick_modeling", any_word(&p::tick_modeling)},
      {"encoding", any_word(&p::encoding)},
      {"smoothing", checked_number(&p::smoothing, &p::check_bool)},
      {"hinting", checked_number(&p::hinting, &p::check_bool)},
      {"enforced", checked_number(&p::enforced, &p::check_bool)},
      {"cut", joined_words(&p::cut)},
      {"options", joined_words(&p::options)},
      {"color_mapping", joined_words(&p::color_mapping)},
      {"painting", table_word(&p::painting, s_painting_policies, " not a painting_policy.")},
      {"hatching", table_word(&p::hatching, s_hatching_policies, " not a hatching_policy.")},
      {"projection", table_word(&p::projection, s_projection_types, " not a projection_type.")},
      {"font", checked_word(
                   [](p& a_p, const std::string& a_w) {
                     // Tested before the assignment, so a refused name leaves the font as it was,
                     // unlike the table words.
                     if (!bare_file_name(a_w)) return false;
                     a_p.font = a_w;
                     return true;
                   },
                   " not a font file name.")},
      {"line_width", float_word(&p::line_width)},
      {"marker_size", float_word(&p::marker_size)},
      {"font_size", float_word(&p::font_size)},
      {"transparency", share_word(&p::transparency)},
      {"back_transparency", share_word(&p::back_transparency)},
      {"back_shadow", share_word(&p::back_shadow)},
      {"multi_node_limit", checked_number(&p::multi_node_limit, &p::check_int)},
      {"divisions", checked_number(&p::divisions, &p::check_int)},
      {"rotation_steps", checked_number(&p::rotation_steps, &p::check_uint)},
      {"angle", float_word(&p::angle)},
      {"scale", float_word(&p::scale)},
      {"offset", float_word(&p::offset)},
      {"strip_width", float_word(&p::strip_width)},
      {"spacing", float_word(&p::spacing)},
      {"visible", checked_number(&p::visible, &p::check_bool)},
      {"editable", checked_number(&p::editable, &p::check_bool)},
      {"automated", checked_number(&p::automated, &p::check_bool)},
      {"bar_offset", float_word(&p::bar_offset)},
      {"bar_width", float_word(&p::bar_width)},
      {"translation", translation_value},
      {"front_face", table_word(&p::front_face, s_windings, " not a winding type.")},
      {"hjust", table_word(&p::hjust, s_hjusts, " not a hjust.")},
      {"vjust", table_word(&p::vjust, s_vjusts, " not a vjust.")}};
  return s_v;
}

}  // namespace

// Calls set_defaults rather than the virtual reset, and the two differ: a new parser has a black
// highlight colour, one that was reset has the grey.
style_parser::style_parser() { set_defaults(); }

// Has to name every field of a built-in or enumeration type, since the class gives them no initial
// values and one left out would start indeterminate.
void style_parser::set_defaults() {
  color = colorf(0, 0, 0);
  highlight_color = colorf(0, 0, 0);
  back_color = colorf(1, 1, 1);
  // The same bits as the word "solid".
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

// The grey has to follow set_defaults, which would otherwise put black over it. A "reset" line in
// a text lands here as well, or in the override of a derived class.
void style_parser::reset() {
  set_defaults();
  highlight_color = colorf(0.824231f, 0.824231f, 0.824231f);
}

// Both line ends count the same. An empty text gives no lines, while "a" followed by a newline
// gives "a" and an empty line, which parse skips.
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
      // Steps over the n of the two-character line end, which would otherwise open the next line.
      ++i;
    } else {
      // A backslash before some other character, or at the very end of the text, is ordinary text
      // and stays in the line.
      line += c;
    }
  }
  // The last line has no end mark to push it, so it is pushed here, even when empty.
  a_lines.push_back(line);
}

// a_count includes the keyword. The whole line is reported, as no single word is at fault.
bool style_parser::check_2(unsigned int a_count, const std::string& a_text, const std::string& a_line,
                           std::ostream& a_out) {
  if (a_count == 2) return true;
  bad(a_out, a_text, a_line, " has a bad word count (two expected).");
  return false;
}

// Like the other checks, converts into a local and copies it out on success, so the caller's value
// survives a bad word.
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

// Lets other code read a word by the same table as the "hjust" line, without a message on failure.
// The type is written in full because the member hjust hides its name inside the class.
bool style_parser::shjust(const std::string& a_word, ::kolm::sg::hjust& a_value) {
  return lookup(s_hjusts, a_word, a_value);
}

bool style_parser::spainting_policy(const std::string& a_word, ::kolm::sg::painting_policy& a_value) {
  return lookup(s_painting_policies, a_word, a_value);
}

// Lines take effect in order, so the later of two lines with the same keyword wins.
bool style_parser::parse(std::ostream& a_out, const std::map<std::string, style_colormap>& a_cmaps,
                         const std::string& a_text) {
  std::vector<std::string> lines;
  get_lines(a_text, lines);
  std::vector<std::string> ws;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    // The whole line must match. With another word after it, "reset" reaches the table, where it
    // is no keyword, and is reported as a bad option.
    if (line == "reset") {
      reset();
      continue;
    }
    words(line, " ", false, ws);
    // An empty line was skipped above, but a line that holds characters and yields no word is an
    // error. The test also guards ws[0] below.
    if (ws.empty()) {
      bad(a_out, a_text, line, " has a bad word count (at least two expected).");
      return false;
    }
    auto it = handlers().find(ws[0]);
    if (it == handlers().end()) {
      bad(a_out, a_text, ws[0], " bad option.");
      return false;
    }
    // The handler has written its own message by now, so nothing is added here.
    if (!it->second(*this, line_words{a_out, a_cmaps, a_text, line, ws})) return false;
  }
  return true;
}

}  // namespace sg
}  // namespace kolm
