// Which ranges the axes show, and where the data area stands in the plot.
#include <algorithm>
#include <cmath>

#include "core/qrot.hpp"
#include "plot/tarn/plotter.hpp"

namespace tarn {
namespace sg {

namespace {

const float s_deg = 0.017453292f;

void set(kolm::sg::axis& a_data, bool a_automated, float a_min, float a_max) {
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

}  // namespace

void plotter::update_axes_data(std::ostream& a_out) {
  kolm::sg::axis* records[] = {&x_axis_data, &y_axis_data, &z_axis_data};
  const bool logs[] = {x_axis_is_log.value(), y_axis_is_log.value(), z_axis_is_log.value()};
  for (int i = 0; i < 3; ++i) {
    records[i]->minimum_value = 0;
    records[i]->maximum_value = 0;
    records[i]->is_log = logs[i];
  }
  const bool ax = x_axis_automated.value(), ay = y_axis_automated.value(), az = z_axis_automated.value();
  if (!ax) set(x_axis_data, true, x_axis_min.value(), x_axis_max.value());
  if (!ay) set(y_axis_data, true, y_axis_min.value(), y_axis_max.value());
  if (!az) set(z_axis_data, true, z_axis_min.value(), z_axis_max.value());

  const float margin = value_top_margin.value();
  kolm::sg::bins1D* b1;
  kolm::sg::bins2D* b2;
  kolm::sg::points2D* p2;
  kolm::sg::points3D* p3;
  kolm::sg::func1D* f1;
  kolm::sg::func2D* f2;
  if (first_bins(b1, b2)) {
    if (b1) {
      set(x_axis_data, ax, b1->axis_min(), b1->axis_max());
      if (ay) {
        float lo, hi;
        b1->height_range(lo, hi);
        float mn = lo < 0 ? lo : 0;
        y_axis_data.minimum_value = mn;
        y_axis_data.maximum_value = hi + (hi - mn) * margin;
        y_axis_data.adjust_axis();
      }
    } else {
      set(x_axis_data, ax, b2->x_axis_min(), b2->x_axis_max());
      set(y_axis_data, ay, b2->y_axis_min(), b2->y_axis_max());
      if (az) {
        float lo, hi;
        b2->height_range(lo, hi);
        z_axis_data.minimum_value = lo;
        z_axis_data.maximum_value = hi + (hi - lo) * margin;
        z_axis_data.adjust_axis();
      }
    }
  } else if (first_points(p2, p3)) {
    if (p2) {
      set(x_axis_data, ax, p2->x_axis_min(), p2->x_axis_max());
      set(y_axis_data, ay, p2->y_axis_min(), p2->y_axis_max());
    } else {
      set(x_axis_data, ax, p3->x_axis_min(), p3->x_axis_max());
      set(y_axis_data, ay, p3->y_axis_min(), p3->y_axis_max());
      set(z_axis_data, az, p3->z_axis_min(), p3->z_axis_max());
    }
  } else if (first_func(f1, f2)) {
    if (f1) {
      float xmin = f1->x_min(), xmax = f1->x_max();
      bool empty = xmax <= xmin;
      float fxmin = xmin, fxmax = xmax;
      open_range(fxmin, fxmax);
      set(x_axis_data, ax, fxmin, fxmax);
      if (ay) {
        if (empty) {
          xmin = x_axis_data.minimum_value;
          xmax = x_axis_data.maximum_value;
        }
        unsigned int n = f1->x_steps();
        if (n == 0) n = 100;
        const float dx = (xmax - xmin) / float(n);
        float y = 0;
        bool ok = f1->value(xmin, y);
        float mn = y, mx = y;
        for (unsigned int i = 0; i <= n; ++i) {
          if (!f1->value(xmin + float(i) * dx, y)) ok = false;
          mn = std::min(mn, y);
          mx = std::max(mx, y);
        }
        if (!ok) function_failed(a_out);
        y_axis_data.minimum_value = mn;
        y_axis_data.maximum_value = mx;
        y_axis_data.adjust_axis();
      }
    } else {
      float xmin = f2->x_min(), xmax = f2->x_max();
      float ymin = f2->y_min(), ymax = f2->y_max();
      const bool xempty = xmax <= xmin, yempty = ymax <= ymin;
      float fxmin = xmin, fxmax = xmax, fymin = ymin, fymax = ymax;
      open_range(fxmin, fxmax);
      open_range(fymin, fymax);
      set(x_axis_data, ax, fxmin, fxmax);
      set(y_axis_data, ay, fymin, fymax);
      if (az) {
        if (xempty) {
          xmin = x_axis_data.minimum_value;
          xmax = x_axis_data.maximum_value;
        }
        if (yempty) {
          ymin = y_axis_data.minimum_value;
          ymax = y_axis_data.maximum_value;
        }
        int nx = f2->x_steps();
        int ny = f2->y_steps();
        if (nx < 1) nx = 20;
        if (ny < 1) ny = 20;
        const float dx = (xmax - xmin) / float(nx);
        const float dy = (ymax - ymin) / float(ny);
        float z = 0;
        bool ok = f2->value(xmin, ymin, z);
        float mn = z, mx = z;
        for (int j = ny - 1; j >= 0; --j) {
          for (int i = nx - 1; i >= 0; --i) {
            if (!f2->value(xmin + float(i) * dx, ymin + float(j) * dy, z)) ok = false;
            mn = std::min(mn, z);
            mx = std::max(mx, z);
          }
        }
        if (!ok) function_failed(a_out);
        z_axis_data.minimum_value = mn;
        z_axis_data.maximum_value = mx;
        z_axis_data.adjust_axis();
      }
    }
  }
}

void plotter::update_layout() {
  const float w = width.value() - left_margin.value() - right_margin.value();
  const float h = height.value() - bottom_margin.value() - top_margin.value();
  const float d = depth.value() - down_margin.value() - up_margin.value();
  kolm::mat4f& lm = layout_matrix.mtx.value();
  lm.set_identity();
  if (used_shape == xy) {
    lm.set_translate(left_margin.value() - width.value() / 2, bottom_margin.value() - height.value() / 2, 0);
  } else {
    const float rx = x_rotation.value() * s_deg;
    const float ry = y_rotation.value() * s_deg;
    lm.mul_rotate(1, 0, 0, rx);
    lm.mul_rotate(0, 1, 0, ry);
    lm.mul_rotate(1, 0, 0, -90 * s_deg);

    // the same rotations composed the other way round, as quaternions
    kolm::rotf q(kolm::vec3f(1, 0, 0), rx);
    q = kolm::rotf(kolm::vec3f(0, 1, 0), ry) * q;
    q = kolm::rotf(-0.70710677f, 0, 0, 0.70710677f) * q;
    kolm::mat4f r;
    q.value(r);
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int c = 0; c < 8; ++c) {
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
    // a box without extent along an axis keeps that axis unscaled
    float f[3];
    for (int k = 0; k < 3; ++k) {
      const float e = hi[k] - lo[k];
      f[k] = e > 0 ? h / e : 1;
    }
    lm.mul_scale(f[0], f[1], f[2]);
    lm.mul_translate(-w / 2, -h / 2, -d / 2);
  }
  layout_matrix.mtx.touch();

  kolm::mat4f& dm = data_matrix.mtx.value();
  dm.set_identity();
  dm.set_scale(w, h, used_shape == xy ? 1 : d);
  data_matrix.mtx.touch();
}

bool plotter::axis_2_data_frame(const kolm::vec3f& a_pos, kolm::vec3f& a_data) const {
  const tarn::sg::axis* axes[] = {&x_axis, &y_axis, &z_axis};
  for (int k = 0; k < 3; ++k) {
    const float mn = axes[k]->minimum_value.value();
    const float mx = axes[k]->maximum_value.value();
    const float v = a_pos[k];
    if (mx == mn) return false;
    // an infinite or NaN end places nothing
    if (!std::isfinite(mn) || !std::isfinite(mx)) return false;
    if (axes[k]->is_log.value()) {
      if (mn <= 0 || mx <= 0) return false;
      a_data[k] = v > 0 ? (std::log10(v) - std::log10(mn)) / (std::log10(mx) - std::log10(mn)) : -100;
    } else {
      const float r = mx - mn;
      if (v > mn + 100 * r) {
        a_data[k] = 100;
      } else if (v < mn - 100 * r) {
        a_data[k] = -100;
      } else {
        a_data[k] = (v - mn) / r;
      }
    }
  }
  return true;
}

}  // namespace sg
}  // namespace tarn
