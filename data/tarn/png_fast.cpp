#include "data/tarn/png_fast.hpp"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace tarn {
namespace png {
namespace fast {

namespace {

std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// what libpng refuses in a header whatever the limit
const std::uint32_t max_side = 1000000;
const std::uint32_t max_length = 0x7FFFFFFFu;
// larger ancillary chunks go to libpng, which has its own limit for them
const std::uint32_t max_ancillary = 1u << 20;

struct decompressor_free {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One decompressor per thread, made once.
libdeflate_decompressor* decompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, decompressor_free> one(libdeflate_alloc_decompressor());
  return one.get();
}

// the row filters
enum filter : unsigned char { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

// The five row filters, B bytes per pixel, n bytes per row; prev is the row
// above, already unfiltered (zeros above the first). Written without
// aliasing so that the compiler vectorises what has no serial dependency.
template <unsigned B>
void unfilter(unsigned char f, const unsigned char* __restrict in, const unsigned char* __restrict prev,
              unsigned char* __restrict out, std::size_t n) {
  switch (f) {
    case none: std::memcpy(out, in, n); break;
    case sub:
      for (std::size_t i = 0; i < B && i < n; ++i) out[i] = in[i];
      for (std::size_t i = B; i < n; ++i) out[i] = static_cast<unsigned char>(in[i] + out[i - B]);
      break;
    case up:
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(in[i] + prev[i]);
      break;
    case average:
      for (std::size_t i = 0; i < B && i < n; ++i) out[i] = static_cast<unsigned char>(in[i] + (prev[i] >> 1));
      for (std::size_t i = B; i < n; ++i)
        out[i] = static_cast<unsigned char>(in[i] + ((unsigned(out[i - B]) + unsigned(prev[i])) >> 1));
      break;
    default:  // paeth
      for (std::size_t i = 0; i < B && i < n; ++i) out[i] = static_cast<unsigned char>(in[i] + prev[i]);
      for (std::size_t i = B; i < n; ++i) {
        // without branches: on noisy pictures the choice is a coin toss
        const int a = out[i - B], b = prev[i], c = prev[i - B];
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int bc = pb <= pc ? b : c;
        const int v = ((pa <= pb) & (pa <= pc)) ? a : bc;
        out[i] = static_cast<unsigned char>(in[i] + v);
      }
      break;
  }
}

void unfilter_row(unsigned channels, unsigned char f, const unsigned char* in, const unsigned char* prev,
                  unsigned char* out, std::size_t n) {
  switch (channels) {
    case 1: return unfilter<1>(f, in, prev, out, n);
    case 2: return unfilter<2>(f, in, prev, out, n);
    case 3: return unfilter<3>(f, in, prev, out, n);
    default: return unfilter<4>(f, in, prev, out, n);
  }
}

// the buffer image owns when it holds n bytes, else a new one (null when
// none can be had)
unsigned char* buffer_for(kolm::img<unsigned char>& image, std::size_t n, std::size_t& capacity) {
  if (image.owner() && image.buffer() && image.capacity() >= n) {
    capacity = image.capacity();
    return image.buffer();
  }
  image.make_empty();
  capacity = n;
  return new (std::nothrow) unsigned char[n];
}

// the colour types read here, by their channels
unsigned channels_of(unsigned colour_type) {
  switch (colour_type) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 4: return 2;  // grey with alpha
    case 6: return 4;  // RGBA
    default: return 0;
  }
}

const unsigned char s_signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
const std::size_t s_signature_size = 8;
const std::size_t s_ihdr_size = 25;       // length, name, 13 bytes of data, CRC
const std::size_t s_chunk_overhead = 12;  // length, name and CRC around the data

// what the header says, and the sizes that follow from it
struct header {
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  unsigned channels = 0;
  std::size_t row = 0;       // bytes of one unfiltered row
  std::size_t raw_size = 0;  // the inflated rows, a filter byte before each
};

bool read_header(const unsigned char* file, std::size_t size, std::uint64_t limit, header& hd) {
  if (size < s_signature_size + s_ihdr_size || std::memcmp(file, s_signature, s_signature_size) != 0) return false;
  const unsigned char* ihdr = file + s_signature_size;
  if (be32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return false;
  if (libdeflate_crc32(0, ihdr + 4, 17) != be32(ihdr + 21)) return false;
  hd.w = be32(ihdr + 8);
  hd.h = be32(ihdr + 12);
  const unsigned depth = ihdr[16];
  if (!hd.w || !hd.h || hd.w > max_side || hd.h > max_side) return false;
  // 8 bits, compression, filtering and interlace methods 0
  if (depth != 8 || ihdr[18] != 0 || ihdr[19] != 0 || ihdr[20] != 0) return false;
  hd.channels = channels_of(ihdr[17]);
  if (!hd.channels) return false;
  if (std::uint64_t(hd.w) * hd.h > limit) return false;
  hd.row = std::size_t(hd.w) * hd.channels;
  hd.raw_size = std::size_t(hd.h) * (hd.row + 1);
  return true;
}

// libpng's bound on one IDAT chunk: the rows and the most deflate adds
std::size_t idat_limit_for(const header& hd) {
  std::size_t limit = hd.raw_size;
  const std::size_t factor = hd.row + 1 < 32566 ? hd.row + 1 : 32566;
  limit += 6 + 5 * (limit / factor + 1);
  return limit > max_length ? max_length : limit;
}

// The chunks up to the end of the IDAT run, their data gathered in place
// at the start of the first IDAT's data.
bool gather_idat(unsigned char* file, std::size_t size, std::size_t idat_limit, unsigned char*& idat,
                 std::size_t& idat_size) {
  std::size_t pos = s_signature_size + s_ihdr_size;
  idat = nullptr;
  idat_size = 0;
  while (pos + s_chunk_overhead <= size) {
    const std::uint32_t length = be32(file + pos);
    const unsigned char* name = file + pos + 4;
    const bool is_idat = std::memcmp(name, "IDAT", 4) == 0;
    if (idat && !is_idat) break;  // libpng reads no further either
    if (length > max_length || length > size - pos - s_chunk_overhead) return false;
    if (!is_letter(name[0]) || !is_letter(name[1]) || !is_letter(name[2]) || !is_letter(name[3])) return false;
    if (libdeflate_crc32(0, name, std::size_t(length) + 4) != be32(file + pos + 8 + length)) return false;
    if (is_idat) {
      if (length > idat_limit) return false;
      if (!idat) idat = file + pos + 8;
      std::memmove(idat + idat_size, file + pos + 8, length);
      idat_size += length;
    } else if (!(name[0] & 0x20) || length > max_ancillary) {
      // a critical chunk (a palette, a second header, the end before any
      // data, an unknown one), or a large one: libpng decides
      return false;
    }
    pos += s_chunk_overhead + std::size_t(length);
  }
  return idat && idat_size >= 2;
}

// The zlib header. zlib holds libpng to the window it names, libdeflate
// knows none: a smaller window than the whole output is left to libpng.
bool zlib_header_ok(const unsigned char* idat, std::size_t raw_size) {
  if ((idat[0] & 0x0F) != 8 || (idat[0] >> 4) > 7 || (idat[1] & 0x20) || ((idat[0] << 8) | idat[1]) % 31 != 0)
    return false;
  return (idat[0] >> 4) >= 7 || raw_size <= (std::size_t(1) << ((idat[0] >> 4) + 8));
}

// The same layout: rows unfiltered and packed towards the start of out
// (where they were inflated), then put bottom first.
bool unfilter_in_place(const header& hd, unsigned char* out) {
  const std::size_t row = hd.row;
  std::vector<unsigned char> rows(2 * row + row, 0);
  unsigned char* filtered = rows.data();
  unsigned char* zeros = rows.data() + row;
  unsigned char* line = rows.data() + 2 * row;
  const unsigned char* prev = zeros;
  for (std::size_t y = 0; y < hd.h; ++y) {
    const unsigned char* in = out + y * (row + 1);
    const unsigned char f = in[0];
    if (f > paeth) return false;
    // a copy first: the packed row overlaps the filtered one
    std::memcpy(filtered, in + 1, row);
    unsigned char* dst = out + y * row;
    unfilter_row(hd.channels, f, filtered, prev, dst, row);
    prev = dst;
  }
  // the top row last in memory
  for (std::size_t y = 0; y < hd.h / 2; ++y) {
    unsigned char* a = out + y * row;
    unsigned char* b = out + (hd.h - 1 - y) * row;
    std::memcpy(line, a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, line, row);
  }
  return true;
}

// Grey with alpha: unfiltered in place in the inflated buffer raw, then
// widened into out's rows (RGBA), bottom first.
bool unfilter_widened(const header& hd, unsigned char* raw, unsigned char* out) {
  const std::size_t row = hd.row;
  const std::size_t out_row = std::size_t(hd.w) * 4;
  std::vector<unsigned char> rows(2 * row, 0);
  unsigned char* filtered = rows.data();
  const unsigned char* prev = rows.data() + row;
  for (std::size_t y = 0; y < hd.h; ++y) {
    unsigned char* in = raw + y * (row + 1);
    const unsigned char f = in[0];
    if (f > paeth) return false;
    std::memcpy(filtered, in + 1, row);
    unsigned char* ga = in + 1;
    unfilter_row(2, f, filtered, prev, ga, row);
    prev = ga;
    unsigned char* dst = out + (std::size_t(hd.h) - 1 - y) * out_row;
    for (std::size_t x = 0; x < hd.w; ++x) {
      dst[4 * x] = dst[4 * x + 1] = dst[4 * x + 2] = ga[2 * x];
      dst[4 * x + 3] = ga[2 * x + 1];
    }
  }
  return true;
}

bool inflate(const unsigned char* idat, std::size_t idat_size, unsigned char* raw, std::size_t raw_size) {
  libdeflate_decompressor* d = decompressor();
  if (!d) return false;
  std::size_t in_used = 0, out_made = 0;
  return libdeflate_zlib_decompress_ex(d, idat, idat_size, raw, raw_size, &in_used, &out_made) == LIBDEFLATE_SUCCESS &&
         in_used == idat_size && out_made == raw_size;
}

}  // namespace

bool decode(unsigned char* file, std::size_t size, std::uint64_t limit, kolm::img<unsigned char>& image) {
  header hd;
  if (!read_header(file, size, limit, hd)) return false;
  unsigned char* idat = nullptr;
  std::size_t idat_size = 0;
  if (!gather_idat(file, size, idat_limit_for(hd), idat, idat_size)) return false;
  if (!zlib_header_ok(idat, hd.raw_size)) return false;

  const bool to_rgba = hd.channels == 2;
  const unsigned out_bpp = to_rgba ? 4 : hd.channels;
  const std::size_t out_size = std::size_t(hd.w) * out_bpp * hd.h;
  // Same layout: inflated in place in the image's buffer. Grey with alpha
  // widens: the inflated rows go to a buffer of their own.
  std::size_t capacity = 0;
  unsigned char* out = buffer_for(image, to_rgba ? out_size : hd.raw_size, capacity);
  if (!out) return false;
  std::unique_ptr<unsigned char[]> own(out == image.buffer() ? nullptr : out);
  std::unique_ptr<unsigned char[]> widen;
  unsigned char* raw = out;
  if (to_rgba) {
    widen.reset(new (std::nothrow) unsigned char[hd.raw_size]);
    if (!widen) return false;
    raw = widen.get();
  }
  if (!inflate(idat, idat_size, raw, hd.raw_size)) return false;
  if (!(to_rgba ? unfilter_widened(hd, raw, out) : unfilter_in_place(hd, out))) return false;
  own.release();
  image.set(hd.w, hd.h, out_bpp, out, true, capacity);
  return true;
}

}  // namespace fast
}  // namespace png
}  // namespace tarn
