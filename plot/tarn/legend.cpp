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
// file.
kolm::sg::base_text* new_text_node(const std::string& a_font, const std::string& a_encoding,
                                   kolm::sg::winding_type a_front_face) {
  if (a_font == kolm::sg::font_hershey()) {
    kolm::sg::text_hershey* t = new kolm::sg::text_hershey;
    t->encoding = a_encoding;
    return t;
  }
  text_freetype* t = new text_freetype;
  t->font = a_font;
  t->front_face = a_front_face;
  return t;
}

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

kolm::sg::draw_style* new_lines_style(float a_width) {
  kolm::sg::draw_style* ds = new kolm::sg::draw_style;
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
  add_fields();
}

legend::legend(const legend& from)
    : back_area(from),
      strings(from.strings),
      color(from.color),
      font(from.font),
      encoding(from.encoding),
      front_face(from.front_face),
      back_visible(from.back_visible),
      width_factor(from.width_factor),
      height_factor(from.height_factor),
      sample_hjust(from.sample_hjust),
      text_hjust(from.text_hjust) {
  add_fields();
}

void legend::add_fields() {
  add_field(&strings);
  add_field(&color);
  add_field(&font);
  add_field(&encoding);
  add_field(&front_face);
  add_field(&back_visible);
  add_field(&width_factor);
  add_field(&height_factor);
  add_field(&sample_hjust);
  add_field(&text_hjust);
}

void legend::update_sg() {
  back_sep.clear();
  content_sep.clear();

  const float W = width.value();
  if (!(W > 0.0f)) return;
  if (all_empty(strings.values())) return;

  const float X = W * width_factor.value() * 0.5f;

  kolm::sg::separator* sample = new kolm::sg::separator;
  kolm::sg::matrix* m1 = new kolm::sg::matrix;
  sample->add(m1);
  kolm::sg::color* c = new kolm::sg::color;
  c->rgb = color.value();
  sample->add(c);
  sample->add(new_lines_style(1.0f));
  kolm::sg::vertices* line = new kolm::sg::vertices;
  line->mode = 3;
  line->add(0.0f, 0.0f, 1.0f);
  line->add(0.95f * X, 0.0f, 1.0f);
  sample->add(line);
  content_sep.add(sample);

  kolm::sg::separator* label = new kolm::sg::separator;
  kolm::sg::color* black = new kolm::sg::color;
  black->rgb = kolm::colorf(0.0f, 0.0f, 0.0f);
  label->add(black);
  if (font.value() == kolm::sg::font_hershey()) {
    kolm::sg::draw_style* ds = new kolm::sg::draw_style;
    ds->style = kolm::sg::draw_style::lines;
    label->add(ds);
  }
  kolm::sg::matrix* m2 = new kolm::sg::matrix;
  label->add(m2);
  kolm::sg::base_text* tn = new_text_node(font.value(), encoding.value(), front_face.value());
  tn->strings = strings.values();
  label->add(tn);
  content_sep.add(label);

  const float Ht = height.value() * height_factor.value();
  const float w = bounds(*tn, Ht).width();
  // a text that cannot be measured (no glyph, no font file) leaves the frame
  if (!(w > 0.0f)) {
    content_sep.clear();
    back_area::update_sg();
    return;
  }
  const float h = Ht * X / w;  // the text is X wide
  tn->height = h;

  set_translation(*m1, -X, 0.0f, 1.0f);

  tn->hjust = kolm::sg::right;
  set_translation(*m2, X, -bounds(*tn, h).mid_y(), 1.0f);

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
  kolm::sg::node::search(action);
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
  add_fields();
}

infos::infos(const infos& from)
    : back_area(from),
      names(from.names),
      values(from.values),
      gap_spaces(from.gap_spaces),
      color(from.color),
      transparency(from.transparency),
      font(from.font),
      encoding(from.encoding),
      line_width(from.line_width),
      front_face(from.front_face),
      back_visible(from.back_visible),
      width_factor(from.width_factor),
      height_factor(from.height_factor),
      names_hjust(from.names_hjust),
      values_hjust(from.values_hjust),
      fit_to_height(from.fit_to_height) {
  add_fields();
}

void infos::add_fields() {
  add_field(&names);
  add_field(&values);
  add_field(&gap_spaces);
  add_field(&color);
  add_field(&transparency);
  add_field(&font);
  add_field(&encoding);
  add_field(&line_width);
  add_field(&front_face);
  add_field(&back_visible);
  add_field(&width_factor);
  add_field(&height_factor);
  add_field(&names_hjust);
  add_field(&values_hjust);
  add_field(&fit_to_height);
}

void infos::update_sg() {
  back_sep.clear();
  content_sep.clear();

  if (!(width.value() > 0.0f)) return;
  if (fit_to_height.value() && !(height.value() > 0.0f)) return;
  if (all_empty(names.values()) && all_empty(values.values())) return;
  // the height is divided by this share below
  if (!(height_factor.value() > 0.0f)) return;

  kolm::sg::color* c = new kolm::sg::color;
  c->rgb = color.value();
  c->transparency = transparency.value();
  content_sep.add(c);
  if (font.value() == kolm::sg::font_hershey()) content_sep.add(new_lines_style(line_width.value()));

  kolm::sg::separator* names_sep = new kolm::sg::separator;
  kolm::sg::matrix* m1 = new kolm::sg::matrix;
  names_sep->add(m1);
  kolm::sg::base_text* tnames = new_text_node(font.value(), encoding.value(), front_face.value());
  tnames->strings = names.values();
  tnames->hjust = names_hjust.value();
  names_sep->add(tnames);
  content_sep.add(names_sep);

  kolm::sg::separator* values_sep = new kolm::sg::separator;
  kolm::sg::matrix* m2 = new kolm::sg::matrix;
  values_sep->add(m2);
  kolm::sg::base_text* tvalues = new_text_node(font.value(), encoding.value(), front_face.value());
  tvalues->strings = values.values();
  tvalues->hjust = values_hjust.value();
  values_sep->add(tvalues);
  content_sep.add(values_sep);

  const float aw = width.value() * width_factor.value();

  if (!fit_to_height.value()) {
    // measured only, never drawn
    std::unique_ptr<kolm::sg::base_text> gap(new_text_node(font.value(), encoding.value(), front_face.value()));
    gap->strings.add(std::string(gap_spaces.value(), ' '));
    gap->hjust = kolm::sg::left;

    const float w1 = bounds(*tnames, 1.0f).width();
    const float w2 = bounds(*tvalues, 1.0f).width();
    const float w3 = bounds(*gap, 1.0f).width();
    const float sum = w1 + w2 + w3;
    if (!(sum > 0.0f)) {
      content_sep.clear();
      height = 1.0f;
      back_area::update_sg();
      return;
    }
    const float h = aw / sum;
    tnames->height = h;
    tvalues->height = h;
    const float bh = bounds(*tnames, h).block_height();
    const float y = bh * 0.5f - tnames->ascent(h);
    set_translation(*m1, -aw * 0.5f, y, 1.0f);

    float x = aw * 0.5f;
    if (values_hjust.value() != kolm::sg::right) {
      const float wv = bounds(*tvalues, h).width();
      x -= values_hjust.value() == kolm::sg::center ? wv * 0.5f : wv;
    }
    set_translation(*m2, x, y, 1.0f);

    height = bh / height_factor.value();
    back_area::update_sg();
    return;
  }

  const float hh = height.value() * height_factor.value();
  const float nbh = bounds(*tnames, hh).block_height();
  if (!(nbh > 0.0f)) {
    content_sep.clear();
    back_area::update_sg();
    return;
  }
  const float h = hh * hh / nbh;  // the names' block is hh high
  tnames->height = h;
  tvalues->height = h;
  const bounds bn(*tnames, h);
  set_translation(*m1, -aw * 0.5f - (bn.empty() ? 0.0f : bn.mnx), -bn.mid_y(), 1.0f);
  tvalues->hjust = kolm::sg::right;
  const bounds bv(*tvalues, h);
  set_translation(*m2, aw * 0.5f, -bv.mid_y(), 1.0f);
  back_area::update_sg();
}

void infos::render(kolm::sg::render_action& action) {
  update_if_touched();
  render_boxed(action, back_visible.value(), back_sep, content_sep);
}

void infos::pick(kolm::sg::pick_action& action) {
  update_if_touched();
  if (back_visible.value()) kolm::sg::nodekit_pick(action, back_sep, *this);
}

void infos::bbox(kolm::sg::bbox_action& action) {
  update_if_touched();
  bbox_boxed(action, back_visible.value(), back_sep, content_sep);
}

void infos::search(kolm::sg::search_action& action) {
  kolm::sg::node::search(action);
  if (action.done()) return;
  update_if_touched();
  search_parts(action, back_visible.value(), content_sep);
}

bool infos::write(kolm::sg::write_action& action) {
  update_if_touched();
  if (back_visible.value() && !back_sep.write(action)) return false;
  return content_sep.write(action);
}

}  // namespace sg
}  // namespace tarn
