#ifndef KOLM_PANELS_EXPRESSION_EDIT_HPP
#define KOLM_PANELS_EXPRESSION_EDIT_HPP

// An expression tree edited at a cursor, the editing rules of the expression
// editor without its buttons: insert a leaf, apply an operator or a
// one-argument function, negate, keep an operand, move the cursor, undo.
// Edits work on the cursor's node, or, when an operand is chosen and the
// node has it, on that operand. The undo stack keeps the newest max_undo
// states, each a copy of the tree whose cursor node is tagged cursor_tag.
//
// Refused edits write a line "edvalop::_cbk::action : unknown case : N"
// to the stream given, the editor's own words.

#include <cstddef>
#include <memory>
#include <ostream>
#include <vector>

#include "core/val_func.hpp"
#include "core/valop.hpp"

namespace kolm {

class expression_edit {
 public:
  // the cursor's mark inside a saved tree
  static constexpr int cursor_tag = 9999;
  // the most nodes a tree may have; an edit that would pass it is refused
  static constexpr std::size_t max_nodes = 64;
  // the most saved states; the oldest goes first
  static constexpr std::size_t max_undo = 100;

  enum operand { on_all = 0, on_a = 1, on_b = 2 };

  // the tree "0", the cursor on it
  expression_edit();
  // a copy of the tree, the cursor on its root, the same operand choice; no
  // undo state
  expression_edit(const expression_edit& from);
  expression_edit& operator=(const expression_edit&) = delete;
  ~expression_edit();

  valop* root() const { return m_root.get(); }  // never null
  valop* cursor() const { return m_cursor; }    // a node of the tree
  const std::vector<std::unique_ptr<valop>>& undo_states() const { return m_undo; }
  // grows at every change of the tree or of the cursor
  unsigned int revision() const { return m_revision; }

  int on_operand;  // an operand

  // The tree becomes the root, the cursor on it; the undo states stay.
  void reset(std::unique_ptr<valop> a_tree);
  void reset(const valop& a_tree) { reset(std::make_unique<valop>(a_tree)); }

  // Saves the tree, its cursor tagged, dropping the oldest state past max_undo.
  void undo_push();
  // The newest saved tree back in place, the cursor where it was saved;
  // false when there is none.
  bool undo();
  // N takes the cursor node's place and becomes the cursor; saved first.
  void set_cursor_node(std::unique_ptr<valop> a_node);
  // null for the root or a node not in the tree
  valop* parent_of(const valop& a_node) const;
  // a new node, the negation of the node through minus where it needs a
  // call, or null
  static std::unique_ptr<valop> negation(const valop& a_node, const ival_func& a_minus);

  // The edits of the editor's keys; false when refused.
  bool binary_op(std::ostream& a_out, valop::e_type a_kind);
  bool apply(std::ostream& a_out, const ival_func& a_func);
  bool insert_leaf(std::ostream& a_out, std::unique_ptr<valop> a_leaf);
  // the cursor node, or the chosen operand of a binary one, negated
  bool negate(std::ostream& a_out, const ival_func& a_minus);
  // the cursor node replaced by its operand A (first) or B (second; the
  // argument of a unary node)
  bool keep_operand(std::ostream& a_out, bool a_second);
  // the tree "0", saved first
  void clear();
  // the cursor to its parent (the root when none) or to the root
  void up();
  void top();

  // The size of the tree and its newest saved state, taken before an edit.
  struct mark {
    std::size_t nodes;
    const valop* newest;
  };
  mark take_mark() const;
  // After an edit made from the mark: a tree that grew past max_nodes goes
  // back to the state the edit saved. True when it did.
  bool undo_if_too_large(const mark& a_before);

  static std::size_t count_nodes(const valop& a_node);

 private:
  // the one operand slot an edit on an operand works on, or null
  valop** operand_slot();
  // the slot's subtree replaced by the node, saved first
  void replace_in_slot(valop*& a_slot, std::unique_ptr<valop> a_node);
  void changed() { ++m_revision; }

  std::unique_ptr<valop> m_root;
  valop* m_cursor;                             // not owned: a node under m_root
  std::vector<std::unique_ptr<valop>> m_undo;  // newest last
  unsigned int m_revision;
};

// Writes the refusal line of the editor.
void expression_unknown_case(std::ostream& a_out, int a_case);

}  // namespace kolm

#endif
