/*
 * Builds, combines, inverts and applies 4 x 4 transforms held in one array of 16 values. The set_*
 * methods that build a transform replace the whole matrix, while products by a matrix or a
 * rotation run through _mul_mtx, and translations and scales update only the columns they touch.
 * Because products go on the right, the transform multiplied in last acts first on a point.
 * Determinant and inverse share the cofactors, and the point methods write their results over
 * their arguments.
 */
#ifndef KOLM_CORE_MAT4_HPP
#define KOLM_CORE_MAT4_HPP

// 4 x 4 matrix, column-major as OpenGL wants it: element (row r, column c) is
// at index 4c + r, the translation at 12, 13, 14. Every mul_* multiplies on the
// right: this := this x M. A default-constructed matrix is all zeros.

#include <cmath>
#include <cstddef>
#include <ostream>

namespace kolm {

template <class T>
class mat4 {
 public:
  static constexpr std::size_t dim = 16;
  mat4() {
    for (std::size_t i = 0; i < 16; ++i) m_vec[i] = T(0);
  }
  explicit mat4(const T* values16) { set_matrix(values16); }
  virtual ~mat4() {}
  mat4(const mat4&) = default;
  mat4& operator=(const mat4&) = default;

  // Multiplies column 0 of the matrix by row 0 of the adjugate; a scale by 2, 3, 4 gives 2 x 12 =
  // 24.
  virtual T determinant() const {
    T c[16];
    cofactors(c);
    return m_vec[0] * c[0] + m_vec[1] * c[4] + m_vec[2] * c[8] + m_vec[3] * c[12];
  }

  static constexpr std::size_t size() { return dim; }
  T* data() { return m_vec; }
  const T* data() const { return m_vec; }
  T& operator[](std::size_t i) { return m_vec[i]; }
  const T& operator[](std::size_t i) const { return m_vec[i]; }
  // Row and column must be below 4; value(0, 3) reads index 12, the x translation.
  T value(unsigned int r, unsigned int c) const { return m_vec[4 * c + r]; }
  void set_value(unsigned int r, unsigned int c, T v) { m_vec[4 * c + r] = v; }

  void set_matrix(const T* values16) {
    for (std::size_t i = 0; i < 16; ++i) m_vec[i] = values16[i];
  }
  void set_zero() {
    for (std::size_t i = 0; i < 16; ++i) m_vec[i] = T(0);
  }
  void set_identity() {
    set_zero();
    m_vec[0] = m_vec[5] = m_vec[10] = m_vec[15] = T(1);
  }
  void set_translate(T x, T y, T z) {
    set_identity();
    m_vec[12] = x;
    m_vec[13] = y;
    m_vec[14] = z;
  }
  void set_scale(T x, T y, T z) {
    set_zero();
    m_vec[0] = x;
    m_vec[5] = y;
    m_vec[10] = z;
    m_vec[15] = T(1);
  }
  void set_rotate(T x, T y, T z, T angle) { _set_rotate(x, y, z, angle, m_vec); }

  // Compares exactly, without a tolerance; a matrix holding a NaN is unequal even to itself.
  bool operator==(const mat4& o) const {
    for (std::size_t i = 0; i < 16; ++i)
      if (m_vec[i] != o.m_vec[i]) return false;
    return true;
  }
  bool operator!=(const mat4& o) const { return !operator==(o); }

  // this := this x M, M given as 16 column-major values.
  void _mul_mtx(const T* m) {
    // The products need the old elements after the first results have overwritten m_vec, so they
    // are taken from a copy.
    T old[16];
    for (std::size_t i = 0; i < 16; ++i) old[i] = m_vec[i];
    for (std::size_t c = 0; c < 4; ++c) {
      for (std::size_t r = 0; r < 4; ++r) {
        T s = T(0);
        for (std::size_t k = 0; k < 4; ++k) s += old[4 * k + r] * m[4 * c + k];
        m_vec[4 * c + r] = s;
      }
    }
  }
  void mul_mtx(const mat4& m) { _mul_mtx(m.m_vec); }
  mat4 operator*(const mat4& m) const {
    // The work happens in a copy, so neither operand changes and m may be this very matrix.
    mat4 r(*this);
    r._mul_mtx(m.m_vec);
    return r;
  }

  void mul_translate(T x, T y, T z) {
    // A translation factor differs from the identity only in its last column, so only column 3
    // changes. After a scale by 2, mul_translate(1, 0, 0) adds 2 to m_vec[12], not 1.
    for (std::size_t r = 0; r < 4; ++r) m_vec[12 + r] += x * m_vec[r] + y * m_vec[4 + r] + z * m_vec[8 + r];
  }
  void mul_scale(T x, T y, T z) {
    // Each factor scales a whole column; column 3 is left alone, so a translation already present
    // is not scaled.
    for (std::size_t i = 0; i < 4; ++i) {
      m_vec[i] *= x;
      m_vec[4 + i] *= y;
      m_vec[8 + i] *= z;
    }
  }
  void mul_rotate(T x, T y, T z, T angle) {
    T r[16];
    _set_rotate(x, y, z, angle, r);
    _mul_mtx(r);
  }

  // Rotation of angle (radians) about (x, y, z); the axis is used as given.
  static void _set_rotate(T x, T y, T z, T angle, T* out) {
    // A unit axis is the caller's duty, otherwise the result also distorts lengths. For the axis
    // (0, 0, 1) and a quarter turn, c = 0 and s = 1 give out[1] = 1 and out[4] = -1, so x turns
    // towards y.
    T c = std::cos(angle);
    T s = std::sin(angle);
    T omc = T(1) - c;
    out[0] = x * x + c * (T(1) - x * x);
    out[1] = omc * x * y + z * s;
    out[2] = omc * x * z - y * s;
    out[3] = T(0);
    out[4] = omc * x * y - z * s;
    out[5] = y * y + c * (T(1) - y * y);
    out[6] = omc * y * z + x * s;
    out[7] = T(0);
    out[8] = omc * x * z + y * s;
    out[9] = omc * y * z - x * s;
    out[10] = z * z + c * (T(1) - z * z);
    out[11] = T(0);
    out[12] = T(0);
    out[13] = T(0);
    out[14] = T(0);
    out[15] = T(1);
  }

  // The inverse from the adjugate; false (out unchanged) for a determinant of
  // exactly 0.
  bool invert(mat4& out) const {
    // The cofactors go to a local array and the determinant is taken before out is written, so out
    // may be this matrix.
    T c[16];
    cofactors(c);
    T det = m_vec[0] * c[0] + m_vec[1] * c[4] + m_vec[2] * c[8] + m_vec[3] * c[12];
    if (det == T(0)) return false;
    T inv = T(1) / det;
    for (std::size_t i = 0; i < 16; ++i) out.m_vec[i] = c[i] * inv;
    return true;
  }

  // Point transform without division by a fourth coordinate.
  void mul_3f(T& x, T& y, T& z) const {
    // The arguments are input and output at once, so all three results are computed before the
    // first is stored.
    T rx = m_vec[0] * x + m_vec[4] * y + m_vec[8] * z + m_vec[12];
    T ry = m_vec[1] * x + m_vec[5] * y + m_vec[9] * z + m_vec[13];
    T rz = m_vec[2] * x + m_vec[6] * y + m_vec[10] * z + m_vec[14];
    x = rx;
    y = ry;
    z = rz;
  }
  void mul_4f(T& x, T& y, T& z, T& w) const {
    T rx = m_vec[0] * x + m_vec[4] * y + m_vec[8] * z + m_vec[12] * w;
    T ry = m_vec[1] * x + m_vec[5] * y + m_vec[9] * z + m_vec[13] * w;
    T rz = m_vec[2] * x + m_vec[6] * y + m_vec[10] * z + m_vec[14] * w;
    T rw = m_vec[3] * x + m_vec[7] * y + m_vec[11] * z + m_vec[15] * w;
    x = rx;
    y = ry;
    z = rz;
    w = rw;
  }
  // Direction transform: the linear part only.
  void mul_dir_3f(T& x, T& y, T& z) const {
    // Leaving out elements 12 to 14 keeps a direction independent of any translation.
    T rx = m_vec[0] * x + m_vec[4] * y + m_vec[8] * z;
    T ry = m_vec[1] * x + m_vec[5] * y + m_vec[9] * z;
    T rz = m_vec[2] * x + m_vec[6] * y + m_vec[10] * z;
    x = rx;
    y = ry;
    z = rz;
  }

 protected:
  // c[i] is the cofactor that goes to element i of the inverse (the adjugate).
  void cofactors(T* c) const {
    // Each entry is the signed determinant of the 3 x 3 block left without one row and one column,
    // stored transposed: c[4], row 0 and column 1 of the inverse, leaves out row 1 and column 0.
    // The caller's c must not be m_vec, which is read to the last entry.
    const T* m = m_vec;
    c[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    c[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    c[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    c[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    c[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    c[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    c[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    c[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    c[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] -
           m[13] * m[3] * m[6];
    c[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    c[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    c[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    c[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] +
           m[9] * m[3] * m[6];
    c[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] -
           m[8] * m[3] * m[6];
    c[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] +
            m[8] * m[3] * m[5];
    c[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
            m[8] * m[2] * m[5];
  }

  T m_vec[16];
};

// Four lines, one per row, elements separated by "," without blanks.
template <class T>
std::ostream& operator<<(std::ostream& o, const mat4<T>& m) {
  for (unsigned int r = 0; r < 4; ++r) {
    // Steps of 4 walk along a row of the column-major storage; std::endl also flushes after each
    // row.
    o << m[r] << "," << m[4 + r] << "," << m[8 + r] << "," << m[12 + r] << std::endl;
  }
  return o;
}

class mat4f : public mat4<float> {
 public:
  mat4f() {}
  explicit mat4f(const float* values16) : mat4<float>(values16) {}
  // Not explicit, so a product, which has the type mat4<float>, converts back to mat4f by itself.
  mat4f(const mat4<float>& m) : mat4<float>(m) {}
  ~mat4f() override {}
  mat4f(const mat4f&) = default;
  mat4f& operator=(const mat4f&) = default;
};

}  // namespace kolm

#endif
