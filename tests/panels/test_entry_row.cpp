// A row of the entries form without the form: what each kind of row opens,
// offers and types, which value buttons share the text height, its default
// expression, and how numbers and colours are written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/entry_row.hpp"

namespace {

using namespace kolm::sg;
using strings = std::vector<std::string>;

}  // namespace

// number_real is also the answer for types whose editor is not editor_number, so the keypad column
// only tells rows apart where the editor is editor_number. The cast -1 matches no enumerator and
// pins the fallback: no editor, number_real, no shared height.
TEST(entry_row, each_type_has_its_editor_keypad_and_text_height) {
  struct row {
    entry_type type;
    entry_editor editor;
    number_type keypad;
    bool shares;
  } rows[] = {
      {entry_uint, editor_number, number_uint, true},    {entry_int, editor_number, number_int, true},
      {entry_float, editor_number, number_real, false},  {entry_ip, editor_number, number_ip, false},
      {entry_string, editor_text, number_real, false},   {entry_bool, editor_choice, number_real, true},
      {entry_color, editor_color, number_real, false},   {entry_function, editor_expression, number_real, false},
      {entry_file, editor_file, number_real, false},     {entry_opts, editor_choice, number_real, false},
      {entry_type(-1), editor_none, number_real, false},
  };
  for (const row& r : rows) {
    EXPECT_EQ(editor_of(r.type), r.editor) << r.type;
    EXPECT_EQ(number_type_of(r.type), r.keypad) << r.type;
    EXPECT_EQ(shares_text_height(r.type), r.shares) << r.type;
  }
  // the numbers the form's types field holds
  EXPECT_EQ(int(entry_uint), 0);
  // Inserting or reordering enumerators ahead of these shifts the stored numbers and fails here.
  EXPECT_EQ(int(entry_bool), 5);
  EXPECT_EQ(int(entry_opts), 9);
}

// A row's own opts count only for entry_opts: the bool row carries "x" and still offers true and
// false, and the string row's "a" is dropped. Empty opts give an empty list of choices.
TEST(entry_row, choices_are_true_false_for_bool_the_opts_for_opts_else_none) {
  struct row {
    entry_type type;
    strings opts, choices;
  } rows[] = {
      {entry_bool, {"x"}, {"true", "false"}},
      {entry_opts, {"a", "b"}, {"a", "b"}},
      {entry_opts, {}, {}},
      {entry_string, {"a"}, {}},
      {entry_uint, {}, {}},
  };
  for (const row& r : rows) EXPECT_EQ(choices_of(entry_row("l", r.type, "v", r.opts)), r.choices) << r.type;
}

// The expression starts as a number leaf of 0 and does not take up the value text "20".
TEST(entry_row, a_row_holds_its_parts_and_a_zero_expression) {
  const entry_row r("secs", entry_uint, "20");
  EXPECT_EQ(r.label, "secs");
  EXPECT_EQ(r.type, entry_uint);
  EXPECT_EQ(r.value, "20");
  EXPECT_TRUE(r.opts.empty());
  EXPECT_EQ(r.expression.type, kolm::valop::number_leaf);
  EXPECT_EQ(kolm::value::to_string(r.expression.variable), "0");
}

TEST(entry_row, floats_and_colours_are_written_as_a_stream_writes_doubles) {
  // Six significant digits, the stream default, decide these texts: 0.1f widens to about
  // 0.1000000015 and rounds to "0.1", while 1e6f has exponent 6, which reaches the precision and
  // so switches to "1e+06".
  const std::pair<float, std::string> floats[] = {{0.5f, "0.5"}, {1e6f, "1e+06"}, {-2.0f, "-2"}, {0.1f, "0.1"}};
  for (const auto& f : floats) EXPECT_EQ(entry_float_text(f.first), f.second);
  EXPECT_EQ(entry_color_text(kolm::colorf(1.0f, 0.5f, 0.0f)), "1 0.5 0");
}
