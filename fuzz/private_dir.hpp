#ifndef PW_FUZZ_PRIVATE_DIR_HPP
#define PW_FUZZ_PRIVATE_DIR_HPP

// The private folder of a fuzz target, for the files its inputs go through:
// the tests' one folder helper, made once and removed with what is left in
// it when the process ends.

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/support/temp_dir.hpp"

namespace fuzz {

using private_dir = pw::test::temp_dir;

// writes the bytes as the whole file; false when it cannot. A new file each
// time: truncating one in place makes ext4 flush it
inline bool save(const std::string& path, const uint8_t* data, size_t size) {
  std::remove(path.c_str());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

inline bool save(const std::string& path, const std::string& bytes) {
  return save(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}

#endif
