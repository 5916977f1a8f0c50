// JPEG reading and writing against files made by libjpeg itself and by
// ImageMagick, never only by our own writer.

#include "data/tarn/jpeg.hpp"

#include "core/img.hpp"
#include "support/image_fixtures.hpp"
#include "support/xvfb_env.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

using pw::test::bytes;

// The test picture, 24 x 16, in four flat quadrants (top-left, top-right,
// bottom-left, bottom-right) so that a flip or a mirror shows.
const unsigned W = 24, H = 16;
const bytes kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
const bytes kQuadRgb[4] = {kRed, kGreen, kBlue, kWhite};
// The grey levels are at least 60 apart (160 and 100, 160 and 220), more than twice the tolerance
// of 24 used on them, so no decoded quadrant can pass for another.
const bytes kQuadGrey[4] = {{220}, {160}, {30}, {100}};
// These samples are written but never compared with decoded pixels: both kinds built from them
// carry bpp 0, so the tests expect a refusal.
const bytes kQuadCmyk[4] = {{0, 255, 255, 0}, {255, 0, 255, 0}, {255, 255, 0, 0}, {0, 0, 0, 0}};

// Bit 1 of the result is the lower half and bit 0 the right half: with the middle at x 12 and y 8,
// (12, 7) gives 1 and (11, 8) gives 2. expect_quadrants takes the number apart in the same way.
int quadrant(unsigned x, unsigned y) { return (y >= H / 2 ? 2 : 0) + (x >= W / 2 ? 1 : 0); }

// top row first
bytes pattern(const bytes* quads, unsigned comps) {
  bytes out;
  for (unsigned y = 0; y < H; y++)
    for (unsigned x = 0; x < W; x++) {
      const bytes& c = quads[quadrant(x, y)];
      // Copies the first comps samples of the quadrant's colour, so every entry of quads must hold
      // at least that many. With 3 components the result is 24 * 16 * 3 = 1152 bytes without row
      // padding.
      out.insert(out.end(), c.begin(), c.begin() + comps);
    }
  return out;
}

// What write_with_libjpeg sets on the compressor. The fields in and comps must agree: 3 for RGB, 1
// for greyscale, 4 for CMYK, because comps also gives the row stride of the source samples.
struct jpeg_options {
  J_COLOR_SPACE in = JCS_RGB;
  int comps = 3;
  int quality = 90;
  bool progressive = false;
  bool full_chroma = false;
  // While this is false the field space is ignored and libjpeg derives the stored colour space
  // from the input one, for example YCbCr for RGB input.
  bool set_space = false;
  J_COLOR_SPACE space = JCS_YCbCr;
};

// Needs w * h * comps bytes in top_first. It returns false when the file cannot be opened or
// closed; an error inside libjpeg goes to the library's standard handler, which ends the process,
// so there is no return code to look at in between.
bool write_with_libjpeg(const std::string& path, unsigned w, unsigned h, const bytes& top_first,
                        const jpeg_options& o) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error manager has to be in place before jpeg_create_compress, which already reports its
  // own errors through it.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = w;
  c.image_height = h;
  c.input_components = o.comps;
  c.in_color_space = o.in;
  // jpeg_set_defaults reads in_color_space, so that is set first. It also overwrites the other
  // compression parameters, so every option below has to come after it.
  jpeg_set_defaults(&c);
  // Choosing the colour space fills in the components again, sampling factors included, so it must
  // come before the full_chroma loop.
  if (o.set_space) jpeg_set_colorspace(&c, o.space);
  jpeg_set_quality(&c, o.quality, TRUE);
  // By default libjpeg stores YCbCr chroma at half the resolution in both directions. Factors of 1
  // for every component give each pixel its own chroma, so colours do not mix across a quadrant's
  // edge through subsampling.
  if (o.full_chroma)
    for (int i = 0; i < c.num_components; i++) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  // The progressive scan script is built from the components and the stored colour space, so both
  // must be final here.
  if (o.progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // JSAMPROW is not const, though the compressor only reads the row. jpeg_write_scanlines
    // advances next_scanline, which moves the offset: row 2 of a 24 pixel wide RGB picture starts
    // at byte 2 * 24 * 3 = 144.
    JSAMPROW row = const_cast<unsigned char*>(&top_first[size_t(c.next_scanline) * w * unsigned(o.comps)]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // Closing flushes what stdio still holds, so a write that fails only now still makes the
  // function return false.
  return std::fclose(f) == 0;
}

// decodes with libjpeg directly, top row first
bytes read_with_libjpeg(const std::string& path, unsigned& w, unsigned& h, unsigned& comps) {
  bytes out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  // The output dimensions and component count are final only after jpeg_start_decompress, so the
  // buffer is sized from here on and not from the header call.
  w = d.output_width;
  h = d.output_height;
  comps = unsigned(d.output_components);
  out.resize(size_t(w) * h * comps);
  // All rows have to be taken before jpeg_finish_decompress, which treats an early end as an
  // error.
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = &out[size_t(d.output_scanline) * w * comps];
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  return out;
}

// Writes the quadrants as a PPM next to the target and lets ImageMagick turn that into the JPEG. A
// PPM holds RGB, so each entry of quads needs three samples, even for a grey result.
bool imagemagick(const std::string& path, const bytes* quads, std::vector<std::string> options) {
  const std::string ppm = path + ".ppm";
  pw::test::write_ppm(ppm, W, H, [quads](unsigned x, unsigned y) { return quads[quadrant(x, y)]; });
  std::vector<std::string> args = {ppm, "-quality", "90"};
  args.insert(args.end(), options.begin(), options.end());
  // The prefix fixes the output format whatever the file is called. It goes last because convert
  // applies the options before it to the picture first.
  args.push_back("JPG:" + path);
  const bool ok = pw::test::convert(args);
  // The intermediate file is removed whether the conversion worked or not, which is why the
  // outcome is kept in ok.
  std::remove(ppm.c_str());
  return ok;
}

// the table of kinds; bpp 0 marks a file the reader must refuse
struct kind {
  // Ends up in the GoogleTest test name, so it must be unique in the table and use letters, digits
  // and underscores only.
  std::string name;
  // Writes the sample file at the given path. It runs once for each test, from SetUp, and a false
  // return fails that test before its body starts.
  std::function<bool(const std::string&)> make;
  unsigned bpp;
};

// GoogleTest finds this overload through the argument's namespace and shows the name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const kind& k, std::ostream* os) { *os << k.name; }

// The levels of kQuadGrey repeated three times, so that a grey file made from this RGB source can
// be checked against kQuadGrey.
const bytes kGreyAsRgb[4] = {{220, 220, 220}, {160, 160, 160}, {30, 30, 30}, {100, 100, 100}};

std::vector<kind> kinds() {
  auto rgb = [](jpeg_options o) {
    // The options are captured by value because the function is called long after kinds() and its
    // locals are gone.
    return [o](const std::string& p) { return write_with_libjpeg(p, W, H, pattern(kQuadRgb, 3), o); };
  };
  jpeg_options base, full, prog, stored, grey, grey_prog, cmyk, ycck;
  full.full_chroma = true;
  full.quality = 100;
  prog.progressive = true;
  // Keeps the samples as RGB in the file, without the usual conversion to YCbCr. The reader has to
  // give the same colours as for the other RGB kinds.
  stored.set_space = true;
  stored.space = JCS_RGB;
  grey.in = JCS_GRAYSCALE;
  grey.comps = 1;
  grey_prog = grey;
  grey_prog.progressive = true;
  cmyk.in = JCS_CMYK;
  cmyk.comps = 4;
  // The input is still CMYK; libjpeg converts it to YCCK while compressing. The two kinds differ
  // only in how the file stores the samples.
  ycck = cmyk;
  ycck.set_space = true;
  ycck.space = JCS_YCCK;
  auto with = [](const bytes* q, jpeg_options o) {
    return [q, o](const std::string& p) { return write_with_libjpeg(p, W, H, pattern(q, unsigned(o.comps)), o); };
  };
  return {
      {"baseline", rgb(base), 3},
      {"baseline_full_chroma", rgb(full), 3},
      {"progressive", rgb(prog), 3},
      {"stored_as_rgb", rgb(stored), 3},
      {"grey", with(kQuadGrey, grey), 1},
      {"grey_progressive", with(kQuadGrey, grey_prog), 1},
      {"imagemagick_baseline", [](const std::string& p) { return imagemagick(p, kQuadRgb, {}); }, 3},
      {"imagemagick_progressive",
       [](const std::string& p) {
         return imagemagick(p, kQuadRgb, {"-interlace", "JPEG"});
       },
       3},
      {"imagemagick_grey",
       [](const std::string& p) {
         return imagemagick(p, kGreyAsRgb, {"-colorspace", "Gray", "-type", "Grayscale"});
       },
       1},
      {"cmyk", with(kQuadCmyk, cmyk), 0},
      {"ycck", with(kQuadCmyk, ycck), 0},
      {"imagemagick_cmyk",
       [](const std::string& p) {
         return imagemagick(p, kQuadRgb, {"-colorspace", "CMYK"});
       },
       0},
  };
}

struct result {
  kolm::img<unsigned char> image;
  std::string out;
};

// Reads through the public reader and keeps both the picture and the text it printed. A null
// buffer must come with width, height and bpp all reset to zero, which is checked here for every
// caller.
result read_jpeg(const std::string& path) {
  std::ostringstream out;
  // The outputs start away from zero so that the check below can tell a reset value from one the
  // reader never touched.
  unsigned w = 99, h = 99, bpp = 99;
  unsigned char* buf = tarn::jpeg::read(out, path, w, h, bpp);
  if (!buf) {
    EXPECT_EQ(w + h + bpp, 0u);
  }
  result r;
  r.out = out.str();
  // The final true makes the image the owner of the reader's buffer, so callers of read_jpeg have
  // nothing to free.
  r.image.set(w, h, bpp, buf, true);
  return r;
}

// The rectangle's corner counts from the top-left of the picture, while ow and oh receive the size
// that is left after clipping. The checks and the ownership are those of read_jpeg.
result read_part(const std::string& path, unsigned x, unsigned y, unsigned w, unsigned h) {
  std::ostringstream out;
  unsigned ow = 99, oh = 99, bpp = 99;
  unsigned char* buf = tarn::jpeg::read_part(out, path, x, y, w, h, ow, oh, bpp);
  if (!buf) {
    EXPECT_EQ(ow + oh + bpp, 0u);
  }
  result r;
  r.out = out.str();
  r.image.set(ow, oh, bpp, buf, true);
  return r;
}

// pixel at (x, y) counted from the top-left corner of the picture
bytes at(const kolm::img<unsigned char>& image, unsigned x, unsigned y) {
  // The readers store the bottom row first, so the top row, y = 0, of a 16 row picture is buffer
  // row 15. y must be below the height, or the unsigned subtraction wraps.
  const size_t row = image.height() - 1 - y;
  const unsigned char* p = image.buffer() + (row * image.width() + x) * image.bpp();
  return bytes(p, p + image.bpp());
}

void expect_near(const bytes& got, const bytes& want, int tolerance, const std::string& where) {
  // A size mismatch leaves the helper here, before the loop could index want past its end. The
  // calling test itself goes on.
  ASSERT_EQ(got.size(), want.size()) << where;
  for (size_t i = 0; i < got.size(); i++) EXPECT_NEAR(int(got[i]), int(want[i]), tolerance) << where << " sample " << i;
}

// samples well inside each quadrant, away from the blending of the edges
void expect_quadrants(const kolm::img<unsigned char>& image, const bytes* quads, int tolerance) {
  // The sampled columns are 3 and 20 and the rows 3 and 12, each several pixels away from the
  // middle lines at 12 and 8.
  const unsigned xs[2] = {3, W - 4}, ys[2] = {3, H - 4};
  for (int q = 0; q < 4; q++) {
    // Undoes the numbering of quadrant(): q = 2 has bit 0 clear and bit 1 set, so it samples
    // column 3 and row 12, in the bottom-left.
    const unsigned x = xs[q & 1], y = ys[q >> 1];
    expect_near(at(image, x, y), quads[q], tolerance, "quadrant " + std::to_string(q));
  }
}

class jpeg_kinds : public ::testing::TestWithParam<kind> {
 protected:
  // Every test gets its own freshly written file. GoogleTest skips the test body when a fatal
  // assertion fails in SetUp.
  void SetUp() override {
    path = dir.file("in.jpg");
    ASSERT_TRUE(GetParam().make(path));
  }
  pw::test::temp_dir dir;
  std::string path;
};

TEST_P(jpeg_kinds, reads_bottom_row_first_or_refuses) {
  const kind& k = GetParam();
  result r = read_jpeg(path);
  std::ostringstream out;
  unsigned w = 99, h = 99, bpp = 99;
  const bool infos = tarn::jpeg::infos(out, path, w, h, bpp);
  // This rectangle covers columns 5 to 14 and rows 3 to 11, so it crosses both middle lines and
  // takes pixels from all four quadrants.
  result part = read_part(path, 5, 3, 10, 9);
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned fw = 99, fh = 99, fbpp = 99;
  kolm::img<unsigned char> from_file;
  unsigned char* fb = tarn::jpeg::read_file(f, fw, fh, fbpp);
  from_file.set(fw, fh, fbpp, fb, true);
  std::fclose(f);

  // A refused kind gets one line from read and one from infos, each under its own prefix, while
  // read_part stays silent and read_file has no stream to write to.
  if (k.bpp == 0) {
    EXPECT_EQ(r.image.buffer(), nullptr);
    EXPECT_EQ(r.out, "tarn::jpeg::read : problem reading " + path + "\n");
    EXPECT_FALSE(infos);
    EXPECT_EQ(out.str(), "tarn::jpeg::infos : problem reading " + path + "\n");
    EXPECT_EQ(w + h + bpp, 0u);
    EXPECT_EQ(part.image.buffer(), nullptr);
    EXPECT_EQ(part.out, "");
    EXPECT_EQ(fb, nullptr);
    EXPECT_EQ(fw + fh + fbpp, 0u);
    return;
  }
  EXPECT_EQ(r.out, "");
  ASSERT_EQ(r.image.width(), W);
  ASSERT_EQ(r.image.height(), H);
  ASSERT_EQ(r.image.bpp(), k.bpp);
  expect_quadrants(r.image, k.bpp == 3 ? kQuadRgb : kQuadGrey, 24);

  EXPECT_TRUE(infos);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(w, W);
  EXPECT_EQ(h, H);
  EXPECT_EQ(bpp, k.bpp);

  EXPECT_TRUE(from_file == r.image);

  // the rectangle is the same pixels as the whole picture's
  EXPECT_EQ(part.out, "");
  ASSERT_EQ(part.image.width(), 10u);
  ASSERT_EQ(part.image.height(), 9u);
  ASSERT_EQ(part.image.bpp(), k.bpp);
  for (unsigned y = 0; y < 9; y++)
    for (unsigned x = 0; x < 10; x++) EXPECT_EQ(at(part.image, x, y), at(r.image, 5 + x, 3 + y)) << x << "," << y;
}

// Finds the frame header: baseline, extended sequential or progressive. The search starts behind
// the two byte start marker, so 0 can stand for not found, and the bound keeps the precision,
// height and width bytes inside the file.
size_t find_sof(const bytes& file) {
  for (size_t i = 2; i + 9 < file.size(); i++)
    if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC1 || file[i + 1] == 0xC2)) return i;
  return 0;
}

// Returns the first scan header, again with 0 for not found. A progressive file has several scans,
// and the tests want to damage from the first one on.
size_t find_sos(const bytes& file) {
  for (size_t i = 2; i + 4 < file.size(); i++)
    if (file[i] == 0xFF && file[i + 1] == 0xDA) return i;
  return 0;
}

TEST_P(jpeg_kinds, truncated_and_corrupted_copies_fail_cleanly) {
  const kind& k = GetParam();
  const bytes file = pw::test::read_bytes(path);
  const size_t sof = find_sof(file), sos = find_sos(file);
  ASSERT_GT(sof, 0u);
  ASSERT_GT(sos, sof);
  const std::string bad = dir.file("bad.jpg");
  const std::string problem = "tarn::jpeg::read : problem reading " + bad + "\n";

  // refused outright: cut before the frame, unsupported precision, no rows
  std::vector<bytes> broken;
  // Keeps the marker and the segment length but none of the frame's fields. In the frame header
  // the precision is at offset 4 and the height at offsets 5 and 6, which the next two copies
  // change.
  broken.emplace_back(file.begin(), file.begin() + long(sof + 4));
  broken.push_back(file);
  broken.back()[sof + 4] = 7;
  broken.push_back(file);
  broken.back()[sof + 5] = broken.back()[sof + 6] = 0;
  for (size_t i = 0; i < broken.size(); i++) {
    SCOPED_TRACE("broken copy " + std::to_string(i));
    pw::test::write_bytes(bad, broken[i]);
    result r = read_jpeg(bad);
    EXPECT_EQ(r.image.buffer(), nullptr);
    EXPECT_EQ(r.out, problem);
    std::ostringstream out;
    unsigned w = 1, h = 1, bpp = 1;
    EXPECT_FALSE(tarn::jpeg::infos(out, bad, w, h, bpp));
    EXPECT_EQ(w + h + bpp, 0u);
    result part = read_part(bad, 0, 0, 4, 4);
    EXPECT_EQ(part.image.buffer(), nullptr);
    EXPECT_EQ(part.out, "");
  }

  // cut inside the compressed data: libjpeg would only warn and fill the
  // missing rows with grey; the readers fail, the reader with its line
  for (size_t cut : {sos + 2, sos + (file.size() - sos) / 3, file.size() - 3}) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    // The three cuts leave the scan marker alone, about a third of what follows it, and everything
    // but the end marker and the one byte before it.
    pw::test::write_bytes(bad, bytes(file.begin(), file.begin() + long(cut)));
    testing::internal::CaptureStderr();
    result r = read_jpeg(bad);
    result part = read_part(bad, 2, 2, 30, 30);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(r.image.buffer(), nullptr);
    EXPECT_EQ(r.out, problem);
    EXPECT_EQ(part.image.buffer(), nullptr);
    EXPECT_EQ(part.out, "");
    FILE* f = std::fopen(bad.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned w = 1, h = 1, bpp = 1;
    EXPECT_EQ(tarn::jpeg::read_file(f, w, h, bpp), nullptr);
    std::fclose(f);
    EXPECT_EQ(w + h + bpp, 0u);
  }

  // damaged inside the compressed data: libjpeg may decode other pixels or
  // give up; either a whole picture or a clean failure, and nothing on the
  // standard error either way
  std::vector<bytes> damaged;
  // The fixed seed gives the same damage on every run, so a failing copy can be reproduced from
  // its number in the trace.
  std::mt19937 rng(11);
  for (int round = 0; round < 20; round++) {
    bytes d = file;
    // Positions run from the scan marker to the last byte of the file, so the frame header stays
    // intact and a picture that still decodes must have the original size.
    for (int n = 0; n < 4; n++) d[sos + rng() % (file.size() - sos)] = static_cast<unsigned char>(rng());
    damaged.push_back(d);
  }
  for (size_t i = 0; i < damaged.size(); i++) {
    SCOPED_TRACE("damaged copy " + std::to_string(i));
    pw::test::write_bytes(bad, damaged[i]);
    testing::internal::CaptureStderr();
    result r = read_jpeg(bad);
    if (r.image.buffer()) {
      // Damage behind the frame header must not turn a refused colour space into an accepted one.
      EXPECT_NE(k.bpp, 0u);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.image.width(), W);
      EXPECT_EQ(r.image.height(), H);
      EXPECT_EQ(r.image.bpp(), k.bpp);
    } else {
      EXPECT_EQ(r.out, problem);
    }
    result part = read_part(bad, 2, 2, 30, 30);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (part.image.buffer()) {
      // A 30 x 30 rectangle at (2, 2) reaches past the right and bottom edges, so a successful
      // read is clipped to 22 x 14.
      EXPECT_EQ(part.image.width(), W - 2);
      EXPECT_EQ(part.image.height(), H - 2);
    }
    EXPECT_EQ(part.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(, jpeg_kinds, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<kind>& i) { return i.param.name; });

TEST(jpeg, two_by_two_red_over_blue_reads_blue_row_first) {
  pw::test::temp_dir dir;
  const std::string path = dir.file("rb.jpg");
  jpeg_options o;
  o.quality = 100;
  o.full_chroma = true;
  // The file holds a red row over a blue one. With default subsampling all four pixels would share
  // one chroma sample and both rows would come out as a mixture.
  ASSERT_TRUE(write_with_libjpeg(path, 2, 2, bytes{255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}, o));
  result r = read_jpeg(path);
  ASSERT_EQ(r.image.width(), 2u);
  ASSERT_EQ(r.image.height(), 2u);
  ASSERT_EQ(r.image.bpp(), 3u);
  const unsigned char* b = r.image.buffer();
  for (int i = 0; i < 2; i++) {
    expect_near(bytes(b + 3 * i, b + 3 * i + 3), kBlue, 4, "first row");
    expect_near(bytes(b + 6 + 3 * i, b + 9 + 3 * i), kRed, 4, "second row");
  }
}

TEST(jpeg, files_that_are_not_jpeg) {
  pw::test::temp_dir dir;
  const std::string missing = dir.file("missing.jpg");
  const std::string three = dir.file("three bytes.jpg");
  // The bytes begin like a JPEG, but there are too few of them, so a matching start alone must not
  // be accepted.
  pw::test::write_bytes(three, bytes{0xFF, 0xD8, 0xFF});
  const std::string png = dir.file("p.jpg");
  ASSERT_TRUE(pw::test::convert({"-size", "4x4", "xc:red", "PNG:" + png}));
  for (const std::string& p : {missing, three, png}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(read_jpeg(p).out, "tarn::jpeg::read : file " + p + " is not jpeg.\n");
    // read_part is not silent here: for a file that is no JPEG it prints the same line as read,
    // with the prefix of read.
    EXPECT_EQ(read_part(p, 0, 0, 1, 1).out, "tarn::jpeg::read : file " + p + " is not jpeg.\n");
    std::ostringstream out;
    unsigned w = 1, h = 1, bpp = 1;
    EXPECT_FALSE(tarn::jpeg::infos(out, p, w, h, bpp));
    EXPECT_EQ(out.str(), "tarn::jpeg::infos : file " + p + " is not jpeg.\n");
    EXPECT_EQ(w + h + bpp, 0u);
  }
}

TEST(jpeg, read_part_clips_and_refuses_silently) {
  pw::test::temp_dir dir;
  const std::string path = dir.file("q.jpg");
  ASSERT_TRUE(write_with_libjpeg(path, W, H, pattern(kQuadRgb, 3), jpeg_options{}));
  result whole = read_jpeg(path);
  ASSERT_NE(whole.image.buffer(), nullptr);

  result all = read_part(path, 0, 0, 1000, 1000);
  EXPECT_TRUE(all.image == whole.image);

  result second = read_part(path, 0, 1, 1000, 1);
  ASSERT_EQ(second.image.width(), W);
  ASSERT_EQ(second.image.height(), 1u);
  for (unsigned x = 0; x < W; x++) EXPECT_EQ(at(second.image, x, 0), at(whole.image, x, 1));

  // The corner is at (22, 13), which leaves 2 columns and 3 rows of the 10 x 10 asked for.
  result corner = read_part(path, W - 2, H - 3, 10, 10);
  ASSERT_EQ(corner.image.width(), 2u);
  ASSERT_EQ(corner.image.height(), 3u);
  for (unsigned y = 0; y < 3; y++)
    for (unsigned x = 0; x < 2; x++) EXPECT_EQ(at(corner.image, x, y), at(whole.image, W - 2 + x, H - 3 + y));

  // W and H are the first coordinates outside the picture, so two of the rectangles start just
  // past an edge and the other two have no area.
  struct {
    unsigned x, y, w, h;
  } none[] = {{0, H, 4, 4}, {W, 0, 4, 4}, {0, 0, 0, 4}, {0, 0, 4, 0}};
  for (const auto& n : none) {
    result r = read_part(path, n.x, n.y, n.w, n.h);
    EXPECT_EQ(r.image.buffer(), nullptr) << n.x << " " << n.y << " " << n.w << " " << n.h;
    EXPECT_EQ(r.out, "");
  }
}

TEST(jpeg, write_file_keeps_the_orientation) {
  pw::test::temp_dir dir;
  const std::string src = dir.file("src.jpg");
  jpeg_options o;
  o.quality = 100;
  o.full_chroma = true;
  ASSERT_TRUE(write_with_libjpeg(src, W, H, pattern(kQuadRgb, 3), o));
  result in = read_jpeg(src);
  ASSERT_EQ(in.image.bpp(), 3u);

  const std::string out_path = dir.file("out.jpg");
  FILE* f = std::fopen(out_path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The buffer goes back exactly as the reader gave it, bottom row first, and the writer has to
  // turn it over.
  EXPECT_TRUE(tarn::jpeg::write_file(f, 100, in.image.buffer(), W, H, 3));
  ASSERT_EQ(std::fclose(f), 0);

  // libjpeg itself sees the picture the right way up
  unsigned w = 0, h = 0, comps = 0;
  const bytes top_first = read_with_libjpeg(out_path, w, h, comps);
  ASSERT_EQ(w, W);
  ASSERT_EQ(h, H);
  ASSERT_EQ(comps, 3u);
  kolm::img<unsigned char> flipped(W, H, 3, nullptr, false);
  bytes bottom_first;
  // Rebuilds the order that at() expects from rows that came top first. The index runs from H down
  // to 1 because an unsigned y could not go below zero; y = 16 copies bytes 1080 to 1151, the last
  // row.
  for (unsigned y = H; y > 0; y--)
    bottom_first.insert(bottom_first.end(), top_first.begin() + long((y - 1) * W * 3),
                        top_first.begin() + long(y * W * 3));
  // False leaves the pixels with the vector, so bottom_first must stay alive and unchanged as long
  // as flipped is read.
  flipped.set(W, H, 3, bottom_first.data(), false);
  expect_quadrants(flipped, kQuadRgb, 24);

  result back = read_jpeg(out_path);
  ASSERT_EQ(back.image.width(), W);
  expect_quadrants(back.image, kQuadRgb, 24);
}

TEST(jpeg, write_file_fails_instead_of_ending_the_program) {
  pw::test::temp_dir dir;
  // Four bytes for each pixel are enough for the largest bpp tried, so no refusal depends on a
  // short buffer.
  bytes buf(size_t(W) * H * 4, 128);
  for (unsigned bpp : {0u, 1u, 2u, 4u}) {
    const std::string path = dir.file("n.jpg");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(tarn::jpeg::write_file(f, 90, buf.data(), W, H, bpp)) << bpp;
    std::fclose(f);
    // The refusal must come before the first byte is written, so the file is still empty.
    EXPECT_TRUE(pw::test::read_bytes(path).empty()) << bpp;
  }
  // libjpeg's own errors: an empty picture and a full disk; its default
  // handler would end the process here
  FILE* f = std::fopen(dir.file("zero.jpg").c_str(), "wb");
  EXPECT_FALSE(tarn::jpeg::write_file(f, 90, buf.data(), 0, H, 3));
  std::fclose(f);
  // The device opens normally and fails every write with no space left, so the error can only show
  // up while the picture is being written out.
  f = std::fopen("/dev/full", "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(tarn::jpeg::write_file(f, 90, buf.data(), W, H, 3));
  std::fclose(f);
  // and the writer works again afterwards
  const std::string ok = dir.file("ok.jpg");
  f = std::fopen(ok.c_str(), "wb");
  EXPECT_TRUE(tarn::jpeg::write_file(f, 90, buf.data(), W, H, 3));
  std::fclose(f);
  EXPECT_EQ(read_jpeg(ok).image.width(), W);
}

// 65500 x 65500 over 639 bytes used to decode for half a minute into 12 GB of
// made-up pixels, and a progressive file cost as much for infos alone. Claims
// above 16384 x 16384 are refused from the header, by every reader.
TEST(jpeg, headers_claiming_more_than_the_limit_are_refused_before_decoding) {
  pw::test::temp_dir dir;
  // Besides the huge claims, the rows exceed the limit by a single column or row, in both coding
  // modes.
  struct row {
    const char* name;
    bool progressive;
    unsigned w, h;
  } rows[] = {
      {"baseline 65500 x 65500", false, 65500, 65500},
      {"progressive 65500 x 65500", true, 65500, 65500},
      {"baseline 16385 x 16384", false, 16385, 16384},
      {"progressive 16384 x 16385", true, 16384, 16385},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    jpeg_options o;
    o.progressive = r.progressive;
    const std::string src = dir.file("src.jpg");
    ASSERT_TRUE(write_with_libjpeg(src, W, H, pattern(kQuadRgb, 3), o));
    const std::string path = dir.file("claim.jpg");
    pw::test::write_bytes(path, pw::test::jpeg_claiming(pw::test::read_bytes(src), r.w, r.h));
    testing::internal::CaptureStderr();
    result whole = read_jpeg(path);
    result part = read_part(path, 0, 0, 8, 8);
    std::ostringstream out;
    unsigned w = 1, h = 1, bpp = 1;
    EXPECT_FALSE(tarn::jpeg::infos(out, path, w, h, bpp));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(whole.image.buffer(), nullptr);
    // too large, in the words of the PNG reader
    EXPECT_EQ(whole.out,
              "tarn::jpeg::read : image too large (" + std::to_string(r.w) + " x " + std::to_string(r.h) + ").\n");
    EXPECT_EQ(part.image.buffer(), nullptr);
    EXPECT_EQ(part.out, "");
    EXPECT_EQ(out.str(), "tarn::jpeg::infos : problem reading " + path + "\n");
    EXPECT_EQ(w + h + bpp, 0u);
  }
}

// Up to the limit the header is believed: infos answers from it alone, and
// the read finds the data cut short.
TEST(jpeg, a_claim_within_the_limit_over_too_little_data_is_cut_short) {
  pw::test::temp_dir dir;
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    jpeg_options o;
    o.progressive = progressive;
    const std::string src = dir.file("src.jpg");
    ASSERT_TRUE(write_with_libjpeg(src, W, H, pattern(kQuadRgb, 3), o));
    const std::string path = dir.file("claim.jpg");
    // A claim of 2048 x 1024 stays within the limit, but the entropy-coded data is still that of
    // the 24 x 16 picture.
    pw::test::write_bytes(path, pw::test::jpeg_claiming(pw::test::read_bytes(src), 2048, 1024));
    std::ostringstream out;
    unsigned w = 0, h = 0, bpp = 0;
    EXPECT_TRUE(tarn::jpeg::infos(out, path, w, h, bpp));
    EXPECT_EQ(w, 2048u);
    EXPECT_EQ(h, 1024u);
    EXPECT_EQ(bpp, 3u);
    testing::internal::CaptureStderr();
    result r = read_jpeg(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(r.image.buffer(), nullptr);
    EXPECT_EQ(r.out, "tarn::jpeg::read : problem reading " + path + "\n");
  }
}

// The readers with a limit of their own: the whole picture at the limit, a
// failure one pixel below it.
TEST(jpeg, a_smaller_limit_is_checked_from_the_header) {
  pw::test::temp_dir dir;
  const std::string path = dir.file("q.jpg");
  ASSERT_TRUE(write_with_libjpeg(path, W, H, pattern(kQuadRgb, 3), jpeg_options{}));
  result whole = read_jpeg(path);
  ASSERT_NE(whole.image.buffer(), nullptr);
  std::ostringstream out;
  unsigned w = 0, h = 0, bpp = 0;
  // The limit counts pixels, not bytes: 24 * 16 = 384 is accepted with a limit of 384, and the
  // same file is refused below with 383.
  unsigned char* at_limit = tarn::jpeg::read(out, path, W * H, w, h, bpp);
  kolm::img<unsigned char> image(w, h, bpp, at_limit, true);
  EXPECT_TRUE(image == whole.image);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(tarn::jpeg::read(out, path, W * H - 1, w, h, bpp), nullptr);
  // The variables still held the values of the successful read, so the failed one must have reset
  // them.
  EXPECT_EQ(w + h + bpp, 0u);
  EXPECT_EQ(out.str(), "tarn::jpeg::read : image too large (" + std::to_string(W) + " x " + std::to_string(H) + ").\n");
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(tarn::jpeg::read_file(f, W * H - 1, w, h, bpp), nullptr);
  std::fclose(f);
}

}  // namespace
