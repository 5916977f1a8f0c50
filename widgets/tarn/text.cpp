#include "widgets/tarn/text.hpp"

#include <limits>
#include <vector>

#include "core/mat4.hpp"
#include "sg/bbox_action.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/matrix.hpp"
#include "sg/search_action.hpp"
#include "sg/tarn/text_freetype.hpp"
#include "sg/text_hershey.hpp"

namespace tarn {
namespace sg {

text::text()
    : scale_to_fit(false),
      color(kolm::colorf(0.0f, 0.0f, 0.0f)),
      transparency(0.0f),
      font(kolm::sg::font_hershey()),
      encoding(kolm::sg::encoding_PAW()),
      line_width(1.0f),
      front_face(kolm::sg::ccw),
      back_visible(true),
      fixed_height(false),
      text_height(1.0f),
      width_factor(0.9f),
      height_factor(0.9f),
      hjust(kolm::sg::left),
      text_node(nullptr) {
  add_fields();
}

text::text(const text& from)
    : back_area(from),
      strings(from.strings),
      scale_to_fit(from.scale_to_fit),
      color(from.color),
      transparency(from.transparency),
      font(from.font),
      encoding(from.encoding),
      line_width(from.line_width),
      front_face(from.front_face),
      back_visible(from.back_visible),
      fixed_height(from.fixed_height),
      text_height(from.text_height),
      width_factor(from.width_factor),
      height_factor(from.height_factor),
      hjust(from.hjust),
      text_node(nullptr) {
  add_fields();
}

void text::add_fields() {
  add_field(&strings);
  add_field(&scale_to_fit);
  add_field(&color);
  add_field(&transparency);
  add_field(&font);
  add_field(&encoding);
  add_field(&line_width);
  add_field(&front_face);
  add_field(&back_visible);
  add_field(&fixed_height);
  add_field(&text_height);
  add_field(&width_factor);
  add_field(&height_factor);
  add_field(&hjust);
}

namespace {

struct bounds {
  float mnx, mny, mnz, mxx, mxy, mxz;
  explicit bounds(const kolm::sg::base_text& t, float h) { t.get_bounds(h, mnx, mny, mnz, mxx, mxy, mxz); }
};

// The x translation that places the block in the available width aw: left
// edge at -aw/2, right edge at +aw/2, or centred. A block without extent (a
// line of blanks) stays where it is rather than going to infinity.
float place_x(int a_hjust, float aw, float mnx, float mxx) {
  if (!(mnx <= mxx)) return 0.0f;
  const float bw = mxx - mnx;
  float offset;
  switch (a_hjust) {
    case kolm::sg::center: offset = 0.0f; break;
    case kolm::sg::right: offset = aw * 0.5f - bw * 0.5f; break;
    default: offset = bw * 0.5f - aw * 0.5f; break;
  }
  return offset - (mnx + mxx) * 0.5f;
}

}  // namespace

void text::update_sg() {
  back_area::update_sg();
  text_sep.clear();
  text_node = nullptr;

  const float w = width.value();
  const float h_box = height.value();
  if (!(w > 0.0f) || !(h_box > 0.0f)) return;
  const std::vector<std::string>& lines = strings.values();
  bool any = false;
  for (const std::string& l : lines) any = any || !l.empty();
  if (!any) return;

  kolm::sg::color* c = new kolm::sg::color;
  c->rgb = color.value();
  c->transparency = transparency.value();
  text_sep.add(c);
  kolm::sg::matrix* m = new kolm::sg::matrix;
  text_sep.add(m);

  const float aw = w * width_factor.value();

  kolm::sg::base_text* tn;
  if (font.value() == kolm::sg::font_hershey()) {
    kolm::sg::draw_style* ds = new kolm::sg::draw_style;
    ds->style = kolm::sg::draw_style::lines;
    ds->line_width = line_width.value();
    text_sep.add(ds);
    kolm::sg::text_hershey* th = new kolm::sg::text_hershey;
    th->encoding = encoding.value();
    th->strings = lines;
    text_sep.add(th);
    tn = th;
  } else {
    text_freetype* tf = new text_freetype;
    tf->font = font.value();
    tf->strings = lines;
    tf->front_face = front_face.value();
    text_sep.add(tf);
    tn = tf;
  }
  text_node = tn;

  float h, tx, ty;
  if (fixed_height.value()) {
    h = text_height.value();
    bounds b(*tn, h);
    tx = place_x(hjust.value(), aw, b.mnx, b.mxx);
    ty = -(b.mny + b.mxy) * 0.5f;
  } else if (!scale_to_fit.value()) {
    // the block of n lines takes exactly the available height; each line is
    // then cut to the width
    const float ah = h_box * height_factor.value();
    const float n = static_cast<float>(lines.size());
    const float total = tn->ascent(ah) + (n - 1.0f) * tn->y_advance(ah) + tn->descent(ah);
    h = total != 0.0f ? ah * ah / total : ah;
    ty = tn->descent(h) - ah * 0.5f + (n - 1.0f) * tn->y_advance(h);
    bounds b(*tn, h);
    tx = place_x(hjust.value(), aw, b.mnx, b.mxx);
    std::vector<std::string> cut;
    cut.reserve(lines.size());
    for (const std::string& l : lines) {
      std::string part;
      tn->truncate(l, h, aw, part);
      cut.push_back(part);
    }
    tn->strings = cut;
  } else {
    // the whole block to the height, then down to the width when it is
    // relatively wider than the available area
    const float ah = h_box * height_factor.value();
    bounds b(*tn, ah);
    float bh = b.mxy - b.mny;
    h = ah;
    if (bh > 0.0f) {
      h = ah * ah / bh;
      b = bounds(*tn, h);
      bh = b.mxy - b.mny;
    }
    float bw = b.mxx - b.mnx;
    if (ah > 0.0f && bh > 0.0f && bw > 0.0f && aw / ah < bw / bh) {
      h = h * aw / bw;
      b = bounds(*tn, h);
      bw = b.mxx - b.mnx;
    }
    tx = place_x(hjust.value(), aw, b.mnx, b.mxx);
    ty = -(b.mny + b.mxy) * 0.5f;
  }
  tn->height = h;

  kolm::mat4f t;
  t.set_translate(tx, ty, 1.0f);  // in front of the back's fill
  m->mtx = t;
}

void text::set_arconf(const std::string& a_line) {
  strings.clear();
  strings.add(a_line);
  strings.touch();
  font = kolm::sg::font_arialbd_ttf();
  front_face = kolm::sg::cw;
  scale_to_fit = true;
  hjust = kolm::sg::center;
}

void text::render(kolm::sg::render_action& action) {
  update_if_touched();
  if (back_visible.value()) back_sep.render(action);
  text_sep.render(action);
}

void text::pick(kolm::sg::pick_action& action) {
  update_if_touched();
  if (back_visible.value()) kolm::sg::nodekit_pick(action, back_sep, *this);
}

void text::bbox(kolm::sg::bbox_action& action) {
  update_if_touched();
  if (back_visible.value()) back_sep.bbox(action);
  text_sep.bbox(action);
}

void text::search(kolm::sg::search_action& action) {
  kolm::sg::node::search(action);
  if (action.done()) return;
  update_if_touched();
  search_parts(action, back_visible.value(), text_sep);
}

void enforce_common_text_height(std::ostream& a_out, kolm::sg::group& a_group) {
  kolm::sg::search_action sa(a_out);
  sa.set_what(0);
  sa.set_class_name(text::s_class());
  a_group.search(sa);
  std::vector<text*> found;
  for (kolm::sg::node* n : sa.objs()) {
    if (text* t = static_cast<text*>(n->cast(text::s_class()))) found.push_back(t);
  }

  const float largest = std::numeric_limits<float>::max();
  float m = largest;
  for (text* t : found) {
    t->scale_to_fit = true;
    t->update_sg();  // touched flags stay: the next traversal rebuilds again
    bool any = false;
    for (const std::string& l : t->strings.values()) any = any || !l.empty();
    if (any && t->text_node && t->text_node->height.value() > 0.0f && t->text_node->height.value() < m) {
      m = t->text_node->height.value();
    }
  }
  if (m == largest) return;
  for (text* t : found) {
    t->fixed_height = true;
    t->text_height = m;
  }
}

void add_string(kolm::sg::separator& a_sep, const std::string& a_font, const std::string& a_encoding, bool,
                const std::string& a_text, float a_x, float a_y, float a_z, const kolm::vec3f& a_X,
                const kolm::vec3f& a_Y, float a_size, kolm::sg::hjust a_hjust, kolm::sg::vjust a_vjust,
                kolm::sg::winding_type a_winding) {
  if (a_text.empty()) return;
  kolm::vec3f X = a_X;
  X.normalize();
  kolm::vec3f Y = a_Y;
  Y.normalize();
  const kolm::vec3f Z = X.cross(Y);
  const kolm::vec3f Y2 = Z.cross(X);

  kolm::mat4f rot;
  rot.set_identity();
  for (unsigned int r = 0; r < 3; ++r) {
    rot.set_value(r, 0, X[r]);
    rot.set_value(r, 1, Y2[r]);
    rot.set_value(r, 2, Z[r]);
  }
  kolm::mat4f mtx;
  mtx.set_identity();
  mtx.mul_translate(a_x, a_y, a_z);
  mtx.mul_mtx(rot);
  mtx.mul_scale(a_size, a_size, 1.0f);
  kolm::sg::matrix* m = new kolm::sg::matrix;
  m->mtx = mtx;
  a_sep.add(m);

  if (a_font == kolm::sg::font_hershey()) {
    kolm::sg::text_hershey* th = new kolm::sg::text_hershey;
    th->encoding = a_encoding;
    th->strings.add(a_text);
    th->hjust = a_hjust;
    th->vjust = a_vjust;
    a_sep.add(th);
  } else {
    text_freetype* tf = new text_freetype;
    tf->font = a_font;
    tf->strings.add(a_text);
    tf->hjust = a_hjust;
    tf->vjust = a_vjust;
    tf->front_face = a_winding;
    a_sep.add(tf);
  }
}

}  // namespace sg
}  // namespace tarn
