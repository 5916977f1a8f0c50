#ifndef KOLM_CORE_PLANE_HPP
#define KOLM_CORE_PLANE_HPP

// The points p with normal . p = distance; the normal has unit length unless
// the plane was made from collinear points.

#include "core/line.hpp"
#include "core/vec.hpp"

namespace kolm {

template <class T>
class plane {
 public:
  plane() : m_normal(T(0), T(0), T(1)), m_distance(T(0)) {}
  plane(const vec3<T>& normal, T distance) : m_normal(normal), m_distance(distance) {}
  // Normal (p2 - p1) x (p3 - p1), normalised unless of length 0.
  plane(const vec3<T>& p1, const vec3<T>& p2, const vec3<T>& p3) : m_normal((p2 - p1).cross(p3 - p1)) {
    m_normal.normalize();
    m_distance = m_normal.dot(p1);
  }
  virtual ~plane() {}
  plane(const plane&) = default;
  plane& operator=(const plane&) = default;

  const vec3<T>& normal() const { return m_normal; }
  T distance() const { return m_distance; }

  // false, out untouched, for a line parallel to the plane.
  bool intersect(const line<T>& l, vec3<T>& out) const {
    const vec3<T>& p = l.position();
    const vec3<T>& d = l.direction();
    T nd = m_normal.dot(d);
    if (nd == T(0)) return false;
    T t = (m_distance - m_normal.dot(p)) / nd;
    out = p + d * t;
    return true;
  }

 protected:
  vec3<T> m_normal;
  T m_distance;
};

}  // namespace kolm

#endif
