#ifndef TARN_WIDGETS_TEXT_HPP
#define TARN_WIDGETS_TEXT_HPP

// The text box: lines of text inside a back area, fitted to it. The text
// height fills a share of the box's height, then each line is cut to the
// width, or the whole block is scaled down to the width too, or a height
// imposed by a caller is used as it is. Drawn with the stroke font
// "hershey" or with an outline font file.
//
// Also here: the common text height of every text box below a group, and the
// placing of one line of text in a frame given by a point and two directions.

#include <ostream>
#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "core/vec.hpp"
#include "sg/base_text.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
#include "sg/text_enums.hpp"
#include "widgets/back_area.hpp"

namespace tarn {
namespace sg {

class text : public kolm::sg::back_area {
 public:
  KOLM_CLASS_NAME("tarn::sg::text")
  // the node for its own name and "kolm::sg::back_area", else the node's test
  KOLM_CLASS_CAST(text, kolm::sg::back_area)
  kolm::sg::node* copy() const override { return new text(*this); }
  KOLM_CLASS_CLS()
  void render(kolm::sg::render_action& action) override;
  // the whole back selects the widget; the glyphs are never picked, and a
  // widget without a visible back cannot be picked
  void pick(kolm::sg::pick_action& action) override;
  void bbox(kolm::sg::bbox_action& action) override;
  void search(kolm::sg::search_action& action) override;
  ~text() override {}

  static const auto& s_fields() {
    static const kolm::sg::field_table t(&text::strings, &text::scale_to_fit, &text::color, &text::transparency,
                                         &text::font, &text::encoding, &text::line_width, &text::front_face,
                                         &text::back_visible, &text::fixed_height, &text::text_height,
                                         &text::width_factor, &text::height_factor, &text::hjust);
    return t;
  }
  text();
  // same field values, every field touched, nothing generated yet
  text(const text& from);

  // Regenerates back_sep and text_sep; not virtual.
  void update_sg();
  // One bold centred line in "arialbd.ttf", scaled to fit.
  void set_arconf(const std::string& a_line);

  kolm::sg::mf_string strings;  // top line first
  kolm::sg::sf<bool> scale_to_fit;
  kolm::sg::sf_vec<kolm::colorf, float> color;
  kolm::sg::sf<float> transparency;
  kolm::sg::sf_string font;                              // "hershey" or an outline font file
  kolm::sg::sf_string encoding;                          // of the stroke font
  kolm::sg::sf<float> line_width;                        // of the stroke font
  kolm::sg::sf_enum<kolm::sg::winding_type> front_face;  // of an outline font
  kolm::sg::sf<bool> back_visible;
  kolm::sg::sf<bool> fixed_height;
  kolm::sg::sf<float> text_height;  // used when fixed_height
  kolm::sg::sf<float> width_factor;
  kolm::sg::sf<float> height_factor;
  kolm::sg::sf_enum<kolm::sg::hjust> hjust;

  kolm::sg::separator text_sep;
  // the text node held by text_sep, or null; never owned
  kolm::sg::base_text* text_node;

 protected:
  void update_if_touched() {
    if (!touched()) return;
    update_sg();
    reset_touched();
  }

 private:
  text& operator=(const text&) = delete;
  // the draw style and text node of the font, holding the lines, added to
  // text_sep
  kolm::sg::base_text& add_text_node(const std::vector<std::string>& a_lines);
};

// Gives every text box below the group (text buttons too) the smallest of
// their fitted heights, as a fixed height.
void enforce_common_text_height(std::ostream& a_out, kolm::sg::group& a_group);

// Appends to the separator a matrix that places local x along X and local y
// along the part of Y across X, at (x, y, z), scaled by size, then a text
// node with the single line. Nothing for an empty text. The flag is unused.
void add_string(kolm::sg::separator& a_sep, const std::string& a_font, const std::string& a_encoding, bool a_flag,
                const std::string& a_text, float a_x, float a_y, float a_z, const kolm::vec3f& a_X,
                const kolm::vec3f& a_Y, float a_size, kolm::sg::hjust a_hjust, kolm::sg::vjust a_vjust,
                kolm::sg::winding_type a_winding);

// A class known by its name only, which the viewer frame compares panels with.
class scroll_infos {
 public:
  KOLM_CLASS_NAME("tarn::sg::scroll_infos")
};

}  // namespace sg
}  // namespace tarn

#endif
