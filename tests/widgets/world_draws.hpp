#ifndef PW_TEST_WIDGETS_WORLD_DRAWS_HPP
#define PW_TEST_WIDGETS_WORLD_DRAWS_HPP

// The draws of a recorded frame in world coordinates: each xyz array moved
// by the model matrix that was current when it was drawn, as boxes.

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "support/recording_render.hpp"

namespace pw::test {

struct world_box {
  float xmin = 1e30f, xmax = -1e30f, ymin = 1e30f, ymax = -1e30f, zmin = 1e30f, zmax = -1e30f;
  unsigned mode = 0;
  unsigned points = 0;
  float cx() const { return (xmin + xmax) / 2; }
  float cy() const { return (ymin + ymax) / 2; }
  float w() const { return xmax - xmin; }
  float h() const { return ymax - ymin; }
};

inline std::ostream& operator<<(std::ostream& out, const world_box& b) {
  return out << "mode " << b.mode << " points " << b.points << " x " << b.xmin << ".." << b.xmax << " y " << b.ymin
             << ".." << b.ymax << " z " << b.zmin << ".." << b.zmax;
}

// The box of one xyz draw (draw_vertex_array or draw_normal_vertex_array).
inline world_box box_of(const render_call& c) {
  world_box b;
  b.mode = c.mode();
  for (std::size_t i = 0; i + 2 < c.array.size(); i += 3) {
    float x = c.array[i], y = c.array[i + 1], z = c.array[i + 2];
    c.state.model.mul_3f(x, y, z);
    b.xmin = std::min(b.xmin, x);
    b.xmax = std::max(b.xmax, x);
    b.ymin = std::min(b.ymin, y);
    b.ymax = std::max(b.ymax, y);
    b.zmin = std::min(b.zmin, z);
    b.zmax = std::max(b.zmax, z);
    b.points++;
  }
  return b;
}

// The xyz draws of the mode whose every point lies at depth z, in order.
inline std::vector<world_box> boxes(const recording_render& r, unsigned mode, float z) {
  std::vector<world_box> v;
  for (const render_call& c : r.calls()) {
    if (c.name != "draw_vertex_array" && c.name != "draw_normal_vertex_array") continue;
    if (c.mode() != mode) continue;
    world_box b = box_of(c);
    if (b.points && std::fabs(b.zmin - z) < 1e-5f && std::fabs(b.zmax - z) < 1e-5f) v.push_back(b);
  }
  return v;
}

}  // namespace pw::test

#endif
