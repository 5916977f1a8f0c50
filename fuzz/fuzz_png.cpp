// Feeds any bytes to the PNG reader through a private file, as a picture
// file is opened: the whole read through the picture-file function with a
// small pixel limit, so that every size a header claims meets the check
// before anything is allocated; the header queries; and a write of what was
// read that must read back to the same bytes. Inputs with an odd last byte
// get their chunk CRCs repaired first, so that mutations reach the chunk
// contents and the compressed data instead of stopping at the CRC test.

#include "data/tarn/image_file.hpp"
#include "data/tarn/png.hpp"
#include "fuzz/png_chunks.hpp"
#include "fuzz/private_dir.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// decoding takes time and memory in proportion to what the header claims
const uint64_t kMaxPixels = 1u << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::private_dir tmp("png");
  const std::string in = tmp.path() + "/in.png";
  if (size > 0 && (data[size - 1] & 1)) {
    std::vector<uint8_t> copy(data, data + size);
    fuzz::repair_png_crcs(copy);
    if (!fuzz::save(in, copy.data(), copy.size())) std::abort();
  } else if (!fuzz::save(in, data, size)) {
    std::abort();
  }

  std::ostringstream out;
  kolm::img<unsigned char> image;
  const bool read = tarn::read_image_file(out, in, kMaxPixels, image);
  if (read == image.is_empty()) std::abort();
  if (!read && out.str().empty()) std::abort();                                      // every failure says why
  if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return 0;  // the JPEG reader's case

  // the header alone: cheap whatever it claims
  unsigned w = 0, h = 0, bpp = 0;
  FILE* f = std::fopen(in.c_str(), "rb");
  if (!f) std::abort();
  const bool known = tarn::png::infos_file(f, w, h, bpp);
  std::fclose(f);
  if (!known && (w || h || bpp)) std::abort();
  unsigned iw = 0, ih = 0, ibpp = 0;
  if (tarn::png::infos(out, in, iw, ih, ibpp) != known) std::abort();
  if (!read) return 0;
  w = image.width();
  h = image.height();
  bpp = image.bpp();
  const unsigned char* buf = image.buffer();
  if (uint64_t(w) * h > kMaxPixels) std::abort();
  if (bpp != 1 && bpp != 3 && bpp != 4) std::abort();
  if (!known || w != iw || h != ih || bpp != ibpp) std::abort();

  if (bpp != 1) {
    const std::string copy = tmp.path() + "/out.png";
    FILE* o = std::fopen(copy.c_str(), "wb");
    if (!o) std::abort();
    const bool written = tarn::png::write_file(o, buf, w, h, bpp);
    if (std::fclose(o) != 0 || !written) std::abort();
    unsigned w2 = 0, h2 = 0, bpp2 = 0;
    unsigned char* back = tarn::png::read(out, copy, w2, h2, bpp2);
    if (!back || w2 != w || h2 != h || bpp2 != bpp || std::memcmp(back, buf, size_t(w) * h * bpp) != 0) std::abort();
    delete[] back;
  }
  return 0;
}
