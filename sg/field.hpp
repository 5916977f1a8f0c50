/*
 * Builds node fields in three layers. The base holds the touched flag and the interface for
 * writing, reading and dumping; the middle layer, one class for single values and one for lists,
 * stores the data and decides when a change touches the field; the leaf classes pick the buffer
 * call that suits their type. Assigning a plain value can raise the flag but does not lower it,
 * while assigning another field sets it either way. Reading stores directly into the value and
 * leaves the flag as it was.
 */
#ifndef KOLM_SG_FIELD_HPP
#define KOLM_SG_FIELD_HPP

// Fields: node members holding a value (or a list of values) and a touched
// flag. Composite nodes rebuild their private sub-graphs when a registered
// field is touched, so every assignment compares before it copies: setting an
// unchanged value must not trigger a rebuild.

#include <cstddef>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "core/colorf.hpp"
#include "core/img.hpp"
#include "core/mat4.hpp"
#include "core/qrot.hpp"
#include "core/vec.hpp"
#include "sg/io.hpp"

namespace kolm {
namespace sg {

class field {
 public:
  // False from write or read means that the buffer call failed or the data did not fit the field.
  // The dump overrides return true, even those that print nothing.
  virtual bool write(io::iwbuf& buffer) = 0;
  virtual bool read(io::irbuf& buffer) = 0;
  virtual bool dump(std::ostream& out) = 0;
  virtual ~field() {}

  bool touched() const { return m_touched; }
  void touch() { m_touched = true; }
  void reset_touched() { m_touched = false; }

 protected:
  // Starts touched so that a node which has built nothing from the field yet sees it as changed.
  field() : m_touched(true) {}
  // a copy is always touched, whatever the source's flag
  field(const field&) : m_touched(true) {}
  // the flag is decided by the typed assignments below
  field& operator=(const field&) { return *this; }

  bool m_touched;
};

namespace detail {

// The value type's own equality; a NaN never equals anything, itself included.
template <class T>
inline bool field_equal(const T& a, const T& b) {
  return a == b;
}

// Sizes are compared first, then elements in order, so {1, 2} and {2, 1} differ.
template <class T>
inline bool field_equal_lists(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!field_equal(a[i], b[i])) return false;
  }
  return true;
}

template <class T>
inline void dump_number(std::ostream& out, const T& v) {
  out << v << std::endl;
}
// Prints 1 or 0 whatever the stream's boolalpha setting. As an exact non-template match it is
// chosen over the template above.
inline void dump_number(std::ostream& out, const bool& v) { out << (v ? 1 : 0) << std::endl; }
inline void dump_number(std::ostream& out, const unsigned char& v) { out << static_cast<char>(v) << std::endl; }

void dump_vec(std::ostream& out, const colorf& v);
void dump_vec(std::ostream& out, const vec3f& v);
void dump_vec(std::ostream& out, const vec2f& v);
void dump_vec(std::ostream& out, const mat4f& v);
// other vector types print nothing
template <class T>
inline void dump_vec(std::ostream&, const T&) {}

void dump_size(std::ostream& out, std::size_t size);

}  // namespace detail

// Single-valued fields.
template <class T>
class bsf : public field {
 public:
  ~bsf() override {}

  // Changing the value in place through this reference does not touch the
  // field: callers that want a rebuild call touch() themselves.
  T& value() { return m_value; }
  const T& value() const { return m_value; }
  void value(const T& v) {
    // Returning here leaves the flag alone: a field already touched stays touched when the same
    // value is set again. Setting NaN over NaN gets past this test and touches the field.
    if (detail::field_equal(m_value, v)) return;
    m_value = v;
    m_touched = true;
  }
  bsf& operator=(const T& v) {
    value(v);
    return *this;
  }
  // touched exactly when the value changed; an equal value clears the flag
  bsf& operator=(const bsf& from) {
    // Both the copy and the flag use the comparison made before the copy; comparing afterwards
    // would find the values equal and lose the change.
    bool differs = !detail::field_equal(m_value, from.m_value);
    if (differs) m_value = from.m_value;
    m_touched = differs;
    return *this;
  }

 protected:
  // m_value() value-initialises, so a number or bool built without a value holds 0 or false rather
  // than something indeterminate.
  bsf() : m_value() {}
  bsf(const T& v) : m_value(v) {}
  bsf(const bsf& from) : field(from), m_value(from.m_value) {}

  T m_value;
};

// A number or a bool.
template <class T>
class sf : public bsf<T> {
 public:
  sf() {}
  sf(const T& v) : bsf<T>(v) {}
  sf(const sf& from) : bsf<T>(from) {}
  sf& operator=(const sf& from) {
    bsf<T>::operator=(from);
    return *this;
  }
  // The assignments declared here hide those of bsf, so the one for a plain value has to be
  // repeated. Without it, assigning a T would build a temporary field and go through the field
  // assignment, which clears the flag when the values are equal. The other single-valued classes
  // repeat it for the same reason.
  sf& operator=(const T& v) {
    bsf<T>::operator=(v);
    return *this;
  }
  ~sf() override {}

  bool write(io::iwbuf& buffer) override { return buffer.write(this->m_value); }
  bool read(io::irbuf& buffer) override { return buffer.read(this->m_value); }
  bool dump(std::ostream& out) override {
    detail::dump_number(out, this->m_value);
    return true;
  }
};

// An enumeration value, written as 16 bits.
template <class E>
class sf_enum : public bsf<E> {
 public:
  sf_enum() {}
  sf_enum(const E& v) : bsf<E>(v) {}
  sf_enum(const sf_enum& from) : bsf<E>(from) {}
  sf_enum& operator=(const sf_enum& from) {
    bsf<E>::operator=(from);
    return *this;
  }
  sf_enum& operator=(const E& v) {
    bsf<E>::operator=(v);
    return *this;
  }
  ~sf_enum() override {}

  // Only 16 bits go out: 2 comes back as 2, but 65537 is written as 1. Enumerators therefore have
  // to stay within 0 to 65535.
  bool write(io::iwbuf& buffer) override { return buffer.write(static_cast<unsigned short>(this->m_value)); }
  bool read(io::irbuf& buffer) override {
    unsigned short v = 0;
    // Read into a temporary, so a failed read keeps the old value.
    if (!buffer.read(v)) return false;
    this->m_value = static_cast<E>(v);
    return true;
  }
  bool dump(std::ostream&) override { return true; }
};

// A fixed-size vector of TT (colorf, vec2f, vec3f, mat4f over float).
template <class T, class TT>
class sf_vec : public bsf<T> {
 public:
  sf_vec() {}
  sf_vec(const T& v) : bsf<T>(v) {}
  sf_vec(const sf_vec& from) : bsf<T>(from) {}
  sf_vec& operator=(const sf_vec& from) {
    bsf<T>::operator=(from);
    return *this;
  }
  sf_vec& operator=(const T& v) {
    bsf<T>::operator=(v);
    return *this;
  }
  ~sf_vec() override {}

  bool write(io::iwbuf& buffer) override {
    return buffer.write_vec(static_cast<unsigned int>(T::size()), this->m_value.data());
  }
  bool read(io::irbuf& buffer) override {
    unsigned int n = 0;
    TT* values = nullptr;
    // The count stored with the data must match the type: when T::size() is 3, a count of 4 is
    // refused and the old value stays.
    bool ok = buffer.read_vec(n, values) && values && n == T::size();
    if (ok) {
      for (std::size_t i = 0; i < T::size(); ++i) this->m_value[i] = values[i];
    }
    // The array from read_vec belongs to this method, so it is freed on success and failure alike;
    // values starts null, which delete[] accepts.
    delete[] values;
    return ok;
  }
  bool dump(std::ostream& out) override {
    detail::dump_vec(out, this->m_value);
    return true;
  }
};

class sf_string : public bsf<std::string> {
 public:
  sf_string() {}
  sf_string(const std::string& v) : bsf<std::string>(v) {}
  sf_string(const char* v) : bsf<std::string>(std::string(v ? v : "")) {}
  sf_string(const sf_string& from) : bsf<std::string>(from) {}
  sf_string& operator=(const sf_string& from) {
    bsf<std::string>::operator=(from);
    return *this;
  }
  sf_string& operator=(const std::string& v) {
    bsf<std::string>::operator=(v);
    return *this;
  }
  // A literal converts equally well to std::string and to sf_string, so without this overload
  // assigning one would be ambiguous. A null pointer is taken as the empty string.
  sf_string& operator=(const char* v) {
    bsf<std::string>::operator=(std::string(v ? v : ""));
    return *this;
  }
  ~sf_string() override {}

  bool write(io::iwbuf& buffer) override;
  bool read(io::irbuf& buffer) override;
  bool dump(std::ostream&) override { return true; }
};

// A rotation, written to the buffer as the four numbers of its quaternion.
class sf_rotf : public bsf<rotf> {
 public:
  sf_rotf() {}
  sf_rotf(const rotf& v) : bsf<rotf>(v) {}
  sf_rotf(const sf_rotf& from) : bsf<rotf>(from) {}
  sf_rotf& operator=(const sf_rotf& from) {
    bsf<rotf>::operator=(from);
    return *this;
  }
  sf_rotf& operator=(const rotf& v) {
    bsf<rotf>::operator=(v);
    return *this;
  }
  ~sf_rotf() override {}

  bool write(io::iwbuf& buffer) override;
  bool read(io::irbuf& buffer) override;
  bool dump(std::ostream&) override { return true; }
};

// An image; comparison is by sizes and bytes.
template <class T>
class sf_img : public bsf<img<T>> {
 public:
  sf_img() {}
  sf_img(const img<T>& v) : bsf<img<T>>(v) {}
  sf_img(const sf_img& from) : bsf<img<T>>(from) {}
  sf_img& operator=(const sf_img& from) {
    bsf<img<T>>::operator=(from);
    return *this;
  }
  sf_img& operator=(const img<T>& v) {
    bsf<img<T>>::operator=(v);
    return *this;
  }
  ~sf_img() override {}

  bool write(io::iwbuf& buffer) override {
    const img<T>& i = this->m_value;
    return buffer.write_img(i.width(), i.height(), i.bpp(), i.buffer());
  }
  bool read(io::irbuf& buffer) override {
    unsigned int w = 0, h = 0, bpp = 0;
    T* pixels = nullptr;
    if (!buffer.read_img(w, h, bpp, pixels)) {
      delete[] pixels;
      return false;
    }
    // The pixel array is handed to the image and not freed here, unlike on the failure path above.
    this->m_value.set(w, h, bpp, pixels, true);
    return true;
  }
  bool dump(std::ostream&) override { return true; }
};

// Multi-valued fields.
template <class T>
class bmf : public field {
 public:
  ~bmf() override {}

  // Gives no writable access, so callers change the list through the members below, which keep the
  // flag up to date.
  const std::vector<T>& values() const { return m_values; }

  void add(const T& v) {
    // No comparison is needed: one more element is a change even when its value repeats another.
    m_values.push_back(v);
    m_touched = true;
  }
  // False means the index is past the end, for example 3 in a list of 3; the list never grows
  // here. Setting an equal value still returns true but does not touch the field.
  bool set_value(std::size_t index, const T& v) {
    if (index >= m_values.size()) return false;
    if (detail::field_equal(m_values[index], v)) return true;
    m_values[index] = v;
    m_touched = true;
    return true;
  }
  void clear() {
    // Clearing an empty list changes nothing, so it must not cause a rebuild.
    if (m_values.empty()) return;
    m_values.clear();
    m_touched = true;
  }
  bmf& operator=(const std::vector<T>& list) {
    if (detail::field_equal_lists(m_values, list)) return *this;
    m_values = list;
    m_touched = true;
    return *this;
  }
  bmf& operator=(const bmf& from) {
    // An equal list clears the flag here, unlike in the assignment from a plain vector above.
    bool differs = !detail::field_equal_lists(m_values, from.m_values);
    if (differs) m_values = from.m_values;
    m_touched = differs;
    return *this;
  }

 protected:
  bmf() {}
  bmf(const bmf& from) : field(from), m_values(from.m_values) {}

  std::vector<T> m_values;
};

// A list of numbers (flat vertex arrays).
template <class T>
class mf : public bmf<T> {
 public:
  mf() {}
  mf(const mf& from) : bmf<T>(from) {}
  mf& operator=(const mf& from) {
    bmf<T>::operator=(from);
    return *this;
  }
  mf& operator=(const std::vector<T>& list) {
    bmf<T>::operator=(list);
    return *this;
  }
  ~mf() override {}

  bool write(io::iwbuf& buffer) override {
    const std::vector<T>& v = this->m_values;
    // An empty list goes out as count 0 with a null pointer, since data() of an empty vector need
    // not be null.
    return buffer.write_vec(static_cast<unsigned int>(v.size()), v.empty() ? nullptr : v.data());
  }
  bool read(io::irbuf& buffer) override {
    unsigned int n = 0;
    T* values = nullptr;
    // The old list is kept when the read fails; the array is freed here because this path returns
    // early.
    if (!buffer.read_vec(n, values)) {
      delete[] values;
      return false;
    }
    // The size comes from the count alone: a count of 3 with no array gives {0, 0, 0}, and a count
    // of 0 empties the list.
    this->m_values.assign(n, T(0));
    if (values) {
      for (unsigned int i = 0; i < n; ++i) this->m_values[i] = values[i];
    }
    delete[] values;
    return true;
  }
  bool dump(std::ostream& out) override {
    detail::dump_size(out, this->m_values.size());
    for (const T& v : this->m_values) out << "  " << v << std::endl;
    return true;
  }
};

class mf_string : public bmf<std::string> {
 public:
  mf_string() {}
  mf_string(const mf_string& from) : bmf<std::string>(from) {}
  mf_string& operator=(const mf_string& from) {
    bmf<std::string>::operator=(from);
    return *this;
  }
  mf_string& operator=(const std::vector<std::string>& list) {
    bmf<std::string>::operator=(list);
    return *this;
  }
  ~mf_string() override {}

  bool write(io::iwbuf& buffer) override { return buffer.write_std_vec(m_values); }
  bool read(io::irbuf& buffer) override { return buffer.read_std_vec(m_values); }
  bool dump(std::ostream& out) override;
};

namespace detail {
// mf_vec reaches these by overload on its element type. A new element type needs its own write,
// read and dump here, declared before mf_vec, or the field will not compile.
bool mf_vec_write(io::iwbuf& buffer, const std::vector<colorf>& values);
bool mf_vec_read(io::irbuf& buffer, std::vector<colorf>& values);
void mf_vec_dump(std::ostream& out, const std::vector<colorf>& values);
bool mf_vec_write(io::iwbuf& buffer, const std::vector<std::vector<std::string>>& values);
bool mf_vec_read(io::irbuf& buffer, std::vector<std::vector<std::string>>& values);
void mf_vec_dump(std::ostream& out, const std::vector<std::vector<std::string>>& values);
}  // namespace detail

// A list of values that are themselves vectors of TT: colour lists
// (colorf, float) and lists of text lists (std::vector<std::string>, std::string).
template <class T, class TT>
class mf_vec : public bmf<T> {
 public:
  mf_vec() {}
  mf_vec(const mf_vec& from) : bmf<T>(from) {}
  mf_vec& operator=(const mf_vec& from) {
    bmf<T>::operator=(from);
    return *this;
  }
  mf_vec& operator=(const std::vector<T>& list) {
    bmf<T>::operator=(list);
    return *this;
  }
  ~mf_vec() override {}

  bool write(io::iwbuf& buffer) override { return detail::mf_vec_write(buffer, this->m_values); }
  bool read(io::irbuf& buffer) override { return detail::mf_vec_read(buffer, this->m_values); }
  bool dump(std::ostream& out) override {
    detail::mf_vec_dump(out, this->m_values);
    return true;
  }
};

// A list of lists of T (polylines of floats, lines of code points).
template <class T>
class mf_std_vec : public bmf<std::vector<T>> {
 public:
  mf_std_vec() {}
  mf_std_vec(const mf_std_vec& from) : bmf<std::vector<T>>(from) {}
  mf_std_vec& operator=(const mf_std_vec& from) {
    bmf<std::vector<T>>::operator=(from);
    return *this;
  }
  mf_std_vec& operator=(const std::vector<std::vector<T>>& list) {
    bmf<std::vector<T>>::operator=(list);
    return *this;
  }
  ~mf_std_vec() override {}

  bool write(io::iwbuf& buffer) override { return buffer.write_std_vec_vec(this->m_values); }
  bool read(io::irbuf& buffer) override { return buffer.read_std_vec_vec(this->m_values); }
  bool dump(std::ostream& out) override {
    // Only the number of inner lists is printed: {{1, 2}, {3}} gives a size of 2.
    detail::dump_size(out, this->m_values.size());
    return true;
  }
};

// A list of enumeration values, written as ints.
template <class E>
class mf_enum : public bmf<E> {
 public:
  mf_enum() {}
  mf_enum(const mf_enum& from) : bmf<E>(from) {}
  mf_enum& operator=(const mf_enum& from) {
    bmf<E>::operator=(from);
    return *this;
  }
  mf_enum& operator=(const std::vector<E>& list) {
    bmf<E>::operator=(list);
    return *this;
  }
  ~mf_enum() override {}

  bool write(io::iwbuf& buffer) override {
    std::vector<int> v;
    v.reserve(this->m_values.size());
    // Going through int keeps negative values: -1 is written as -1, where sf_enum would write
    // 65535.
    for (const E& e : this->m_values) v.push_back(static_cast<int>(e));
    return buffer.write_vec(static_cast<unsigned int>(v.size()), v.empty() ? nullptr : v.data());
  }
  bool read(io::irbuf& buffer) override {
    unsigned int n = 0;
    int* values = nullptr;
    if (!buffer.read_vec(n, values)) {
      delete[] values;
      return false;
    }
    // Unlike in mf, a count that comes without an array gives an empty list, not n zeros.
    this->m_values.clear();
    if (values) {
      this->m_values.reserve(n);
      for (unsigned int i = 0; i < n; ++i) this->m_values.push_back(static_cast<E>(values[i]));
    }
    delete[] values;
    return true;
  }
  bool dump(std::ostream& out) override {
    detail::dump_size(out, this->m_values.size());
    // The cast is what lets a scoped enum print, since it has no implicit conversion to a number.
    for (const E& e : this->m_values) out << "  " << static_cast<int>(e) << std::endl;
    return true;
  }
};

}  // namespace sg
}  // namespace kolm

#endif
