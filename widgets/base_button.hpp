#ifndef KOLM_WIDGETS_BASE_BUTTON_HPP
#define KOLM_WIDGETS_BASE_BUTTON_HPP

// The button part mixed into a widget beside its back area: an arm colour,
// the owned callbacks and the armed state. It is not a node; it changes the
// widget's look by writing the widget's back colour field, and the widget
// registers arm_color as one of its own fields so that arming rebuilds it.

#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"

namespace kolm {
namespace sg {

// The named colour "grey" of the default colour table.
inline colorf button_arm_grey() { return colorf(0.750011f, 0.750011f, 0.750011f); }

class base_button {
 public:
  KOLM_CLASS_NAME("kolm::sg::base_button")
  // The part itself for "kolm::sg::base_button", else null. A carrying widget
  // overrides it with its own test, which ends with this one.
  KOLM_CLASS_CAST_ROOT(base_button)
  virtual ~base_button() {}

  explicit base_button(sf_vec<colorf, float>& a_back_color);
  // The copy refers to the new widget's own back colour. The saved colour is
  // kept, so that disarming an armed copy gives back the colour the source
  // had before it was armed.
  base_button(const base_button& from, sf_vec<colorf, float>& a_back_color);

  // Saves the back colour and shows the arm colour; an armed button only
  // gets arm_color touched again.
  void arm();
  // Puts the saved colour back; nothing when not armed.
  void disarm();

  sf_vec<colorf, float> arm_color;
  kolm::sg::cbks cbks;  // run as works when the button is released
  sf_vec<colorf, float>& back_color_ref;
  colorf saved_color;
  bool armed;

 private:
  base_button(const base_button&) = delete;
  base_button& operator=(const base_button&) = delete;
};

}  // namespace sg
}  // namespace kolm

#endif
