/*
 * Turns the slider's fields into a back area and a knob, and routes scene actions to them. The
 * shapes are derived data: an action that needs them first rebuilds them if a field was touched.
 * The callback lists are only stored and copied here, never run.
 */
#include "widgets/slider.hpp"

#include "sg/bbox_action.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/search_action.hpp"

namespace kolm {
namespace sg {

slider::slider()
    : value(0.0f),
      knob_width(0.1f),
      spare_flag(true),
      color(colorf(0.0f, 0.0f, 0.0f)),
      transparency(0.0f),
      back_visible(true) {
  s_fields().add_to(*this);
}

slider::slider(const slider& from)
    : back_area(from), press_cbks(from.press_cbks), drag_cbks(from.drag_cbks), release_cbks(from.release_cbks) {
  s_fields().add_copies(*this, from);
}

slider& slider::operator=(const slider& from) {
  if (&from == this) return *this;
  back_area::operator=(from);
  s_fields().assign(*this, from);
  press_cbks = from.press_cbks;
  drag_cbks = from.drag_cbks;
  release_cbks = from.release_cbks;
  // the knob is generated again from the new values
  value.touch();
  return *this;
}

void slider::update_sg() {
  back_area::update_sg();
  knob_sep.clear();
  const float w = width.value(), h = height.value(), kw = knob_width.value();
  // A NaN fails these tests too, leaving the back area without a knob.
  if (!(w > 0.0f) || !(h > 0.0f) || !(kw > 0.0f)) return;

  float c = value.value();
  if (c > 1.0f) c = 1.0f;
  if (c < 0.0f) c = 0.0f;
  // the knob is cut at the ends: at 0 and 1 only half of it shows
  const float xc = c * w - w * 0.5f;
  // With w = 2, knob_width 0.2 and value 0, xc is -1 and the knob would span -1.1 to -0.9; the cut
  // leaves -1 to -0.9.
  float x0 = xc - kw * 0.5f, x1 = xc + kw * 0.5f;
  if (x0 < -w * 0.5f) x0 = -w * 0.5f;
  if (x1 > w * 0.5f) x1 = w * 0.5f;
  const float ymin = -h * 0.5f, ymax = h * 0.5f;

  add_fill(knob_sep, color.value(), transparency.value(), x0, x1, ymin, ymax, 0.5f);
  // drawn whatever border_visible says
  add_outline(knob_sep, border_color.value(), x0, x1, ymin, ymax, 1.0f);
}

void slider::render(render_action& action) {
  update_if_touched();
  if (back_visible.value()) back_sep.render(action);
  knob_sep.render(action);
}

void slider::pick(pick_action& action) {
  update_if_touched();
  // back_sep is not passed on, so the bare track beside the knob gives no hit, even when visible.
  nodekit_pick(action, knob_sep, *this);
}

void slider::bbox(bbox_action& action) {
  update_if_touched();
  if (back_visible.value()) back_sep.bbox(action);
  knob_sep.bbox(action);
}

void slider::search(search_action& action) {
  // The slider itself is tested first; its parts are rebuilt and searched only if the search goes
  // on.
  search_self(action);
  if (action.done()) return;
  update_if_touched();
  search_parts(action, back_visible.value(), knob_sep);
}

}  // namespace sg
}  // namespace kolm
