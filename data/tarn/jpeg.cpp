#include "data/tarn/jpeg.hpp"

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "core/img.hpp"

#include <jpeglib.h>
#include <jerror.h>

namespace tarn {
namespace jpeg {

namespace {

// libjpeg's standard error manager followed by the way back into the caller:
// the library's own error_exit ends the process.
struct error_mgr {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void jump_back(j_common_ptr cinfo) {
  error_mgr* err = reinterpret_cast<error_mgr*>(cinfo->err);
  longjmp(err->jump, 1);
}

// The library's messages would go to the process's standard error: the
// readers write their own lines instead.
void say_nothing(j_common_ptr) {}

// Warnings are counted and kept quiet, but data cut short is an error: at
// the end of the file, or where a scan's data stops before the picture does
// (a header that claims more rows than the data holds), libjpeg would fill
// the missing rows with grey and call it a picture.
void on_message(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // traces
  const int code = cinfo->err->msg_code;
  if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) jump_back(cinfo);
  cinfo->err->num_warnings++;
}

void quiet(error_mgr& err) {
  err.pub.error_exit = jump_back;
  err.pub.output_message = say_nothing;
  err.pub.emit_message = on_message;
}

// Everything a decode owns. It lives in the frame of the function that calls
// the one holding setjmp, so its members are reliable after a jump back, and
// release() frees whatever the jump left behind.
struct decoder {
  jpeg_decompress_struct cinfo;
  error_mgr err;
  unsigned char* buffer;
  std::unique_ptr<unsigned char[]> row;  // one whole row of a decode_part
  unsigned int width;
  unsigned int height;
  unsigned int bpp;
  // the caller's buffer to fill when it holds the picture; not freed here
  unsigned char* given;
  std::size_t given_capacity;
  // the header claimed more pixels than the limit
  bool too_large;

  void init() {
    cinfo.err = jpeg_std_error(&err.pub);
    quiet(err);
  }
  void release() {
    // safe in any state, also when jpeg_CreateDecompress failed: the record
    // starts zeroed, so a decoder that was never made has no memory manager
    jpeg_destroy_decompress(&cinfo);
    if (buffer != given) delete[] buffer;
    buffer = nullptr;
    row.reset();
  }
};

bool mul(size_t a, size_t b, size_t& r) {
  if (a != 0 && b > SIZE_MAX / a) return false;
  r = a * b;
  return true;
}

// The header and the output sizes, which nothing has been allocated for yet.
// Only grey and RGB output are given: libjpeg cannot turn CMYK or YCCK (or
// unknown spaces) into either. A picture of more than limit pixels is
// refused here: decoding costs time and memory in proportion to what the
// header claims, and a few hundred bytes may claim gigapixels.
bool header(decoder& d, FILE* file, std::uint64_t limit) {
  jpeg_CreateDecompress(&d.cinfo, JPEG_LIB_VERSION, sizeof(d.cinfo));
  jpeg_stdio_src(&d.cinfo, file);
  if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (d.cinfo.out_color_space != JCS_GRAYSCALE && d.cinfo.out_color_space != JCS_RGB) return false;
  jpeg_calc_output_dimensions(&d.cinfo);
  if (d.cinfo.output_components != 1 && d.cinfo.output_components != 3) return false;
  if (std::uint64_t(d.cinfo.output_width) * d.cinfo.output_height > limit) {
    d.too_large = true;
    return false;
  }
  return true;
}

// The header, then the start of the decompression (a progressive file is
// read whole here).
bool start(decoder& d, FILE* file, std::uint64_t limit) {
  if (!header(d, file, limit)) return false;
  return jpeg_start_decompress(&d.cinfo) == TRUE;
}

std::uint64_t capped(std::uint64_t limit) { return limit < max_pixels ? limit : max_pixels; }

__attribute__((noinline)) bool decode_all(decoder* d, FILE* file, std::uint64_t limit) {
  if (setjmp(d->err.jump)) return false;
  if (!start(*d, file, limit)) return false;
  const size_t w = d->cinfo.output_width;
  const size_t h = d->cinfo.output_height;
  const size_t comps = static_cast<size_t>(d->cinfo.output_components);
  size_t row_size = 0, size = 0;
  if (!mul(w, comps, row_size) || !mul(row_size, h, size)) return false;
  d->buffer = d->given && d->given_capacity >= size ? d->given : new (std::nothrow) unsigned char[size];
  if (!d->buffer) return false;
  // the top row, decoded first, goes to the last row of the buffer
  unsigned char* row = d->buffer + size;
  while (d->cinfo.output_scanline < d->cinfo.output_height) {
    row -= row_size;
    JSAMPROW line = row;
    if (jpeg_read_scanlines(&d->cinfo, &line, 1) != 1) return false;
  }
  jpeg_finish_decompress(&d->cinfo);
  d->width = d->cinfo.output_width;
  d->height = d->cinfo.output_height;
  d->bpp = static_cast<unsigned int>(comps);
  return true;
}

// The header alone: starting the decompression would read a progressive file
// whole.
__attribute__((noinline)) bool decode_infos(decoder* d, FILE* file) {
  if (setjmp(d->err.jump)) return false;
  if (!header(*d, file, max_pixels)) return false;
  d->width = d->cinfo.output_width;
  d->height = d->cinfo.output_height;
  d->bpp = static_cast<unsigned int>(d->cinfo.output_components);
  jpeg_abort_decompress(&d->cinfo);
  return true;
}

__attribute__((noinline)) bool decode_part(decoder* d, FILE* file, unsigned int x, unsigned int y, unsigned int w,
                                           unsigned int h) {
  if (setjmp(d->err.jump)) return false;
  if (!start(*d, file, max_pixels)) return false;
  const unsigned int pw = d->cinfo.output_width;
  const unsigned int ph = d->cinfo.output_height;
  if (y >= ph || x >= pw) return false;
  const unsigned int ow = w < pw - x ? w : pw - x;
  const unsigned int oh = h < ph - y ? h : ph - y;
  const size_t comps = static_cast<size_t>(d->cinfo.output_components);
  if (ow == 0 || oh == 0 || comps == 0) return false;
  size_t out_row = 0, size = 0, full_row = 0;
  if (!mul(ow, comps, out_row) || !mul(out_row, oh, size) || !mul(pw, comps, full_row)) return false;
  d->buffer = new (std::nothrow) unsigned char[size];
  if (!d->buffer) return false;
  d->row.reset(new (std::nothrow) unsigned char[full_row]);
  if (!d->row) return false;
  const size_t offset = static_cast<size_t>(x) * comps;
  unsigned char* dst = d->buffer + size;
  while (d->cinfo.output_scanline < ph) {
    const unsigned int line_no = d->cinfo.output_scanline;
    JSAMPROW line = d->row.get();
    if (jpeg_read_scanlines(&d->cinfo, &line, 1) != 1) return false;
    if (line_no >= y && line_no - y < oh) {
      dst -= out_row;
      const unsigned char* src = d->row.get() + offset;
      std::memcpy(dst, src, out_row);
    }
  }
  jpeg_finish_decompress(&d->cinfo);
  d->width = ow;
  d->height = oh;
  d->bpp = static_cast<unsigned int>(comps);
  return true;
}

struct file_closer {
  void operator()(FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<FILE, file_closer>;

// jpeg signature: FF D8 FF in the first 4 bytes
bool is_jpeg(const std::string& path) {
  file_ptr file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  unsigned char sig[4];
  const size_t n = std::fread(sig, 1, 4, file.get());
  return n == 4 && sig[0] == 0xFF && sig[1] == 0xD8 && sig[2] == 0xFF;
}

void zero(unsigned int& width, unsigned int& height, unsigned int& bpp) {
  width = 0;
  height = 0;
  bpp = 0;
}

struct encoder {
  jpeg_compress_struct cinfo;
  error_mgr err;
};

__attribute__((noinline)) bool encode(encoder* e, FILE* file, int quality, const unsigned char* buffer,
                                      unsigned int width, unsigned int height) {
  if (setjmp(e->err.jump)) return false;
  jpeg_CreateCompress(&e->cinfo, JPEG_LIB_VERSION, sizeof(e->cinfo));
  jpeg_stdio_dest(&e->cinfo, file);
  e->cinfo.image_width = width;
  e->cinfo.image_height = height;
  e->cinfo.input_components = 3;
  e->cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&e->cinfo);
  jpeg_set_quality(&e->cinfo, quality, TRUE);
  jpeg_start_compress(&e->cinfo, TRUE);
  const size_t row_size = static_cast<size_t>(width) * 3;
  while (e->cinfo.next_scanline < e->cinfo.image_height) {
    const size_t index = static_cast<size_t>(height) - 1 - e->cinfo.next_scanline;
    JSAMPROW line = const_cast<unsigned char*>(buffer + index * row_size);
    jpeg_write_scanlines(&e->cinfo, &line, 1);
  }
  jpeg_finish_compress(&e->cinfo);
  return true;
}

// the named file, opened when it is a JPEG one; null, with the diagnostic
// of the function named by who, otherwise
file_ptr open_jpeg(std::ostream& out, const char* who, const std::string& path) {
  if (!is_jpeg(path)) {
    out << who << " file " << path << " is not jpeg." << std::endl;
    return nullptr;
  }
  file_ptr file(std::fopen(path.c_str(), "rb"));
  if (!file) out << who << " can't open " << path << std::endl;
  return file;
}

// hands the decoded picture to the caller: null when the decode failed
unsigned char* take(decoder& d, bool ok, unsigned int& width, unsigned int& height, unsigned int& bpp) {
  if (!ok) {
    d.release();
    return nullptr;
  }
  unsigned char* buffer = d.buffer;
  d.buffer = nullptr;
  d.release();
  width = d.width;
  height = d.height;
  bpp = d.bpp;
  return buffer;
}

// The decode of an open file into image (its buffer filled again when it
// holds the picture), with the reader's line on failure.
bool read_open(std::ostream& out, FILE* file, const std::string& path, std::uint64_t limit,
               kolm::img<unsigned char>& image) {
  decoder d{};
  d.init();
  if (image.owner() && image.buffer()) {
    d.given = image.buffer();
    d.given_capacity = image.capacity();
  }
  const bool ok = decode_all(&d, file, capped(limit));
  if (!ok) {
    const bool too_large = d.too_large;
    const unsigned int w = d.cinfo.output_width, h = d.cinfo.output_height;
    d.release();
    image.make_empty();
    if (too_large)
      out << "tarn::jpeg::read :"
          << " image too large (" << w << " x " << h << ")." << std::endl;
    else
      out << "tarn::jpeg::read :"
          << " problem reading " << path << std::endl;
    return false;
  }
  const bool reused = d.buffer == d.given;
  unsigned int w = 0, h = 0, bpp = 0;
  unsigned char* buffer = take(d, true, w, h, bpp);
  image.set(w, h, bpp, buffer, true, reused ? image.capacity() : std::size_t(w) * h * bpp);
  return true;
}

}  // namespace

unsigned char* read_file(FILE* file, std::uint64_t limit, unsigned int& width, unsigned int& height,
                         unsigned int& bpp) {
  zero(width, height, bpp);
  decoder d{};
  d.init();
  const bool ok = decode_all(&d, file, capped(limit));
  return take(d, ok, width, height, bpp);
}

unsigned char* read_file(FILE* file, unsigned int& width, unsigned int& height, unsigned int& bpp) {
  return read_file(file, max_pixels, width, height, bpp);
}

unsigned char* read(std::ostream& out, const std::string& path, unsigned int& width, unsigned int& height,
                    unsigned int& bpp) {
  return read(out, path, max_pixels, width, height, bpp);
}

unsigned char* read(std::ostream& out, const std::string& path, std::uint64_t limit, unsigned int& width,
                    unsigned int& height, unsigned int& bpp) {
  zero(width, height, bpp);
  file_ptr file = open_jpeg(out, "tarn::jpeg::read :", path);
  if (!file) return nullptr;
  kolm::img<unsigned char> image;
  if (!read_open(out, file.get(), path, limit, image)) return nullptr;
  width = image.width();
  height = image.height();
  bpp = image.bpp();
  return image.release();
}

bool read_into(std::ostream& out, const std::string& path, std::uint64_t limit, kolm::img<unsigned char>& image) {
  file_ptr file = open_jpeg(out, "tarn::jpeg::read :", path);
  if (!file) {
    image.make_empty();
    return false;
  }
  return read_open(out, file.get(), path, limit, image);
}

unsigned char* read_part(std::ostream& out, const std::string& path, unsigned int x, unsigned int y, unsigned int w,
                         unsigned int h, unsigned int& width, unsigned int& height, unsigned int& bpp) {
  zero(width, height, bpp);
  file_ptr file = open_jpeg(out, "tarn::jpeg::read :", path);
  if (!file) return nullptr;
  decoder d{};
  d.init();
  const bool ok = decode_part(&d, file.get(), x, y, w, h);
  file.reset();
  return take(d, ok, width, height, bpp);
}

bool infos_file(FILE* file, unsigned int& width, unsigned int& height, unsigned int& bpp) {
  zero(width, height, bpp);
  decoder d{};
  d.init();
  const bool ok = decode_infos(&d, file);
  d.release();
  if (!ok) return false;
  width = d.width;
  height = d.height;
  bpp = d.bpp;
  return true;
}

bool infos(std::ostream& out, const std::string& path, unsigned int& width, unsigned int& height, unsigned int& bpp) {
  zero(width, height, bpp);
  file_ptr file = open_jpeg(out, "tarn::jpeg::infos :", path);
  if (!file) return false;
  const bool ok = infos_file(file.get(), width, height, bpp);
  file.reset();
  if (!ok)
    out << "tarn::jpeg::infos :"
        << " problem reading " << path << std::endl;
  return ok;
}

bool write_file(FILE* file, int quality, const unsigned char* buffer, unsigned int width, unsigned int height,
                unsigned int bpp) {
  // the input colour space is RGB: any other layout would be read past its end
  if (bpp != 3) return false;
  encoder e{};
  e.cinfo.err = jpeg_std_error(&e.err.pub);
  quiet(e.err);
  const bool ok = encode(&e, file, quality, buffer, width, height);
  jpeg_destroy_compress(&e.cinfo);
  return ok;
}

}  // namespace jpeg
}  // namespace tarn
