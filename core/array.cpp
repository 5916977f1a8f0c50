#include "core/array.hpp"

#include <string>

namespace kolm {

bool array_count(const std::vector<unsigned int>& dims, std::size_t& count) {
  count = 0;
  if (dims.empty()) return true;
  const std::uint64_t max = array_max_count();
  std::uint64_t n = 1;
  for (std::size_t i = 0; i < dims.size(); ++i) {
    // every running product (a stride) stays within the bound, so the
    // strides fit their 32 bits and nothing overflows
    if (dims[i] != 0 && n > max / dims[i]) return false;
    n *= dims[i];
  }
  if (n > max) return false;
  count = static_cast<std::size_t>(n);
  return true;
}

// every element type a value can own
template class array<unsigned short>;
template class array<short>;
template class array<unsigned int>;
template class array<int>;
template class array<std::uint64_t>;
template class array<std::int64_t>;
template class array<float>;
template class array<double>;
template class array<bool>;
template class array<std::string>;

}  // namespace kolm
