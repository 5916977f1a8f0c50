/*
 * Checks kolm::img: who owns the pixel buffer after a copy, assignment, move or transfer, and how
 * get_part and to_texture cut, pad or share it. Test images carry a pattern that depends on
 * position, so at reads a byte of the result and expected gives the value its source position
 * should hold. A call that fails must leave the output empty, which expect_empty checks.
 */
#include "core/img.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

using image = kolm::img<unsigned char>;

// A w x h image of bpp 1 or 3 whose pixel (x, y) holds (x + 7 y) mod 251 in
// every byte, so a copied pixel tells where it came from.
image make(unsigned int w, unsigned int h, unsigned int bpp) {
  unsigned char* b = new unsigned char[std::size_t(w) * h * bpp];
  for (unsigned int y = 0; y < h; ++y)
    for (unsigned int x = 0; x < w; ++x)
      for (unsigned int k = 0; k < bpp; ++k) b[(std::size_t(y) * w + x) * bpp + k] = (unsigned char)((x + 7 * y) % 251);
  return image(w, h, bpp, b, true);
}

unsigned char at(const image& i, unsigned int x, unsigned int y, unsigned int k = 0) {
  return i.buffer()[(std::size_t(y) * i.width() + x) * i.bpp() + k];
}

unsigned char expected(unsigned int x, unsigned int y) { return (unsigned char)((x + 7 * y) % 251); }

void expect_empty(const image& i) {
  EXPECT_EQ(i.width(), 0u);
  EXPECT_EQ(i.height(), 0u);
  EXPECT_EQ(i.bpp(), 0u);
  EXPECT_EQ(i.buffer(), nullptr);
  EXPECT_FALSE(i.owner());
}

TEST(img, EmptyCopyAssignMove) {
  image e;
  expect_empty(e);

  image src = make(4, 3, 3);
  image copy(src);
  EXPECT_TRUE(copy.owner());
  EXPECT_NE(copy.buffer(), src.buffer());
  EXPECT_TRUE(copy == src);

  image shared(4, 3, 3, src.buffer(), false);
  // Copying a non-owner shares the pointer, so src must outlive both.
  image shared_copy(shared);
  EXPECT_FALSE(shared_copy.owner());
  EXPECT_EQ(shared_copy.buffer(), src.buffer());

  image target = make(2, 2, 1);
  target = src;
  EXPECT_TRUE(target.owner());
  EXPECT_EQ(target.width(), 4u);
  EXPECT_TRUE(target == src);
  const unsigned char* before = target.buffer();
  target = *&target;  // self-assignment leaves it unchanged
  EXPECT_EQ(target.buffer(), before);

  // The move hands over the same buffer and must leave target empty, which is why target is still
  // read afterwards.
  image moved(std::move(target));
  EXPECT_EQ(moved.buffer(), before);
  EXPECT_TRUE(moved.owner());
  expect_empty(target);

  image taker;
  taker.transfer(moved);
  EXPECT_EQ(taker.buffer(), before);
  expect_empty(moved);

  taker.set(1, 1, 1, new unsigned char[1]{5}, true);  // frees the old buffer (checked by the leak sanitizer)
  EXPECT_EQ(taker.buffer()[0], 5);
  taker.make_empty();
  expect_empty(taker);
}

TEST(img, GetPart) {
  image src = make(300, 200, 3);
  image out;
  // Only 300 - 250 = 50 columns and 200 - 150 = 50 rows remain, so the part is clipped, and its
  // last pixel (49, 49) comes from (299, 199).
  ASSERT_TRUE(src.get_part(250, 150, 100, 100, out));
  EXPECT_EQ(out.width(), 50u);
  EXPECT_EQ(out.height(), 50u);
  EXPECT_EQ(out.bpp(), 3u);
  EXPECT_TRUE(out.owner());
  EXPECT_EQ(at(out, 0, 0), expected(250, 150));
  EXPECT_EQ(at(out, 49, 49, 2), expected(299, 199));
  EXPECT_EQ(at(out, 10, 3, 1), expected(260, 153));

  EXPECT_FALSE(src.get_part(300, 0, 10, 10, out));
  expect_empty(out);
  // Fills out again, so that the next failure has something to clear.
  ASSERT_TRUE(src.get_part(0, 0, 1, 1, out));
  EXPECT_FALSE(src.get_part(0, 200, 10, 10, out));
  expect_empty(out);
  EXPECT_FALSE(src.get_part(5, 5, 0, 10, out));
  expect_empty(out);
  image none;
  EXPECT_FALSE(none.get_part(0, 0, 1, 1, out));
  expect_empty(out);
}

TEST(img, ToTextureCrops) {
  image src = make(300, 200, 1);
  image out;
  // Without padding each side drops to the largest power of two that fits, cut from the middle:
  // (300 - 256) / 2 = 22 and (200 - 128) / 2 = 36.
  ASSERT_TRUE(src.to_texture(false, nullptr, out));
  EXPECT_EQ(out.width(), 256u);
  EXPECT_EQ(out.height(), 128u);
  EXPECT_TRUE(out.owner());
  EXPECT_EQ(at(out, 0, 0), expected(22, 36));
  EXPECT_EQ(at(out, 255, 127), expected(277, 163));

  image pow2 = make(256, 128, 3);
  // Sides that are already powers of two need no copy: out borrows the buffer of pow2 and must not
  // be read after pow2 is gone.
  ASSERT_TRUE(pow2.to_texture(false, nullptr, out));
  EXPECT_EQ(out.buffer(), pow2.buffer());
  EXPECT_FALSE(out.owner());
  EXPECT_EQ(out.width(), 256u);
  EXPECT_EQ(out.height(), 128u);
}

TEST(img, ToTexturePads) {
  const unsigned char fill[3] = {9, 8, 7};
  image thin = make(1, 5, 3);
  image out;
  ASSERT_TRUE(thin.to_texture(false, fill, out));  // a side of 1 always pads
  EXPECT_EQ(out.width(), 2u);
  EXPECT_EQ(out.height(), 8u);
  EXPECT_TRUE(out.owner());
  for (unsigned int y = 0; y < 8; ++y) {
    for (unsigned int x = 0; x < 2; ++x) {
      // 5 rows grow to 8, with (8 - 5) / 2 = 1 fill row above and 2 below; 1 column grows to 2
      // with (2 - 1) / 2 = 0 before it.
      bool inside = x == 0 && y >= 1 && y <= 5;
      for (unsigned int k = 0; k < 3; ++k)
        EXPECT_EQ(at(out, x, y, k), inside ? expected(0, y - 1) : fill[k]) << x << "," << y << "," << k;
    }
  }

  image src = make(300, 200, 3);
  // 512 - 300 leaves 212, so 106 columns go on each side, and 256 - 200 leaves 56, so 28 rows do.
  ASSERT_TRUE(src.to_texture(true, fill, out));
  EXPECT_EQ(out.width(), 512u);
  EXPECT_EQ(out.height(), 256u);
  EXPECT_EQ(at(out, 106, 28), expected(0, 0));
  EXPECT_EQ(at(out, 405, 227, 1), expected(299, 199));
  EXPECT_EQ(at(out, 105, 28, 0), 9);
  EXPECT_EQ(at(out, 106, 27, 2), 7);
  EXPECT_EQ(at(out, 406, 228, 1), 8);

  image pow2 = make(4, 2, 1);
  ASSERT_TRUE(pow2.to_texture(true, fill, out));
  EXPECT_EQ(out.buffer(), pow2.buffer());
  EXPECT_FALSE(out.owner());

  image one = make(1, 1, 1);
  ASSERT_TRUE(one.to_texture(false, fill, out));
  EXPECT_EQ(out.width(), 2u);
  EXPECT_EQ(out.height(), 2u);
  EXPECT_EQ(at(out, 0, 0), expected(0, 0));
  EXPECT_EQ(at(out, 1, 1), 9);

  image flat(0, 10, 3, nullptr, false);
  ASSERT_TRUE(src.get_part(0, 0, 4, 4, out));
  EXPECT_FALSE(flat.to_texture(true, fill, out));
  expect_empty(out);
}

TEST(img, ToTextureIntoItself) {
  image src = make(3, 3, 1);
  const unsigned char fill = 0;
  // Source and output are one object, so the old pixels must be copied before their buffer is
  // released. 3 grows to 4 with (4 - 3) / 2 = 0 before it, so the image stays at the corner.
  ASSERT_TRUE(src.to_texture(true, &fill, src));
  EXPECT_EQ(src.width(), 4u);
  EXPECT_EQ(src.height(), 4u);
  EXPECT_EQ(at(src, 0, 0), expected(0, 0));
  EXPECT_EQ(at(src, 2, 2), expected(2, 2));
  EXPECT_EQ(at(src, 3, 3), 0);
}

}  // namespace
