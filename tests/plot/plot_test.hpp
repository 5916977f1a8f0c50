#ifndef PW_TEST_PLOT_PLOT_TEST_HPP
#define PW_TEST_PLOT_PLOT_TEST_HPP

// What the plotter tests share: a rebuild as a traversal would run it, and
// the draws of one of the plotter's member separators through the recording
// render action.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/strings.hpp"
#include "plot/tarn/plotter.hpp"
#include "support/plot_sources.hpp"
#include "support/recording_render.hpp"

namespace plot_test {

using pw::test::render_call;

// the rebuild with the flags cleared after it; its messages returned
inline std::string rebuild(tarn::sg::plotter& p) {
  std::ostringstream out;
  p.update_sg(out);
  p.reset_touched();
  return out.str();
}

inline std::vector<render_call> draws_of(kolm::sg::node& n) {
  kolm::nostream out;
  pw::test::recording_render r(out, 100, 100);
  n.render(r);
  return r.draws();
}

// a draw's vertices as (x, y) pairs, z dropped
inline std::vector<float> xy_of(const render_call& c) {
  std::vector<float> v;
  for (std::size_t i = 0; i + 2 < c.array.size(); i += 3) {
    v.push_back(c.array[i]);
    v.push_back(c.array[i + 1]);
  }
  return v;
}

inline void expect_near(const std::vector<float>& got, const std::vector<float>& want, float tol = 1e-5f) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "at " << i;
}

// a plotter whose axes are fixed to x in [x0, x1] and y in [y0, y1]
inline void fix_axes(tarn::sg::plotter& p, float x0, float x1, float y0, float y1) {
  p.x_axis_automated = false;
  p.x_axis_min = x0;
  p.x_axis_max = x1;
  p.y_axis_automated = false;
  p.y_axis_min = y0;
  p.y_axis_max = y1;
}

}  // namespace plot_test

#endif
