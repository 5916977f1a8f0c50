/*
 * Expression trees own their nodes: copying and destroying a node recurse through its function and
 * child slots. A visitor's visit() checks that a node has what its kind needs, then calls the
 * handler for that kind with references to the operands; the handler decides whether to descend.
 * The text writer renders each operand with a fresh writer and joins the pieces, so a failure
 * below reaches the top as false. The path finder descends through visit() too, but there false
 * means that the search is over.
 */
#include "core/valop.hpp"

namespace kolm {

// valop //////////////////////////////////////////////////////////////////////

valop::valop(e_type kind, double v) : type(kind), function(nullptr), variable(v), index(-1), children{}, tag(0) {}

// The name stays empty here whatever the kind. A name leaf needs it set afterwards, since the
// writer takes such a leaf's text from name and not from variable.
valop::valop(e_type kind, const std::string& v)
    : type(kind), function(nullptr), variable(v), index(-1), children{}, tag(0) {}

// Deletes the whole subtree, so a node may sit in one slot of one parent at most.
valop::~valop() {
  delete function;
  for (valop*& c : children) {
    delete c;
    c = nullptr;
  }
}

// Index and tag are copied along with the subtree, so a search by tag in the copy finds the
// counterpart of the original node. A search by identity needs the new node's address.
valop::valop(const valop& from)
    : type(from.type),
      function(from.function ? from.function->copy() : nullptr),
      variable(from.variable),
      name(from.name),
      index(from.index),
      children{},
      tag(from.tag) {
  for (int i = 0; i < child_count; ++i) {
    if (from.children[i]) children[i] = new valop(*from.children[i]);
  }
}

// Makes it possible to replace a node by its own operand, as in *n = *n->children[0].
valop& valop::operator=(const valop& from) {
  if (&from == this) return *this;
  // copy the source in full first: it may be one of this node's descendants
  e_type new_type = from.type;
  ival_func* new_function = from.function ? from.function->copy() : nullptr;
  value new_variable(from.variable);
  std::string new_name(from.name);
  std::int32_t new_index = from.index;
  valop* new_children[child_count] = {};
  for (int i = 0; i < child_count; ++i) {
    if (from.children[i]) new_children[i] = new valop(*from.children[i]);
  }
  std::int32_t new_tag = from.tag;

  // From here on from must not be read: if it was a descendant, these deletes destroy it.
  delete function;
  for (valop*& c : children) {
    delete c;
    c = nullptr;
  }
  type = new_type;
  function = new_function;
  variable = new_variable;
  name = new_name;
  index = new_index;
  for (int i = 0; i < child_count; ++i) children[i] = new_children[i];
  tag = new_tag;
  return *this;
}

// A negation counts even when its operand slot is empty; a call needs its argument, a function and
// an argument count of one.
bool valop::is_unary() const {
  if (type == negate) return true;
  if (type == function_call && children[0] && function && function->number_of_arguments() == 1) return true;
  return false;
}

// valop_visitor //////////////////////////////////////////////////////////////

bool valop_visitor::visit(const valop& node) {
  // The null checks below come before any dereference, so handlers can take their operands as
  // references without testing them.
  valop* const* c = node.children;
  switch (node.type) {
    case valop::plus:
    case valop::times:
    case valop::minus:
    case valop::divide:
    case valop::aside:
    case valop::hidden_times:
    case valop::equal:
    case valop::sups:
    case valop::subs:
      if (!c[0] || !c[1]) return false;
      return binary(node.type, *c[0], *c[1]);
    case valop::negate:
      if (!c[0]) return false;
      return unary(node.type, *c[0]);
    case valop::reserved_15:
    case valop::number_leaf:
    case valop::text_leaf:
    case valop::symbol_leaf: return variable(node.type, node.variable);
    case valop::name_leaf: return option(node);
    case valop::function_call: {
      if (!c[0] || !node.function) return false;
      const unsigned int n = node.function->number_of_arguments();
      if (n < 1 || n > valop::child_count) return false;
      // Slots are filled from the first, so a two-argument call needs slots 0 and 1; anything in a
      // later slot is ignored.
      for (unsigned int i = 0; i < n; ++i) {
        if (!c[i]) return false;
      }
      switch (n) {
        case 1: return func_1(node, *c[0]);
        case 2: return func_2(node, *c[0], *c[1]);
        case 3: return func_3(node, *c[0], *c[1], *c[2]);
        case 4: return func_4(node, *c[0], *c[1], *c[2], *c[3]);
        case 5: return func_5(node, *c[0], *c[1], *c[2], *c[3], *c[4]);
        // The range check above leaves just six for this case.
        default: return func_6(node, *c[0], *c[1], *c[2], *c[3], *c[4], *c[5]);
      }
    }
    // The reserved kinds other than 15 end here.
    default: return false;
  }
}

// valop2s ////////////////////////////////////////////////////////////////////

namespace {

// operands written without parentheses
bool is_bare(valop::e_type kind) {
  switch (kind) {
    case valop::reserved_15:
    case valop::number_leaf:
    case valop::name_leaf:
    case valop::text_leaf:
    case valop::reserved_19:
    case valop::reserved_21:
    case valop::reserved_22:
    case valop::symbol_leaf: return true;
    default: return false;
  }
}

}  // namespace

// The nested writer is a plain valop2s, so overrides in a derived writer do not reach the
// operands. s is set only on success.
bool valop2s::operand(const valop& node, bool parenthesize, std::string& s) {
  valop2s w;
  if (!w.visit(node)) return false;
  if (parenthesize && !is_bare(node.type)) {
    s = "(" + w.m_s + ")";
  } else {
    s = w.m_s;
  }
  return true;
}

// Precedence is not considered: a compound operand gets parentheses even where they are not
// needed. The product of 1+2 and 3 gives "(1+2)*3", and 1 plus the product of 2 and 3 gives
// "1+(2*3)".
bool valop2s::binary(valop::e_type kind, const valop& a, const valop& b) {
  const char* op = nullptr;
  switch (kind) {
    case valop::plus: op = "+"; break;
    case valop::times: op = "*"; break;
    case valop::minus: op = "-"; break;
    case valop::divide: op = "/"; break;
    case valop::aside: op = " "; break;
    // Written like times, so the text does not tell the two kinds apart.
    case valop::hidden_times: op = "*"; break;
    case valop::equal: op = "="; break;
    case valop::sups: op = "^"; break;
    case valop::subs: op = "#"; break;
    default: return false;
  }
  std::string sa, sb;
  // Both operands are rendered before anything is appended; a failure also drops text written
  // earlier by this writer.
  if (!operand(a, true, sa) || !operand(b, true, sb)) {
    m_s.clear();
    return false;
  }
  m_s += sa;
  m_s += op;
  m_s += sb;
  return true;
}

bool valop2s::unary(valop::e_type kind, const valop& a) {
  if (kind != valop::negate) return false;
  std::string sa;
  if (!operand(a, true, sa)) {
    m_s.clear();
    return false;
  }
  m_s += "-";
  m_s += sa;
  return true;
}

// Numbers go through "%g", so a double keeps six significant digits: 3.14159265 becomes "3.14159".
bool valop2s::variable(valop::e_type, const value& v) {
  m_s += value::to_string(v);
  return true;
}

bool valop2s::option(const valop& node) {
  m_s += node.name;
  return true;
}

// The call's own parentheses enclose the argument, so a sum inside gives "f(1+2)" and not
// "f((1+2))". visit() has made sure that node.function is set.
bool valop2s::func_1(const valop& node, const valop& a) {
  std::string sa;
  if (!operand(a, false, sa)) {
    m_s.clear();
    return false;
  }
  m_s += node.function->name();
  m_s += "(" + sa + ")";
  return true;
}

bool valop2s::func_2(const valop& node, const valop& a, const valop& b) {
  std::string sa, sb;
  if (!operand(a, false, sa) || !operand(b, false, sb)) {
    m_s.clear();
    return false;
  }
  m_s += node.function->name();
  m_s += "(" + sa + "," + sb + ")";
  return true;
}

// get_path ///////////////////////////////////////////////////////////////////

bool get_path::match(const valop& node) const { return m_target ? &node == m_target : node.tag == m_tag; }

// Tests the operands of the node being visited, never that node itself, which is why the caller
// handles the root.
bool get_path::search(const std::vector<const valop*>& kids) {
  // The nodes are reached from the caller's root, which it handed in as a
  // modifiable node: the path gives them back as such.
  for (const valop* k : kids) {
    // All siblings are tested before any is entered. If a tag occurs both below the first operand
    // and on the second, the second operand is found.
    if (match(*k)) {
      m_path.push_back(const_cast<valop*>(k));
      return false;
    }
  }
  for (const valop* k : kids) {
    // The operand goes on the path before its subtree is searched. When the search stops inside,
    // the early return skips the pop and so keeps the chain down to the node.
    m_path.push_back(const_cast<valop*>(k));
    if (!visit(*k)) return false;
    m_path.pop_back();
  }
  return true;
}

bool get_path::binary(valop::e_type, const valop& a, const valop& b) { return search({&a, &b}); }

bool get_path::unary(valop::e_type, const valop& a) { return search({&a}); }

bool get_path::func_1(const valop&, const valop& a) { return search({&a}); }

bool get_path::func_2(const valop&, const valop& a, const valop& b) { return search({&a, &b}); }

bool get_path::func_3(const valop&, const valop& a, const valop& b, const valop& c) { return search({&a, &b, &c}); }

bool get_path::func_4(const valop&, const valop& a, const valop& b, const valop& c, const valop& d) {
  return search({&a, &b, &c, &d});
}

bool get_path::func_5(const valop&, const valop& a, const valop& b, const valop& c, const valop& d, const valop& e) {
  return search({&a, &b, &c, &d, &e});
}

bool get_path::func_6(const valop&, const valop& a, const valop& b, const valop& c, const valop& d, const valop& e,
                      const valop& f) {
  return search({&a, &b, &c, &d, &e, &f});
}

}  // namespace kolm
