#ifndef KOLM_WIDGETS_ARROW_BUTTON_HPP
#define KOLM_WIDGETS_ARROW_BUTTON_HPP

// A back area with a filled triangle pointing one way, and a button part:
// the paging buttons of the paged list. It is picked as one node over its
// back; the triangle inside is not picked on its own.

#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
#include "widgets/back_area.hpp"
#include "widgets/base_button.hpp"

namespace kolm {
namespace sg {

// int-based: a value read back from a file may be any number
enum arrow_type : int { arrow_up = 0, arrow_down = 1, arrow_left = 2, arrow_right = 3 };

class arrow_button : public back_area, public base_button {
 public:
  KOLM_CLASS_NAME("kolm::sg::arrow_button")
  // the node for its own name and "kolm::sg::back_area", then the node's
  // test, then the button part, whose address differs from the node's
  KOLM_CLASS_CAST2(arrow_button, back_area, base_button)
  node* copy() const override { return new arrow_button(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  void pick(pick_action& action) override;
  void bbox(bbox_action& action) override;
  void search(search_action& action) override;
  ~arrow_button() override {}

  // arm_color, from the button part, comes first
  static const auto& s_fields() {
    static const field_table t(&arrow_button::arm_color, &arrow_button::arrow, &arrow_button::width_factor,
                               &arrow_button::height_factor, &arrow_button::color, &arrow_button::transparency);
    return t;
  }
  arrow_button();
  arrow_button(const arrow_button& from);

  // Regenerates back_sep and arrow_sep; not virtual.
  void update_sg();

  // arm_color, from the button part, is registered first
  sf_enum<arrow_type> arrow;
  sf<float> width_factor;   // share of the width taken by the triangle's box
  sf<float> height_factor;  // share of the height
  sf_vec<colorf, float> color;
  sf<float> transparency;

  separator arrow_sep;

 private:
  arrow_button& operator=(const arrow_button&) = delete;
  void update_if_touched() {
    if (!touched()) return;
    update_sg();
    reset_touched();
  }
};

}  // namespace sg
}  // namespace kolm

#endif
