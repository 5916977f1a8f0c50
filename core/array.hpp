#ifndef KOLM_CORE_ARRAY_HPP
#define KOLM_CORE_ARRAY_HPP

// Multi-dimensional array kept as one flat list, the first index varying
// fastest. A value of an array kind owns one of these.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kolm {

// Largest number of elements an array may hold: sizes come from outside
// (expression arguments), so they are checked before anything is allocated.
inline std::size_t array_max_count() { return std::size_t(1) << 24; }

// The element count of the dimensions; false when it, or the product of the
// first dimensions (a stride), exceeds array_max_count().
bool array_count(const std::vector<unsigned int>& dims, std::size_t& count);

template <class T>
class array {
 public:
  typedef std::vector<unsigned int> uints_t;

  // Every element is T(); with no dimension every list stays empty. Sizes
  // that array_count refuses give that empty state too.
  explicit array(const uints_t& dims) {
    std::size_t count = 0;
    if (dims.empty() || !array_count(dims, count)) return;
    m_dims = dims;
    m_offsets.resize(dims.size(), 0);
    std::uint64_t offset = 1;
    for (std::size_t i = 0; i < dims.size(); ++i) {
      m_offsets[i] = static_cast<unsigned int>(offset);
      offset *= dims[i];
    }
    m_vector.assign(count, T());
    m_is.assign(dims.size(), 0);
  }
  virtual ~array() {}

  array(const array&) = default;
  array& operator=(const array&) = default;

  const uints_t& dims() const { return m_dims; }
  const uints_t& offsets() const { return m_offsets; }
  const std::vector<T>& vector() const { return m_vector; }
  std::vector<T>& vector() { return m_vector; }
  std::size_t size() const { return m_vector.size(); }

  // Element at the indices; false when an index is out of its dimension.
  bool value(const uints_t& is, T& v) const {
    std::size_t off = 0;
    if (!offset(is, off)) return false;
    v = m_vector[off];
    return true;
  }
  bool set_value(const uints_t& is, const T& v) {
    std::size_t off = 0;
    if (!offset(is, off)) return false;
    m_vector[off] = v;
    return true;
  }

 protected:
  bool offset(const uints_t& is, std::size_t& off) const {
    off = 0;
    if (is.size() != m_dims.size() || m_vector.empty()) return false;
    for (std::size_t i = 0; i < is.size(); ++i) {
      if (is[i] >= m_dims[i]) return false;
      off += std::size_t(is[i]) * m_offsets[i];
    }
    return true;
  }

 protected:
  uints_t m_dims;
  uints_t m_offsets;
  std::vector<T> m_vector;
  uints_t m_is;  // index scratch
};

}  // namespace kolm

#endif
