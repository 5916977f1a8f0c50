// Picture files to in-memory images through one function: the signature
// decides the reader, the caller's pixel limit is checked from the header,
// and every failure leaves an empty image and one line.

#include "data/tarn/image_file.hpp"

#include "core/img.hpp"
#include "data/tarn/jpeg.hpp"
#include "data/tarn/png.hpp"
#include "support/image_fixtures.hpp"
#include "support/xvfb_env.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace {

using pw::test::bytes;

// Gives each test its own directory of four sample pictures and an empty out, since gtest builds a
// new fixture object for every test. The samples cross format and extension, so a reader chosen by
// file name would fail on two of them. by_reader calls one reader directly, which gives the tests
// a result to compare with.
class image_file : public ::testing::Test {
 protected:
  void SetUp() override {
    // 12 x 10, red above blue, as JPEG and as PNG, each also under the
    // other's name
    for (const char* name : {"pic.jpg", "jpeg.png"})
      ASSERT_TRUE(pw::test::convert({"-size", "12x5", "xc:red", "-size", "12x5", "xc:blue", "-append", "-quality", "95",
                                     "JPG:" + dir.file(name)}));
    // The PNG24: prefix sets the format whatever the extension says, and gives three 8-bit
    // channels, so both formats come out at 3 bytes per pixel.
    for (const char* name : {"pic.png", "png.jpg"})
      ASSERT_TRUE(pw::test::convert({"-size", "12x5", "xc:red", "-size", "12x5", "xc:blue", "-append", "-type",
                                     "TrueColor", "PNG24:" + dir.file(name)}));
  }
  // what the reader itself gives
  kolm::img<unsigned char> by_reader(const std::string& path, bool jpeg) {
    std::ostringstream said;
    unsigned w = 0, h = 0, bpp = 0;
    // The read stands in its own statement because it fills w, h and bpp, which must be set before
    // the image is built from them.
    unsigned char* b = jpeg ? tarn::jpeg::read(said, path, w, h, bpp) : tarn::png::read(said, path, w, h, bpp);
    return kolm::img<unsigned char>(w, h, bpp, b, true);
  }
  pw::test::temp_dir dir;
  std::ostringstream out;
};

TEST_F(image_file, the_signature_decides_the_reader_not_the_name) {
  struct row {
    const char* name;
    bool jpeg;
  } rows[] = {{"pic.jpg", true}, {"jpeg.png", true}, {"pic.png", false}, {"png.jpg", false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = dir.file(r.name);
    // Starting from a 1 x 1 image shows that a successful read replaces what the caller had, size
    // included.
    kolm::img<unsigned char> image(1, 1, 3, new unsigned char[3], true);
    ASSERT_TRUE(tarn::read_image_file(out, path, tarn::shown_image_max_pixels, image));
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(image.owner());
    EXPECT_EQ(image.width(), 12u);
    EXPECT_EQ(image.height(), 10u);
    EXPECT_EQ(image.bpp(), 3u);
    kolm::img<unsigned char> direct = by_reader(path, r.jpeg);
    EXPECT_TRUE(image == direct);
    // bottom row first: blue
    EXPECT_GT(image.buffer()[2], 200);
    // Byte 0 is the red channel of the first pixel and byte 2 its blue one. The bounds are loose
    // because JPEG is lossy and need not give back exactly 0 and 255.
    EXPECT_LT(image.buffer()[0], 50);
  }
}

TEST_F(image_file, the_limit_is_checked_from_the_header) {
  kolm::img<unsigned char> image;
  for (const char* name : {"pic.jpg", "pic.png"}) {
    SCOPED_TRACE(name);
    // Clearing out here means the check after the loop sees the last round alone, the PNG one.
    // Changing the order of the names would change the expected line.
    out.str("");
    // The limit counts pixels, not bytes, and is inclusive: 12 x 10 = 120 passes at 120 and fails
    // at 119, though the pixels take 360 bytes.
    EXPECT_TRUE(tarn::read_image_file(out, dir.file(name), 120, image));
    EXPECT_EQ(image.width(), 12u);
    EXPECT_FALSE(tarn::read_image_file(out, dir.file(name), 119, image));
    EXPECT_TRUE(image.is_empty());
    EXPECT_EQ(image.width() + image.height() + image.bpp(), 0u);
  }
  EXPECT_EQ(out.str(), "tarn::png::read : image too large (12 x 10).\n");
}

TEST_F(image_file, every_failure_empties_the_image_and_says_one_line) {
  const std::string missing = dir.file("missing.png");
  const std::string three = dir.file("three");
  // These bytes begin a JPEG, yet the expected message is the PNG reader's: a file shorter than
  // eight bytes ends up there whatever it starts with.
  pw::test::write_bytes(three, bytes{0xFF, 0xD8, 0xFF});
  const std::string text = dir.file("text.jpg");
  // The text is longer than eight bytes, so it gets past the length check and fails on the
  // signature instead.
  pw::test::write_file(text, "not a picture at all");
  const std::string cut_jpeg = dir.file("cut.jpg");
  bytes jpeg = pw::test::read_bytes(dir.file("pic.jpg"));
  // Only the tail is cut, so the header still reads well and the failure comes while decoding the
  // pixels.
  pw::test::write_bytes(cut_jpeg, bytes(jpeg.begin(), jpeg.end() - 40));
  const std::string huge_jpeg = dir.file("huge.jpg");
  pw::test::write_bytes(huge_jpeg, pw::test::jpeg_claiming(jpeg, 65500, 65500));
  const std::string big_jpeg = dir.file("big.jpg");
  // 8193 x 8192 is 67117056 pixels, just one row or column more than 8192 x 8192. The row holds
  // only while shown_image_max_pixels is below that count.
  pw::test::write_bytes(big_jpeg, pw::test::jpeg_claiming(jpeg, 8193, 8192));
  const std::string huge_png = dir.file("huge.png");
  pw::test::write_bytes(huge_png, pw::test::png_claiming(65500, 65500));
  const std::string big_png = dir.file("big.png");
  // One grey byte per pixel keeps the data small for its dimensions, so the refusal has to come
  // from the pixel count.
  pw::test::write_bytes(big_png, pw::test::png_claiming(8192, 8193, PNG_COLOR_TYPE_GRAY, 8));

  struct row {
    std::string path;
    std::uint64_t limit;
    std::string line;
  } rows[] = {
      {missing, tarn::shown_image_max_pixels, "tarn::read_image_file : can't open " + missing},
      {dir.path(), tarn::shown_image_max_pixels, "tarn::png::read : can't read first eight bytes."},
      {three, tarn::shown_image_max_pixels, "tarn::png::read : can't read first eight bytes."},
      {text, tarn::shown_image_max_pixels, "tarn::png::read : file " + text + " is not png."},
      {cut_jpeg, tarn::shown_image_max_pixels, "tarn::jpeg::read : problem reading " + cut_jpeg},
      {huge_jpeg, UINT64_MAX, "tarn::jpeg::read : image too large (65500 x 65500)."},
      {big_jpeg, tarn::shown_image_max_pixels, "tarn::jpeg::read : image too large (8193 x 8192)."},
      {huge_png, UINT64_MAX, "tarn::png::read : image too large (65500 x 65500)."},
      {big_png, tarn::shown_image_max_pixels, "tarn::png::read : image too large (8192 x 8193)."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.path);
    out.str("");
    kolm::img<unsigned char> image(1, 1, 3, new unsigned char[3], true);
    // libpng and libjpeg print to stderr by default, so this checks that messages reach out alone.
    // The capture has to be collected in every round before the next one starts; an ASSERT in
    // between could return with it still open.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(tarn::read_image_file(out, r.path, r.limit, image));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(image.is_empty());
    EXPECT_EQ(image.width() + image.height() + image.bpp(), 0u);
    EXPECT_EQ(out.str(), r.line + "\n");
  }
}

// A caller that keeps its image refills the same buffer, whichever reader
// the signature picks, and gets what a fresh read gives; a buffer too small
// is replaced, and a failure empties the image.
TEST_F(image_file, reading_into_a_kept_image_reuses_its_buffer) {
  for (const char* name : {"pic.jpg", "pic.png"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.file(name);
    // This hides the fixture's stream and starts empty for each name, so the check for silence
    // further down covers this round's reads only.
    std::ostringstream out;
    kolm::img<unsigned char> fresh, kept;
    ASSERT_TRUE(tarn::read_image_file(out, path, tarn::shown_image_max_pixels, fresh));
    ASSERT_TRUE(tarn::read_image_file_into(out, path, tarn::shown_image_max_pixels, kept));
    // Taken after the first read, because kept starts empty and has no buffer to reuse until then.
    const unsigned char* buffer = kept.buffer();
    for (int round = 0; round < 3; ++round) {
      // Overwriting every byte keeps the old pixels from passing as a new read: the comparison
      // with fresh holds only if the whole buffer is filled again.
      std::memset(kept.buffer(), 0x5A, kept.size());
      ASSERT_TRUE(tarn::read_image_file_into(out, path, tarn::shown_image_max_pixels, kept));
      EXPECT_EQ(kept.buffer(), buffer);
      EXPECT_TRUE(kept == fresh);
    }
    // Three bytes cannot hold the 12 * 10 * 3 = 360 needed, so this read has to get a larger
    // buffer.
    kolm::img<unsigned char> small(1, 1, 3, new unsigned char[3], true);
    ASSERT_TRUE(tarn::read_image_file_into(out, path, tarn::shown_image_max_pixels, small));
    EXPECT_TRUE(small == fresh);
    EXPECT_EQ(out.str(), "");
    // Kept for last because it empties kept and writes a line to out, which would break the check
    // for silence above.
    EXPECT_FALSE(tarn::read_image_file_into(out, dir.file("missing.png"), tarn::shown_image_max_pixels, kept));
    EXPECT_TRUE(kept.is_empty());
  }
}

}  // namespace
