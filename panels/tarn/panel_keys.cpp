#include "panels/tarn/panel_keys.hpp"

#include "core/mat4.hpp"
#include "panels/input_panel.hpp"
#include "sg/matrix.hpp"
#include "sg/text_enums.hpp"
#include "widgets/tarn/text.hpp"
#include "widgets/tarn/text_button.hpp"

namespace tarn {
namespace sg {

namespace {

// what keys and the result line share: the size, and the bold font scaled to
// fit the box by the panel's text factors
void set_box(text& a_box, const panel_look& a_look, float a_w, float a_h) {
  a_box.width = a_w;
  a_box.height = a_h;
  a_box.font = kolm::sg::font_arialbd_ttf();
  a_box.front_face = kolm::sg::cw;
  a_box.scale_to_fit = true;
  a_box.width_factor = a_look.text_width_factor;
  a_box.height_factor = a_look.text_height_factor;
}

}  // namespace

kolm::sg::separator& add_placed(kolm::sg::separator& a_sep, float a_x, float a_y) {
  kolm::sg::separator& sep = a_sep.emplace<kolm::sg::separator>();
  kolm::mat4f t;
  t.set_translate(a_x, a_y, 0.0f);
  sep.emplace<kolm::sg::matrix>().mtx = t;
  return sep;
}

namespace {

// a box of size w x h in the look's font and these colours, placed at (x, y)
template <class Box>
Box& add_box(kolm::sg::separator& a_sep, const panel_look& a_look, float a_x, float a_y, float a_w, float a_h,
             const kolm::colorf& a_back, const kolm::colorf& a_border, const kolm::colorf& a_front) {
  Box& b = add_placed(a_sep, a_x, a_y).emplace<Box>();
  set_box(b, a_look, a_w, a_h);
  b.back_color = a_back;
  b.border_color = a_border;
  b.color = a_front;
  return b;
}

}  // namespace

text_button& add_key(kolm::sg::separator& a_sep, const panel_look& a_look, float a_x, float a_y, float a_w, float a_h,
                     const std::string& a_label) {
  text_button& b = add_box<text_button>(a_sep, a_look, a_x, a_y, a_w, a_h, a_look.back_color, a_look.border_color,
                                        a_look.front_color);
  b.arm_color = a_look.arm_color;
  b.hjust = kolm::sg::center;
  if (!a_label.empty()) b.strings.add(a_label);
  return b;
}

text& add_result_line(kolm::sg::separator& a_sep, const panel_look& a_look, float a_x, float a_y, float a_w, float a_h,
                      const std::string& a_value) {
  const kolm::colorf white(1.0f, 1.0f, 1.0f);
  const kolm::colorf black(0.0f, 0.0f, 0.0f);
  text& t = add_box<text>(a_sep, a_look, a_x, a_y, a_w, a_h, white, black, black);
  t.strings.add(kolm::sg::result_line_text(a_value));
  return t;
}

}  // namespace sg
}  // namespace tarn
