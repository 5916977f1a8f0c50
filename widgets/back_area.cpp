/*
 * Generates the rectangles behind the widgets and supplies the picking helpers that make a
 * composite answer as one node. A traversal calls update_if_touched(), which refills back_sep
 * through update_sg(), and then passes the action on to back_sep. nodekit_pick() runs a pick over
 * a private group and credits its hits to the outer node, while pick_rectangle() tests a bare
 * rectangle without any generated shapes. Both have one branch for stopping at the first hit and
 * one for collecting hits.
 */
#include "widgets/back_area.hpp"

#include <vector>

#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/normal.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/search_action.hpp"
#include "sg/vertices.hpp"

namespace kolm {
namespace sg {

back_area::back_area()
    : width(1.0f),
      height(1.0f),
      back_color(colorf(1.0f, 1.0f, 1.0f)),
      back_transparency(0.0f),
      border_visible(true),
      border_color(colorf(0.0f, 0.0f, 0.0f)),
      back_shadow(0.0f) {
  s_fields().add_to(*this);
}

back_area::back_area(const back_area& from) : node(from) { s_fields().add_copies(*this, from); }

// back_sep is not assigned; it belongs to this object's own generated state.
back_area& back_area::operator=(const back_area& from) {
  if (&from == this) return *this;
  node::operator=(from);
  s_fields().assign(*this, from);
  return *this;
}

void back_area::add_fill(separator& sep, const colorf& rgb, float transparency, float xmin, float xmax, float ymin,
                         float ymax, float z) {
  color& c = sep.emplace<color>();
  c.rgb = rgb;
  c.transparency = transparency;
  sep.emplace<normal>();  // (0, 0, 1) as constructed
  vertices& v = sep.emplace<vertices>();
  v.mode = 6;
  v.add(xmin, ymin, z);
  v.add(xmax, ymin, z);
  v.add(xmax, ymax, z);
  v.add(xmin, ymax, z);
}

void back_area::add_outline(separator& sep, const colorf& rgb, float xmin, float xmax, float ymin, float ymax,
                            float z) {
  color& c = sep.emplace<color>();
  c.rgb = rgb;
  c.transparency = 0.0f;
  draw_style& ds = sep.emplace<draw_style>();
  ds.style = draw_style::lines;
  ds.line_width = 1.0f;
  vertices& v = sep.emplace<vertices>();
  v.mode = 3;
  v.add(xmin, ymin, z);
  v.add(xmax, ymin, z);
  v.add(xmax, ymax, z);
  v.add(xmin, ymax, z);
  // The strip does not close itself, so the first corner is repeated as a fifth point.
  v.add(xmin, ymin, z);
}

void back_area::update_sg() {
  back_sep.clear();
  const float w = width.value();
  const float h = height.value();
  // Written as a negated comparison so that NaN is refused too; back_sep stays empty.
  if (!(w > 0.0f) || !(h > 0.0f)) return;

  const float xmin = -w * 0.5f, xmax = w * 0.5f;
  const float ymin = -h * 0.5f, ymax = h * 0.5f;

  if (back_shadow.value() != 0.0f) {
    // The offset is taken from the width for both axes, to the right and down: width 2 and shadow
    // 0.05 shift it by 0.1 each way, whatever the height.
    const float d = w * back_shadow.value();
    add_fill(back_sep, colorf(0.0f, 0.0f, 0.0f), back_transparency.value(), xmin + d, xmax + d, ymin - d, ymax - d,
             -0.05f);
  }
  add_fill(back_sep, back_color.value(), back_transparency.value(), xmin, xmax, ymin, ymax, 0.0f);
  // the border is always opaque
  if (border_visible.value()) add_outline(back_sep, border_color.value(), xmin, xmax, ymin, ymax, 1.0f);
}

void back_area::render(render_action& action) {
  update_if_touched();
  back_sep.render(action);
}

void back_area::pick(pick_action& action) {
  update_if_touched();
  back_sep.pick(action);
}

void back_area::search(search_action& action) {
  // The node tests itself first, so a search already satisfied by it skips the rebuild.
  node::search(action);
  if (action.done()) return;
  update_if_touched();
  back_sep.search(action);
}

void back_area::search_parts(search_action& action, bool back, separator& own) {
  if (back) {
    back_sep.search(action);
    if (action.done()) return;
  }
  own.search(action);
}

void nodekit_pick(pick_action& a_action, group& g, node& n) {
  if (a_action.stop_at_first()) {
    g.pick(a_action);
    if (a_action.done()) {
      // The pick inside g may have named a generated shape; n takes its place, with the state
      // current at this level.
      a_action.set_picked_node(&n);
      a_action.picked() = a_action.current();
    }
    return;
  }
  // A private action at the same place in the scene, with no result of its
  // own yet; its hits are handed over carrying the composite node.
  // The caller's results are set aside while it is copied, so a pick over
  // many widgets does not copy every earlier result once per widget.
  std::vector<pick_element> results;
  results.swap(a_action.picks());
  pick_action p(a_action);
  // The earlier results are back in place before add_pick() below adds to them.
  results.swap(a_action.picks());
  // The copy inherits the caller's done flag, picked node and depths; clearing them keeps an
  // earlier hit from passing for one inside g.
  p.set_done(false);
  p.set_picked_node(nullptr);
  p.zs().clear();
  g.pick(p);
  // If both the fill and the border are hit, n is added twice, each time with that hit's own
  // depths and state.
  for (const pick_element& e : p.picks()) a_action.add_pick(n, e.zs(), e.state());
}

void pick_rectangle(pick_action& a_action, node& n, float half_w, float half_h) {
  // Four corners of three floats, counter-clockwise; the 12 passed below counts floats, not
  // points.
  const float xyzs[12] = {-half_w, -half_h, 0.0f, half_w, -half_h, 0.0f, half_w, half_h, 0.0f, -half_w, half_h, 0.0f};
  if (a_action.stop_at_first()) {
    a_action.add_triangle_fan(12, xyzs, true);
    if (a_action.done()) {
      a_action.set_picked_node(&n);
      a_action.picked() = a_action.current();
    }
    return;
  }
  // The caller's action is used directly here, so depths and flag are reset to make done() speak
  // for this rectangle alone.
  a_action.zs().clear();
  a_action.set_done(false);
  a_action.add_triangle_fan(12, xyzs, true);
  if (a_action.done()) {
    a_action.add_pick(n, a_action.zs(), a_action.current());
    // Cleared again so that the hit does not look like the end of a collecting pick.
    a_action.set_done(false);
  }
}

}  // namespace sg
}  // namespace kolm
