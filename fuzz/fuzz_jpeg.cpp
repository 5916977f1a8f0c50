// Feeds any bytes to the JPEG readers through a private file, as a picture
// file is opened: the whole read through the picture-file function with a
// small pixel limit, so that every size a header claims meets the check
// before anything is decoded; the header query; and, for pictures within the
// limit, a rectangle and a write of what was read.

#include "data/tarn/image_file.hpp"
#include "data/tarn/jpeg.hpp"
#include "fuzz/private_dir.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// decoding takes time and memory in proportion to what the header claims
const uint64_t kMaxPixels = 1u << 16;

bool jpeg_signature(const uint8_t* data, size_t size) {
  return size >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::private_dir tmp("jpeg");
  const std::string in = tmp.path() + "/in.jpg";
  if (!fuzz::save(in, data, size)) std::abort();

  std::ostringstream out;
  kolm::img<unsigned char> image;
  const bool read = tarn::read_image_file(out, in, kMaxPixels, image);
  if (read == image.is_empty()) std::abort();
  if (!read && out.str().empty()) std::abort();  // every failure says why
  if (!jpeg_signature(data, size)) return 0;     // the PNG reader's case
  if (read && image.bpp() != 1 && image.bpp() != 3) std::abort();
  if (read && uint64_t(image.width()) * image.height() > kMaxPixels) std::abort();

  // the header alone: cheap whatever it claims
  unsigned iw = 0, ih = 0, ibpp = 0;
  const bool known = tarn::jpeg::infos(out, in, iw, ih, ibpp);
  if (!known && (iw || ih || ibpp)) std::abort();
  if (read && (!known || iw != image.width() || ih != image.height() || ibpp != image.bpp())) std::abort();
  if (!read) return 0;

  const unsigned x = size > 0 ? data[0] % 8 : 0, y = size > 1 ? data[1] % 8 : 0;
  unsigned pw = 0, ph = 0, pbpp = 0;
  unsigned char* part = tarn::jpeg::read_part(out, in, x, y, 5, 3, pw, ph, pbpp);
  if (part && (pw == 0 || pw > 5 || ph == 0 || ph > 3 || pbpp != image.bpp())) std::abort();
  if (!part && (pw || ph || pbpp)) std::abort();
  delete[] part;

  if (image.bpp() == 3) {
    const std::string copy = tmp.path() + "/out.jpg";
    FILE* o = std::fopen(copy.c_str(), "wb");
    if (!o) std::abort();
    const bool written = tarn::jpeg::write_file(o, 90, image.buffer(), image.width(), image.height(), 3);
    if (std::fclose(o) != 0 || !written) std::abort();
    unsigned w2 = 0, h2 = 0, bpp2 = 0;
    unsigned char* back = tarn::jpeg::read(out, copy, w2, h2, bpp2);
    if (!back || w2 != image.width() || h2 != image.height() || bpp2 != 3) std::abort();
    delete[] back;
  }
  return 0;
}
