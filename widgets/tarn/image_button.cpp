/*
 * Keeps an icon button as separate small scene graphs, for the back, the icon and, in the
 * captioned kind, the caption, and regenerates them together when a field has been touched.
 * Drawing, picking and searching bring the graphs up to date before traversing them, and the flags
 * are cleared only after the rebuild. The rebuild is not virtual, so each class has to run its own
 * before it hands over to its base.
 */
#include "widgets/tarn/image_button.hpp"

#include "core/mat4.hpp"
#include "core/strings.hpp"
#include "sg/color.hpp"
#include "sg/noderef.hpp"
#include "sg/normal.hpp"
#include "sg/search_action.hpp"
#include "widgets/tarn/image.hpp"

namespace tarn {
namespace sg {

// base_button is handed back_area's back_color, so back_area has to stay the first base: it must
// be constructed by then.
image_button::image_button()
    : back_area(),
      base_button(back_color),
      back_visible(true),
      color(kolm::colorf(1.0f, 1.0f, 1.0f)),
      img(),
      image_factor(0.9f) {
  s_fields().add_to(*this);
}

// The icon field's copy duplicates owned pixels and shares the others.
image_button::image_button(const image_button& from) : back_area(from), base_button(from, back_color) {
  s_fields().add_copies(*this, from);
}

bool image_button::has_icon() const {
  if (!(width.value() > 0.0f) || !(height.value() > 0.0f)) return false;
  const kolm::img<unsigned char>& icon = img.value();
  return icon.width() && icon.height() && icon.bpp() && icon.buffer();
}

void image_button::update_sg() {
  back_area::update_sg();
  // Emptied before the icon test, so that a button that has lost its icon or its size stops
  // showing the old one.
  image_sep.clear();
  if (!has_icon()) return;

  // The image node keeps its constructed height and this matrix sizes it: a button height of 2 and
  // a factor of 0.9 scale it by 1.8 in x and y.
  const float d = height.value() * image_factor.value();
  kolm::mat4f m;
  m.set_translate(0.0f, 0.0f, 1.0f);
  m.mul_scale(d, d, 1.0f);
  image_matrix.mtx = m;

  kolm::sg::color& c = image_sep.emplace<kolm::sg::color>();
  c.rgb = color.value();
  c.transparency = 0.0f;
  image_sep.emplace<kolm::sg::noderef>(image_matrix);
  image_sep.emplace<kolm::sg::normal>();  // (0, 0, 1) as constructed
  image& icon = image_sep.emplace<image>();
  icon.back_color = color.value();
  icon.img = img.value();  // owned pixels duplicated, shared ones shared
}

void image_button::render(kolm::sg::render_action& action) {
  update_if_touched();
  // The back goes first because the icon's alpha is blended over what is already drawn.
  if (back_visible.value()) back_sep.render(action);
  image_sep.render(action);
}

void image_button::pick(kolm::sg::pick_action& action) {
  update_if_touched();
  if (back_visible.value()) kolm::sg::nodekit_pick(action, back_sep, *this);
}

void image_button::search(kolm::sg::search_action& action) {
  search_self(action);
  if (action.done()) return;
  update_if_touched();
  search_parts(action, back_visible.value(), image_sep);
}

image_text_button::image_text_button() : image_button() {}

image_text_button::image_text_button(const image_text_button& from) : image_button(from) {}

void image_text_button::update_sg() {
  image_button::update_sg();
  caption_sep.clear();
  const float w = width.value();
  const float h = height.value();
  if (!(w > 0.0f) || !(h > 0.0f)) return;
  bool some_line = false;
  for (const std::string& line : caption.strings.values()) {
    if (!line.empty()) {
      some_line = true;
      break;
    }
  }
  if (!some_line) return;

  if (has_icon()) {
    // the band left below the icon
    const float b = (h - h * image_factor.value()) / 2.0f;
    kolm::mat4f t;
    // Centre of the band, measured up from the bottom edge: h = 1 and a factor of 0.9 give b =
    // 0.05 and y = 0.025 - 0.5 = -0.475. A factor of 1 or more leaves b at zero or below, and the
    // caption then lays out no text.
    t.set_translate(0.0f, b / 2.0f - h / 2.0f, 0.2f);
    caption_sep.emplace<kolm::sg::matrix>().mtx = t;
    caption.height = b;
  } else {
    caption.height = h * image_factor.value();  // centred
  }
  caption.width = w * 0.9f;
  caption.back_visible = false;
  caption.height_factor = 0.95f;
  caption_sep.emplace<kolm::sg::noderef>(caption);
}

void image_text_button::render(kolm::sg::render_action& action) {
  update_if_touched();
  if (back_visible.value()) back_sep.render(action);
  image_sep.render(action);
  caption_sep.render(action);
}

void image_text_button::pick(kolm::sg::pick_action& action) {
  update_if_touched();
  image_button::pick(action);
}

void image_text_button::search(kolm::sg::search_action& action) {
  search_self(action);
  if (action.done()) return;
  update_if_touched();
  search_parts(action, back_visible.value(), image_sep);
}

}  // namespace sg
}  // namespace tarn
