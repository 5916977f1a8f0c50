// The hippo tick choice and the widening of a data axis to nice limits.
#include "style/axis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using kolm::sg::hippo_ticks;

// The labels are the printed texts, with the power of ten given by magnitude already taken out of
// them.
struct ticks_case {
  float min, max;
  bool log;
  std::vector<std::string> labels;
  int magnitude;
};

TEST(hippo_ticks, table_of_ranges) {
  // The log rows show two densities: a few decades get ticks at 1, 2 and 5, while six decades get
  // the powers of ten alone. In the row from 0.00001 the label "1" with magnitude -5 stands for 1
  // x 10^-5.
  const ticks_case cases[] = {
      {0, 1, false, {"0.0", "0.2", "0.4", "0.6", "0.8"}, 0},  // 10 x 0.1f is above 1
      {0, 10, false, {"0", "2", "4", "6", "8", "10"}, 0},
      {-1, 1, false, {"-0.8", "-0.4", "0.0", "0.4", "0.8"}, 0},  // step 0.4, not 0.5
      {0, 200000, false, {"0", "5", "10", "15", "20"}, 4},
      {1, 500, true, {"1", "2", "5", "10", "20", "50", "100", "200", "500"}, 0},
      {1, 1000000, true, {"1", "10", "100", "1000", "10000", "1e+05", "1e+06"}, 0},
      {0.00001f, 0.001f, true, {"1", "2", "5", "10", "20", "50", "100"}, -5},
      {0, 100, true, {"0", "20", "40", "60", "80", "100"}, 0},  // a log axis from 0 is linear
  };
  for (const ticks_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max << (c.log ? " log" : ""));
    hippo_ticks r;
    ASSERT_TRUE(kolm::sg::compute_hippo_ticks(c.min, c.max, c.log, r));
    EXPECT_EQ(r.labels, c.labels);
    EXPECT_EQ(r.values.size(), r.labels.size());
    EXPECT_EQ(r.magnitude, c.magnitude);
  }
}

TEST(hippo_ticks, values_and_positions) {
  hippo_ticks r;
  ASSERT_TRUE(kolm::sg::compute_hippo_ticks(0, 1, false, r));
  ASSERT_EQ(r.values.size(), 5u);
  // coord turns a tick value into a place on an axis of the given width: 0.2 of a range of 1, on a
  // width of 2, is 0.4.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(r.coord(r.values[i], 2), 0.4 * i, 1e-6);

  ASSERT_TRUE(kolm::sg::compute_hippo_ticks(1, 500, true, r));
  const float v[] = {1, 2, 5, 10, 20, 50, 100, 200, 500};
  for (std::size_t i = 0; i < 9; ++i) {
    // Log ticks are stored as logarithms, and so is the range they are placed in. The tick 10 has
    // the value 1 and stands at 1 / 2.699 = 0.37 of the width.
    EXPECT_FLOAT_EQ(r.values[i], std::log10(v[i]));
    EXPECT_NEAR(r.coord(r.values[i], 1), std::log10(v[i]) / std::log10(500.f), 1e-6);
  }

  ASSERT_TRUE(kolm::sg::compute_hippo_ticks(0, 200000, false, r));
  // The values keep their full size; the magnitude of 4 shortens just the labels, where 50000
  // reads "5".
  EXPECT_EQ(r.values, (std::vector<float>{0, 50000, 100000, 150000, 200000}));
}

TEST(hippo_ticks, empty_and_unusable_ranges) {
  const float nan = std::nanf("");
  const float inf = HUGE_VALF;
  const float cases[][2] = {{1, 1}, {2, 1}, {nan, 1}, {0, nan}, {0, inf}, {-inf, inf}};
  for (const auto& c : cases) {
    hippo_ticks r;
    // A leftover entry, to show that a refused range also clears the result.
    r.values.push_back(1);
    EXPECT_FALSE(kolm::sg::compute_hippo_ticks(c[0], c[1], false, r));
    EXPECT_FALSE(kolm::sg::compute_hippo_ticks(c[0], c[1], true, r));
    EXPECT_TRUE(r.values.empty());
    EXPECT_EQ(r.magnitude, 0);
  }
}

TEST(hippo_ticks, a_step_below_the_float_spacing_ends_the_walk) {
  // 2^24 to 2^24 + 2: the step 0.4 no longer moves x
  hippo_ticks r;
  EXPECT_TRUE(kolm::sg::compute_hippo_ticks(16777216.f, 16777218.f, false, r));
  // Floats from 2^24 on are 2 apart, so adding 0.4 rounds back to the same number. The walk must
  // notice that x stands still, or it would never reach the end.
  EXPECT_LE(r.values.size(), 1u);
  EXPECT_TRUE(kolm::sg::compute_hippo_ticks(1e30f, 1.0000001e30f, false, r));
}

TEST(hippo_ticks, random_ranges) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> exponent(-30, 30);
  std::uniform_real_distribution<float> unit(-1, 1);
  for (int i = 0; i < 50000; ++i) {
    float scale = std::pow(10.f, exponent(gen));
    float a = unit(gen) * scale;
    // The range is up to 10^4 times as wide as the scale of a or as narrow as 10^-4 of it, and
    // never negative.
    float b = a + std::fabs(unit(gen)) * scale * std::pow(10.f, unit(gen) * 4);
    bool log = i % 3 == 0;
    if (log) {
      // Log ranges need a start that is not negative; the end is then at most 10001 times the
      // start.
      a = std::fabs(a);
      b = a * (1 + std::fabs(unit(gen)) * 1e4f);
    }
    hippo_ticks r;
    if (!kolm::sg::compute_hippo_ticks(a, b, log, r)) {
      // A refusal is accepted just where the range is empty. For a range with a below b it would
      // be a failure.
      ASSERT_FALSE(a < b) << a << " " << b;
      continue;
    }
    ASSERT_EQ(r.values.size(), r.labels.size());
    ASSERT_LE(r.values.size(), 40u) << a << " " << b;
    // The same rule as the code under test: a log axis that does not start above 0 is linear, and
    // its ticks are then compared with plain limits.
    bool as_log = log && a > 0;
    float lo = as_log ? std::log10(a) : a, hi = as_log ? std::log10(b) : b;
    for (std::size_t k = 0; k < r.values.size(); ++k) {
      ASSERT_GE(r.values[k], lo) << a << " " << b;
      ASSERT_LE(r.values[k], hi) << a << " " << b;
      ASSERT_LE(r.labels[k].size(), 9u);
      const std::string& t = r.labels[k];
      // After the minus sign something other than "0" and "." must follow: "-0.8" passes and
      // "-0.0" does not.
      ASSERT_FALSE(t[0] == '-' && t.find_first_not_of("0.", 1) == std::string::npos) << "negative zero " << t;
      if (k > 0) {
        ASSERT_GE(r.values[k], r.values[k - 1]);  // equal only for a range the float spacing cannot split
      }
    }
    // The step is measured from two float values, so ranges narrow against the size of a are left
    // out: their difference has lost too many digits.
    if (!as_log && r.values.size() >= 3 && r.magnitude == 0 && (b - a) > 1e-2f * std::fabs(a)) {
      // steps of 1, 2, 4 or 5 times a power of ten
      double step = double(r.values[1]) - double(r.values[0]);
      // Splits off the power of ten: 0.4 has the logarithm -0.398, rounded down to -1, and 0.4 /
      // 0.1 = 4. The small term keeps an exact power from dropping one lower.
      double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
      bool allowed = false;
      // 10 is in the list for a step a hair below a power of ten, which comes out as 9.999 and not
      // as 1.
      for (double m : {1.0, 2.0, 4.0, 5.0, 10.0}) allowed = allowed || std::fabs(mantissa - m) < 1e-2;
      ASSERT_TRUE(allowed) << a << " " << b << " step " << step;
    }
  }
}

struct adjust_case {
  float min, max;
  bool log;
  float out_min, out_max;
};

TEST(adjust_axis, table_of_ranges) {
  // Equal ends move one apart on each side, 5 to 4 and 6, and reversed ends are swapped. A log
  // axis cannot keep a limit of -1 and gets 1 to 111.
  const adjust_case cases[] = {
      {5, 5, false, 4, 6},           {9, 3, false, 3, 9},
      {0.05f, 9.5f, false, 0, 9.5f}, {-9.5f, -0.05f, false, -9.5f, 0},
      {-1, 100, true, 1, 111},       {0.05f, 9.3f, false, 0, 9.4f},  // 93 x 0.1f falls short of 9.3f: the step 0.2
      {0, 0, true, -1, 1},           {3, 47, false, 3, 47},
      {-3, 7, false, -3, 7},
  };
  for (const adjust_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max << (c.log ? " log" : ""));
    kolm::sg::axis a;
    a.minimum_value = c.min;
    a.maximum_value = c.max;
    a.is_log = c.log;
    // Takes no arguments: it reads the limits from the members and writes the new ones over them.
    a.adjust_axis();
    EXPECT_FLOAT_EQ(a.minimum_value, c.out_min);
    EXPECT_FLOAT_EQ(a.maximum_value, c.out_max);
  }
}

TEST(adjust_axis, unusable_and_random_ranges_end) {
  kolm::sg::axis a;
  const float nan = std::nanf("");
  // These rows have no expectation beyond returning. The last one is wider than a float can hold:
  // 3e38 minus -3e38 overflows.
  const float cases[][2] = {{nan, 1}, {0, HUGE_VALF}, {-HUGE_VALF, HUGE_VALF}, {1e-45f, 3e-45f}, {-3e38f, 3e38f}};
  for (const auto& c : cases) {
    a.minimum_value = c[0];
    a.maximum_value = c[1];
    a.is_log = false;
    a.adjust_axis();
    // The linear call may have overwritten the limits, so they are set again for the log call.
    a.minimum_value = c[0];
    a.maximum_value = c[1];
    a.is_log = true;
    a.adjust_axis();
  }
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> exponent(-20, 20);
  std::uniform_real_distribution<float> unit(-1, 1);
  for (int i = 0; i < 50000; ++i) {
    float scale = std::pow(10.f, exponent(gen));
    // The two ends are drawn independently and may come in reverse, hence the fmin and fmax below.
    float lo = unit(gen) * scale, hi = unit(gen) * scale;
    a.minimum_value = lo;
    a.maximum_value = hi;
    a.is_log = i % 2 == 0;
    a.adjust_axis();
    ASSERT_LE(a.minimum_value, a.maximum_value);
    // A linear axis may grow but must still hold both given ends. That is not asked of a log axis,
    // which may have to raise its lower end above 0.
    if (!a.is_log) {
      ASSERT_LE(a.minimum_value, std::fmin(lo, hi)) << lo << " " << hi;
      ASSERT_GE(a.maximum_value, std::fmax(lo, hi)) << lo << " " << hi;
    }
  }
}

}  // namespace
