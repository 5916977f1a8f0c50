#ifndef KOLM_VIEWER_POPUP_HPP
#define KOLM_VIEWER_POPUP_HPP

// The item providers of the scene popup. The viewer keeps registered
// providers by the class name of the nodes they serve; when the user picks
// such a node in picking mode, the scene popup sets node and asks the
// provider to add its items to the popup list.
//
// Popup items keep plain pointers to scene nodes, which a refresh of the
// scene or a "delete" may free before the item runs: find_again tells
// whether the node still is in the scene before anything reads it.

#include <ostream>
#include <string>

#include "core/class_name.hpp"
#include "sg/cbk.hpp"
#include "sg/node.hpp"
#include "widgets/list_item.hpp"

namespace kolm {
namespace cbk {

class popup : public sg::acbk {
 public:
  KOLM_CLASS_NAME("kolm::cbk::popup")
  KOLM_CLASS_CAST(popup, sg::acbk)
  // s_cls is the callback base's
  int action() override = 0;
  sg::cbk* copy() const override = 0;
  ~popup() override {}
  virtual void add_items(sg::list& a_list) const = 0;

  // True when a_node is head or lies under it. Only pointers are compared:
  // a_node is never read, so it may be a freed node.
  static bool find_again(std::ostream& out, sg::node& head, const sg::node* a_node);

  std::string class_name;  // the class of the nodes served
  sg::node* node;          // not owned: the last picked node served

 protected:
  popup(int a_code, const std::string& a_class_name) : sg::acbk(a_code), class_name(a_class_name), node(nullptr) {}
  popup(const popup&) = default;
  popup& operator=(const popup&) = default;
};

}  // namespace cbk
}  // namespace kolm

#endif
