/*
 * Builds and draws a back area with a filled bar over it. Render, pick, bbox and search bring the
 * shapes up to date before visiting them, so changing a field is enough. The parts sit in separate
 * separators, so back_visible can leave out the back area while the bar is still drawn and
 * measured.
 */
#include "widgets/progress.hpp"

#include "sg/bbox_action.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/search_action.hpp"

namespace kolm {
namespace sg {

progress::progress() : value(0.0f), color(colorf(0.0f, 0.0f, 0.0f)), transparency(0.0f), back_visible(true) {
  s_fields().add_to(*this);
}

progress::progress(const progress& from) : back_area(from) { s_fields().add_copies(*this, from); }

progress& progress::operator=(const progress& from) {
  if (&from == this) return *this;
  back_area::operator=(from);
  s_fields().assign(*this, from);
  value.touch();
  return *this;
}

void progress::update_sg() {
  back_area::update_sg();
  bar_sep.clear();
  const float w = width.value(), h = height.value();
  // The negated tests also stop on a NaN size; bar_sep is already empty then.
  if (!(w > 0.0f) || !(h > 0.0f)) return;

  float c = value.value();
  if (c > 1.0f) c = 1.0f;
  if (c < 0.0f) c = 0.0f;
  // With w = 2 and value 0.25, xl is -1 and xr is 0.25 * 2 - 1 = -0.5.
  const float xl = -w * 0.5f, xr = c * w - w * 0.5f;
  const float ymin = -h * 0.5f, ymax = h * 0.5f;

  add_fill(bar_sep, color.value(), transparency.value(), xl, xr, ymin, ymax, 0.5f);
  // the frame of the filled part, not of the whole widget
  add_outline(bar_sep, border_color.value(), xl, xr, ymin, ymax, 1.0f);
}

void progress::render(render_action& action) {
  update_if_touched();
  if (back_visible.value()) back_sep.render(action);
  bar_sep.render(action);
}

void progress::pick(pick_action& action) {
  update_if_touched();
  if (back_visible.value()) back_sep.pick(action);
}

void progress::bbox(bbox_action& action) {
  update_if_touched();
  if (back_visible.value()) back_sep.bbox(action);
  bar_sep.bbox(action);
}

void progress::search(search_action& action) {
  search_self(action);
  // A search satisfied by the node itself ends before any shape is rebuilt.
  if (action.done()) return;
  update_if_touched();
  search_parts(action, back_visible.value(), bar_sep);
}

}  // namespace sg
}  // namespace kolm
