/*
 * Derives from an entry's kind what its row offers for editing, and turns floats and colours into
 * text, keeping no state between calls.
 */
#include "panels/entry_row.hpp"

#include <sstream>

namespace kolm {
namespace sg {

entry_editor editor_of(entry_type a_type) {
  switch (a_type) {
    case entry_uint:
    case entry_int:
    case entry_float:
    case entry_ip: return editor_number;
    case entry_string: return editor_text;
    case entry_color: return editor_color;
    case entry_function: return editor_expression;
    case entry_file: return editor_file;
    case entry_bool:
    case entry_opts: return editor_choice;
    // A number outside the enumerators, which the int underneath allows, opens nothing.
    default: return editor_none;
  }
}

std::vector<std::string> choices_of(const entry_row& a_row) {
  if (a_row.type == entry_bool) return std::vector<std::string>{"true", "false"};
  if (a_row.type == entry_opts) return a_row.opts;
  return std::vector<std::string>();
}

number_type number_type_of(entry_type a_type) {
  switch (a_type) {
    case entry_uint: return number_uint;
    case entry_int: return number_int;
    case entry_ip: return number_ip;
    default: return number_real;
  }
}

bool shares_text_height(entry_type a_type) {
  // Float and ip rows are left out here although editor_of gives them the number editor too.
  return a_type == entry_uint || a_type == entry_int || a_type == entry_bool;
}

std::string entry_float_text(float a_value) {
  std::ostringstream s;
  // The stream's default precision is six significant digits: 0.1f widens to 0.100000001490116 and
  // prints as "0.1", so text read back may differ from the float.
  s << double(a_value);
  return s.str();
}

std::string entry_color_text(const colorf& a_value) {
  std::string s = entry_float_text(a_value.r());
  s += ' ';
  s += entry_float_text(a_value.g());
  s += ' ';
  s += entry_float_text(a_value.b());
  return s;
}

}  // namespace sg
}  // namespace kolm
