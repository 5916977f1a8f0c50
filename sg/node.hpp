#ifndef KOLM_SG_NODE_HPP
#define KOLM_SG_NODE_HPP

// The base of every scene object. A node holds only the list of its
// registered fields (members of the node itself, not owned by the list); the
// traversals are the virtual operations below, in this order.

#include <string>
#include <vector>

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
  virtual void* cast(const std::string& a_class) const;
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
  virtual ~node() {}

  static const std::string& s_class();

  // Constructors register their field members once each, in declaration
  // order: that order is the field index of the messages.
  void add_field(field* a_field) { m_fields.push_back(a_field); }
  // true as soon as one registered field is touched
  bool touched() const {
    for (const field* f : m_fields) {
      if (f->touched()) return true;
    }
    return false;
  }
  void reset_touched() {
    for (field* f : m_fields) f->reset_touched();
  }
  bool write_fields(write_action& action);
  const std::vector<field*>& fields() const { return m_fields; }

 protected:
  node() {}
  // A copy starts with no field: the copying class registers its own members
  // again, so it never points at the fields of the node it was copied from.
  node(const node&) {}
  // The field list stays: the fields themselves are assigned by the classes.
  node& operator=(const node&) { return *this; }

 private:
  std::vector<field*> m_fields;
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
