// PNG reading and writing against files made by libpng itself and by
// ImageMagick, never only by our own writer.

#include "data/tarn/png.hpp"
#include "data/tarn/png_fast.hpp"

#include "core/img.hpp"
#include "support/image_fixtures.hpp"
#include "support/xvfb_env.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pw::test::bytes;

// A picture described top row first: the file's own samples (packed as the
// PNG rows want them) and the 8-bit pixels the reader must give.
struct picture {
  unsigned width = 0, height = 0;
  // A PNG_COLOR_TYPE value together with the bits of each sample in the file. The pixels in expect
  // are 8-bit whatever this depth is.
  int color_type = 0, bit_depth = 8;
  bool interlaced = false;
  std::vector<png_color> palette;
  std::vector<png_byte> trans;  // palette alpha
  // Either flag makes write_with_libpng add a tRNS chunk whose key is the colour with all samples
  // zero.
  bool grey_trns = false, rgb_trns = false;
  // One entry for each row, already packed to the file's bit depth but neither filtered nor
  // compressed, which libpng does.
  std::vector<bytes> rows;    // file rows, top first
  unsigned bpp = 0;           // expected bytes per pixel
  std::vector<bytes> expect;  // expected rows, top first
};

// Brings a 16-bit sample to 8 bits, rounded to the nearest value: 0x12ff is 4863, and (4863 * 255
// + 32767) / 65535 gives 19, where taking the high byte would give 18. The largest input stays
// well inside 32 bits.
unsigned scale16(unsigned v) { return (v * 255 + 32767) / 65535; }

// Fills rows and expectations from per-pixel sample functions.
picture make(unsigned w, unsigned h, int type, int depth, bool interlaced,
             const std::function<std::vector<unsigned>(unsigned, unsigned)>& samples,
             const std::function<bytes(unsigned, unsigned)>& expect, unsigned bpp) {
  picture p;
  p.width = w;
  p.height = h;
  p.color_type = type;
  p.bit_depth = depth;
  p.interlaced = interlaced;
  p.bpp = bpp;
  for (unsigned y = 0; y < h; y++) {
    bytes row, exp;
    // The bit accumulator starts empty for each row because PNG rows begin on a byte boundary.
    unsigned acc = 0, nbits = 0;
    for (unsigned x = 0; x < w; x++) {
      for (unsigned s : samples(x, y)) {
        if (depth == 16) {
          // PNG stores 16-bit samples with the high byte first.
          row.push_back(static_cast<unsigned char>(s >> 8));
          row.push_back(static_cast<unsigned char>(s & 255));
        } else if (depth == 8) {
          row.push_back(static_cast<unsigned char>(s));
        } else {
          // Samples below 8 bits are packed with the leftmost pixel in the highest bits, so each
          // new one shifts the earlier ones up. s must fit in depth bits.
          acc = (acc << depth) | s;
          nbits += unsigned(depth);
          // Depths 1, 2 and 4 divide 8, so the count always reaches exactly 8 and no sample is
          // split between two bytes.
          if (nbits == 8) {
            row.push_back(static_cast<unsigned char>(acc));
            acc = nbits = 0;
          }
        }
      }
      bytes e = expect(x, y);
      exp.insert(exp.end(), e.begin(), e.end());
    }
    // Moves the left-over bits of a row to the top of its last byte. Row 0 of the 11 pixel wide
    // grey1 picture packs to 0x55, and its last three bits 010 are shifted by 5 to 0x40.
    if (nbits) row.push_back(static_cast<unsigned char>(acc << (8 - nbits)));
    p.rows.push_back(row);
    p.expect.push_back(exp);
  }
  return p;
}

// Writes the rows of p with libpng alone. The rows must already be in the layout of color_type and
// bit_depth, as make() builds them, since no transformation is asked for.
bool write_with_libpng(const std::string& path, const picture& p) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  // libpng takes the rows as non-const pointers but only reads them. The pointers refer into p,
  // which outlives the call.
  for (const auto& r : p.rows) rows.push_back(const_cast<png_bytep>(r.data()));
  // libpng reports errors by jumping back here, so everything after this line that fails ends in
  // the cleanup and a false return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, p.width, p.height, p.bit_depth, p.color_type,
               p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The palette goes before the transparency: in the file PLTE has to precede tRNS, whose entries
  // are alpha values for the palette's first colours.
  if (!p.palette.empty()) png_set_PLTE(png, info, p.palette.data(), static_cast<int>(p.palette.size()));
  if (!p.trans.empty()) png_set_tRNS(png, info, p.trans.data(), static_cast<int>(p.trans.size()), nullptr);
  png_color_16 key{};
  key.gray = 0;
  key.red = key.green = key.blue = 0;
  if (p.grey_trns || p.rgb_trns) png_set_tRNS(png, info, nullptr, 0, &key);
  png_write_info(png, info);
  // Takes the whole picture at once, so libpng does the Adam7 passes of an interlaced file itself.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

const std::vector<png_color> kPalette = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                         {255, 255, 0}, {0, 255, 255}, {17, 34, 51}};
// Shorter than the palette on purpose of coverage: PNG treats entries without an alpha value as
// opaque, so colours 3 to 5 must read with alpha 255.
const std::vector<png_byte> kTrans = {0, 128, 200};

// the table of kinds the reader must handle
struct kind {
  std::string name;
  // Builds the picture when a test asks for it, so the table itself holds no pixels.
  std::function<picture()> make;
};

// Makes GoogleTest print the kind's name in its messages instead of the bytes of the struct.
void PrintTo(const kind& k, std::ostream* os) { *os << k.name; }

std::vector<kind> kinds() {
  using v = std::vector<unsigned>;
  // The sample formulas change with the position, so swapped rows, columns or channels show as
  // different bytes. Each is masked to 8 bits.
  auto r8 = [](unsigned x, unsigned y) { return (x * 40 + y * 7) & 255; };
  auto g8 = [](unsigned, unsigned y) { return (y * 80 + 3) & 255; };
  auto b8 = [](unsigned x, unsigned y) { return (x * y * 13 + 5) & 255; };
  auto a8 = [](unsigned x, unsigned y) { return (x * 50 + y * 30 + 10) & 255; };
  // The argument c shifts each channel to other values. The sample at the origin is 0x12ff, one
  // where rounding and cutting off the low byte give different results.
  auto s16 = [](unsigned x, unsigned y, unsigned c) { return (x * 9000 + y * 13001 + c * 777 + 0x12ff) & 0xffff; };
  // palette entry i as RGBA under the transparency of kTrans
  auto transparent = [](unsigned i) {
    auto c = kPalette[i];
    // Index 1 gives green with alpha 128, while index 4 lies beyond kTrans and gets 255.
    return bytes{c.red, c.green, c.blue, (unsigned char)(i < kTrans.size() ? kTrans[i] : 255)};
  };
  // the 8-bit RGB picture, plain and interlaced
  auto rgb_samples = [=](unsigned x, unsigned y) { return v{r8(x, y), g8(x, y), b8(x, y)}; };
  auto rgb_pixels = [=](unsigned x, unsigned y) {
    return bytes{(unsigned char)r8(x, y), (unsigned char)g8(x, y), (unsigned char)b8(x, y)};
  };
  return {
      {"rgb8", [=] { return make(5, 3, PNG_COLOR_TYPE_RGB, 8, false, rgb_samples, rgb_pixels, 3); }},
      {"rgba8",
       [=] {
         return make(
             5, 3, PNG_COLOR_TYPE_RGBA, 8, false,
             [=](unsigned x, unsigned y) {
               return v{r8(x, y), g8(x, y), b8(x, y), a8(x, y)};
             },
             [=](unsigned x, unsigned y) {
               return bytes{(unsigned char)r8(x, y), (unsigned char)g8(x, y), (unsigned char)b8(x, y),
                            (unsigned char)a8(x, y)};
             },
             4);
       }},
      {"grey8",
       [=] {
         return make(
             5, 3, PNG_COLOR_TYPE_GRAY, 8, false, [=](unsigned x, unsigned y) { return v{r8(x, y)}; },
             [=](unsigned x, unsigned y) { return bytes{(unsigned char)r8(x, y)}; }, 1);
       }},
      {"grey8_with_trns_stays_grey",
       [=] {
         // The key added below is grey 0, which pixel (0, 0) really has. The expectation is still
         // one byte for each pixel, so the reader must not turn the key into an alpha channel.
         picture p = make(
             5, 3, PNG_COLOR_TYPE_GRAY, 8, false, [=](unsigned x, unsigned y) { return v{r8(x, y)}; },
             [=](unsigned x, unsigned y) { return bytes{(unsigned char)r8(x, y)}; }, 1);
         p.grey_trns = true;
         return p;
       }},
      {"grey1",
       [=] {
         // Eleven pixels fill one byte and three bits of a second, so the reader has to stop
         // inside the last byte. A set bit expands to 255.
         return make(
             11, 3, PNG_COLOR_TYPE_GRAY, 1, false, [=](unsigned x, unsigned y) { return v{(x + y) & 1}; },
             [=](unsigned x, unsigned y) { return bytes{(unsigned char)((x + y) & 1 ? 255 : 0)}; }, 1);
       }},
      {"grey4",
       [=] {
         // Multiplying by 17 spreads 0 to 15 evenly over 0 to 255: 7 becomes 119 and 15 becomes
         // 255. Seven pixels end in the middle of a byte.
         return make(
             7, 3, PNG_COLOR_TYPE_GRAY, 4, false, [=](unsigned x, unsigned y) { return v{(x + y * 3) & 15}; },
             [=](unsigned x, unsigned y) { return bytes{(unsigned char)(((x + y * 3) & 15) * 17)}; }, 1);
       }},
      {"grey16",
       [=] {
         return make(
             5, 3, PNG_COLOR_TYPE_GRAY, 16, false, [=](unsigned x, unsigned y) { return v{s16(x, y, 0)}; },
             [=](unsigned x, unsigned y) { return bytes{(unsigned char)scale16(s16(x, y, 0))}; }, 1);
       }},
      {"grey_alpha8",
       [=] {
         // Grey with alpha has no two byte form in the reader's output. It is expected as RGBA
         // with the grey value repeated in the three colours.
         return make(
             5, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false,
             [=](unsigned x, unsigned y) {
               return v{r8(x, y), a8(x, y)};
             },
             [=](unsigned x, unsigned y) {
               auto g = (unsigned char)r8(x, y);
               return bytes{g, g, g, (unsigned char)a8(x, y)};
             },
             4);
       }},
      {"grey_alpha16",
       [=] {
         // The 16-bit samples are both widened to RGBA and scaled down, so grey and alpha each
         // have to go through the same rounding as scale16.
         return make(
             5, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false,
             [=](unsigned x, unsigned y) {
               return v{s16(x, y, 0), s16(x, y, 3)};
             },
             [=](unsigned x, unsigned y) {
               auto g = (unsigned char)scale16(s16(x, y, 0));
               return bytes{g, g, g, (unsigned char)scale16(s16(x, y, 3))};
             },
             4);
       }},
      {"rgb16",
       [=] {
         return make(
             5, 3, PNG_COLOR_TYPE_RGB, 16, false,
             [=](unsigned x, unsigned y) {
               return v{s16(x, y, 0), s16(x, y, 1), s16(x, y, 2)};
             },
             [=](unsigned x, unsigned y) {
               return bytes{(unsigned char)scale16(s16(x, y, 0)), (unsigned char)scale16(s16(x, y, 1)),
                            (unsigned char)scale16(s16(x, y, 2))};
             },
             3);
       }},
      {"rgba16",
       [=] {
         return make(
             5, 3, PNG_COLOR_TYPE_RGBA, 16, false,
             [=](unsigned x, unsigned y) {
               return v{s16(x, y, 0), s16(x, y, 1), s16(x, y, 2), s16(x, y, 4)};
             },
             [=](unsigned x, unsigned y) {
               return bytes{(unsigned char)scale16(s16(x, y, 0)), (unsigned char)scale16(s16(x, y, 1)),
                            (unsigned char)scale16(s16(x, y, 2)), (unsigned char)scale16(s16(x, y, 4))};
             },
             4);
       }},
      {"palette8",
       [=] {
         // Indexes stay below 6, the size of kPalette, and the expectation is the colour looked
         // up, without an alpha byte because the file has no tRNS chunk.
         picture p = make(
             5, 3, PNG_COLOR_TYPE_PALETTE, 8, false, [=](unsigned x, unsigned y) { return v{(x + y) % 6}; },
             [=](unsigned x, unsigned y) {
               auto c = kPalette[(x + y) % 6];
               return bytes{c.red, c.green, c.blue};
             },
             3);
         p.palette = kPalette;
         return p;
       }},
      {"palette2",
       [=] {
         picture p = make(
             9, 3, PNG_COLOR_TYPE_PALETTE, 2, false, [=](unsigned x, unsigned y) { return v{(x + 2 * y) % 4}; },
             [=](unsigned x, unsigned y) {
               auto c = kPalette[(x + 2 * y) % 4];
               return bytes{c.red, c.green, c.blue};
             },
             3);
         // Two bits can address four entries, and PNG does not allow a palette longer than the
         // depth can index, so the last two colours are left out.
         p.palette.assign(kPalette.begin(), kPalette.begin() + 4);
         return p;
       }},
      {"palette8_transparent",
       [=] {
         // The transparency chunk alone changes the expected pixel from three bytes to four; the
         // samples are those of palette8.
         picture p = make(
             5, 3, PNG_COLOR_TYPE_PALETTE, 8, false, [=](unsigned x, unsigned y) { return v{(x + y) % 6}; },
             [=](unsigned x, unsigned y) { return transparent((x + y) % 6); }, 4);
         p.palette = kPalette;
         p.trans = kTrans;
         return p;
       }},
      {"rgb8_interlaced", [=] { return make(13, 11, PNG_COLOR_TYPE_RGB, 8, true, rgb_samples, rgb_pixels, 3); }},
      {"palette_transparent_interlaced",
       [=] {
         // At 13 x 11 the picture is larger than one 8 x 8 Adam7 cell and no multiple of it, so
         // every pass holds pixels and the passes end unevenly at the edges.
         picture p = make(
             13, 11, PNG_COLOR_TYPE_PALETTE, 8, true, [=](unsigned x, unsigned y) { return v{(x * 3 + y) % 6}; },
             [=](unsigned x, unsigned y) { return transparent((x * 3 + y) % 6); }, 4);
         p.palette = kPalette;
         p.trans = kTrans;
         return p;
       }},
  };
}

// offset and length of the data of the first chunk of a type
bool find_chunk(const bytes& file, const char* type, size_t& data, size_t& length) {
  // Skips the eight signature bytes to reach the first chunk.
  size_t pos = 8;
  // Every chunk has 12 bytes around its data: length, type and CRC, four each. When no chunk of
  // the type is found, data and length keep the caller's values.
  while (pos + 12 <= file.size()) {
    size_t len = (size_t(file[pos]) << 24) | (size_t(file[pos + 1]) << 16) | (size_t(file[pos + 2]) << 8) |
                 size_t(file[pos + 3]);
    if (std::string(reinterpret_cast<const char*>(&file[pos + 4]), 4) == type) {
      // Points at the first data byte, behind the length and the type. fix_crc counts on the type
      // standing in the four bytes before it.
      data = pos + 8;
      length = len;
      return true;
    }
    pos += 12 + len;
  }
  return false;
}

// Recomputes a chunk's CRC in place after its data was changed. The sum covers the four type bytes
// and the data but not the length field, hence the start at data - 4, and it is stored high byte
// first.
void fix_crc(bytes& file, size_t data, size_t length) {
  uLong crc = crc32(0, &file[data - 4], uInt(length + 4));
  for (int i = 0; i < 4; i++) file[data + length + size_t(i)] = static_cast<unsigned char>(crc >> (24 - 8 * i));
}

struct read_result {
  kolm::img<unsigned char> image;
  std::string out;
};

// Reads a file by the normal reader and again by read_libpng, and expects the same result, text
// and pixels from both. Every test that uses it therefore checks the two paths against each other,
// on failures as well.
read_result read_png(const std::string& path) {
  std::ostringstream out;
  // Values other than zero show whether a failed read really resets its outputs.
  unsigned w = 99, h = 99, bpp = 99;
  unsigned char* buf = tarn::png::read(out, path, w, h, bpp);
  read_result r;
  r.out = out.str();
  if (!buf) {
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(bpp, 0u);
  }
  // The image becomes the owner of the buffer, so the result can be returned and dropped without
  // freeing anything by hand.
  r.image.set(w, h, bpp, buf, true);
  // libpng alone gives the same pixels and the same line
  std::ostringstream out2;
  kolm::img<unsigned char> alone;
  EXPECT_EQ(tarn::png::read_libpng(out2, path, tarn::png::max_pixels, alone), buf != nullptr);
  EXPECT_EQ(out2.str(), r.out);
  EXPECT_TRUE(alone == r.image);
  return r;
}

// the picture's rows must appear bottom row first
void expect_pixels(const kolm::img<unsigned char>& image, const picture& p) {
  // The sizes are fatal checks because the loop below computes addresses in the buffer from the
  // picture's own dimensions.
  ASSERT_EQ(image.width(), p.width);
  ASSERT_EQ(image.height(), p.height);
  ASSERT_EQ(image.bpp(), p.bpp);
  ASSERT_NE(image.buffer(), nullptr);
  const size_t row = size_t(p.width) * p.bpp;
  for (unsigned i = 0; i < p.height; i++) {
    // Buffer row i belongs to picture row height - 1 - i: with three rows, buffer row 0 is
    // compared with expected row 2.
    const bytes& want = p.expect[p.height - 1 - i];
    bytes got(image.buffer() + i * row, image.buffer() + (i + 1) * row);
    EXPECT_EQ(got, want) << "buffer row " << i;
  }
}

class png_kinds : public ::testing::TestWithParam<kind> {
 protected:
  pw::test::temp_dir dir;
};

TEST_P(png_kinds, reads_expanded_pixels_bottom_row_first) {
  picture p = GetParam().make();
  const std::string path = dir.file("in.png");
  ASSERT_TRUE(write_with_libpng(path, p));
  read_result r = read_png(path);
  EXPECT_EQ(r.out, "");
  expect_pixels(r.image, p);

  std::ostringstream out;
  unsigned w = 0, h = 0, bpp = 0;
  EXPECT_TRUE(tarn::png::infos(out, path, w, h, bpp));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(w, p.width);
  EXPECT_EQ(h, p.height);
  // infos must report the bytes of a pixel after expansion, not those in the file: a palette
  // picture with transparency stores one index but counts as 4.
  EXPECT_EQ(bpp, p.bpp);
}

// Damages one valid file in steps. Faults in the header chunk must end in the init_io line and
// faults in the image data in the read_image line.
TEST_P(png_kinds, truncated_and_corrupted_copies_fail_cleanly) {
  picture p = GetParam().make();
  const std::string good = dir.file("good.png");
  ASSERT_TRUE(write_with_libpng(good, p));
  const bytes file = pw::test::read_bytes(good);
  size_t idat = 0, idat_len = 0;
  ASSERT_TRUE(find_chunk(file, "IDAT", idat, idat_len));
  const std::string path = dir.file("bad.png");
  const std::string init_io = "tarn::png::read : error during init_io.\n";
  const std::string read_image = "tarn::png::read : error during read_image.\n";

  // cut inside the header
  pw::test::write_bytes(path, bytes(file.begin(), file.begin() + 20));
  EXPECT_EQ(read_png(path).out, init_io);
  unsigned w = 1, h = 1, bpp = 1;
  std::ostringstream out;
  EXPECT_FALSE(tarn::png::infos(out, path, w, h, bpp));
  EXPECT_EQ(out.str(), "tarn::png::infos : problem reading " + path + "\n");
  EXPECT_EQ(w + h + bpp, 0u);

  // cut inside the image data
  pw::test::write_bytes(path, bytes(file.begin(), file.begin() + long(idat + idat_len / 2)));
  EXPECT_EQ(read_png(path).out, read_image);

  // a damaged header chunk
  bytes bad = file;
  // The width starts at byte 16 and its lowest byte is at 19. Flipping 0x40 turns a width of 5
  // into 69, which is plausible by itself, so it is the CRC that must expose it.
  bad[16 + 3] ^= 0x40;  // width, under an unchanged CRC
  pw::test::write_bytes(path, bad);
  EXPECT_EQ(read_png(path).out, init_io);

  // damaged image data under an unchanged CRC
  bad = file;
  // The exclusive or with a value other than zero is sure to change the byte, which a fixed
  // replacement would not be.
  bad[idat + idat_len / 2] ^= 0x5a;
  pw::test::write_bytes(path, bad);
  EXPECT_EQ(read_png(path).out, read_image);

  // damaged image data with a matching CRC: zlib or libpng may refuse it, or
  // it may decode to other pixels; either way a whole image or a clean failure
  std::mt19937 rng(7);
  for (int round = 0; round < 20; round++) {
    bad = file;
    for (int k = 0; k < 3; k++) bad[idat + rng() % idat_len] = static_cast<unsigned char>(rng());
    // Without a new CRC the damage would be stopped at the chunk check. With it the altered bytes
    // reach the decompressor and the filters.
    fix_crc(bad, idat, idat_len);
    pw::test::write_bytes(path, bad);
    read_result r = read_png(path);
    if (r.image.buffer()) {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.image.width(), p.width);
      EXPECT_EQ(r.image.height(), p.height);
      EXPECT_EQ(r.image.bpp(), p.bpp);
    } else {
      // The header was left alone, so a failure can only be reported for the image data.
      EXPECT_EQ(r.out, read_image);
    }
  }
}

// The empty prefix keeps the test names short, and the last argument puts the kind's name in place
// of its index. The names must therefore be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, png_kinds, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<kind>& i) { return i.param.name; });

TEST(png, imagemagick_files_read_as_written) {
  pw::test::temp_dir dir;
  auto rgb = [](unsigned x, unsigned y) {
    return bytes{(unsigned char)(x * 20), (unsigned char)(y * 25), (unsigned char)((x * y) & 255)};
  };
  // Uses six colours in all, so a palette file can hold the picture without loss and be compared
  // exactly.
  auto few = [](unsigned x, unsigned y) {
    const png_color c = kPalette[(x + 2 * y) % 6];
    return bytes{c.red, c.green, c.blue};
  };
  const unsigned w = 12, h = 9;
  pw::test::write_ppm(dir.file("rgb.ppm"), w, h, rgb);
  pw::test::write_ppm(dir.file("few.ppm"), w, h, few);
  // The field extra is an option without its value; the loop adds the value PNG after it. The type
  // is a format prefix for the output name.
  struct im_case {
    std::string src, type, extra;
    std::function<bytes(unsigned, unsigned)> want;
  } cases[] = {
      {"rgb.ppm", "PNG24:", "", rgb},
      {"rgb.ppm", "PNG24:", "-interlace", rgb},
      {"few.ppm", "PNG8:", "", few},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + c.extra);
    const std::string path = dir.file("im.png");
    std::vector<std::string> args = {dir.file(c.src)};
    if (!c.extra.empty()) {
      args.push_back(c.extra);
      args.push_back("PNG");
    }
    args.push_back(c.type + path);
    ASSERT_TRUE(pw::test::convert(args));
    read_result r = read_png(path);
    ASSERT_EQ(r.image.width(), w);
    ASSERT_EQ(r.image.height(), h);
    ASSERT_EQ(r.image.bpp(), 3u);
    for (unsigned y = 0; y < h; y++)
      for (unsigned x = 0; x < w; x++) {
        // The picture's row y is buffer row h - 1 - y, so for nine rows the top one is found at
        // buffer row 8.
        const unsigned char* px = r.image.buffer() + (size_t(h - 1 - y) * w + x) * 3;
        EXPECT_EQ(bytes(px, px + 3), c.want(x, y)) << x << "," << y;
      }
  }
}

TEST(png, files_that_are_not_png) {
  pw::test::temp_dir dir;
  const std::string missing = dir.file("missing.png");
  read_result r = read_png(missing);
  EXPECT_EQ(r.image.buffer(), nullptr);
  // For a missing file read gives no line at all, whereas infos below calls it a file that is not
  // PNG.
  EXPECT_EQ(r.out, "");

  std::ostringstream out;
  unsigned w = 1, h = 1, bpp = 1;
  EXPECT_FALSE(tarn::png::infos(out, missing, w, h, bpp));
  EXPECT_EQ(out.str(), "tarn::png::infos : file " + missing + " is not png.\n");
  EXPECT_EQ(w + h + bpp, 0u);

  const std::string shorter = dir.file("short.png");
  // These five bytes agree with the PNG signature as far as they go, so it is the missing three
  // that must be reported, not a wrong signature.
  pw::test::write_bytes(shorter, bytes{0x89, 'P', 'N', 'G', '\r'});
  EXPECT_EQ(read_png(shorter).out, "tarn::png::read : can't read first eight bytes.\n");

  const std::string jpg = dir.file("a file.jpg");
  ASSERT_TRUE(pw::test::convert({"-size", "4x4", "xc:red", jpg}));
  EXPECT_EQ(read_png(jpg).out, "tarn::png::read : file " + jpg + " is not png.\n");
  // Empties the stream, which still holds the line about the missing file; otherwise the
  // comparison below would see both.
  out.str("");
  EXPECT_FALSE(tarn::png::infos(out, jpg, w, h, bpp));
  EXPECT_EQ(out.str(), "tarn::png::infos : file " + jpg + " is not png.\n");
}

TEST(png, infos_file_reads_the_header_of_an_open_file) {
  pw::test::temp_dir dir;
  picture p;
  for (const kind& k : kinds())
    if (k.name == "palette8_transparent") p = k.make();
  ASSERT_TRUE(write_with_libpng(dir.file("p.png"), p));
  FILE* f = std::fopen(dir.file("p.png").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned w = 0, h = 0, bpp = 0;
  EXPECT_TRUE(tarn::png::infos_file(f, w, h, bpp));
  EXPECT_EQ(w, p.width);
  EXPECT_EQ(h, p.height);
  EXPECT_EQ(bpp, 4u);
  // infos_file works on the caller's stream and leaves closing it to the caller, after success and
  // failure alike.
  std::fclose(f);

  // A JPEG start padded to ten bytes, long enough for the eight byte signature to be read, so the
  // refusal comes from its content.
  pw::test::write_bytes(dir.file("j.png"), bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0, 0, 0});
  f = std::fopen(dir.file("j.png").c_str(), "rb");
  EXPECT_FALSE(tarn::png::infos_file(f, w, h, bpp));
  EXPECT_EQ(w + h + bpp, 0u);
  std::fclose(f);
}

// decodes with libpng directly, top row first, as 8-bit samples
bool read_with_libpng(const std::string& path, unsigned& w, unsigned& h, int& type, std::vector<bytes>& rows) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Errors in any libpng call below come back here, where the structures and the file are
  // released.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  w = png_get_image_width(png, info);
  h = png_get_image_height(png, info);
  type = png_get_color_type(png, info);
  png_read_update_info(png, info);
  // The row size is asked for after png_read_update_info, when it is final. The rows get their
  // full size before the loop takes their addresses, which must not move any more.
  rows.assign(h, bytes(png_get_rowbytes(png, info)));
  std::vector<png_bytep> p;
  for (auto& r : rows) p.push_back(r.data());
  png_read_image(png, p.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

TEST(png, write_file_round_trips_rgb_and_rgba) {
  pw::test::temp_dir dir;
  for (unsigned bpp : {3u, 4u}) {
    SCOPED_TRACE(bpp);
    const unsigned w = 7, h = 5;
    bytes buf(size_t(w) * h * bpp);
    // Since 37 is odd, the bytes repeat only after 256 steps. The buffers hold 105 and 140 bytes,
    // so all of their values differ and any misplaced byte is noticed.
    for (size_t i = 0; i < buf.size(); i++) buf[i] = static_cast<unsigned char>(i * 37 + 11);
    const std::string path = dir.file("w.png");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(tarn::png::write_file(f, buf.data(), w, h, bpp));
    ASSERT_EQ(std::fclose(f), 0);

    // libpng itself sees the last buffer row at the top of the picture
    unsigned fw = 0, fh = 0;
    int type = -1;
    std::vector<bytes> rows;
    ASSERT_TRUE(read_with_libpng(path, fw, fh, type, rows));
    EXPECT_EQ(fw, w);
    EXPECT_EQ(fh, h);
    EXPECT_EQ(type, bpp == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA);
    // The top row of the file must be the last row of the buffer: with bpp 3 and y = 0 that is
    // bytes 84 to 104.
    for (unsigned y = 0; y < h; y++)
      EXPECT_EQ(rows[y], bytes(buf.begin() + long((h - 1 - y) * w * bpp), buf.begin() + long((h - y) * w * bpp)));

    read_result r = read_png(path);
    ASSERT_EQ(r.image.bpp(), bpp);
    // Reading the file back must restore the very same bytes, since PNG is lossless and writer and
    // reader both use the bottom row first.
    EXPECT_EQ(bytes(r.image.buffer(), r.image.buffer() + r.image.size()), buf);
  }
}

TEST(png, write_file_refuses_what_it_cannot_write) {
  pw::test::temp_dir dir;
  // Large enough for each call below that gives a real picture: 2 x 2 at 5 bytes needs 20 and 4 x
  // 4 at 3 bytes needs 48.
  bytes buf(64, 7);
  for (unsigned bpp : {0u, 1u, 2u, 5u}) {
    const std::string path = dir.file("n.png");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(tarn::png::write_file(f, buf.data(), 2, 2, bpp)) << bpp;
    std::fclose(f);
    // An unsupported bpp has to be refused before the signature is written, so the file stays
    // empty.
    EXPECT_TRUE(pw::test::read_bytes(path).empty()) << bpp;
  }
  // libpng's own refusals jump back into the writer
  FILE* f = std::fopen(dir.file("zero.png").c_str(), "wb");
  // A width of zero is not allowed in a PNG header, so libpng raises an error and write_file must
  // turn it into a false return.
  EXPECT_FALSE(tarn::png::write_file(f, buf.data(), 0, 2, 3));
  std::fclose(f);
  // a full disk
  f = std::fopen("/dev/full", "wb");
  ASSERT_NE(f, nullptr);
  // Without buffering each write reaches the device at once and fails inside write_file. With a
  // buffer this small picture might fail only in fclose, after the writer had returned.
  std::setvbuf(f, nullptr, _IONBF, 0);
  EXPECT_FALSE(tarn::png::write_file(f, buf.data(), 4, 4, 3));
  std::fclose(f);
}

// A header of a few bytes may claim gigapixels: 65500 x 65500 RGBA used to
// reserve 17 GB before the first row was read. Claims above 16384 x 16384 are
// refused from the header, with a line; infos refuses them too.
TEST(png, headers_claiming_more_than_the_limit_are_refused_before_allocating) {
  pw::test::temp_dir dir;
  // The limit is on pixels, not on memory: the 1-bit grey claim would need little room but is
  // refused for one column too many. The second claim has 10^12 pixels, a product that does not
  // fit in 32 bits.
  struct row {
    unsigned w, h;
    int type, depth;
  } rows[] = {{65500, 65500, PNG_COLOR_TYPE_RGB_ALPHA, 8},
              {1000000, 1000000, PNG_COLOR_TYPE_RGB_ALPHA, 16},
              {16385, 16384, PNG_COLOR_TYPE_GRAY, 1},
              {16384, 16385, PNG_COLOR_TYPE_GRAY_ALPHA, 16}};
  for (const row& r : rows) {
    const std::string size = std::to_string(r.w) + " x " + std::to_string(r.h);
    SCOPED_TRACE(size);
    const std::string path = dir.file("claim.png");
    pw::test::write_bytes(path, pw::test::png_claiming(r.w, r.h, r.type, r.depth));
    read_result got = read_png(path);
    EXPECT_EQ(got.image.buffer(), nullptr);
    EXPECT_EQ(got.out, "tarn::png::read : image too large (" + size + ").\n");
    std::ostringstream out;
    unsigned w = 1, h = 1, bpp = 1;
    EXPECT_FALSE(tarn::png::infos(out, path, w, h, bpp));
    EXPECT_EQ(out.str(), "tarn::png::infos : problem reading " + path + "\n");
    EXPECT_EQ(w + h + bpp, 0u);
  }
}

// The readers with a limit of their own: at the limit the picture is read,
// one pixel more is refused.
TEST(png, a_smaller_limit_is_checked_from_the_header) {
  pw::test::temp_dir dir;
  const std::string path = dir.file("in.png");
  // The picture has 12 * 10 = 120 pixels, which is the limit passed to the first read; the second
  // passes 119.
  ASSERT_TRUE(pw::test::convert({"-size", "12x10", "xc:red", "-type", "TrueColor", "PNG24:" + path}));
  std::ostringstream out;
  unsigned w = 0, h = 0, bpp = 0;
  kolm::img<unsigned char> image;
  unsigned char* b = tarn::png::read(out, path, 120, w, h, bpp);
  image.set(w, h, bpp, b, true);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(image.width(), 12u);
  EXPECT_EQ(image.height(), 10u);
  EXPECT_EQ(tarn::png::read(out, path, 119, w, h, bpp), nullptr);
  // The first read left 12, 10 and the bpp in these variables, so zeros here mean that the refused
  // read reset them.
  EXPECT_EQ(w + h + bpp, 0u);
  EXPECT_EQ(out.str(), "tarn::png::read : image too large (12 x 10).\n");
}

// A claim within the limit whose buffer cannot be had: the read fails with a
// line. The child that reads it is allowed less memory than the 1 GB asked
// for (the sanitizers' allocator is told to return null instead of ending the
// process; without them the address space is limited).
TEST(png, an_allocation_that_fails_is_a_read_failure_with_a_line) {
  pw::test::temp_dir dir;
  const std::string path = dir.file("big.png");
  // 16384 x 16384 is just within the pixel limit, and at four bytes each the picture needs 2^30
  // bytes, twice what the child is allowed.
  pw::test::write_bytes(path, pw::test::png_claiming(16384, 16384, PNG_COLOR_TYPE_RGB_ALPHA, 8));
  // The test runs twice: the parent starts its own program again with this variable set, and the
  // child then takes this branch. The memory limit so never touches the process that runs the
  // other tests.
  if (std::getenv("PW_PNG_ALLOC_CHILD")) {
#ifndef __SANITIZE_ADDRESS__
    // 512 << 20 is 512 MiB of address space. AddressSanitizer reserves far more than that for
    // itself, so in such a build the limit comes from the allocator options instead.
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 512u << 20;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
#endif
    std::ostringstream out;
    unsigned w = 1, h = 1, bpp = 1;
    // infos needs only the header, so it must succeed although the pixels could never be
    // allocated.
    EXPECT_TRUE(tarn::png::infos(out, path, w, h, bpp));
    EXPECT_EQ(w, 16384u);
    EXPECT_EQ(h, 16384u);
    EXPECT_EQ(bpp, 4u);
    read_result r = read_png(path);
    EXPECT_EQ(r.image.buffer(), nullptr);
    EXPECT_EQ(r.out, "tarn::png::read : can't allocate the image (16384 x 16384).\n");
    // Without this return the child would go on to fork a child of its own.
    return;
  }
  std::string asan = "allocator_may_return_null=1:max_allocation_size_mb=512";
  // The sanitizer reads its options from left to right and a later one wins, so the test's
  // settings go behind those of the environment.
  if (const char* a = std::getenv("ASAN_OPTIONS")) asan = std::string(a) + ":" + asan;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    setenv("PW_PNG_ALLOC_CHILD", "1", 1);
    // Executes the running test program anew with a filter for just this test. The new start
    // matters because the sanitizer reads its options only when a process begins.
    execl("/proc/self/exe", "test_png", "--gtest_filter=png.an_allocation_that_fails_is_a_read_failure_with_a_line",
          static_cast<char*>(nullptr));
    // Reached only when execl failed. _exit leaves at once without the parent's exit handlers or
    // buffered output, and the status 127 fails the last check of the parent.
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A child killed by a signal, for instance after a crash on the null buffer, does not count as
  // exited and fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

namespace {

// A hand-made PNG of w x h pixels of the colour type (8-bit samples) whose
// single IDAT holds the zlib stream of raw (the filtered rows) followed by
// after_stream bytes.
bytes hand_png(unsigned w, unsigned h, int type, const bytes& raw, const bytes& after_stream = {}) {
  bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
  // Appends one chunk: the data length, the name, the data and the CRC, with both numbers high
  // byte first. An empty data gives a valid chunk too, as IEND needs.
  auto chunk = [&out](const char* name, const bytes& data) {
    const uint32_t n = uint32_t(data.size());
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<unsigned char>(n >> (8 * i)));
    // Remembered after the length was written, because the CRC starts with the name, while the
    // length counts the data alone.
    const size_t start = out.size();
    out.insert(out.end(), name, name + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, &out[start], uInt(data.size() + 4));
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<unsigned char>(crc >> (8 * i)));
  };
  bytes ihdr;
  for (uint32_t v : {uint32_t(w), uint32_t(h)})
    for (int i = 3; i >= 0; --i) ihdr.push_back(static_cast<unsigned char>(v >> (8 * i)));
  // The last five header bytes are the bit depth of 8, the colour type, and zeros for compression,
  // filter method and no interlacing.
  ihdr.insert(ihdr.end(), {8, static_cast<unsigned char>(type), 0, 0, 0});
  chunk("IHDR", ihdr);
  uLongf n = compressBound(uLong(raw.size()));
  bytes z(n);
  // compress2 takes the room available in n and replaces it with the size used, to which z is then
  // cut. A fatal assertion is not possible here because the function returns a value.
  EXPECT_EQ(compress2(z.data(), &n, raw.data(), uLong(raw.size()), 9), Z_OK);
  z.resize(n);
  // The extra bytes go inside IDAT and are covered by its length and CRC, so the chunk is well
  // formed and only the data behind the stream's end is wrong.
  z.insert(z.end(), after_stream.begin(), after_stream.end());
  chunk("IDAT", z);
  chunk("IEND", {});
  return out;
}

// Every colour type and bit depth, interlaced or not, as ImageMagick writes
// them: the fast path takes exactly the 8-bit grey, grey with alpha, RGB and
// RGBA files that are not interlaced, and gives libpng's pixels.
TEST(png, every_colour_type_and_depth_reads_the_same_both_ways) {
  pw::test::temp_dir dir;
  const std::string src = dir.file("src.png");
  // The seed fixes the random colours and alpha, so every run converts the same picture. A width
  // of 41 makes rows of 1, 2 and 4 bits end inside a byte.
  ASSERT_TRUE(pw::test::convert({"-size", "41x29", "xc:", "-seed", "3", "-fx", "rand()", "-alpha", "set", "-channel",
                                 "A", "-fx", "rand()", "+channel", src}));
  // These are the fifteen pairs of colour type and bit depth that PNG permits: 0 is grey, 2 RGB, 3
  // palette, 4 grey with alpha and 6 RGBA.
  struct row {
    int type, depth;
  } rows[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
              {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
  for (const row& r : rows) {
    for (bool interlaced : {false, true}) {
      const std::string name =
          "type " + std::to_string(r.type) + " depth " + std::to_string(r.depth) + (interlaced ? " interlaced" : "");
      SCOPED_TRACE(name);
      std::vector<std::string> args = {src};
      if (r.type == 0) args.insert(args.end(), {"-alpha", "off", "-colorspace", "Gray"});
      if (r.type == 0 && r.depth < 8) args.insert(args.end(), {"-depth", std::to_string(r.depth)});
      if (r.type == 4) args.insert(args.end(), {"-colorspace", "Gray"});
      // Reduces the picture to fewer colours than the depth can index, for example 15 at depth 4,
      // so that the palette fits. Dithering is off and alpha is dropped first.
      if (r.type == 3)
        args.insert(args.end(),
                    {"-alpha", "off", "+dither", "-colors", std::to_string((1 << r.depth) - 1), "-type", "Palette"});
      if (interlaced) args.insert(args.end(), {"-interlace", "PNG"});
      args.insert(args.end(), {"-define", "png:color-type=" + std::to_string(r.type), "-define",
                               "png:bit-depth=" + std::to_string(r.depth)});
      const std::string path = dir.file("im.png");
      args.push_back(path);
      ASSERT_TRUE(pw::test::convert(args));
      bytes file = pw::test::read_bytes(path);
      // The checks below look at the header in place: depth at byte 24, colour type at 25 and
      // interlacing at 28, so at least 29 bytes must be there.
      ASSERT_GT(file.size(), 29u);
      ASSERT_EQ(int(file[24]), r.depth) << "ImageMagick chose its own depth";
      ASSERT_EQ(int(file[25]), r.type) << "ImageMagick chose its own type";
      ASSERT_EQ(file[28] != 0, interlaced);

      std::ostringstream out;
      kolm::img<unsigned char> by_libpng, by_reader;
      testing::internal::CaptureStderr();
      ASSERT_TRUE(tarn::png::read_libpng(out, path, tarn::png::max_pixels, by_libpng));
      ASSERT_TRUE(tarn::png::read_into(out, path, tarn::png::max_pixels, by_reader));
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      EXPECT_EQ(out.str(), "");
      EXPECT_EQ(by_libpng.width(), 41u);
      EXPECT_EQ(by_libpng.height(), 29u);
      EXPECT_TRUE(by_reader == by_libpng);

      const bool fast_kind = r.depth == 8 && r.type != 3 && !interlaced;
      kolm::img<unsigned char> fast;
      // For the other kinds decode has to return false on a perfectly valid file, which is what
      // lets a caller turn to libpng instead.
      EXPECT_EQ(tarn::png::fast::decode(file.data(), file.size(), tarn::png::max_pixels, fast), fast_kind);
      if (fast_kind) {
        EXPECT_TRUE(fast == by_libpng);
        // Type 4 falls in the last case: two samples in the file become four bytes, as in the
        // libpng path.
        EXPECT_EQ(fast.bpp(), r.type == 0 ? 1u : r.type == 2 ? 3u : 4u);
      }
    }
  }
}

// Data that goes on after the picture's last row fails on both paths with the
// reader's line, quickly and without libpng's own words on the standard
// error: a 1 x 1 picture carrying 64 MiB of zeros, and bytes after the end
// of the compressed stream.
TEST(png, compressed_data_after_the_last_row_fails_both_ways) {
  pw::test::temp_dir dir;
  const bytes one_row = {0, 10, 20, 30};  // filter none, one RGB pixel
  bytes zeros = one_row;
  // The row stays in front and 64 MiB of zeros follow it. Zeros compress to roughly a thousandth,
  // so the file is small although its stream unpacks to far more than the one row.
  zeros.resize(one_row.size() + (std::size_t(64) << 20), 0);
  struct row {
    const char* name;
    bytes file;
    bool ok;
  } rows[] = {
      {"exact", hand_png(1, 1, 2, one_row), true},
      {"64 MiB of zeros after the row", hand_png(1, 1, 2, zeros), false},
      {"bytes after the stream", hand_png(1, 1, 2, one_row, {1, 2, 3, 4}), false},
      {"a row short", hand_png(1, 2, 2, one_row), false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = dir.file("in.png");
    pw::test::write_bytes(path, r.file);
    // Each file goes through both readers with a fresh stream and image, and the same outcome and
    // the same line are expected of both.
    for (bool libpng_only : {false, true}) {
      std::ostringstream out;
      kolm::img<unsigned char> image;
      testing::internal::CaptureStderr();
      const bool ok = libpng_only ? tarn::png::read_libpng(out, path, tarn::png::max_pixels, image)
                                  : tarn::png::read_into(out, path, tarn::png::max_pixels, image);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      EXPECT_EQ(ok, r.ok);
      // A failure at this late point must not leave a partly filled picture in the caller's image.
      EXPECT_EQ(image.is_empty(), !r.ok);
      EXPECT_EQ(out.str(), r.ok ? "" : "tarn::png::read : error during read_image.\n");
    }
  }
}

// The reader fills the buffer of the image it is given again when it holds
// the picture, on the fast path as on libpng's, and allocates when not.
TEST(png, read_into_fills_the_given_buffer_again) {
  pw::test::temp_dir dir;
  const std::string src = dir.file("src.ppm");
  pw::test::write_ppm(src, 33, 17, [](unsigned x, unsigned y) {
    return bytes{(unsigned char)(x * 7), (unsigned char)(y * 13), (unsigned char)(x ^ y)};
  });
  // The first format gives 8-bit RGB, which the fast path takes; the second gives a palette, which
  // is left to libpng. Both are expected to reuse the buffer.
  for (const char* kind : {"PNG24:", "PNG8:"}) {
    SCOPED_TRACE(kind);
    const std::string path = dir.file("in.png");
    ASSERT_TRUE(pw::test::convert({src, std::string(kind) + path}));
    std::ostringstream out;
    kolm::img<unsigned char> fresh, image;
    // The expected pixels come from a libpng read of the same file and not from the source,
    // because PNG8 may have to reduce the number of colours.
    ASSERT_TRUE(tarn::png::read_libpng(out, path, tarn::png::max_pixels, fresh));
    ASSERT_TRUE(tarn::png::read_into(out, path, tarn::png::max_pixels, image));
    const unsigned char* buffer = image.buffer();
    // Overwrites the pixels of the first read, so that the comparison after the second can only
    // hold if the buffer was really filled again.
    std::memset(image.buffer(), 0xAB, image.size());
    ASSERT_TRUE(tarn::png::read_into(out, path, tarn::png::max_pixels, image));
    // The same address shows that the second read did not allocate: the image already had room for
    // the 33 * 17 * 3 = 1683 bytes.
    EXPECT_EQ(image.buffer(), buffer);
    EXPECT_TRUE(image == fresh);
    // too small a buffer is replaced
    kolm::img<unsigned char> small(2, 2, 3, new unsigned char[12], true);
    // Twelve bytes cannot hold the picture, so the reader has to give this image a new buffer and
    // the new dimensions as well.
    ASSERT_TRUE(tarn::png::read_into(out, path, tarn::png::max_pixels, small));
    EXPECT_TRUE(small == fresh);
    EXPECT_EQ(out.str(), "");
  }
}

}  // namespace
