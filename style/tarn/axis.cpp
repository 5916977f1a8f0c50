/*
 * Turns an axis's fields and its five styles into scene nodes for the line, ticks, labels,
 * magnitude and title. Each action first calls update_if_touched and then walks m_group, which
 * refers to one separator per part. update_sg empties the separators, lets one of two algorithms
 * fill the tick fields (or takes the caller's, with "none"), and builds the visible parts from
 * them. The computing has to precede the building, because tick_number, coords, labels, magnitude
 * and tick_segments are the path between the two.
 */
#include "style/tarn/axis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

#include "core/mat4.hpp"
#include "core/strings.hpp"
#include "sg/bbox_action.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/field_table.hpp"
#include "sg/matrix.hpp"
#include "sg/noderef.hpp"
#include "sg/normal.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/search_action.hpp"
#include "sg/tarn/text_freetype.hpp"
#include "sg/text_hershey.hpp"
#include "sg/vertices.hpp"
#include "sg/write_action.hpp"
#include "style/axis.hpp"
#include "style/hplot_axis.hpp"
#include "style/style_enums.hpp"
#include "widgets/tarn/text.hpp"

namespace tarn {
namespace sg {

namespace {

// The registration order puts the four output lists between the other fields.
// A copy starts without them and an assignment keeps its own (they are the
// algorithms' to fill), so the fields come in three tables.
const auto& fields_before_lists() {
  // Holds pointers to members, so one table built on first use serves all axes. A new field
  // belongs in one of the three tables, as the constructors and the assignment handle fields
  // through them.
  static const kolm::sg::field_table t(&axis::width, &axis::minimum_value, &axis::maximum_value, &axis::divisions,
                                       &axis::modeling, &axis::is_log, &axis::keep_labels, &axis::tick_up,
                                       &axis::tick_length, &axis::tick_number);
  return t;
}
const auto& output_lists() {
  static const kolm::sg::field_table t(&axis::labels, &axis::values, &axis::coords, &axis::subtick_coords);
  return t;
}
const auto& fields_after_lists() {
  static const kolm::sg::field_table t(&axis::magnitude, &axis::title, &axis::title_to_axis, &axis::title_height,
                                       &axis::title_hjust, &axis::label_to_axis, &axis::label_height,
                                       &axis::time_labels, &axis::time_format, &axis::time_offset,
                                       &axis::time_offset_is_GMT);
  return t;
}

}  // namespace

// The zero sizes set here are replaced by reset_style(true) at the end, which derives them from
// the width of 1: tick_length becomes 0.01875 and label_height 0.0175.
axis::axis()
    : width(1),
      minimum_value(0),
      maximum_value(1),
      divisions(510),
      modeling(kolm::sg::tick_modeling_hippo()),
      is_log(false),
      keep_labels(false),
      tick_up(true),
      tick_length(0),
      tick_number(0),
      magnitude(0),
      title(""),
      title_to_axis(0),
      title_height(0),
      title_hjust(kolm::sg::right),
      label_to_axis(0),
      label_height(0),
      time_labels(false),
      time_format("%H:%M:%S"),
      time_offset(0),
      time_offset_is_GMT(false) {
  fields_before_lists().add_to(*this);
  output_lists().add_to(*this);
  fields_after_lists().add_to(*this);
  build_group();
  reset_style(true);
}

// The separators and m_group are not copied, so the new axis starts with empty ones. tick_number
// is copied although the lists are not, which is one reason why update_sg limits the tick count by
// the size of coords.
axis::axis(const axis& a_from)
    : kolm::sg::node(a_from),
      line_style(a_from.line_style),
      ticks_style(a_from.ticks_style),
      labels_style(a_from.labels_style),
      mag_style(a_from.mag_style),
      title_style(a_from.title_style) {
  fields_before_lists().add_copies(*this, a_from);
  output_lists().add_to(*this);
  fields_after_lists().add_copies(*this, a_from);
  // The group has to refer to this object's own separators, not to those of a_from, so it is built
  // anew.
  build_group();
}

// m_group and the separators are left alone: the references in the group still point to this
// object's members, whatever was assigned.
axis& axis::operator=(const axis& a_from) {
  kolm::sg::node::operator=(a_from);
  if (&a_from == this) return *this;
  fields_before_lists().assign(*this, a_from);
  fields_after_lists().assign(*this, a_from);
  line_style = a_from.line_style;
  ticks_style = a_from.ticks_style;
  labels_style = a_from.labels_style;
  mag_style = a_from.mag_style;
  title_style = a_from.title_style;
  return *this;
}

// Called once by each constructor; a second call would put the five parts in the group twice. The
// order here is the order in which the actions meet them.
void axis::build_group() {
  for (kolm::sg::separator* sep : {&line_sep, &ticks_sep, &labels_sep, &mag_sep, &title_sep})
    m_group.emplace<kolm::sg::noderef>(*sep);
}

// The update comes before the walk, as in the other actions; the other way round, a changed field
// would show up one action late.
void axis::render(kolm::sg::render_action& action) {
  update_if_touched(action.out());
  m_group.render(action);
}

void axis::pick(kolm::sg::pick_action& action) {
  update_if_touched(action.out());
  m_group.pick(action);
}

void axis::bbox(kolm::sg::bbox_action& action) {
  update_if_touched(action.out());
  m_group.bbox(action);
}

// The axis itself is tried first, and a search that ends there does not need the parts to be
// brought up to date.
void axis::search(kolm::sg::search_action& action) {
  kolm::sg::node::search(action);
  if (action.done()) return;
  update_if_touched(action.out());
  m_group.search(action);
}

// Writes the built parts, so the output holds lines and texts rather than the axis with its
// fields.
bool axis::write(kolm::sg::write_action& action) {
  update_if_touched(action.out());
  return m_group.write(action);
}

// Leaves the width, the value range, keep_labels and the time fields alone in both cases. With
// geometry false, the sizes and distances are kept too.
void axis::reset_style(bool geometry) {
  divisions = 510;
  modeling = kolm::sg::tick_modeling_hippo();
  tick_up = true;
  is_log = false;
  title.value().clear();  // in place: this alone is no change of the node

  if (geometry) {
    // The sizes follow the width at the time of the call, and a later change of width does not
    // rescale them. A width of 2 gives m = 0.125, so tick_length is 0.0375 and title_to_axis 0.1.
    const float m = 0.0625f * width.value();
    tick_length = 0.3f * m;
    label_to_axis = 0.4f * m;
    label_height = 0.28f * m;
    title_to_axis = 0.8f * m;
    title_height = 0.28f * m;
  }
  title_hjust = kolm::sg::right;

  // Fresh styles first, then the colours, fonts and encodings, which these assignments would
  // otherwise wipe out.
  line_style = kolm::sg::line_style();
  ticks_style = kolm::sg::line_style();
  labels_style = kolm::sg::text_style();
  mag_style = kolm::sg::text_style();
  title_style = kolm::sg::text_style();

  line_style.color = kolm::colorf(0, 0, 0);
  ticks_style.color = kolm::colorf(0, 0, 0);
  for (kolm::sg::text_style* s : {&labels_style, &mag_style, &title_style}) {
    s->color = kolm::colorf(0, 0, 0);
    s->font = kolm::sg::font_hershey();
    s->encoding = kolm::sg::encoding_PAW();
  }
}

void axis::style_failed(std::ostream& a_out, const std::string& a_key, const std::string& a_value) {
  a_out << "tarn::sg::axis::set_from_style :"
        << " failed for key " << kolm::sout(a_key) << " and value " << kolm::sout(a_value) << "." << std::endl;
}

// Pairs apply in order, so a repeated key ends with its last value. A bad value stops the loop
// with false and the pairs before it stay applied, whereas an unknown key is merely reported.
bool axis::set_from_style(std::ostream& a_out, const std::vector<std::pair<std::string, std::string>>& a_style) {
  for (const auto& pair : a_style) {
    const std::string& key = pair.first;
    const std::string& value = pair.second;
    // Converts into a local, so that a bad value leaves the field as it was.
    auto set_float = [&](kolm::sg::sf<float>& a_field) {
      float v = 0;
      if (!kolm::to<float>(value, v)) return false;
      a_field = v;
      return true;
    };
    auto set_bool = [&](kolm::sg::sf<bool>& a_field) {
      bool v = false;
      if (!kolm::to(value, v)) return false;
      a_field = v;
      return true;
    };
    bool ok = true;
    if (key == "divisions") {
      unsigned int v = 0;
      ok = kolm::to<unsigned int>(value, v);
      if (ok) divisions = v;
    } else if (key == "modeling") {
      // Taken without a test: update_sg treats a word other than "none" and "hplot" as hippo.
      modeling = value;
    } else if (key == "is_log") {
      ok = set_bool(is_log);
    } else if (key == "tick_up") {
      ok = set_bool(tick_up);
    } else if (key == "tick_length") {
      ok = set_float(tick_length);
    } else if (key == "title") {
      title = value;
    } else if (key == "title_to_axis") {
      ok = set_float(title_to_axis);
    } else if (key == "title_height") {
      ok = set_float(title_height);
    } else if (key == "title_hjust") {
      if (value == "left") {
        title_hjust = kolm::sg::left;
      } else if (value == "center") {
        title_hjust = kolm::sg::center;
      } else if (value == "right") {
        title_hjust = kolm::sg::right;
      } else {
        // Here an unknown word keeps the old title_hjust, where style_parser would fall back to
        // left.
        ok = false;
      }
    } else if (key == "label_to_axis") {
      ok = set_float(label_to_axis);
    } else if (key == "label_height") {
      ok = set_float(label_height);
    } else {
      a_out << "tarn::sg::axis::set_from_style :"
            << " unknow key " << key << "." << std::endl;
      // Skips the failure test below, so styles with additional keys can still be applied.
      continue;
    }
    if (!ok) {
      style_failed(a_out, key, value);
      return false;
    }
  }
  return true;
}

namespace {

using kolm::sg::add_color;
using kolm::sg::add_lines_style;

void add_normal(kolm::sg::separator& a_sep) { a_sep.emplace<kolm::sg::normal>().vec = kolm::vec3f(0, 0, 1); }

// The colour and the look of a text's strokes: lines for hershey, a normal for
// the filled fonts.
void add_text_look(kolm::sg::separator& a_sep, const kolm::sg::text_style& a_style) {
  add_color(a_sep, a_style.color.value(), a_style.transparency.value());
  if (a_style.font.value() == kolm::sg::font_hershey()) {
    add_lines_style(a_sep, a_style.line_width.value(), a_style.line_pattern.value());
  } else {
    add_normal(a_sep);
  }
}

// The frame of the labels: the style's orientations made orthonormal, x and y
// scaled by the label size.
kolm::mat4f label_frame(const kolm::sg::text_style& a_style, float a_size) {
  // X keeps its direction, and Y serves to fix the plane and the side. Z is X cross Y, and Y2 is Z
  // cross X, which is square to X. For (1,0,0) and (0,1,0), Z is (0,0,1) and Y2 is (0,1,0) again.
  kolm::vec3f X = a_style.x_orientation.value();
  kolm::vec3f Y = a_style.y_orientation.value();
  X.normalize();
  Y.normalize();
  const kolm::vec3f Z = X.cross(Y);
  const kolm::vec3f Y2 = Z.cross(X);
  kolm::mat4f R;
  R.set_identity();
  // The axes fill the columns. The third is not scaled, so the label size acts within the text's
  // plane alone.
  for (unsigned int r = 0; r < 3; ++r) {
    R.set_value(r, 0, a_size * X[r]);
    R.set_value(r, 1, a_size * Y2[r]);
    R.set_value(r, 2, Z[r]);
  }
  return R;
}

// One label's text node, of height 1 (its matrix scales it).
void add_label_text(kolm::sg::separator& a_sep, const kolm::sg::text_style& a_style, const std::string& a_text) {
  // The size is already in the matrix of build_labels, so a height other than 1 here would
  // multiply it a second time. The encoding goes to the hershey node alone.
  if (a_style.font.value() == kolm::sg::font_hershey()) {
    auto& t = a_sep.emplace<kolm::sg::text_hershey>();
    t.height = 1.f;
    t.encoding = a_style.encoding.value();
    t.strings.add(a_text);
    t.hjust = a_style.hjust.value();
    t.vjust = a_style.vjust.value();
  } else {
    auto& t = a_sep.emplace<text_freetype>();
    t.font = a_style.font.value();
    t.front_face = a_style.front_face.value();
    t.strings.add(a_text);
    t.hjust = a_style.hjust.value();
    t.vjust = a_style.vjust.value();
  }
}

}  // namespace

void axis::update_sg(std::ostream& a_out) {
  // Emptied ahead of the width test, so that a zero or negative width shows nothing instead of the
  // previous build. The tick fields are not recomputed in that case.
  line_sep.clear();
  ticks_sep.clear();
  labels_sep.clear();
  mag_sep.clear();
  title_sep.clear();
  // a width that is not a number builds as usual
  if (width.value() <= 0) return;

  if (line_style.visible.value()) build_line();

  // Decides both how the ticks are computed and where build_ticks reads them: tick_segments for
  // hplot, coords for the rest.
  const bool hplot = modeling.value() == kolm::sg::tick_modeling_hplot();
  if (modeling.value() == kolm::sg::modeling_none()) {
    // the caller's ticks and labels
  } else if (hplot) {
    compute_ticks_HPLOT(a_out);
  } else {
    compute_ticks_hippo();
  }

  // Lists shorter than tick_number (the caller's, with "none") are drawn as
  // far as they go.
  const std::size_t ticks = std::min<std::size_t>(tick_number.value(), coords.values().size());
  // Runs after the computing above, which may have rewritten tick_number and coords. The count
  // passed on never exceeds the size of coords, so the build functions index it without a further
  // test.
  if (ticks_style.visible.value()) build_ticks(hplot, ticks);
  if (labels_style.visible.value() && tick_number.value() != 0) build_labels(ticks);
  // A magnitude of 0 stands for a factor of one, so no text is made for it.
  if (magnitude.value() != 0 && mag_style.visible.value()) build_magnitude();
  if (!title.value().empty() && title_style.visible.value()) build_title();
}

void axis::build_line() {
  add_color(line_sep, line_style.color.value(), line_style.transparency.value());
  add_lines_style(line_sep, line_style.width.value(), line_style.pattern.value());
  auto& v = line_sep.emplace<kolm::sg::vertices>();
  v.mode = 3;
  v.add(0, 0, 0);
  v.add(width.value(), 0, 0);
}

void axis::build_ticks(bool a_hplot, std::size_t a_ticks) {
  // Filled apart from the scene and moved in at the end, so that an axis without ticks adds
  // nothing to it.
  auto v = std::make_unique<kolm::sg::vertices>();
  v->mode = 1;
  if (a_hplot) {
    const float flip = tick_up.value() ? 1.f : -1.f;
    // Four numbers make a segment: x and y of one end, then of the other. Only the y values are
    // flipped, so 0.5, 0, 0.5, 0.02 with tick_up false goes from (0.5, 0) to (0.5, -0.02). Testing
    // i + 3 skips an incomplete last group and works for an empty list, where size() - 3 would
    // wrap around.
    for (std::size_t i = 0; i + 3 < tick_segments.size(); i += 4) {
      v->add(tick_segments[i], flip * tick_segments[i + 1], 0);
      v->add(tick_segments[i + 2], flip * tick_segments[i + 3], 0);
    }
  } else {
    const std::vector<float>& xs = coords.values();
    // Signed length: each tick runs from the axis line at y = 0 up or down to t.
    const float t = tick_up.value() ? tick_length.value() : -tick_length.value();
    for (std::size_t i = 0; i < a_ticks; ++i) {
      v->add(xs[i], 0, 0);
      v->add(xs[i], t, 0);
    }
  }
  // Has to precede the colour and line style, or ticks_sep would hold them with nothing to draw.
  if (v->xyzs.values().empty()) return;
  add_color(ticks_sep, ticks_style.color.value(), ticks_style.transparency.value());
  add_lines_style(ticks_sep, ticks_style.width.value(), ticks_style.pattern.value());
  ticks_sep.add(std::move(v));
}

void axis::build_labels(std::size_t a_ticks) {
  const kolm::sg::text_style& ls = labels_style;
  add_text_look(labels_sep, ls);
  // Worked out once, as the labels differ in position and text but share orientation and size.
  const kolm::mat4f R = label_frame(ls, label_height.value() * ls.scale.value());
  const std::vector<float>& xs = coords.values();
  const std::vector<std::string>& texts = labels.values();
  const kolm::vec3f& tr = ls.translation.value();
  // one separator a tick, empty for a tick without text
  for (std::size_t i = 0; i < a_ticks; ++i) {
    // Made before the test for text, so the separator at position i among them belongs to tick i.
    auto& sep = labels_sep.emplace<kolm::sg::separator>();
    // The caller's labels may be fewer than the coords when modeling is "none".
    if (i >= texts.size() || texts[i].empty()) continue;
    kolm::mat4f mtx;
    mtx.set_identity();
    // Translation first, then the frame, so the text is scaled and turned about its own origin and
    // then moved. The other order would scale the distances by the label size. With no style
    // translation, a tick at 0.5 and a label_to_axis of 0.025 put it at (0.5, -0.025, 0), below
    // the line even when tick_up is true.
    mtx.mul_translate(xs[i] + tr[0], tr[1] - label_to_axis.value(), tr[2]);
    mtx.mul_mtx(R);
    sep.emplace<kolm::sg::matrix>().mtx = mtx;
    add_label_text(sep, ls, texts[i]);
  }
}

void axis::build_magnitude() {
  const kolm::sg::text_style& ms = mag_style;
  add_color(mag_sep, ms.color.value(), ms.transparency.value());
  if (ms.font.value() == kolm::sg::font_hershey())
    add_lines_style(mag_sep, ms.line_width.value(), ms.line_pattern.value());
  char text[64];
  // Widened before the sign change below, because the most negative int has no positive int to
  // match it.
  const long long mag = magnitude.value();
  // The sign is written out in both cases: 3 gives "x10+3" and -2 gives "x10-2". update_sg does
  // not come here for 0.
  if (mag > 0) {
    kolm::snpf(text, sizeof(text), "x10+%lld", mag);
  } else {
    kolm::snpf(text, sizeof(text), "x10-%lld", -mag);
  }
  const kolm::vec3f& tr = ms.translation.value();
  // Placed just beyond the end of the axis, at 1.03 for a width of 1, and at 0.8 of the label
  // height.
  add_string(mag_sep, ms.font.value(), ms.encoding.value(), ms.smoothing.value(), text, 1.03f * width.value() + tr[0],
             tr[1], tr[2], ms.x_orientation.value(), ms.y_orientation.value(),
             label_height.value() * 0.8f * ms.scale.value(), ms.hjust.value(), ms.vjust.value(), ms.front_face.value());
}

// Two alignments work together: title_hjust picks the point along the axis, and the style's own
// hjust says how the text sits on that point. With a width of 2, center gives x = 1.
void axis::build_title() {
  const kolm::sg::text_style& ts = title_style;
  add_text_look(title_sep, ts);
  const float w = width.value();
  float x = 0;
  if (title_hjust.value() == kolm::sg::center) x = 0.5f * w;
  if (title_hjust.value() == kolm::sg::right) x = w;
  const kolm::vec3f& tr = ts.translation.value();
  add_string(title_sep, ts.font.value(), ts.encoding.value(), ts.smoothing.value(), title.value(), x + tr[0],
             tr[1] - title_to_axis.value(), tr[2], ts.x_orientation.value(), ts.y_orientation.value(),
             title_height.value() * ts.scale.value(), ts.hjust.value(), ts.vjust.value(), ts.front_face.value());
}

void axis::compute_ticks_hippo() {
  const float mn = minimum_value.value();
  const float mx = maximum_value.value();
  kolm::sg::hippo_ticks result;
  // an empty, reversed or unusable range: no ticks
  if (!kolm::sg::compute_hippo_ticks(mn, mx, is_log.value(), result)) {
    // The labels go as well, even with keep_labels, since there are no ticks left for them to
    // belong to.
    if (tick_number.value() != 0) {
      tick_number = 0;
      values.clear();
      coords.clear();
      subtick_coords.clear();
      labels.clear();
    }
    magnitude = 0;
    tick_segments.clear();
    return;
  }
  const std::size_t n = result.values.size();
  // tick_number, values and coords are filled from the same n, so index i means the same tick in
  // each of them.
  tick_number = static_cast<unsigned int>(n);
  values.clear();
  coords.clear();
  const float w = width.value();
  for (std::size_t i = 0; i < n; ++i) {
    values.add(result.values[i]);
    coords.add(result.coord(result.values[i], w));
  }
  // The caller's labels stay and are padded with empty strings up to n, so 5 ticks with 3 labels
  // get 2 empty ones. A longer list is not cut; build_labels stops at the tick count.
  if (keep_labels.value()) {
    while (labels.values().size() < n) labels.add(std::string());
  } else {
    labels = result.labels;
  }
  magnitude = result.magnitude;
  subtick_coords.clear();
  // Segments left from an earlier hplot build are dropped, as this algorithm describes its ticks
  // by coords.
  tick_segments.clear();
}

namespace {

// How many of the painter's texts are labels: all but a last "x10^p!", whose
// power comes back in a_power.
std::size_t hplot_labels(const std::vector<kolm::hplot::_text>& a_texts, int& a_power) {
  // For "0", "5", "10", "x10^3!" the count is 3 and a_power is 3. A last text that starts alike
  // but holds no number after the caret is counted as a label, and a_power is then left untouched,
  // so the caller has to set it first.
  std::size_t c = a_texts.size();
  if (c >= 1 && a_texts.back().text.compare(0, 4, "x10^") == 0) {
    if (std::sscanf(a_texts.back().text.c_str(), "x10^%d!", &a_power) == 1) c--;
  }
  return c;
}

// every tick that carries no label, the axis line's start included
void unlabelled_ticks(const std::vector<float>& a_segments, std::vector<float> a_label_xs, kolm::sg::mf<float>& a_out) {
  // a_label_xs is this function's own copy, so sorting it does not disturb the caller; the binary
  // search below depends on the order.
  std::sort(a_label_xs.begin(), a_label_xs.end());
  a_out.clear();
  for (std::size_t i = 0; i + 3 < a_segments.size(); i += 4) {
    // The first x of a segment stands for its tick. It is compared for exact equality, so a label
    // counts when it sits on precisely the same float.
    const float x = a_segments[i];
    if (!std::binary_search(a_label_xs.begin(), a_label_xs.end(), x)) a_out.add(x);
  }
}

}  // namespace

// Lets the hplot painter lay out the axis from (0, 0) to (w, 0), then sorts its output into the
// node's fields: tick_segments directly, labelled ticks into coords and values, the others into
// subtick_coords.
void axis::compute_ticks_HPLOT(std::ostream& a_out) {
  const float mn = minimum_value.value();
  const float mx = maximum_value.value();
  // With a limit at or below zero there is no logarithm, so the axis is laid out as linear
  // although is_log is set.
  const bool log = is_log.value() && !(mn <= 0) && !(mx <= 0);
  std::string option;
  if (log) option += "G";
  option += "S";
  if (time_labels.value()) option += "t";

  const float w = width.value();
  kolm::hplot::axis painter(a_out);
  // The painter takes the tick size as a share of the axis length: a tick_length of 0.02 on a
  // width of 2 is passed as 0.01. The division relies on update_sg having returned for a zero
  // width.
  painter.set_tick_size(tick_length.value() / w);
  if (time_labels.value()) {
    std::string format = time_format.value();
    // Cuts "%F" and all that follows, so "%H:%M%F1995" becomes "%H:%M"; the offset is passed on
    // its own from time_offset.
    std::string::size_type pos = format.find("%F");
    if (pos != std::string::npos) format.erase(pos);
    painter.set_time_format(format);
    painter.set_time_offset(time_offset.value(), time_offset_is_GMT.value());
  }

  double wmin = mn, wmax = mx;
  // codes beyond the int range are kept at its end
  int ndiv = divisions.value() > unsigned(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                           : int(divisions.value());
  std::vector<float> grid;
  std::vector<kolm::hplot::_text> texts;
  painter.paint(0, 0, w, 0, wmin, wmax, ndiv, option, 0, false, tick_segments, grid, texts);

  float lo = mn, hi = mx;
  // Positions along a logarithmic axis are linear in the exponent, so the ends are converted
  // before the interpolation below.
  if (log) {
    lo = std::log10(lo);
    hi = std::log10(hi);
  }

  // Set to 0 first, as the painter's texts may hold no power, and a value from an earlier build
  // would remain.
  magnitude = 0;
  int power = 0;
  const std::size_t c = hplot_labels(texts, power);
  if (c < texts.size()) magnitude = power;
  tick_number = static_cast<unsigned int>(c);

  values.clear();
  coords.clear();
  const float span = hi - lo;
  std::vector<float> label_xs;
  label_xs.reserve(c);
  for (std::size_t i = 0; i < c; ++i) {
    const float f = float(texts[i].x);
    coords.add(f);
    // Recovers the value from the position: on a range of 0 to 10 with a width of 2, a label at
    // 0.5 gives 2.5. On a logarithmic axis this is the exponent: the middle of 1 to 1000 gives
    // 1.5.
    values.add(lo + span * (f / w));
    // NaN has no place in the ordering that std::sort needs, so it must stay out of the list.
    if (f == f) label_xs.push_back(f);  // a NaN equals no position anyway
  }
  // Same rule as in compute_ticks_hippo: kept labels are padded and not cut. The power text is
  // beyond c, so it does not turn into a label.
  if (keep_labels.value()) {
    while (labels.values().size() < c) labels.add(std::string());
  } else {
    labels.clear();
    for (std::size_t i = 0; i < c; ++i) labels.add(texts[i].text);
  }

  // Needs both the painter's segments and the complete list of label positions, so it comes last;
  // label_xs is given away, as it is not read again.
  unlabelled_ticks(tick_segments, std::move(label_xs), subtick_coords);
}

}  // namespace sg
}  // namespace tarn
