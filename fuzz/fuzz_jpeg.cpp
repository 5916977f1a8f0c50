// Feeds any bytes to the JPEG readers through a private file: header query,
// whole read, a rectangle, and a write of what was read.

#include "data/tarn/jpeg.hpp"
#include "fuzz/private_dir.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <jpeglib.h>

namespace {

// decoding takes time and memory in proportion to what the header claims;
// a few kB of input may claim gigapixels
const uint64_t kMaxPixels = 1u << 16;

struct quiet_error {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void jump_back(j_common_ptr c) { longjmp(reinterpret_cast<quiet_error*>(c->err)->jump, 1); }

// the picture size the header claims, read with libjpeg alone: the readers'
// own query starts the decompression, which already allocates in proportion
__attribute__((noinline)) bool claimed_size(jpeg_decompress_struct* d, FILE* f, uint64_t* pixels) {
  if (setjmp(reinterpret_cast<quiet_error*>(d->err)->jump)) return false;
  jpeg_create_decompress(d);
  jpeg_stdio_src(d, f);
  jpeg_read_header(d, TRUE);
  *pixels = uint64_t(d->image_width) * d->image_height;
  return true;
}

bool small_enough(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  jpeg_decompress_struct d;
  std::memset(&d, 0, sizeof d);
  quiet_error err;
  d.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = jump_back;
  err.pub.emit_message = [](j_common_ptr, int) {};
  uint64_t pixels = 0;
  const bool ok = claimed_size(&d, f, &pixels);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  return !ok || pixels <= kMaxPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::private_dir tmp("jpeg");
  const std::string in = tmp.dir + "/in.jpg";
  if (!fuzz::save(in, data, size)) std::abort();
  if (!small_enough(in)) return 0;

  std::ostringstream out;
  unsigned iw = 0, ih = 0, ibpp = 0;
  const bool known = tarn::jpeg::infos(out, in, iw, ih, ibpp);
  if (!known && (iw || ih || ibpp)) std::abort();

  unsigned w = 0, h = 0, bpp = 0;
  unsigned char* buf = tarn::jpeg::read(out, in, w, h, bpp);
  if (!buf) {
    if (w || h || bpp) std::abort();
  } else if (bpp != 1 && bpp != 3) {
    std::abort();
  }

  const unsigned x = size > 0 ? data[0] % 8 : 0, y = size > 1 ? data[1] % 8 : 0;
  unsigned pw = 0, ph = 0, pbpp = 0;
  unsigned char* part = tarn::jpeg::read_part(out, in, x, y, 5, 3, pw, ph, pbpp);
  if (part && (pw == 0 || pw > 5 || ph == 0 || ph > 3 || (pbpp != 1 && pbpp != 3))) std::abort();
  if (!part && (pw || ph || pbpp)) std::abort();
  delete[] part;

  if (buf && bpp == 3) {
    const std::string copy = tmp.dir + "/out.jpg";
    FILE* o = std::fopen(copy.c_str(), "wb");
    if (!o) std::abort();
    const bool written = tarn::jpeg::write_file(o, 90, buf, w, h, bpp);
    if (std::fclose(o) != 0 || !written) std::abort();
    unsigned w2 = 0, h2 = 0, bpp2 = 0;
    unsigned char* back = tarn::jpeg::read(out, copy, w2, h2, bpp2);
    if (!back || w2 != w || h2 != h || bpp2 != 3) std::abort();
    delete[] back;
  }
  delete[] buf;
  return 0;
}
