#ifndef KOLM_CORE_COLORF_HPP
#define KOLM_CORE_COLORF_HPP

// Red, green, blue, each 0 to 1, in the x, y, z places. No alpha: users carry
// transparency separately.

#include "core/vec.hpp"

namespace kolm {

class colorf : public vec3f {
 public:
  colorf() {}
  colorf(float r, float g, float b) : vec3f(r, g, b) {}
  colorf(const vec3<float>& v) : vec3f(v) {}
  ~colorf() override {}
  colorf(const colorf&) = default;
  colorf& operator=(const colorf&) = default;

  float& r() { return m_data[0]; }
  float& g() { return m_data[1]; }
  float& b() { return m_data[2]; }
  const float& r() const { return m_data[0]; }
  const float& g() const { return m_data[1]; }
  const float& b() const { return m_data[2]; }
  void set_r(float v) { m_data[0] = v; }
  void set_g(float v) { m_data[1] = v; }
  void set_b(float v) { m_data[2] = v; }
};

}  // namespace kolm

#endif
