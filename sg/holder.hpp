#ifndef KOLM_SG_HOLDER_HPP
#define KOLM_SG_HOLDER_HPP

// A node that owns one object under a name (the viewer keeps its refresh
// timer this way). It takes part in no traversal but the leaf search, and a
// copy is an empty holder: the object is never duplicated.

#include <memory>
#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

template <class T>
class holder : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::holder<" + T::s_class() + ">")
  KOLM_CLASS_CAST(holder, node)
  node* copy() const override { return new holder(nullptr, std::string()); }
  KOLM_CLASS_CLS()
  ~holder() override {}

  // the object (may be null) passes to the holder
  holder(T* object, const std::string& name) : m_name(name), m_object(object) {}

  const std::string& name() const { return m_name; }
  T* object() const { return m_object.get(); }

 private:
  holder(const holder&) = delete;
  holder& operator=(const holder&) = delete;

  std::string m_name;
  std::unique_ptr<T> m_object;
};

// Takes every holder<T> of that name out of the list and deletes it (and its
// object); other nodes keep their order.
template <class T>
inline void remove_holders(std::vector<node*>& list, const std::string& name) {
  std::vector<node*> removed;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    node* n = list[i];
    holder<T>* h = static_cast<holder<T>*>(n->cast(holder<T>::s_class()));
    if (h && h->name() == name) {
      removed.push_back(n);
    } else {
      list[kept++] = n;
    }
  }
  list.resize(kept);
  // deleted once they are out of the list
  for (node* n : removed) delete n;
}

}  // namespace sg
}  // namespace kolm

#endif
