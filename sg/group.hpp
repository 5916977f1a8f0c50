#ifndef KOLM_SG_GROUP_HPP
#define KOLM_SG_GROUP_HPP

// Containers: the ordered owning group, the separator that saves and restores
// the matrices and the traversal state around its children, and the switch
// that traverses all its children (which -1), one of them (0 to n - 1) or
// none (any other value).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/class_name.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class group : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::group")
  KOLM_CLASS_CAST(group, node)
  node* copy() const override { return new group(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  // children until one leaves the action done
  void pick(pick_action& action) override;
  void bbox(bbox_action& action) override;
  void search(search_action& action) override;
  bool write(write_action& action) override;
  // children until one leaves the action done
  void event(event_action& action) override;
  ~group() override { clear(); }

  group() {}
  // deep: the children are copied
  group(const group& from);
  group& operator=(const group& from);

  // appended last; the group owns it from then on
  void add(node* child) { m_children.push_back(child); }
  void add(std::unique_ptr<node> child) {
    // the slot first, so that a failed growth leaves the child to its owner
    m_children.emplace_back(nullptr);
    m_children.back() = child.release();
  }
  // A child made in place from args, appended last and owned by the group.
  template <class T, class... Args>
  T& emplace(Args&&... args) {
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T& made = *child;
    add(std::move(child));
    return made;
  }
  // every child deleted, each taken out of the list first
  void clear() { kolm::clear<node>(m_children); }
  // The first child equal to old_child takes new_child in its place; old
  // deleted when asked. false (nothing changed) when old is no child.
  bool replace(const node* old_child, node* new_child, bool delete_old);
  // The same, the group owning new_child once it is in; new_child is deleted
  // when old_child is no child.
  bool replace(const node* old_child, std::unique_ptr<node> new_child, bool delete_old);
  // the first child equal to a_child taken out and deleted
  bool remove(node* a_child);

  // read and written directly by owners
  std::vector<node*>& children() { return m_children; }
  const std::vector<node*>& children() const { return m_children; }

 protected:
  void pick_children(pick_action& action);
  void event_children(event_action& action);
  bool write_children(write_action& action);
  void search_children(search_action& action);

  std::vector<node*> m_children;

 private:
  // where a_child is listed, or null
  node** slot_of(const node* a_child);
};

class separator : public group {
 public:
  KOLM_CLASS_NAME("kolm::sg::separator")
  KOLM_CLASS_CAST(separator, group)
  node* copy() const override { return new separator(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  void pick(pick_action& action) override;
  // the matrices only are saved
  void bbox(bbox_action& action) override;
  bool write(write_action& action) override;
  void event(event_action& action) override;
  ~separator() override {}

  separator() {}
  separator(const separator& from) : group(from) {}
  separator& operator=(const separator& from) {
    group::operator=(from);
    return *this;
  }
};

class _switch : public group {
 public:
  KOLM_CLASS_NAME("kolm::sg::_switch")
  KOLM_CLASS_CAST(_switch, group)
  node* copy() const override { return new _switch(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  void pick(pick_action& action) override;
  void bbox(bbox_action& action) override;
  // With which selecting one child, the switch itself is not on the path.
  void search(search_action& action) override;
  bool write(write_action& action) override;
  void event(event_action& action) override;
  ~_switch() override {}

  // before the constructors, which need its type
  static const auto& s_fields() {
    static const field_table t(&_switch::which);
    return t;
  }
  _switch() : which(-1) { s_fields().add_to(*this); }
  _switch(const _switch& from) : group(from) { s_fields().add_copies(*this, from); }
  _switch& operator=(const _switch& from) {
    group::operator=(from);
    s_fields().assign(*this, from);
    return *this;
  }

  sf<int> which;

 protected:
  // the selected child, or null when which selects none or all
  node* chosen() const;
  bool all() const { return which.value() == -1; }
};

}  // namespace sg
}  // namespace kolm

#endif
