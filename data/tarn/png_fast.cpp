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

// One decompressor per thread, made once.
struct inflater {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  ~inflater() {
    if (d) libdeflate_free_decompressor(d);
  }
};

libdeflate_decompressor* decompressor() {
  thread_local inflater one;
  return one.d;
}

// The five row filters, B bytes per pixel, n bytes per row; prev is the row
// above, already unfiltered (zeros above the first). Written without
// aliasing so that the compiler vectorises what has no serial dependency.
template <unsigned B>
void unfilter(unsigned char f, const unsigned char* __restrict in, const unsigned char* __restrict prev,
              unsigned char* __restrict out, std::size_t n) {
  switch (f) {
    case 0: std::memcpy(out, in, n); break;
    case 1:
      for (std::size_t i = 0; i < B && i < n; ++i) out[i] = in[i];
      for (std::size_t i = B; i < n; ++i) out[i] = static_cast<unsigned char>(in[i] + out[i - B]);
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(in[i] + prev[i]);
      break;
    case 3:
      for (std::size_t i = 0; i < B && i < n; ++i) out[i] = static_cast<unsigned char>(in[i] + (prev[i] >> 1));
      for (std::size_t i = B; i < n; ++i)
        out[i] = static_cast<unsigned char>(in[i] + ((unsigned(out[i - B]) + unsigned(prev[i])) >> 1));
      break;
    default:  // 4, Paeth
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

}  // namespace

bool decode(unsigned char* file, std::size_t size, std::uint64_t limit, kolm::img<unsigned char>& image) {
  static const unsigned char signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (size < 8 + 25 || std::memcmp(file, signature, 8) != 0) return false;
  // the header
  const unsigned char* ihdr = file + 8;
  if (be32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return false;
  if (libdeflate_crc32(0, ihdr + 4, 17) != be32(ihdr + 21)) return false;
  const std::uint32_t w = be32(ihdr + 8), h = be32(ihdr + 12);
  const unsigned depth = ihdr[16], type = ihdr[17];
  if (!w || !h || w > max_side || h > max_side) return false;
  if (depth != 8 || ihdr[18] != 0 || ihdr[19] != 0 || ihdr[20] != 0) return false;
  unsigned channels = 0;
  switch (type) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return false;
  }
  if (std::uint64_t(w) * h > limit) return false;
  const std::size_t row = std::size_t(w) * channels;
  const std::size_t raw_size = std::size_t(h) * (row + 1);

  // libpng's bound on one IDAT chunk: the rows and the most deflate adds
  std::size_t idat_limit = raw_size;
  {
    const std::size_t factor = row + 1 < 32566 ? row + 1 : 32566;
    idat_limit += 6 + 5 * (idat_limit / factor + 1);
    if (idat_limit > max_length) idat_limit = max_length;
  }

  // The chunks up to the end of the IDAT run, their data gathered in place
  // at the start of the first IDAT's data.
  std::size_t pos = 8 + 25;
  unsigned char* idat = nullptr;
  std::size_t idat_size = 0;
  while (pos + 12 <= size) {
    const std::uint32_t length = be32(file + pos);
    const unsigned char* name = file + pos + 4;
    const bool is_idat = std::memcmp(name, "IDAT", 4) == 0;
    if (idat && !is_idat) break;  // libpng reads no further either
    if (length > max_length || length > size - pos - 12) return false;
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
    pos += 12 + std::size_t(length);
  }
  if (!idat || idat_size < 2) return false;
  // The zlib header. zlib holds libpng to the window it names, libdeflate
  // knows none: a smaller window than the whole output is left to libpng.
  if ((idat[0] & 0x0F) != 8 || (idat[0] >> 4) > 7 || (idat[1] & 0x20) || ((idat[0] << 8) | idat[1]) % 31 != 0)
    return false;
  if ((idat[0] >> 4) < 7 && raw_size > (std::size_t(1) << ((idat[0] >> 4) + 8))) return false;

  const bool to_rgba = channels == 2;
  const unsigned out_bpp = to_rgba ? 4 : channels;
  const std::size_t out_row = std::size_t(w) * out_bpp;
  const std::size_t out_size = out_row * h;
  // Same layout: inflated in place in the image's buffer, rows unfiltered
  // and packed towards its start, then put bottom first. Grey with alpha
  // widens: the inflated rows go to a buffer of their own.
  std::size_t capacity = 0;
  unsigned char* out = buffer_for(image, to_rgba ? out_size : raw_size, capacity);
  if (!out) return false;
  std::unique_ptr<unsigned char[]> own(out == image.buffer() ? nullptr : out);
  std::unique_ptr<unsigned char[]> widen;
  unsigned char* raw = out;
  if (to_rgba) {
    widen.reset(new (std::nothrow) unsigned char[raw_size]);
    if (!widen) return false;
    raw = widen.get();
  }
  std::size_t in_used = 0, out_made = 0;
  libdeflate_decompressor* d = decompressor();
  if (!d) return false;
  if (libdeflate_zlib_decompress_ex(d, idat, idat_size, raw, raw_size, &in_used, &out_made) != LIBDEFLATE_SUCCESS ||
      in_used != idat_size || out_made != raw_size)
    return false;

  std::vector<unsigned char> rows(2 * row + row, 0);
  unsigned char* filtered = rows.data();
  unsigned char* zeros = rows.data() + row;
  unsigned char* line = rows.data() + 2 * row;
  if (!to_rgba) {
    const unsigned char* prev = zeros;
    for (std::size_t y = 0; y < h; ++y) {
      const unsigned char* in = raw + y * (row + 1);
      const unsigned char f = in[0];
      if (f > 4) return false;
      // a copy first: the packed row overlaps the filtered one
      std::memcpy(filtered, in + 1, row);
      unsigned char* dst = out + y * row;
      unfilter_row(channels, f, filtered, prev, dst, row);
      prev = dst;
    }
    // the top row last in memory
    for (std::size_t y = 0; y < h / 2; ++y) {
      unsigned char* a = out + y * row;
      unsigned char* b = out + (h - 1 - y) * row;
      std::memcpy(line, a, row);
      std::memcpy(a, b, row);
      std::memcpy(b, line, row);
    }
  } else {
    // unfiltered in place in the inflated buffer, then widened into the
    // image's row, bottom first
    const unsigned char* prev = zeros;
    for (std::size_t y = 0; y < h; ++y) {
      unsigned char* in = raw + y * (row + 1);
      const unsigned char f = in[0];
      if (f > 4) return false;
      std::memcpy(filtered, in + 1, row);
      unsigned char* ga = in + 1;
      unfilter_row(2, f, filtered, prev, ga, row);
      prev = ga;
      unsigned char* dst = out + (std::size_t(h) - 1 - y) * out_row;
      for (std::size_t x = 0; x < w; ++x) {
        dst[4 * x] = dst[4 * x + 1] = dst[4 * x + 2] = ga[2 * x];
        dst[4 * x + 3] = ga[2 * x + 1];
      }
    }
  }
  own.release();
  image.set(w, h, out_bpp, out, true, capacity);
  return true;
}

}  // namespace fast
}  // namespace png
}  // namespace tarn
