/*
 * Looks for the path to one node by running the search traversal from head, then checking what it
 * left in the action. Results of an earlier search are cleared first, and the returned reference
 * is the action's own list, so it holds this answer until the next search.
 */
#include "sg/search_action.hpp"

namespace kolm {
namespace sg {

std::vector<node*>& find_path(search_action& action, node& head, node* a_node, bool verbose) {
  action.set_done(false);
  action.objs().clear();
  action.path().clear();
  action.paths().clear();
  action.set_target(a_node);
  action.set_what(1);

  head.search(action);

  std::ostream& out = action.out();
  if (!action.done()) {
    if (verbose) {
      out << "kolm::sg::find_path :"
          << " not found node of class " << a_node->s_cls() << " from head node of class " << head.s_cls() << std::endl;
    }
    action.path().clear();
    return action.path();
  }
  if (verbose) {
    out << "kolm::sg::find_path :"
        << " found node of class " << a_node->s_cls() << " from head node of class " << head.s_cls() << std::endl;
  }
  if (action.path().empty()) {
    if (verbose) {
      out << "kolm::sg::search_node_group :"
          << " node has no path !" << std::endl;
    }
    return action.path();
  }
  if (action.path().back() == a_node) return action.path();
  // Written even when verbose is false, unlike the messages above.
  out << "kolm::sg::search_node_group :"
      << " node / path tail mismatch !"
      << " node " << a_node->s_cls() << " tail " << action.path().back()->s_cls() << std::endl;
  action.path().clear();
  return action.path();
}

}  // namespace sg
}  // namespace kolm
