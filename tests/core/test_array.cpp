/*
 * Checks kolm::array, whose elements sit in one flat vector addressed through a stride per
 * dimension. The tests cover the strides, access by index list, degenerate shapes, copying and the
 * size limit. The limit is tested on array_count directly, then through the constructor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.hpp"

namespace {

typedef std::vector<unsigned int> uints;

TEST(array, offsets_first_index_fastest) {
  kolm::array<double> a(uints{2, 3, 4});
  EXPECT_EQ(a.dims(), (uints{2, 3, 4}));
  EXPECT_EQ(a.offsets(), (uints{1, 2, 6}));
  ASSERT_EQ(a.size(), 24u);
  for (double x : a.vector()) EXPECT_EQ(x, 0);

  ASSERT_TRUE(a.set_value(uints{1, 2, 3}, 7.5));
  // Strides are 1, 2 and 2 x 3 = 6, so indices 1, 2, 3 land at 1 + 4 + 18 = 23, the last of 24
  // elements.
  EXPECT_EQ(a.vector()[1 + 2 * 2 + 3 * 6], 7.5);
  double v = 0;
  ASSERT_TRUE(a.value(uints{1, 2, 3}, v));
  EXPECT_EQ(v, 7.5);
  // an index out of its dimension, or the wrong number of indices
  EXPECT_FALSE(a.value(uints{2, 0, 0}, v));
  EXPECT_FALSE(a.set_value(uints{0, 0}, 1));
}

TEST(array, no_dimension_and_zero_dimension) {
  kolm::array<double> none{uints{}};
  EXPECT_TRUE(none.dims().empty());
  EXPECT_TRUE(none.offsets().empty());
  EXPECT_TRUE(none.vector().empty());

  // A zero dimension keeps its strides but holds no element, so even index 0, 0 is refused.
  kolm::array<int> zero(uints{3, 0});
  EXPECT_EQ(zero.dims(), (uints{3, 0}));
  EXPECT_EQ(zero.offsets(), (uints{1, 3}));
  EXPECT_TRUE(zero.vector().empty());
  int v = 0;
  EXPECT_FALSE(zero.value(uints{0, 0}, v));
}

TEST(array, copy_is_deep) {
  kolm::array<std::string> a(uints{2});
  a.vector()[0] = "x";
  kolm::array<std::string> b(a);
  b.vector()[0] = "y";
  EXPECT_EQ(a.vector()[0], "x");
  EXPECT_EQ(b.dims(), a.dims());
  EXPECT_EQ(b.offsets(), a.offsets());
}

// sizes come from outside: they are bounded before anything is allocated
TEST(array, count_is_bounded) {
  struct row {
    uints dims;
    bool ok;
    std::size_t count;
  };
  const std::size_t max = kolm::array_max_count();
  // The rows need a limit that is even and below the 32-bit maximum: m / 2 x 2 must give m back,
  // and m + 1 must not wrap to 0.
  const unsigned int m = static_cast<unsigned int>(max);
  const row rows[] = {
      {{}, true, 0},
      {{0}, true, 0},
      {{5, 0, 3}, true, 0},
      {{m}, true, max},
      {{m + 1}, false, 0},
      {{m / 2, 2}, true, max},
      {{m / 2, 3}, false, 0},
      {{4294967295u}, false, 0},
      {{65536, 65536, 0}, false, 0},  // the last stride would exceed 32 bits
      {{65536, 65536, 65536}, false, 0},
  };
  for (const row& r : rows) {
    std::size_t count = 99;
    EXPECT_EQ(kolm::array_count(r.dims, count), r.ok) << r.dims.size();
    EXPECT_EQ(count, r.count);
  }
  // a refused size leaves the array without dimension
  kolm::array<double> big(uints{4294967295u, 4294967295u});
  EXPECT_TRUE(big.dims().empty());
  EXPECT_TRUE(big.vector().empty());
}

}  // namespace
