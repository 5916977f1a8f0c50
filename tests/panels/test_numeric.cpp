// The numeric keypad: its editing rules by mode through the keys' own
// callbacks, its layout with and without the Cancel row, its lazy rebuild,
// the Ok and Cancel copies, the bounded text and result line, copies and
// class answers.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "panel_parts.hpp"
#include "panels/input_panel.hpp"
#include "panels/number_type.hpp"
#include "panels/tarn/numeric.hpp"
#include "support/fonts.hpp"

using kolm::sg::number_type;
using tarn::sg::numeric;

namespace {

// The fixture holds the fonts and the message stream that the keypad tests hand to each traversal.
// gtest builds a new fixture for each test, so what one test writes to the stream cannot reach
// another.
class keypad : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so without usable fonts no layout
  // is checked.
  void SetUp() override { ASSERT_TRUE(fonts.ok()); }
  // rebuilds when touched, then presses the key as the viewer would
  void press(numeric& n, const std::string& label) {
    // The key must be looked up after this traversal: an earlier press may have touched the
    // keypad, and the rebuild then replaces its keys.
    pw::test::traverse(n, out);
    tarn::sg::text_button* b = pw::test::key_of(n.keys(), label);
    // In a helper a fatal assertion leaves only the helper. It prevents the null dereference
    // below, but the calling test goes on after a missing label.
    ASSERT_NE(b, nullptr) << label;
    EXPECT_EQ(pw::test::run_copies(b->cbks), 1);
  }
  // Reads what the keypad displays rather than its value field. The result line is the first part
  // without a button; "(none)" tells a keypad that built no such part from one showing an empty
  // text.
  std::string line(numeric& n) {
    pw::test::traverse(n, out);
    for (const pw::test::panel_part& p : pw::test::panel_parts(n.keys()))
      if (!p.button) return p.line();
    return "(none)";
  }
  pw::test::build_fonts fonts;
  std::ostringstream out;
};

// One table row: the mode, the labels pressed in order starting from an empty text, and the text
// expected at the end.
struct editing_case {
  number_type mode;
  std::vector<std::string> presses;
  std::string text;
};

}  // namespace

TEST_F(keypad, editing_by_mode_and_presses) {
  const number_type U = kolm::sg::number_uint, I = kolm::sg::number_int, R = kolm::sg::number_real,
                    P = kolm::sg::number_ip;
  // A refused press leaves the text as it was and later presses still count: uint 1 2 e e 5 drops
  // the second e and gives 12e5. In real mode the sign key acts on the exponent once an e is
  // there, so 1e2 becomes 1e-2, while in int mode it then does nothing. A point on an empty text
  // gives "0." in real mode and nothing in ip mode, which also refuses a fourth point. Leading
  // zeros are kept.
  const editing_case cases[] = {
      {U, {"1", "2", "."}, "12"},
      {U, {"1", "2", "+/-"}, "12"},
      {U, {"1", "2", "e", "e", "5"}, "12e5"},
      {I, {"5", "+/-"}, "-5"},
      {I, {"5", "+/-", "+/-"}, "5"},
      {I, {"+/-"}, ""},
      {I, {"5", "e", "+/-"}, "5e"},
      {I, {"."}, ""},
      {R, {"."}, "0."},
      {R, {"1", ".", "."}, "1."},
      {R, {"1", "e", "."}, "1e"},
      {R, {"1", "e", "+/-"}, "1e-"},
      {R, {"1", "e", "+/-", "+/-"}, "1e"},
      {R, {"1", "e", "2", "+/-"}, "1e-2"},
      {R, {"3", "+/-", "+/-"}, "3"},
      {R, {"3", "+/-"}, "-3"},
      {R, {"+/-"}, ""},
      {P, {"."}, ""},
      {P, {"1", ".", "."}, "1."},
      {P, {"1", ".", "2", ".", "3", ".", "4", "."}, "1.2.3.4"},
      {P, {"1", "e", "+/-"}, "1"},
      {U, {"7", "8", "9", "C"}, ""},
      {I, {"4", "C"}, ""},
      {R, {"1", ".", "5", "C"}, ""},
      {P, {"1", ".", "C"}, ""},
      {R, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, "0123456789"},
  };
  for (const editing_case& c : cases) {
    // A new keypad for each case, so that no text carries over from the case before.
    numeric n;
    n.type = c.mode;
    for (const std::string& k : c.presses) press(n, k);
    std::string shown;
    // Joins the presses for the failure message, since the cases share one loop and one pair of
    // checks.
    for (const std::string& k : c.presses) shown += k + " ";
    EXPECT_EQ(n.value.value(), c.text) << "mode " << c.mode << ": " << shown;
    EXPECT_EQ(line(n), c.text) << "mode " << c.mode << ": " << shown;
  }
}

// Calls the editing function directly, without a keypad. False means that the key was refused and
// the text, passed by reference, was left alone; in an unknown mode this holds even for C, which
// clears in the four modes.
TEST(number_editing, a_mode_outside_the_four_changes_nothing) {
  std::string t = "12";
  for (const char* k : {"1", "C", ".", "+/-", "e"})
    EXPECT_FALSE(kolm::sg::edit_number(static_cast<number_type>(4), k, t)) << k;
  EXPECT_EQ(t, "12");
  EXPECT_FALSE(kolm::sg::edit_number(kolm::sg::number_real, "x", t));
  // A key is matched as a whole label: "12" is refused although both its characters are digits.
  EXPECT_FALSE(kolm::sg::edit_number(kolm::sg::number_real, "12", t));
  EXPECT_EQ(t, "12");
}

TEST_F(keypad, a_press_that_changes_nothing_causes_no_rebuild) {
  numeric n;
  n.type = kolm::sg::number_uint;
  press(n, "4");
  // The accepted 4 left the keypad touched. This traversal rebuilds it and resets that state, so
  // the checks below see only the effect of the refused point.
  pw::test::traverse(n, out);
  EXPECT_FALSE(n.touched());
  tarn::sg::text_button* dot = pw::test::key_of(n.keys(), ".");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(pw::test::run_copies(dot->cbks), 1);  // still asks for a redraw
  EXPECT_FALSE(n.value.touched());
  EXPECT_FALSE(n.touched());
  EXPECT_EQ(pw::test::key_of(n.keys(), "."), dot);  // the same keys
}

// 0.9 x 1.2: without Cancel six rows of 0.2, with it seven of 1.2 / 7.
TEST_F(keypad, layout_with_and_without_the_cancel_row) {
  for (bool with_cancel : {false, true}) {
    numeric n;
    n.width = 0.9f;
    n.height = 1.2f;
    int runs = 0;
    // The callback counts through a pointer, so the copies that the keys carry add to the same
    // integer.
    if (with_cancel) n.cancel_cbks.add(new pw::test::counting_cbk(&runs));
    pw::test::traverse(n, out);
    // Without Cancel h is 0.2 and k is 0.3; with it h is about 0.171 and k stays the same.
    const float W = 0.9f, H = 1.2f, h = H / (with_cancel ? 7 : 6), k = W / 3;
    const std::vector<pw::test::panel_part> parts = pw::test::panel_parts(n.keys());
    // The order in which the parts are built, not their order from top to bottom: the result line
    // comes thirteenth although it is the top row, and Cancel, when present, comes last.
    const std::vector<std::string> order = {"7", "8", "9", "4",   "5", "6", "1", "2",
                                            "3", "0", ".", "+/-", "",  "C", "e", "Ok"};
    ASSERT_EQ(parts.size(), order.size() + (with_cancel ? 1 : 0));
    for (std::size_t i = 0; i < order.size(); i++) {
      const pw::test::panel_part& p = parts[i];
      EXPECT_EQ(p.line(), order[i]) << i;
      if (i == 12) {  // the result line, the whole top row
        EXPECT_EQ(p.button, nullptr);
        EXPECT_FLOAT_EQ(p.x, 0);
        EXPECT_FLOAT_EQ(p.y, H / 2 - h / 2);
        EXPECT_FLOAT_EQ(p.widget->width.value(), W);
        continue;
      }
      // The result line takes an index but no grid cell, so the keys after it move back by one: C
      // at index 13 is cell 12, the first column of the fifth key row.
      const int cell = i < 12 ? int(i) : int(i) - 1;
      ASSERT_NE(p.button, nullptr) << i;
      // Cells are centred on the origin and filled from the left. For "5", cell 4, x is 0.15 -
      // 0.45 + 0.3 = 0.
      EXPECT_NEAR(p.x, k / 2 - W / 2 + (cell % 3) * k, 1e-6) << i;
      // One and a half rows down from the top: the whole result row, then half a key row to reach
      // the centre. Without Cancel, "5" lies at 0.6 - 0.3 - 0.2 = 0.1.
      EXPECT_NEAR(p.y, H / 2 - 1.5f * h - (cell / 3) * h, 1e-6) << i;
      EXPECT_FLOAT_EQ(p.widget->width.value(), k);
      EXPECT_FLOAT_EQ(p.widget->height.value(), h);
      EXPECT_EQ(p.widget->font.value(), "arialbd.ttf");
      EXPECT_EQ(p.widget->front_face.value(), kolm::sg::cw);
      EXPECT_TRUE(p.widget->scale_to_fit.value());
      EXPECT_EQ(p.widget->hjust.value(), kolm::sg::center);
      // the editing keys carry one key callback, Ok none of its own
      EXPECT_EQ(p.button->cbks.callbacks().size(), order[i] == "Ok" ? 0u : 1u) << i;
    }
    if (with_cancel) {
      const pw::test::panel_part& c = parts.back();
      EXPECT_EQ(c.line(), "Cancel");
      EXPECT_FLOAT_EQ(c.x, 0);
      // Cancel fills the bottom row, centred half a row above the lower edge.
      EXPECT_NEAR(c.y, h / 2 - H / 2, 1e-6);
      EXPECT_FLOAT_EQ(c.widget->width.value(), W);
      EXPECT_EQ(pw::test::run_copies(c.button->cbks), 1);
      EXPECT_EQ(runs, 1);
    }
  }
}

TEST_F(keypad, keys_take_the_colours_the_result_line_stays_white_and_black) {
  numeric n;
  // Each colour field gets a different value, so a key that took one field for another would fail.
  n.back_color = kolm::colorf(0, 0, 1);
  n.front_color = kolm::colorf(1, 1, 0);
  n.border_color = kolm::colorf(1, 0, 0);
  n.arm_color = kolm::colorf(0, 1, 0);
  n.text_width_factor = 0.7f;
  n.text_height_factor = 0.5f;
  n.value = "42";
  pw::test::traverse(n, out);
  for (const pw::test::panel_part& p : pw::test::panel_parts(n.keys())) {
    // The text factors reach the result line too; only its colours and its left justification are
    // its own.
    EXPECT_FLOAT_EQ(p.widget->width_factor.value(), 0.7f);
    EXPECT_FLOAT_EQ(p.widget->height_factor.value(), 0.5f);
    if (p.button) {
      EXPECT_EQ(p.widget->back_color.value(), kolm::colorf(0, 0, 1)) << p.line();
      EXPECT_EQ(p.widget->color.value(), kolm::colorf(1, 1, 0));
      EXPECT_EQ(p.widget->border_color.value(), kolm::colorf(1, 0, 0));
      EXPECT_EQ(p.button->arm_color.value(), kolm::colorf(0, 1, 0));
    } else {
      EXPECT_EQ(p.line(), "42");
      EXPECT_EQ(p.widget->back_color.value(), kolm::colorf(1, 1, 1));
      EXPECT_EQ(p.widget->color.value(), kolm::colorf(0, 0, 0));
      EXPECT_EQ(p.widget->border_color.value(), kolm::colorf(0, 0, 0));
      EXPECT_EQ(p.widget->hjust.value(), kolm::sg::left);
    }
  }
}

TEST_F(keypad, zero_width_builds_nothing_until_a_positive_width) {
  numeric n;
  n.width = 0;
  pw::test::traverse(n, out);
  EXPECT_TRUE(n.keys().children().empty());
  // Both sizes must be positive: a good width with a negative height still builds nothing.
  n.height = -1;
  n.width = 1;
  pw::test::traverse(n, out);
  EXPECT_TRUE(n.keys().children().empty());
  n.height = 1;
  pw::test::traverse(n, out);
  // Fifteen keys and the result line; there is no Cancel because cancel_cbks is empty.
  EXPECT_EQ(n.keys().children().size(), 16u);
}

// The Ok key carries copies taken at the last rebuild: a change of cbks
// alone is seen at the next field change only.
TEST_F(keypad, ok_runs_the_copies_of_the_last_rebuild) {
  numeric n;
  int first = 0, second = 0;
  n.cbks.add(new pw::test::counting_cbk(&first));
  pw::test::traverse(n, out);
  // The callback lists are not fields, so replacing their content does not touch the keypad and
  // the next traversal keeps the old Ok key.
  n.cbks.clear();
  n.cbks.add(new pw::test::counting_cbk(&second));
  pw::test::traverse(n, out);
  EXPECT_EQ(pw::test::run_copies(pw::test::key_of(n.keys(), "Ok")->cbks), 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // Touching a field forces the rebuild without changing the value; the new Ok key then copies the
  // second callback.
  n.value.touch();
  pw::test::traverse(n, out);
  pw::test::run_copies(pw::test::key_of(n.keys(), "Ok")->cbks);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  // Ok and Cancel never change the value
  EXPECT_EQ(n.value.value(), "");
}

// A key's callback refers to its keypad, never to the key: a copy queued
// before a rebuild still edits the keypad after the keys were made again.
TEST_F(keypad, a_key_callback_outlives_its_key) {
  numeric n;
  n.type = kolm::sg::number_uint;
  pw::test::traverse(n, out);
  // copy() hands over a callback that the test owns and must delete.
  kolm::sg::cbk* queued = pw::test::key_of(n.keys(), "3")->cbks.callbacks().at(0)->copy();
  n.width = 2.0f;
  pw::test::traverse(n, out);  // the key that made it is gone
  EXPECT_EQ(queued->action(), 1);
  // No traversal runs between the two actions: each edits the value field directly, which gives
  // "33".
  EXPECT_EQ(queued->action(), 1);
  delete queued;
  EXPECT_EQ(n.value.value(), "33");
}

// Thousands of presses: the text stops growing at its bound and the result
// line shows its end in at most result_line_max() characters.
TEST_F(keypad, thousands_of_presses_stay_bounded) {
  numeric n;
  n.type = kolm::sg::number_real;
  pw::test::traverse(n, out);
  kolm::sg::cbk* seven = pw::test::key_of(n.keys(), "7")->cbks.callbacks().at(0)->copy();
  kolm::sg::cbk* sign = pw::test::key_of(n.keys(), "+/-")->cbks.callbacks().at(0)->copy();
  // Running one held copy avoids a rebuild for each of the 5000 presses.
  for (int i = 0; i < 5000; i++) seven->action();
  EXPECT_EQ(n.value.value(), std::string(kolm::sg::number_max_length(), '7'));
  // The minus would make the text one character longer than the bound, so the press is refused and
  // the length stays.
  sign->action();  // a minus in front would pass the bound
  EXPECT_EQ(n.value.value().size(), kolm::sg::number_max_length());
  delete seven;
  delete sign;
  const std::string shown = line(n);
  EXPECT_EQ(shown.size(), kolm::sg::result_line_max());
  EXPECT_EQ(shown.substr(0, 3), "...");
  // The dots count towards the limit, leaving three characters fewer for the end of the value.
  EXPECT_EQ(shown.substr(3), std::string(kolm::sg::result_line_max() - 3, '7'));
  // shorter texts again once cleared
  press(n, "C");
  press(n, "1");
  EXPECT_EQ(line(n), "1");
  EXPECT_EQ(out.str(), "");
}

TEST(result_line, shows_the_end_of_a_long_value_on_a_character_boundary) {
  EXPECT_EQ(kolm::sg::result_line_text(""), "");
  const std::string fits(kolm::sg::result_line_max(), 'a');
  EXPECT_EQ(kolm::sg::result_line_text(fits), fits);
  const std::string longer = "x" + fits;
  // One character too many costs four: the x and the first three of the rest give way to the dots.
  EXPECT_EQ(kolm::sg::result_line_text(longer), "..." + fits.substr(3));
  // two-byte characters: the cut never splits one
  std::string accents;
  // Forty characters of two bytes each, 80 bytes in all, to pass the limit.
  for (int i = 0; i < 40; i++) accents += "\xc3\xa9";
  const std::string shown = kolm::sg::result_line_text(accents);
  EXPECT_LE(shown.size(), kolm::sg::result_line_max());
  // Behind the dots only whole pairs may remain, so the line can be one byte shorter than the
  // limit; hence the upper bound above instead of an exact size.
  EXPECT_EQ((shown.size() - 3) % 2, 0u);
  EXPECT_EQ(shown.substr(3, 2), "\xc3\xa9");
}

TEST_F(keypad, copy_keeps_fields_and_callbacks_and_its_keys_edit_the_copy) {
  numeric n;
  n.type = kolm::sg::number_int;
  n.value = "12";
  n.width = 0.5f;
  int ok = 0, cancel = 0;
  n.cbks.add(new pw::test::counting_cbk(&ok));
  n.cancel_cbks.add(new pw::test::counting_cbk(&cancel));
  // The original is built and no longer touched before it is copied. The copy must still start
  // touched and without keys, so that it makes its own keys, whose callbacks edit the copy.
  pw::test::traverse(n, out);
  std::unique_ptr<kolm::sg::node> c(n.copy());
  numeric* m = kolm::cast<kolm::sg::node, numeric>(*c);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->keys().children().empty());
  EXPECT_EQ(m->value.value(), "12");
  EXPECT_EQ(m->type.value(), kolm::sg::number_int);
  EXPECT_FLOAT_EQ(m->width.value(), 0.5f);
  EXPECT_TRUE(m->touched());
  press(*m, "+/-");
  EXPECT_EQ(m->value.value(), "-12");
  EXPECT_EQ(n.value.value(), "12");
  // The sign press touched the copy; this rebuilds it before its Ok and Cancel keys are looked up.
  pw::test::traverse(*m, out);
  pw::test::run_copies(pw::test::key_of(m->keys(), "Ok")->cbks);
  pw::test::run_copies(pw::test::key_of(m->keys(), "Cancel")->cbks);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cancel, 1);
}

TEST(keypad_names, class_answers) {
  numeric n;
  struct row {
    const char* name;
    bool answered;
  };
  // A cast answers for the class itself and its node base, but neither for a group nor for another
  // panel of the same namespace.
  const row rows[] = {
      {"tarn::sg::numeric", true}, {"kolm::sg::node", true}, {"kolm::sg::group", false}, {"tarn::sg::colors", false}};
  for (const row& r : rows) EXPECT_EQ(n.cast(r.name) != nullptr, r.answered) << r.name;
  EXPECT_EQ(n.s_cls(), "tarn::sg::numeric");
  EXPECT_EQ(numeric::s_class(), "tarn::sg::numeric");
  const std::pair<const std::string&, const char*> texts[] = {
      {numeric::s_dot(), "."}, {numeric::s_sign(), "+/-"}, {numeric::s_clear(), "C"},
      {numeric::s_pow(), "e"}, {numeric::s_enter(), "Ok"}, {numeric::s_cancel(), "Cancel"}};
  for (const auto& t : texts) EXPECT_EQ(t.first, t.second);
  // fields in registration order
  const kolm::sg::field* order[] = {
      &n.width,     &n.height, &n.back_color, &n.front_color,       &n.border_color,
      &n.arm_color, &n.value,  &n.type,       &n.text_width_factor, &n.text_height_factor};
  // A fatal check, because the loop below indexes ten entries.
  ASSERT_EQ(n.fields().size(), 10u);
  for (std::size_t i = 0; i < 10; i++) EXPECT_EQ(n.fields()[i], order[i]) << i;
  // Real is the default mode, so the tests that depend on another mode set it themselves.
  EXPECT_EQ(n.type.value(), kolm::sg::number_real);
}
