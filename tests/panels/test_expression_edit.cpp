// The expression editing rules without the editor: each edit on a tree at
// its cursor (on all, on operand A or B) gives the expected tree, cursor and
// refusal line; undo brings back each saved tree with its cursor; the undo
// stack and the tree stay bounded; a copy starts with no undo state.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/val_func.hpp"
#include "core/valop.hpp"
#include "panels/expression_edit.hpp"

namespace {

using kolm::expression_edit;
using kolm::valop;

// A null pointer and a tree that the writer refuses get texts of their own, so a failed comparison
// tells which of the two happened.
std::string text_of(const valop* v) {
  if (!v) return "<null>";
  kolm::valop2s w;
  return w.visit(*v) ? w.out() : "<refused>";
}

std::unique_ptr<valop> number(double d) { return std::make_unique<valop>(valop::number_leaf, d); }

// One editor with what its steps need. x stands last, so it is destroyed first, before the
// functions handed to it by reference.
struct editing {
  kolm::val_func_cfunc minus{"-", kolm_minus, kolm::in_domain_all};
  kolm::val_funcs funcs;
  std::ostringstream out;
  expression_edit x;

  const kolm::ival_func& func(const std::string& name) { return *funcs.find(name); }
};

using step = std::function<bool(editing&)>;

// Nothing is edited here: the returned step acts on the editor it is given later, so a table can
// hold steps before any editor exists.
step plus() {
  return [](editing& e) { return e.x.binary_op(e.out, valop::plus); };
}
step times() {
  return [](editing& e) { return e.x.binary_op(e.out, valop::times); };
}
// Sets the operand for the edits that follow; there is nothing to refuse. The choice outlives an
// edit: after a leaf on B it is still B.
step on(int a_operand) {
  return [a_operand](editing& e) {
    e.x.on_operand = a_operand;
    return true;
  };
}
// The leaf is made when the step runs, not captured: insert_leaf takes a unique_ptr, and a lambda
// holding one could not be stored in a std::function, which needs a copyable target.
step leaf(double d) {
  return [d](editing& e) { return e.x.insert_leaf(e.out, number(d)); };
}
step negate() {
  return [](editing& e) { return e.x.negate(e.out, e.minus); };
}
step call(const std::string& name) {
  return [name](editing& e) { return e.x.apply(e.out, e.func(name)); };
}
step keep(bool second) {
  return [second](editing& e) { return e.x.keep_operand(e.out, second); };
}
step up() {
  return [](editing& e) {
    e.x.up();
    return true;
  };
}

}  // namespace

TEST(expression_edit, starts_at_zero_with_no_undo_state) {
  expression_edit x;
  EXPECT_EQ(text_of(x.root()), "0");
  EXPECT_EQ(x.cursor(), x.root());
  EXPECT_TRUE(x.undo_states().empty());
  EXPECT_EQ(x.on_operand, expression_edit::on_all);
  EXPECT_FALSE(x.undo());
}

TEST(expression_edit, edits_give_the_tree_the_cursor_and_the_refusals) {
  const int A = expression_edit::on_a, B = expression_edit::on_b;
  // For example plus, on(A), plus: the first plus makes 0+?, the second wraps its operand A, the
  // 0, giving (0+?)+? with the cursor on the inner sum. Adding up() leaves the tree alone and
  // moves the cursor to the whole.
  struct row {
    std::vector<step> steps;
    bool last_done;
    // The cursor is given as the text of the subtree it stands on. message is all that the steps
    // wrote, so an empty one also rules out a line from an earlier step.
    std::string tree, cursor, message;
  } rows[] = {
      {{plus()}, true, "0+?", "0+?", ""},
      {{plus(), on(B), leaf(4)}, true, "0+4", "0+4", ""},
      {{plus(), leaf(4)}, true, "4", "4", ""},
      {{plus(), on(A), plus()}, true, "(0+?)+?", "0+?", ""},
      {{plus(), on(A), plus(), up()}, true, "(0+?)+?", "(0+?)+?", ""},
      {{negate()}, true, "-0", "-0", ""},
      {{negate(), negate()}, true, "0", "0", ""},
      {{plus(), negate()}, true, "-(0+?)", "-(0+?)", ""},
      {{plus(), negate(), negate()}, true, "0+?", "0+?", ""},
      {{plus(), on(B), negate()}, true, "0+(-?)", "0+(-?)", ""},
      {{call("sqrt")}, true, "sqrt(0)", "sqrt(0)", ""},
      {{plus(), on(B), call("exp")}, true, "0+(exp(?))", "0+(exp(?))", ""},
      {{negate(), on(A), call("exp")}, true, "-(exp(0))", "-(exp(0))", ""},
      {{negate(), on(B), call("exp")}, false, "-0", "-0", "edvalop::_cbk::action : unknown case : 7\n"},
      {{negate(), on(B), leaf(3)}, false, "-0", "-0", "edvalop::_cbk::action : unknown case : 6\n"},
      {{negate(), on(A), leaf(3)}, true, "-3", "-3", ""},
      {{keep(false)}, false, "0", "0", "edvalop::_cbk::action : unknown case : 0\n"},
      {{keep(true)}, false, "0", "0", "edvalop::_cbk::action : unknown case : 1\n"},
      {{plus(), on(B), leaf(3), keep(true)}, true, "3", "3", ""},
      {{plus(), on(B), leaf(3), keep(false)}, true, "0", "0", ""},
      {{negate(), keep(true)}, true, "0", "0", ""},
      {{plus(), times(), on(A), keep(false)}, true, "0+?", "0+?", ""},
  };
  for (const row& r : rows) {
    editing e;
    bool done = false;
    for (const step& s : r.steps) done = s(e);
    EXPECT_EQ(done, r.last_done) << r.tree;
    EXPECT_EQ(text_of(e.x.root()), r.tree);
    EXPECT_EQ(text_of(e.x.cursor()), r.cursor) << r.tree;
    EXPECT_EQ(e.out.str(), r.message) << r.tree;
  }
}

TEST(expression_edit, functions_of_other_arities_are_refused_with_their_case) {
  editing e;
  kolm::val_func_pow pow2("pow");
  kolm::val_func_pol1 pol1("pol1");
  EXPECT_FALSE(e.x.apply(e.out, pow2));
  EXPECT_FALSE(e.x.apply(e.out, pol1));
  EXPECT_EQ(e.out.str(), "edvalop::_cbk::action : unknown case : 20\nedvalop::_cbk::action : unknown case : 21\n");
  EXPECT_EQ(text_of(e.x.root()), "0");
  // A refused edit must save nothing, or the next undo would only bring back the tree already
  // shown.
  EXPECT_TRUE(e.x.undo_states().empty());
  EXPECT_FALSE(e.x.binary_op(e.out, valop::negate));  // no binary operator
}

TEST(expression_edit, undo_restores_each_tree_with_its_cursor_and_clear_is_undone) {
  editing e;
  // on_all before times makes the product take the whole inner sum at the cursor, (0+?)*?, rather
  // than its operand A. The on steps save no state, so the three edits give three undos.
  for (const step& s : {plus(), on(expression_edit::on_a), plus(), on(expression_edit::on_all), times()}) s(e);
  ASSERT_EQ(text_of(e.x.root()), "((0+?)*?)+?");
  const std::vector<std::vector<std::string>> back = {{"(0+?)+?", "0+?"}, {"0+?", "0+?"}, {"0", "0"}};
  for (const auto& b : back) {
    EXPECT_TRUE(e.x.undo());
    EXPECT_EQ(text_of(e.x.root()), b[0]);
    EXPECT_EQ(text_of(e.x.cursor()), b[1]);
  }
  EXPECT_FALSE(e.x.undo());
  plus()(e);
  e.x.clear();
  EXPECT_EQ(text_of(e.x.root()), "0");
  EXPECT_TRUE(e.x.undo());
  EXPECT_EQ(text_of(e.x.root()), "0+?");
}

TEST(expression_edit, the_revision_moves_with_each_change_only) {
  editing e;
  unsigned int r = e.x.revision();
  e.x.undo_push();  // a saved state changes neither the tree nor the cursor
  EXPECT_EQ(e.x.revision(), r);
  EXPECT_FALSE(keep(false)(e));
  EXPECT_EQ(e.x.revision(), r);
  // r moves along, so each step is compared with the one just before it. up() counts as well,
  // though plus has already left the cursor on the root.
  for (const step& s : {plus(), up(), leaf(2)}) {
    s(e);
    EXPECT_GT(e.x.revision(), r);
    r = e.x.revision();
  }
}

TEST(expression_edit, the_undo_stack_and_the_tree_stay_bounded) {
  editing e;
  for (std::size_t i = 0; i < expression_edit::max_undo + 20; ++i) e.x.undo_push();
  EXPECT_EQ(e.x.undo_states().size(), expression_edit::max_undo);

  editing g;
  int accepted = 0;
  for (int i = 0; i < 100; ++i) {
    // The mark is taken before the edit, so that undo_if_too_large can tell whether the edit saved
    // a state that it may undo.
    const expression_edit::mark m = g.x.take_mark();
    plus()(g);
    if (g.x.undo_if_too_large(m)) break;
    ++accepted;
  }
  // Each plus adds two nodes, the operator and its empty operand, to the single starting 0, so n
  // edits make 2n + 1. With a bound of 10, four would fit (9 nodes) and the fifth (11) be undone:
  // (10 - 1) / 2 = 4.
  EXPECT_EQ(accepted, int(expression_edit::max_nodes - 1) / 2);
  EXPECT_LE(expression_edit::count_nodes(*g.x.root()), expression_edit::max_nodes);
  // a mark whose newest state is still the newest undoes nothing
  EXPECT_FALSE(g.x.undo_if_too_large(g.x.take_mark()));
}

TEST(expression_edit, a_copy_has_the_tree_and_operand_choice_but_no_undo_state) {
  editing e;
  for (const step& s : {plus(), on(expression_edit::on_b), leaf(5)}) s(e);
  expression_edit c(e.x);
  EXPECT_EQ(text_of(c.root()), "0+5");
  // Different addresses show that the copy owns a separate tree, which is why the reset below
  // leaves the original at 0+5.
  EXPECT_NE(c.root(), e.x.root());
  EXPECT_EQ(c.cursor(), c.root());
  EXPECT_TRUE(c.undo_states().empty());
  EXPECT_EQ(c.on_operand, expression_edit::on_b);
  c.reset(valop(valop::text_leaf, std::string("t")));
  EXPECT_EQ(text_of(c.root()), "t");
  EXPECT_EQ(text_of(e.x.root()), "0+5");
  EXPECT_EQ(c.parent_of(*c.root()), nullptr);
}
