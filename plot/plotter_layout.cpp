/*
 * Works out the ranges and positions of a plot as plain numbers and matrices, drawing nothing and
 * keeping no state between calls. compute_axes_data turns the settings and the sources into three
 * axis records. rep_box_of and to_data_frame take such ranges to a linear or logarithmic mapping
 * of values, the latter onto a frame running from 0 to 1. The matrices size that frame and set it
 * and its axes in the plot, and the remaining functions place the legends and the colour bar.
 */
#include "plot/plotter_layout.hpp"

#include <algorithm>
#include <cmath>

#include "core/qrot.hpp"

namespace kolm {
namespace sg {

namespace {

const float s_deg = 0.017453292f;
const float s_pi = 3.1415926535f;

// the range of the record, unless the axis is fixed
void set_if(axis& a_data, bool a_automated, float a_min, float a_max) {
  if (!a_automated) return;
  a_data.minimum_value = a_min;
  a_data.maximum_value = a_max;
}

// a range whose end is not above its start is replaced by -1 .. 1
void open_range(float& a_min, float& a_max) {
  if (a_max <= a_min) {
    a_min = -1;
    a_max = 1;
  }
}

void function_failed(std::ostream& a_out) {
  a_out << "tarn::sg::plotter :"
        << " problem when getting some function value." << std::endl;
}

// The heights' axis: from the range widened on top by the margin, then to
// nice limits.
void set_heights(axis& a_data, float a_min, float a_max, float a_margin) {
  a_data.minimum_value = a_min;
  // Heights 0 to 50 with a margin of 0.1 give 0 to 55 before adjust_axis.
  a_data.maximum_value = a_max + (a_max - a_min) * a_margin;
  a_data.adjust_axis();
}

void set_sampled(axis& a_data, float a_min, float a_max) {
  a_data.minimum_value = a_min;
  a_data.maximum_value = a_max;
  a_data.adjust_axis();
}

// One compute_axes_data call: which axes are automated, the margin, the
// records.
struct axes_job {
  // True for an axis that takes its range from the source. The caller's records are written
  // through axes even though the job is const.
  bool ax, ay, az;
  float margin;
  const axes_data& axes;
};

// One of the two pointers must be set: a_2D is used unchecked when a_1D is null. Heights go to y
// for one-dimensional bins and to z for two-dimensional ones. A fixed heights' axis returns early,
// so its limits are not adjusted either.
void from_bins(const axes_job& a_job, const bins1D* a_1D, const bins2D* a_2D) {
  float lo, hi;
  if (a_1D) {
    set_if(a_job.axes.x, a_job.ax, a_1D->axis_min(), a_1D->axis_max());
    if (!a_job.ay) return;
    a_1D->height_range(lo, hi);
    // the heights' axis shows 0 at least
    set_heights(a_job.axes.y, lo < 0 ? lo : 0, hi, a_job.margin);
    return;
  }
  set_if(a_job.axes.x, a_job.ax, a_2D->x_axis_min(), a_2D->x_axis_max());
  set_if(a_job.axes.y, a_job.ay, a_2D->y_axis_min(), a_2D->y_axis_max());
  if (!a_job.az) return;
  a_2D->height_range(lo, hi);
  set_heights(a_job.axes.z, lo, hi, a_job.margin);
}

void from_points(const axes_job& a_job, const points2D* a_2D, const points3D* a_3D) {
  if (a_2D) {
    set_if(a_job.axes.x, a_job.ax, a_2D->x_axis_min(), a_2D->x_axis_max());
    set_if(a_job.axes.y, a_job.ay, a_2D->y_axis_min(), a_2D->y_axis_max());
    return;
  }
  set_if(a_job.axes.x, a_job.ax, a_3D->x_axis_min(), a_3D->x_axis_max());
  set_if(a_job.axes.y, a_job.ay, a_3D->y_axis_min(), a_3D->y_axis_max());
  set_if(a_job.axes.z, a_job.az, a_3D->z_axis_min(), a_3D->z_axis_max());
}

// The values' range over x_min .. x_max in x_steps steps (100 for none),
// both ends included; false when a value failed.
bool sample(const func1D& a_func, float a_xmin, float a_xmax, float& a_min, float& a_max) {
  unsigned int n = a_func.x_steps();
  if (n == 0) n = 100;
  const float dx = (a_xmax - a_xmin) / float(n);
  float y = 0;
  // This value only seeds the minimum and maximum; the loop visits the point again. 100 steps over
  // 0 to 10 make 101 points, 0.1 apart. A failure is remembered and the scan goes on.
  bool ok = a_func.value(a_xmin, y);
  a_min = y;
  a_max = y;
  for (unsigned int i = 0; i <= n; ++i) {
    if (!a_func.value(a_xmin + float(i) * dx, y)) ok = false;
    a_min = std::min(a_min, y);
    a_max = std::max(a_max, y);
  }
  return ok;
}

// The same on the grid of x_steps x y_steps (20 each for fewer than one),
// the upper ends left out.
bool sample(const func2D& a_func, float a_xmin, float a_xmax, float a_ymin, float a_ymax, float& a_min, float& a_max) {
  int nx = a_func.x_steps();
  int ny = a_func.y_steps();
  if (nx < 1) nx = 20;
  if (ny < 1) ny = 20;
  const float dx = (a_xmax - a_xmin) / float(nx);
  const float dy = (a_ymax - a_ymin) / float(ny);
  float z = 0;
  bool ok = a_func.value(a_xmin, a_ymin, z);
  a_min = z;
  a_max = z;
  // The counters must stay signed, or j >= 0 would never end the loop. With 20 steps over 0 to 10
  // the last x is 9.5.
  for (int j = ny - 1; j >= 0; --j) {
    for (int i = nx - 1; i >= 0; --i) {
      if (!a_func.value(a_xmin + float(i) * dx, a_ymin + float(j) * dy, z)) ok = false;
      a_min = std::min(a_min, z);
      a_max = std::max(a_max, z);
    }
  }
  return ok;
}

// A function's own range, opened when empty; an empty one is sampled over
// the axis range it was given.
void function_range(axis& a_data, bool a_automated, float& a_min, float& a_max) {
  // The bounds come in as the function's own and go out as those to sample over. Bounds of 0 .. 0
  // become -1 .. 1 on an automated axis, or 2 .. 8 on an axis fixed to that range. Bounds of -5 ..
  // 5 are sampled as they are, even when the axis is fixed.
  const bool empty = a_max <= a_min;
  float fmin = a_min, fmax = a_max;
  open_range(fmin, fmax);
  set_if(a_data, a_automated, fmin, fmax);
  if (!empty) return;
  a_min = a_data.minimum_value;
  a_max = a_data.maximum_value;
}

void from_func1D(std::ostream& a_out, const axes_job& a_job, const func1D& a_func) {
  float xmin = a_func.x_min(), xmax = a_func.x_max();
  // The x range must be settled before the values are sampled over it. With y fixed the function
  // is not evaluated at all.
  function_range(a_job.axes.x, a_job.ax, xmin, xmax);
  if (!a_job.ay) return;
  float mn, mx;
  if (!sample(a_func, xmin, xmax, mn, mx)) function_failed(a_out);
  set_sampled(a_job.axes.y, mn, mx);
}

void from_func2D(std::ostream& a_out, const axes_job& a_job, const func2D& a_func) {
  float xmin = a_func.x_min(), xmax = a_func.x_max();
  float ymin = a_func.y_min(), ymax = a_func.y_max();
  function_range(a_job.axes.x, a_job.ax, xmin, xmax);
  function_range(a_job.axes.y, a_job.ay, ymin, ymax);
  if (!a_job.az) return;
  float mn, mx;
  if (!sample(a_func, xmin, xmax, ymin, ymax, mn, mx)) function_failed(a_out);
  set_sampled(a_job.axes.z, mn, mx);
}

}  // namespace

mat4f layout_matrix_xy(const plot_frame& a_frame) {
  mat4f m;
  // Moves the origin from the plot's centre to the data area's lower left corner: width 1 and left
  // margin 0.1 give x = -0.4.
  m.set_translate(a_frame.left_margin - a_frame.width / 2, a_frame.bottom_margin - a_frame.height / 2, 0);
  return m;
}

mat4f layout_matrix_xyz(const plot_frame& a_frame, float a_x_rotation, float a_y_rotation) {
  const float w = a_frame.data_width(), h = a_frame.data_height(), d = a_frame.data_depth();
  const float rx = a_x_rotation * s_deg;
  const float ry = a_y_rotation * s_deg;
  mat4f m;
  m.set_identity();
  // The call made last acts on the points first: the data box is centred on the origin, then
  // scaled, then turned, so it turns about its middle. The -90 degrees about x set the data's z
  // direction upright.
  m.mul_rotate(1, 0, 0, rx);
  m.mul_rotate(0, 1, 0, ry);
  m.mul_rotate(1, 0, 0, -90 * s_deg);

  // the same rotations composed the other way round, as quaternions
  rotf q(vec3f(1, 0, 0), rx);
  q = rotf(vec3f(0, 1, 0), ry) * q;
  q = rotf(-0.70710677f, 0, 0, 0.70710677f) * q;
  mat4f r;
  q.value(r);
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (int c = 0; c < 8; ++c) {
    // The bits of c choose the corner: 5 is (w/2, -h/2, d/2).
    float x = (c & 1) ? w / 2 : -w / 2;
    float y = (c & 2) ? h / 2 : -h / 2;
    float z = (c & 4) ? d / 2 : -d / 2;
    r.mul_dir_3f(x, y, z);
    const float v[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
      if (c == 0 || v[k] < lo[k]) lo[k] = v[k];
      if (c == 0 || v[k] > hi[k]) hi[k] = v[k];
    }
  }
  float f[3];
  for (int k = 0; k < 3; ++k) {
    const float e = hi[k] - lo[k];
    // The data height over the turned box's extent on this axis: height 1 and extent 2 give 0.5. A
    // box without extent gets 1 instead of a division by zero.
    f[k] = e > 0 ? h / e : 1;
  }
  m.mul_scale(f[0], f[1], f[2]);
  m.mul_translate(-w / 2, -h / 2, -d / 2);
  return m;
}

mat4f data_matrix(const plot_frame& a_frame, bool a_flat) {
  mat4f m;
  m.set_identity();
  m.set_scale(a_frame.data_width(), a_frame.data_height(), a_flat ? 1 : a_frame.data_depth());
  return m;
}

axis_placements axis_placements_xy(float a_depth_step) {
  axis_placements p;
  p.x.set_translate(0, 0, a_depth_step);
  p.y.set_translate(0, 0, a_depth_step);
  // The two turns together send the local x direction up and the local y direction to +x; without
  // the half turn local y would point to -x.
  p.y.mul_rotate(0, 1, 0, s_pi);
  p.y.mul_rotate(0, 0, 1, s_pi / 2);
  p.z.set_identity();
  return p;
}

axis_placements axis_placements_xyz(float a_data_height) {
  axis_placements p;
  p.x.set_rotate(1, 0, 0, 90 * s_deg);
  p.y.set_rotate(0, 1, 0, 90 * s_deg);
  p.y.mul_rotate(0, 0, 1, 90 * s_deg);
  // Called first and so applied last: the axis is turned about the origin until its local x runs
  // along z, then moved up by the data height.
  p.z.set_translate(0, a_data_height, 0);
  p.z.mul_rotate(0, 0, 1, -90 * s_deg);
  p.z.mul_rotate(0, 1, 0, -90 * s_deg);
  return p;
}

// Maps the range to 0 .. 1: 2.5 on 0 .. 10 gives 0.25, and 10 on a logarithmic 1 .. 1000 gives
// 1/3. When the result is false, a_frame is left untouched.
bool to_data_frame(float a_min, float a_max, bool a_log, float a_value, float& a_frame) {
  if (a_max == a_min) return false;
  // an infinite or NaN end places nothing
  if (!std::isfinite(a_min) || !std::isfinite(a_max)) return false;
  if (a_log) {
    if (a_min <= 0 || a_max <= 0) return false;
    a_frame = a_value > 0 ? (std::log10(a_value) - std::log10(a_min)) / (std::log10(a_max) - std::log10(a_min)) : -100;
    return true;
  }
  const float r = a_max - a_min;
  // Linear values more than 100 ranges outside are pinned: 5000 on 0 .. 10 gives 100, not 500.
  if (a_value > a_min + 100 * r) {
    a_frame = 100;
  } else if (a_value < a_min - 100 * r) {
    a_frame = -100;
  } else {
    a_frame = (a_value - a_min) / r;
  }
  return true;
}

// A logarithmic box is held in powers of ten: 1 .. 1000 becomes start 0 and width 3. If an end is
// not above 0, adjust_axis is tried first and changes the caller's record; if that does not help,
// the box is linear while the record's is_log stays set.
rep_box rep_box_of(axis& a_data) {
  float mn = a_data.minimum_value;
  float mx = a_data.maximum_value;
  bool log = a_data.is_log;
  if (log && (mn <= 0 || mx <= 0)) {
    a_data.adjust_axis();
    mn = a_data.minimum_value;
    mx = a_data.maximum_value;
  }
  if (log) {
    if (mn <= 0 || mx <= 0) {
      log = false;
    } else {
      mn = std::log10(mn);
      mx = std::log10(mx);
    }
  }
  return rep_box(mn, mx - mn, log);
}

void compute_axes_data(std::ostream& a_out, const std::vector<plottable*>& a_sources,
                       const axis_setting (&a_settings)[3], float a_value_top_margin, const axes_data& a_axes) {
  axis* records[] = {&a_axes.x, &a_axes.y, &a_axes.z};
  for (int i = 0; i < 3; ++i) {
    records[i]->minimum_value = 0;
    records[i]->maximum_value = 0;
    records[i]->is_log = a_settings[i].is_log;
    // a fixed axis keeps its range whatever the sources
    set_if(*records[i], !a_settings[i].automated, a_settings[i].min, a_settings[i].max);
  }
  const axes_job job{a_settings[0].automated, a_settings[1].automated, a_settings[2].automated, a_value_top_margin,
                     a_axes};
  bins1D* b1;
  bins2D* b2;
  points2D* p2;
  points3D* p3;
  func1D* f1;
  func2D* f2;
  // The first kind found sets the ranges alone, so a function drawn over a histogram does not
  // change the axes. Without a source, automated axes stay at 0 .. 0.
  if (first_of(a_sources, b1, b2)) {
    from_bins(job, b1, b2);
  } else if (first_of(a_sources, p2, p3)) {
    from_points(job, p2, p3);
  } else if (first_of(a_sources, f1, f2)) {
    if (f1) {
      from_func1D(a_out, job, *f1);
    } else {
      from_func2D(a_out, job, *f2);
    }
  }
}

// Gives the centre and size of one box in a stack with index 0 on top. a_count must not be 0, as
// the heights are divided by it, and a_index must be below it, or the unsigned difference for free
// legends wraps round.
box_place legend_place(legends_placing a_placing, const legends_frame& a_frame, std::size_t a_index,
                       std::size_t a_count) {
  const float W = a_frame.width, H = a_frame.height;
  const float n = float(a_count), i = float(a_index);
  box_place b{};
  switch (a_placing) {
    case legends_free:
      b.width = W * a_frame.size_x;
      b.height = H * a_frame.size_y / n;
      b.x = W * a_frame.size_x * 0.5f;
      // Counted up from the stack's own lower left corner: two boxes 0.1 high have their centres
      // at 0.15 and 0.05. The other placings count from the plot's centre.
      b.y = float(a_count - 1 - a_index) * b.height + b.height * 0.5f;
      break;
    case legends_under_infos:
      b.width = a_frame.infos_width;
      b.height = a_frame.infos_height / n;
      b.x = W * 0.5f - a_frame.infos_width * 0.5f;
      b.y = H * 0.5f - a_frame.infos_height - b.height * 0.5f - i * b.height;
      break;
    case legends_infos_corner:
      b.width = W * a_frame.size_x;
      b.height = H * a_frame.size_y / n;
      b.x = W * 0.5f - W * a_frame.size_x * 0.5f - W * a_frame.infos_x_margin;
      b.y = H * 0.5f - b.height * 0.5f - H * a_frame.infos_y_margin - i * b.height;
      break;
  }
  return b;
}

void legends_origin_percent(float a_width, float a_height, float a_origin_x, float a_origin_y, float a_size_x,
                            float a_size_y, float& a_x, float& a_y) {
  // The origin is the gap to the right edge, the result the box's left side from the centre. Width
  // 2, origin 0.1 and size 0.3 give 0.2: the box ends at 0.8, 0.2 short of the edge at 1.
  a_x = (0.5f - a_origin_x - a_size_x) * a_width;
  a_y = (0.5f - a_origin_y - a_size_y) * a_height;
}

bool legends_origin_data(const plot_frame& a_frame, float a_frame_x, float a_frame_y, float& a_x, float& a_y) {
  const float W = a_frame.width, H = a_frame.height;
  // the corner is divided by the plot's sizes: none of them may be 0
  if (W == 0 || H == 0 || a_frame.depth == 0) return false;
  const float fx = (a_frame.data_width() * a_frame_x + a_frame.left_margin) / W;
  const float fy = (a_frame.data_height() * a_frame_y + a_frame.bottom_margin) / H;
  if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
  a_x = (fx - 0.5f) * W;
  a_y = (fy - 0.5f) * H;
  return true;
}

colorbar_cells colorbar_geometry(const plot_frame& a_frame, std::size_t a_color_count) {
  const float rm = a_frame.right_margin;
  colorbar_cells c{};
  // Counted from the data area's left edge, the bar covers the right margin from a tenth to four
  // tenths: data width 0.8 and margin 0.1 give 0.81 to 0.84.
  c.x0 = a_frame.data_width() + 0.1f * rm;
  c.x1 = c.x0 + 0.3f * rm;
  c.height = a_frame.data_height();
  c.cell_height = c.height / float(a_color_count);
  return c;
}

}  // namespace sg
}  // namespace kolm
