#ifndef TARN_PANELS_NUMERIC_HPP
#define TARN_PANELS_NUMERIC_HPP

// The numeric keypad: a result line over twelve editing keys and a row of
// "C", "e" and "Ok", and a "Cancel" row when the owner gave cancel
// callbacks. The keys edit value by the rules of the number type; Ok and
// Cancel run copies of the owner's callbacks taken at the last rebuild.

#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "panels/number_type.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/group.hpp"
#include "sg/node.hpp"

namespace tarn {
namespace sg {

class numeric : public kolm::sg::node {
 public:
  KOLM_CLASS_NAME("tarn::sg::numeric")
  KOLM_CLASS_CAST(numeric, kolm::sg::node)
  kolm::sg::node* copy() const override { return new numeric(*this); }
  KOLM_CLASS_CLS()
  void render(kolm::sg::render_action& action) override;
  void pick(kolm::sg::pick_action& action) override;
  void search(kolm::sg::search_action& action) override;
  ~numeric() override;

  numeric();
  // same field values and copies of both callback lists; built at its first
  // traversal, its keys then refer to the copy
  numeric(const numeric& from);

  static const std::string& s_dot();
  static const std::string& s_sign();
  static const std::string& s_clear();
  static const std::string& s_pow();
  static const std::string& s_enter();
  static const std::string& s_cancel();

  // Rebuilds the keys from the fields; not virtual.
  void update_sg();

  // An editing key: edits its keypad's value by the key's text.
  class button_cbk : public kolm::sg::cbk {
   public:
    // 1: redraw
    int action() override;
    kolm::sg::cbk* copy() const override { return new button_cbk(*this); }
    ~button_cbk() override {}

    button_cbk(numeric& a_panel, const std::string& a_label) : panel(&a_panel), label(a_label) {}
    button_cbk(const button_cbk&) = default;

    numeric* panel;  // not owned
    std::string label;

   private:
    button_cbk& operator=(const button_cbk&) = delete;
  };

  kolm::sg::sf<float> width;
  kolm::sg::sf<float> height;
  kolm::sg::sf_vec<kolm::colorf, float> back_color;
  kolm::sg::sf_vec<kolm::colorf, float> front_color;
  kolm::sg::sf_vec<kolm::colorf, float> border_color;
  kolm::sg::sf_vec<kolm::colorf, float> arm_color;
  kolm::sg::sf_string value;
  kolm::sg::sf_enum<kolm::sg::number_type> type;
  kolm::sg::sf<float> text_width_factor;
  kolm::sg::sf<float> text_height_factor;

  kolm::sg::cbks cbks;         // run through copies by the Ok key
  kolm::sg::cbks cancel_cbks;  // not empty: a Cancel row running copies of them

  // the keys and the result line, rebuilt by update_sg
  const kolm::sg::separator& keys() const { return m_sep; }

 private:
  numeric& operator=(const numeric&) = delete;
  void add_fields();
  void update_if_touched() {
    if (!touched()) return;
    update_sg();
    reset_touched();
  }

  kolm::sg::separator m_sep;
};

}  // namespace sg
}  // namespace tarn

#endif
