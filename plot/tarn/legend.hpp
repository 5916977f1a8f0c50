#ifndef TARN_PLOT_LEGEND_HPP
#define TARN_PLOT_LEGEND_HPP

// The two framed boxes a plotter puts beside its data area: a legend entry
// (a short line in the entry's colour, then its text) and the statistics box
// (names on the left, values on the right). Both are back areas that build
// their content lazily into a separator of their own, in front of the fill
// (z 1), drawn with the stroke font "hershey" or an outline font file.
//
// Neither draws anything at all, not even its back, while its width is not
// positive or its strings are all empty.

#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "sg/base_text.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
#include "sg/matrix.hpp"
#include "sg/text_enums.hpp"
#include "widgets/back_area.hpp"

namespace tarn {
namespace sg {

class legend : public kolm::sg::back_area {
 public:
  // the node for its own name and "kolm::sg::back_area", else the node's test
  KOLM_CLASS("tarn::sg::legend", legend, kolm::sg::back_area)
  kolm::sg::node* copy() const override { return new legend(*this); }
  void render(kolm::sg::render_action& action) override;
  // the back only: texts and the sample line are never picked
  void pick(kolm::sg::pick_action& action) override;
  void bbox(kolm::sg::bbox_action& action) override;
  void search(kolm::sg::search_action& action) override;
  // its fields only, as any node
  bool write(kolm::sg::write_action& action) override { return kolm::sg::node::write(action); }
  ~legend() override {}

  legend();
  // same field values, every field touched, no content until the first update
  legend(const legend& from);

  // The sample runs over the left half of width x width_factor and the text,
  // fitted to the right half, ends at its right end, centred vertically.
  void update_sg();

  kolm::sg::mf_string strings;
  kolm::sg::sf_vec<kolm::colorf, float> color;           // of the sample line
  kolm::sg::sf_string font;                              // "hershey" or an outline font file
  kolm::sg::sf_string encoding;                          // of the stroke font
  kolm::sg::sf_enum<kolm::sg::winding_type> front_face;  // of an outline font
  kolm::sg::sf<bool> back_visible;
  kolm::sg::sf<float> width_factor;
  kolm::sg::sf<float> height_factor;
  kolm::sg::sf_enum<kolm::sg::hjust> sample_hjust;  // no effect on the drawing
  kolm::sg::sf_enum<kolm::sg::hjust> text_hjust;    // no effect: the text is right-justified

  // the built content: the sample's separator, then the text's
  kolm::sg::separator content_sep;

 private:
  legend& operator=(const legend&) = delete;
  static const auto& s_fields() {
    static const kolm::sg::field_table t(&legend::strings, &legend::color, &legend::font, &legend::encoding,
                                         &legend::front_face, &legend::back_visible, &legend::width_factor,
                                         &legend::height_factor, &legend::sample_hjust, &legend::text_hjust);
    return t;
  }
  void update_if_touched() {
    if (!touched()) return;
    update_sg();
    reset_touched();
  }
};

class infos : public kolm::sg::back_area {
 public:
  KOLM_CLASS("tarn::sg::infos", infos, kolm::sg::back_area)
  kolm::sg::node* copy() const override { return new infos(*this); }
  void render(kolm::sg::render_action& action) override;
  void pick(kolm::sg::pick_action& action) override;
  void bbox(kolm::sg::bbox_action& action) override;
  void search(kolm::sg::search_action& action) override;
  bool write(kolm::sg::write_action& action) override;
  ~infos() override {}

  infos();
  infos(const infos& from);

  // Without fit_to_height the columns and the gap fill width x width_factor
  // and height becomes the names' block height over height_factor (the box
  // follows its text); with it the names' block fills height x height_factor.
  void update_sg();

  kolm::sg::mf_string names;              // left column
  kolm::sg::mf_string values;             // right column
  kolm::sg::sf<unsigned int> gap_spaces;  // blanks between the columns
  kolm::sg::sf_vec<kolm::colorf, float> color;
  kolm::sg::sf<float> transparency;
  kolm::sg::sf_string font;
  kolm::sg::sf_string encoding;
  kolm::sg::sf<float> line_width;  // of the stroke font
  kolm::sg::sf_enum<kolm::sg::winding_type> front_face;
  kolm::sg::sf<bool> back_visible;
  kolm::sg::sf<float> width_factor;
  kolm::sg::sf<float> height_factor;
  kolm::sg::sf_enum<kolm::sg::hjust> names_hjust;
  kolm::sg::sf_enum<kolm::sg::hjust> values_hjust;
  kolm::sg::sf<bool> fit_to_height;

  // the built content: colour, draw style (stroke font), the names' and the
  // values' separators
  kolm::sg::separator content_sep;

 private:
  infos& operator=(const infos&) = delete;
  // a column of the box: its placement and its text, in a separator of
  // content_sep
  struct column {
    kolm::sg::matrix* place;
    kolm::sg::base_text* text;
  };
  column add_column(const std::vector<std::string>& a_strings, kolm::sg::hjust a_hjust);
  void fit_width(const column& a_names, const column& a_values);
  void fill_height(const column& a_names, const column& a_values);
  static const auto& s_fields() {
    static const kolm::sg::field_table t(
        &infos::names, &infos::values, &infos::gap_spaces, &infos::color, &infos::transparency, &infos::font,
        &infos::encoding, &infos::line_width, &infos::front_face, &infos::back_visible, &infos::width_factor,
        &infos::height_factor, &infos::names_hjust, &infos::values_hjust, &infos::fit_to_height);
    return t;
  }
  void update_if_touched() {
    if (!touched()) return;
    update_sg();
    reset_touched();
  }
};

}  // namespace sg
}  // namespace tarn

#endif
