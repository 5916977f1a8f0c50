#ifndef TARN_DATA_IMAGE_READERS_HPP
#define TARN_DATA_IMAGE_READERS_HPP

// The JPEG and PNG readers gathered as types, so that code reading either
// format is written once: the signature test, the header, a whole read under
// a pixel limit and a read of a part.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "data/tarn/jpeg.hpp"
#include "data/tarn/png.hpp"

namespace tarn {

namespace detail {
// the first n bytes of the file, false when it cannot give them
inline bool read_head(const std::string& path, unsigned char* bytes, std::size_t n) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bool ok = std::fread(bytes, 1, n, file) == n;
  std::fclose(file);
  return ok;
}
}  // namespace detail

namespace jpeg {
struct reader {
  // FF D8 FF, and a fourth byte after it
  static bool is(const std::string& path) {
    unsigned char head[4];
    return detail::read_head(path, head, 4) && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
  }
  static bool infos(std::ostream& out, const std::string& path, unsigned int& w, unsigned int& h, unsigned int& bpp) {
    return jpeg::infos(out, path, w, h, bpp);
  }
  static unsigned char* read(std::ostream& out, const std::string& path, std::uint64_t limit, unsigned int& w,
                             unsigned int& h, unsigned int& bpp) {
    return jpeg::read(out, path, limit, w, h, bpp);
  }
  static unsigned char* read_part(std::ostream& out, const std::string& path, unsigned int x, unsigned int y,
                                  unsigned int sw, unsigned int sh, unsigned int& w, unsigned int& h,
                                  unsigned int& bpp) {
    return jpeg::read_part(out, path, x, y, sw, sh, w, h, bpp);
  }
};
}  // namespace jpeg

namespace png {
struct reader {
  static bool is(const std::string& path) {
    unsigned char head[8];
    return detail::read_head(path, head, 8) && png_sig_cmp(head, 0, 8) == 0;
  }
  static bool infos(std::ostream& out, const std::string& path, unsigned int& w, unsigned int& h, unsigned int& bpp) {
    return png::infos(out, path, w, h, bpp);
  }
  static unsigned char* read(std::ostream& out, const std::string& path, std::uint64_t limit, unsigned int& w,
                             unsigned int& h, unsigned int& bpp) {
    return png::read(out, path, limit, w, h, bpp);
  }
  // not offered for PNG
  static unsigned char* read_part(std::ostream& out, const std::string&, unsigned int, unsigned int, unsigned int,
                                  unsigned int, unsigned int& w, unsigned int& h, unsigned int& bpp) {
    out << "tarn::png::read_part :"
        << " not yet implemented." << std::endl;
    w = h = bpp = 0;
    return nullptr;
  }
};
}  // namespace png

}  // namespace tarn

#endif
