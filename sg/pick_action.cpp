/*
 * Tests projected points, segments and triangles against the pick area. The splitters of
 * primitive_visitor call project for each vertex and then the add method for the piece; a hit
 * stores one depth, sets done and returns false, which ends the split only if stop was given.
 * Tests run in area coordinates, where the area is the square from -1 to 1, while depths stay as
 * projected.
 */
#include "sg/pick_action.hpp"

#include <utility>

#include "core/line.hpp"
#include "core/plane.hpp"
#include "core/vec.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

// The window size must not be zero, as it divides here, and neither may the area's width or
// height, since area_x and area_y divide by sx and sy. The centre is in the projected range -1 to
// 1: with ww 200, l 140 and r 160, cx is 300 / 200 - 1 = 0.5.
pick_action::pick_action(std::ostream& out, unsigned int ww, unsigned int wh, float l, float r, float b, float t)
    : matrix_action(out, ww, wh),
      m_l(l),
      m_r(r),
      m_b(b),
      m_t(t),
      m_stop_at_first(false),
      m_done(false),
      m_picked_node(nullptr),
      m_cx((l + r) / float(ww) - 1.0f),
      m_cy((b + t) / float(wh) - 1.0f),
      m_sx(4.0f * (r - l) / float(ww)),
      m_sy((t - b) / float(wh)) {}

bool pick_action::project(float& x, float& y, float& z) {
  float w = 1.0f;
  model_matrix().mul_4f(x, y, z, w);
  projection_matrix().mul_4f(x, y, z, w);
  // On this exit the coordinates are already transformed but not divided.
  if (w == 0.0f) return false;
  x /= w;
  y /= w;
  z /= w;
  return true;
}

bool pick_action::add_point(float x, float y, float z) {
  if (is_inside(x, y)) return hit(z);
  return true;
}

bool pick_action::segment_hits(float x1, float y1, float z1, float x2, float y2, float z2, float& z) const {
  float ax1 = area_x(x1), ay1 = area_y(y1);
  float ax2 = area_x(x2), ay2 = area_y(y2);
  bool exchanged;
  if (!ortho_clip_line(ax1, ay1, z1, ax2, ay2, z2, exchanged)) return false;
  z = z1;
  return true;
}

bool pick_action::add_line(float x1, float y1, float z1, float x2, float y2, float z2) {
  if (is_inside(x1, y1)) return hit(z1);
  if (is_inside(x2, y2)) return hit(z2);
  float z;
  // Both ends can lie outside while the middle crosses the area, as from (-3, 0) to (3, 0) in area
  // coordinates.
  if (segment_hits(x1, y1, z1, x2, y2, z2, z)) return hit(z);
  return true;
}

namespace {

// z of the cross product of (q - p) and (r - p) in the plane
inline float cross2(float px, float py, float qx, float qy, float rx, float ry) {
  // Positive when r lies to the left of the direction from p to q: p (0, 0), q (1, 0), r (0, 1)
  // gives 1.
  return (qx - px) * (ry - py) - (qy - py) * (rx - px);
}

// r and the origin strictly on the same side of the line through p and q
inline bool same_side_as_origin(float px, float py, float qx, float qy, float rx, float ry) {
  float a = cross2(px, py, qx, qy, rx, ry);
  float b = cross2(px, py, qx, qy, 0.0f, 0.0f);
  // Zero means a point on the line itself. An edge that really passes through the centre was
  // already caught by segment_hits, and a flat triangle has no inside.
  if (a == 0.0f || b == 0.0f) return false;
  return (a > 0.0f) == (b > 0.0f);
}

}  // namespace

bool pick_action::add_triangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                               float z3) {
  if (is_inside(x1, y1)) return hit(z1);
  if (is_inside(x2, y2)) return hit(z2);
  if (is_inside(x3, y3)) return hit(z3);
  float z;
  if (segment_hits(x1, y1, z1, x2, y2, z2, z)) return hit(z);
  if (segment_hits(x2, y2, z2, x3, y3, z3, z)) return hit(z);
  if (segment_hits(x1, y1, z1, x3, y3, z3, z)) return hit(z);

  // the area's centre inside the triangle
  float ax1 = area_x(x1), ay1 = area_y(y1);
  // No corner or edge touches the area by now, so the area lies wholly inside or wholly outside
  // the triangle, and testing its centre alone decides.
  float ax2 = area_x(x2), ay2 = area_y(y2);
  float ax3 = area_x(x3), ay3 = area_y(y3);
  if (!same_side_as_origin(ax1, ay1, ax2, ay2, ax3, ay3)) return true;
  if (!same_side_as_origin(ax2, ay2, ax3, ay3, ax1, ay1)) return true;
  if (!same_side_as_origin(ax3, ay3, ax1, ay1, ax2, ay2)) return true;

  // The depth of the hit is that of the triangle's plane at the area's centre, found along a line
  // parallel to z.
  plane<float> pl(vec3<float>(ax1, ay1, z1), vec3<float>(ax2, ay2, z2), vec3<float>(ax3, ay3, z3));
  line<float> ln(vec3<float>(0.0f, 0.0f, 0.0f), vec3<float>(0.0f, 0.0f, 1.0f));
  vec3<float> p;
  if (!pl.intersect(ln, p)) {
    out() << "pick_action::intersect_triangle :"
          << " failed." << std::endl;
    return true;
  }
  return hit(p[2]);
}

namespace {

inline unsigned int outcode(float x, float y) {
  unsigned int c = 0;
  if (y > 1.0f) c |= 1;
  // The comparisons are strict, so a point on the boundary gets 0 and counts as inside. The point
  // (2, -3) gets 4 | 2 = 6.
  if (y < -1.0f) c |= 2;
  if (x > 1.0f) c |= 4;
  if (x < -1.0f) c |= 8;
  return c;
}

}  // namespace

bool pick_action::ortho_clip_line(float& x1, float& y1, float& z1, float& x2, float& y2, float& z2, bool& exchanged) {
  exchanged = false;
  // Each pass puts one end on a boundary; rounding at a corner could in
  // principle bring an end back out, so the passes are bounded.
  for (int pass = 0; pass < 32; ++pass) {
    unsigned int c1 = outcode(x1, y1);
    unsigned int c2 = outcode(x2, y2);
    // A shared bit puts both ends beyond the same side, so nothing can cross. From (0, 3) to (3,
    // 0) the codes are 1 and 4; the first pass moves the first end to (2, 1), whose code 4 then
    // matches the other end's.
    if (c1 & c2) return false;
    if (!c1 && !c2) return true;
    // The steps below move end 1 only, so the end that is outside has to be in that place.
    if (!c1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
      std::swap(z1, z2);
      std::swap(c1, c2);
      exchanged = true;
    }
    float t;
    // The divisor cannot be zero: the ends share no bit, so the other end is not beyond this side.
    // From (2, 0, 0) to (0, 0, 1), t is -1 / -2 = 0.5 and end 1 becomes (1, 0, 0.5).
    if (c1 & 1) {
      t = (1.0f - y1) / (y2 - y1);
      x1 += t * (x2 - x1);
      y1 = 1.0f;
    } else if (c1 & 2) {
      t = (-1.0f - y1) / (y2 - y1);
      x1 += t * (x2 - x1);
      y1 = -1.0f;
    } else if (c1 & 4) {
      t = (1.0f - x1) / (x2 - x1);
      y1 += t * (y2 - y1);
      x1 = 1.0f;
    } else {
      t = (-1.0f - x1) / (x2 - x1);
      y1 += t * (y2 - y1);
      x1 = -1.0f;
    }
    z1 += t * (z2 - z1);
  }
  return false;
}

void pick_action::dump_picks() const {
  out() << "kolm::sg::pick_action :"
        << " number of picks " << m_picks.size() << std::endl;
  for (const pick_element& e : m_picks) {
    out() << "  " << (e.node() ? e.node()->s_cls() : std::string());
    // Depths are printed in stored order, not sorted from near to far.
    for (float z : e.zs()) out() << "  " << z;
    out() << std::endl;
  }
}

}  // namespace sg
}  // namespace kolm
