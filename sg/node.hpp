#ifndef KOLM_SG_NODE_HPP
#define KOLM_SG_NODE_HPP

// The base of every scene object. A node holds only the list of its
// registered fields (members of the node itself, not owned by the list); the
// traversals are the virtual operations below, in this order.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "core/strings.hpp"
#include "sg/field.hpp"

namespace kolm {
namespace sg {

class render_action;
class pick_action;
class bbox_action;
class search_action;
class write_action;
class event_action;

class node {
 public:
  // The node seen as the named class, or null; every class compares with its
  // own name through kolm::rcmp and otherwise defers to its parent.
  KOLM_CLASS_CAST_ROOT(node)
  // Deep copy, owned by the caller.
  virtual node* copy() const = 0;
  virtual const std::string& s_cls() const = 0;
  virtual void render(render_action&) {}
  virtual void pick(pick_action&) {}
  virtual void bbox(bbox_action&) {}
  // The leaf search: containers override it, every other node keeps it.
  virtual void search(search_action& action);
  virtual bool write(write_action& action);
  virtual void event(event_action&) {}
  virtual ~node();

  KOLM_CLASS_NAME("kolm::sg::node")

  // The registered fields in registration order, read as a list of field
  // pointers.
  class field_list {
   public:
    class const_iterator {
     public:
      using iterator_category = std::input_iterator_tag;
      using value_type = field*;
      using difference_type = std::ptrdiff_t;
      using pointer = field* const*;
      using reference = field*;
      const_iterator(const node& a_node, std::size_t index) : m_node(&a_node), m_index(index) {}
      field* operator*() const { return m_node->field_at(m_index); }
      const_iterator& operator++() {
        ++m_index;
        return *this;
      }
      bool operator==(const const_iterator& other) const { return m_index == other.m_index; }
      bool operator!=(const const_iterator& other) const { return m_index != other.m_index; }

     private:
      const node* m_node;
      std::size_t m_index;
    };
    explicit field_list(const node& a_node) : m_node(a_node) {}
    std::size_t size() const { return m_node.m_field_count; }
    bool empty() const { return m_node.m_field_count == 0; }
    field* operator[](std::size_t index) const { return m_node.field_at(index); }
    const_iterator begin() const { return const_iterator(m_node, 0); }
    const_iterator end() const { return const_iterator(m_node, m_node.m_field_count); }

   private:
    const node& m_node;
  };

  // Constructors register their field members once each, in declaration
  // order: that order is the field index of the messages.
  void add_field(field* a_field);
  // true as soon as one registered field is touched
  bool touched() const {
    for (uint32_t i = 0; i < m_field_count; ++i) {
      if (field_at(i)->touched()) return true;
    }
    return false;
  }
  void reset_touched() {
    for (uint32_t i = 0; i < m_field_count; ++i) field_at(i)->reset_touched();
  }
  bool write_fields(write_action& action);
  field_list fields() const { return field_list(*this); }

 protected:
  // The leaf search's test of this node alone; containers that search their
  // own parts call it for themselves, whatever their parent's search does.
  void search_self(search_action& action);

  node() : m_field_count(0), m_heap_capacity(0) {}
  // A copy starts with no field: the copying class registers its own members
  // again, so it never points at the fields of the node it was copied from.
  node(const node&) : m_field_count(0), m_heap_capacity(0) {}
  // The field list stays: the fields themselves are assigned by the classes.
  node& operator=(const node&) { return *this; }

 private:
  // Fields are members of the node itself, so the first few are kept inside
  // the node as byte offsets from it: a traversal of a big scene then meets
  // no separate block per node, and the node is no larger than a bare list
  // would make it. More fields, or one that lies outside the node, move the
  // whole registry to a block of plain pointers.
  static const uint32_t s_inline_fields = 4;

  bool on_heap() const { return m_heap_capacity != 0; }
  field* field_at(std::size_t index) const {
    if (on_heap()) return m_heap[index];
    return reinterpret_cast<field*>(const_cast<char*>(reinterpret_cast<const char*>(this)) + m_inline[index]);
  }

  uint32_t m_field_count;
  uint32_t m_heap_capacity;  // 0 while the fields are inline
  union {
    int32_t m_inline[s_inline_fields];  // while inline
    field** m_heap;                     // else, owned
  };
};

}  // namespace sg

// The object seen as TO, or null: the class test of the object's cast with
// TO's class name.
template <class FROM, class TO>
inline TO* cast(FROM& object) {
  return static_cast<TO*>(object.cast(TO::s_class()));
}
template <class FROM, class TO>
inline const TO* cast(const FROM& object) {
  return static_cast<const TO*>(object.cast(TO::s_class()));
}

// Deletes every element of an owning list of pointers. Elements are taken
// out of the list before they are deleted, so a destructor never finds itself
// still listed; taking the whole remaining list at once keeps this linear.
// Elements that destructors add meanwhile are deleted too.
template <class T>
inline void clear(std::vector<T*>& list) {
  std::vector<T*> taken;
  while (!list.empty()) {
    taken.swap(list);
    for (T* e : taken) delete e;
    taken.clear();
  }
}

}  // namespace kolm

#endif
