#ifndef KOLM_PLOT_REP_HPP
#define KOLM_PLOT_REP_HPP

// What the plotter's drawing routines are handed: one data axis (rep_box)
// and one bin of one- or two-dimensional data. Values enter the unit data
// frame (0 to 1 along each axis) through rep_box::normalized.

#include <cmath>

namespace kolm {
namespace sg {

class rep_box {
 public:
  rep_box(float a_pos, float a_width, bool a_log) : pos(a_pos), width(a_width), log(a_log) {}

  // Linear: bounded to -100 and 100 beyond a hundred widths, else
  // (v - pos) / width. Logarithmic: (log10 v - pos) / width for v > 0, else
  // -100.
  float normalized(float v) const {
    if (log) {
      if (v <= 0) return -100;
      return (std::log10(v) - pos) / width;
    }
    if (v > pos + 100 * width) return 100;
    if (v < pos - 100 * width) return -100;
    return (v - pos) / width;
  }
  // false for an empty or not finite range: nothing can be placed on it
  bool usable() const { return width != 0 && std::isfinite(width) && std::isfinite(pos); }

  float pos;    // range start (log10 of it on a log axis)
  float width;  // range length (in log10 on a log axis)
  bool log;
};

class rep_bin1D {
 public:
  rep_bin1D(float a_x_min, float a_x_max, float a_base, float a_val, float a_ratio)
      : x_min(a_x_min), x_max(a_x_max), base(a_base), val(a_val), ratio(a_ratio) {}

  float x_min;
  float x_max;
  float base;   // where a box starts
  float val;    // bin height
  float ratio;  // colour-map level under the ramp paintings
};

class rep_bin2D {
 public:
  rep_bin2D(float a_x_min, float a_x_max, float a_y_min, float a_y_max, float a_val, float a_ratio, int a_i, int a_j)
      : x_min(a_x_min), x_max(a_x_max), y_min(a_y_min), y_max(a_y_max), val(a_val), ratio(a_ratio), i(a_i), j(a_j) {}

  float x_min;
  float x_max;
  float y_min;
  float y_max;
  float val;
  float ratio;
  int i;  // column
  int j;  // row
};

}  // namespace sg
}  // namespace kolm

#endif
