#ifndef TARN_STYLE_AXIS_HPP
#define TARN_STYLE_AXIS_HPP

// The axis node of a plot: a line along local x from 0 to width, tick marks,
// one label per tick below the line, the power of ten taken out of the labels
// (x10+3) beyond the end and a title. Ticks and labels come from the "hippo"
// or the "hplot" algorithm, or with modeling "none" from the caller. The node
// rebuilds its private sub-graph when one of its own fields changed; its five
// styles are read at that rebuild.

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/class_name.hpp"
#include "sg/field.hpp"
#include "sg/group.hpp"
#include "sg/node.hpp"
#include "sg/text_enums.hpp"
#include "style/style.hpp"

namespace tarn {
namespace sg {

class axis : public kolm::sg::node {
 public:
  KOLM_CLASS_NAME("tarn::sg::axis")
  // cast is the node's: an axis answers only "kolm::sg::node"
  kolm::sg::node* copy() const override { return new axis(*this); }
  KOLM_CLASS_CLS()
  void render(kolm::sg::render_action& action) override;
  void pick(kolm::sg::pick_action& action) override;
  void bbox(kolm::sg::bbox_action& action) override;
  void search(kolm::sg::search_action& action) override;
  bool write(kolm::sg::write_action& action) override;
  ~axis() override {}

  axis();
  // every field but the four output lists, which start empty; every field
  // touched; own empty separators
  axis(const axis& a_from);
  // fields (but the four output lists) and styles; separators untouched
  axis& operator=(const axis& a_from);

  // The default look: divisions, modeling, tick direction, linear, no title,
  // title anchored right, default styles in black, hershey and PAW; with
  // geometry also the sizes, from the width.
  void reset_style(bool geometry);
  // Applies an axis style's pairs in order: an unknown key is reported and
  // skipped, the first value that does not convert ends the walk with false.
  bool set_from_style(std::ostream& a_out, const std::vector<std::pair<std::string, std::string>>& a_style);
  static void style_failed(std::ostream& a_out, const std::string& a_key, const std::string& a_value);

  // Rebuilds the sub-graph now; the "hplot" algorithm writes its messages to
  // a_out.
  void update_sg(std::ostream& a_out);
  void compute_ticks_hippo();
  void compute_ticks_HPLOT(std::ostream& a_out);

  kolm::sg::sf<float> width;
  kolm::sg::sf<float> minimum_value;
  kolm::sg::sf<float> maximum_value;
  kolm::sg::sf<unsigned int> divisions;  // "hplot" only: 510 is 10 divisions of 5
  kolm::sg::sf_string modeling;          // "none", "hplot", anything else "hippo"
  kolm::sg::sf<bool> is_log;
  kolm::sg::sf<bool> keep_labels;  // the algorithms only pad the caller's labels
  kolm::sg::sf<bool> tick_up;
  kolm::sg::sf<float> tick_length;
  // outputs of the algorithms, or the caller's with "none"
  kolm::sg::sf<unsigned int> tick_number;
  kolm::sg::mf_string labels;
  kolm::sg::mf<float> values;  // log10 of the values on a log axis
  kolm::sg::mf<float> coords;  // 0 .. width
  kolm::sg::mf<float> subtick_coords;
  kolm::sg::sf<int> magnitude;

  kolm::sg::sf_string title;
  kolm::sg::sf<float> title_to_axis;
  kolm::sg::sf<float> title_height;
  kolm::sg::sf_enum<kolm::sg::hjust> title_hjust;  // anchor along the axis
  kolm::sg::sf<float> label_to_axis;
  kolm::sg::sf<float> label_height;

  // "hplot": labels as times, strftime format, origin in seconds
  kolm::sg::sf<bool> time_labels;
  kolm::sg::sf_string time_format;
  kolm::sg::sf<double> time_offset;
  kolm::sg::sf<bool> time_offset_is_GMT;

 private:
  kolm::sg::group m_group;  // references to the five separators

 public:
  kolm::sg::line_style line_style;
  kolm::sg::line_style ticks_style;
  kolm::sg::text_style labels_style;
  kolm::sg::text_style mag_style;
  kolm::sg::text_style title_style;

  // four floats a tick (x0, y0, x1, y1), written by "hplot"
  std::vector<float> tick_segments;

  kolm::sg::separator line_sep;
  kolm::sg::separator ticks_sep;
  kolm::sg::separator labels_sep;
  kolm::sg::separator mag_sep;
  kolm::sg::separator title_sep;

 private:
  void build_group();
  // the parts of update_sg, each into its separator
  void build_line();
  void build_ticks(bool a_hplot, std::size_t a_ticks);
  void build_labels(std::size_t a_ticks);
  void build_magnitude();
  void build_title();
  void update_if_touched(std::ostream& a_out) {
    if (!touched()) return;
    update_sg(a_out);
    reset_touched();
  }
};

}  // namespace sg
}  // namespace tarn

#endif
