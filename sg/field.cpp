/*
 * Implements the field members and helper overloads whose types are fixed, for the templates in
 * the header to call. Colour lists travel as lists of three floats. The text and rotation reads
 * receive memory from the buffer call, check it, and free it before returning.
 */
#include "sg/field.hpp"

#include <cstdlib>

namespace kolm {
namespace sg {

namespace detail {

void dump_vec(std::ostream& out, const colorf& v) {
  out << "r = " << v[0] << ",g = " << v[1] << ",b = " << v[2] << std::endl;
  // The second endl leaves a blank line after the vector.
  out << std::endl;
}
void dump_vec(std::ostream& out, const vec3f& v) {
  out << "x = " << v[0] << ",y = " << v[1] << ",z = " << v[2] << std::endl;
  out << std::endl;
}
void dump_vec(std::ostream& out, const vec2f& v) {
  out << "x = " << v[0] << ",y = " << v[1] << std::endl;
  out << std::endl;
}
void dump_vec(std::ostream& out, const mat4f& v) { out << v << std::endl; }

void dump_size(std::ostream& out, std::size_t size) { out << "size : " << size << std::endl; }

bool mf_vec_write(io::iwbuf& buffer, const std::vector<colorf>& values) {
  std::vector<std::vector<float>> lists;
  lists.reserve(values.size());
  for (const colorf& c : values) lists.push_back(std::vector<float>{c[0], c[1], c[2]});
  return buffer.write_std_vec_vec(lists);
}

bool mf_vec_read(io::irbuf& buffer, std::vector<colorf>& values) {
  // Cleared first so that a failed read leaves no old colours behind.
  values.clear();
  std::vector<std::vector<float>> lists;
  if (!buffer.read_std_vec_vec(lists)) return false;
  values.reserve(lists.size());
  for (const std::vector<float>& l : lists) {
    // One list of the wrong length rejects the whole read: {1, 0, 0} followed by {1, 0} returns
    // false with no colours, not with one.
    if (l.size() != 3) {
      values.clear();
      return false;
    }
    values.push_back(colorf(l[0], l[1], l[2]));
  }
  return true;
}

void mf_vec_dump(std::ostream& out, const std::vector<colorf>& values) {
  dump_size(out, values.size());
  for (const colorf& c : values) {
    out << "  ";
    dump_vec(out, c);
  }
}

bool mf_vec_write(io::iwbuf& buffer, const std::vector<std::vector<std::string>>& values) {
  return buffer.write_std_vec_vec(values);
}

// The lists read are taken as they come (an empty result included).
bool mf_vec_read(io::irbuf& buffer, std::vector<std::vector<std::string>>& values) {
  values.clear();
  return buffer.read_std_vec_vec(values);
}

void mf_vec_dump(std::ostream& out, const std::vector<std::vector<std::string>>& values) {
  dump_size(out, values.size());
  for (std::size_t i = 0; i < values.size(); ++i) out << "  " << std::endl;
}

}  // namespace detail

bool sf_string::write(io::iwbuf& buffer) { return buffer.write_cstr(m_value.c_str()); }

bool sf_string::read(io::irbuf& buffer) {
  char* text = nullptr;
  // text starts null, which free accepts, so the failure path can release it whether or not
  // read_cstr set it. This memory goes to free, while the numeric arrays go to delete[]; the two
  // must not be mixed.
  if (!buffer.read_cstr(text)) {
    ::free(text);
    return false;
  }
  // A null text after a successful read counts as the empty string.
  m_value = text ? std::string(text) : std::string();
  ::free(text);
  return true;
}

bool sf_rotf::write(io::iwbuf& buffer) { return buffer.write_vec(4, m_value.quat().data()); }

bool sf_rotf::read(io::irbuf& buffer) {
  unsigned int n = 0;
  float* values = nullptr;
  // The array must exist and hold exactly 4 numbers; otherwise m_value keeps its old rotation.
  bool ok = buffer.read_vec(n, values) && values && n == 4;
  if (ok) m_value.set_quat(values[0], values[1], values[2], values[3]);
  delete[] values;
  return ok;
}

bool mf_string::dump(std::ostream& out) {
  detail::dump_size(out, m_values.size());
  for (const std::string& s : m_values) out << "  \"" << s << "\"" << std::endl;
  return true;
}

}  // namespace sg
}  // namespace kolm
