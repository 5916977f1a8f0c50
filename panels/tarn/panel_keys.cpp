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
  kolm::sg::separator* sep = new kolm::sg::separator;
  kolm::sg::matrix* m = new kolm::sg::matrix;
  kolm::mat4f t;
  t.set_translate(a_x, a_y, 0.0f);
  m->mtx = t;
  sep->add(m);
  a_sep.add(sep);
  return *sep;
}

text_button& add_key(kolm::sg::separator& a_sep, const panel_look& a_look, float a_x, float a_y, float a_w, float a_h,
                     const std::string& a_label) {
  kolm::sg::separator& sep = add_placed(a_sep, a_x, a_y);
  text_button* b = new text_button;
  set_box(*b, a_look, a_w, a_h);
  b->back_color = a_look.back_color;
  b->border_color = a_look.border_color;
  b->color = a_look.front_color;
  b->arm_color = a_look.arm_color;
  b->hjust = kolm::sg::center;
  if (!a_label.empty()) b->strings.add(a_label);
  sep.add(b);
  return *b;
}

text& add_result_line(kolm::sg::separator& a_sep, const panel_look& a_look, float a_x, float a_y, float a_w, float a_h,
                      const std::string& a_value) {
  kolm::sg::separator& sep = add_placed(a_sep, a_x, a_y);
  text* t = new text;
  set_box(*t, a_look, a_w, a_h);
  t->back_color = kolm::colorf(1.0f, 1.0f, 1.0f);
  t->border_color = kolm::colorf(0.0f, 0.0f, 0.0f);
  t->color = kolm::colorf(0.0f, 0.0f, 0.0f);
  t->strings.add(kolm::sg::result_line_text(a_value));
  sep.add(t);
  return *t;
}

}  // namespace sg
}  // namespace tarn
