/*
 * Reads up to a given number of lines from a file through one fixed buffer, removing line endings.
 */
#include "core/file.hpp"

#include <cstdio>
#include <cstring>
#include <vector>

namespace kolm {
namespace file {

bool read_num(const std::string& path, unsigned int max, std::vector<std::string>& lines) {
  lines.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<char> buf(65536);
  // The count is tested first, so max = 0 reads nothing and still returns true.
  while (lines.size() < max && std::fgets(buf.data(), static_cast<int>(buf.size()), f)) {
    std::size_t n = std::strlen(buf.data());
    if (n && buf[n - 1] == '\n') {
      --n;
      if (n && buf[n - 1] == '\r') --n;
    }
    lines.emplace_back(buf.data(), n);
  }
  std::fclose(f);
  return true;
}

}  // namespace file
}  // namespace kolm
