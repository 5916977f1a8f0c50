#ifndef TARN_VIEWER_POPUP_HPP
#define TARN_VIEWER_POPUP_HPP

// The scene popup. Kind popup_show sits in the release list of the scene's
// selection node: in picking mode a release over a scene object fills the viewer's
// popup list with the object's class name, the manipulator operations, the
// items of the first registered provider of the object's class and
// "delete", and shows the list at the pointer. The other kinds are the items
// of that list; they run later as works, each with the picked node.
//
//   popup_title  the class name: hides the popup
//   popup_move   "move": manipulation of the node on or off
//   popup_reset  "reset": the node's manipulator back to its initial transform
//   popup_up     "up", popup_top "top": the manipulator higher on the node's path
//   popup_delete "delete": the node, or its manipulator and what it drives
//
// An item whose node is no longer in the scene (a refresh or an earlier
// "delete" freed it) only hides the popup.

#include "sg/cbk.hpp"
#include "sg/node.hpp"
#include "viewer/tarn/gui_viewer.hpp"

namespace tarn {
namespace cbk {

// the kinds of a popup (2 is none)
enum popup_kind {
  popup_show = 0,
  popup_title = 1,
  popup_move = 3,
  popup_reset = 4,
  popup_up = 5,
  popup_top = 6,
  popup_delete = 7,
};

class popup : public kolm::sg::ecbk {
 public:
  // cast and s_cls are the event callback's
  // popup_show: 0 (the event action's done flag reports); items: 1 (redraw),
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
