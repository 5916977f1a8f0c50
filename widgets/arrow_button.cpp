/*
 * Draws a triangle over a back area and lets the pair act as a button. The render, pick, bbox and
 * search methods first regenerate the shapes if a field was touched, then work on back_sep and,
 * except for picking, arrow_sep. Since arm_color is a registered field, arming the button also
 * leads to a rebuild.
 */
#include "widgets/arrow_button.hpp"

#include "sg/color.hpp"
#include "sg/normal.hpp"
#include "sg/search_action.hpp"
#include "sg/vertices.hpp"

namespace kolm {
namespace sg {

arrow_button::arrow_button()
    : back_area(),
      base_button(back_color),
      arrow(arrow_up),
      width_factor(0.8f),
      height_factor(0.8f),
      color(colorf(0.0f, 0.0f, 0.0f)),
      transparency(0.0f) {
  s_fields().add_to(*this);
}

// The button part is bound to this object's back_color, which exists by then because back_area is
// the first base.
arrow_button::arrow_button(const arrow_button& from) : back_area(from), base_button(from, back_color) {
  s_fields().add_copies(*this, from);
}

void arrow_button::update_sg() {
  back_area::update_sg();
  arrow_sep.clear();
  const float w = width.value();
  const float h = height.value();
  // Both separators are already cleared, so a zero, negative or NaN size leaves nothing to draw.
  if (!(w > 0.0f) || !(h > 0.0f)) return;

  kolm::sg::color& c = arrow_sep.emplace<kolm::sg::color>();
  c.rgb = color.value();
  c.transparency = transparency.value();
  arrow_sep.emplace<normal>();
  vertices* v = &arrow_sep.emplace<vertices>();
  v->mode = 6;

  // The margins centre the triangle's box: width 1 with factor 0.8 gives mx 0.1, so x runs from
  // -0.4 to 0.4.
  const float mx = (w - width_factor.value() * w) * 0.5f;
  const float my = (h - height_factor.value() * h) * 0.5f;
  const float xmin = mx - w * 0.5f, xmax = w * 0.5f - mx;
  const float ymin = my - h * 0.5f, ymax = h * 0.5f - my;
  const float xmid = (xmin + xmax) * 0.5f, ymid = (ymin + ymax) * 0.5f;
  // Each case lists its corners counter-clockwise, in keeping with the normal (0, 0, 1).
  switch (arrow.value()) {
    case arrow_up:
      v->add(xmin, ymin, 1.0f);
      v->add(xmax, ymin, 1.0f);
      v->add(xmid, ymax, 1.0f);
      break;
    case arrow_down:
      v->add(xmin, ymax, 1.0f);
      v->add(xmid, ymin, 1.0f);
      v->add(xmax, ymax, 1.0f);
      break;
    case arrow_left:
      v->add(xmax, ymin, 1.0f);
      v->add(xmax, ymax, 1.0f);
      v->add(xmin, ymid, 1.0f);
      break;
    case arrow_right:
      v->add(xmin, ymin, 1.0f);
      v->add(xmax, ymid, 1.0f);
      v->add(xmin, ymax, 1.0f);
      break;
    default:  // a value read back from a file may be anything: no triangle
      break;
  }
}

void arrow_button::render(render_action& action) {
  update_if_touched();
  back_sep.render(action);
  arrow_sep.render(action);
}

void arrow_button::pick(pick_action& action) {
  update_if_touched();
  nodekit_pick(action, back_sep, *this);
}

void arrow_button::bbox(bbox_action& action) {
  update_if_touched();
  back_sep.bbox(action);
  arrow_sep.bbox(action);
}

void arrow_button::search(search_action& action) {
  // back_area::search() is not used here, as it would visit back_sep once more than search_parts()
  // does.
  search_self(action);
  if (action.done()) return;
  update_if_touched();
  search_parts(action, true, arrow_sep);
}

}  // namespace sg
}  // namespace kolm
