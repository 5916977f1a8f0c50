#ifndef KOLM_STYLE_HPLOT_AXIS_HPP
#define KOLM_STYLE_HPLOT_AXIS_HPP

// The axis painter of the "hplot" tick algorithm: from the two ends of an axis,
// a value range, a division code (510: 10 primary divisions of 5 secondary
// ones) and option letters ("G" logarithmic, "S" tick size given, "t" time
// labels) it produces the axis line and tick marks as segments and one text
// item per label. It follows the axis painter of the ROOT analysis framework,
// turned from drawing into producing lists. A painter is built for one
// computation and thrown away.

#include <ostream>
#include <string>
#include <vector>

namespace kolm {
namespace hplot {

// One label: anchor, rotation in degrees, character height, text and alignment
// (tens horizontal, units vertical).
class _text {
 public:
  _text(double a_x, double a_y, double a_angle, double a_size, const std::string& a_text, short a_alignment)
      : x(a_x), y(a_y), angle(a_angle), size(a_size), text(a_text), alignment(a_alignment) {}
  virtual ~_text() {}
  _text(const _text&) = default;
  _text& operator=(const _text&) = default;

  double x;
  double y;
  double angle;
  double size;
  std::string text;
  short alignment;
};

class axis {
 public:
  explicit axis(std::ostream& a_out) : m_out(a_out), m_tick_size(0.03f), m_label_size(0.04f) {}
  virtual ~axis() {}

  // Segments: four floats each, the axis line first, then every tick as its
  // outer end and its foot. wmin and wmax come back as the optimised limits.
  // Messages go to the painter's stream under "PaintAxis".
  void paint(double xmin, double ymin, double xmax, double ymax, double& wmin, double& wmax, int& ndiv,
             const std::string& option, double grid_length, bool grid_only, std::vector<float>& segs,
             std::vector<float>& grid_segs, std::vector<_text>& texts);

  // Nice bin limits over a1 .. a2 (either order) for a wished number of bins:
  // widths of 1, 2 or 5 times a power of ten, or with option "t" whole
  // seconds, minutes, hours, days, months or years. nbins is read too: two
  // exits leave it as passed.
  static void optimizeLimits(double a1, double a2, int nold, double& bin_low, double& bin_high, int& nbins,
                             double& bin_width, const std::string& option);

  // Rewrites the part of the time format from "%F" on: the offset as a UTC
  // date, its fraction after "s" when it has one, " GMT" when asked.
  void set_time_offset(double offset, bool gmt);

  // last: the label's last index; first: its first character that is one of
  // "1234567890-+.", left as it was (with a message) when there is none.
  void TGaxis_LabelsLimits(std::ostream& a_out, const char* label, int& first, int& last);

  std::ostream& out() const { return m_out; }

  float tick_size() const { return m_tick_size; }
  void set_tick_size(float v) { m_tick_size = v; }
  float label_size() const { return m_label_size; }
  void set_label_size(float v) { m_label_size = v; }
  const std::string& time_format() const { return m_time_format; }
  void set_time_format(const std::string& v) { m_time_format = v; }

 private:
  axis(const axis&) = delete;
  axis& operator=(const axis&) = delete;

  // Reads the offset back from the time format (messages when it is missing
  // or malformed); sets m_time_offset and m_time_gmt.
  void read_time_offset();
  // Moves wmin and wmax by the offset's fraction and the range offset, which
  // it keeps in m_range_offset.
  void shift_time_range(double& wmin, double& wmax);
  // The text of a time label of the value v.
  std::string time_label(double v, const std::string& label_format) const;
  // n + 1 time labels from origin on, spacing apart, of the values from start
  // on, step apart
  void add_time_labels(double origin, double spacing, int n, double start, double step, const std::string& label_format,
                       double y0, std::vector<_text>& texts) const;

  std::ostream& m_out;
  float m_tick_size;  // primary tick length as a share of the axis length
  float m_label_size;
  std::string m_time_format;  // label format, "%F", offset date, fraction, " GMT"
  // computed by paint for time labels
  double m_time_offset = 0;
  bool m_time_gmt = false;
  double m_range_offset = 0;
};

}  // namespace hplot
}  // namespace kolm

#endif
