#include "style/hplot_axis.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/strings.hpp"

namespace kolm {
namespace hplot {

namespace {

// Conversion toward zero kept within +-1e9, so that the small sums made with
// the result cannot overflow: a value that is not a number gives 0, one beyond
// the bounds the nearest bound. Inside them it is the plain truncation.
int trunc_int(double v) {
  if (!(v == v)) return 0;
  if (v >= 1e9) return 1000000000;
  if (v <= -1e9) return -1000000000;
  return static_cast<int>(v);
}

// The whole part of v as a 32-bit signed count of seconds; false when it is
// not a number or does not fit.
bool whole_seconds(double v, int32_t& out) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool has(const std::string& option, char letter) { return option.find(letter) != std::string::npos; }

enum round_table { decimal_table, minutes_table, hours_table, days_table };

double round_mantissa(round_table table, double sigfig, int& lwid, bool time) {
  switch (table) {
    case minutes_table:
      if (sigfig <= 1) return 1;
      if (sigfig <= 1.5 && lwid == 1) return 1.5;
      if (sigfig <= 2) return 2;
      if (sigfig <= 3 && lwid == 1) return 3;
      if (sigfig > 3 && sigfig <= 5 && lwid == 0) return 5;
      if (lwid == 0) {
        lwid++;
        return 1;
      }
      return 6;
    case hours_table:
      if (sigfig <= 1 && lwid == 0) return 1;
      if (sigfig <= 1.2 && lwid == 1) return 1.2;
      if (sigfig <= 2 && lwid == 0) return 2;
      if (sigfig <= 2.4 && lwid == 1) return 2.4;
      if (sigfig <= 3) return 3;
      if (sigfig <= 6) return 6;
      if (lwid == 0) return 12;
      return 2.4;
    case days_table:
      if (sigfig <= 1 && lwid == 0) return 1;
      if (sigfig <= 1.4 && lwid == 1) return 1.4;
      if (sigfig <= 3 && lwid == 1) return 3;
      return 7;
    case decimal_table:
    default:
      if (sigfig <= 1) return 1;
      if (sigfig <= 2) return 2;
      if (sigfig <= 5 && (!time || lwid < 1)) return 5;
      if (sigfig <= 6 && time && lwid == 1) return 6;
      lwid++;
      return 1;
  }
}

// A time width in the largest unit it spans at least one of (minutes, hours,
// days, months, years), with that unit's seconds and its rounding table.
round_table time_unit(double& awidth, double& timemulti) {
  timemulti = 1;
  if (awidth < 60) return decimal_table;
  awidth /= 60;
  timemulti = 60;
  if (awidth < 60) return minutes_table;
  awidth /= 60;
  timemulti = 3600;
  if (awidth < 24) return hours_table;
  awidth /= 24;
  timemulti = 86400;
  if (awidth < 30.43685) return days_table;
  awidth /= 30.43685;
  timemulti = 2629743.84;
  if (awidth < 12) return hours_table;
  awidth /= 12;
  timemulti = 31556926.08;
  return decimal_table;
}

// Pulls each edge inside al .. ah when it lies outside by a ten-thousandth of
// a bin or more.
void pull_edges_in(double al, double ah, double bin_width, double& bin_low, double& bin_high, int& nbins) {
  const double tolerance = bin_width * 0.0001;
  if ((al - bin_low) >= tolerance) {
    bin_low += bin_width;
    nbins--;
  }
  if ((bin_high - ah) >= tolerance) {
    bin_high -= bin_width;
    nbins--;
  }
}

// The trimming; when it leaves no range, the untrimmed limits, or for times
// bins of half the width trimmed again.
void trim_limits(bool time, double al, double ah, double& bin_low, double& bin_high, int& nbins, double& bin_width) {
  const double old_low = bin_low;
  const double old_high = bin_high;
  const int old_nbins = nbins;
  pull_edges_in(al, ah, bin_width, bin_low, bin_high, nbins);
  if (!(bin_low >= bin_high)) return;  // a NaN edge is left as it is
  bin_low = old_low;
  bin_high = old_high;
  nbins = old_nbins;
  if (!time) return;
  nbins = 2 * old_nbins;
  bin_width = (old_high - old_low) / nbins;
  pull_edges_in(al, ah, bin_width, bin_low, bin_high, nbins);
}

}  // namespace

void axis::optimizeLimits(double a1, double a2, int nold, double& bin_low, double& bin_high, int& nbins,
                          double& bin_width, const std::string& option) {
  const bool time = has(option, 't');
  const double al = a1 < a2 ? a1 : a2;
  const double ah = a1 < a2 ? a2 : a1;
  const int nbins_in = nbins;
  int ntemp = nold;

  while (true) {
    double awidth = (ah - al) / double(ntemp);
    if (!(awidth > 0) || awidth >= 3.4028234663852886e38) break;  // the caller's values, trimmed

    double timemulti = 1;
    const round_table table = time ? time_unit(awidth, timemulti) : decimal_table;

    double jlog = std::trunc(std::log10(awidth));
    if (!(jlog >= -200 && jlog <= 200)) {
      bin_low = 0;
      bin_high = 1;
      bin_width = 0.01;
      nbins = 100;
      return;
    }
    int lwid = static_cast<int>(jlog);
    if (awidth <= 1 && (!time || timemulti == 1)) lwid--;
    // the small subtraction keeps a mantissa of exactly 1, 2 or 5 in its row
    double sigfig = awidth * std::pow(10.0, -lwid) - 1e-10;
    double siground = round_mantissa(table, sigfig, lwid, time);
    bin_width = siground * std::pow(10.0, lwid);
    if (time) bin_width *= timemulti;

    double alb = al / bin_width;
    if (std::fabs(alb) > 1e9) {
      bin_low = al;
      bin_high = ah;
      nbins = (nbins_in > 10 * nold && nbins_in > 10000) ? nold : nbins_in;
      return;
    }
    int low_index = trunc_int(alb);
    if (alb < 0) low_index--;
    bin_low = bin_width * double(low_index);
    alb = ah / bin_width + 1.00001;
    int high_index = trunc_int(alb);
    if (alb < 0) high_index--;
    bin_high = bin_width * double(high_index);
    nbins = high_index - low_index;
    if (nold <= 5) break;
    if (2 * nbins == nold && !time) {
      ntemp++;
      continue;
    }
    break;
  }
  trim_limits(time, al, ah, bin_low, bin_high, nbins, bin_width);
}

void axis::set_time_offset(double offset, bool gmt) {
  std::string::size_type pos = m_time_format.find("%F");
  if (pos != std::string::npos) m_time_format.erase(pos);
  m_time_format += "%F";

  // An offset whose whole part does not fit 32 bits (or is not a number) is
  // written as the origin 0, without a fraction.
  int32_t whole = 0;
  double fraction = 0;
  if (whole_seconds(offset, whole)) fraction = offset - double(whole);

  std::time_t t = whole;
  std::tm broken;
  if (gmtime_r(&t, &broken)) {
    char date[20];
    if (std::strftime(date, sizeof(date), "%Y-%m-%d %H:%M:%S", &broken) > 0) m_time_format += date;
  }
  if (fraction != 0) {
    char text[20];
    kolm::snpf(text, sizeof(text), "%g", fraction);
    m_time_format += 's';
    m_time_format += text;
  }
  if (gmt) m_time_format += " GMT";
}

void axis::TGaxis_LabelsLimits(std::ostream& a_out, const char* label, int& first, int& last) {
  static const char s_digits[] = "1234567890-+.";
  int length = static_cast<int>(std::strlen(label));
  last = length - 1;
  for (int i = 0; i < length; ++i) {
    if (std::strchr(s_digits, label[i])) {
      first = i;
      return;
    }
  }
  kolm::out_error(a_out, "LabelsLimits", "attempt to draw a blank label");
}

void axis::read_time_offset() {
  m_time_offset = 0;
  m_time_gmt = false;
  std::string::size_type pos = m_time_format.find("%F");
  if (pos == std::string::npos) {
    kolm::out_error(m_out, "PaintAxis", "%%F not found in fTimeFormat.");
    return;
  }
  std::string text = m_time_format.substr(pos + 2);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) {
    kolm::out_error(m_out, "PaintAxis", "Time offset has not the right format");
    return;
  }
  std::tm date = std::tm();
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_hour = hour;
  date.tm_min = minute;
  date.tm_sec = second;
  date.tm_isdst = 0;
  std::time_t t = std::mktime(&date);
  // mktime read the date as local time: add the zone's distance to UTC
  double correction = 0;
  std::tm utc;
  if (gmtime_r(&t, &utc)) {
    utc.tm_isdst = 0;
    std::time_t back = std::mktime(&utc);
    correction = double(t) - double(back);
  }
  m_time_offset = double(t) + correction;
  std::string::size_type s = text.find('s');
  if (s != std::string::npos) {
    float fraction = 0;
    if (std::sscanf(text.c_str() + s + 1, "%g", &fraction) == 1) m_time_offset += fraction;
  }
  m_time_gmt = text.find("GMT") != std::string::npos;
}

void axis::shift_time_range(double& wmin, double& wmax) {
  double whole = std::trunc(m_time_offset);
  double fraction = m_time_offset - whole;
  wmin += fraction;
  wmax += fraction;

  double range = wmax - wmin;
  double base = 60;
  if (range > 60) base = 1200;
  if (range > 3600) base = 72000;
  if (range > 86400) base = 1728000;
  if (range > 2419200) base = 31556736;
  m_range_offset = 0;
  int32_t w = 0;
  if (range > 31536000) {
    // from the start of the offset's year
    if (whole_seconds(whole, w)) {
      std::time_t t = w;
      std::tm b;
      if (gmtime_r(&t, &b)) {
        b.tm_mon = 0;
        b.tm_mday = 1;
        b.tm_hour = 0;
        b.tm_min = 0;
        b.tm_sec = 0;
        b.tm_isdst = 0;
        m_range_offset = whole - double(std::mktime(&b));
      }
    }
  } else if (whole == whole) {
    m_range_offset = std::fmod(whole, base);
  }
  wmin += m_range_offset;
  wmax += m_range_offset;
}

std::string axis::time_label(double v, const std::string& label_format) const {
  double s = v + std::trunc(m_time_offset) - m_range_offset;
  int32_t seconds = 0;
  if (!whole_seconds(s, seconds)) return std::string();
  std::time_t t = seconds;
  std::tm broken;
  if (!(m_time_gmt ? gmtime_r(&t, &broken) : localtime_r(&t, &broken))) return std::string();
  const char* format = label_format.size() <= 219 ? label_format.c_str() : "#splitline{Format}{too long}";
  char text[256];
  // The label format is the axis's own strftime format by design. strftime
  // takes no argument list, so a format from a style cannot read past what it
  // is given: the format check is silenced for this one call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::size_t n = std::strftime(text, sizeof(text), format, &broken);
#pragma GCC diagnostic pop
  if (n == 0) return std::string();
  return std::string(text, n);
}

namespace {

void add_seg(std::vector<float>& segs, double ax, double ay, double bx, double by) {
  segs.push_back(float(ax));
  segs.push_back(float(ay));
  segs.push_back(float(bx));
  segs.push_back(float(by));
}

// The label format: the time format without the offset part from "%F" on.
std::string label_format_of(const std::string& time_format) {
  std::string format = time_format;
  std::string::size_type pos = format.find("%F");
  if (pos != std::string::npos) format.erase(pos);
  return format;
}

// The division code 510: 10 primary divisions (n1) of 5 secondary ones (n2),
// each of n3 tertiary ones. Parts beyond two digits (or below 0) are kept to
// the range a code can state, so a wild code cannot ask for millions of ticks.
struct division_code {
  explicit division_code(int ndiv) {
    n1 = ndiv % 100;
    n2 = (ndiv % 10000 - n1) / 100;
    n3 = ndiv / 10000;
    if (n1 < 0) n1 = 0;
    if (n2 < 0) n2 = 0;
    if (n3 < 0) n3 = 0;
    if (n3 > 99) n3 = 99;
  }
  int n1;
  int n2;
  int n3;
};

// Where the ticks go: k1 of them from origin over span, every k2-th a primary
// one, every k3-th a secondary one; n labelled divisions. Over an optimised
// (nice) range the gaps to the ends of the axis get ticks too.
struct tick_layout {
  bool optimized = false;
  double origin = 0;
  double span = 0;
  double gap_below = 0;
  double gap_above = 0;
  int n = 0;
  int k1 = 1;
  int k2 = 1;
  int k3 = 1;
};

// The ticks of the division code over the whole axis.
tick_layout plain_layout(const division_code& code, double x0, double length) {
  tick_layout layout;
  layout.origin = x0;
  layout.span = length;
  layout.n = code.n1;
  layout.k3 = code.n3 > 1 ? code.n3 : 1;
  layout.k2 = (code.n2 > 1 ? code.n2 : 1) * layout.k3;
  layout.k1 = (code.n1 > 1 ? code.n1 : 1) * layout.k2 + 1;
  return layout;
}

// The secondary and tertiary divisions of a nice primary one of width w from
// wmin: layout's k2 and k3.
void nice_subdivisions(const division_code& code, double wmin, double w, const std::string& option,
                       tick_layout& layout) {
  int p = code.n2;
  double w2 = 0, low2 = 0;
  if (code.n2 > 1 && w > 0) {
    double high2 = 0;
    axis::optimizeLimits(wmin, wmin + w, code.n2, low2, high2, p, w2, option);
  }
  if (code.n3 > 1 && w2 > 0) {
    double low3 = 0, high3 = 0, w3 = 0;
    int q = code.n3;
    axis::optimizeLimits(low2, low2 + w2, code.n3, low3, high3, q, w3, option);
    layout.k3 = q > 1 ? q : 1;
  }
  layout.k2 = (p > 1 ? p : 1) * layout.k3;
}

// The ticks over the nice range inside wmin .. wmax, which become its ends.
// false when that range is empty or too short: layout keeps its plain ticks,
// with the nice subdivisions though, and the caller restores wmin .. wmax.
bool nice_layout(const division_code& code, double x0, double x1, double& wmin, double& wmax, const std::string& option,
                 tick_layout& layout) {
  double a = 0, b = 0, w = 0;
  int count = 0;
  axis::optimizeLimits(wmin, wmax, code.n1, a, b, count, w, option);
  int n = count;
  if (wmin - a > 1e-05) {
    a += w;
    n--;
  }
  if (b - wmax > 1e-05) {
    b -= w;
    n--;
  }
  // With a wish of a few bins both edges can be pulled past each other; such
  // a nice range is no range, and its ticks would leave the axis.
  const bool empty_nice_range = n < 1 || !(a < b);
  const double xs = x0 + (a - wmin) * (x1 - x0) / (wmax - wmin);
  const double xe = x0 + (b - wmin) * (x1 - x0) / (wmax - wmin);
  wmin = a;
  wmax = b;
  nice_subdivisions(code, wmin, w, option, layout);

  const double nice_length = std::fabs(xe - xs);
  if (nice_length < 1e-05 || empty_nice_range) return false;
  layout.optimized = true;
  layout.origin = xs;
  layout.span = nice_length;
  layout.gap_below = std::fabs(xs - x0);
  layout.gap_above = std::fabs(x1 - xe);
  layout.n = n;
  layout.k1 = (n > 1 ? n : 1) * layout.k2 + 1;
  return true;
}

// The tick lengths: t0 for a primary tick, t1 a secondary, t2 a tertiary.
struct tick_sizes {
  double t0;
  double t1;
  double t2;
  int k2;
  int k3;
  double of(int k) const { return (k % k2 == 0) ? t0 : ((k % k3 == 0) ? t1 : t2); }
};

// m + 1 ticks (m at most 1000) from xs + t on, step apart.
void add_gap_ticks(std::vector<float>& segs, const tick_sizes& sizes, double xs, double t, double step, double gap,
                   double d) {
  int m = trunc_int(gap / d);
  if (m > 1000) m = 1000;
  for (int k = 0; k <= m; ++k) {
    add_seg(segs, xs + t, sizes.of(k), xs + t, 0);
    t += step;
  }
}

void add_linear_ticks(std::vector<float>& segs, const tick_layout& layout, const tick_sizes& sizes) {
  const double d = layout.span / double(layout.k1 - 1);
  segs.reserve(segs.size() + 4 * std::size_t(layout.k1) + 8);
  for (int k = 0; k < layout.k1; ++k) {
    double x = layout.origin + k * d;
    add_seg(segs, x, sizes.of(k), x, 0);
  }
  if (!layout.optimized) return;
  const double xs = layout.origin;
  if (layout.gap_below != 0) add_gap_ticks(segs, sizes, xs, 0, -d, layout.gap_below, d);
  if (layout.gap_above != 0) add_gap_ticks(segs, sizes, xs, double(layout.k1 - 1) * d, d, layout.gap_above, d);
}

// How the linear number labels print: from start by step, as "%*.*f" of
// width and decimals, the power of ten (when taken) written apart.
struct label_numbers {
  double start = 0;
  double step = 0;
  int width = 0;
  int decimals = 0;
  int power = 0;
  bool power_taken = false;
};

// A range too small for its values (all below 1): the power out of the labels
// is a multiple of three, three decimals are printed.
void small_range_numbers(double big, label_numbers& f) {
  int e = trunc_int(std::log10(big) + 1e-05);
  int i = e < 0 ? -e : e;
  if (i % 3 == 1) i += 2;
  if (i % 3 == 2) i += 1;
  f.power = -i;
  f.power_taken = true;
  double scale = std::pow(10.0, i);
  f.start *= scale;
  f.step *= scale;
  f.width = 5;
  f.decimals = 3;
}

// Values of six digits or more, or of more than five zeros after the point,
// are scaled by powers of ten in steps of three.
void scale_numbers(int nf, double& big, label_numbers& f) {
  // the scaling loops end only on a finite, non-zero maximum
  const bool scalable = std::isfinite(big) && big > 0;
  if (nf >= 6 && scalable) {
    do {
      do {
        big /= 10;
        f.start /= 10;
        f.step /= 10;
        f.power++;
      } while (f.power % 3 != 0);
    } while (big > 10000);
    f.power_taken = true;
  } else if (nf < -5 && scalable) {
    do {
      do {
        big *= 10;
        f.start *= 10;
        f.step *= 10;
        f.power--;
      } while (f.power % 3 != 0);
    } while (big < 0.001);
    f.power_taken = true;
  }
}

// The width and the decimals for the range's magnitude and number of labels.
void general_numbers(double big, double wmin, double wmax, int n, label_numbers& f) {
  double a = big >= 1 ? std::log10(big) : std::log10(big * 0.0001);
  int nf = trunc_int(a + 1e-05) + 1;
  scale_numbers(nf, big, f);
  f.decimals = 0;
  for (int i = 4; i >= 1; --i) {
    if (std::fabs(big) < std::pow(10.0, i)) f.decimals = 5 - i;
  }
  for (int c = n; c != 0; c /= 10) {
    if (std::fabs((wmax - wmin) / c) > 0.999 || f.decimals > 2) break;
    f.decimals++;
  }
  f.width = (nf + f.decimals > 5 ? nf + f.decimals : 5) + 1;
}

label_numbers number_format(double wmin, double wmax, int n) {
  label_numbers f;
  f.start = wmin;
  f.step = (wmax - wmin) / n;
  double big = std::fmax(std::fabs(wmin), std::fabs(wmax));
  if (std::fabs(wmax - wmin) / n < 1e-05 && std::log10(big) + 1e-05 < 0) {
    small_range_numbers(big, f);
  } else {
    general_numbers(big, wmin, wmax, n, f);
  }
  if ((wmin < wmax ? wmin : wmax) < 0) f.width++;
  if (f.width > 32) f.width = 32;
  while (f.decimals < 14 && f.step < std::pow(10.0, -f.decimals)) {
    f.width++;
    f.decimals++;
  }
  if (f.width > 14) f.width = 14;
  if (f.decimals > 14) f.decimals = 14;
  if (f.decimals == 0) {
    f.decimals = 1;
    f.width++;
  }
  return f;
}

// One number label without its trailing zeros and point; first and last
// carry over from the label before when this one has no digit.
std::string number_label(axis& painter, double v, const label_numbers& f, int& first, int& last) {
  // the width and the decimals as arguments of a fixed format: the format
  // never comes from data
  char label[256];
  kolm::snpf(label, sizeof(label), "%*.*f", f.width, f.decimals, v);
  label[28] = 0;
  painter.TGaxis_LabelsLimits(painter.out(), label, first, last);
  while (last >= 0 && label[last] == '0') label[last--] = 0;
  if (last >= 0 && label[last] == '.') label[last--] = 0;
  std::string text;
  if (last >= first) text.assign(label + first, label + last + 1);
  // a running value a rounding below zero prints as -0
  if (text == "-0") text = "0";
  return text;
}

void add_number_labels(axis& painter, const tick_layout& layout, const label_numbers& f, double y0, double length,
                       std::vector<_text>& texts) {
  const double g = layout.span / layout.n;
  const double size = double(painter.label_size());
  int first = 0, last = 0;
  double v = f.start;
  for (int k = 0; k <= layout.n; ++k) {
    std::string text = number_label(painter, v, f, first, last);
    v += f.step;
    if (text.empty() || last < first) text = " ";
    texts.emplace_back(layout.origin + k * g, y0, 0, size, text, short(23));
  }
  if (f.power_taken && f.power != 0) {
    char text[256];
    kolm::snpf(text, sizeof(text), "x10^%d!", f.power);
    texts.emplace_back(length + 0.1 * size, y0, 0, size, std::string(text), short(11));
  }
}

std::string decade_label(int p) {
  if (p == 0) return "1";
  if (p == 1) return "10";
  char buf[256];
  kolm::snpf(buf, sizeof(buf), "10^%d?", p);
  return buf;
}

// Logarithmic axis: decades and their 2 to 9 sub-ticks.
void paint_log(axis& painter, double wmin, double wmax, int n, double length, const tick_sizes& sizes, double y0,
               std::vector<float>& segs, std::vector<_text>& texts) {
  if (wmin <= 0 || wmax <= 0) {
    kolm::out_error(painter.out(), "PaintAxis", "negative logarithmic axis");
    return;
  }
  double log_min = std::log10(wmin);
  double log_max = std::log10(wmax);
  if (!std::isfinite(log_min) || !std::isfinite(log_max)) return;  // no decade to count from
  double alpha = log_min <= 0 ? log_min - 1e-06 : log_min + 1e-06;
  double beta = log_max <= 0 ? log_max - 1e-06 : log_max + 1e-06;
  double u = length / (log_max - alpha);
  int h = trunc_int(alpha);
  int m = trunc_int(beta) - h + 2;
  int p = (alpha > 0 && alpha > h) ? h + 1 : h;
  int q = h - 2;
  int r = n > 0 ? m / n : 0;
  if (r == 0) r = 1000000;
  for (int j = 1; j <= m; ++j) {
    q++;
    double x = (q - alpha) * u;
    if (x >= 0) {
      if (x > length) return;
      add_seg(segs, x, sizes.t0, x, 0);
      if (n == 0) return;
      if (j == 1 || m <= n || j == m || (m > n && j % r == 0))
        texts.emplace_back(x, y0, 0, double(painter.label_size()), decade_label(p), short(23));
      p++;
    }
    for (int k = 2; k <= 9; ++k) {
      double xk = (std::log10(double(k)) + q - alpha) * u;
      if (xk < 0) continue;
      if (xk > length) return;
      if (m <= 2 * n || k == 5) add_seg(segs, xk, sizes.t1, xk, 0);
    }
  }
}

}  // namespace

void axis::add_time_labels(double origin, double spacing, int n, double start, double step,
                           const std::string& label_format, double y0, std::vector<_text>& texts) const {
  for (int k = 0; k <= n; ++k) {
    std::string text = time_label(start + double(k) * step, label_format);
    if (text.empty()) text = " ";
    texts.emplace_back(origin + k * spacing, y0, 0, double(m_label_size), text, short(23));
  }
}

void axis::paint(double xmin, double ymin, double xmax, double ymax, double& wmin, double& wmax, int& ndiv,
                 const std::string& option, double grid_length, bool grid_only, std::vector<float>& segs,
                 std::vector<float>& grid_segs, std::vector<_text>& texts) {
  (void)grid_length;  // no grid: the callers here draw none
  (void)grid_only;
  segs.clear();
  grid_segs.clear();
  texts.clear();

  const double rwmi = wmin;
  const double rwma = wmax;
  const bool option_log = has(option, 'G');
  const bool option_time = has(option, 't');
  const std::string label_format = label_format_of(m_time_format);
  if (option_time) {
    read_time_offset();
    shift_time_range(wmin, wmax);
  }

  const division_code code(ndiv);
  const double x0 = xmin, y0 = ymin, x1 = xmax, y1 = ymax;
  const double length = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
  tick_layout layout = plain_layout(code, x0, length);
  if (wmin != wmax && ndiv != 0 && code.n1 > 1 && !option_log &&
      !nice_layout(code, x0, x1, wmin, wmax, option, layout)) {
    wmin = rwmi;
    wmax = rwma;
    if (option_time) shift_time_range(wmin, wmax);
  }

  const double t0 = has(option, 'S') ? length * double(m_tick_size) : length * 0.03;
  const tick_sizes sizes{t0, t0 * 0.5, t0 * 0.25, layout.k2, layout.k3};
  add_seg(segs, x0, y0, x1, y1);
  if (ndiv == 0) return;
  if (wmin == wmax) {
    kolm::out_error(m_out, "PaintAxis", "wmin (%f) == wmax (%f)", wmin, wmax);
    return;
  }
  if (option_log) {
    paint_log(*this, wmin, wmax, layout.n, length, sizes, y0, segs, texts);
    return;
  }

  add_linear_ticks(segs, layout, sizes);
  if (layout.n == 0) return;
  texts.reserve(std::size_t(layout.n > 0 ? layout.n : 0) + 2);
  if (option_time) {
    add_time_labels(layout.origin, layout.span / layout.n, layout.n, wmin, (wmax - wmin) / layout.n, label_format, y0,
                    texts);
  } else {
    add_number_labels(*this, layout, number_format(wmin, wmax, layout.n), y0, length, texts);
  }
}

}  // namespace hplot
}  // namespace kolm
