#ifndef TARN_WIDGETS_IMAGE_BUTTON_HPP
#define TARN_WIDGETS_IMAGE_BUTTON_HPP

// Buttons that show an icon over their back: the viewer frame's buttons when
// icons are asked for, and the items with an icon of the paged list. The icon
// is an image node rebuilt with the button, so every rebuild uploads the
// texture again and hands the old name back after the frame.

#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "core/img.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
#include "sg/matrix.hpp"
#include "widgets/back_area.hpp"
#include "widgets/base_button.hpp"
#include "widgets/tarn/text.hpp"

namespace tarn {
namespace sg {

class image_button : public kolm::sg::back_area, public kolm::sg::base_button {
 public:
  KOLM_CLASS_NAME("tarn::sg::image_button")
  // the node for its own name and the back area's names, then the button
  // part, whose address differs from the node's
  KOLM_CLASS_CAST2(image_button, kolm::sg::back_area, kolm::sg::base_button)
  kolm::sg::node* copy() const override { return new image_button(*this); }
  KOLM_CLASS_CLS()
  void render(kolm::sg::render_action& action) override;
  // the whole back selects the button; the icon is never tested, and a
  // button without a visible back cannot be picked
  void pick(kolm::sg::pick_action& action) override;
  void search(kolm::sg::search_action& action) override;
  ~image_button() override {}

  // arm_color, from the button part, comes first
  static const auto& s_fields() {
    static const kolm::sg::field_table t(&image_button::arm_color, &image_button::back_visible, &image_button::color,
                                         &image_button::img, &image_button::image_factor);
    return t;
  }
  image_button();
  // same field values, every field touched, nothing generated yet
  image_button(const image_button& from);

  // Regenerates back_sep and image_sep; not virtual.
  void update_sg();

  // arm_color, from the button part, is registered first
  kolm::sg::sf<bool> back_visible;
  kolm::sg::sf_vec<kolm::colorf, float> color;  // before the icon, and its image's back
  kolm::sg::sf_img<unsigned char> img;          // the icon
  kolm::sg::sf<float> image_factor;             // icon height as a share of the height

  kolm::sg::matrix image_matrix;  // referenced from image_sep, never a child
  kolm::sg::separator image_sep;

 protected:
  // the icon can be drawn: the button has a size and the icon pixels
  bool has_icon() const;
  void update_if_touched() {
    if (!touched()) return;
    update_sg();
    reset_touched();
  }

 private:
  image_button& operator=(const image_button&) = delete;
};

// An image button with caption lines under its icon, or centred on it when
// there is no icon. Users fill the caption's lines and text attributes; the
// caption is neither picked nor searched, so a common text height over a
// group leaves captions alone.
class image_text_button : public image_button {
 public:
  KOLM_CLASS_NAME("tarn::sg::image_text_button")
  // its own name, then the image button's answers
  KOLM_CLASS_CAST(image_text_button, image_button)
  kolm::sg::node* copy() const override { return new image_text_button(*this); }
  KOLM_CLASS_CLS()
  void render(kolm::sg::render_action& action) override;
  // The image button's, after this button's own rebuild: a pick or search
  // that comes first must not clear the flags before the caption is laid out.
  void pick(kolm::sg::pick_action& action) override;
  void search(kolm::sg::search_action& action) override;
  ~image_text_button() override {}

  image_text_button();
  // the image button part copied, with a new caption without lines
  image_text_button(const image_text_button& from);

  // Regenerates back_sep, image_sep and caption_sep; not virtual.
  void update_sg();

  tarn::sg::text caption;  // referenced from caption_sep, never a child
  kolm::sg::separator caption_sep;

 private:
  image_text_button& operator=(const image_text_button&) = delete;
  void update_if_touched() {
    if (!touched()) return;
    update_sg();
    reset_touched();
  }
};

}  // namespace sg
}  // namespace tarn

#endif
