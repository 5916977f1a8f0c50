#include "style/axis.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/strings.hpp"

namespace kolm {
namespace sg {

namespace {

// The float nearest to 10^p (0 below the float range, infinity above), read
// once from its decimal text so that no double rounding creeps in.
float pow10_float(int p) {
  static const int s_low = -46;
  static const int s_high = 39;
  struct table {
    float v[s_high - s_low + 1];
    table() {
      for (int i = s_low; i <= s_high; ++i) {
        char text[16];
        kolm::snpf(text, sizeof(text), "1e%d", i);
        v[i - s_low] = std::strtof(text, nullptr);
      }
    }
  };
  static const table s_table;
  if (p < s_low) return 0;
  if (p > s_high) return std::numeric_limits<float>::infinity();
  return s_table.v[p - s_low];
}

// A whole double as an int kept within +-1e9, so that the small sums made
// with it cannot overflow; not a number gives 0.
int clamp_int(double v) {
  if (!(v == v)) return 0;
  if (v >= 1e9) return 1000000000;
  if (v <= -1e9) return -1000000000;
  return static_cast<int>(v);
}
int floor_int(double v) { return clamp_int(std::floor(v)); }
int ceil_int(double v) { return clamp_int(std::ceil(v)); }

// A label of at most nine characters; the decimals go as an argument of a
// fixed format, so no format is ever built from data.
void format_fixed(std::string& out, int decimals, double v) {
  char text[10];
  kolm::snpf(text, sizeof(text), "%1.*f", decimals, v);
  out = text;
}

}  // namespace

bool calculate_ticks_hippo(float range, float& step, int& power) {
  static const float goodTicks[] = {10, 5, 4, 2, 1};
  if (!(range > 0) || !std::isfinite(range)) return false;
  int p = floor_int(std::log10(double(range)));
  float tenp = pow10_float(p);
  if (!(tenp > 0)) return false;
  if (double(range) / double(tenp) < 4) {
    p = p - 1;
    tenp = pow10_float(p);
    if (!(tenp > 0)) return false;
  }
  float g = goodTicks[4];
  std::size_t chosen = 4;
  for (std::size_t i = 0; i < 5; ++i) {
    if (double(range) / (double(goodTicks[i]) * double(tenp)) >= 4) {
      g = goodTicks[i];
      chosen = i;
      break;
    }
  }
  step = float(double(g) * double(tenp));
  if (chosen == 0) p = p + 1;
  power = p;
  return true;
}

namespace {

// The label of the log tick v = m x 10^e, with mag taken out (scale is
// 10^-mag): fixed for the decades near mag, exponential beyond.
std::string log_label(int e, int mag, float scale, double v) {
  const int diff = e - mag;
  const double shown = double(scale) * double(float(v));
  std::string label;
  if (diff > 4 || diff < -3) {
    char text[10];
    kolm::snpf(text, sizeof(text), "%1.0e", shown);
    label = text;
  } else {
    format_fixed(label, diff > 0 ? 0 : -diff, shown);
  }
  return label;
}

// 1, 2 and 5 per decade over at most three decades (the power of ten taken
// out beyond 10^3), else every decade or every other one.
void log_ticks(float min, float max, hippo_ticks& result) {
  static const float s_multipliers[] = {1, 2, 5};
  int hi = ceil_int(std::log10(max));
  int lo = floor_int(std::log10(min));
  int d = hi - lo;
  std::size_t multipliers = 3;
  int exponent_step = 1;
  int mag = 0;
  if (d <= 3) {
    if (std::abs(lo) > 3 || std::abs(hi) > 3) mag = lo;
  } else {
    multipliers = 1;
    exponent_step = d > 7 ? 2 : 1;
  }
  const float log_min = std::log10(min);
  const float log_max = std::log10(max);
  const float scale = pow10_float(-mag);
  const double limit = 1.0099999904632568 * double(max);
  int e = lo;
  std::size_t c = 0;
  // v grows by at least a factor of 2 each turn; the bound only guards the
  // float range's ends, where 10^e is 0 or infinite
  for (int guard = 0; guard < 1000; ++guard) {
    double v = double(s_multipliers[c]) * double(pow10_float(e));
    if (v >= limit) break;
    if (v >= double(min)) {
      const std::string label = log_label(e, mag, scale, v);
      float t = std::log10(float(v));
      if (log_min <= t && t <= log_max) {
        result.values.push_back(t);
        result.labels.push_back(label);
      }
    }
    if (++c >= multipliers) {
      c = 0;
      e += exponent_step;
    }
  }
  result.magnitude = mag;
  result.origin = log_min;
  result.span = double(log_max) - double(log_min);
}

bool linear_ticks(float min, float max, hippo_ticks& result) {
  const float range = max - min;
  float step = 0;
  int p = 0;
  if (!calculate_ticks_hippo(range, step, p)) return false;
  const float tenp = pow10_float(p);
  if (!(tenp > 0) || !std::isfinite(tenp)) return false;
  const double first = std::ceil(float(double(min) / double(step))) * double(step);
  int mag = 0;
  if (std::abs(p) > 3) mag = first != 0 ? floor_int(std::log10(std::fabs(float(first)))) : p;
  const int k = mag - p > 0 ? mag - p : 0;
  const float label_scale = pow10_float(p - mag);
  const double limit = 1.0099999997764826 * double(max);
  std::string label;
  float x = float(first);
  if (!(double(x) > limit)) {
    while (true) {
      float n = std::floor(float(double(x) / double(tenp) + 0.5));
      format_fixed(label, k, double(label_scale) * double(n));
      double value = double(tenp) * double(n);
      if (double(min) <= value && value <= double(max)) {
        result.values.push_back(float(value));
        result.labels.push_back(label);
      }
      float next = float(double(x) + double(step));
      // a step below the float spacing at x would leave x where it is
      if (!(next > x)) break;
      x = next;
      if (!(double(x) <= limit)) break;
    }
  }
  result.magnitude = mag;
  result.origin = min;
  result.span = range;
  return true;
}

}  // namespace

bool compute_hippo_ticks(float min, float max, bool is_log, hippo_ticks& result) {
  result.values.clear();
  result.labels.clear();
  // a linear axis has at most 11 ticks, a log one a few per decade
  result.values.reserve(16);
  result.labels.reserve(16);
  result.magnitude = 0;
  result.origin = 0;
  result.span = 0;
  if (!(min < max)) return false;
  if (!std::isfinite(min) || !std::isfinite(max)) return false;
  if (is_log && min > 0 && max > 0) {
    log_ticks(min, max, result);
    return true;
  }
  return linear_ticks(min, max, result);
}

namespace {

// The first limits in steps of 1, 2, 2.5 or 5 times a power of ten, from a
// tenth of the range up, that cover max; false when none does. The first
// candidate covers max but for rounding; the bound keeps the search inside
// the float range.
bool covering_limits(float mn, float mx, double& lo, double& hi) {
  static const float nice[] = {1, 2, 2.5f, 5};
  int p = floor_int(std::log10((double(mx) - double(mn)) / 10));
  if (p < -46) p = -46;
  for (int pp = p; pp < p + 90; ++pp) {
    for (float c : nice) {
      double m = double(c) * double(pow10_float(pp));
      if (!(m > 0)) continue;
      double l = float(std::floor(float(double(mn) / m)) * m);
      double h = std::ceil(float(double(mx) / m)) * m;
      if (!(double(mx) > h)) {
        lo = l;
        hi = h;
        return true;
      }
    }
  }
  return false;
}

// The span w slid down to the coarsest round start (5, 2.5, 2 or 1 times a
// power of ten from 10^q down) that still covers max; false when none does.
bool slid_limits(int q, float w, bool is_log, float& mn, float& mx) {
  static const float slide[] = {5, 2.5f, 2, 1};
  for (int qq = q; qq > q - 90; --qq) {
    for (float c : slide) {
      float s = float(double(c) * double(pow10_float(qq)));
      if (!(s > 0)) continue;
      double a = std::floor(float(double(mn) / double(s))) * double(s);
      double b = a + double(w);
      if (float(b) >= mx && (!is_log || a > 0)) {
        mn = float(a);
        mx = float(b);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

void axis::adjust_axis() {
  float& mn = minimum_value;
  float& mx = maximum_value;
  if (mn > mx) {
    float t = mn;
    mn = mx;
    mx = t;
  }
  if (mn == mx) {
    mn = mn - 1;
    mx = mx + 1;
    return;
  }
  // an end that is not a finite number leaves nothing to round
  if (!std::isfinite(mn) || !std::isfinite(mx)) return;

  double lo = mn, hi = mx;
  const bool found = covering_limits(mn, mx, lo, hi);
  const float w = float(hi - lo);
  if (!is_log && mn >= 0 && double(w) >= double(mx)) {
    mn = 0;
    mx = w;
    return;
  }
  if (mx <= 0 && double(mn) >= -double(w)) {
    mx = 0;
    mn = -w;
    return;
  }
  if (is_log && mn <= 0) mn = 1;
  int q = hi != 0 ? ceil_int(std::log10(std::fabs(float(hi)))) : ceil_int(std::log10(std::fabs(float(lo))));
  if (q < -46) q = -46;  // a zero span: no decade to start from
  if (q > 39) q = 39;
  // a span that never fits (only at the float range's ends) keeps the
  // covering limits
  if (slid_limits(q, w, is_log, mn, mx)) return;
  if (found && (!is_log || lo > 0)) {
    mn = float(lo);
    mx = float(hi);
  }
}

}  // namespace sg
}  // namespace kolm
