#ifndef KOLM_SG_SEARCH_ACTION_HPP
#define KOLM_SG_SEARCH_ACTION_HPP

// The search traversal: collect the nodes of a class (what 0), find the path
// to one node (what 1), collect every path to nodes of a class (what 2).
// Containers are never tested themselves; only nodes that apply the leaf
// search are found. The action owns its lists, never the nodes.

#include <ostream>
#include <string>
#include <vector>

#include "sg/matrix_action.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class search_action : public action {
 public:
  explicit search_action(std::ostream& out) : action(out), m_what(0), m_target(nullptr), m_done(false) {}
  ~search_action() override {}
  search_action(const search_action&) = default;
  search_action& operator=(const search_action&) = default;

  int what() const { return m_what; }
  void set_what(int what) { m_what = what; }
  const std::string& class_name() const { return m_class_name; }
  void set_class_name(const std::string& name) { m_class_name = name; }
  std::vector<node*>& objs() { return m_objs; }
  const std::vector<node*>& objs() const { return m_objs; }
  node* target() const { return m_target; }
  void set_target(node* target) { m_target = target; }
  std::vector<node*>& path() { return m_path; }
  const std::vector<node*>& path() const { return m_path; }
  std::vector<std::vector<node*>>& paths() { return m_paths; }
  const std::vector<std::vector<node*>>& paths() const { return m_paths; }
  bool done() const { return m_done; }
  void set_done(bool done) { m_done = done; }

 protected:
  int m_what;
  std::string m_class_name;
  std::vector<node*> m_objs;
  node* m_target;
  std::vector<node*> m_path;
  std::vector<std::vector<node*>> m_paths;
  bool m_done;
};

// The path from head down to a_node (a_node last), or an empty path when it
// is not found, found without a path, or the tail is not a_node. The result
// is the action's path. Containers are on the path, switches that select one
// child are not.
std::vector<node*>& find_path(search_action& action, node& head, node* a_node, bool verbose);

// The group that holds the last node of a path: the next-to-last element
// cast to G, or null.
template <class G>
inline G* container(const std::vector<node*>& path) {
  if (path.size() < 2) return nullptr;
  return static_cast<G*>(path[path.size() - 2]->cast(G::s_class()));
}

// The nearest M before a_node among its siblings, then among the siblings of
// each group above it, going up the path. On success a_group is the group
// holding the M, a_index that group's position in the path.
template <class M, class G>
inline bool rfind(const std::vector<node*>& path, const node* a_node, G*& a_group, M*& a_m, int& a_index) {
  a_group = nullptr;
  a_m = nullptr;
  a_index = -1;
  if (path.size() < 2) return false;
  int i = int(path.size()) - 2;
  const node* c = a_node;
  while (i >= 0) {
    G* g = static_cast<G*>(path[std::size_t(i)]->cast(G::s_class()));
    a_group = g;
    if (!g) {
      a_group = nullptr;
      return false;
    }
    const std::vector<node*>& children = g->children();
    bool met = false;
    for (std::size_t k = children.size(); k-- > 0;) {
      node* child = children[k];
      if (!met) {
        if (child == c) met = true;
        continue;
      }
      M* m = static_cast<M*>(child->cast(M::s_class()));
      if (m) {
        a_m = m;
        a_index = i;
        return true;
      }
    }
    c = g;
    --i;
  }
  a_group = nullptr;
  return false;
}

}  // namespace sg
}  // namespace kolm

#endif
