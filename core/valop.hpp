#ifndef KOLM_CORE_VALOP_HPP
#define KOLM_CORE_VALOP_HPP

// Expression trees: operators with their operands, negation, calls of
// expression functions and leaves (number, text, name, symbol), with the
// visitor that dispatches on the node kind, the writer of a tree as text and
// the finder of the path from a root down to a node.

#include <cstdint>
#include <string>
#include <vector>

#include "core/val_func.hpp"
#include "core/value.hpp"

namespace kolm {

class valop {
 public:
  enum e_type : std::int32_t {
    plus = 9,
    times = 10,
    minus = 11,
    divide = 12,
    reserved_13 = 13,
    negate = 14,
    reserved_15 = 15,
    number_leaf = 16,
    name_leaf = 17,
    text_leaf = 18,
    reserved_19 = 19,
    function_call = 20,
    reserved_21 = 21,
    reserved_22 = 22,
    symbol_leaf = 100,
    aside = 101,
    hidden_times = 102,
    equal = 103,
    sups = 104,
    subs = 105
  };
  enum { child_count = 6 };

 public:
  valop(e_type kind, double v);
  valop(e_type kind, const std::string& v);
  virtual ~valop();
  valop(const valop& from);
  valop& operator=(const valop& from);

  // A negation, or a call of a one-argument function that has its argument.
  bool is_unary() const;

 public:
  e_type type;
  ival_func* function;           // owned; set only for function calls
  value variable;                // code 31 for a number, 51 for a text
  std::string name;              // of a name leaf
  std::int32_t index;            // of the name in the editor's list of names, -1 when none
  valop* children[child_count];  // owned slots A to F, filled from the first
  std::int32_t tag;
};

class valop_visitor {
 public:
  virtual ~valop_visitor() {}
  // true: go on; false: stop (the writer: failure; the path finder: found)
  virtual bool binary(valop::e_type kind, const valop& a, const valop& b) = 0;
  virtual bool unary(valop::e_type kind, const valop& a) = 0;
  virtual bool variable(valop::e_type kind, const value& v) = 0;
  virtual bool option(const valop& node) = 0;
  virtual bool func_1(const valop& node, const valop& a) = 0;
  virtual bool func_2(const valop& node, const valop& a, const valop& b) = 0;
  virtual bool func_3(const valop& node, const valop& a, const valop& b, const valop& c) = 0;
  virtual bool func_4(const valop& node, const valop& a, const valop& b, const valop& c, const valop& d) = 0;
  virtual bool func_5(const valop& node, const valop& a, const valop& b, const valop& c, const valop& d,
                      const valop& e) = 0;
  virtual bool func_6(const valop& node, const valop& a, const valop& b, const valop& c, const valop& d, const valop& e,
                      const valop& f) = 0;

  // Dispatches the node by its kind; false for a kind that is not
  // dispatched or a node that lacks what its kind needs.
  bool visit(const valop& node);
};

// Writes an expression as one line of text, appending to its output.
class valop2s : public virtual valop_visitor {
 public:
  valop2s() {}
  ~valop2s() override {}
  valop2s(const valop2s&) = default;
  valop2s& operator=(const valop2s&) = default;

  const std::string& out() const { return m_s; }

  bool binary(valop::e_type kind, const valop& a, const valop& b) override;
  bool unary(valop::e_type kind, const valop& a) override;
  bool variable(valop::e_type kind, const value& v) override;
  bool option(const valop& node) override;
  bool func_1(const valop& node, const valop& a) override;
  bool func_2(const valop& node, const valop& a, const valop& b) override;
  bool func_3(const valop&, const valop&, const valop&, const valop&) override { return false; }
  bool func_4(const valop&, const valop&, const valop&, const valop&, const valop&) override { return false; }
  bool func_5(const valop&, const valop&, const valop&, const valop&, const valop&, const valop&) override {
    return false;
  }
  bool func_6(const valop&, const valop&, const valop&, const valop&, const valop&, const valop&,
              const valop&) override {
    return false;
  }

 protected:
  // the text of an operand by a new writer; with parenthesize, anything
  // but a leaf is put in parentheses
  bool operand(const valop& node, bool parenthesize, std::string& s);

 protected:
  std::string m_s;
};

// Finds a node (by identity or by tag) below a root and records the nodes
// from the root down to it. The caller puts the root in the path first and
// visits the root; false means found, and the path then ends with the node.
class get_path : public virtual valop_visitor {
 public:
  explicit get_path(const valop* target) : m_target(target), m_tag(0) {}
  explicit get_path(std::int32_t tag) : m_target(nullptr), m_tag(tag) {}
  ~get_path() override {}
  get_path(const get_path&) = default;
  get_path& operator=(const get_path&) = default;

  std::vector<valop*>& path() { return m_path; }
  const std::vector<valop*>& path() const { return m_path; }

  bool binary(valop::e_type kind, const valop& a, const valop& b) override;
  bool unary(valop::e_type kind, const valop& a) override;
  bool variable(valop::e_type, const value&) override { return true; }
  bool option(const valop&) override { return true; }
  bool func_1(const valop& node, const valop& a) override;
  bool func_2(const valop& node, const valop& a, const valop& b) override;
  bool func_3(const valop& node, const valop& a, const valop& b, const valop& c) override;
  bool func_4(const valop& node, const valop& a, const valop& b, const valop& c, const valop& d) override;
  bool func_5(const valop& node, const valop& a, const valop& b, const valop& c, const valop& d,
              const valop& e) override;
  bool func_6(const valop& node, const valop& a, const valop& b, const valop& c, const valop& d, const valop& e,
              const valop& f) override;

 protected:
  bool search(const std::vector<const valop*>& kids);
  bool match(const valop& node) const;

 protected:
  const valop* m_target;  // not owned; null when searching by tag
  std::int32_t m_tag;
  std::vector<valop*> m_path;  // not owned
};

}  // namespace kolm

#endif
