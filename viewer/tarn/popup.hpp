#ifndef TARN_VIEWER_POPUP_HPP
#define TARN_VIEWER_POPUP_HPP

// The scene popup. Kind 0 sits in the release list of the scene's selection
// node: in picking mode a release over a scene object fills the viewer's
// popup list with the object's class name, the manipulator operations, the
// items of the first registered provider of the object's class and
// "delete", and shows the list at the pointer. The other kinds are the items
// of that list; they run later as works, each with the picked node.
//
//   kind 1  the class name: hides the popup
//   kind 3  "move": manipulation of the node on or off
//   kind 4  "reset": the node's manipulator back to its initial transform
//   kind 5  "up", kind 6 "top": the manipulator higher on the node's path
//   kind 7  "delete": the node, or its manipulator and what it drives
//
// An item whose node is no longer in the scene (a refresh or an earlier
// "delete" freed it) only hides the popup.

#include "sg/cbk.hpp"
#include "sg/node.hpp"
#include "viewer/tarn/gui_viewer.hpp"

namespace tarn {
namespace cbk {

class popup : public kolm::sg::ecbk {
 public:
  // cast and s_cls are the event callback's
  // kind 0: 0 (the event action's done flag reports); items: 1 (redraw),
  // or 0 for an unknown kind
  int action() override;
  kolm::sg::cbk* copy() const override { return new popup(*this); }
  ~popup() override {}

  // Active and not single-shot; a_node is the picked node of an item.
  popup(int a_kind, sg::gui_viewer& a_viewer, kolm::sg::node* a_node = nullptr);
  // flags, kind, a copy of the event, the event action, the node and viewer
  popup(const popup&) = default;

  sg::gui_viewer* viewer;  // not owned

 private:
  popup& operator=(const popup&) = delete;
  int show();
  int run_item();
};

}  // namespace cbk
}  // namespace tarn

#endif
