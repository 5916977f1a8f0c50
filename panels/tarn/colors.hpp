#ifndef TARN_PANELS_COLORS_HPP
#define TARN_PANELS_COLORS_HPP

// The colour chooser: a result line over six bands of swatches, one per
// colour of the "default" table, and a bottom band with "C" and "Ok".
// Pressing a swatch makes value that colour's text (its three components
// and its name), "C" empties it, Ok runs copies of the owner's callbacks
// taken at the last rebuild.

#include <ostream>
#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/group.hpp"
#include "sg/node.hpp"

namespace tarn {
namespace sg {

class colors : public kolm::sg::node {
 public:
  KOLM_CLASS_NAME("tarn::sg::colors")
  KOLM_CLASS_CAST(colors, kolm::sg::node)
  kolm::sg::node* copy() const override { return new colors(*this); }
  KOLM_CLASS_CLS()
  void render(kolm::sg::render_action& action) override;
  void pick(kolm::sg::pick_action& action) override;
  void search(kolm::sg::search_action& action) override;
  ~colors() override;

  colors();
  // same field values and copies of the callbacks; built at its first
  // traversal
  colors(const colors& from);

  static const std::string& s_clear();
  static const std::string& s_enter();

  // The colour text of a swatch: the components as a default stream writes
  // them, then the name, separated by single blanks.
  static std::string color_text(const kolm::colorf& a_color, const std::string& a_name);

  // Rebuilds the swatches and keys from the fields; not virtual. The stream
  // gets the line of a missing table index.
  void update_sg(std::ostream& a_out);

  // A swatch or the "C" key: value becomes the label, or empty for "C".
  class button_cbk : public kolm::sg::cbk {
   public:
    // 1: redraw
    int action() override;
    kolm::sg::cbk* copy() const override { return new button_cbk(*this); }
    ~button_cbk() override {}

    button_cbk(colors& a_panel, const std::string& a_label) : panel(&a_panel), label(a_label) {}
    button_cbk(const button_cbk&) = default;

    colors* panel;  // not owned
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
  kolm::sg::sf<float> text_width_factor;
  kolm::sg::sf<float> text_height_factor;

  kolm::sg::cbks cbks;  // run through copies by the Ok key

  // the swatches, the result line and the keys, rebuilt by update_sg
  const kolm::sg::separator& keys() const { return m_sep; }

 private:
  colors& operator=(const colors&) = delete;
  void add_fields();
  void update_if_touched(std::ostream& a_out) {
    if (!touched()) return;
    update_sg(a_out);
    reset_touched();
  }

  kolm::sg::separator m_sep;
};

}  // namespace sg
}  // namespace tarn

#endif
