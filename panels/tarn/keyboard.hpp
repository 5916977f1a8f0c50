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
#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/group.hpp"
#include "sg/node.hpp"

namespace tarn {
namespace sg {

class keyboard : public kolm::sg::node {
 public:
  KOLM_CLASS_NAME("tarn::sg::keyboard")
  KOLM_CLASS_CAST(keyboard, kolm::sg::node)
  kolm::sg::node* copy() const override { return new keyboard(*this); }
  KOLM_CLASS_CLS()
  void render(kolm::sg::render_action& action) override;
  void pick(kolm::sg::pick_action& action) override;
  void search(kolm::sg::search_action& action) override;
  ~keyboard() override;

  enum keyboard_kind { QWERTY = 0, iPhone = 1, variable = 2 };

  // The callback of one key: the keyboard and the key's text.
  class button_cbk : public kolm::sg::cbk {
   public:
    button_cbk(keyboard& a_panel, const std::string& a_label) : panel(&a_panel), label(a_label) {}
    ~button_cbk() override {}
    button_cbk(const button_cbk&) = default;
    // 1 to redraw, 0 when the key was refused
    int action() override;
    kolm::sg::cbk* copy() const override { return new button_cbk(*this); }

    keyboard* panel;  // not owned
    std::string label;

   private:
    button_cbk& operator=(const button_cbk&) = delete;
  };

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

  keyboard();
  // same field values, every field touched, copies of the callbacks, and no
  // key until its first traversal
  keyboard(const keyboard& from);

  // Rebuilds the keys and the result line from the fields; clears no touched
  // flag.
  void update_sg();

  kolm::sg::sf<float> width;
  kolm::sg::sf<float> height;
  kolm::sg::sf_vec<kolm::colorf, float> back_color;
  kolm::sg::sf_vec<kolm::colorf, float> front_color;
  kolm::sg::sf_vec<kolm::colorf, float> border_color;
  kolm::sg::sf_vec<kolm::colorf, float> arm_color;
  kolm::sg::sf<float> text_width_factor;
  kolm::sg::sf<float> text_height_factor;
  kolm::sg::sf_string value;
  kolm::sg::sf_enum<keyboard_kind> kind;
  kolm::sg::sf<bool> shift;
  kolm::sg::sf<bool> other;
  kolm::sg::sf<bool> other2;

  kolm::sg::cbks cbks;  // the owner's; the ok key gets copies at each rebuild

  // the built keys, then the result line
  const kolm::sg::separator& keys() const { return m_sep; }

 private:
  keyboard& operator=(const keyboard&) = delete;
  void add_fields();
  void update_if_touched() {
    if (!touched()) return;
    update_sg();
    reset_touched();
  }
  // one key appended: a separator with its translation and the text
  // button; the ok key (null callback text) carries copies of cbks
  void create_key(const std::string& a_label, const std::string* a_cbk_text, float a_x, float a_y, float a_width);

  kolm::sg::separator m_sep;
};

}  // namespace sg
}  // namespace tarn

#endif
