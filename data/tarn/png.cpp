#include "data/tarn/png.hpp"

#include <sys/stat.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <png.h>

#include "data/tarn/png_fast.hpp"

namespace tarn {
namespace png {

namespace {

// Everything a read owns. It lives in the frame of the function that calls
// the ones holding setjmp, so its members are reliable after a jump back, and
// release() frees whatever the jump left behind.
struct reader {
  png_structp png;
  png_infop info;
  unsigned char* buffer;
  std::unique_ptr<png_bytep[]> rows;
  png_uint_32 width;
  png_uint_32 height;
  size_t row_size;

  bool own_buffer;  // buffer is not the caller's image's

  void release() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    png = nullptr;
    info = nullptr;
    rows.reset();
    if (own_buffer) delete[] buffer;
    buffer = nullptr;
  }
  unsigned int bpp() const { return width ? static_cast<unsigned int>(row_size / width) : 0; }
};

bool mul(size_t a, size_t b, size_t& r) {
  if (a != 0 && b > SIZE_MAX / a) return false;
  r = a * b;
  return true;
}

// What the image node cannot show is expanded, so that every sample is 8 bits
// and a pixel is grey, RGB or RGBA.
void ask_expansions(png_structp png, png_infop info) {
  const int type = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (type == PNG_COLOR_TYPE_PALETTE) {
    png_set_palette_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  }
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (depth == 16) png_set_scale_16(png);
  if (type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
}

// libpng's messages never reach the standard error: the reader writes its
// own line.
void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Warnings are kept quiet, but data that goes on after the picture's last
// row is an error: a few bytes of file may carry a gigabyte of zeros.
void on_warning(png_structp png, png_const_charp message) {
  if (std::strstr(message, "Too much image data") || std::strstr(message, "Extra compressed data"))
    png_error(png, message);
}

png_structp create_read() { return png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning); }

__attribute__((noinline)) bool read_header(reader* r, FILE* file) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  png_init_io(r->png, file);
  png_set_sig_bytes(r->png, 8);
  png_read_info(r->png, r->info);
  ask_expansions(r->png, r->info);
  png_read_update_info(r->png, r->info);
  r->width = png_get_image_width(r->png, r->info);
  r->height = png_get_image_height(r->png, r->info);
  r->row_size = png_get_rowbytes(r->png, r->info);
  return true;
}

__attribute__((noinline)) bool read_rows(reader* r) {
  if (setjmp(png_jmpbuf(r->png))) return false;
  png_read_image(r->png, r->rows.get());
  return true;
}

bool is_png(const unsigned char sig[8]) { return png_sig_cmp(const_cast<png_bytep>(sig), 0, 8) == 0; }

void zero(unsigned int& width, unsigned int& height, unsigned int& bpp) {
  width = 0;
  height = 0;
  bpp = 0;
}

struct writer {
  png_structp png;
  png_infop info;
};

__attribute__((noinline)) bool write_rows(writer* w, FILE* file, const unsigned char* buffer, unsigned int width,
                                          unsigned int height, unsigned int bpp) {
  if (setjmp(png_jmpbuf(w->png))) return false;
  png_init_io(w->png, file);
  png_set_compression_level(w->png, -1);
  png_set_IHDR(w->png, w->info, width, height, 8, bpp == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w->png, w->info);
  const size_t row_size = static_cast<size_t>(width) * bpp;
  for (size_t i = height; i > 0; i--) png_write_row(w->png, buffer + (i - 1) * row_size);
  png_write_end(w->png, w->info);
  return true;
}

}  // namespace

unsigned char* read(std::ostream& out, const std::string& path, unsigned int& width, unsigned int& height,
                    unsigned int& bpp) {
  return read(out, path, max_pixels, width, height, bpp);
}

unsigned char* read(std::ostream& out, const std::string& path, std::uint64_t limit, unsigned int& width,
                    unsigned int& height, unsigned int& bpp) {
  zero(width, height, bpp);
  kolm::img<unsigned char> image;
  if (!read_into(out, path, limit, image)) return nullptr;
  width = image.width();
  height = image.height();
  bpp = image.bpp();
  return image.release();
}

namespace {

// The whole file in memory is the price of inflating in one go: paid when
// it is small, or well compressed (a noisy picture inflates fast enough
// through libpng, which needs no copy of the file). True when the fast
// decoder took it; the file is then read to some place past the signature.
bool read_fast(FILE* file, std::uint64_t limit, kolm::img<unsigned char>& image) {
  struct stat st;
  unsigned char head[33];
  if (fstat(fileno(file), &st) != 0 || st.st_size <= 33 || std::fread(head + 8, 1, 25, file) != 25) return false;
  const std::uint64_t fsize = std::uint64_t(st.st_size);
  const std::uint64_t w = (std::uint64_t(head[16]) << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
  const std::uint64_t h = (std::uint64_t(head[20]) << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
  const std::uint64_t raw = w * h * 4;
  if (std::uint64_t(w) * h > limit || (fsize > (std::uint64_t(8) << 20) && fsize > raw / 4)) return false;
  // kept from one read to the next (up to a size), so that a refresh meets
  // no fresh pages
  thread_local std::unique_ptr<unsigned char[]> kept;
  thread_local std::size_t kept_size = 0;
  const std::size_t n = static_cast<std::size_t>(fsize);
  if (n > kept_size) {
    kept.reset(new (std::nothrow) unsigned char[n]);
    kept_size = kept ? n : 0;
  }
  std::rewind(file);
  const bool done = kept && std::fread(kept.get(), 1, n, file) == n && fast::decode(kept.get(), n, limit, image);
  if (kept_size > (std::size_t(16) << 20)) {
    kept.reset();
    kept_size = 0;
  }
  return done;
}

// Where the rows go: image's own buffer when it holds them, else one of
// the reader's; false when none can be had.
bool rows_for(reader& r, kolm::img<unsigned char>& image, std::size_t& size) {
  size = 0;
  const bool sized = r.height != 0 && mul(r.row_size, r.height, size) && size != 0;
  if (sized && image.owner() && image.buffer() && image.capacity() >= size) {
    r.buffer = image.buffer();
    r.own_buffer = false;
  } else if (sized) {
    image.make_empty();
    r.buffer = new (std::nothrow) unsigned char[size];
    r.own_buffer = true;
  }
  if (!r.buffer) return false;
  r.rows.reset(new (std::nothrow) png_bytep[r.height]);
  if (!r.rows) return false;
  // the top row of the picture lands in the last row of the buffer
  for (png_uint_32 i = 0; i < r.height; i++) r.rows[i] = r.buffer + (r.height - 1 - i) * r.row_size;
  return true;
}

// The file's own reading: the fast path when it may take it, else libpng.
// The signature has been read and checked.
bool read_open(std::ostream& out, FILE* file, std::uint64_t limit, kolm::img<unsigned char>& image, bool fast) {
  reader r{};
  auto fail = [&](const char* why) {
    if (why) out << "tarn::png::read :" << why << std::endl;
    r.release();
    image.make_empty();
    return false;
  };
  if (fast) {
    if (read_fast(file, limit, image)) return true;
    // libpng reads on from the signature
    if (std::fseek(file, 8, SEEK_SET) != 0) return fail(" error during init_io.");
  }
  r.png = create_read();
  if (!r.png) return fail(" png_create_read_struct failed.");
  r.info = png_create_info_struct(r.png);
  if (!r.info) return fail(" png_create_info_struct failed.");
  if (!read_header(&r, file)) return fail(" error during init_io.");
  // nothing is allocated for a picture larger than the limit: a header of a
  // few bytes may claim gigapixels
  if (std::uint64_t(r.width) * r.height > limit) {
    out << "tarn::png::read :"
        << " image too large (" << r.width << " x " << r.height << ")." << std::endl;
    return fail(nullptr);
  }
  size_t size = 0;
  if (!rows_for(r, image, size)) {
    out << "tarn::png::read :"
        << " can't allocate the image (" << r.width << " x " << r.height << ")." << std::endl;
    return fail(nullptr);
  }
  if (!read_rows(&r)) return fail(" error during read_image.");
  const std::size_t capacity = r.own_buffer ? size : image.capacity();
  unsigned char* buffer = r.buffer;
  r.own_buffer = false;
  image.set(r.width, r.height, r.bpp(), buffer, true, capacity);
  r.release();
  return true;
}

struct file_closer {
  void operator()(FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<FILE, file_closer>;

bool read_path(std::ostream& out, const std::string& path, std::uint64_t limit, kolm::img<unsigned char>& image,
               bool fast) {
  if (limit > max_pixels) limit = max_pixels;
  file_ptr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    image.make_empty();
    return false;
  }
  unsigned char sig[8];
  bool ok = false;
  if (std::fread(sig, 1, 8, file.get()) != 8) {
    out << "tarn::png::read :"
        << " can't read first eight bytes." << std::endl;
  } else if (!is_png(sig)) {
    out << "tarn::png::read :"
        << " file " << path << " is not png." << std::endl;
  } else {
    ok = read_open(out, file.get(), limit, image, fast);
  }
  file.reset();
  if (!ok) image.make_empty();
  return ok;
}

}  // namespace

bool read_into(std::ostream& out, const std::string& path, std::uint64_t limit, kolm::img<unsigned char>& image) {
  return read_path(out, path, limit, image, true);
}

bool read_libpng(std::ostream& out, const std::string& path, std::uint64_t limit, kolm::img<unsigned char>& image) {
  return read_path(out, path, limit, image, false);
}

bool infos_file(FILE* file, unsigned int& width, unsigned int& height, unsigned int& bpp) {
  zero(width, height, bpp);
  unsigned char sig[8];
  if (std::fread(sig, 1, 8, file) != 8 || !is_png(sig)) return false;
  reader r{};
  r.png = create_read();
  if (!r.png) return false;
  r.info = png_create_info_struct(r.png);
  const bool ok = r.info && read_header(&r, file) && std::uint64_t(r.width) * r.height <= max_pixels;
  if (ok) {
    width = r.width;
    height = r.height;
    bpp = r.bpp();
  }
  r.release();
  return ok;
}

bool infos(std::ostream& out, const std::string& path, unsigned int& width, unsigned int& height, unsigned int& bpp) {
  zero(width, height, bpp);
  bool png_file = false;
  if (file_ptr file{std::fopen(path.c_str(), "rb")}) {
    unsigned char sig[8];
    png_file = std::fread(sig, 1, 8, file.get()) == 8 && is_png(sig);
  }
  if (!png_file) {
    out << "tarn::png::infos :"
        << " file " << path << " is not png." << std::endl;
    return false;
  }
  file_ptr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    out << "tarn::png::infos :"
        << " can't open " << path << std::endl;
    return false;
  }
  const bool ok = infos_file(file.get(), width, height, bpp);
  file.reset();
  if (!ok)
    out << "tarn::png::infos :"
        << " problem reading " << path << std::endl;
  return ok;
}

bool write_file(FILE* file, const unsigned char* buffer, unsigned int width, unsigned int height, unsigned int bpp) {
  if (bpp != 3 && bpp != 4) return false;
  writer w{};
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!w.png) return false;
  w.info = png_create_info_struct(w.png);
  if (!w.info) {
    png_destroy_write_struct(&w.png, nullptr);
    return false;
  }
  const bool ok = write_rows(&w, file, buffer, width, height, bpp);
  png_destroy_write_struct(&w.png, &w.info);
  return ok;
}

}  // namespace png
}  // namespace tarn
