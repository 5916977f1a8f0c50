/*
 * Passes a traversal down to the children that a container owns, in list order. The group hands
 * one action to its children in turn, and what a child leaves in that action is what the next one
 * starts from. The separator wraps the walk in pushes and pops, so that changes made inside do not
 * reach the nodes after it. The switch narrows the walk to one child or to none.
 */
#include "sg/group.hpp"

#include "sg/bbox_action.hpp"
#include "sg/event_action.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/search_action.hpp"
#include "sg/write_action.hpp"

namespace kolm {
namespace sg {

// Children are visited by index and the size read again after each one, so
// a child that changes the list during a traversal never makes the loop
// read a stale iterator.

group::group(const group& from) : node(from) {
  m_children.reserve(from.m_children.size());
  // copy() is virtual, so each child is duplicated with its own type and the two groups never
  // delete the same node.
  for (const node* child : from.m_children) m_children.push_back(child->copy());
}

group& group::operator=(const group& from) {
  // Self-assignment must leave here, because clear() would delete the very children that are about
  // to be copied.
  if (&from == this) return *this;
  node::operator=(from);
  clear();
  m_children.reserve(from.m_children.size());
  for (const node* child : from.m_children) m_children.push_back(child->copy());
  return *this;
}

// Gives the address of the list entry, so that replace can overwrite it and keep the position. The
// address holds only until the list changes size.
node** group::slot_of(const node* a_child) {
  for (node*& child : m_children) {
    if (child == a_child) return &child;
  }
  return nullptr;
}

// When this returns false the caller still owns new_child. After a match with delete_old false,
// old_child is the caller's to delete.
bool group::replace(const node* old_child, node* new_child, bool delete_old) {
  node** slot = slot_of(old_child);
  if (!slot) return false;
  *slot = new_child;
  if (delete_old && old_child) delete old_child;
  return true;
}

bool group::replace(const node* old_child, std::unique_ptr<node> new_child, bool delete_old) {
  node** slot = slot_of(old_child);
  if (!slot) return false;
  *slot = new_child.release();
  if (delete_old && old_child) delete old_child;
  return true;
}

bool group::remove(node* a_child) {
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i] == a_child) {
      // Erased before the delete, so the list never holds a dangling pointer while the destructor
      // runs. Later children move down by one index.
      m_children.erase(m_children.begin() + std::ptrdiff_t(i));
      delete a_child;
      return true;
    }
  }
  return false;
}

void group::render(render_action& action) {
  for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->render(action);
}

void group::pick_children(pick_action& action) {
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    m_children[i]->pick(action);
    if (action.done()) break;
  }
}

void group::event_children(event_action& action) {
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    m_children[i]->event(action);
    if (action.done()) break;
  }
}

void group::pick(pick_action& action) { pick_children(action); }

void group::event(event_action& action) { event_children(action); }

void group::bbox(bbox_action& action) {
  for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->bbox(action);
}

void group::search_children(search_action& action) {
  // For these two values the path holds the groups entered and not yet left. When the search ends
  // inside group B, itself in group A, both skip the pop_back and the path reads A, B.
  bool on_path = action.what() == 1 || action.what() == 2;
  if (on_path) action.path().push_back(this);
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    m_children[i]->search(action);
    if (action.done()) return;  // the group stays on the path
  }
  if (on_path) action.path().pop_back();
}

void group::search(search_action& action) { search_children(action); }

bool group::write_children(write_action& action) {
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    if (!m_children[i]->write(action)) return false;
  }
  return true;
}

bool group::write(write_action& action) {
  if (!action.beg_node(*this)) return false;
  // A failed child ends the write at once, and end_node is then not called.
  if (!write_children(action)) return false;
  return action.end_node(*this);
}

// separator //////////////////////////////////////////////////////////////

void separator::render(render_action& action) {
  action.push_matrices();
  action.push_state();
  group::render(action);
  // the lights switched on inside are those from the restored count up
  unsigned int light_count = action.current().light_count;
  action.pop_matrices();
  // light_count has to be read before this pop, which brings back the older count. With one light
  // outside and two inside, restore_state gets 3 while the current state says 1.
  action.pop_state();
  action.restore_state(light_count);
}

void separator::pick(pick_action& action) {
  action.push_matrices();
  action.push_state();
  // A hit only ends the loop in pick_children, so both pops still run and the stacks stay
  // balanced.
  pick_children(action);
  action.pop_matrices();
  action.pop_state();
}

void separator::event(event_action& action) {
  action.push_matrices();
  action.push_state();
  event_children(action);
  action.pop_matrices();
  action.pop_state();
}

void separator::bbox(bbox_action& action) {
  action.push_matrices();
  group::bbox(action);
  action.pop_matrices();
}

bool separator::write(write_action& action) {
  action.push_matrices();
  action.push_state();
  // The chain stops at the first failure without returning, so the pops below run in that case
  // too.
  bool ok = action.beg_node(*this) && write_children(action) && action.end_node(*this);
  action.pop_matrices();
  action.pop_state();
  return ok;
}

// _switch ////////////////////////////////////////////////////////////////

node* _switch::chosen() const {
  // With three children, 0 to 2 select one and 3 gives null. The value -1 gives null as well, so
  // callers test all() first.
  int w = which.value();
  if (w < 0 || std::size_t(w) >= m_children.size()) return nullptr;
  return m_children[std::size_t(w)];
}

void _switch::render(render_action& action) {
  if (all()) {
    group::render(action);
  } else if (node* c = chosen()) {
    c->render(action);
  }
}

void _switch::pick(pick_action& action) {
  if (all()) {
    pick_children(action);
  } else if (node* c = chosen()) {
    c->pick(action);
  }
}

void _switch::bbox(bbox_action& action) {
  if (all()) {
    group::bbox(action);
  } else if (node* c = chosen()) {
    c->bbox(action);
  }
}

void _switch::search(search_action& action) {
  if (all()) {
    search_children(action);
  } else if (node* c = chosen()) {
    c->search(action);
  }
}

void _switch::event(event_action& action) {
  if (all()) {
    event_children(action);
  } else if (node* c = chosen()) {
    c->event(action);
  }
}

bool _switch::write(write_action& action) {
  if (!action.beg_node(*this)) return false;
  if (!write_fields(action)) return false;
  // The action can ask for every child to be written, including those that which leaves out.
  if (action.switch_do_all_children() || all()) {
    if (!write_children(action)) return false;
  } else if (node* c = chosen()) {
    if (!c->write(action)) return false;
  }
  return action.end_node(*this);
}

}  // namespace sg
}  // namespace kolm
