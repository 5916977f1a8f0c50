// Two-dimensional bins: boxes sized by height or coloured cells in a 2D
// plot, lego boxes standing on the floor of a 3D one.
#include <algorithm>
#include <cmath>
#include <memory>

#include "plot/tarn/plotter.hpp"
#include "sg/color.hpp"
#include "sg/normal.hpp"
#include "sg/vertices.hpp"
#include "widgets/cube.hpp"

namespace tarn {
namespace sg {

namespace {

using kolm::sg::rep_bin2D;
using kolm::sg::rep_box;

// Shared by bin_color and set_ratios, so the bins that are coloured by ratio are the ones that had
// it computed. The list must also match the ramp maps built in make_bins_cmap.
bool is_ramp(kolm::sg::painting_policy p) {
  return p == kolm::sg::painting_grey_scale || p == kolm::sg::painting_violet_to_red ||
         p == kolm::sg::painting_grey_scale_inverse;
}

kolm::colorf bin_color(const kolm::sg::style& a_style, const kolm::sg::base_colormap& a_cmap, const rep_bin2D& b) {
  const kolm::sg::painting_policy p = a_style.painting.value();
  if (p == kolm::sg::painting_by_value) return a_cmap.get_color(b.val);
  if (is_ramp(p)) return a_cmap.get_color(b.ratio);
  return a_style.color.value();
}

std::unique_ptr<kolm::sg::color> color_node(const kolm::colorf& a_rgb, float a_transparency) {
  auto c = std::make_unique<kolm::sg::color>();
  c->rgb = a_rgb;
  c->transparency = a_transparency;
  return c;
}

std::unique_ptr<kolm::sg::vertices> fan(float x0, float x1, float y0, float y1, float z) {
  auto v = std::make_unique<kolm::sg::vertices>();
  v->mode = 6;
  // The corners go round the cell in order; swapping two of them would make the filled shape cross
  // itself.
  v->xyzs = std::vector<float>{x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z};
  return v;
}

// lower ends raised to 0 and upper ends lowered to 1; false when wholly out
bool clamp_pair(float& lo, float& hi) {
  // Ends that only touch 0 or 1 count as inside and give a pair of zero length. A pair of 0.7 and
  // 1.3 becomes 0.7 and 1.
  if (lo > 1 || hi < 0) return false;
  lo = std::max(lo, 0.0f);
  hi = std::min(hi, 1.0f);
  return true;
}

void keep_if_drawn(kolm::sg::separator& a_parent, std::unique_ptr<kolm::sg::separator> a_sep, bool a_drawn) {
  if (a_drawn) a_parent.add(std::move(a_sep));
}

// the non-empty bins, last row first and within a row last column first
std::vector<rep_bin2D> records(const kolm::sg::bins2D& a_bins) {
  const unsigned int nx = a_bins.x_bin_count(), ny = a_bins.y_bin_count();
  std::vector<rep_bin2D> bins;
  // The test reads the index before lowering it, so the loop reaches 0 and stops without the
  // unsigned value wrapping into the body; a count of 0 runs no pass.
  for (unsigned int j = ny; j-- > 0;) {
    for (unsigned int i = nx; i-- > 0;) {
      if (!a_bins.has_entries(i, j)) continue;
      bins.emplace_back(a_bins.x_bin_lower_edge(i), a_bins.x_bin_upper_edge(i), a_bins.y_bin_lower_edge(j),
                        a_bins.y_bin_upper_edge(j), a_bins.bin_height(i, j), 0.0f, int(i), int(j));
    }
  }
  return bins;
}

// ratios under a ramp painting; false when the range is not finite
bool set_ratios(const kolm::sg::style& a_style, std::vector<rep_bin2D>& a_bins, float a_min, float a_max) {
  // Without a ramp the ratios are not used, so even an infinite range is accepted here.
  if (!is_ramp(a_style.painting.value())) return true;
  const float range = a_max - a_min;
  if (!std::isfinite(range)) return false;
  // Equal heights leave each ratio at 0 instead of dividing by zero.
  if (range != 0 && !a_bins.empty()) {
    for (rep_bin2D& b : a_bins) b.ratio = b.val / range;
  }
  return true;
}

}  // namespace

// Checks visibility, axes, modeling and range before building the colour map, so an early return
// leaves the map already stored for this index in place.
void plotter::update_bins2D_xy(std::ostream& a_out, const kolm::sg::bins2D& a_bins, const kolm::sg::style& a_style,
                               int a_index, const rep_box& a_box_x, const rep_box& a_box_y, float a_zz) {
  if (!a_style.visible.value()) return;
  // nothing can be placed on an empty or not finite axis range
  if (!a_box_x.usable() || !a_box_y.usable()) return;
  float mn, mx;
  a_bins.height_range(mn, mx);
  const std::string& modeling = a_style.modeling.value();
  // These two modelings draw nothing here.
  if (modeling == "curve" || modeling == "filled_curve") return;
  std::vector<rep_bin2D> bins = records(a_bins);
  // Other modeling names than "solid" are drawn as boxes sized by height.
  const bool solid = modeling == "solid";
  // boxes sized by a range that is not finite have no size
  if (!solid && !std::isfinite(mx - mn)) return;
  if (!set_ratios(a_style, bins, mn, mx)) return;
  // The map is built for both modelings, although the sized boxes use the plain style colour and
  // only the solid cells look it up.
  const kolm::sg::base_colormap& cmap = *make_bins_cmap(a_out, a_style, mn, mx, unsigned(a_index));
  if (solid) {
    rep_bins2D_xy_solid(a_style, cmap, bins, a_box_x, a_box_y, a_zz);
  } else {
    rep_bins2D_xy_box(a_style, bins, a_box_x, a_box_y, mn, mx, a_zz);
  }
}

// The modeling is not consulted: visible bins become lego boxes. The lowest height, mn, is passed
// on as the common floor of the boxes.
void plotter::update_bins2D_xyz(std::ostream& a_out, const kolm::sg::bins2D& a_bins, unsigned int a_index,
                                const kolm::sg::style& a_style, const rep_box& a_box_x, const rep_box& a_box_y,
                                const rep_box& a_box_z) {
  if (!a_style.visible.value()) return;
  if (!a_box_x.usable() || !a_box_y.usable() || !a_box_z.usable()) return;
  std::vector<rep_bin2D> bins = records(a_bins);
  float mn, mx;
  a_bins.height_range(mn, mx);
  if (!set_ratios(a_style, bins, mn, mx)) return;
  const kolm::sg::base_colormap& cmap = *make_bins_cmap(a_out, a_style, mn, mx, a_index);
  rep_bins2D_xyz_box(a_style, cmap, bins, a_box_x, a_box_y, a_box_z, mn);
}

void plotter::rep_bins2D_xy_box(const kolm::sg::style& a_style, const std::vector<rep_bin2D>& a_bins,
                                const rep_box& a_box_x, const rep_box& a_box_y, float a_bmin, float a_bmax,
                                float a_zz) {
  auto sep = std::make_unique<kolm::sg::separator>();
  sep->emplace<kolm::sg::normal>();
  sep->add(color_node(a_style.color.value(), a_style.transparency.value()));
  const float range = a_bmax - a_bmin;
  bool drawn = false;
  for (const rep_bin2D& b : a_bins) {
    const float dx = b.x_max - b.x_min, dy = b.y_max - b.y_min;
    float sx = dx, sy = dy;
    // The box shrinks with the height above the minimum and stays centred in its cell. With
    // heights from 0 to 10, a bin of 5 in a cell 2 wide gets sx 1 and starts 0.5 inside the cell.
    // The lowest bin shrinks to a point, and with a range of 0 the boxes fill their cells.
    if (range > 0) {
      sx = (b.val - a_bmin) * dx / range;
      sy = (b.val - a_bmin) * dy / range;
    }
    const float xa = b.x_min + (dx - sx) / 2, ya = b.y_min + (dy - sy) / 2;
    float x0 = a_box_x.normalized(xa), x1 = a_box_x.normalized(xa + sx);
    float y0 = a_box_y.normalized(ya), y1 = a_box_y.normalized(ya + sy);
    // Both axes are tested before either is clamped, which is why the results of clamp_pair can be
    // ignored below.
    if (x0 > 1 || x1 < 0 || y0 > 1 || y1 < 0) continue;
    clamp_pair(x0, x1);
    clamp_pair(y0, y1);
    sep->add(fan(x0, x1, y0, y1, a_zz));
    drawn = true;
  }
  keep_if_drawn(bins_sep, std::move(sep), drawn);
}

void plotter::rep_bins2D_xy_solid(const kolm::sg::style& a_style, const kolm::sg::base_colormap& a_cmap,
                                  const std::vector<rep_bin2D>& a_bins, const rep_box& a_box_x, const rep_box& a_box_y,
                                  float a_zz) {
  auto sep = std::make_unique<kolm::sg::separator>();
  sep->emplace<kolm::sg::normal>();
  bool drawn = false;
  for (const rep_bin2D& b : a_bins) {
    float x0 = a_box_x.normalized(b.x_min), x1 = a_box_x.normalized(b.x_max);
    float y0 = a_box_y.normalized(b.y_min), y1 = a_box_y.normalized(b.y_max);
    if (x0 > 1 || x1 < 0 || y0 > 1 || y1 < 0) continue;
    clamp_pair(x0, x1);
    clamp_pair(y0, y1);
    // The cells share one separator, so a colour holds until the next one is added; each must come
    // directly before its own fan.
    sep->add(color_node(bin_color(a_style, a_cmap, b), a_style.transparency.value()));
    sep->add(fan(x0, x1, y0, y1, a_zz));
    drawn = true;
  }
  keep_if_drawn(bins_sep, std::move(sep), drawn);
}

void plotter::rep_bins2D_xyz_box(const kolm::sg::style& a_style, const kolm::sg::base_colormap& a_cmap,
                                 const std::vector<rep_bin2D>& a_bins, const rep_box& a_box_x, const rep_box& a_box_y,
                                 const rep_box& a_box_z, float a_bmin) {
  auto sep = std::make_unique<kolm::sg::separator>();
  bool drawn = false;
  for (const rep_bin2D& b : a_bins) {
    float x0 = a_box_x.normalized(b.x_min), x1 = a_box_x.normalized(b.x_max);
    float y0 = a_box_y.normalized(b.y_min), y1 = a_box_y.normalized(b.y_max);
    // The lower end is the same for each bin, so the boxes stand on one level and their tops
    // follow the heights.
    float z0 = a_box_z.normalized(a_bmin), z1 = a_box_z.normalized(b.val);
    if (x0 > 1 || x1 < 0 || y0 > 1 || y1 < 0 || z0 > 1 || z1 < 0) continue;
    clamp_pair(x0, x1);
    clamp_pair(y0, y1);
    clamp_pair(z0, z1);
    // Drops boxes without volume, among them bins at the minimum height, whose z0 equals z1. The
    // negated form also drops a box with a NaN end.
    if (!(x0 < x1 && y0 < y1 && z0 < z1)) continue;
    // The separator confines the translation to this box; without it the matrices would add up
    // from one bin to the next.
    auto& box = sep->emplace<kolm::sg::separator>();
    box.add(color_node(bin_color(a_style, a_cmap, b), a_style.transparency.value()));
    auto& m = box.emplace<kolm::sg::matrix>();
    // In x and y the cube is moved to the middle of its cell, since only its sizes are set below:
    // edges 0.2 and 0.6 give a centre of 0.4 and a width of 0.4.
    m.mtx.value().set_translate(x0 + (x1 - x0) / 2, y0 + (y1 - y0) / 2, (z1 - z0) / 2);
    // The matrix was edited in place through value(), so the field has to be marked as changed by
    // hand.
    m.mtx.touch();
    auto& c = box.emplace<kolm::sg::cube>();
    c.width = x1 - x0;
    c.height = y1 - y0;
    c.depth = z1 - z0;
    drawn = true;
  }
  keep_if_drawn(bins_sep, std::move(sep), drawn);
}

}  // namespace sg
}  // namespace tarn
