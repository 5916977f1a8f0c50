#ifndef KOLM_STYLE_AXIS_HPP
#define KOLM_STYLE_AXIS_HPP

// The "hippo" tick choice of the axis node (round steps of 1, 2, 4, 5 or 10
// times a power of ten, or 1, 2, 5 per decade on a logarithmic axis, with the
// power of ten taken out of big or small labels), and the range record of a
// plotter's data axis with its widening to nice limits.

#include <string>
#include <vector>

namespace kolm {
namespace sg {

// The linear step for a range: g x 10^power for the first g of 10, 5, 4, 2, 1
// that leaves at least four steps in the range (10 counts as the next power).
// false, with nothing set, for a range that is not a positive finite number.
bool calculate_ticks_hippo(float range, float& step, int& power);

// What the hippo algorithm gives for one range.
class hippo_ticks {
 public:
  hippo_ticks() : magnitude(0), origin(0), span(0) {}
  virtual ~hippo_ticks() {}

  std::vector<float> values;  // log10 of the tick values on a log axis
  std::vector<std::string> labels;
  int magnitude;  // power of ten taken out of the labels
  double origin;  // value at the axis start
  double span;    // values over the axis length

  // position of a value along an axis of the width
  float coord(float value, float width) const { return float((double(value) - origin) * width / span); }
};

// Ticks of min .. max; false (the result emptied) when the range is empty,
// reversed or not a number, or not finite. A log axis needs both ends above 0,
// else it is linear.
bool compute_hippo_ticks(float min, float max, bool is_log, hippo_ticks& result);

class axis {
 public:
  axis() : minimum_value(0), maximum_value(0), is_log(false) {}
  virtual ~axis() {}
  axis(const axis&) = default;
  axis& operator=(const axis&) = default;

  // Widens the range to nice limits: steps of 1, 2, 2.5 or 5 times a power of
  // ten, slid to the coarsest round start that still covers the maximum;
  // from 0 for non-negative data and to 0 for non-positive data. Reversed
  // ends are swapped, equal ends opened by one on each side.
  void adjust_axis();

  float minimum_value;
  float maximum_value;
  bool is_log;
};

}  // namespace sg
}  // namespace kolm

#endif
