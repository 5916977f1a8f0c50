// Functions of one variable sampled into a polyline clipped to the data
// frame, and point clouds as a polyline or one point per datum.
#include <cmath>
#include <memory>

#include "plot/tarn/plotter.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/vertices.hpp"

namespace tarn {
namespace sg {

namespace {

using kolm::sg::rep_box;

// The node is handed over by unique_ptr; the caller gives it to a separator, where it must come
// before the vertices it colours.
std::unique_ptr<kolm::sg::color> color_node(const kolm::sg::style& a_style) {
  auto c = std::make_unique<kolm::sg::color>();
  c->rgb = a_style.color.value();
  c->transparency = a_style.transparency.value();
  return c;
}

std::unique_ptr<kolm::sg::draw_style> lines_style(const kolm::sg::style& a_style) {
  auto ds = std::make_unique<kolm::sg::draw_style>();
  ds->style = kolm::sg::draw_style::lines;
  ds->line_pattern = a_style.line_pattern.value();
  ds->line_width = a_style.line_width.value();
  return ds;
}

// Where the line through the previous and this point meets the level y. Two
// points at the same x (or a slope that is not finite) cross at this x.
float crossing(float px, float py, float x, float y, float level) {
  // Two points at the same x have no slope, so this is settled before the division.
  if (x == px) return x;
  const float a = (y - py) / (x - px);
  const float b = y - a * x;
  // From (0.2, -0.5) to (0.4, 0.5) the slope is 5 and b is -1.5, so the level 0 is met at x = 0.3.
  // A flat segment divides by zero here, and the test below then falls back to x.
  const float c = (level - b) / a;
  return std::isfinite(c) ? c : x;
}

}  // namespace

// Samples the function at equal steps in x, lets clip_polyline_2D normalise and clip the samples,
// and adds one separator to func_sep. The depth a_zz is passed through unchanged; update_funcs_xy
// raises it from one function to the next.
void plotter::update_func1D_xy(std::ostream& a_out, const kolm::sg::func1D& a_func, const kolm::sg::style& a_style,
                               const rep_box& a_box_x, const rep_box& a_box_y, float a_zz) {
  if (!a_style.visible.value()) return;
  // nothing can be placed on an empty or not finite axis range
  if (!a_box_x.usable() || !a_box_y.usable()) return;
  float xmin = a_func.x_min(), xmax = a_func.x_max();
  // An empty or reversed range means the function sets none of its own, so the curve covers the
  // range shown by the x axis.
  if (xmax <= xmin) {
    xmin = x_axis_data.minimum_value;
    xmax = x_axis_data.maximum_value;
  }
  unsigned int n = a_func.x_steps();
  // Zero steps means the default of 100, and it also keeps the division below away from zero.
  if (n == 0) n = 100;
  const float dx = (xmax - xmin) / float(n);
  // samples of a range that is not finite are no curve
  if (!std::isfinite(xmin) || !std::isfinite(dx)) return;

  std::vector<kolm::vec3f> points;
  points.reserve(std::size_t(n) + 1);
  bool ok = true;
  float y = 0;
  // Both ends are sampled, so n steps give n + 1 points: 100 steps from 0 to 10 give 101 points,
  // 0.1 apart.
  for (unsigned int i = 0; i <= n; ++i) {
    const float x = xmin + float(i) * dx;
    if (!a_func.value(x, y)) ok = false;
    points.emplace_back(x, y, a_zz);
  }
  // However many samples failed, one message is written, after the loop, and the curve is still
  // drawn.
  if (!ok) {
    a_out << "tarn::sg::plotter::update_func1D_xy :"
          << " problem when getting some function value." << std::endl;
  }

  std::vector<float> xyzs;
  clip_polyline_2D(points, a_box_x, a_box_y, xyzs);
  // Nothing was left inside the x range, so no separator with an empty curve is added.
  if (xyzs.empty()) return;
  // A separator of its own keeps this curve's colour and line style from reaching the functions
  // drawn after it.
  auto& sep = func_sep.emplace<kolm::sg::separator>();
  sep.add(color_node(a_style));
  sep.add(lines_style(a_style));
  auto& v = sep.emplace<kolm::sg::vertices>();
  v.mode = 3;
  v.xyzs = xyzs;
}

// Normalises the points and writes x, y, z triples into a_out, replacing what it held. In y the
// curve is cut at the levels 0 and 1, and while it is outside it follows the frame's edge, so the
// polyline stays in one piece. In x, points out of range are left out without a cut.
void plotter::clip_polyline_2D(const std::vector<kolm::vec3f>& a_points, const rep_box& a_box_x, const rep_box& a_box_y,
                               std::vector<float>& a_out) {
  a_out.clear();
  a_out.reserve(a_points.size() * 3);
  float px = 0, py = 0;
  for (std::size_t k = 0; k < a_points.size(); ++k) {
    const kolm::vec3f& p = a_points[k];
    const float x = a_box_x.normalized(p[0]);
    const float y = a_box_y.normalized(p[1]);
    const float z = p[2];
    auto emit = [&](float ex, float ey) { a_out.insert(a_out.end(), {ex, ey, z}); };
    // A comparison with a NaN is false, so a point whose x could not be normalised is left out
    // here too.
    if (x >= 0 && x <= 1) {
      const bool inside = y >= 0 && y <= 1;
      const bool below = y < 0;
      // The first point has no predecessor to cross from; outside the frame it is moved straight
      // down or up to the nearer edge.
      if (k == 0) {
        emit(x, inside ? y : (below ? 0.0f : 1.0f));
      } else if (inside) {
        // Entering the frame adds the crossing before the point itself. At most one of these two
        // tests holds, and neither does when the previous point was inside.
        if (py < 0) emit(crossing(px, py, x, y, 0), 0);
        if (py > 1) emit(crossing(px, py, x, y, 1), 1);
        emit(x, y);
      } else if (below) {
        if (py >= 0 && py <= 1) {
          emit(crossing(px, py, x, y, 0), 0);
        } else if (py > 1) {
          // A step from above to below passes through the whole frame, so both crossings are
          // needed, in the order of travel: from (0.2, 1.5) to (0.4, -0.5) it emits (0.25, 1),
          // (0.35, 0) and then (0.4, 0).
          emit(crossing(px, py, x, y, 1), 1);
          emit(crossing(px, py, x, y, 0), 0);
        }
        // The point itself is put on the lower edge. With the previous point below as well, this
        // is all that is emitted and the line runs along the edge.
        emit(x, 0);
      } else {
        // The mirror of the branch above: coming from below, the lower crossing must precede the
        // upper one.
        if (py < 0) {
          emit(crossing(px, py, x, y, 0), 0);
          emit(crossing(px, py, x, y, 1), 1);
        } else if (py <= 1) {
          emit(crossing(px, py, x, y, 1), 1);
        }
        emit(x, 1);
      }
    }
    // Kept for points left out in x as well, so the next point in range is compared with its true
    // neighbour and not with the last one emitted.
    px = x;
    py = y;
  }
}

namespace {

// The shared skeleton of the two point-cloud routines: the points inside the
// frame, bounds included, into one vertices node.
std::unique_ptr<kolm::sg::separator> points_sep_of(const kolm::sg::style& a_style,
                                                   std::unique_ptr<kolm::sg::draw_style> a_draw,
                                                   const kolm::sg::points2D& a_points, const rep_box& a_box_x,
                                                   const rep_box& a_box_y, float a_zz, unsigned char a_mode) {
  // Colour and draw style go in before the vertices, because a node in a separator affects those
  // that follow it.
  auto sep = std::make_unique<kolm::sg::separator>();
  sep->add(color_node(a_style));
  sep->add(std::move(a_draw));
  auto& v = sep->emplace<kolm::sg::vertices>();
  v.mode = a_mode;
  const unsigned int n = a_points.point_count();
  std::vector<float> xyzs;
  xyzs.reserve(std::size_t(n) * 3);
  for (unsigned int i = 0; i < n; ++i) {
    float x = 0, y = 0;
    a_points.point(i, x, y);
    const float nx = a_box_x.normalized(x), ny = a_box_y.normalized(y);
    // A point outside is dropped, not moved to the edge as in clip_polyline_2D. When the points
    // are drawn as lines, the neighbours of a dropped one are joined directly.
    if (nx >= 0 && nx <= 1 && ny >= 0 && ny <= 1) xyzs.insert(xyzs.end(), {nx, ny, a_zz});
  }
  // The unfinished separator is destroyed on return, and a null result tells the callers to add
  // nothing.
  if (xyzs.empty()) return nullptr;
  v.xyzs = xyzs;
  return sep;
}

}  // namespace

// The points are joined in the order of the data, not sorted by x. Visibility is not tested here;
// update_points_xy does that before the call.
void plotter::rep_points2D_xy_lines(const kolm::sg::style& a_style, const kolm::sg::points2D& a_points,
                                    const rep_box& a_box_x, const rep_box& a_box_y, float a_zz) {
  if (!a_box_x.usable() || !a_box_y.usable()) return;
  if (auto s = points_sep_of(a_style, lines_style(a_style), a_points, a_box_x, a_box_y, a_zz, 3))
    points_sep.add(std::move(s));
}

void plotter::rep_points2D_xy_points(const kolm::sg::style& a_style, const kolm::sg::points2D& a_points,
                                     const rep_box& a_box_x, const rep_box& a_box_y, float a_zz) {
  // Without a usable range on both axes the points cannot be normalised, so this is settled before
  // any node is made.
  if (!a_box_x.usable() || !a_box_y.usable()) return;
  auto ds = std::make_unique<kolm::sg::draw_style>();
  ds->style = kolm::sg::draw_style::points;
  ds->point_size = a_style.marker_size.value();
  if (auto s = points_sep_of(a_style, std::move(ds), a_points, a_box_x, a_box_y, a_zz, 0)) points_sep.add(std::move(s));
}

}  // namespace sg
}  // namespace tarn
