/*
 * Forwards a search to the referenced node, with the reference on the path meanwhile, and for good
 * once done is set.
 */
#include "sg/noderef.hpp"

#include "sg/search_action.hpp"

namespace kolm {
namespace sg {

void noderef::search(search_action& action) {
  bool on_path = action.what() == 1 || action.what() == 2;
  if (on_path) action.path().push_back(this);
  m_node->search(action);
  if (on_path && !action.done()) action.path().pop_back();
}

}  // namespace sg
}  // namespace kolm
