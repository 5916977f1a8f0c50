#include "sg/noderef.hpp"

#include "sg/search_action.hpp"

namespace kolm {
namespace sg {

const std::string& noderef::s_class() {
  static const std::string s_v("kolm::sg::noderef");
  return s_v;
}

void* noderef::cast(const std::string& a_class) const {
  if (rcmp(a_class, s_class())) return const_cast<noderef*>(this);
  return node::cast(a_class);
}

void noderef::search(search_action& action) {
  bool on_path = action.what() == 1 || action.what() == 2;
  if (on_path) action.path().push_back(this);
  m_node->search(action);
  if (on_path && !action.done()) action.path().pop_back();
}

}  // namespace sg
}  // namespace kolm
