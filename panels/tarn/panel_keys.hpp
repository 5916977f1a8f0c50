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
