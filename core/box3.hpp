#ifndef KOLM_CORE_BOX3_HPP
#define KOLM_CORE_BOX3_HPP

// Axis-aligned box; empty while the minimum x exceeds the maximum x. A new box
// is empty.

#include <ostream>

#include "core/vec.hpp"

namespace kolm {

class box3f {
 public:
  box3f() { make_empty(); }
  box3f(const vec3f& a_min, const vec3f& a_max) : m_min(a_min), m_max(a_max) {}
  virtual ~box3f() {}
  box3f(const box3f&) = default;
  box3f& operator=(const box3f&) = default;

  const vec3f& mn() const { return m_min; }
  const vec3f& mx() const { return m_max; }
  void set_bounds(const vec3f& a_min, const vec3f& a_max) {
    m_min = a_min;
    m_max = a_max;
  }
  void set_bounds(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z) {
    m_min.set_value(min_x, min_y, min_z);
    m_max.set_value(max_x, max_y, max_z);
  }

  void make_empty();
  bool is_empty() const { return m_min[0] > m_max[0]; }

  // An empty box becomes the point; otherwise each side widens to include it.
  void extend_by(const vec3f& p);
  void extend_by(float x, float y, float z) { extend_by(vec3f(x, y, z)); }
  void extend_by(const box3f& b) {
    if (b.is_empty()) return;
    extend_by(b.m_min);
    extend_by(b.m_max);
  }

  // Half the sum of the corners; 0 0 0 for an empty box.
  vec3f center() const;
  void center(vec3f& c) const { c = center(); }
  // Maximum minus minimum on each axis; 0 for an empty box.
  void get_size(float& dx, float& dy, float& dz) const;

  bool operator==(const box3f& o) const { return m_min == o.m_min && m_max == o.m_max; }
  bool operator!=(const box3f& o) const { return !operator==(o); }

  void dump(std::ostream& out) const;

 protected:
  vec3f m_min;
  vec3f m_max;
};

}  // namespace kolm

#endif
