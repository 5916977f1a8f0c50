#ifndef TARN_PANELS_PANEL_KEYS_HPP
#define TARN_PANELS_PANEL_KEYS_HPP

// The parts the input panels are built of: a key is a separator holding a
// matrix to its centre and a text button in the panel's colours; the result
// line is a plain text box, white with black text whatever the panel's
// colours, showing the end of the value.

#include <string>

#include "core/colorf.hpp"
#include "sg/group.hpp"

namespace tarn {
namespace sg {

class text;
class text_button;

// The look a panel gives its keys.
struct panel_look {
  kolm::colorf back_color;
  kolm::colorf front_color;
  kolm::colorf border_color;
  kolm::colorf arm_color;
  float text_width_factor;
  float text_height_factor;
};

// The look of a panel with these six fields.
template <class Panel>
panel_look look_of(const Panel& a_panel) {
  return {a_panel.back_color.value(), a_panel.front_color.value(),       a_panel.border_color.value(),
          a_panel.arm_color.value(),  a_panel.text_width_factor.value(), a_panel.text_height_factor.value()};
}

// Gives the panel the look: its colours and text factors.
template <class Panel>
void set_look(Panel& a_panel, const panel_look& a_look) {
  a_panel.back_color = a_look.back_color;
  a_panel.front_color = a_look.front_color;
  a_panel.border_color = a_look.border_color;
  a_panel.arm_color = a_look.arm_color;
  a_panel.text_width_factor = a_look.text_width_factor;
  a_panel.text_height_factor = a_look.text_height_factor;
}

// A separator holding a matrix translated to (x, y, 0), appended to sep.
kolm::sg::separator& add_placed(kolm::sg::separator& a_sep, float a_x, float a_y);

// A key of size w x h centred at (x, y), appended to sep; its one line is
// the label, no line for an empty label. No callback yet.
text_button& add_key(kolm::sg::separator& a_sep, const panel_look& a_look, float a_x, float a_y, float a_w, float a_h,
                     const std::string& a_label);

// The result line of size w x h centred at (x, y), showing the value's end.
text& add_result_line(kolm::sg::separator& a_sep, const panel_look& a_look, float a_x, float a_y, float a_w, float a_h,
                      const std::string& a_value);

}  // namespace sg
}  // namespace tarn

#endif
