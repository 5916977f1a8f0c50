#ifndef KOLM_PANELS_ENTRY_ROW_HPP
#define KOLM_PANELS_ENTRY_ROW_HPP

// One row of the entries form, whole: its label, the kind of its value, the
// value's text, the choices an opts row offers and the expression a function
// row holds; and the rules that follow from its kind (which editor opens,
// which choices and which keypad it offers, how numbers are written).

#include <string>
#include <vector>

#include "core/colorf.hpp"
#include "core/valop.hpp"
#include "panels/number_type.hpp"

namespace kolm {
namespace sg {

enum entry_type : int {
  entry_uint = 0,
  entry_int = 1,
  entry_float = 2,
  entry_ip = 3,
  entry_string = 4,
  entry_bool = 5,
  entry_color = 6,
  entry_function = 7,
  entry_file = 8,
  entry_opts = 9
};

// What editing a row's value opens.
enum entry_editor {
  editor_none,
  editor_number,
  editor_text,
  editor_color,
  editor_expression,
  editor_file,
  editor_choice
};

struct entry_row {
  entry_row(const std::string& a_label, entry_type a_type, const std::string& a_value,
            const std::vector<std::string>& a_opts = std::vector<std::string>())
      : label(a_label), type(a_type), value(a_value), opts(a_opts), expression(valop::number_leaf, 0.0) {}

  std::string label;
  entry_type type;
  std::string value;
  std::vector<std::string> opts;  // the choices of an opts row
  valop expression;               // a function row's, "0" at first
};

entry_editor editor_of(entry_type a_type);
// "true" and "false" for a bool row, the opts of an opts row, else none
std::vector<std::string> choices_of(const entry_row& a_row);
// the keypad's kind for a number row; real for any other
number_type number_type_of(entry_type a_type);
// the value buttons that take the form's common text height
bool shares_text_height(entry_type a_type);

// The float as a default output stream writes the double: "0.1", "1e+06".
std::string entry_float_text(float a_value);
// "r g b", each as entry_float_text writes it
std::string entry_color_text(const colorf& a_value);

}  // namespace sg
}  // namespace kolm

#endif
