#include "panels/tarn/panel_keys.hpp"

#include "core/mat4.hpp"
#include "panels/input_panel.hpp"
#include "sg/matrix.hpp"
#include "sg/text_enums.hpp"
#include "widgets/tarn/text.hpp"
#include "widgets/tarn/text_button.hpp"

namespace tarn {
namespace sg {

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
  b->width = a_w;
  b->height = a_h;
  b->back_color = a_look.back_color;
  b->border_color = a_look.border_color;
  b->color = a_look.front_color;
  b->arm_color = a_look.arm_color;
  b->font = kolm::sg::font_arialbd_ttf();
  b->front_face = kolm::sg::cw;
  b->scale_to_fit = true;
  b->hjust = kolm::sg::center;
  b->width_factor = a_look.text_width_factor;
  b->height_factor = a_look.text_height_factor;
  if (!a_label.empty()) b->strings.add(a_label);
  sep.add(b);
  return *b;
}

text& add_result_line(kolm::sg::separator& a_sep, const panel_look& a_look, float a_x, float a_y, float a_w, float a_h,
                      const std::string& a_value) {
  kolm::sg::separator& sep = add_placed(a_sep, a_x, a_y);
  text* t = new text;
  t->width = a_w;
  t->height = a_h;
  t->back_color = kolm::colorf(1.0f, 1.0f, 1.0f);
  t->border_color = kolm::colorf(0.0f, 0.0f, 0.0f);
  t->color = kolm::colorf(0.0f, 0.0f, 0.0f);
  t->font = kolm::sg::font_arialbd_ttf();
  t->front_face = kolm::sg::cw;
  t->scale_to_fit = true;
  t->width_factor = a_look.text_width_factor;
  t->height_factor = a_look.text_height_factor;
  t->strings.add(kolm::sg::result_line_text(a_value));
  sep.add(t);
  return *t;
}

}  // namespace sg
}  // namespace tarn
