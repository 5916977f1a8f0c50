/*
 * Edits a tree of valop nodes in place at a cursor. An edit looks at the cursor node's kind and at
 * on_operand, builds the replacement, saves the whole tree with undo_push and then swaps the new
 * node in, either at the cursor or in one operand slot. Nodes own their children through raw
 * pointers, so a swap must take over the old child, and m_cursor must never be left on a freed
 * node. To limit the size, a caller takes a mark before an edit and hands it to undo_if_too_large
 * afterwards.
 */
#include "panels/expression_edit.hpp"

#include <cstdint>
#include <utility>

namespace kolm {

namespace {

// The range tests here and in is_binary depend on the order of valop's enumerators: a kind added
// between two ends joins the group.
bool is_leaf(valop::e_type k) {
  return (k >= valop::reserved_15 && k <= valop::reserved_19) || k == valop::reserved_21 || k == valop::reserved_22 ||
         k == valop::symbol_leaf;
}

bool is_binary(valop::e_type k) {
  return (k >= valop::plus && k <= valop::divide) || (k >= valop::aside && k <= valop::subs);
}

// a call of a one-argument function that has its argument
bool is_one_arg_call(const valop& n) {
  return n.type == valop::function_call && n.function && n.children[0] && n.function->number_of_arguments() == 1;
}

// a negation or a one-argument call: a node with one operand
bool is_unary_node(const valop& n) { return n.type == valop::negate || is_one_arg_call(n); }

std::unique_ptr<valop> placeholder() { return std::make_unique<valop>(valop::text_leaf, std::string("?")); }

std::unique_ptr<valop> make_binary(valop::e_type k, std::unique_ptr<valop> a, std::unique_ptr<valop> b) {
  auto n = std::make_unique<valop>(k, 0.0);
  n->children[0] = a.release();
  n->children[1] = b.release();
  return n;
}

std::unique_ptr<valop> make_negate(std::unique_ptr<valop> a) {
  auto n = std::make_unique<valop>(valop::negate, 0.0);
  n->children[0] = a.release();
  return n;
}

std::unique_ptr<valop> make_call(const ival_func& f, std::unique_ptr<valop> a) {
  auto n = std::make_unique<valop>(valop::function_call, 0.0);
  // The node holds its own copy, so f stays the caller's.
  n->function = f.copy();
  n->children[0] = a.release();
  return n;
}

std::unique_ptr<valop> copy_of(const valop& n) { return std::make_unique<valop>(n); }

}  // namespace

void expression_unknown_case(std::ostream& a_out, int a_case) {
  a_out << "edvalop::_cbk::action : unknown case : " << a_case << std::endl;
}

expression_edit::expression_edit()
    : on_operand(on_all),
      m_root(std::make_unique<valop>(valop::number_leaf, 0.0)),
      m_cursor(m_root.get()),
      m_revision(0) {}

// m_cursor is set from m_root, so m_root must stay declared before it in the class.
expression_edit::expression_edit(const expression_edit& from)
    : on_operand(from.on_operand), m_root(copy_of(*from.m_root)), m_cursor(m_root.get()), m_revision(0) {}

expression_edit::~expression_edit() = default;

std::size_t expression_edit::count_nodes(const valop& a_node) {
  std::size_t c = 1;
  for (const valop* k : a_node.children) {
    if (k) c += count_nodes(*k);
  }
  return c;
}

// Saves nothing, so callers that want an undo state push it first. The tree must not be null,
// since the edits dereference the cursor.
void expression_edit::reset(std::unique_ptr<valop> a_tree) {
  m_root = std::move(a_tree);
  m_cursor = m_root.get();
  changed();
}

void expression_edit::undo_push() {
  m_cursor->tag = cursor_tag;
  m_undo.push_back(copy_of(*m_root));
  // The live tree must carry no tag between saves; a leftover one would put two marks in a later
  // copy, and undo could pick the wrong node.
  m_cursor->tag = 0;
  if (m_undo.size() > max_undo) m_undo.erase(m_undo.begin());
}

bool expression_edit::undo() {
  if (m_undo.empty()) return false;
  m_root = std::move(m_undo.back());
  m_undo.pop_back();
  m_cursor = m_root.get();
  if (m_root->tag != cursor_tag) {
    get_path finder(static_cast<std::int32_t>(cursor_tag));
    finder.path().push_back(m_root.get());
    // As in parent_of, visit returns true when nothing matched; otherwise the path ends at the
    // match. With no match the cursor stays on the root.
    if (!finder.visit(*m_root) && !finder.path().empty()) m_cursor = finder.path().back();
  }
  m_cursor->tag = 0;
  changed();
  return true;
}

// The old cursor node is freed here, so the new one must not share nodes with it, and a caller's
// reference to it is dead afterwards.
void expression_edit::set_cursor_node(std::unique_ptr<valop> a_node) {
  undo_push();
  valop* parent = m_cursor == m_root.get() ? nullptr : parent_of(*m_cursor);
  if (parent) {
    for (valop*& slot : parent->children) {
      if (slot == m_cursor) {
        const std::unique_ptr<valop> old(slot);  // the slots own raw pointers
        slot = a_node.release();
        m_cursor = slot;
        changed();
        return;
      }
    }
  }
  m_root = std::move(a_node);
  m_cursor = m_root.get();
  changed();
}

valop* expression_edit::parent_of(const valop& a_node) const {
  if (&a_node == m_root.get()) return nullptr;
  get_path finder(&a_node);
  finder.path().push_back(m_root.get());
  if (finder.visit(*m_root)) return nullptr;  // not found
  const std::vector<valop*>& path = finder.path();
  // The path runs from the root to the node: for b in a + b it is {root, b}, and index 0 is the
  // parent.
  return path.size() >= 2 ? path[path.size() - 2] : nullptr;
}

std::unique_ptr<valop> expression_edit::negation(const valop& a_node, const ival_func& a_minus) {
  if (is_leaf(a_node.type)) return make_negate(copy_of(a_node));
  if (a_node.type == valop::negate) return a_node.children[0] ? copy_of(*a_node.children[0]) : nullptr;
  if (a_node.type == valop::function_call) {
    if (!is_one_arg_call(a_node)) return nullptr;
    // Compared by name because the node's function is a copy and never a_minus itself. Undoing the
    // call keeps a + b, minus(a + b), a + b from piling up calls.
    if (a_node.function->name() == a_minus.name()) return copy_of(*a_node.children[0]);
    return make_negate(copy_of(a_node));
  }
  if (is_binary(a_node.type)) return make_call(a_minus, copy_of(a_node));
  return nullptr;
}

valop** expression_edit::operand_slot() {
  if (on_operand != on_a && on_operand != on_b) return nullptr;
  // on_a is 1 and on_b is 2, so the choice less one indexes children.
  return &m_cursor->children[on_operand - 1];
}

void expression_edit::replace_in_slot(valop*& a_slot, std::unique_ptr<valop> a_node) {
  // Copies the tree and leaves the live nodes where they are, so the slot reference stays valid.
  // The cursor does not move either.
  undo_push();
  const std::unique_ptr<valop> old(a_slot);
  a_slot = a_node.release();
  changed();
}

bool expression_edit::binary_op(std::ostream&, valop::e_type a_kind) {
  if (!is_binary(a_kind)) return false;
  valop& cur = *m_cursor;
  // A unary node is wrapped whole whatever on_operand says; a binary one needs on_all for that.
  if (is_leaf(cur.type) || is_unary_node(cur) || (is_binary(cur.type) && on_operand == on_all)) {
    set_cursor_node(make_binary(a_kind, copy_of(cur), placeholder()));
    return true;
  }
  if (is_binary(cur.type)) {
    if (valop** slot = operand_slot()) {
      undo_push();
      // the operand moves into the new node, which takes its slot
      valop* n = make_binary(a_kind, std::unique_ptr<valop>(*slot), placeholder()).release();
      *slot = n;
      // The cursor goes down to the new node: dividing operand B of a + b gives a + (b / ?) with
      // the cursor on the division.
      m_cursor = n;
      changed();
    }
  }
  return true;
}

bool expression_edit::apply(std::ostream& a_out, const ival_func& a_func) {
  const unsigned int n = a_func.number_of_arguments();
  if (n != 1) {
    // Two arguments report case 20 and six report 24; none, or more than six, are refused without
    // a line.
    if (n >= 2 && n <= 6) expression_unknown_case(a_out, 18 + static_cast<int>(n));
    return false;
  }
  valop& cur = *m_cursor;
  const bool unary = is_unary_node(cur);
  if (is_leaf(cur.type) || ((unary || is_binary(cur.type)) && on_operand == on_all)) {
    set_cursor_node(make_call(a_func, copy_of(cur)));
    return true;
  }
  if (unary && on_operand == on_b) {
    expression_unknown_case(a_out, 7);
    return false;
  }
  if (unary || is_binary(cur.type)) {
    // on_operand is a public int, so a value outside the enum can get this far; it yields no slot
    // and the edit is refused.
    valop** slot = unary ? (on_operand == on_a ? &cur.children[0] : nullptr) : operand_slot();
    if (!slot) return false;
    // Must come before the operand is moved into the call, or the saved state would hold the
    // edited tree.
    undo_push();
    *slot = make_call(a_func, std::unique_ptr<valop>(*slot)).release();
    changed();
    return true;
  }
  expression_unknown_case(a_out, 9);
  return false;
}

bool expression_edit::insert_leaf(std::ostream& a_out, std::unique_ptr<valop> a_leaf) {
  valop& cur = *m_cursor;
  const bool unary = is_unary_node(cur);
  const bool binary = is_binary(cur.type);
  if (is_leaf(cur.type) || ((binary || unary) && on_operand == on_all)) {
    set_cursor_node(std::move(a_leaf));
    return true;
  }
  if (binary) {
    valop** slot = operand_slot();
    if (!slot) return false;
    replace_in_slot(*slot, std::move(a_leaf));
    return true;
  }
  if (unary) {
    if (on_operand == on_a) {
      // Replaces the argument and keeps the negation or call around it.
      replace_in_slot(cur.children[0], std::move(a_leaf));
      return true;
    }
    if (on_operand == on_b) expression_unknown_case(a_out, 6);
    return false;
  }
  expression_unknown_case(a_out, 2);
  return false;
}

bool expression_edit::negate(std::ostream& a_out, const ival_func& a_minus) {
  valop& cur = *m_cursor;
  if (is_binary(cur.type) && (on_operand == on_a || on_operand == on_b)) {
    valop*& slot = cur.children[on_operand - 1];
    // Built before anything is saved or changed, so a refusal leaves both tree and undo stack
    // alone.
    std::unique_ptr<valop> m = slot ? negation(*slot, a_minus) : nullptr;
    if (!m) {
      expression_unknown_case(a_out, on_operand == on_a ? 15 : 16);
      return false;
    }
    replace_in_slot(slot, std::move(m));
    return true;
  }
  std::unique_ptr<valop> m = negation(cur, a_minus);
  if (!m) {
    expression_unknown_case(a_out, 5);
    return false;
  }
  set_cursor_node(std::move(m));
  return true;
}

bool expression_edit::keep_operand(std::ostream& a_out, bool a_second) {
  const valop& cur = *m_cursor;
  const bool binary = is_binary(cur.type);
  const valop* kept = nullptr;
  // A binary node gives the operand asked for; a unary one gives its argument for either key.
  // on_operand plays no part.
  if (a_second && binary && cur.children[1]) {
    kept = cur.children[1];
  } else if ((binary ? !a_second : is_unary_node(cur)) && cur.children[0]) {
    kept = cur.children[0];
  }
  if (!kept) {
    expression_unknown_case(a_out, a_second ? 1 : 0);
    return false;
  }
  // kept points into the subtree about to be freed, hence the copy.
  set_cursor_node(copy_of(*kept));
  return true;
}

void expression_edit::clear() {
  undo_push();
  reset(std::make_unique<valop>(valop::number_leaf, 0.0));
}

void expression_edit::up() {
  valop* p = parent_of(*m_cursor);
  // At the root the cursor stays put, yet the revision still grows. Cursor moves are not saved for
  // undo.
  m_cursor = p ? p : m_root.get();
  changed();
}

void expression_edit::top() {
  m_cursor = m_root.get();
  changed();
}

expression_edit::mark expression_edit::take_mark() const {
  return mark{count_nodes(*m_root), m_undo.empty() ? nullptr : m_undo.back().get()};
}

bool expression_edit::undo_if_too_large(const mark& a_before) {
  const std::size_t now = count_nodes(*m_root);
  // An unchanged newest state means the edit saved nothing, and undoing would take back an earlier
  // edit. Growing from 63 to 65 nodes is undone; shrinking from 70 to 66 stands.
  if (now <= max_nodes || now <= a_before.nodes || m_undo.empty() || m_undo.back().get() == a_before.newest) {
    return false;
  }
  return undo();
}

}  // namespace kolm
