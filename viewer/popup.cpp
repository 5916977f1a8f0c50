#include "viewer/popup.hpp"

#include "sg/search_action.hpp"

namespace kolm {
namespace cbk {

bool popup::find_again(std::ostream& out, sg::node& head, const sg::node* a_node) {
  if (!a_node) return false;
  if (a_node == &head) return true;
  // without verbose the search only compares pointers
  sg::search_action action(out);
  return !sg::find_path(action, head, const_cast<sg::node*>(a_node), false).empty();
}

}  // namespace cbk
}  // namespace kolm
