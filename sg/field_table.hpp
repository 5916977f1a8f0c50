#ifndef KOLM_SG_FIELD_TABLE_HPP
#define KOLM_SG_FIELD_TABLE_HPP

// The one place where a node class names its fields: a table of member
// pointers, in field-index order, from which the constructors register the
// fields and the copies assign them. A class that lists its fields here lists
// them nowhere else.
//
//   static const auto& s_fields() {
//     static const kolm::sg::field_table t(&numeric::width, &numeric::height);
//     return t;
//   }
//   numeric() { s_fields().add_to(*this); }
//   numeric(const numeric& from) : node(from) { s_fields().add_copies(*this, from); }
//   numeric& operator=(const numeric& from) { ...; s_fields().assign(*this, from); }
//
// A class defines it before its inline constructors (they need its deduced
// type). Members of a base class may be named through the derived class
// (&numeric::width for a width declared in its base): the order is the
// table's, whoever declares them.

#include <cstddef>
#include <tuple>

namespace kolm {
namespace sg {

template <class... Members>
class field_table {
 public:
  constexpr explicit field_table(Members... a_members) : m_members(a_members...) {}

  // Registers the fields with the node, in the table's order.
  template <class Node>
  void add_to(Node& a_node) const {
    std::apply([&a_node](auto... member) { (a_node.add_field(&(a_node.*member)), ...); }, m_members);
  }
  // Gives every field of to the value of from's (an unchanged value leaves
  // the field's touched flag as it was).
  template <class Node>
  void assign(Node& a_to, const Node& a_from) const {
    std::apply([&a_to, &a_from](auto... member) { ((a_to.*member = a_from.*member), ...); }, m_members);
  }
  // What a copy constructor does with its fresh fields: registers them and
  // takes from's values; like every field copy, each is touched.
  template <class Node>
  void add_copies(Node& a_to, const Node& a_from) const {
    add_to(a_to);
    assign(a_to, a_from);
    std::apply([&a_to](auto... member) { ((a_to.*member).touch(), ...); }, m_members);
  }

  static constexpr std::size_t size() { return sizeof...(Members); }

 private:
  std::tuple<Members...> m_members;
};

}  // namespace sg
}  // namespace kolm

#endif
