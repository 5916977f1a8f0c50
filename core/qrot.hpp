/*
 * Keeps a rotation as four numbers, combines rotations by quaternion products and applies them
 * through a matrix. An axis and angle become a quaternion in set_value, operator*= joins two, and
 * value writes the matrix that mul_vec then uses on a vector. Results are pure rotations only for
 * unit quaternions: set_value and products scale to unit length unless the length is 0, while
 * values given directly are stored as they are.
 */
#ifndef KOLM_CORE_QROT_HPP
#define KOLM_CORE_QROT_HPP

// Rotation as a quaternion (x, y, z, w); the default is the identity.

#include <cmath>
#include <ostream>

#include "core/mat4.hpp"
#include "core/vec.hpp"

namespace kolm {

template <class T>
class qrot {
 public:
  qrot() : m_quat(T(0), T(0), T(0), T(1)) {}
  qrot(T x, T y, T z, T w) : m_quat(x, y, z, w) {}
  explicit qrot(const vec4<T>& q) : m_quat(q) {}
  // Angle in radians about the axis, normalised when not of length 0; a zero
  // axis gives the quaternion (0, 0, 0, 0).
  qrot(const vec3<T>& axis, T angle) { set_value(axis, angle); }
  virtual ~qrot() {}
  qrot(const qrot&) = default;
  qrot& operator=(const qrot&) = default;

  const vec4<T>& quat() const { return m_quat; }
  vec4<T>& quat() { return m_quat; }
  void set_quat(T x, T y, T z, T w) { m_quat.set_value(x, y, z, w); }

  void set_value(const vec3<T>& axis, T angle) {
    vec3<T> a(axis);
    T l = a.length();
    if (l == T(0)) {
      m_quat.set_value(T(0), T(0), T(0), T(0));
      return;
    }
    a *= T(1) / l;
    // Half the angle goes in because the quaternion acts twice on a vector; a half turn about z
    // gives (0, 0, 1, 0).
    T s = std::sin(angle / T(2));
    m_quat.set_value(a[0] * s, a[1] * s, a[2] * s, std::cos(angle / T(2)));
  }

  bool operator==(const qrot& o) const { return m_quat == o.m_quat; }
  bool operator!=(const qrot& o) const { return !operator==(o); }

  // this := this q (Hamilton product), then normalised.
  qrot& operator*=(const qrot& q) {
    // Both operands are copied first, so q may be this same object. In the product this x q, q
    // turns a vector first.
    T x1 = m_quat[0], y1 = m_quat[1], z1 = m_quat[2], w1 = m_quat[3];
    T x2 = q.m_quat[0], y2 = q.m_quat[1], z2 = q.m_quat[2], w2 = q.m_quat[3];
    m_quat.set_value(w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2, w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2,
                     w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2, w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2);
    T l = m_quat.length();
    // Rescaling stops rounding errors from building up over many products; a zero product stays
    // zero.
    if (l != T(0)) {
      T inv = T(1) / l;
      for (unsigned int i = 0; i < 4; ++i) m_quat[i] *= inv;
    }
    return *this;
  }
  qrot operator*(const qrot& q) const {
    qrot r(*this);
    r *= q;
    return r;
  }
  void mul(const qrot& q) { operator*=(q); }

  // (-x, -y, -z, w) divided by the length; false for the zero quaternion.
  bool inverse(qrot& out) const {
    T l = m_quat.length();
    if (l == T(0)) return false;
    out.m_quat.set_value(-m_quat[0] / l, -m_quat[1] / l, -m_quat[2] / l, m_quat[3] / l);
    return true;
  }
  qrot inverse() const {
    qrot r(T(0), T(0), T(0), T(0));
    inverse(r);
    return r;
  }

  void value(mat4<T>& m) const {
    T x = m_quat[0], y = m_quat[1], z = m_quat[2], w = m_quat[3];
    m.set_zero();
    // Each term is a product of two components, so q and -q give the same matrix. A quaternion of
    // length L scales vectors by L squared, with the same factor in m[15].
    m[0] = w * w + x * x - y * y - z * z;
    m[1] = T(2) * (x * y + w * z);
    m[2] = T(2) * (x * z - w * y);
    m[4] = T(2) * (x * y - w * z);
    m[5] = w * w - x * x + y * y - z * z;
    m[6] = T(2) * (y * z + w * x);
    m[8] = T(2) * (x * z + w * y);
    m[9] = T(2) * (y * z - w * x);
    m[10] = w * w - x * x - y * y + z * z;
    m[15] = x * x + y * y + z * z + w * w;
  }

  // The vector rotated: the rotation's matrix applied to it.
  void mul_vec(const vec3<T>& in, vec3<T>& out) const {
    mat4<T> m;
    value(m);
    // Copies, since mul_dir_3f writes over its arguments; in and out may be the same vector.
    T x = in[0], y = in[1], z = in[2];
    m.mul_dir_3f(x, y, z);
    out.set_value(x, y, z);
  }
  vec3<T> rotate(const vec3<T>& in) const {
    vec3<T> out;
    mul_vec(in, out);
    return out;
  }

 protected:
  vec4<T> m_quat;
};

template <class T>
std::ostream& operator<<(std::ostream& o, const qrot<T>& q) {
  return o << q.quat();
}

class rotf : public qrot<float> {
 public:
  rotf() {}
  rotf(float x, float y, float z, float w) : qrot<float>(x, y, z, w) {}
  rotf(const vec3<float>& axis, float angle) : qrot<float>(axis, angle) {}
  // Lets a product, of type qrot<float>, be assigned to a rotf.
  rotf(const qrot<float>& q) : qrot<float>(q) {}
  ~rotf() override {}
  rotf(const rotf&) = default;
  rotf& operator=(const rotf&) = default;
};

}  // namespace kolm

#endif
