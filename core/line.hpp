#ifndef KOLM_CORE_LINE_HPP
#define KOLM_CORE_LINE_HPP

// A point and a direction (not normalised).

#include "core/vec.hpp"

namespace kolm {

template <class T>
class line {
 public:
  line() : m_pos(T(0), T(0), T(0)), m_dir(T(0), T(0), T(0)) {}
  line(const vec3<T>& pos, const vec3<T>& dir) : m_pos(pos), m_dir(dir) {}
  virtual ~line() {}
  line(const line&) = default;
  line& operator=(const line&) = default;

  // The line from p0 towards p1 (direction p1 - p0).
  static line from_points(const vec3<T>& p0, const vec3<T>& p1) { return line(p0, p1 - p0); }

  void set_value(const vec3<T>& pos, const vec3<T>& dir) {
    m_pos = pos;
    m_dir = dir;
  }
  const vec3<T>& position() const { return m_pos; }
  const vec3<T>& direction() const { return m_dir; }

 protected:
  vec3<T> m_pos;
  vec3<T> m_dir;
};

}  // namespace kolm

#endif
