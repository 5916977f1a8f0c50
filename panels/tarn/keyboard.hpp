#ifndef TARN_PANELS_KEYBOARD_HPP
#define TARN_PANELS_KEYBOARD_HPP

// The on-screen keyboard: a block of key buttons under a result line that
// shows the text being typed, in one of three layouts (a full typewriter
// keyboard, a compact one with two symbol pages, and one for names). It
// handles no event itself: each key carries a callback that refers to the
// keyboard, not to the key, and edits the keyboard's fields; the next
// traversal then rebuilds every key, so no key outlives a rebuild. The "ok"
// key carries copies of the owner's callbacks taken at the last rebuild.

#include <cstddef>
#include <ostream>
#include <string>

#include "core/class_name.hpp"
#include "panels/tarn/input_panel.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/node.hpp"

namespace tarn {
namespace sg {

class keyboard : public input_panel<kolm::sg::node> {
 public:
  KOLM_CLASS_NAME("tarn::sg::keyboard")
  KOLM_CLASS_CAST(keyboard, kolm::sg::node)
  kolm::sg::node* copy() const override { return new keyboard(*this); }
  KOLM_CLASS_CLS()
  ~keyboard() override {}

  enum keyboard_kind { QWERTY = 0, iPhone = 1, variable = 2 };

  // The callback of one key: the keyboard and the key's text.
  using button_cbk = key_cbk<keyboard>;

  static const std::string& s_kind();
  static const std::string& s_shift();
  static const std::string& s_other();
  static const std::string& s_other2();
  static const std::string& s_clear();
  static const std::string& s_del();
  static const std::string& s_space();
  static const std::string& s_enter();
  static const std::string& s_none();

  // Typing stops at this many bytes, so that the text stays bounded however
  // long a key is pressed; del and clear still work.
  static constexpr std::size_t max_value_size = 1024;

 private:
  static const auto& s_fields() {
    static const kolm::sg::field_table t(&keyboard::width, &keyboard::height, &keyboard::back_color,
                                         &keyboard::front_color, &keyboard::border_color, &keyboard::arm_color,
                                         &keyboard::text_width_factor, &keyboard::text_height_factor, &keyboard::value,
                                         &keyboard::kind, &keyboard::shift, &keyboard::other, &keyboard::other2);
    return t;
  }

 public:
  keyboard() : value(""), kind(iPhone), shift(false), other(false), other2(false) { s_fields().add_to(*this); }
  // same field values, every field touched, copies of the callbacks, and no
  // key until its first traversal
  keyboard(const keyboard& from) : input_panel(from) { s_fields().add_copies(*this, from); }

  // Rebuilds the keys and the result line from the fields; clears no touched
  // flag.
  void update_sg();
  // 0.98 of the window's width, half its height, and text half as high as
  // the keys
  void fit(float a_width, float a_height) override;

  kolm::sg::sf_string value;
  kolm::sg::sf_enum<keyboard_kind> kind;
  kolm::sg::sf<bool> shift;
  kolm::sg::sf<bool> other;
  kolm::sg::sf<bool> other2;

 private:
  keyboard& operator=(const keyboard&) = delete;
  void rebuild(std::ostream&) override { update_sg(); }
  // one key appended: a separator with its translation and the text
  // button; the ok key (null callback text) carries copies of cbks
  void create_key(const std::string& a_label, const std::string* a_cbk_text, float a_x, float a_y, float a_width);
};

// 1 to redraw, 0 when the key was refused
template <>
int key_cbk<keyboard>::action();

}  // namespace sg
}  // namespace tarn

#endif
