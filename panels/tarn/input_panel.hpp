#ifndef TARN_PANELS_INPUT_PANEL_HPP
#define TARN_PANELS_INPUT_PANEL_HPP

// The base of the input panels: the box, the look and the owner's callbacks
// they share, a private graph that render, pick, bbox and search go to after
// a rebuild when a field was touched, the keys built in the panel's look,
// and the share of the window the panel takes (fit).
//
// It has no class name of its own: cast and s_cls are the parent's and the
// panel's, so a panel answers exactly as it did as a plain node or list. It
// registers no field either: each panel lists the base's fields in its own
// field table, in its own order.
//
//   class numeric : public input_panel<kolm::sg::node> { ... };
//   class entries : public input_panel<kolm::sg::base_list> { ... };

#include <ostream>
#include <string>

#include "core/colorf.hpp"
#include "panels/input_panel.hpp"
#include "panels/tarn/panel_keys.hpp"
#include "sg/bbox_action.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/group.hpp"
#include "sg/node.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/search_action.hpp"
#include "widgets/base_button.hpp"
#include "widgets/base_list.hpp"
#include "widgets/tarn/text_button.hpp"

namespace tarn {
namespace sg {

// The box and colours of a panel that is a plain node.
template <class Parent>
class panel_box : public Parent {
 public:
  ~panel_box() override {}

  kolm::sg::sf<float> width;
  kolm::sg::sf<float> height;
  kolm::sg::sf_vec<kolm::colorf, float> back_color;
  kolm::sg::sf_vec<kolm::colorf, float> front_color;
  kolm::sg::sf_vec<kolm::colorf, float> border_color;
  kolm::sg::sf_vec<kolm::colorf, float> arm_color;

 protected:
  panel_box()
      : width(1.0f),
        height(1.0f),
        back_color(kolm::colorf(1.0f, 1.0f, 1.0f)),
        front_color(kolm::colorf(0.0f, 0.0f, 0.0f)),
        border_color(kolm::colorf(0.0f, 0.0f, 0.0f)),
        arm_color(kolm::sg::button_arm_grey()) {}
  // the fields take from's values through the panel's field table
  panel_box(const panel_box& from) : Parent(from) {}

 private:
  panel_box& operator=(const panel_box&) = delete;
};

// A list panel has its list's own box and colours.
template <>
class panel_box<kolm::sg::base_list> : public kolm::sg::base_list {
 public:
  ~panel_box() override {}

 protected:
  panel_box() {}
  panel_box(const panel_box& from) : kolm::sg::base_list(from) {}

 private:
  panel_box& operator=(const panel_box&) = delete;
};

template <class Parent>
class input_panel : public panel_box<Parent>, public kolm::sg::panel_fit {
 public:
  void render(kolm::sg::render_action& a_action) override {
    rebuild_if_touched(a_action.out());
    graph().render(a_action);
  }
  void pick(kolm::sg::pick_action& a_action) override {
    rebuild_if_touched(a_action.out());
    graph().pick(a_action);
  }
  void bbox(kolm::sg::bbox_action& a_action) override {
    rebuild_if_touched(a_action.out());
    graph().bbox(a_action);
  }
  // the panel itself first, as a leaf (a list parent's own search would
  // search its page, which the graph holds, a second time), then its graph
  void search(kolm::sg::search_action& a_action) override {
    this->search_self(a_action);
    if (a_action.done()) return;
    rebuild_if_touched(a_action.out());
    graph().search(a_action);
  }
  ~input_panel() override {}

  // the texts of the keys most panels share (a panel may name its own)
  static const std::string& s_clear() {
    static const std::string s_v("C");
    return s_v;
  }
  static const std::string& s_enter() {
    static const std::string s_v("Ok");
    return s_v;
  }
  static const std::string& s_cancel() {
    static const std::string s_v("Cancel");
    return s_v;
  }

  kolm::sg::sf<float> text_width_factor;
  kolm::sg::sf<float> text_height_factor;

  kolm::sg::cbks cbks;  // the owner's; the Ok key runs copies taken at the last rebuild

  // the keys and the result line, rebuilt when a field was touched
  const kolm::sg::separator& keys() const { return m_sep; }

 protected:
  input_panel() : text_width_factor(0.9f), text_height_factor(0.9f) {}
  // copies of the callbacks (the fields take from's values through the
  // panel's field table); no key until the first traversal
  input_panel(const input_panel& from) : panel_box<Parent>(from), kolm::sg::panel_fit(from), cbks(from.cbks) {}

  // The box as a share of a window of w x h.
  void take_share(float a_width, float a_height, float a_width_share, float a_height_share) {
    this->width = a_width_share * a_width;
    this->height = a_height_share * a_height;
  }

  // Builds the graph anew from the fields; the stream gets what goes wrong.
  virtual void rebuild(std::ostream& a_out) = 0;
  // What the traversals go to: the keys, unless the panel shows more.
  virtual kolm::sg::node& graph() { return m_sep; }

  void rebuild_if_touched(std::ostream& a_out) {
    if (!this->touched()) return;
    rebuild(a_out);
    this->reset_touched();
  }

  panel_look look() const { return look_of(*this); }
  // a key of size w x h centred at (x, y), in the panel's look
  text_button& add_key(float a_x, float a_y, float a_w, float a_h, const std::string& a_label) {
    return tarn::sg::add_key(m_sep, look(), a_x, a_y, a_w, a_h, a_label);
  }
  // a key running copies of the owner's callbacks, taken now
  text_button& add_ok_key(float a_x, float a_y, float a_w, float a_h, const std::string& a_label) {
    text_button& b = add_key(a_x, a_y, a_w, a_h, a_label);
    kolm::sg::append_copies(cbks, b.cbks);
    return b;
  }
  text& add_result_line(float a_x, float a_y, float a_w, float a_h, const std::string& a_value) {
    return tarn::sg::add_result_line(m_sep, look(), a_x, a_y, a_w, a_h, a_value);
  }

  kolm::sg::separator m_sep;  // the keys and the result line

 private:
  input_panel& operator=(const input_panel&) = delete;
};

// The callback of a panel's own key: the panel and the key's text. It
// refers to the panel, not to the key, since a rebuild may delete the key
// while copies of its callback wait in the work queue. Each panel defines
// what its keys do (action) next to its update_sg.
template <class Panel>
class key_cbk : public kolm::sg::cbk {
 public:
  key_cbk(Panel& a_panel, const std::string& a_label) : panel(&a_panel), label(a_label) {}
  key_cbk(const key_cbk&) = default;
  ~key_cbk() override {}
  // 1 to redraw, 0 when the key did nothing
  int action() override;
  kolm::sg::cbk* copy() const override { return new key_cbk(*this); }

  Panel* panel;  // not owned
  std::string label;

 private:
  key_cbk& operator=(const key_cbk&) = delete;
};

}  // namespace sg
}  // namespace tarn

#endif
