/*
 * Turns lines of text into straight line segments and hands them to the render, pick, bbox and
 * write traversals. Each traversal empties m_segs and has get_segments refill it: every line is
 * decoded into characters, measured if it is centred or right justified, then placed glyph by
 * glyph through char_segs. Measuring and drawing run through the same place(), so a line's
 * justification always matches what is drawn. The const layout methods share the scratch list
 * m_chars, so decode must directly precede the place() that uses it, and one node cannot be laid
 * out by two threads at once.
 */
#include "sg/text_hershey.hpp"

#include <limits>

#include "sg/bbox_action.hpp"
#include "sg/hershey.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/write_action.hpp"

namespace kolm {
namespace sg {

namespace {

// Caller-side scratch of one glyph: no allocation per character.
struct glyph_points {
  int polylines;
  // Points in each polyline. The points of all polylines lie end to end in xs and ys, so polyline
  // p starts at the sum of the counts before it.
  int counts[hershey::polyline_room];
  float xs[hershey::point_room];
  float ys[hershey::point_room];
  float advance;
};

// Fills g, which is uninitialised until then. A font other than greek or special falls back to the
// latin glyphs.
void lookup(char c, font_type f, float size, glyph_points& g) {
  if (f == greek) {
    hershey::greek_char_points(c, size, g.polylines, g.counts, g.xs, g.ys, g.advance);
  } else if (f == special) {
    hershey::extract(hershey::kind_special, 1, c, size, g.polylines, g.counts, g.xs, g.ys, g.advance);
  } else {
    hershey::latin_char_points(c, size, g.polylines, g.counts, g.xs, g.ys, g.advance);
  }
}

// An empty box has its minimum above its maximum; extend() recognises it by that.
void empty_box(float& mn_x, float& mn_y, float& mn_z, float& mx_x, float& mx_y, float& mx_z) {
  const float big = std::numeric_limits<float>::max();
  mn_x = mn_y = mn_z = big;
  mx_x = mx_y = mx_z = -big;
}

// Grows the box to hold the point. The x bounds alone tell whether it is empty, and the first
// point then becomes both corners: (2, 3, 0) gives a box from (2, 3, 0) to (2, 3, 0).
void extend(float x, float y, float z, float& mn_x, float& mn_y, float& mn_z, float& mx_x, float& mx_y, float& mx_z) {
  if (mn_x > mx_x) {  // empty
    mn_x = mx_x = x;
    mn_y = mx_y = y;
    mn_z = mx_z = z;
    return;
  }
  if (x < mn_x) mn_x = x;
  if (y < mn_y) mn_y = y;
  if (z < mn_z) mn_z = z;
  if (x > mx_x) mx_x = x;
  if (y > mx_y) mx_y = y;
  if (z > mx_z) mx_z = z;
}

}  // namespace

text_hershey::text_hershey() : encoding(encoding_none()), font(latin) { s_fields().add_to(*this); }

// The scratch lists start empty in the copy. The field values travel through s_fields(), so a
// field added to the class must be listed there too.
text_hershey::text_hershey(const text_hershey& from) : base_text(from) { s_fields().add_copies(*this, from); }

text_hershey& text_hershey::operator=(const text_hershey& from) {
  base_text::operator=(from);
  s_fields().assign(*this, from);
  return *this;
}

float text_hershey::char_segs(bool a_generate, char a_char, font_type a_font, float a_scale, bool a_bar, float a_x,
                              float a_y, std::vector<float>& a_segs, bool a_store) {
  glyph_points g;
  lookup(a_char, a_font, a_scale, g);
  // Measuring stops here: the advance is known without walking the strokes.
  if (!a_generate) return g.advance;
  float top = 0;
  int first = 0;
  // The start index moves on in the loop header, so that a polyline skipped by continue still has
  // its points stepped over.
  for (int p = 0; p < g.polylines; first += g.counts[p], p++) {
    int n = g.counts[p];
    if (n < 2) continue;
    for (int i = first; i < first + n; i++)
      if (g.ys[i] > top) top = g.ys[i];
    if (!a_store) continue;
    // n points give n - 1 segments, the inner points being stored twice: 3 points append 8 floats.
    for (int i = first; i + 1 < first + n; i++) {
      a_segs.push_back(a_x + g.xs[i]);
      a_segs.push_back(a_y + g.ys[i]);
      a_segs.push_back(a_x + g.xs[i + 1]);
      a_segs.push_back(a_y + g.ys[i + 1]);
    }
  }
  if (a_bar && a_store) {
    // The bar clears the glyph's highest point by 30 percent: with top 10 and a_y 5 it lies at 18.
    // Since top starts at 0, a glyph without strokes gets its bar on the baseline.
    float y = a_y + 1.3f * top;
    a_segs.push_back(a_x);
    a_segs.push_back(y);
    a_segs.push_back(a_x + g.advance);
    a_segs.push_back(y);
  }
  return g.advance;
}

// Bounds relative to the glyph's own origin, with the strokes and bar that char_segs would draw. A
// glyph with neither leaves the box empty, so callers must expect inverted limits.
void text_hershey::get_char_bound(char a_char, font_type a_font, float a_size, bool a_bar, float& a_mn_x, float& a_mn_y,
                                  float& a_mn_z, float& a_mx_x, float& a_mx_y, float& a_mx_z) {
  empty_box(a_mn_x, a_mn_y, a_mn_z, a_mx_x, a_mx_y, a_mx_z);
  glyph_points g;
  lookup(a_char, a_font, a_size, g);
  float top = 0;
  int first = 0;
  for (int p = 0; p < g.polylines; first += g.counts[p], p++) {
    int n = g.counts[p];
    if (n < 2) continue;
    for (int i = first; i < first + n; i++) {
      if (g.ys[i] > top) top = g.ys[i];
      extend(g.xs[i], g.ys[i], 0, a_mn_x, a_mn_y, a_mn_z, a_mx_x, a_mx_y, a_mx_z);
    }
  }
  if (a_bar) {
    extend(0, 1.3f * top, 0, a_mn_x, a_mn_y, a_mn_z, a_mx_x, a_mx_y, a_mx_z);
    extend(g.advance, 1.3f * top, 0, a_mn_x, a_mn_y, a_mn_z, a_mx_x, a_mx_y, a_mx_z);
  }
}

bool text_hershey::_truncate(const std::string& a_line, float a_height, font_type a_font, float a_width,
                             std::string& a_out) {
  a_out.clear();
  std::vector<float> none;
  float pen = 0;
  for (char c : a_line) {
    float a = char_segs(false, c, a_font, a_height, false, 0, 0, none, false);
    // The gap after the last character is not counted, and a character that would exactly reach
    // the width is dropped. With height 1, advances of 0.5 and width 1.2, two characters fit (0.5,
    // then 0.51 + 0.5 = 1.01) and the third would reach 1.52.
    if (pen + a >= a_width) break;
    a_out += c;
    pen += a + 0.01f * a_height;
  }
  return true;
}

void text_hershey::decode(const std::string& a_line, std::vector<hchar>& a_chars) const {
  a_chars.clear();
  if (encoding.value() != encoding_PAW()) {
    for (char c : a_line) {
      hchar h;
      h.character = c;
      h.font = font.value();
      a_chars.push_back(h);
    }
    return;
  }
  // The symbol set and the vertical shift stay in force until another escape changes them. Shifts
  // do not nest: a '?' after '^' replaces it.
  enum { set_latin, set_greek, set_subst } set = set_latin;
  int y_move = 0;
  bool back = false, bar = false;
  for (char c : a_line) {
    switch (c) {
      case '[': set = set_greek; continue;
      case '"': set = set_subst; continue;
      case ']':
      case '#': set = set_latin; continue;
      case '^': y_move = 1; continue;
      case '?': y_move = 2; continue;
      case '!': y_move = 0; continue;
      case '&': back = true; continue;
      case '|': bar = true; continue;
      default: break;
    }
    hchar h;
    h.y_move = y_move;
    h.back = back;
    h.bar = bar;
    // Overprint and overbar apply to one character only; they are cleared when it is emitted, not
    // by the escapes in between.
    back = bar = false;
    if (set == set_greek) {
      h.font = greek;
      h.character = c;
    } else {
      h.font = latin;
      h.character = c;
      if (set == set_subst) {
        // Entries pair up by position, so both strings must keep the same length: B becomes '|'.
        // This is how characters that serve as escapes can still be drawn; a letter not listed
        // stays itself.
        static const char from[] = "BDEFGHJKLMNWY";
        static const char to[] = "|$!#>?:;<[]&%";
        for (int i = 0; from[i]; i++)
          if (from[i] == c) h.character = to[i];
      }
    }
    a_chars.push_back(h);
  }
}

// The result is the final pen position, trailing gap included, so it is a width only when a_x is
// 0, as in the measuring calls.
float text_hershey::place(const std::vector<hchar>& a_chars, float a_height, float a_x, float a_y, bool a_draw,
                          std::vector<float>& a_segs) const {
  bool paw = encoding.value() == encoding_PAW();
  float pen = a_x;
  float prev_start = 0;
  for (const hchar& h : a_chars) {
    float scale = a_height, dy = 0;
    if (h.y_move == 1) {
      // Raised and lowered characters shrink to 0.6 and shift by as much: at height 10 they are 6
      // high, with their baseline 6 above or below.
      scale = 0.6f * a_height;
      dy = 0.6f * a_height;
    } else if (h.y_move == 2) {
      scale = 0.6f * a_height;
      dy = -0.6f * a_height;
    }
    float start = h.back ? prev_start : pen;
    prev_start = start;
    float adv =
        char_segs(a_draw, h.character, paw ? h.font : font.value(), scale, h.bar, start, a_y + dy, a_segs, a_draw);
    // The pen follows the character just placed, even an overprinted one: at height 10, an advance
    // of 8 from 0 leaves it at 8.1, and overprinting with an advance of 5 brings it back to 5.1.
    pen = start + adv + 0.01f * a_height;
  }
  if (a_chars.empty() || pen < 0) return 0;
  return pen;
}

// Appends without clearing, so callers empty the list first.
void text_hershey::get_segments(std::vector<float>& a_segs) const {
  const float h = height.value();
  float y = 0;
  if (vjust.value() == middle || vjust.value() == top) {
    float mn_x, mn_y, mn_z, mx_x, mx_y, mx_z;
    // Overwrites m_chars, so it has to stay ahead of the loop that decodes the lines to draw.
    get_bounds(h, mn_x, mn_y, mn_z, mx_x, mx_y, mx_z);
    float span = mx_y - mn_y;
    y = vjust.value() == middle ? -span / 2 : -span;
  }
  std::vector<float> none;
  for (const std::string& line : strings.values()) {
    decode(line, m_chars);
    float x = 0;
    if (hjust.value() == center || hjust.value() == right) {
      float w = place(m_chars, h, 0, 0, false, none);
      x = hjust.value() == center ? -w / 2 : -w;
    }
    place(m_chars, h, x, y, true, a_segs);
    y -= 2 * h;
  }
}

float text_hershey::y_advance(float a_height) const { return 2 * a_height; }

// Ascent and descent are taken from the latin '/', whatever font or text the node holds, so they
// stay the same from string to string.
float text_hershey::ascent(float a_height) const {
  float mn_x, mn_y, mn_z, mx_x, mx_y, mx_z;
  get_char_bound('/', latin, a_height, false, mn_x, mn_y, mn_z, mx_x, mx_y, mx_z);
  return mx_y;
}

float text_hershey::descent(float a_height) const {
  float mn_x, mn_y, mn_z, mx_x, mx_y, mx_z;
  get_char_bound('/', latin, a_height, false, mn_x, mn_y, mn_z, mx_x, mx_y, mx_z);
  // Negated, so that a depth below the baseline comes out positive.
  return -mn_y;
}

// The extent before justification: x runs from 0 to the widest line and the first baseline is at y
// 0.
void text_hershey::get_bounds(float a_height, float& a_mn_x, float& a_mn_y, float& a_mn_z, float& a_mx_x, float& a_mx_y,
                              float& a_mx_z) const {
  const std::vector<std::string>& lines = strings.values();
  if (lines.empty()) {
    empty_box(a_mn_x, a_mn_y, a_mn_z, a_mx_x, a_mx_y, a_mx_z);
    return;
  }
  std::vector<float> none;
  float widest = 0;
  for (const std::string& line : lines) {
    decode(line, m_chars);
    float w = place(m_chars, a_height, 0, 0, false, none);
    if (w > widest) widest = w;
  }
  float smn_x, smn_y, smn_z, smx_x, smx_y, smx_z;
  get_char_bound('/', latin, a_height, false, smn_x, smn_y, smn_z, smx_x, smx_y, smx_z);
  a_mn_x = 0;
  // Baselines are two heights apart: 3 lines of height 10, with '/' reaching down to -2, give -40
  // - 2 = -42. The early return above keeps size() - 1 from wrapping around.
  a_mn_y = -2 * a_height * static_cast<float>(lines.size() - 1) + smn_y;
  a_mn_z = 0;
  a_mx_x = widest;
  a_mx_y = a_height;
  a_mx_z = 0;
}

bool text_hershey::truncate(const std::string& a_line, float a_height, float a_width, std::string& a_out) const {
  return _truncate(a_line, a_height, font.value(), a_width, a_out);
}

// Traversals: the segments are laid out afresh each time.

void text_hershey::render(render_action& a_action) {
  m_segs.clear();
  get_segments(m_segs);
  if (m_segs.empty()) {
    a_action.draw_vertex_array_xy(1, 0, nullptr);
    return;
  }
  // The count is in floats, four per segment, not in points.
  a_action.draw_vertex_array_xy(1, static_cast<unsigned int>(m_segs.size()), m_segs.data());
}

void text_hershey::pick(pick_action& a_action) {
  m_segs.clear();
  get_segments(m_segs);
  const unsigned int n = static_cast<unsigned int>(m_segs.size());
  const float* xy = m_segs.empty() ? nullptr : m_segs.data();
  if (a_action.stop_at_first()) {
    a_action.add_lines_xy(n, xy, true);
    if (a_action.done()) a_action.set_picked_node(this);
    return;
  }
  // The done flag serves here as this node's own hit mark: it is cleared first so that an earlier
  // hit is not credited to this node, and again after the pick is recorded.
  a_action.set_done(false);
  a_action.zs().clear();
  a_action.add_lines_xy(n, xy, true);
  if (a_action.done()) {
    a_action.add_pick(*this, a_action.zs(), a_action.current());
    a_action.set_done(false);
  }
}

void text_hershey::bbox(bbox_action& a_action) {
  m_segs.clear();
  get_segments(m_segs);
  for (std::size_t i = 0; i + 1 < m_segs.size(); i += 2) {
    // Local copies, so that projecting leaves m_segs untouched.
    float x = m_segs[i], y = m_segs[i + 1], z = 0;
    a_action.project(x, y, z);
    a_action.add_point(x, y, z);
  }
}

bool text_hershey::write(write_action& a_action) {
  if (!a_action.beg_node(*this)) return false;
  if (!write_fields(a_action)) return false;
  if (!a_action.end_node(*this)) return false;
  // The strokes follow the closed node, and are only laid out once all of its parts were written.
  m_segs.clear();
  get_segments(m_segs);
  a_action.add_lines_xy(static_cast<unsigned int>(m_segs.size()), m_segs.empty() ? nullptr : m_segs.data(), false);
  return true;
}

}  // namespace sg
}  // namespace kolm
