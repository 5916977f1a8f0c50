/*
 * Builds and draws two framed text boxes, one pairing a sample line with its label and one holding
 * two text columns. The traversal methods first refresh the content through update_if_touched,
 * then pass the back and the content to the action. update_sg empties both separators before
 * testing its inputs, so an early return there leaves nothing to draw. Text is measured at a trial
 * height that is then scaled in proportion, so the placement matrices are created first and filled
 * in afterwards.
 */
#include "plot/tarn/legend.hpp"

#include <memory>
#include <vector>

#include "core/mat4.hpp"
#include "sg/bbox_action.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/matrix.hpp"
#include "sg/search_action.hpp"
#include "sg/tarn/text_freetype.hpp"
#include "sg/text_hershey.hpp"
#include "sg/vertices.hpp"
#include "sg/write_action.hpp"

namespace tarn {
namespace sg {

namespace {

// The stroke text node for "hershey", else an outline one reading the font
// file, appended to a group that owns it from then on.
kolm::sg::base_text& add_text_node(kolm::sg::group& a_to, const std::string& a_font, const std::string& a_encoding,
                                   kolm::sg::winding_type a_front_face) {
  // a_encoding reaches the stroke font alone and a_front_face the outline font alone. The
  // reference returned is valid until the group is cleared.
  if (a_font == kolm::sg::font_hershey()) {
    auto& t = a_to.emplace<kolm::sg::text_hershey>();
    t.encoding = a_encoding;
    return t;
  }
  auto& t = a_to.emplace<text_freetype>();
  t.font = a_font;
  t.front_face = a_front_face;
  return t;
}

// The extent of a text at a given height. When the x range is inverted or not a number, the sizes
// and mid_y read as 0, so callers can simply test a width or height with > 0.
struct bounds {
  float mnx, mny, mnz, mxx, mxy, mxz;
  bounds(const kolm::sg::base_text& t, float h) { t.get_bounds(h, mnx, mny, mnz, mxx, mxy, mxz); }
  bool empty() const { return !(mnx <= mxx); }
  float width() const { return empty() ? 0.0f : mxx - mnx; }
  float block_height() const { return empty() ? 0.0f : mxy - mny; }
  float mid_y() const { return empty() ? 0.0f : (mny + mxy) * 0.5f; }
};

void set_translation(kolm::sg::matrix& m, float x, float y, float z) {
  kolm::mat4f t;
  t.set_translate(x, y, z);
  m.mtx = t;
}

bool all_empty(const std::vector<std::string>& a_lines) {
  for (const std::string& l : a_lines) {
    if (!l.empty()) return false;
  }
  return true;
}

// Legend and infos alike: the back when shown, then the built content.
void render_boxed(kolm::sg::render_action& action, bool a_back, kolm::sg::separator& a_back_sep,
                  kolm::sg::separator& a_content) {
  if (a_back) a_back_sep.render(action);
  a_content.render(action);
}

// Back and content are each measured between a push and a pop, so a matrix set inside one does not
// shift the other.
void bbox_boxed(kolm::sg::bbox_action& action, bool a_back, kolm::sg::separator& a_back_sep,
                kolm::sg::separator& a_content) {
  if (a_back) {
    action.push_matrices();
    a_back_sep.bbox(action);
    action.pop_matrices();
  }
  action.push_matrices();
  a_content.bbox(action);
  action.pop_matrices();
}

std::unique_ptr<kolm::sg::draw_style> new_lines_style(float a_width) {
  auto ds = std::make_unique<kolm::sg::draw_style>();
  ds->style = kolm::sg::draw_style::lines;
  ds->line_width = a_width;
  ds->line_pattern = 0xffff;
  return ds;
}

}  // namespace

// legend

legend::legend()
    : color(kolm::colorf(0.0f, 0.0f, 0.0f)),
      font(kolm::sg::font_hershey()),
      encoding(kolm::sg::encoding_PAW()),
      front_face(kolm::sg::ccw),
      back_visible(true),
      width_factor(0.9f),
      height_factor(0.9f),
      sample_hjust(kolm::sg::left),
      text_hjust(kolm::sg::right) {
  s_fields().add_to(*this);
}

legend::legend(const legend& from) : back_area(from) { s_fields().add_copies(*this, from); }

void legend::update_sg() {
  back_sep.clear();
  content_sep.clear();

  const float W = width.value();
  if (!(W > 0.0f)) return;
  if (all_empty(strings.values())) return;

  const float X = W * width_factor.value() * 0.5f;

  auto& sample = content_sep.emplace<kolm::sg::separator>();
  auto& m1 = sample.emplace<kolm::sg::matrix>();
  sample.emplace<kolm::sg::color>().rgb = color.value();
  sample.add(new_lines_style(1.0f));
  auto& line = sample.emplace<kolm::sg::vertices>();
  line.mode = 3;
  line.add(0.0f, 0.0f, 1.0f);
  // For width 2 and factor 0.9, X is 0.9: the line spans -0.9 to -0.045 once m1 has moved it,
  // leaving a small gap before the text's half.
  line.add(0.95f * X, 0.0f, 1.0f);

  auto& label = content_sep.emplace<kolm::sg::separator>();
  label.emplace<kolm::sg::color>().rgb = kolm::colorf(0.0f, 0.0f, 0.0f);
  if (font.value() == kolm::sg::font_hershey())
    label.emplace<kolm::sg::draw_style>().style = kolm::sg::draw_style::lines;
  auto& m2 = label.emplace<kolm::sg::matrix>();
  kolm::sg::base_text* tn = &add_text_node(label, font.value(), encoding.value(), front_face.value());
  tn->strings = strings.values();

  const float Ht = height.value() * height_factor.value();
  const float w = bounds(*tn, Ht).width();
  // a text that cannot be measured (no glyph, no font file) leaves the frame
  if (!(w > 0.0f)) {
    content_sep.clear();
    back_area::update_sg();
    return;
  }
  // Relies on width growing in proportion to height, so the trial height Ht cancels out: Ht = 0.5,
  // w = 2 and X = 0.9 give h = 0.225, at which the text is 0.9 wide.
  const float h = Ht * X / w;  // the text is X wide
  tn->height = h;

  set_translation(m1, -X, 0.0f, 1.0f);

  // Right justification anchors the text at its right end, hence the move to X; subtracting the
  // middle of the bounds centres it on y = 0.
  tn->hjust = kolm::sg::right;
  set_translation(m2, X, -bounds(*tn, h).mid_y(), 1.0f);

  back_area::update_sg();
}

void legend::render(kolm::sg::render_action& action) {
  update_if_touched();
  render_boxed(action, back_visible.value(), back_sep, content_sep);
}

void legend::pick(kolm::sg::pick_action& action) {
  update_if_touched();
  if (back_visible.value()) kolm::sg::nodekit_pick(action, back_sep, *this);
}

void legend::bbox(kolm::sg::bbox_action& action) {
  update_if_touched();
  bbox_boxed(action, back_visible.value(), back_sep, content_sep);
}

void legend::search(kolm::sg::search_action& action) {
  // the leaf test of the box itself, not back_area's search of its parts
  search_self(action);
  if (action.done()) return;
  update_if_touched();
  search_parts(action, back_visible.value(), content_sep);
}

// infos

infos::infos()
    : gap_spaces(4),
      color(kolm::colorf(0.0f, 0.0f, 0.0f)),
      transparency(0.0f),
      font(kolm::sg::font_hershey()),
      encoding(kolm::sg::encoding_PAW()),
      line_width(1.0f),
      front_face(kolm::sg::ccw),
      back_visible(true),
      width_factor(0.9f),
      height_factor(0.9f),
      names_hjust(kolm::sg::left),
      values_hjust(kolm::sg::right),
      fit_to_height(false) {
  s_fields().add_to(*this);
}

infos::infos(const infos& from) : back_area(from) { s_fields().add_copies(*this, from); }

void infos::update_sg() {
  back_sep.clear();
  content_sep.clear();

  if (!(width.value() > 0.0f)) return;
  // With fit_to_height the height is an input and must be positive; without it fit_width computes
  // the height, so any earlier value is accepted.
  if (fit_to_height.value() && !(height.value() > 0.0f)) return;
  if (all_empty(names.values()) && all_empty(values.values())) return;
  // the height is divided by this share below
  if (!(height_factor.value() > 0.0f)) return;

  auto& c = content_sep.emplace<kolm::sg::color>();
  c.rgb = color.value();
  c.transparency = transparency.value();
  if (font.value() == kolm::sg::font_hershey()) content_sep.add(new_lines_style(line_width.value()));

  const column tnames = add_column(names.values(), names_hjust.value());
  const column tvalues = add_column(values.values(), values_hjust.value());
  if (fit_to_height.value()) {
    fill_height(tnames, tvalues);
  } else {
    fit_width(tnames, tvalues);
  }
  // Comes after the fit because fit_width assigns height, and the back has to match it.
  back_area::update_sg();
}

// The matrix precedes the text in the separator so that it moves the text; the fit fills it in
// once the text height is known. The pointers in column are borrowed from content_sep and end with
// its clear().
infos::column infos::add_column(const std::vector<std::string>& a_strings, kolm::sg::hjust a_hjust) {
  auto& sep = content_sep.emplace<kolm::sg::separator>();
  kolm::sg::matrix& place = sep.emplace<kolm::sg::matrix>();
  const column c{&place, &add_text_node(sep, font.value(), encoding.value(), front_face.value())};
  c.text->strings = a_strings;
  c.text->hjust = a_hjust;
  return c;
}

// The columns and the gap across the width; the box as high as the names.
void infos::fit_width(const column& a_names, const column& a_values) {
  const float aw = width.value() * width_factor.value();
  // measured only, never drawn
  kolm::sg::group measured;
  kolm::sg::base_text& gap = add_text_node(measured, font.value(), encoding.value(), front_face.value());
  gap.strings.add(std::string(gap_spaces.value(), ' '));
  gap.hjust = kolm::sg::left;

  // Measured at height 1, the widths are per unit of height, so aw / sum makes names, gap and
  // values fill aw: widths 4, 3 and 2 with aw = 0.9 give h = 0.1.
  const float w1 = bounds(*a_names.text, 1.0f).width();
  const float w2 = bounds(*a_values.text, 1.0f).width();
  const float w3 = bounds(gap, 1.0f).width();
  const float sum = w1 + w2 + w3;
  if (!(sum > 0.0f)) {
    content_sep.clear();
    height = 1.0f;
    return;
  }
  const float h = aw / sum;
  a_names.text->height = h;
  a_values.text->height = h;
  const float bh = bounds(*a_names.text, h).block_height();
  // Puts the first baseline one ascent below the top of the centred names block. The values take
  // the same y, so their rows line up with the names.
  const float y = bh * 0.5f - a_names.text->ascent(h);
  set_translation(*a_names.place, -aw * 0.5f, y, 1.0f);

  // The anchor that brings the values' right edge to aw / 2 under each justification: with aw =
  // 0.9 and wv = 0.3 it is 0.45 for right, 0.3 for center and 0.15 for left.
  float x = aw * 0.5f;
  if (values_hjust.value() != kolm::sg::right) {
    const float wv = bounds(*a_values.text, h).width();
    x -= values_hjust.value() == kolm::sg::center ? wv * 0.5f : wv;
  }
  set_translation(*a_values.place, x, y, 1.0f);
  height = bh / height_factor.value();
}

// The names' block as high as the box's share; the values right-justified.
void infos::fill_height(const column& a_names, const column& a_values) {
  const float aw = width.value() * width_factor.value();
  const float hh = height.value() * height_factor.value();
  const float nbh = bounds(*a_names.text, hh).block_height();
  if (!(nbh > 0.0f)) {
    content_sep.clear();
    return;
  }
  // Block height is taken as proportional to text height: if hh = 0.8 measures as a block of 3.2,
  // h = 0.2 brings the block to 0.8.
  const float h = hh * hh / nbh;  // the names' block is hh high
  a_names.text->height = h;
  a_values.text->height = h;
  const bounds bn(*a_names.text, h);
  // Subtracting mnx starts the names' block at the left edge, whatever names_hjust shifted it by.
  set_translation(*a_names.place, -aw * 0.5f - (bn.empty() ? 0.0f : bn.mnx), -bn.mid_y(), 1.0f);
  // Overrides what add_column set on the node; the values_hjust field keeps its value.
  a_values.text->hjust = kolm::sg::right;
  const bounds bv(*a_values.text, h);
  set_translation(*a_values.place, aw * 0.5f, -bv.mid_y(), 1.0f);
}

void infos::render(kolm::sg::render_action& action) {
  update_if_touched();
  render_boxed(action, back_visible.value(), back_sep, content_sep);
}

// Picking goes through the back alone, so a box with its back hidden cannot be picked.
void infos::pick(kolm::sg::pick_action& action) {
  update_if_touched();
  if (back_visible.value()) kolm::sg::nodekit_pick(action, back_sep, *this);
}

void infos::bbox(kolm::sg::bbox_action& action) {
  update_if_touched();
  bbox_boxed(action, back_visible.value(), back_sep, content_sep);
}

void infos::search(kolm::sg::search_action& action) {
  // the leaf test of the box itself, not back_area's search of its parts
  search_self(action);
  if (action.done()) return;
  update_if_touched();
  search_parts(action, back_visible.value(), content_sep);
}

// Writes the built scene, the back included when shown, and stops at the first part that fails.
bool infos::write(kolm::sg::write_action& action) {
  update_if_touched();
  if (back_visible.value() && !back_sep.write(action)) return false;
  return content_sep.write(action);
}

}  // namespace sg
}  // namespace tarn
