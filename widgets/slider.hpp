#ifndef KOLM_WIDGETS_SLIDER_HPP
#define KOLM_WIDGETS_SLIDER_HPP

// A horizontal slider: a back area with a knob whose position shows a value
// between 0 and 1. The slider handles no event itself: the viewer moves
// value on drags over the knob (only the knob is picked, and a hit reports
// the slider) and queues copies of the three lists.

#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
#include "widgets/back_area.hpp"

namespace kolm {
namespace sg {

class slider : public back_area {
 public:
  KOLM_CLASS_NAME("kolm::sg::slider")
  KOLM_CLASS_CAST(slider, back_area)
  node* copy() const override { return new slider(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  // only the knob, reported as the slider
  void pick(pick_action& action) override;
  void bbox(bbox_action& action) override;
  void search(search_action& action) override;
  ~slider() override {}

  static const auto& s_fields() {
    static const field_table t(&slider::value, &slider::knob_width, &slider::spare_flag, &slider::color,
                               &slider::transparency, &slider::back_visible);
    return t;
  }
  slider();
  // field values and every callback copied, nothing generated yet
  slider(const slider& from);
  slider& operator=(const slider& from);

  // Regenerates the back area and the knob from the fields.
  void update_sg();

  sf<float> value;       // knob position; drawn clamped to 0 ... 1
  sf<float> knob_width;  // in scene units; not above 0 hides the knob
  sf<bool> spare_flag;
  sf_vec<colorf, float> color;  // knob fill
  sf<float> transparency;       // knob fill
  sf<bool> back_visible;

  separator knob_sep;
  cbks press_cbks;
  cbks drag_cbks;  // queued after value moved
  cbks release_cbks;

 private:
  void update_if_touched() {
    if (!touched()) return;
    update_sg();
    reset_touched();
  }
};

}  // namespace sg
}  // namespace kolm

#endif
