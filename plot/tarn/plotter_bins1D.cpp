// One-dimensional bins of a 2D plot: boxes, box outlines, bar charts, a
// stepped top line or one marker per bin, and their errors, all in the unit
// data frame at the depth of the source's layer.
#include <algorithm>
#include <cmath>
#include <memory>

#include "plot/tarn/plotter.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/normal.hpp"
#include "sg/vertices.hpp"

namespace tarn {
namespace sg {

namespace {

using kolm::sg::rep_bin1D;
using kolm::sg::rep_box;

// These paintings take their colour from a bin's ratio rather than its height. The list must agree
// with the ratio cases in bin_color and the ramp maps in make_bins_cmap: a painting missing here
// would keep ratio 0 for each bin and show a single colour.
bool is_ramp(kolm::sg::painting_policy p) {
  return p == kolm::sg::painting_grey_scale || p == kolm::sg::painting_violet_to_red ||
         p == kolm::sg::painting_grey_scale_inverse;
}

// By-value painting looks up the raw height, a ramp looks up the ratio, and other paintings bypass
// the map and use the style's own colour.
kolm::colorf bin_color(const kolm::sg::style& a_style, const kolm::sg::base_colormap& a_cmap, float a_val,
                       float a_ratio) {
  switch (a_style.painting.value()) {
    case kolm::sg::painting_by_value: return a_cmap.get_color(a_val);
    case kolm::sg::painting_grey_scale:
    case kolm::sg::painting_violet_to_red:
    case kolm::sg::painting_grey_scale_inverse: return a_cmap.get_color(a_ratio);
    default: return a_style.color.value();
  }
}

std::unique_ptr<kolm::sg::color> color_node(const kolm::colorf& a_rgb, float a_transparency) {
  auto c = std::make_unique<kolm::sg::color>();
  c->rgb = a_rgb;
  c->transparency = a_transparency;
  return c;
}

// Width and pattern come from whichever style is passed in, so the errors of a profile, drawn with
// the data style, follow that style and not the errors style.
std::unique_ptr<kolm::sg::draw_style> lines_style(const kolm::sg::style& a_style) {
  auto ds = std::make_unique<kolm::sg::draw_style>();
  ds->style = kolm::sg::draw_style::lines;
  ds->line_width = a_style.line_width.value();
  ds->line_pattern = a_style.line_pattern.value();
  return ds;
}

// one drawn bin: its own separator with its colour and a primitive of the
// mode through the vertices
void add_bin(kolm::sg::separator& a_sep, const kolm::colorf& a_rgb, float a_transparency, unsigned char a_mode,
             const std::vector<float>& a_xyzs) {
  // A separator per bin keeps the colour set here from reaching the next bin.
  auto& s = a_sep.emplace<kolm::sg::separator>();
  s.children().reserve(2);
  s.add(color_node(a_rgb, a_transparency));
  auto& v = s.emplace<kolm::sg::vertices>();
  v.mode = a_mode;
  // Callers refill one buffer for bin after bin, so the node needs its own copy of the points.
  v.xyzs = a_xyzs;
}

// S joins bins_sep when something was drawn in it, else is dropped
void keep_if_drawn(kolm::sg::separator& a_parent, std::unique_ptr<kolm::sg::separator> a_sep, bool a_drawn) {
  if (a_drawn) a_parent.add(std::move(a_sep));
}

// x0 x1 y0 y1 normalised, skipped when wholly outside, clamped into the frame
bool box_in_frame(float& x0, float& x1, float& y0, float& y1) {
  // The rejection must come before the clamping: a box from 1.2 to 1.5 would otherwise become 1.2
  // to 1, with its ends reversed. A box that only touches the frame, such as x0 equal to 1, is
  // kept with zero width.
  if (x0 > 1 || x1 < 0 || y0 > 1 || y1 < 0) return false;
  x0 = std::max(x0, 0.0f);
  y0 = std::max(y0, 0.0f);
  x1 = std::min(x1, 1.0f);
  y1 = std::min(y1, 1.0f);
  return true;
}

kolm::sg::style_colormaps& default_table() {
  // The lambda runs once, on the first call, and later calls return the same table, which lives
  // until the program ends.
  static kolm::sg::style_colormaps s_tables = [] {
    kolm::sg::style_colormaps t;
    t[kolm::sg::style_default_colormap::s_default()] = kolm::sg::style_default_colormap();
    return t;
  }();
  return s_tables;
}

}  // namespace

// Builds the colour map for the style's painting and stores it in the slot a_index, for 1D and 2D
// bins alike. The plotter keeps ownership. A second call with the same index destroys the earlier
// map, so the returned pointer must not be held across rebuilds.
kolm::sg::base_colormap* plotter::make_bins_cmap(std::ostream& a_out, const kolm::sg::style& a_style, float a_min,
                                                 float a_max, unsigned int a_index) {
  std::unique_ptr<kolm::sg::base_colormap> m;
  switch (a_style.painting.value()) {
    case kolm::sg::painting_by_value:
      m = std::make_unique<kolm::sg::by_value_colormap>(a_out, default_table(), a_style.color_mapping.value());
      break;
    case kolm::sg::painting_grey_scale: m = std::make_unique<kolm::sg::grey_scale_colormap>(a_min, a_max, 50); break;
    case kolm::sg::painting_violet_to_red:
      m = std::make_unique<kolm::sg::violet_to_red_colormap>(a_min, a_max, 50);
      break;
    case kolm::sg::painting_grey_scale_inverse:
      m = std::make_unique<kolm::sg::grey_scale_inverse_colormap>(a_min, a_max, 50);
      break;
    // Plain painting still gets a map, so callers can dereference the result without a test.
    default: m = std::make_unique<kolm::sg::const_colormap>(a_style.color.value()); break;
  }
  // The vector only grows: index 3 on an empty vector makes four slots, and slots 0 to 2 stay null
  // until their own sources are drawn. Maps at other indices are kept.
  if (a_index >= bins_cmaps.size()) bins_cmaps.resize(a_index + 1);
  bins_cmaps[a_index] = std::move(m);
  return bins_cmaps[a_index].get();
}

// Copies the bins into records, draws them in the shape the data style asks for, then draws the
// errors if their own style is visible. The two visibilities are independent, so errors can appear
// without the bins, except that a visible profile draws its own errors and ends the call.
void plotter::update_bins1D_xy(std::ostream& a_out, const kolm::sg::bins1D& a_bins, const kolm::sg::style& a_data_style,
                               const kolm::sg::style& a_errors_style, int a_index, const rep_box& a_box_x,
                               const rep_box& a_box_y, float a_zz) {
  // nothing can be placed on an empty or not finite axis range
  if (!a_box_x.usable() || !a_box_y.usable()) return;
  const unsigned int n = a_bins.bin_count();
  std::vector<rep_bin1D> bins;
  bins.reserve(n);
  for (unsigned int i = 0; i < n; ++i) {
    bins.emplace_back(a_bins.bin_lower_edge(i), a_bins.bin_upper_edge(i), 0.0f, a_bins.bin_height(i), 0.0f);
  }

  // Errors are collected only when a branch below draws them. The lambda captures by reference and
  // is called at once, so it never outlives the bins.
  auto errors_of = [&]() {
    std::vector<float> errors;
    errors.reserve(n);
    for (unsigned int i = 0; i < n; ++i) errors.push_back(a_bins.bin_error(i));
    return errors;
  };

  if (a_data_style.visible.value()) {
    // Both stay 0 unless the painting is a ramp; the by-value and constant maps are built without
    // them.
    float mn = 0, mx = 0;
    if (is_ramp(a_data_style.painting.value())) {
      a_bins.height_range(mn, mx);
      // A range that is not finite ends the whole call, so the errors are not drawn either.
      const float range = mx - mn;
      // levels cannot be taken from an infinite or NaN range
      if (!std::isfinite(range)) return;
      // With equal heights the range is 0; skipping the division leaves each ratio at 0, so all
      // bins share one colour instead of getting NaN.
      if (range != 0 && n > 0) {
        for (rep_bin1D& b : bins) b.ratio = b.val / range;
      }
    }
    // The index is cast to unsigned to choose the map's slot, so it must not be negative. The
    // reference stays valid through the drawing calls below, since none of them builds another
    // map.
    const kolm::sg::base_colormap& cmap = *make_bins_cmap(a_out, a_data_style, mn, mx, unsigned(a_index));
    // A profile ignores the modeling and is shown as markers with plus-shaped errors, both in the
    // data style. The return keeps the errors style from adding a second set of bars.
    if (a_bins.is_profile()) {
      rep_bins1D_xy_points(a_data_style, cmap, bins, a_box_x, a_box_y, a_zz);
      // The errors lie 0.02 further along z than the bins, so the two do not share a depth and the
      // bars stay in front.
      rep_errors_plus_xy(a_data_style, bins, a_box_x, a_box_y, errors_of(), a_zz + 0.02f);
      return;
    }
    const std::string& modeling = a_data_style.modeling.value();
    if (modeling == "points") {
      rep_bins1D_xy_points(a_data_style, cmap, bins, a_box_x, a_box_y, a_zz);
    } else if (modeling == "boxes") {
      rep_bins1D_xy_boxes(a_data_style, cmap, bins, a_box_x, a_box_y, a_zz);
    } else if (modeling == "wire_boxes") {
      rep_bins1D_xy_wire_boxes(a_data_style, cmap, bins, a_box_x, a_box_y, a_zz, false);
    } else if (modeling == "bar_chart") {
      rep_bins1D_xy_wire_boxes(a_data_style, cmap, bins, a_box_x, a_box_y, a_zz, true);
    } else {
      // Modeling names not matched above, the empty one included, end up here as the stepped line.
      rep_bins1D_xy_top_lines(a_data_style, cmap, bins, a_box_x, a_box_y, a_zz);
    }
  }

  if (a_errors_style.visible.value()) {
    if (a_errors_style.modeling.value() == "plus") {
      rep_errors_plus_xy(a_errors_style, bins, a_box_x, a_box_y, errors_of(), a_zz + 0.02f);
    } else {
      rep_errors_I_xy(a_errors_style, bins, a_box_x, a_box_y, errors_of(), a_zz + 0.02f);
    }
  }
}

void plotter::rep_bins1D_xy_boxes(const kolm::sg::style& a_style, const kolm::sg::base_colormap& a_cmap,
                                  const std::vector<rep_bin1D>& a_bins, const rep_box& a_box_x, const rep_box& a_box_y,
                                  float a_zz) {
  auto sep = std::make_unique<kolm::sg::separator>();
  // One normal serves all the filled boxes, so it sits above the per-bin separators.
  sep->emplace<kolm::sg::normal>();
  bool drawn = false;
  std::vector<float> xyzs;
  for (const rep_bin1D& b : a_bins) {
    float x0 = a_box_x.normalized(b.x_min), x1 = a_box_x.normalized(b.x_max);
    // Sorting base and value lets a negative bin hang below its base: base 0 and value -3 give y0
    // from -3 and y1 from 0.
    float y0 = a_box_y.normalized(std::min(b.base, b.val)), y1 = a_box_y.normalized(std::max(b.base, b.val));
    if (!box_in_frame(x0, x1, y0, y1)) continue;
    xyzs.assign({x0, y0, a_zz, x1, y0, a_zz, x1, y1, a_zz, x0, y1, a_zz});
    add_bin(*sep, bin_color(a_style, a_cmap, b.val, b.ratio), a_style.transparency.value(), 6, xyzs);
    drawn = true;
  }
  keep_if_drawn(bins_sep, std::move(sep), drawn);
}

void plotter::rep_bins1D_xy_wire_boxes(const kolm::sg::style& a_style, const kolm::sg::base_colormap& a_cmap,
                                       const std::vector<rep_bin1D>& a_bins, const rep_box& a_box_x,
                                       const rep_box& a_box_y, float a_zz, bool a_bar_chart) {
  auto sep = std::make_unique<kolm::sg::separator>();
  bool drawn = false;
  std::vector<float> xyzs;
  for (const rep_bin1D& b : a_bins) {
    float xa = b.x_min, xb = b.x_max;
    if (a_bar_chart) {
      const float w = xb - xa;
      // The offset and width are fractions of the bin width, and xb is measured from the shifted
      // xa, so the order of these two lines matters. A bin from 10 to 20 with offset 0.25 and
      // width 0.5 gives a bar from 12.5 to 17.5.
      xa = xa + a_style.bar_offset.value() * w;
      xb = xa + a_style.bar_width.value() * w;
    }
    float x0 = a_box_x.normalized(xa), x1 = a_box_x.normalized(xb);
    float y0 = a_box_y.normalized(std::min(b.base, b.val)), y1 = a_box_y.normalized(std::max(b.base, b.val));
    if (!box_in_frame(x0, x1, y0, y1)) continue;
    // The first corner is repeated as a fifth point to close the outline. A box cut by the frame
    // is closed along the frame's edge.
    xyzs.assign({x0, y0, a_zz, x1, y0, a_zz, x1, y1, a_zz, x0, y1, a_zz, x0, y0, a_zz});
    add_bin(*sep, bin_color(a_style, a_cmap, b.val, b.ratio), a_style.transparency.value(), 3, xyzs);
    drawn = true;
  }
  keep_if_drawn(bins_sep, std::move(sep), drawn);
}

void plotter::rep_bins1D_xy_top_lines(const kolm::sg::style& a_style, const kolm::sg::base_colormap& a_cmap,
                                      const std::vector<rep_bin1D>& a_bins, const rep_box& a_box_x,
                                      const rep_box& a_box_y, float a_zz) {
  auto sep = std::make_unique<kolm::sg::separator>();
  sep->add(lines_style(a_style));
  // The level of height 0, held inside the frame: on a linear axis from -5 to 15 it is 0.25, and
  // on one starting at 2 it is 0. A log axis has no position for 0, so the bottom of the frame is
  // used.
  const float baseline = a_box_y.log ? 0.0f : std::min(1.0f, std::max(0.0f, a_box_y.normalized(0)));
  float prev = 0;
  bool drawn = false;
  std::vector<float> xyzs;
  for (std::size_t i = 0; i < a_bins.size(); ++i) {
    const rep_bin1D& b = a_bins[i];
    float x0 = a_box_x.normalized(b.x_min), x1 = a_box_x.normalized(b.x_max);
    // A skipped bin leaves prev untouched, so the first visible bin still rises from 0.
    if (x0 > 1 || x1 < 0) continue;
    x0 = std::max(x0, 0.0f);
    x1 = std::min(x1, 1.0f);
    // Heights beyond the frame are held at its edge rather than skipped, which keeps the line
    // connected.
    const float y = std::min(1.0f, std::max(0.0f, a_box_y.normalized(b.val)));
    xyzs.assign({x0, prev, a_zz, x0, y, a_zz, x1, y, a_zz});
    // Only the last bin in the vector gets the closing drop to the baseline.
    if (i + 1 == a_bins.size()) xyzs.insert(xyzs.end(), {x1, baseline, a_zz});
    add_bin(*sep, bin_color(a_style, a_cmap, b.val, b.ratio), a_style.transparency.value(), 3, xyzs);
    prev = y;
    drawn = true;
  }
  keep_if_drawn(bins_sep, std::move(sep), drawn);
}

void plotter::rep_bins1D_xy_points(const kolm::sg::style& a_style, const kolm::sg::base_colormap& a_cmap,
                                   const std::vector<rep_bin1D>& a_bins, const rep_box& a_box_x, const rep_box& a_box_y,
                                   float a_zz) {
  auto sep = std::make_unique<kolm::sg::separator>();
  auto& ds = sep->emplace<kolm::sg::draw_style>();
  ds.style = kolm::sg::draw_style::points;
  ds.point_size = a_style.marker_size.value();
  bool drawn = false;
  std::vector<float> xyzs;
  for (const rep_bin1D& b : a_bins) {
    const float x = a_box_x.normalized((b.x_min + b.x_max) / 2);
    const float y = a_box_y.normalized(b.val);
    // The marker's own position decides, so a bin that is partly visible but has its centre
    // outside gets no marker. Nothing is clamped, because a marker moved to the edge would show a
    // false value.
    if (x < 0 || x > 1 || y < 0 || y > 1) continue;
    xyzs.assign({x, y, a_zz});
    add_bin(*sep, bin_color(a_style, a_cmap, b.val, b.ratio), a_style.transparency.value(), 0, xyzs);
    drawn = true;
  }
  keep_if_drawn(bins_sep, std::move(sep), drawn);
}

namespace {

// The errors' separator: colour, lines and one vertices node of segments.
struct error_bar {
  std::unique_ptr<kolm::sg::separator> sep;
  // Points into the tree owned by sep, so it must be filled before sep is handed to keep_if_drawn,
  // which may destroy that tree.
  kolm::sg::vertices* segments;
};

error_bar begin_errors(const kolm::sg::style& a_style) {
  error_bar e;
  e.sep = std::make_unique<kolm::sg::separator>();
  e.sep->add(color_node(a_style.color.value(), a_style.transparency.value()));
  e.sep->add(lines_style(a_style));
  e.segments = &e.sep->emplace<kolm::sg::vertices>();
  // In this mode the points are taken in pairs, matching the two that segment() appends, so
  // separate bars are not joined.
  e.segments->mode = 1;
  return e;
}

// the clipped centre and serif half-width; false for a bin wholly outside x
bool bin_centre(const rep_bin1D& b, const rep_box& a_box_x, float& xc, float& d) {
  const float x0 = a_box_x.normalized(b.x_min), x1 = a_box_x.normalized(b.x_max);
  if (x1 < 0 || x0 > 1) return false;
  // Clipping comes before the centre is taken, so a partly visible bin has its bar in the middle
  // of its visible part. Normalized edges -0.2 and 0.4 clip to 0 and 0.4, giving xc 0.2 and d
  // 0.12.
  const float x0c = std::max(0.0f, x0), x1c = std::min(1.0f, x1);
  xc = (x0c + x1c) / 2;
  d = 0.3f * (x1c - x0c);
  return true;
}

void segment(std::vector<float>& a_xyzs, float x0, float y0, float x1, float y1, float z) {
  a_xyzs.insert(a_xyzs.end(), {x0, y0, z, x1, y1, z});
}

// Both error-bar shapes: for each bin with an error and a centre in the box,
// the bar's segments from its normalized value and ends (val -/+ error / 2).
template <typename Bar>
std::vector<float> error_segments(const std::vector<rep_bin1D>& a_bins, const rep_box& a_box_x, const rep_box& a_box_y,
                                  const std::vector<float>& a_errors, Bar a_bar) {
  std::vector<float> xyzs;
  // Stops at the shorter of the two vectors, so bins without a matching error are left out.
  for (std::size_t i = 0; i < a_bins.size() && i < a_errors.size(); ++i) {
    const rep_bin1D& b = a_bins[i];
    float xc, d;
    if (!bin_centre(b, a_box_x, xc, d)) continue;
    const float v = a_box_y.normalized(b.val);
    // Both ends are normalized as values instead of scaling the error, since on a log axis they
    // lie at unequal distances from v. They are passed on unclipped, and each shape decides what
    // to do at the frame.
    const float lo = a_box_y.normalized(b.val - a_errors[i] / 2);
    const float hi = a_box_y.normalized(b.val + a_errors[i] / 2);
    a_bar(xyzs, xc, d, v, lo, hi);
  }
  return xyzs;
}

}  // namespace

void plotter::rep_errors_plus_xy(const kolm::sg::style& a_style, const std::vector<rep_bin1D>& a_bins,
                                 const rep_box& a_box_x, const rep_box& a_box_y, const std::vector<float>& a_errors,
                                 float a_zz) {
  error_bar e = begin_errors(a_style);
  const std::vector<float> xyzs =
      error_segments(a_bins, a_box_x, a_box_y, a_errors,
                     [a_zz](std::vector<float>& a_xyzs, float xc, float d, float v, float lo, float hi) {
                       // The horizontal stroke and the vertical bar are tested separately. With v
                       // at 1.1, lo at 0.9 and hi at 1.3 the stroke is left out, yet the bar is
                       // still drawn from 0.9 to 1.
                       if (v >= 0 && v <= 1) segment(a_xyzs, xc - d, v, xc + d, v, a_zz);
                       if (!(lo > 1 || hi < 0)) segment(a_xyzs, xc, std::max(0.0f, lo), xc, std::min(1.0f, hi), a_zz);
                     });
  e.segments->xyzs = xyzs;
  keep_if_drawn(errors_sep, std::move(e.sep), !xyzs.empty());
}

void plotter::rep_errors_I_xy(const kolm::sg::style& a_style, const std::vector<rep_bin1D>& a_bins,
                              const rep_box& a_box_x, const rep_box& a_box_y, const std::vector<float>& a_errors,
                              float a_zz) {
  error_bar e = begin_errors(a_style);
  const std::vector<float> xyzs =
      error_segments(a_bins, a_box_x, a_box_y, a_errors,
                     [a_zz](std::vector<float>& a_xyzs, float xc, float d, float, float lo, float hi) {
                       // Written as a negated condition so that a NaN end, which fails each
                       // comparison, also drops the whole bar.
                       if (!(lo <= 1 && hi >= 0)) return;
                       // A serif marks a true end of the error, so an end cut off by the frame
                       // gets none. The test above has already ensured lo <= 1 and hi >= 0, which
                       // leaves one side to check for each serif.
                       if (lo >= 0) segment(a_xyzs, xc - d, lo, xc + d, lo, a_zz);
                       segment(a_xyzs, xc, std::max(0.0f, lo), xc, std::min(1.0f, hi), a_zz);
                       if (hi <= 1) segment(a_xyzs, xc - d, hi, xc + d, hi, a_zz);
                     });
  e.segments->xyzs = xyzs;
  keep_if_drawn(errors_sep, std::move(e.sep), !xyzs.empty());
}

}  // namespace sg
}  // namespace tarn
