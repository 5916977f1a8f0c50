/*
 * Grows an axis-aligned box around points and reports its extent and center. Emptiness is held in
 * the corners themselves, as inverted bounds, so the methods here test for it before computing
 * with them.
 */
#include "core/box3.hpp"

namespace kolm {

namespace {
const float largest = 3.4028235e38f;
}

void box3f::make_empty() {
  m_min.set_value(largest, largest, largest);
  m_max.set_value(-largest, -largest, -largest);
}

void box3f::extend_by(const vec3f& p) {
  // Both corners are replaced, so y and z bounds left in a box inverted only on x do not survive.
  if (is_empty()) {
    m_min = p;
    m_max = p;
    return;
  }
  for (unsigned int i = 0; i < 3; ++i) {
    if (p[i] < m_min[i]) m_min[i] = p[i];
    if (p[i] > m_max[i]) m_max[i] = p[i];
  }
}

vec3f box3f::center() const {
  if (is_empty()) return vec3f(0, 0, 0);
  return vec3f((m_min[0] + m_max[0]) / 2, (m_min[1] + m_max[1]) / 2, (m_min[2] + m_max[2]) / 2);
}

void box3f::get_size(float& dx, float& dy, float& dz) const {
  // Subtracting the bounds make_empty() sets would overflow to minus infinity.
  if (is_empty()) {
    dx = dy = dz = 0;
    return;
  }
  dx = m_max[0] - m_min[0];
  dy = m_max[1] - m_min[1];
  dz = m_max[2] - m_min[2];
}

void box3f::dump(std::ostream& out) const {
  if (is_empty()) {
    out << "box is empty." << std::endl;
  } else {
    out << " size " << m_max[0] - m_min[0] << " " << m_max[1] - m_min[1] << " " << m_max[2] - m_min[2] << std::endl;
  }
  out << " min " << m_min[0] << " " << m_min[1] << " " << m_min[2] << std::endl;
  out << " max " << m_max[0] << " " << m_max[1] << " " << m_max[2] << std::endl;
  vec3f c = center();
  out << " center " << c[0] << " " << c[1] << " " << c[2] << std::endl;
}

}  // namespace kolm
