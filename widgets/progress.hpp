#ifndef KOLM_WIDGETS_PROGRESS_HPP
#define KOLM_WIDGETS_PROGRESS_HPP

// A progress bar: a back area filled from its left edge by a bar whose length
// shows a value between 0 and 1. Only the back area can be picked.

#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
#include "widgets/back_area.hpp"

namespace kolm {
namespace sg {

class progress : public back_area {
 public:
  KOLM_CLASS_NAME("kolm::sg::progress")
  KOLM_CLASS_CAST(progress, back_area)
  node* copy() const override { return new progress(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  // the back area's own shapes when it is visible; never the bar
  void pick(pick_action& action) override;
  void bbox(bbox_action& action) override;
  void search(search_action& action) override;
  ~progress() override {}

  static const auto& s_fields() {
    static const field_table t(&progress::value, &progress::color, &progress::transparency, &progress::back_visible);
    return t;
  }
  progress();
  progress(const progress& from);
  progress& operator=(const progress& from);

  // Regenerates the back area and the bar from the fields.
  void update_sg();

  sf<float> value;  // filled share of the width; drawn clamped to 0 ... 1
  sf_vec<colorf, float> color;
  sf<float> transparency;
  sf<bool> back_visible;

  separator bar_sep;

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
