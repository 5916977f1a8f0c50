/*
 * Vectors of two, three and four components hold their values in a plain array and offer
 * arithmetic that works component by component, along with dot product and length. Length is built
 * on dot, and inequality on equality, so a change to one carries over to the other. The templates
 * return template types from their operators; the float classes at the end derive from them and
 * convert such results back implicitly.
 */
#ifndef KOLM_CORE_VEC_HPP
#define KOLM_CORE_VEC_HPP

// Small fixed-size vectors. Equality is exact, component by component: fields
// use it to decide whether a new value differs from the old one.

#include <cmath>
#include <cstddef>
#include <ostream>

namespace kolm {

// Has compound assignment but no unary minus, cross product or normalize; those exist for three
// components.
template <class T>
class vec2 {
 public:
  static constexpr std::size_t dim = 2;
  vec2() : m_data{T(0), T(0)} {}
  vec2(T x, T y) : m_data{x, y} {}
  // The virtual destructor adds hidden data to the object, so its size exceeds that of its
  // components. Code that needs raw numbers must use data() and not the object's address.
  virtual ~vec2() {}
  vec2(const vec2&) = default;
  vec2& operator=(const vec2&) = default;

  static constexpr std::size_t size() { return dim; }
  // Points at dim contiguous components inside the object, valid as long as the object lives.
  T* data() { return m_data; }
  const T* data() const { return m_data; }
  // The index is not checked; it must be below dim.
  T& operator[](std::size_t i) { return m_data[i]; }
  const T& operator[](std::size_t i) const { return m_data[i]; }

  // Returns a reference, so v.x() = 1 changes the vector.
  T& x() { return m_data[0]; }
  T& y() { return m_data[1]; }
  const T& x() const { return m_data[0]; }
  const T& y() const { return m_data[1]; }
  void set_value(T x, T y) {
    m_data[0] = x;
    m_data[1] = y;
  }

  // Ordinary floating-point comparison applies: 0.0 equals -0.0, and a vector with a NaN component
  // differs even from itself, so it counts as changed on each comparison.
  bool operator==(const vec2& o) const { return m_data[0] == o.m_data[0] && m_data[1] == o.m_data[1]; }
  bool operator!=(const vec2& o) const { return !operator==(o); }

  vec2 operator+(const vec2& o) const { return vec2(m_data[0] + o.m_data[0], m_data[1] + o.m_data[1]); }
  vec2 operator-(const vec2& o) const { return vec2(m_data[0] - o.m_data[0], m_data[1] - o.m_data[1]); }
  // The factor stands on the right; the product of two vectors is dot().
  vec2 operator*(T a) const { return vec2(m_data[0] * a, m_data[1] * a); }
  vec2& operator+=(const vec2& o) {
    m_data[0] += o.m_data[0];
    m_data[1] += o.m_data[1];
    return *this;
  }
  vec2& operator-=(const vec2& o) {
    m_data[0] -= o.m_data[0];
    m_data[1] -= o.m_data[1];
    return *this;
  }
  // The factor is taken by value, so it may be one of this vector's own components: (2, 3) times
  // its own x gives (4, 6). By reference the second component would be multiplied by the new x, 4,
  // and give 12.
  vec2& operator*=(T a) {
    m_data[0] *= a;
    m_data[1] *= a;
    return *this;
  }
  T dot(const vec2& o) const { return m_data[0] * o.m_data[0] + m_data[1] * o.m_data[1]; }
  // For (3, 4) this is the root of 25, which is 5. With an integer T the root is cut to a whole
  // number.
  T length() const { return std::sqrt(dot(*this)); }

 protected:
  T m_data[2];
};

// The fullest of the three templates: it adds negation, cross product and in-place normalization.
template <class T>
class vec3 {
 public:
  static constexpr std::size_t dim = 3;
  vec3() : m_data{T(0), T(0), T(0)} {}
  vec3(T x, T y, T z) : m_data{x, y, z} {}
  virtual ~vec3() {}
  vec3(const vec3&) = default;
  vec3& operator=(const vec3&) = default;

  static constexpr std::size_t size() { return dim; }
  T* data() { return m_data; }
  const T* data() const { return m_data; }
  T& operator[](std::size_t i) { return m_data[i]; }
  const T& operator[](std::size_t i) const { return m_data[i]; }

  T& x() { return m_data[0]; }
  T& y() { return m_data[1]; }
  T& z() { return m_data[2]; }
  const T& x() const { return m_data[0]; }
  const T& y() const { return m_data[1]; }
  const T& z() const { return m_data[2]; }
  void set_value(T x, T y, T z) {
    m_data[0] = x;
    m_data[1] = y;
    m_data[2] = z;
  }

  // Exact like the other sizes, so two vectors that differ by a rounding error are unequal.
  bool operator==(const vec3& o) const {
    return m_data[0] == o.m_data[0] && m_data[1] == o.m_data[1] && m_data[2] == o.m_data[2];
  }
  bool operator!=(const vec3& o) const { return !operator==(o); }

  vec3 operator+(const vec3& o) const {
    return vec3(m_data[0] + o.m_data[0], m_data[1] + o.m_data[1], m_data[2] + o.m_data[2]);
  }
  vec3 operator-(const vec3& o) const {
    return vec3(m_data[0] - o.m_data[0], m_data[1] - o.m_data[1], m_data[2] - o.m_data[2]);
  }
  vec3 operator-() const { return vec3(-m_data[0], -m_data[1], -m_data[2]); }
  vec3 operator*(T a) const { return vec3(m_data[0] * a, m_data[1] * a, m_data[2] * a); }
  // Each step reads and writes one index, so adding a vector to itself doubles it correctly.
  vec3& operator+=(const vec3& o) {
    for (std::size_t i = 0; i < 3; ++i) m_data[i] += o.m_data[i];
    return *this;
  }
  vec3& operator-=(const vec3& o) {
    for (std::size_t i = 0; i < 3; ++i) m_data[i] -= o.m_data[i];
    return *this;
  }
  vec3& operator*=(T a) {
    for (std::size_t i = 0; i < 3; ++i) m_data[i] *= a;
    return *this;
  }

  T dot(const vec3& o) const { return m_data[0] * o.m_data[0] + m_data[1] * o.m_data[1] + m_data[2] * o.m_data[2]; }
  // The order matters, as swapping the operands flips the sign: (1, 0, 0) cross (0, 1, 0) gives
  // (0, 0, 1). Parallel vectors give zero. The result is a new vector, so a = a.cross(b) works.
  vec3 cross(const vec3& o) const {
    return vec3(m_data[1] * o.m_data[2] - m_data[2] * o.m_data[1], m_data[2] * o.m_data[0] - m_data[0] * o.m_data[2],
                m_data[0] * o.m_data[1] - m_data[1] * o.m_data[0]);
  }
  T length() const { return std::sqrt(dot(*this)); }

  // Divides by the length and returns it; a zero vector is left as it is.
  T normalize() {
    // Taken once before the loop, because the divisions change the components it depends on. (0,
    // 3, 4) becomes (0, 0.6, 0.8) and 5 is returned.
    T l = length();
    // Avoids dividing by zero; a caller can recognise the zero vector by the returned 0.
    if (l == T(0)) return T(0);
    for (std::size_t i = 0; i < 3; ++i) m_data[i] /= l;
    return l;
  }

 protected:
  T m_data[3];
};

// Offers no compound assignment, so a sum has to be written as v = v + o.
template <class T>
class vec4 {
 public:
  static constexpr std::size_t dim = 4;
  vec4() : m_data{T(0), T(0), T(0), T(0)} {}
  vec4(T x, T y, T z, T w) : m_data{x, y, z, w} {}
  virtual ~vec4() {}
  vec4(const vec4&) = default;
  vec4& operator=(const vec4&) = default;

  static constexpr std::size_t size() { return dim; }
  T* data() { return m_data; }
  const T* data() const { return m_data; }
  T& operator[](std::size_t i) { return m_data[i]; }
  const T& operator[](std::size_t i) const { return m_data[i]; }

  T& x() { return m_data[0]; }
  T& y() { return m_data[1]; }
  T& z() { return m_data[2]; }
  T& w() { return m_data[3]; }
  const T& x() const { return m_data[0]; }
  const T& y() const { return m_data[1]; }
  const T& z() const { return m_data[2]; }
  const T& w() const { return m_data[3]; }
  void set_value(T x, T y, T z, T w) {
    m_data[0] = x;
    m_data[1] = y;
    m_data[2] = z;
    m_data[3] = w;
  }

  bool operator==(const vec4& o) const {
    return m_data[0] == o.m_data[0] && m_data[1] == o.m_data[1] && m_data[2] == o.m_data[2] && m_data[3] == o.m_data[3];
  }
  bool operator!=(const vec4& o) const { return !operator==(o); }

  vec4 operator+(const vec4& o) const {
    return vec4(m_data[0] + o.m_data[0], m_data[1] + o.m_data[1], m_data[2] + o.m_data[2], m_data[3] + o.m_data[3]);
  }
  vec4 operator-(const vec4& o) const {
    return vec4(m_data[0] - o.m_data[0], m_data[1] - o.m_data[1], m_data[2] - o.m_data[2], m_data[3] - o.m_data[3]);
  }
  vec4 operator*(T a) const { return vec4(m_data[0] * a, m_data[1] * a, m_data[2] * a, m_data[3] * a); }
  // The fourth component counts like the others, here and in length(): (1, 2, 2, 4) has length 5.
  // Nothing divides by w.
  T dot(const vec4& o) const {
    return m_data[0] * o.m_data[0] + m_data[1] * o.m_data[1] + m_data[2] * o.m_data[2] + m_data[3] * o.m_data[3];
  }
  T length() const { return std::sqrt(dot(*this)); }

 protected:
  T m_data[4];
};

// Components are separated by one space, without brackets or a trailing space, and follow the
// stream's own precision. The float classes print through these templates too, since deduction
// accepts a derived class.
template <class T>
std::ostream& operator<<(std::ostream& o, const vec2<T>& v) {
  return o << v[0] << " " << v[1];
}
template <class T>
std::ostream& operator<<(std::ostream& o, const vec3<T>& v) {
  return o << v[0] << " " << v[1] << " " << v[2];
}
template <class T>
std::ostream& operator<<(std::ostream& o, const vec4<T>& v) {
  return o << v[0] << " " << v[1] << " " << v[2] << " " << v[3];
}

// A distinct class and not an alias, so constructors and assignment are declared again here.
class vec2f : public vec2<float> {
 public:
  vec2f() {}
  vec2f(float x, float y) : vec2<float>(x, y) {}
  // Deliberately not explicit: a + b yields a vec2<float>, and this conversion lets it be assigned
  // to a vec2f.
  vec2f(const vec2<float>& v) : vec2<float>(v) {}
  ~vec2f() override {}
  vec2f(const vec2f&) = default;
  vec2f& operator=(const vec2f&) = default;
};

class vec3f : public vec3<float> {
 public:
  // The base constructor sets the components to zero.
  vec3f() {}
  vec3f(float x, float y, float z) : vec3<float>(x, y, z) {}
  // Lets results such as a.cross(b) or -a, which are of type vec3<float>, initialise a vec3f.
  vec3f(const vec3<float>& v) : vec3<float>(v) {}
  ~vec3f() override {}
  vec3f(const vec3f&) = default;
  vec3f& operator=(const vec3f&) = default;
};

class vec4f : public vec4<float> {
 public:
  vec4f() {}
  vec4f(float x, float y, float z, float w) : vec4<float>(x, y, z, w) {}
  // Needed for the same reason as in the smaller classes: sums, differences and scaled vectors
  // come back as vec4<float>.
  vec4f(const vec4<float>& v) : vec4<float>(v) {}
  ~vec4f() override {}
  vec4f(const vec4f&) = default;
  vec4f& operator=(const vec4f&) = default;
};

}  // namespace kolm

#endif
