#ifndef TARN_VIEWER_IMAGE_POPUP_HPP
#define TARN_VIEWER_IMAGE_POPUP_HPP

// The popup items of an image: "set back color" opens a colour chooser for
// the image's back colour, "show pixel" switches the pixel probe on or off.
// The application registers one image_popup (code 0) in the viewer's
// provider list; the items are image_popups of codes 1 and 3, and the
// chooser's Ok runs one of code 2.
//
// The probe, image_manip, sits in the callback list of the event dispatcher
// that precedes the image in the scene: while it is there, a drag over the
// scene in picking mode shows the bytes of the texel under the pointer in
// the viewer's console, and the image wears its red frame.
//
// Items, the chooser's Ok and the probe run long after the node they point
// to was picked: each finds the node again under the scene's selection node
// first and does nothing when it is gone.

#include <string>

#include "sg/cbk.hpp"
#include "sg/node.hpp"
#include "viewer/popup.hpp"
#include "viewer/tarn/gui_viewer.hpp"
#include "widgets/tarn/image.hpp"

namespace tarn {
namespace sg {
class colors;
}

namespace cbk {

class image_popup : public kolm::cbk::popup {
 public:
  // 1 (redraw), or 0 for a code other than 1, 2 and 3
  int action() override;
  kolm::sg::cbk* copy() const override { return new image_popup(*this); }
  ~image_popup() override {}
  void add_items(kolm::sg::list& a_list) const override;

  // served class "tarn::sg::image"; active, not single-shot
  explicit image_popup(sg::gui_viewer& a_viewer, int a_code = 0);
  // flags, code, class name, node, viewer and chooser
  image_popup(const image_popup&) = default;

  sg::gui_viewer* viewer;  // not owned
  sg::colors* chooser;     // not owned; the panel whose Ok runs code 2

 private:
  image_popup& operator=(const image_popup&) = delete;
  int apply_color(sg::image& a_image);
};

class image_manip : public kolm::sg::ecbk {
 public:
  // always 0: a handled drag reports through the event action's done flag
  int action() override;
  kolm::sg::cbk* copy() const override { return new image_manip(*this); }
  ~image_manip() override {}

  // code 0; active, not single-shot
  image_manip(sg::gui_viewer& a_viewer, sg::image& a_image);
  image_manip(const image_manip&) = default;

  // Switches the probe of a_node (an image) on or off in the nearest event
  // dispatcher before it, or before one of its ancestors, on its path from
  // a_head. False for another node, or after the warning "no event_dispatcher
  // found".
  static bool set_manip(sg::gui_viewer& a_viewer, kolm::sg::node& a_head, kolm::sg::node& a_node, bool verbose);

  sg::gui_viewer* viewer;  // not owned
  sg::image* image;        // not owned

 private:
  image_manip& operator=(const image_manip&) = delete;
};

}  // namespace cbk
}  // namespace tarn

#endif
