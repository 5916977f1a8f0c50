/*
 * Swaps a widget's back colour for the arm colour and back again, through a reference to the
 * widget's own field.
 */
#include "widgets/base_button.hpp"

#include "core/strings.hpp"

namespace kolm {
namespace sg {

base_button::base_button(sf_vec<colorf, float>& a_back_color)
    : arm_color(button_arm_grey()), back_color_ref(a_back_color), saved_color(0.0f, 0.0f, 0.0f), armed(false) {}

base_button::base_button(const base_button& from, sf_vec<colorf, float>& a_back_color)
    : arm_color(from.arm_color),
      cbks(from.cbks),
      back_color_ref(a_back_color),
      saved_color(from.saved_color),
      armed(from.armed) {}

void base_button::arm() {
  // A second arm() must not save the arm colour as the one to restore.
  if (!armed) {
    saved_color = back_color_ref.value();
    back_color_ref = arm_color;  // touched exactly when a component differs
    armed = true;
  }
  arm_color.touch();
}

void base_button::disarm() {
  if (!armed) return;
  // Compared before the write, since afterwards the two are always equal.
  if (saved_color != back_color_ref.value()) back_color_ref.touch();
  back_color_ref.value() = saved_color;
  armed = false;
}

}  // namespace sg
}  // namespace kolm
