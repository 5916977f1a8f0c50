/*
 * Cuts vertex arrays into points, segments and triangles and feeds them to the virtual visit
 * methods. The public methods turn a count of floats into a count of vertices or segments and pick
 * the template for two or three floats per vertex. The template sets the mode first, so visits can
 * read it, then projects the vertices and visits the pieces in array order. Vertices shared by
 * neighbouring pieces are kept and reused, not projected again.
 */
#include "sg/primitive_visitor.hpp"

#include <cstddef>

namespace kolm {
namespace sg {

namespace {

struct pt {
  float x, y, z;
};

// Vertex i of an array of S floats per vertex (S 3: x, y, z; S 2: x, y).
template <unsigned int S>
inline pt fetch(const float* a, unsigned int i) {
  // Widened before multiplying, so where size_t has 64 bits a large index does not wrap at 32.
  // With S 3, vertex 2 starts at a[6].
  const float* p = a + std::size_t(S) * i;
  if constexpr (S == 3) {
    return pt{p[0], p[1], p[2]};
  } else {
    return pt{p[0], p[1], 0.0f};
  }
}

template <unsigned int S>
inline pt projected(primitive_visitor& v, const float* a, unsigned int i) {
  // Projection changes its arguments in place, so it works on this copy and the caller's array
  // stays as it was.
  pt p = fetch<S>(a, i);
  v.project(p.x, p.y, p.z);
  return p;
}

inline bool line(primitive_visitor& v, const pt& a, const pt& b) { return v.add_line(a.x, a.y, a.z, b.x, b.y, b.z); }

inline bool triangle(primitive_visitor& v, const pt& a, const pt& b, const pt& c, bool reverse) {
  if (reverse) return v.add_triangle(c.x, c.y, c.z, b.x, b.y, b.z, a.x, a.y, a.z);
  return v.add_triangle(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
}

template <unsigned int S>
bool split_points(primitive_visitor& v, unsigned int nv, const float* a, bool stop) {
  v.set_mode(0);
  for (unsigned int i = 0; i < nv; ++i) {
    pt p = projected<S>(v, a, i);
    // The visit stands left of the &&, so it takes place in both modes; its result matters only
    // when stop is set.
    if (!v.add_point(p.x, p.y, p.z) && stop) return false;
  }
  return true;
}

template <unsigned int S>
bool split_lines(primitive_visitor& v, unsigned int nsegs, const float* a, bool stop) {
  if (!nsegs) return false;
  v.set_mode(1);
  for (unsigned int k = 0; k < nsegs; ++k) {
    // Segments share no vertices here: segment 1 uses vertices 2 and 3.
    pt p1 = projected<S>(v, a, 2 * k);
    pt p2 = projected<S>(v, a, 2 * k + 1);
    if (!line(v, p1, p2) && stop) return false;
  }
  return true;
}

template <unsigned int S>
bool split_line_strip(primitive_visitor& v, unsigned int nv, const float* a, bool stop) {
  // Returning before set_mode leaves the mode of the previous split in place.
  if (nv < 2) return false;
  v.set_mode(3);
  pt prev = projected<S>(v, a, 0);
  for (unsigned int k = 1; k < nv; ++k) {
    pt p = projected<S>(v, a, k);
    if (!line(v, prev, p) && stop) return false;
    prev = p;
  }
  return true;
}

template <unsigned int S>
bool split_line_loop(primitive_visitor& v, unsigned int nv, const float* a, bool stop) {
  if (nv < 2) return false;
  v.set_mode(2);
  // Kept to the end for the closing segment: four vertices give 0-1, 1-2, 2-3 and 3-0.
  pt first = projected<S>(v, a, 0);
  pt prev = first;
  for (unsigned int k = 1; k < nv; ++k) {
    pt p = projected<S>(v, a, k);
    if (!line(v, prev, p) && stop) return false;
    prev = p;
  }
  // The closing visit must come first in the ||, or it would be skipped when stop is not set.
  return line(v, prev, first) || !stop;
}

template <unsigned int S>
bool split_triangles(primitive_visitor& v, unsigned int nv, const float* a, bool stop, bool reverse) {
  if (nv < 3) return false;
  v.set_mode(4);
  // Vertices left over after the last full triple are ignored: 7 vertices give triangles at k 0
  // and 3.
  for (unsigned int k = 0; k + 3 <= nv; k += 3) {
    pt p1 = projected<S>(v, a, k);
    pt p2 = projected<S>(v, a, k + 1);
    pt p3 = projected<S>(v, a, k + 2);
    if (!triangle(v, p1, p2, p3, reverse) && stop) return false;
  }
  return true;
}

template <unsigned int S>
bool split_triangle_strip(primitive_visitor& v, unsigned int nv, const float* a, bool stop, bool reverse) {
  if (nv < 3) return false;
  v.set_mode(5);
  pt p0 = projected<S>(v, a, 0);
  pt p1 = projected<S>(v, a, 1);
  for (unsigned int k = 0; k + 3 <= nv; ++k) {
    pt p2 = projected<S>(v, a, k + 2);
    // Windings alternate along a strip, so odd triangles exchange their last two vertices to keep
    // one orientation. Five vertices give (0, 1, 2), (1, 3, 2) and (2, 3, 4).
    bool go = (k % 2 == 0) ? triangle(v, p0, p1, p2, reverse) : triangle(v, p0, p2, p1, reverse);
    if (!go && stop) return false;
    p0 = p1;
    p1 = p2;
  }
  return true;
}

template <unsigned int S>
bool split_triangle_fan(primitive_visitor& v, unsigned int nv, const float* a, bool stop, bool reverse) {
  if (nv < 3) return false;
  v.set_mode(6);
  pt p0 = projected<S>(v, a, 0);
  pt prev = projected<S>(v, a, 1);
  // Each further vertex closes a triangle with the first vertex and the one before it: five
  // vertices give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
  for (unsigned int k = 2; k < nv; ++k) {
    pt p = projected<S>(v, a, k);
    if (!triangle(v, p0, prev, p, reverse) && stop) return false;
    prev = p;
  }
  return true;
}

}  // namespace

bool primitive_visitor::add_points(unsigned int n, const float* xyzs, bool stop) {
  // The division drops an incomplete last vertex: 10 floats are 3 points, and the last float is
  // not read.
  return split_points<3>(*this, n / 3, xyzs, stop);
}
bool primitive_visitor::add_lines(unsigned int n, const float* xyzs, bool stop) {
  // The count passed on is of segments, not vertices, at six floats each: 15 floats give 2
  // segments.
  return split_lines<3>(*this, n / 6, xyzs, stop);
}
bool primitive_visitor::add_line_strip(unsigned int n, const float* xyzs, bool stop) {
  return split_line_strip<3>(*this, n / 3, xyzs, stop);
}
bool primitive_visitor::add_line_loop(unsigned int n, const float* xyzs, bool stop) {
  return split_line_loop<3>(*this, n / 3, xyzs, stop);
}
bool primitive_visitor::add_triangles(unsigned int n, const float* xyzs, bool stop) {
  return split_triangles<3>(*this, n / 3, xyzs, stop, false);
}
bool primitive_visitor::add_triangle_strip(unsigned int n, const float* xyzs, bool stop) {
  return split_triangle_strip<3>(*this, n / 3, xyzs, stop, false);
}
bool primitive_visitor::add_triangle_fan(unsigned int n, const float* xyzs, bool stop) {
  return split_triangle_fan<3>(*this, n / 3, xyzs, stop, false);
}

bool primitive_visitor::add_lines_xy(unsigned int n, const float* xys, bool stop) {
  if (n < 4) return false;
  return split_lines<2>(*this, n / 4, xys, stop);
}
bool primitive_visitor::add_triangle_strip_xy(unsigned int n, const float* xys, bool stop, bool reverse) {
  // Three vertices of two floats are the least that make a triangle.
  if (n < 6) return false;
  return split_triangle_strip<2>(*this, n / 2, xys, stop, reverse);
}

bool primitive_visitor::add_primitive_xy(unsigned char mode, unsigned int n, const float* xys, bool stop,
                                         bool reverse) {
  // The codes are the same ones the splitters pass to set_mode. Only the triangle modes 4 to 6 use
  // reverse; an unknown mode visits nothing and leaves mode() as it was.
  switch (mode) {
    case 0: return split_points<2>(*this, n / 2, xys, stop);
    case 1: return add_lines_xy(n, xys, stop);
    case 2: return split_line_loop<2>(*this, n / 2, xys, stop);
    case 3: return split_line_strip<2>(*this, n / 2, xys, stop);
    case 4:
      if (n < 6) return false;
      return split_triangles<2>(*this, n / 2, xys, stop, reverse);
    case 5: return add_triangle_strip_xy(n, xys, stop, reverse);
    case 6:
      if (n < 6) return false;
      return split_triangle_fan<2>(*this, n / 2, xys, stop, reverse);
    default: return false;
  }
}

}  // namespace sg
}  // namespace kolm
