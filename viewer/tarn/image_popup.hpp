#ifndef TARN_VIEWER_IMAGE_POPUP_HPP
#define TARN_VIEWER_IMAGE_POPUP_HPP

// The popup items of an image: "set back color" opens a colour chooser for
// the image's back colour, "show pixel" switches the pixel probe on or off.
// The application registers one image_popup (image_popup_provider) in the
// viewer's provider list; the items are image_popups of image_popup_back_color
// and image_popup_probe, and the chooser's Ok runs one of
// image_popup_apply_color.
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

// the codes of an image_popup
enum image_popup_code {
  image_popup_provider = 0,     // the registered provider
  image_popup_back_color = 1,   // "set back color": opens the chooser
  image_popup_apply_color = 2,  // the chooser's Ok
  image_popup_probe = 3,        // "show pixel"
};

class image_popup : public kolm::cbk::popup {
 public:
  // 1 (redraw), or 0 for the provider or an unknown code
  int action() override;
  kolm::sg::cbk* copy() const override { return new image_popup(*this); }
  ~image_popup() override {}
  void add_items(kolm::sg::list& a_list) const override;

  // served class "tarn::sg::image"; active, not single-shot
  explicit image_popup(sg::gui_viewer& a_viewer, int a_code = image_popup_provider);
  // flags, code, class name, node, viewer and chooser
  image_popup(const image_popup&) = default;

  sg::gui_viewer* viewer;  // not owned
  sg::colors* chooser;     // not owned; the panel whose Ok runs image_popup_apply_color

 private:
  image_popup& operator=(const image_popup&) = delete;
  int image_gone();
  int open_chooser();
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
