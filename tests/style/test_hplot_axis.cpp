// The hplot painter: nice limits, ticks as segments, labels, the power of
// ten, logarithmic axes and time labels, as the axis node drives it.
#include "style/hplot_axis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kolm::hplot::_text;
using painter = kolm::hplot::axis;

// One row holds the two range ends, the wished number of bins and the option, then the low end,
// high end, bin width and bin count expected back. In the rows of the table the count equals (high
// - low) / width, for instance (9 - 1) / 1 = 8.
struct limits_case {
  double a1, a2;
  int wish;
  const char* option;
  double low, high, width;
  int count;
};

// The wish of 10 bins is a goal, not a promise: 0 to 40 would need bins of 4, gets the rounder 5
// and so 8 bins. Ends that are not round move inwards, so 0.3 to 9.7 becomes 1 to 9. With option
// "t" the widths are units of time: sixty days are 8.57 weeks, so the high end comes back at 8
// whole weeks, 4838400.
TEST(hplot_limits, table_of_ranges) {
  const limits_case cases[] = {
      {0, 1, 10, "", 0, 1, 0.1, 10},
      {0, 100, 10, "", 0, 100, 10, 10},
      {0, 0.001, 10, "", 0, 0.001, 0.0001, 10},
      {0.3, 9.7, 10, "", 1, 9, 1, 8},
      {-5, 5, 10, "", -5, 5, 1, 10},
      {0, 2.5, 10, "", 0, 2.5, 0.5, 5},
      {0, 40, 10, "", 0, 40, 5, 8},
      {1, 0, 10, "", 0, 1, 0.1, 10},  // reversed ends
      {5, -5, 10, "", -5, 5, 1, 10},
      {0, 7200, 10, "t", 0, 7200, 900, 8},
      {0, 3600, 10, "t", 0, 3600, 600, 6},
      {0, 864000, 10, "t", 0, 864000, 86400, 10},    // ten days
      {0, 5184000, 10, "t", 0, 4838400, 604800, 8},  // sixty days: weeks
  };
  for (const limits_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a1 << " .. " << c.a2 << " option " << c.option);
    double low = 0, high = 0, width = 0;
    int count = 0;
    painter::optimizeLimits(c.a1, c.a2, c.wish, low, high, count, width, c.option);
    // The added 1 keeps an absolute tolerance where the expected end is 0; a purely relative one
    // would then demand an exact match.
    EXPECT_NEAR(low, c.low, 1e-9 * (1 + std::fabs(c.low)));
    EXPECT_NEAR(high, c.high, 1e-9 * (1 + std::fabs(c.high)));
    EXPECT_NEAR(width, c.width, 1e-12 * (1 + c.width));
    EXPECT_EQ(count, c.count);
  }
}

// A range of 1 is tiny beside ends of 1e10. Both ends must come back exactly, the width is the
// plain 1 / 10, and the count keeps the 0 it had before the call, so a caller has to set it
// beforehand.
TEST(hplot_limits, far_from_zero_gives_the_raw_range_and_the_callers_count) {
  double low = 0, high = 0, width = 0;
  int count = 0;
  painter::optimizeLimits(1e10, 1e10 + 1, 10, low, high, count, width, "");
  EXPECT_EQ(low, 1e10);
  EXPECT_EQ(high, 1e10 + 1);
  EXPECT_EQ(count, 0);
  EXPECT_NEAR(width, 0.1, 1e-12);
}

// The loop checks no values: returning from the calls is the test, with and without the time
// option. The pairs cover NaN at either end, infinite ends, a zero width and ends with a very
// small exponent.
TEST(hplot_limits, unusable_ranges_end_without_a_hang) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const double cases[][2] = {{nan, 1}, {0, nan}, {0, inf}, {-inf, inf}, {3, 3}, {1e-300, 2e-300}};
  for (const auto& c : cases) {
    double low = 0, high = 0, width = 0;
    int count = 0;
    painter::optimizeLimits(c[0], c[1], 10, low, high, count, width, "");
    painter::optimizeLimits(c[0], c[1], 10, low, high, count, width, "t");
  }
  double low = 0, high = 0, width = 0;
  int count = 0;
  painter::optimizeLimits(1e-300, 2e-300, 10, low, high, count, width, "");
  EXPECT_EQ(low, 0);  // an exponent beyond 200: the fixed answer
  EXPECT_EQ(high, 1);
  EXPECT_EQ(width, 0.01);
  EXPECT_EQ(count, 100);
}

// paint as the axis node's bridge drives it: a horizontal axis of length L
struct painted {
  // Four floats per segment, x and y of the first point and then of the second. The axis line
  // comes first; for a tick the second point is the foot on the axis.
  std::vector<float> segs;
  // The labels in drawing order, followed by the power of ten as one more item when the labels are
  // scaled.
  std::vector<_text> texts;
  std::string messages;
  // They go into the painter as the range asked for and come back as the range it used, which may
  // be the nice limits or a range shifted by a time offset.
  double wmin = 0, wmax = 0;

  std::vector<std::string> labels() const {
    std::vector<std::string> v;
    for (const _text& t : texts) v.push_back(t.text);
    return v;
  }
  // The count includes the axis line, so the tests expect 1 plus the number of ticks.
  std::size_t segments() const { return segs.size() / 4; }
};

// Runs the painter once on an axis from (0, 0) to (length, 0) and gathers what it produced. ndiv
// packs the divisions as N1 + 100 * N2: 510 asks for ten primary divisions with five secondary
// ones in each.
painted paint(double lo, double hi, int ndiv, const std::string& option = "S", double length = 1,
              const std::string& time_format = "") {
  std::ostringstream out;
  painter p(out);
  // The tick size is handed over as a fraction of the axis length, so length 2 passes 0.009375.
  p.set_tick_size(float(0.01875 / length));
  p.set_time_format(time_format);
  painted r;
  r.wmin = lo;
  r.wmax = hi;
  std::vector<float> grid;
  p.paint(0, 0, length, 0, r.wmin, r.wmax, ndiv, option, 0, false, r.segs, grid, r.texts);
  r.messages = out.str();
  // No call here asks for a grid, so the check runs for each painted axis. It has to be an EXPECT,
  // as the fatal ASSERT macros work only in functions that return void.
  EXPECT_TRUE(grid.empty());
  return r;
}

// The end value is included when the step meets it: numbers(0, 50, 5) gives the eleven texts "0"
// to "50".
std::vector<std::string> numbers(int from, int to, int by = 1) {
  std::vector<std::string> v;
  for (int i = from; i <= to; i += by) v.push_back(std::to_string(i));
  return v;
}

// The 52 segments are the axis line, 11 primary ticks and 10 * 4 secondary ticks between them.
TEST(hplot_paint, zero_to_one_gives_eleven_labels_and_fifty_one_ticks) {
  painted r = paint(0, 1, 510);
  ASSERT_EQ(r.segments(), 52u);
  EXPECT_EQ(std::vector<float>(r.segs.begin(), r.segs.begin() + 4), (std::vector<float>{0, 0, 1, 0}));
  int primaries = 0;
  for (std::size_t i = 1; i < r.segments(); ++i) {
    EXPECT_EQ(r.segs[4 * i + 3], 0.f);  // the foot on the axis
    EXPECT_FLOAT_EQ(r.segs[4 * i], r.segs[4 * i + 2]);
    // A primary tick has the full size and a secondary tick half of it, which is how the loop
    // tells them apart.
    if (std::fabs(r.segs[4 * i + 1] - 0.01875f) < 1e-6)
      primaries++;
    else
      EXPECT_NEAR(r.segs[4 * i + 1], 0.01875f / 2, 1e-6);
  }
  EXPECT_EQ(primaries, 11);
  EXPECT_EQ(r.labels(),
            (std::vector<std::string>{"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}));
  for (std::size_t k = 0; k < r.texts.size(); ++k) EXPECT_NEAR(r.texts[k].x, 0.1 * k, 1e-12);
  EXPECT_EQ(r.messages, "");
}

// The nice limits 0.1 and 0.9 enclose eight bins of five parts, hence 41 ticks. With the axis line
// that makes 42 segments, and the other six belong to the stretches between the nice limits and
// the ends of the axis.
TEST(hplot_paint, a_range_inside_nice_limits_gets_extension_ticks) {
  painted r = paint(0.05, 0.95, 510);
  EXPECT_EQ(r.segments(), 48u);
  EXPECT_EQ(r.labels(), (std::vector<std::string>{"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9"}));
  // Labels are placed by the range asked for, not by the nice one: 0.1 sits at (0.1 - 0.05) / 0.9
  // = 1/18 of the axis.
  EXPECT_NEAR(r.texts.front().x, 1.0 / 18, 1e-9);
  EXPECT_NEAR(r.texts.back().x, 17.0 / 18, 1e-9);
  EXPECT_NEAR(r.wmin, 0.1, 1e-12);  // the caller sees the nice limits
  EXPECT_NEAR(r.wmax, 0.9, 1e-12);
}

// When the numbers are very large or very small the labels are scaled and the factor is written
// once: 0.00005 becomes "50" with "x10^-6!". The rows through zero also check that the middle
// label reads "0".
TEST(hplot_paint, labels_and_the_power_of_ten) {
  struct label_case {
    double lo, hi;
    std::vector<std::string> labels;
    std::string power;  // the last text item, or empty
  };
  const label_case cases[] = {
      {0, 100000, numbers(0, 100, 10), "x10^3!"},
      {0, 0.00005, numbers(0, 50, 5), "x10^-6!"},
      {-5, 5, numbers(-5, 5), ""},
      {0, 10, numbers(0, 10), ""},
      {-1, 1, {"-1", "-0.8", "-0.6", "-0.4", "-0.2", "0", "0.2", "0.4", "0.6", "0.8", "1"}, ""},
      {-0.3, 0.3, {"-0.3", "-0.2", "-0.1", "0", "0.1", "0.2", "0.3"}, ""},
  };
  for (const label_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << " .. " << c.hi);
    painted r = paint(c.lo, c.hi, 510);
    std::vector<std::string> got = r.labels();
    // The power is taken off before the labels are compared. In a row without a power nothing is
    // taken off, so an unwanted one would show as an extra label.
    if (!c.power.empty()) {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.back(), c.power);
      EXPECT_NEAR(r.texts.back().x, 1 + 0.1 * 0.04, 1e-6);  // just beyond the end
      got.pop_back();
    }
    EXPECT_EQ(got, c.labels);
  }
}

// Both cases stop after the axis line has been stored. Equal ends say so on the stream, while a
// division code of 0 is a silent way to ask for a bare line.
TEST(hplot_paint, equal_ends_and_code_zero_give_the_axis_line_alone) {
  painted r = paint(1, 1, 510);
  EXPECT_EQ(r.segments(), 1u);
  EXPECT_TRUE(r.texts.empty());
  EXPECT_EQ(r.messages, "PaintAxis : wmin (1.000000) == wmax (1.000000)\n");
  r = paint(0, 1, 0);
  EXPECT_EQ(r.segments(), 1u);
  EXPECT_TRUE(r.texts.empty());
  EXPECT_EQ(r.messages, "");
}

// With fewer than two primary divisions the ends stay as given, so the labels are the raw "0.3"
// and "0.7" at the two ends. The six ticks come from the five secondary parts, and code 500 keeps
// them but drops the labels.
TEST(hplot_paint, one_or_no_primary_division_is_not_optimised) {
  painted r = paint(0.3, 0.7, 501);  // N1 = 1, N2 = 5
  EXPECT_EQ(r.segments(), 1u + 6u);
  EXPECT_EQ(r.labels(), (std::vector<std::string>{"0.3", "0.7"}));
  EXPECT_EQ(r.texts[0].x, 0);
  EXPECT_EQ(r.texts[1].x, 1);
  // Segment 0 is the axis line and segment 1 the tick at 0, so segment 2 is the first step, one
  // fifth of the length.
  EXPECT_NEAR(r.segs[4 * 2], 0.2, 1e-7);  // evenly over the whole axis
  r = paint(0.3, 0.7, 500);
  EXPECT_EQ(r.segments(), 1u + 6u);
  EXPECT_TRUE(r.texts.empty());
}

TEST(hplot_paint, a_nice_range_trimmed_to_nothing_is_abandoned) {
  // two divisions: the optimiser's one bin 0 .. 5e6 is pulled in at both ends
  // past itself; the ticks then spread over the axis as without optimisation
  painted r = paint(44786.39, 4513875.2, 502, "S", 2);
  // The ends come back as they went in, because limits that have crossed each other are not handed
  // to the caller.
  EXPECT_DOUBLE_EQ(r.wmin, 44786.39);
  EXPECT_DOUBLE_EQ(r.wmax, 4513875.2);
  // Two primary divisions of five parts give 11 ticks, and over a length of 2 they stand 0.2
  // apart.
  ASSERT_EQ(r.segments(), 1u + 11u);
  for (std::size_t k = 1; k < r.segments(); ++k) EXPECT_NEAR(r.segs[4 * k], (k - 1) * 0.2, 1e-6);
  ASSERT_EQ(r.texts.size(), 4u);  // wmin, the middle, wmax and the power of ten
  EXPECT_EQ(r.texts[0].x, 0);
  EXPECT_EQ(r.texts[2].x, 2);
  EXPECT_EQ(r.texts[3].text, "x10^3!");
}

// Covers the ways a logarithmic axis can go: decades with labels, fewer labels than decades, no
// decade in range, no labels wanted, and a lower end without a logarithm.
TEST(hplot_paint, logarithmic_axes) {
  painted r = paint(1, 450, 510, "GS");
  EXPECT_EQ(r.labels(), (std::vector<std::string>{"1", "10", "10^2?"}));
  EXPECT_EQ(r.segments(), 1u + 3u + 8u + 8u + 3u);  // decades, then 2..9, 20..90, 200..400
  // u is the length of one decade on the axis, about 0.377 here. The lower end is taken 1e-6 of a
  // decade below 1, so that the tick at 1 is not lost to rounding, and the label 10 therefore
  // stands at (1 + 1e-6) * u.
  const double u = 1 / (std::log10(450.0) + 1e-6);
  EXPECT_NEAR(r.texts[1].x, (1 + 1e-6) * u, 1e-6);

  r = paint(1, 450, 502, "GS");  // four decades over two divisions
  // Every second decade is labelled, so the 10 disappears, but the ticks are the same as with ten
  // divisions.
  EXPECT_EQ(r.labels(), (std::vector<std::string>{"1", "10^2?"}));
  EXPECT_EQ(r.segments(), 1u + 3u + 8u + 8u + 3u);

  // No power of ten lies between 2 and 8, so there is nothing to label. The first tick is the one
  // at 3, away from the start of the axis.
  r = paint(2, 8, 510, "GS");
  EXPECT_TRUE(r.texts.empty());
  ASSERT_EQ(r.segments(), 1u + 6u);  // 3 to 8
  EXPECT_GT(r.segs[4], 0.f);

  r = paint(1, 450, 500, "GS");  // no label: ends after the first decade tick
  EXPECT_EQ(r.segments(), 2u);
  EXPECT_TRUE(r.texts.empty());

  // Zero has no logarithm, so it is refused just as a negative lower end would be, with the axis
  // line already stored.
  r = paint(0, 450, 510, "GS");
  EXPECT_EQ(r.segments(), 1u);
  EXPECT_EQ(r.messages, "PaintAxis : negative logarithmic axis\n");
}

// The first part checks that even a NaN end yields no empty label. The rest calls the helper
// directly: it looks for the first and last character of a number.
TEST(hplot_paint, blank_labels_are_reported) {
  painted r = paint(0, std::nan(""), 510);
  for (const _text& t : r.texts) EXPECT_FALSE(t.text.empty());
  std::ostringstream out;
  painter p(out);
  int first = 7, last = 0;
  p.TGaxis_LabelsLimits(out, "  abc", first, last);
  // Nothing in "  abc" can start a number, so first keeps the caller's 7, while last has already
  // been set to the index of the final character, 4.
  EXPECT_EQ(first, 7);
  EXPECT_EQ(last, 4);
  EXPECT_EQ(out.str(), "LabelsLimits : attempt to draw a blank label\n");
  p.TGaxis_LabelsLimits(out, "  -1.5", first, last);
  // The sign counts as part of the number: "-1.5" occupies the indices 2 to 5.
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 5);
}

// time labels

std::string composed(const std::string& format, double offset, bool gmt) {
  std::ostringstream out;
  painter p(out);
  p.set_time_format(format);
  p.set_time_offset(offset, gmt);
  return p.time_format();
}

// The offset is split by cutting towards zero, and the fraction keeps its sign: -1.5 gives the
// whole second -1, hence 23:59:59, and the fraction -0.5. A format that already carries an origin
// has it replaced, not extended.
TEST(hplot_time, offset_texts) {
  EXPECT_EQ(composed("%H:%M", 0, true), "%H:%M%F1970-01-01 00:00:00 GMT");
  EXPECT_EQ(composed("%H:%M", 1.5, false), "%H:%M%F1970-01-01 00:00:01s0.5");
  EXPECT_EQ(composed("%H:%M", -1.5, false), "%H:%M%F1969-12-31 23:59:59s-0.5");
  EXPECT_EQ(composed("%d%F2000-01-01 00:00:00 GMT", 3600, false), "%d%F1970-01-01 01:00:00");
  // whole parts beyond 32 bits, and values that are not numbers, are the origin
  EXPECT_EQ(composed("%H", 1e12, false), "%H%F1970-01-01 00:00:00");
  EXPECT_EQ(composed("%H", -3e9, true), "%H%F1970-01-01 00:00:00 GMT");
  EXPECT_EQ(composed("%H", std::nan(""), false), "%H%F1970-01-01 00:00:00");
  EXPECT_EQ(composed("%H", HUGE_VAL, false), "%H%F1970-01-01 00:00:00");
}

// 7200 s are cut into bins of 900 s, so there is a label for each quarter of an hour. The GMT
// suffix makes the result independent of the time zone of the machine.
TEST(hplot_time, labels_from_the_offset_in_utc) {
  painted r = paint(0, 7200, 510, "St", 1, "%H:%M%F1970-01-01 00:00:00 GMT");
  EXPECT_EQ(r.labels(), (std::vector<std::string>{"00:00", "00:15", "00:30", "00:45", "01:00", "01:15", "01:30",
                                                  "01:45", "02:00"}));
  EXPECT_EQ(r.messages, "");
}

TEST(hplot_time, a_short_range_is_shifted_by_the_range_offset) {
  // 100 s take the base 1200: the offset 1250 gives the range offset 50
  painted r = paint(0, 100, 510, "St", 1, "%H:%M:%S%F1970-01-01 00:20:50 GMT");
  EXPECT_DOUBLE_EQ(r.wmin, 50);
  EXPECT_DOUBLE_EQ(r.wmax, 150);
  ASSERT_FALSE(r.texts.empty());
  // A label shows the base plus the shifted value: 1200 + 50 is 00:20:50 and 1200 + 150 is
  // 00:22:30.
  EXPECT_EQ(r.texts.front().text, "00:20:50");
  EXPECT_EQ(r.texts.back().text, "00:22:30");
}

TEST(hplot_time, the_fraction_moves_both_ends) {
  // one division is not optimised, so the shifted ends come back as they are:
  // the fraction 0.5, then the range offset 1 (1 modulo 1200)
  painted r = paint(0, 100, 501, "St", 1, "%S%F1970-01-01 00:00:01s0.5 GMT");
  EXPECT_DOUBLE_EQ(r.wmin, 1.5);
  EXPECT_DOUBLE_EQ(r.wmax, 101.5);
  EXPECT_EQ(r.labels(), (std::vector<std::string>{"01", "41"}));  // the whole seconds of 1.5 and 101.5
}

// Each block spoils the format in another way. The first three still paint labels, while the last
// two check the message about a missing or unreadable origin.
TEST(hplot_time, format_edge_cases) {
  // Nothing stands before %F, so the label format is empty; a single blank is stored so that no
  // label text is empty.
  painted r = paint(0, 7200, 510, "St", 1, "%F1970-01-01 00:00:00 GMT");
  ASSERT_FALSE(r.texts.empty());
  for (const _text& t : r.texts) EXPECT_EQ(t.text, " ");
  r = paint(0, 7200, 510, "St", 1, std::string(220, 'x') + "%F1970-01-01 00:00:00 GMT");
  ASSERT_FALSE(r.texts.empty());
  for (const _text& t : r.texts) EXPECT_EQ(t.text, "#splitline{Format}{too long}");
  // the label format goes to strftime only: printf conversions mean nothing there
  r = paint(0, 7200, 510, "St", 1, "%%d%%s %H%F1970-01-01 00:00:00 GMT");
  ASSERT_FALSE(r.texts.empty());
  EXPECT_EQ(r.texts.front().text, "%d%s 00");
  r = paint(0, 7200, 510, "St", 1, "%H");
  EXPECT_EQ(r.messages, "PaintAxis : %F not found in fTimeFormat.\n");
  r = paint(0, 7200, 510, "St", 1, "%H%Fyesterday");
  EXPECT_EQ(r.messages, "PaintAxis : Time offset has not the right format\n");
}

// Both ends exceed 2^31, about 2.1e9 seconds. The labels are still stored, as single blanks, so
// their number and places do not depend on whether the time can be written.
TEST(hplot_time, labels_beyond_32_bits_are_blank) {
  painted r = paint(1e11, 2e11, 510, "St", 1, "%Y%F1970-01-01 00:00:00 GMT");
  ASSERT_FALSE(r.texts.empty());
  for (const _text& t : r.texts) EXPECT_EQ(t.text, " ");
}

// Many random ranges: ticks and labels inside the range or the nice range
// that encloses it, zero never written as -0, the walk always ends.
TEST(hplot_paint, random_ranges_stay_on_the_axis_or_its_nice_range) {
  // A fixed seed makes a failure repeatable, and the ends printed with it are enough to paint that
  // range alone.
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> exponent(-12, 12);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> codes(0, 3);
  const int divisions[] = {510, 505, 10210, 2};
  const double length = 2;
  for (int i = 0; i < 20000; ++i) {
    double scale = std::pow(10.0, exponent(gen));
    // b lies above a by up to a thousand times the scale, so the ranges run from very narrow to
    // very wide compared with their distance from zero.
    double a = unit(gen) * scale, b = a + std::fabs(unit(gen)) * scale * std::pow(10.0, unit(gen) * 3);
    bool log = i % 4 == 0;
    if (log) {
      // A logarithmic axis needs a positive lower end, so the tiny addition rules out zero. b is
      // at most 1001 times a, about three decades.
      a = std::fabs(a) + 1e-30;
      b = a * (1 + std::fabs(unit(gen)) * 1000);
    }
    // The two ends can round to the same number, which would leave only the axis line and a
    // division by zero in the bounds below.
    if (!(a < b)) continue;
    painted r = paint(a, b, divisions[codes(gen)], log ? "GS" : "S", length);
    // the loose range on the axis: the entry range or the nice limits, wider
    double lo = log ? 0 : (std::fmin(a, r.wmin) - a) / (b - a) * length;
    // A value v lies at (v - a) / (b - a) * length, so nice limits wider than the range give
    // bounds outside 0 to length. A logarithmic axis has no such allowance.
    double hi = log ? length : (std::fmax(b, r.wmax) - a) / (b - a) * length;
    double eps = 1e-4 * length;
    for (std::size_t k = 0; k < r.segments(); ++k) {
      ASSERT_GE(r.segs[4 * k], lo - eps) << a << " " << b;
      ASSERT_LE(r.segs[4 * k], hi + eps) << a << " " << b;
    }
    for (const _text& t : r.texts) {
      // The power of ten stands just beyond the end of the axis by design, so the bounds do not
      // apply to it.
      if (t.text.compare(0, 4, "x10^") == 0) continue;
      ASSERT_GE(t.x, lo - eps) << a << " " << b;
      ASSERT_LE(t.x, hi + eps) << a << " " << b;
      ASSERT_NE(t.text, "-0");
      ASSERT_FALSE(t.text.empty());
    }
  }
}

}  // namespace
