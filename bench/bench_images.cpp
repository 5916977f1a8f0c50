// Reading a 4096 x 4096 RGB PNG and JPEG through tarn::png::read and
// tarn::jpeg::read, and through tarn::read_image_file as the program reads
// pictures, against the floor: a bare libpng / libjpeg decode of the same
// file into a new buffer, which is what every read must give. Each run times
// the floor and the read alternately in one loop, reports read / floor as
// "ratio", and first checks that both give the same pixels (the reads bottom
// row first). The *_reused runs decode into a buffer that is already there,
// to show what the fresh 48 MB of memory itself costs (the kernel zeroes
// every page on first touch). The *_into runs read as the status-image
// refresh does, into an image kept from the read before; *_libpng_path runs
// the PNG reader's libpng way alone, beside the faster way it tries first.

#include "core/img.hpp"
#include "data/tarn/image_file.hpp"
#include "data/tarn/jpeg.hpp"
#include "data/tarn/png.hpp"
#include "support/figures.hpp"
#include "support/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <png.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

const unsigned kSide = 4096;

// a picture that compresses like a photograph more than like a flat fill:
// smooth gradients with some noise
std::vector<unsigned char> picture() {
  std::vector<unsigned char> rgb(size_t(kSide) * kSide * 3);
  unsigned seed = 12345;
  for (unsigned y = 0; y < kSide; y++)
    for (unsigned x = 0; x < kSide; x++) {
      seed = seed * 1103515245u + 12345u;
      const unsigned noise = (seed >> 16) & 15;
      unsigned char* p = &rgb[(size_t(y) * kSide + x) * 3];
      p[0] = static_cast<unsigned char>((x >> 4) + noise);
      p[1] = static_cast<unsigned char>((y >> 4) + noise);
      p[2] = static_cast<unsigned char>(((x + y) >> 5) + noise);
    }
  return rgb;
}

struct fixtures {
  pw::test::temp_dir dir{"bench-images"};
  std::string png = dir.file("big.png"), jpg = dir.file("big.jpg");
  fixtures() {
    const std::vector<unsigned char> rgb = picture();
    write_png(rgb);
    write_jpeg(rgb);
  }
  void write_png(const std::vector<unsigned char>& rgb) {
    FILE* f = std::fopen(png.c_str(), "wb");
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    if (!f || !p || !info || setjmp(png_jmpbuf(p))) std::abort();
    png_init_io(p, f);
    png_set_IHDR(p, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(p, info);
    for (unsigned y = 0; y < kSide; y++) png_write_row(p, &rgb[size_t(y) * kSide * 3]);
    png_write_end(p, info);
    png_destroy_write_struct(&p, &info);
    std::fclose(f);
  }
  void write_jpeg(const std::vector<unsigned char>& rgb) {
    FILE* f = std::fopen(jpg.c_str(), "wb");
    if (!f) std::abort();
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = kSide;
    c.image_height = kSide;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
      JSAMPROW row = const_cast<unsigned char*>(&rgb[size_t(c.next_scanline) * kSide * 3]);
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
  }
};

const fixtures& files() {
  static fixtures f;
  return f;
}

// the floors: decode straight into a buffer, top row first, no checks
// beyond what the libraries do. A fresh buffer is made each time unless
// reuse is set; the caller frees it.
unsigned char* buffer_for(size_t size, std::vector<unsigned char>& reused, bool reuse) {
  if (!reuse) return new unsigned char[size];
  reused.resize(size);
  return reused.data();
}

unsigned char* png_floor(const std::string& path, std::vector<unsigned char>& reused, bool reuse) {
  FILE* f = std::fopen(path.c_str(), "rb");
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  if (!f || !p || !info || setjmp(png_jmpbuf(p))) std::abort();
  png_init_io(p, f);
  png_read_info(p, info);
  const size_t row = png_get_rowbytes(p, info);
  const png_uint_32 h = png_get_image_height(p, info);
  unsigned char* out = buffer_for(row * h, reused, reuse);
  std::vector<png_bytep> rows(h);
  for (png_uint_32 i = 0; i < h; i++) rows[i] = out + i * row;
  png_read_image(p, rows.data());
  png_destroy_read_struct(&p, &info, nullptr);
  std::fclose(f);
  return reuse ? nullptr : out;
}

unsigned char* jpeg_floor(const std::string& path, std::vector<unsigned char>& reused, bool reuse) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  const size_t row = size_t(d.output_width) * unsigned(d.output_components);
  unsigned char* out = buffer_for(row * d.output_height, reused, reuse);
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = out + d.output_scanline * row;
    jpeg_read_scanlines(&d, &r, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  return reuse ? nullptr : out;
}

kolm::img<unsigned char> png_read(const std::string& path) {
  std::ostringstream out;
  unsigned w = 0, h = 0, bpp = 0;
  unsigned char* b = tarn::png::read(out, path, w, h, bpp);
  if (!b || w != kSide || h != kSide || bpp != 3) std::abort();
  return kolm::img<unsigned char>(w, h, bpp, b, true);
}

kolm::img<unsigned char> jpeg_read(const std::string& path) {
  std::ostringstream out;
  unsigned w = 0, h = 0, bpp = 0;
  unsigned char* b = tarn::jpeg::read(out, path, w, h, bpp);
  if (!b || w != kSide || h != kSide || bpp != 3) std::abort();
  return kolm::img<unsigned char>(w, h, bpp, b, true);
}

kolm::img<unsigned char> image_file_read(const std::string& path) {
  std::ostringstream out;
  kolm::img<unsigned char> image;
  if (!tarn::read_image_file(out, path, tarn::shown_image_max_pixels, image) || image.width() != kSide ||
      image.height() != kSide || image.bpp() != 3 || !image.owner())
    std::abort();
  return image;
}

kolm::img<unsigned char> png_libpng_path(const std::string& path) {
  std::ostringstream out;
  kolm::img<unsigned char> image;
  if (!tarn::png::read_libpng(out, path, tarn::png::max_pixels, image) || image.width() != kSide) std::abort();
  return image;
}

// read into the image kept from the read before; the result only views it
kolm::img<unsigned char> image_file_into(const std::string& path) {
  static kolm::img<unsigned char> kept;
  std::ostringstream out;
  if (!tarn::read_image_file_into(out, path, tarn::shown_image_max_pixels, kept) || kept.width() != kSide ||
      kept.height() != kSide || kept.bpp() != 3)
    std::abort();
  return kolm::img<unsigned char>(kept.width(), kept.height(), kept.bpp(), kept.buffer(), false);
}

// the floor's rows (top first) are the read's (bottom first) turned over
bool same_pixels(const unsigned char* floor, const unsigned char* read) {
  const size_t row = size_t(kSide) * 3;
  for (size_t y = 0; y < kSide; y++)
    if (std::memcmp(floor + y * row, read + (kSide - 1 - y) * row, row) != 0) return false;
  return true;
}

template <class Floor>
void floor_loop(benchmark::State& state, const std::string& path, Floor floor, bool reuse) {
  std::vector<unsigned char> reused;
  for (auto _ : state) {
    unsigned char* b = floor(path, reused, reuse);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(reused.data());
    delete[] b;
  }
}

using pw::bench::median;
using pw::bench::thread_cpu_ms;

// both in one loop, alternately, so drift of the machine hits them alike;
// medians of wall time and of the thread's processor time (which a busy
// machine disturbs less)
template <class Floor, class Read>
void paired(benchmark::State& state, const std::string& path, Floor floor, Read read) {
  using clock = std::chrono::steady_clock;
  std::vector<unsigned char> unused;
  unsigned char* want = floor(path, unused, false);
  const bool same = same_pixels(want, read(path).buffer());
  delete[] want;
  if (!same) {
    state.SkipWithError("the read gives other pixels than the bare decode");
    return;
  }
  std::vector<double> floors, reads, floors_cpu, reads_cpu;
  for (auto _ : state) {
    const double c0 = thread_cpu_ms();
    auto t0 = clock::now();
    unsigned char* a = floor(path, unused, false);
    benchmark::DoNotOptimize(a);
    delete[] a;
    const double c1 = thread_cpu_ms();
    auto t1 = clock::now();
    {
      kolm::img<unsigned char> b = read(path);
      benchmark::DoNotOptimize(b.buffer());
    }
    const double c2 = thread_cpu_ms();
    auto t2 = clock::now();
    floors.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    reads.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    floors_cpu.push_back(c1 - c0);
    reads_cpu.push_back(c2 - c1);
  }
  const double f = median(floors), r = median(reads);
  const double fc = median(floors_cpu), rc = median(reads_cpu);
  state.counters["floor_ms"] = f;
  state.counters["read_ms"] = r;
  state.counters["ratio"] = f > 0 ? r / f : 0;
  state.counters["floor_cpu_ms"] = fc;
  state.counters["read_cpu_ms"] = rc;
  state.counters["ratio_cpu"] = fc > 0 ? rc / fc : 0;
}

void BM_png_floor_reused(benchmark::State& s) { floor_loop(s, files().png, png_floor, true); }
void BM_png_read_vs_floor(benchmark::State& s) { paired(s, files().png, png_floor, png_read); }
void BM_png_image_file_vs_floor(benchmark::State& s) { paired(s, files().png, png_floor, image_file_read); }
void BM_png_libpng_path_vs_floor(benchmark::State& s) { paired(s, files().png, png_floor, png_libpng_path); }
void BM_png_image_file_into_vs_floor(benchmark::State& s) { paired(s, files().png, png_floor, image_file_into); }
void BM_jpeg_image_file_into_vs_floor(benchmark::State& s) { paired(s, files().jpg, jpeg_floor, image_file_into); }
void BM_jpeg_floor_reused(benchmark::State& s) { floor_loop(s, files().jpg, jpeg_floor, true); }
void BM_jpeg_read_vs_floor(benchmark::State& s) { paired(s, files().jpg, jpeg_floor, jpeg_read); }
void BM_jpeg_image_file_vs_floor(benchmark::State& s) { paired(s, files().jpg, jpeg_floor, image_file_read); }

}  // namespace

BENCHMARK(BM_png_read_vs_floor)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_png_image_file_vs_floor)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_png_libpng_path_vs_floor)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_png_image_file_into_vs_floor)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_png_floor_reused)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_jpeg_read_vs_floor)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_jpeg_image_file_vs_floor)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_jpeg_image_file_into_vs_floor)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_jpeg_floor_reused)->Unit(benchmark::kMillisecond)->MinTime(2);
