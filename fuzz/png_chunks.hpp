#ifndef PW_FUZZ_PNG_CHUNKS_HPP
#define PW_FUZZ_PNG_CHUNKS_HPP

// The PNG targets' chunk walk: each chunk's CRC written anew, so that
// mutations reach the chunk contents and the compressed data instead of
// stopping at the CRC test.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

namespace fuzz {

// the length field of the chunk at pos (4 bytes, big-endian)
inline size_t png_chunk_length(const std::vector<uint8_t>& file, size_t pos) {
  return (size_t(file[pos]) << 24) | (size_t(file[pos + 1]) << 16) | (size_t(file[pos + 2]) << 8) |
         size_t(file[pos + 3]);
}

// every whole chunk after the signature gets the CRC of its type and data
inline void repair_png_crcs(std::vector<uint8_t>& file) {
  size_t pos = 8;
  while (pos + 12 <= file.size()) {
    const size_t len = png_chunk_length(file, pos);
    if (len > file.size() - pos - 12) return;
    const uLong crc = crc32(0, &file[pos + 4], uInt(len + 4));
    for (int i = 0; i < 4; i++) file[pos + 8 + len + size_t(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    pos += 12 + len;
  }
}

}

#endif
