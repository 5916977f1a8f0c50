/*
 * Lays out lines of text inside a rectangle centred on the origin, as a small graph of colour,
 * matrix and text node. A rebuild creates the text node with its lines, lets one of three
 * placement functions measure it at a trial height, then writes the resulting height into the node
 * and the translation into the matrix. Traversals rebuild first when a field was touched. Two free
 * functions complete it: one gives a group of texts the smallest of their fitted heights, the
 * other appends a single oriented string to a separator.
 */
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
  s_fields().add_to(*this);
}

// text_node points into the text_sep of its own object, so it is not taken from the source; it
// stays null until the first rebuild.
text::text(const text& from) : back_area(from), text_node(nullptr) { s_fields().add_copies(*this, from); }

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
  // offset is where the block's centre should land; subtracting its present centre gives the move.
  // With aw = 10 and a block from 0 to 4, right gives 3 - 2 = 1, so it ends at 5, and left gives
  // -3 - 2 = -5.
  float offset;
  switch (a_hjust) {
    case kolm::sg::center: offset = 0.0f; break;
    case kolm::sg::right: offset = aw * 0.5f - bw * 0.5f; break;
    default: offset = bw * 0.5f - aw * 0.5f; break;
  }
  return offset - (mnx + mxx) * 0.5f;
}

// The height of the text node and the translation that places its block.
struct placement {
  float h, tx, ty;
};

// At the fixed height, the block centred vertically.
placement place_fixed(const kolm::sg::base_text& tn, float h, int a_hjust, float aw) {
  // Neither cut nor shrunk: a block wider than aw runs past it.
  const bounds b(tn, h);
  return {h, place_x(a_hjust, aw, b.mnx, b.mxx), -(b.mny + b.mxy) * 0.5f};
}

// The block of the n lines takes exactly the available height ah; each line
// is then cut to the width.
placement place_cut(kolm::sg::base_text& tn, const std::vector<std::string>& lines, float ah, int a_hjust, float aw) {
  const float n = static_cast<float>(lines.size());
  const float total = tn.ascent(ah) + (n - 1.0f) * tn.y_advance(ah) + tn.descent(ah);
  // The metrics are taken to grow in proportion to the height, so one trial is enough: ah = 2 with
  // a total of 5 gives h = 0.8, at which the total is 5 * 0.8 / 2 = 2.
  const float h = total != 0.0f ? ah * ah / total : ah;
  // Baseline of the first line, counted up from the bottom edge. With ah = 2, three lines, a
  // descent of 0.2 and an advance of 0.6, it is 0.2 - 1 + 1.2 = 0.4.
  const float ty = tn.descent(h) - ah * 0.5f + (n - 1.0f) * tn.y_advance(h);
  const bounds b(tn, h);
  const float tx = place_x(a_hjust, aw, b.mnx, b.mxx);
  std::vector<std::string> cut;
  cut.reserve(lines.size());
  for (const std::string& l : lines) {
    std::string part;
    tn.truncate(l, h, aw, part);
    cut.push_back(part);
  }
  // Only the node gets the cut lines; the strings field keeps them whole, so a wider box shows
  // more at its next rebuild.
  tn.strings = cut;
  return {h, tx, ty};
}

// The whole block to the available height ah, then down to the width aw when
// it is relatively wider than the available area.
placement place_scaled(const kolm::sg::base_text& tn, float ah, int a_hjust, float aw) {
  bounds b(tn, ah);
  float bh = b.mxy - b.mny;
  float h = ah;
  if (bh > 0.0f) {
    h = ah * ah / bh;
    b = bounds(tn, h);
    bh = b.mxy - b.mny;
  }
  float bw = b.mxx - b.mnx;
  // The division by bw keeps the proportions: with ah = 2, aw = 6 and a block 9 wide and 2 high, 3
  // < 4.5 holds and h shrinks to 6/9 of itself.
  if (ah > 0.0f && bh > 0.0f && bw > 0.0f && aw / ah < bw / bh) {
    h = h * aw / bw;
    b = bounds(tn, h);
    bw = b.mxx - b.mnx;
  }
  return {h, place_x(a_hjust, aw, b.mnx, b.mxx), -(b.mny + b.mxy) * 0.5f};
}

}  // namespace

// The returned node belongs to text_sep and lives until that is next cleared. The line style has
// to precede the Hershey node it applies to; the winding is passed to the FreeType node only.
kolm::sg::base_text& text::add_text_node(const std::vector<std::string>& a_lines) {
  if (font.value() == kolm::sg::font_hershey()) {
    kolm::sg::draw_style& ds = text_sep.emplace<kolm::sg::draw_style>();
    ds.style = kolm::sg::draw_style::lines;
    ds.line_width = line_width.value();
    kolm::sg::text_hershey& th = text_sep.emplace<kolm::sg::text_hershey>();
    th.encoding = encoding.value();
    th.strings = a_lines;
    return th;
  }
  text_freetype& tf = text_sep.emplace<text_freetype>();
  tf.font = font.value();
  tf.strings = a_lines;
  tf.front_face = front_face.value();
  return tf;
}

void text::update_sg() {
  back_area::update_sg();
  text_sep.clear();
  // Reset together with the clear that deletes its target; the early returns below leave it null,
  // which enforce_common_text_height tests for.
  text_node = nullptr;

  const float w = width.value();
  const float h_box = height.value();
  if (!(w > 0.0f) || !(h_box > 0.0f)) return;
  const std::vector<std::string>& lines = strings.values();
  bool any = false;
  for (const std::string& l : lines) any = any || !l.empty();
  if (!any) return;

  kolm::sg::color& c = text_sep.emplace<kolm::sg::color>();
  c.rgb = color.value();
  c.transparency = transparency.value();
  // Placed ahead of the text node so that it applies to it, but filled in last, once the text has
  // been measured.
  kolm::sg::matrix& m = text_sep.emplace<kolm::sg::matrix>();

  const float aw = w * width_factor.value();
  const float ah = h_box * height_factor.value();
  kolm::sg::base_text& tn = add_text_node(lines);
  text_node = &tn;

  placement p;
  // The fixed height wins over scale_to_fit, so enforce_common_text_height can leave both set.
  if (fixed_height.value()) {
    p = place_fixed(tn, text_height.value(), hjust.value(), aw);
  } else if (!scale_to_fit.value()) {
    p = place_cut(tn, lines, ah, hjust.value(), aw);
  } else {
    p = place_scaled(tn, ah, hjust.value(), aw);
  }
  tn.height = p.h;

  kolm::mat4f t;
  t.set_translate(p.tx, p.ty, 1.0f);  // in front of the back's fill
  m.mtx = t;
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
  // A hidden back does not count, which leaves the extent of the text alone.
  if (back_visible.value()) back_sep.bbox(action);
  text_sep.bbox(action);
}

void text::search(kolm::sg::search_action& action) {
  search_self(action);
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
    // Texts with no visible line or no size do not take part in the minimum. Fitted heights of
    // 0.8, 0.5 and 0.6 give m = 0.5, at which each of them still fits.
    if (any && t->text_node && t->text_node->height.value() > 0.0f && t->text_node->height.value() < m) {
      m = t->text_node->height.value();
    }
  }
  // Nothing was measured, so no text gets a fixed height.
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
  // The part of Y at right angles to X: X = (1, 0, 0) with a normalised Y of (0.6, 0.8, 0) gives
  // (0, 0.8, 0).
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
  // The last factor acts on the text first: it is scaled in its own plane, then turned, then
  // moved, so a_size does not stretch the position.
  mtx.mul_translate(a_x, a_y, a_z);
  mtx.mul_mtx(rot);
  mtx.mul_scale(a_size, a_size, 1.0f);
  a_sep.emplace<kolm::sg::matrix>().mtx = mtx;

  if (a_font == kolm::sg::font_hershey()) {
    kolm::sg::text_hershey& th = a_sep.emplace<kolm::sg::text_hershey>();
    th.encoding = a_encoding;
    th.strings.add(a_text);
    th.hjust = a_hjust;
    th.vjust = a_vjust;
  } else {
    text_freetype& tf = a_sep.emplace<text_freetype>();
    tf.font = a_font;
    tf.strings.add(a_text);
    tf.hjust = a_hjust;
    tf.vjust = a_vjust;
    tf.front_face = a_winding;
  }
}

}  // namespace sg
}  // namespace tarn
