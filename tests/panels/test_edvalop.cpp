// The expression editor without a window: sequences of button presses (main
// panel, inner keypad and inner list, each run as the viewer runs a released
// button's callbacks) give the expression and cursor texts, undo included;
// its grid per mode, the result row, its messages, copies, queued callbacks
// that outlive the buttons, and the bound on the tree's size.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/valop.hpp"
#include "panel_parts.hpp"
#include "panels/tarn/edvalop.hpp"
#include "sg/bbox_action.hpp"
#include "sg/color.hpp"
#include "sg/matrix.hpp"
#include "sg/noderef.hpp"
#include "sg/tarn/text_freetype.hpp"
#include "support/fonts.hpp"

namespace {

using kolm::valop;
using tarn::sg::edvalop;

// Writes an expression as text for the comparisons. A null node and one that the writer refuses
// give marker texts, so a test fails with a readable difference instead of crashing.
std::string text_of(const valop* v) {
  if (!v) return "<null>";
  kolm::valop2s w;
  return w.visit(*v) ? w.out() : "<refused>";
}

// Drives the editor as a user would, without a window. Each press first traverses the editor, so
// that a pending rebuild takes place, then finds the key or list item by its label on the panel
// shown and runs copies of its callbacks. Tests then compare the tree and the cursor as text, and
// read what was written to out through messages().
class editor_test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fonts.ok()); }

  // Gives the first child of the switch, or null when nothing was built, as with a zero width. The
  // pointer holds only until a later traversal rebuilds the panel, so it should be fetched again
  // after an edit.
  kolm::sg::separator* main_panel(edvalop& e) {
    pw::test::traverse(e, out);
    if (e.panel_switch.children().empty()) return nullptr;
    return dynamic_cast<kolm::sg::separator*>(e.panel_switch.children()[0]);
  }
  // "label" a main panel button, "key:label" a keypad key, "item:label" a
  // list item; each checks that its panel is the one shown
  int press(edvalop& e, const std::string& step) {
    // The previous step may have changed the tree or the panel shown; traversing here brings the
    // keys up to date before they are looked up.
    pw::test::traverse(e, out);
    const int which = e.panel_switch.which.value();
    if (step.rfind("key:", 0) == 0) {
      EXPECT_EQ(which, edvalop::keypad_panel) << step;
      // substr(4) drops "key:", so "key:4" looks for the key "4".
      tarn::sg::text_button* k = pw::test::key_of(e.keypad.keys(), step.substr(4));
      EXPECT_NE(k, nullptr) << step;
      return k ? pw::test::run_copies(k->cbks) : -1;
    }
    if (step.rfind("item:", 0) == 0) {
      EXPECT_EQ(which, edvalop::list_panel) << step;
      // List items are matched on their first label and run from their own callbacks, with no
      // lookup of a built button. Items without labels are passed over.
      for (const kolm::sg::list_item& item : e.choice_list.items.values())
        if (!item.labels.empty() && item.labels[0] == step.substr(5)) return pw::test::run_copies(item.cbks);
      ADD_FAILURE() << "no item " << step;
      return -1;
    }
    EXPECT_EQ(which, edvalop::main_panel) << step;
    kolm::sg::separator* m = main_panel(e);
    tarn::sg::text_button* b = m ? pw::test::key_of(*m, step) : nullptr;
    // A missing key is reported and gives -1, which differs from the 0 of a refused action and the
    // 1 of an accepted one.
    EXPECT_NE(b, nullptr) << step;
    return b ? pw::test::run_copies(b->cbks) : -1;
  }
  // Drops the result of each press; tests that care about acceptance call press() themselves.
  void presses(edvalop& e, const std::vector<std::string>& steps) {
    for (const std::string& s : steps) press(e, s);
  }
  // Lists the keys in the order they were built. The result row does not appear, since
  // panel_parts() takes only separators with exactly two children.
  std::vector<std::string> labels(edvalop& e) {
    std::vector<std::string> v;
    kolm::sg::separator* m = main_panel(e);
    if (!m) return v;
    for (const pw::test::panel_part& p : pw::test::panel_parts(*m))
      if (p.button) v.push_back(p.line());
    return v;
  }
  // a callback of the code run on its own, as one made elsewhere would be
  int run(edvalop& e, int code, const std::string& text = "", valop::e_type kind = valop::number_leaf,
          kolm::ival_func* f = nullptr) {
    edvalop::_cbk c(e, out, code);
    c.text = text;
    c.kind = kind;
    c.function = f;
    std::unique_ptr<kolm::sg::cbk> w(c.copy());
    return w->action();
  }
  // Returns what was written since the last call and empties the stream, so each check sees only
  // its own messages.
  std::string messages() {
    std::string s = out.str();
    out.str("");
    return s;
  }

  pw::test::build_fonts fonts;
  std::ostringstream out;
};

}  // namespace

TEST_F(editor_test, class_fields_functions_and_defaults) {
  edvalop e;
  EXPECT_EQ(edvalop::s_class(), "tarn::sg::edvalop");
  EXPECT_EQ(e.cast("tarn::sg::edvalop"), &e);
  EXPECT_EQ(e.cast("kolm::sg::node"), &e);
  EXPECT_EQ(e.cast("tarn::sg::keyboard"), nullptr);
  EXPECT_EQ(edvalop::_cbk::s_ntuple(), "ntuple");
  edvalop::_cbk c(e, out, edvalop::code_clear);
  EXPECT_NE(c.cast("kolm::sg::ecbk"), nullptr);
  // The callback reports the name of the base class even though it also casts to ecbk.
  EXPECT_EQ(c.s_cls(), "kolm::sg::cbk");
  ASSERT_EQ(e.fields().size(), 17u);
  // Two positions, the last one included, are checked with the total, so a field inserted before
  // them shows up as a shift.
  EXPECT_EQ(e.fields()[12], &e.list_visible_items);
  EXPECT_EQ(e.fields()[16], &e.show_mode);
  EXPECT_EQ(e.names_label.value(), "xyz...");
  EXPECT_EQ(e.list_arrow_width.value(), 0.2f);
  EXPECT_EQ(text_of(e.root()), "0");
  // The cursor starts on the root, so the first edit acts on the whole expression.
  EXPECT_EQ(e.curop(), e.root());
  std::vector<std::string> names;
  for (const kolm::ival_func* f : e.funcs.funcs()) {
    names.push_back(f->name());
    // Functions offered by the list wrap a single operand, so each one must take exactly one
    // argument.
    EXPECT_EQ(f->number_of_arguments(), 1u);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"", "sqrt", "exp", "log", "log10", "cos", "sin", "tan", "acos", "asin",
                                             "atan", "cosh", "sinh", "tanh", "fabs"}));
  EXPECT_EQ(e.minus_func.name(), "-");
}

// An operator makes the operand its left side and puts the placeholder "?" on the right, and the
// cursor moves to the new node. In "+", "on A", "-", the sum 0+? has its left 0 replaced by 0-?,
// giving (0-?)+? with the cursor on 0-?. "Up" then moves the cursor to the parent and "Top" to the
// root.
TEST_F(editor_test, sequences_of_presses_give_the_expression_and_the_cursor) {
  struct row {
    std::vector<std::string> steps;
    std::string tree, cursor;
  } rows[] = {
      {{}, "0", "0"},
      {{"+"}, "0+?", "0+?"},
      {{"+", "on B", "12...", "key:4", "key:Ok"}, "0+4", "0+4"},
      {{"+", "12...", "key:4", "key:Ok"}, "4", "4"},  // on all: the number replaces the sum
      {{"+", "on B", "12...", "key:2", "key:Ok", "on all", "-()"}, "-(0+2)", "-(0+2)"},
      {{"+", "on B", "12...", "key:2", "key:Ok", "on all", "-()", "-()"}, "0+2", "0+2"},
      {{"-()"}, "-0", "-0"},
      {{"-()", "-()"}, "0", "0"},
      {{"+", "on A", "-"}, "(0-?)+?", "0-?"},
      {{"+", "on A", "-", "Up"}, "(0-?)+?", "(0-?)+?"},
      {{"+", "on A", "-", "on all", "x", "Top"}, "((0-?)*?)+?", "((0-?)*?)+?"},
      {{"Up"}, "0", "0"},
      {{"/", "Clear"}, "0", "0"},
      {{"f()", "item:sqrt"}, "sqrt(0)", "sqrt(0)"},
      {{"f()", "item:"}, "(0)", "(0)"},
      {{"()"}, "(0)", "(0)"},
      {{"+", "on B", "f()", "item:exp"}, "0+(exp(?))", "0+(exp(?))"},
      {{"+", "on B", "-()"}, "0+(-?)", "0+(-?)"},
      {{"calc", "item:math", "latin", "item:t", "()"}, "(t)", "(t)"},
      {{"calc", "item:math", "symb", "item:psi"}, "psi", "psi"},
      {{"calc", "item:math", "...", "item:sups"}, "0^?", "0^?"},
      {{"calc", "item:math", "...", "item:not vis mul", "on B", "latin", "item:V"}, "0*V", "0*V"},
      {{"12...", "key:1", "key:.", "key:5", "key:Ok"}, "1.5", "1.5"},
      {{"+", "12...", "Cancel"}, "0+?", "0+?"},
      {{"f()", "Cancel"}, "0", "0"},
  };
  for (const row& r : rows) {
    // A new editor for each row keeps the tree, the cursor, the operand choice and the mode of one
    // sequence out of the next.
    edvalop e;
    for (const std::string& s : r.steps) {
      // "Cancel" is a step of this test only: what it does depends on the panel shown. On the
      // keypad it is a key, while for the list its cancel callbacks are run directly, because they
      // belong to no item.
      if (s == "Cancel") {
        pw::test::traverse(e, out);
        if (e.panel_switch.which.value() == edvalop::keypad_panel) {
          press(e, "key:Cancel");
        } else {
          pw::test::run_copies(e.choice_list.cancel_cbks);
        }
        continue;
      }
      press(e, s);
    }
    // Joined only to name the failing sequence in the output.
    std::string steps;
    for (const std::string& s : r.steps) steps += "[" + s + "]";
    EXPECT_EQ(text_of(e.root()), r.tree) << steps;
    EXPECT_EQ(text_of(e.curop()), r.cursor) << steps;
    // Keypad "Ok", a chosen item and both ways of cancelling must all lead back to the main panel.
    EXPECT_EQ(e.panel_switch.which.value(), edvalop::main_panel) << steps;
    EXPECT_EQ(messages(), "") << steps;
  }
}

TEST_F(editor_test, undo_restores_each_saved_tree_with_its_cursor) {
  edvalop e;
  // Five presses but three saved states: "on A" and "on all" only choose the operand, so three
  // undos are enough to get back to the starting 0.
  presses(e, {"+", "on A", "-", "on all", "x"});
  ASSERT_EQ(text_of(e.root()), "((0-?)*?)+?");
  struct state {
    std::string tree, cursor;
  } back[] = {{"(0-?)+?", "0-?"}, {"0+?", "0+?"}, {"0", "0"}};
  for (const state& s : back) {
    EXPECT_EQ(press(e, "Undo"), 1);
    EXPECT_EQ(text_of(e.root()), s.tree);
    EXPECT_EQ(text_of(e.curop()), s.cursor);
  }
  // nothing left to undo: no change, no message
  EXPECT_EQ(press(e, "Undo"), 1);
  EXPECT_EQ(text_of(e.root()), "0");
  EXPECT_TRUE(e.undo_stack().empty());
  // Clear is undone too; "12..." saves a state before any number is typed
  presses(e, {"+", "Clear"});
  EXPECT_EQ(text_of(e.root()), "0");
  press(e, "Undo");
  EXPECT_EQ(text_of(e.root()), "0+?");
  // Two states are saved here, one on opening the keypad and one on taking the number. The first
  // undo removes the 7 and the second returns to the state saved on opening, which looks the same.
  presses(e, {"on B", "12...", "key:7", "key:Ok"});
  EXPECT_EQ(text_of(e.root()), "0+7");
  press(e, "Undo");
  press(e, "Undo");
  EXPECT_EQ(text_of(e.root()), "0+?");
  EXPECT_EQ(text_of(e.curop()), "0+?");
  // every node of the live tree has tag 0 between operations
  std::vector<const valop*> todo{e.root()};
  // Walks the tree with its own stack; children may hold null entries, which are skipped.
  while (!todo.empty()) {
    const valop* v = todo.back();
    todo.pop_back();
    EXPECT_EQ(v->tag, 0);
    for (const valop* c : v->children)
      if (c) todo.push_back(c);
  }
}

TEST_F(editor_test, names_in_ntuple_mode) {
  edvalop e;
  e.mode = edvalop::ntuple;
  // The 16 keys of the calc grid and the mode key; the names key appears only once there are names
  // to choose from.
  EXPECT_EQ(labels(e).size(), 17u);  // no names: as calc
  e.names = std::vector<std::string>{"px", "py"};
  e.names_label = "cols";
  EXPECT_EQ(labels(e)[0], "cols");
  press(e, "cols");
  press(e, "item:py");
  ASSERT_EQ(e.root()->type, valop::name_leaf);
  EXPECT_EQ(e.root()->name, "py");
  // The leaf keeps the position of the name in the names field as well as its text, here 1 for the
  // second name.
  EXPECT_EQ(e.root()->index, 1);
  // a text not among the names gives the number 0
  EXPECT_EQ(run(e, 7, "pz"), 1);
  EXPECT_EQ(text_of(e.root()), "0");
}

// Each row first brings the editor into a state where the action cannot apply, then runs it. A
// refusal has to answer 0, write one message and leave the tree as it was, without saving a state
// for undo. With "-()" followed by "on B", for example, the cursor is on a negation, which has one
// operand and so no B.
TEST_F(editor_test, messages_of_refused_actions_leave_the_tree) {
  kolm::val_func_pol1 pol1("pol1");
  kolm::val_func_pow pow2("pow");
  struct row {
    std::vector<std::string> steps;
    int code;
    valop::e_type kind;
    kolm::ival_func* f;
    std::string message;
  } rows[] = {
      {{}, edvalop::code_keep_a, valop::number_leaf, nullptr, "edvalop::_cbk::action : unknown case : 0\n"},
      {{}, edvalop::code_keep_b, valop::number_leaf, nullptr, "edvalop::_cbk::action : unknown case : 1\n"},
      {{}, edvalop::code_operator_chosen, valop::number_leaf, nullptr, "edvalop::_cbk::action : unknown case : 4\n"},
      {{}, edvalop::code_function_chosen, valop::number_leaf, &pow2, "edvalop::_cbk::action : unknown case : 20\n"},
      {{}, edvalop::code_function_chosen, valop::number_leaf, &pol1, "edvalop::_cbk::action : unknown case : 21\n"},
      {{}, 99, valop::number_leaf, nullptr, "edvalop::_cbk::action : unknown action\n"},
      {{"-()", "on B"},
       edvalop::code_number,
       valop::number_leaf,
       nullptr,
       "edvalop::_cbk::action : unknown case : 6\n"},
      {{"-()", "on B"},
       edvalop::code_parens,
       valop::number_leaf,
       nullptr,
       "edvalop::_cbk::action : unknown case : 7\n"},
  };
  for (const row& r : rows) {
    edvalop e;
    presses(e, r.steps);
    const std::string before = text_of(e.root());
    const std::size_t undo = e.undo_stack().size();
    // Discards anything the preparing steps wrote, so that the comparison below sees the refused
    // action alone.
    messages();
    EXPECT_EQ(run(e, r.code, "", r.kind, r.f), 0) << r.code;
    EXPECT_EQ(messages(), r.message);
    EXPECT_EQ(text_of(e.root()), before);
    EXPECT_EQ(e.undo_stack().size(), undo);
  }
  // the codes without a button still work where they apply
  edvalop e;
  presses(e, {"+", "on B", "12...", "key:3", "key:Ok"});
  // Keeping B turns 0+3 into 3; after "-()" the tree is -3, and keeping A takes the 3 out of the
  // negation again.
  EXPECT_EQ(run(e, edvalop::code_keep_b), 1);
  EXPECT_EQ(text_of(e.root()), "3");
  presses(e, {"-()"});
  EXPECT_EQ(run(e, edvalop::code_keep_a), 1);
  EXPECT_EQ(text_of(e.root()), "3");
  // operand choices ask for no redraw and write nothing
  EXPECT_EQ(run(e, edvalop::code_on_a), 0);
  EXPECT_EQ(run(e, edvalop::code_on_all), 0);
  EXPECT_EQ(messages(), "");
}

TEST_F(editor_test, grid_by_mode) {
  struct row {
    edvalop::edit_type mode;
    bool show_mode;
    std::vector<std::string> labels;
    unsigned int cols;
  } rows[] = {
      {edvalop::calc,
       true,
       {"12...", "()", "-()", "f()", "+", "-", "x", "/", "on A", "on B", "on all", "Up", "Top", "Clear", "Undo", "Ok",
        "calc"},
       5},
      {edvalop::math,
       true,
       {"symb", "latin", "12...", "()",     "-()", "f()", "+",     "-",    "x",  "/",
        "...",  "on A",  "on B",  "on all", "Up",  "Top", "Clear", "Undo", "Ok", "math"},
       6},
      {edvalop::ntuple,
       false,
       {"12...", "()", "-()", "f()", "+", "-", "x", "/", "on A", "on B", "on all", "Up", "Top", "Clear", "Undo", "Ok"},
       5},
  };
  for (const row& r : rows) {
    edvalop e;
    e.mode = r.mode;
    e.show_mode = r.show_mode;
    e.width = 1.2f;
    e.height = 1.0f;
    EXPECT_EQ(labels(e), r.labels);
    EXPECT_EQ(e.cols, r.cols);
    // The five rows are the result band and four rows of keys, so the height of 1 gives bands of
    // 0.2.
    EXPECT_EQ(e.rows, 5u);
    // "Ok" at row 3, column 4; "+" at row 1, column 0
    const float bw = 1.2f / r.cols, bh = 0.2f;
    for (const pw::test::panel_part& p : pw::test::panel_parts(*main_panel(e))) {
      if (p.line() == "Ok") {
        EXPECT_NEAR(p.x, bw / 2 - 0.6f + 4 * bw, 1e-6f);
        EXPECT_NEAR(p.y, 0.5f - 1.5f * bh - 3 * bh, 1e-6f);
        EXPECT_NEAR(p.button->width.value(), bw, 1e-6f);
        EXPECT_NEAR(p.button->height.value(), bh, 1e-6f);
      }
      if (p.line() == "+") {
        EXPECT_NEAR(p.x, bw / 2 - 0.6f, 1e-6f);
      }
    }
  }
  // no size: nothing at all
  edvalop e;
  e.width = 0.0f;
  pw::test::traverse(e, out);
  EXPECT_TRUE(e.panel_switch.children().empty());
}

TEST_F(editor_test, rebuild_sets_up_the_keypad_the_list_and_the_switch) {
  edvalop e;
  e.numeric_width = 0.7f;
  e.list_height = 0.8f;
  e.list_visible_items = 7;
  e.back_color = kolm::colorf(0, 1, 0);
  pw::test::traverse(e, out);
  // The main panel comes first, then references to the keypad and the list. These two are members
  // of the editor, so the switch refers to them and does not hold copies; the address checks below
  // depend on that.
  ASSERT_EQ(e.panel_switch.children().size(), 3u);
  auto* r1 = dynamic_cast<kolm::sg::noderef*>(e.panel_switch.children()[1]);
  auto* r2 = dynamic_cast<kolm::sg::noderef*>(e.panel_switch.children()[2]);
  ASSERT_TRUE(r1 && r2);
  EXPECT_EQ(&r1->referenced(), &e.keypad);
  EXPECT_EQ(&r2->referenced(), &e.choice_list);
  EXPECT_EQ(e.keypad.width.value(), 0.7f);
  EXPECT_EQ(e.keypad.back_color.value(), kolm::colorf(0, 1, 0));
  // The inner panels know nothing of the expression: the editor hangs one callback of its own on
  // the keypad's "Ok", which takes the number, and one on its cancel, which goes back.
  ASSERT_EQ(e.keypad.cbks.callbacks().size(), 1u);
  EXPECT_EQ(static_cast<edvalop::_cbk*>(e.keypad.cbks.callbacks()[0])->code(), edvalop::code_number);
  ASSERT_EQ(e.keypad.cancel_cbks.callbacks().size(), 1u);
  EXPECT_EQ(static_cast<edvalop::_cbk*>(e.keypad.cancel_cbks.callbacks()[0])->code(), edvalop::code_back);
  EXPECT_EQ(e.choice_list.height.value(), 0.8f);
  EXPECT_EQ(e.choice_list.visible_items.value(), 7u);
  EXPECT_TRUE(e.choice_list.common_text_height.value());
  EXPECT_EQ(e.choice_list.text_height_factor.value(), 0.5f);
  ASSERT_EQ(e.choice_list.cancel_cbks.callbacks().size(), 1u);
  // the shown panel survives a rebuild
  press(e, "f()");
  // Changing a field while the list is open forces a rebuild. The switch must not fall back to the
  // main panel, or the user would lose the list halfway through a choice.
  e.width = 2.0f;
  pw::test::traverse(e, out);
  EXPECT_EQ(e.panel_switch.which.value(), edvalop::list_panel);
}

TEST_F(editor_test, result_row_fits_the_formula_or_shows_question_marks) {
  edvalop e;
  e.width = 2.0f;
  e.height = 1.0f;
  kolm::sg::separator* m = main_panel(e);
  ASSERT_NE(m, nullptr);
  auto* row = dynamic_cast<kolm::sg::separator*>(m->children()[0]);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->children().size(), 4u);
  EXPECT_NE(dynamic_cast<kolm::sg::color*>(row->children()[0]), nullptr);
  // the formula as high as the top band, centred in it
  kolm::vec3f mn, mx;
  // Measures the row's bounding box. The top band of a panel of height 1 is 0.2 high and reaches
  // from 0.3 to 0.5, so its centre is at 0.4.
  kolm::mnmx(out, *row, mn, mx);
  EXPECT_NEAR(mx.y() - mn.y(), 0.2f, 1e-4f);
  EXPECT_NEAR((mn.y() + mx.y()) / 2, 0.4f, 1e-4f);
  EXPECT_NEAR((mn.x() + mx.x()) / 2, 0.0f, 1e-4f);

  // a symbol the typesetter refuses: "???", the tree kept
  e.mode = edvalop::math;
  EXPECT_EQ(run(e, 9, "alpha"), 1);
  EXPECT_EQ(e.root()->type, valop::symbol_leaf);
  // The edit caused a rebuild, so the panel and its row are fetched anew; the earlier pointers
  // belong to the old panel.
  m = main_panel(e);
  row = static_cast<kolm::sg::separator*>(m->children()[0]);
  // The typeset formula is the last of the row's four children; when it cannot be typeset, a
  // single text takes its place.
  auto* t = static_cast<kolm::sg::separator*>(row->children()[3]);
  ASSERT_EQ(t->children().size(), 1u);
  auto* q = dynamic_cast<tarn::sg::text_freetype*>(t->children()[0]);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->strings.values(), std::vector<std::string>{"???"});
  EXPECT_EQ(q->font.value(), "arialbd.ttf");

  // a long sum is narrowed to the width
  edvalop w;
  w.width = 0.5f;
  // "on all" at the end of each round makes the next "+" take the whole sum as its left operand,
  // so the formula grows by one term a round.
  for (int i = 0; i < 6; i++) presses(w, {"+", "on B", "12...", "key:8", "key:Ok", "on all"});
  row = static_cast<kolm::sg::separator*>(main_panel(w)->children()[0]);
  kolm::mnmx(out, *row, mn, mx);
  EXPECT_NEAR(mx.x() - mn.x(), 0.5f, 1e-4f);
  // Fitting the width also takes the formula below the height of the band, unlike the short
  // formula above, which fills it.
  EXPECT_LT(mx.y() - mn.y(), 0.2f);
  // Neither the refused symbol nor the narrowed sum may write a message.
  EXPECT_EQ(messages(), "");
}

TEST_F(editor_test, ok_carries_the_owner_callbacks_and_copy_starts_fresh) {
  int runs = 0;
  edvalop e;
  e.cbks.add(new pw::test::counting_cbk(&runs));
  presses(e, {"+", "on B", "12...", "key:5", "key:Ok", "Ok"});
  EXPECT_EQ(runs, 1);
  std::unique_ptr<kolm::sg::node> n(e.copy());
  // cast() returns an untyped pointer, so the name passed to it has to match the type of the
  // static_cast.
  edvalop& c = *static_cast<edvalop*>(n->cast(edvalop::s_class()));
  EXPECT_EQ(text_of(c.root()), "0+5");
  // The tree is cloned, not shared, and the copy's cursor has to point into the clone; a cursor
  // into the original's tree would dangle once that editor changes.
  EXPECT_NE(c.root(), e.root());
  EXPECT_EQ(c.curop(), c.root());
  EXPECT_TRUE(c.undo_stack().empty());
  EXPECT_EQ(c.on_operand(), 2);
  ASSERT_EQ(c.funcs.funcs().size(), 15u);
  // The function objects are cloned too, so the copy does not depend on the lifetime of the
  // original.
  EXPECT_NE(c.funcs.funcs()[1], e.funcs.funcs()[1]);
  // the copy's buttons act on the copy
  press(c, "Clear");
  EXPECT_EQ(text_of(c.root()), "0");
  EXPECT_EQ(text_of(e.root()), "0+5");
  press(c, "Ok");
  // The owner's callback went along with the copy and shares its counter, so the second "Ok"
  // brings the count to 2.
  EXPECT_EQ(runs, 2);
}

// Works hold copies of a button's callback; the rebuild that the press
// causes deletes the button, and the queued copies still reach the editor.
TEST_F(editor_test, queued_callbacks_outlive_the_buttons) {
  edvalop e;
  tarn::sg::text_button* plus = pw::test::key_of(*main_panel(e), "+");
  ASSERT_NE(plus, nullptr);
  // Both copies are taken while the button still exists; after the first action and the next
  // traversal, plus may only be compared, not followed.
  std::unique_ptr<kolm::sg::cbk> first(plus->cbks.callbacks()[0]->copy());
  std::unique_ptr<kolm::sg::cbk> second(plus->cbks.callbacks()[0]->copy());
  EXPECT_EQ(first->action(), 1);
  main_panel(e);  // the button is gone
  EXPECT_EQ(pw::test::key_of(*main_panel(e), "+") == plus, false);
  // The copy works on the editor and not on the button, so it needs only the editor to be alive.
  // It acts on the tree as it is now: 0+? becomes (0+?)+?.
  EXPECT_EQ(second->action(), 1);
  EXPECT_EQ(text_of(e.root()), "(0+?)+?");
}

// Pressing "+" for ever: the tree stops growing at its bound, the refused
// edit changes nothing and says why, the undo stack stays bounded, and the
// typeset formula stays a bounded number of nodes.
TEST_F(editor_test, endless_typing_stays_bounded) {
  edvalop e;
  // The limit of 200 presses ends the loop even if no press is refused.
  int presses_taken = 0;
  while (presses_taken < 200 && press(e, "+") == 1) ++presses_taken;
  // The tree starts with one node and each press adds two, so n presses make 1 + 2n nodes, and the
  // last one accepted is n = (max_nodes - 1) / 2.
  EXPECT_EQ(presses_taken, int(edvalop::max_nodes - 1) / 2);  // each adds a sum and a placeholder
  // A lambda cannot name itself, so it is passed to itself as self; the written return type is
  // what allows the recursive call inside.
  auto count = [](const valop& v, auto& self) -> std::size_t {
    std::size_t n = 1;
    for (const valop* c : v.children)
      if (c) n += self(*c, self);
    return n;
  };
  EXPECT_LE(count(*e.root(), count), edvalop::max_nodes);
  EXPECT_LE(e.undo_stack().size(), edvalop::max_undo);
  const std::string m = messages();
  // The press that ended the loop must have been refused for its size, and not because a key was
  // missing.
  EXPECT_NE(m.find("edvalop::_cbk::action : expression too large\n"), std::string::npos);
  const std::string tree = text_of(e.root());
  EXPECT_EQ(press(e, "+"), 0);
  EXPECT_EQ(text_of(e.root()), tree);
  EXPECT_EQ(text_of(e.curop()), tree);
  // still editable: an operand can be changed, and undo works
  presses(e, {"on B", "12...", "key:1", "key:Ok"});
  EXPECT_NE(text_of(e.root()), tree);
  press(e, "Undo");
  press(e, "Undo");
  EXPECT_EQ(text_of(e.root()), tree);
}

// The viewer's sizes through fit: the editor 0.7 W x 0.5 H, its keypad and
// list half the window, the list's arrows a fifth of its half height.
TEST(editor_fit, the_editor_sizes_itself_its_keypad_and_its_list) {
  edvalop e;
  e.fit(1000.0f, 600.0f);
  // Pairs each size field with its expected value, so one loop checks them all. For the window of
  // 1000 x 600: 0.7 * 1000 = 700, 0.5 * 600 = 300, half of 1000 is 500, and the arrow width is 300
  // / 5 = 60.
  const std::pair<const kolm::sg::sf<float>*, float> sizes[] = {
      {&e.width, 700.0f},      {&e.height, 300.0f},      {&e.numeric_width, 500.0f},  {&e.numeric_height, 300.0f},
      {&e.list_width, 500.0f}, {&e.list_height, 300.0f}, {&e.list_arrow_width, 60.0f}};
  for (const auto& s : sizes) EXPECT_FLOAT_EQ(s.first->value(), s.second);
}
