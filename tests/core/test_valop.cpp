/*
 * Builds small expression trees by hand and checks what the tree code makes of them: the text a
 * valop2s visitor writes, the visitor operation picked for a kind and its operands, the path
 * get_path finds to a node, and how copies and assignments behave. The helpers return raw
 * pointers; a parent takes its operands and a std::unique_ptr holds the root, so one owner
 * releases the whole tree. An operand left null makes an incomplete tree, which the failure tests
 * need. The bool of visit depends on the visitor: get_path returns false once it has found its
 * node.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/valop.hpp"

namespace {

typedef kolm::valop V;

// an operator or call node owning its operands
V* node(V::e_type kind, V* a = nullptr, V* b = nullptr, V* c = nullptr) {
  V* n = new V(kind, 0.0);
  n->children[0] = a;
  n->children[1] = b;
  n->children[2] = c;
  return n;
}
V* num(double x) { return new V(V::number_leaf, x); }
V* var(const std::string& name) {
  V* n = new V(V::name_leaf, 0.0);
  n->name = name;
  return n;
}
V* call(const kolm::val_funcs& funcs, const std::string& name, V* a, V* b = nullptr, V* c = nullptr) {
  V* n = node(V::function_call, a, b, c);
  // The node gets its own copy of the function object rather than the one in the table. The result
  // of find is dereferenced at once, so the name must be one that val_funcs knows.
  n->function = funcs.find(name)->copy();
  return n;
}

std::string write(const V& root, bool* ok = nullptr) {
  // A fresh writer for each call, because valop2s appends to the text of earlier visits.
  kolm::valop2s w;
  const bool r = w.visit(root);
  if (ok) *ok = r;
  return w.out();
}

TEST(valop, leaf_construction) {
  V n(V::number_leaf, 2.5);
  EXPECT_EQ(n.type, V::number_leaf);
  EXPECT_EQ(n.function, nullptr);
  EXPECT_EQ(n.variable.type, kolm::value::type_double);
  EXPECT_EQ(n.variable.data.u_double, 2.5);
  EXPECT_EQ(n.name, "");
  // An index of -1 and a tag of 0 are the values of a node nobody has marked; the tag searches in
  // get_path below depend on that 0.
  EXPECT_EQ(n.index, -1);
  EXPECT_EQ(n.tag, 0);
  for (V* c : n.children) EXPECT_EQ(c, nullptr);
  V t(V::text_leaf, std::string("abc"));
  EXPECT_EQ(t.variable.type, kolm::value::type_string);
  EXPECT_EQ(write(t), "abc");
}

TEST(valop, writer) {
  kolm::val_funcs funcs;
  struct row {
    std::unique_ptr<V> tree;
    std::string text;
  };
  std::vector<row> rows;
  rows.push_back({std::unique_ptr<V>(num(20)), "20"});
  // An operand that is itself an operator gets parentheses whatever its precedence, so 1+2*3 comes
  // out as 1+(2*3).
  rows.push_back({std::unique_ptr<V>(node(V::plus, num(1), node(V::times, num(2), num(3)))), "1+(2*3)"});
  rows.push_back({std::unique_ptr<V>(node(V::times, node(V::plus, num(1), num(2)), num(3))), "(1+2)*3"});
  rows.push_back({std::unique_ptr<V>(node(V::negate, var("x"))), "-x"});
  // Negation follows the same rule: the leaf x gives -x, while the operator x-1 is wrapped and
  // gives -(x-1).
  rows.push_back({std::unique_ptr<V>(node(V::negate, node(V::minus, var("x"), num(1)))), "-(x-1)"});
  // A call is wrapped too when it is the operand of an operator, though the same call at the root
  // or as an argument has no outer parentheses.
  rows.push_back({std::unique_ptr<V>(node(V::plus, call(funcs, "sqrt", var("x")), num(1))), "(sqrt(x))+1"});
  rows.push_back({std::unique_ptr<V>(call(funcs, "pow", num(2), var("x"))), "pow(2,x)"});
  rows.push_back({std::unique_ptr<V>(call(funcs, "sqrt", node(V::plus, var("x"), num(1)))), "sqrt(x+1)"});
  rows.push_back({std::unique_ptr<V>(call(funcs, "", var("x"))), "(x)"});
  rows.push_back({std::unique_ptr<V>(node(V::divide, num(1), num(0.5))), "1/0.5"});
  rows.push_back({std::unique_ptr<V>(node(V::aside, var("a"), var("b"))), "a b"});
  // The product is hidden in its kind but not in the text: the writer puts an explicit * between
  // the operands, unlike aside, which writes a space.
  rows.push_back({std::unique_ptr<V>(node(V::hidden_times, num(2), var("b"))), "2*b"});
  rows.push_back({std::unique_ptr<V>(node(V::equal, var("y"), num(1))), "y=1"});
  rows.push_back({std::unique_ptr<V>(node(V::sups, var("x"), num(2))), "x^2"});
  rows.push_back({std::unique_ptr<V>(node(V::subs, var("x"), num(2))), "x#2"});
  rows.push_back({std::unique_ptr<V>(new V(V::symbol_leaf, std::string("alpha"))), "alpha"});
  rows.push_back({std::unique_ptr<V>(
                      node(V::plus, new V(V::symbol_leaf, std::string("pi")), new V(V::text_leaf, std::string("t")))),
                  "pi+t"});
  for (const row& r : rows) {
    // Starts as the opposite of the expected result, so the check passes on what visit returned
    // and not on the initial value.
    bool ok = false;
    EXPECT_EQ(write(*r.tree, &ok), r.text);
    EXPECT_TRUE(ok) << r.text;
  }
}

TEST(valop, writer_failures) {
  kolm::val_funcs funcs;
  struct row {
    std::unique_ptr<V> tree;
    const char* what;
  };
  std::vector<row> rows;
  // The tree is complete, with all three arguments present; it fails because the writer has no
  // text for a call of that many.
  rows.push_back({std::unique_ptr<V>(call(funcs, "array", num(5), num(0), num(1))), "three arguments"});
  rows.push_back({std::unique_ptr<V>(node(V::plus, num(1))), "missing operand"});
  rows.push_back({std::unique_ptr<V>(node(V::negate)), "negation without operand"});
  // The outer plus has both operands. The failure comes from the inner product and has to travel
  // up through the plus to the root.
  rows.push_back({std::unique_ptr<V>(node(V::plus, num(1), node(V::times, num(2)))), "missing deep operand"});
  rows.push_back({std::unique_ptr<V>(call(funcs, "pow", num(1), call(funcs, "array", num(1), num(2), num(3)))),
                  "argument that fails"});
  // Both operands are given, so the kind alone is what makes the visit fail.
  rows.push_back({std::unique_ptr<V>(node(V::reserved_13, num(1), num(2))), "kind not dispatched"});
  {
    V* c = node(V::function_call, num(1));  // no function object
    rows.push_back({std::unique_ptr<V>(c), "call without function"});
  }
  {
    V* c = call(funcs, "pow", num(1));  // second argument missing
    rows.push_back({std::unique_ptr<V>(c), "call missing an argument"});
  }
  for (const row& r : rows) {
    bool ok = true;
    // A failed visit must leave no partial text: for the missing deep operand, the 1+ in front of
    // it may not survive.
    EXPECT_EQ(write(*r.tree, &ok), "") << r.what;
    EXPECT_FALSE(ok) << r.what;
  }
}

TEST(valop, writer_accumulates_and_empties_on_failure) {
  std::unique_ptr<V> good(node(V::plus, num(1), num(2)));
  std::unique_ptr<V> bad(node(V::plus, num(1), node(V::negate)));
  kolm::valop2s w;
  ASSERT_TRUE(w.visit(*good));
  ASSERT_TRUE(w.visit(*good));
  // Two visits of 1+2 without a reset give 1+2 followed by 1+2, hence the odd-looking 1+21+2.
  EXPECT_EQ(w.out(), "1+21+2");
  // an operand that fails empties the whole text
  EXPECT_FALSE(w.visit(*bad));
  EXPECT_EQ(w.out(), "");

  kolm::val_funcs funcs;
  std::unique_ptr<V> three(call(funcs, "array", num(5), num(0), num(1)));
  // The writer can be used again after a failure: its text starts from empty, so this visit leaves
  // 1+2 for the checks below.
  ASSERT_TRUE(w.visit(*good));
  // a call of three arguments writes nothing and leaves the text
  EXPECT_FALSE(w.visit(*three));
  EXPECT_EQ(w.out(), "1+2");
  // Called directly, past the dispatch, with a kind that does not fit the operation. Both calls
  // refuse and leave the text as it was, unlike a failing operand.
  EXPECT_FALSE(w.binary(V::negate, *good, *good));
  EXPECT_FALSE(w.unary(V::plus, *good));
  EXPECT_EQ(w.out(), "1+2");
}

// records which operation the dispatch calls
class recorder : public kolm::valop_visitor {
 public:
  bool binary(V::e_type k, const V&, const V&) override { return log("binary", k); }
  bool unary(V::e_type k, const V&) override { return log("unary", k); }
  bool variable(V::e_type k, const kolm::value&) override { return log("variable", k); }
  // An option arrives as the whole node and not as a kind with operands, so the kind is read from
  // the node.
  bool option(const V& n) override { return log("option", n.type); }
  bool func_1(const V& n, const V&) override { return log("func_1", n.type); }
  bool func_2(const V& n, const V&, const V&) override { return log("func_2", n.type); }
  bool func_3(const V& n, const V&, const V&, const V&) override { return log("func_3", n.type); }
  bool func_4(const V& n, const V&, const V&, const V&, const V&) override { return log("func_4", n.type); }
  bool func_5(const V& n, const V&, const V&, const V&, const V&, const V&) override { return log("func_5", n.type); }
  bool func_6(const V& n, const V&, const V&, const V&, const V&, const V&, const V&) override {
    return log("func_6", n.type);
  }
  // Stays empty until an operation is called, which is how the tests recognise a node that was not
  // dispatched.
  std::string last;

 private:
  // Returns true in every case, so a false from visit can come from the dispatch alone. For a plus
  // of kind 9 or similar the text is the operation, a space and the number, as in "binary 9".
  bool log(const char* op, int kind) {
    last = std::string(op) + " " + std::to_string(kind);
    return true;
  }
};

TEST(valop, dispatch) {
  const struct {
    int kind;
    const char* call;  // empty: not dispatched
  } rows[] = {
      {9, "binary 9"},
      {10, "binary 10"},
      {11, "binary 11"},
      {12, "binary 12"},
      {13, ""},
      {14, "unary 14"},
      {15, "variable 15"},
      {16, "variable 16"},
      {17, "option 17"},
      {18, "variable 18"},
      {19, ""},
      {21, ""},
      {22, ""},
      {100, "variable 100"},
      {101, "binary 101"},
      {102, "binary 102"},
      {103, "binary 103"},
      {104, "binary 104"},
      {105, "binary 105"},
      {0, ""},
      {7, ""},
      {106, ""},
  };
  for (const auto& r : rows) {
    // Every kind gets two operands, enough for a unary or a binary operation, so a refusal is due
    // to the kind and not to a missing child. The cast lets the table use plain numbers.
    std::unique_ptr<V> n(node(static_cast<V::e_type>(r.kind), num(1), num(2)));
    recorder rec;
    EXPECT_EQ(rec.visit(*n), r.call[0] != 0) << r.kind;
    EXPECT_EQ(rec.last, r.call) << r.kind;
  }
  kolm::val_funcs funcs;
  const struct {
    const char* name;
    const char* call;
  } calls[] = {{"sqrt", "func_1 20"},  {"pow", "func_2 20"},  {"array", "func_3 20"},
               {"gauss", "func_4 20"}, {"pol3", "func_5 20"}, {"pol4", "func_6 20"}};
  for (const auto& c : calls) {
    // Built without operands because their number is known only once the function object is
    // attached; the loop then fills exactly that many children.
    std::unique_ptr<V> n(node(V::function_call));
    n->function = funcs.find(c.name)->copy();
    for (unsigned int i = 0; i < n->function->number_of_arguments(); ++i) n->children[i] = num(i);
    recorder rec;
    EXPECT_TRUE(rec.visit(*n)) << c.name;
    EXPECT_EQ(rec.last, c.call);
    // any of the first n children missing: not dispatched
    const unsigned int last = n->function->number_of_arguments() - 1;
    delete n->children[last];
    // The child was deleted by hand, so the pointer must be cleared: the node still owns its
    // children and would otherwise release this one a second time. For pow this is children[1].
    n->children[last] = nullptr;
    recorder rec2;
    EXPECT_FALSE(rec2.visit(*n)) << c.name;
    EXPECT_EQ(rec2.last, "");
  }
}

TEST(valop, is_unary) {
  kolm::val_funcs funcs;
  std::unique_ptr<V> s(call(funcs, "sqrt", var("x")));
  std::unique_ptr<V> p(call(funcs, "pow", num(2), var("x")));
  std::unique_ptr<V> n(node(V::negate, num(1)));
  // The function takes one argument but the child is null, so having a one-argument function is
  // not enough to count as unary.
  std::unique_ptr<V> empty_sqrt(call(funcs, "sqrt", nullptr));
  std::unique_ptr<V> plus(node(V::plus, num(1), num(2)));
  EXPECT_TRUE(s->is_unary());
  EXPECT_FALSE(p->is_unary());
  EXPECT_TRUE(n->is_unary());
  EXPECT_FALSE(empty_sqrt->is_unary());
  EXPECT_FALSE(plus->is_unary());
}

TEST(valop, get_path) {
  kolm::val_funcs funcs;
  // root: (x+1) * pow(2, y)
  V* x = var("x");
  V* one = num(1);
  V* sum = node(V::plus, x, one);
  V* y = var("y");
  V* two = num(2);
  V* p = call(funcs, "pow", two, y);
  // The root now owns all the nodes; the raw pointers above remain usable as search targets and
  // expected path entries for as long as it lives.
  std::unique_ptr<V> root(node(V::times, sum, p));
  y->tag = 7;
  sum->tag = 3;

  {
    kolm::get_path g(one);
    // The caller puts the root in the path first, since the visitor adds just the nodes below it.
    g.path().push_back(root.get());
    // False means found: the visit stops there and the path is kept.
    EXPECT_FALSE(g.visit(*root));
    EXPECT_EQ(g.path(), (std::vector<V*>{root.get(), sum, one}));
  }
  {
    kolm::get_path g(y);
    g.path().push_back(root.get());
    EXPECT_FALSE(g.visit(*root));
    // The path holds the ancestors of y and y itself; sum, the other branch, leaves no entry
    // behind.
    EXPECT_EQ(g.path(), (std::vector<V*>{root.get(), p, y}));
  }
  {
    kolm::get_path g(p);  // a direct child
    g.path().push_back(root.get());
    EXPECT_FALSE(g.visit(*root));
    EXPECT_EQ(g.path(), (std::vector<V*>{root.get(), p}));
  }
  {
    std::unique_ptr<V> other(num(1));
    kolm::get_path g(other.get());
    g.path().push_back(root.get());
    EXPECT_TRUE(g.visit(*root));
    // A search without a match returns true and takes back whatever it pushed, leaving the root
    // the caller put in.
    EXPECT_EQ(g.path(), (std::vector<V*>{root.get()}));
  }
  {
    kolm::get_path g(root.get());  // the root itself is never compared
    g.path().push_back(root.get());
    EXPECT_TRUE(g.visit(*root));
  }
  {
    // An integer argument selects the search by tag instead of by node address; y carries tag 7.
    kolm::get_path g(std::int32_t(7));
    g.path().push_back(root.get());
    EXPECT_FALSE(g.visit(*root));
    EXPECT_EQ(g.path(), (std::vector<V*>{root.get(), p, y}));
  }
  {
    // every node has tag 0 unless set: the first child matches
    kolm::get_path g(std::int32_t(0));
    g.path().push_back(root.get());
    EXPECT_FALSE(g.visit(*root));
    // The path ends at p although x, under the first operand, also has tag 0. The operands of a
    // node are compared before the search goes down into them, and sum itself has tag 3.
    EXPECT_EQ(g.path(), (std::vector<V*>{root.get(), p}));
  }
  {
    kolm::get_path g(std::int32_t(42));
    g.path().push_back(root.get());
    EXPECT_TRUE(g.visit(*root));
    EXPECT_EQ(g.path().size(), 1u);
  }
}

TEST(valop, copies_are_deep) {
  kolm::val_funcs funcs;
  std::unique_ptr<V> a(node(V::plus, call(funcs, "sqrt", var("x")), num(1)));
  a->tag = 5;
  a->children[0]->children[0]->index = 3;
  std::unique_ptr<V> b(new V(*a));
  EXPECT_NE(b->children[0], a->children[0]);
  // The function object is duplicated as well as the children, so neither tree refers to anything
  // the other releases.
  EXPECT_NE(b->children[0]->function, a->children[0]->function);
  // With the original gone, the checks below can succeed only on data that the copy holds itself.
  a.reset();
  EXPECT_EQ(write(*b), "(sqrt(x))+1");
  EXPECT_EQ(b->tag, 5);
  EXPECT_EQ(b->children[0]->children[0]->index, 3);

  V c(V::number_leaf, 9.0);
  c = *b;
  EXPECT_EQ(write(c), "(sqrt(x))+1");
  V& same = c;
  // Assigns c to itself through the reference. Releasing the children before copying them would
  // destroy the source, so the unchanged text is the proof.
  c = same;
  EXPECT_EQ(write(c), "(sqrt(x))+1");
}

TEST(valop, assign_from_own_descendant) {
  kolm::val_funcs funcs;
  std::unique_ptr<V> a(node(V::plus, call(funcs, "pow", var("x"), num(2)), num(1)));
  a->children[0]->tag = 4;
  // the child is deleted by the assignment: it is copied first
  *a = *a->children[0];
  EXPECT_EQ(a->type, V::function_call);
  EXPECT_EQ(a->tag, 4);
  // The old root, its plus and its second operand 1 are gone; what was the left operand has taken
  // the root's place, tag included.
  EXPECT_EQ(write(*a), "pow(x,2)");
  *a = *a->children[0];
  EXPECT_EQ(a->type, V::name_leaf);
  EXPECT_EQ(write(*a), "x");
}

}  // namespace
