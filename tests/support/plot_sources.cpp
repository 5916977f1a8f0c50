/*
 * Implements the plotter's data source interfaces over plain vectors, functions and fixed ranges
 * that a test can set directly. Each source derives from source_base, whose constructors and
 * destructor keep one shared count of live instances. A source is reached by class name through
 * cast(), which answers null for names it does not serve, and is duplicated through copy(), which
 * uses the copy constructor and so is counted too.
 */
#include "support/plot_sources.hpp"

#include <algorithm>

#include "core/strings.hpp"

namespace pw::test {

namespace {
// Kept outside the template so that all kinds share it; a static member of source_base would give
// each KIND its own count.
int g_alive = 0;
}

int plot_sources_alive() { return g_alive; }

template <class KIND>
source_base<KIND>::source_base() {
  ++g_alive;
}
// Written out so that a copy is counted: the implicit constructor would skip the increment while
// the destructor still decrements. A new field of source_base must be added to this list by hand,
// or copies lose it. Assignment creates no object and leaves the count alone.
template <class KIND>
source_base<KIND>::source_base(const source_base& from)
    : KIND(from),
      valid(from.valid),
      title_text(from.title_text),
      legend_text(from.legend_text),
      infos_text(from.infos_text),
      m_name(from.m_name) {
  ++g_alive;
}
template <class KIND>
source_base<KIND>::~source_base() {
  --g_alive;
}

// The template's constructors and destructor are defined only in this file, so each base in use
// must be instantiated here. A source over another interface needs its own line, or it will not
// link.
template class source_base<kolm::sg::bins1D>;
template class source_base<kolm::sg::bins2D>;
template class source_base<kolm::sg::func1D>;
template class source_base<kolm::sg::func2D>;
template class source_base<kolm::sg::points2D>;
template class source_base<kolm::sg::points3D>;
template class source_base<kolm::sg::plottable>;

namespace {
void range_of(const std::vector<float>& v, float& a_min, float& a_max) {
  a_min = 0;
  a_max = 0;
  if (v.empty()) return;
  a_min = *std::min_element(v.begin(), v.end());
  a_max = *std::max_element(v.begin(), v.end());
}
}  // namespace

// bin_count() follows heights alone, so edges must hold one value more than heights. Errors may be
// shorter: bin_error() gives 0 past their end.
test_bins1D::test_bins1D(std::vector<float> a_edges, std::vector<float> a_heights, std::vector<float> a_errors)
    : edges(std::move(a_edges)), heights(std::move(a_heights)), errors(std::move(a_errors)) {}

test_bins1D test_bins1D::regular(float lo, float hi, std::vector<float> a_heights) {
  std::vector<float> e;
  const std::size_t n = a_heights.size();
  // Makes n + 1 edges: 0 to 10 with four heights gives 0, 2.5, 5, 7.5, 10. With no heights the
  // divisor becomes 1 and the single edge is lo.
  for (std::size_t i = 0; i <= n; ++i) e.push_back(lo + (hi - lo) * float(i) / float(n ? n : 1));
  return test_bins1D(e, std::move(a_heights));
}

void* test_bins1D::cast(const std::string& a_class) const {
  auto* self = const_cast<test_bins1D*>(this);
  // A void* loses its type, so the pointer is converted to the named interface before it is
  // returned.
  if (kolm::rcmp(a_class, kolm::sg::bins1D::s_class())) return static_cast<kolm::sg::bins1D*>(self);
  // seen as 2D bins it is no such object: only the name is answered
  if (also_bins2D && kolm::rcmp(a_class, kolm::sg::bins2D::s_class())) return self;
  return nullptr;
}

void test_bins1D::height_range(float& a_min, float& a_max) const { range_of(heights, a_min, a_max); }

// Here the bin counts come from the edges, not the heights: 4 x edges and 3 y edges make 3 x 2
// bins and need 6 heights.
test_bins2D::test_bins2D(std::vector<float> a_x_edges, std::vector<float> a_y_edges, std::vector<float> a_heights)
    : x_edges(std::move(a_x_edges)), y_edges(std::move(a_y_edges)), heights(std::move(a_heights)) {}

void* test_bins2D::cast(const std::string& a_class) const {
  if (kolm::rcmp(a_class, kolm::sg::bins2D::s_class())) {
    return static_cast<kolm::sg::bins2D*>(const_cast<test_bins2D*>(this));
  }
  return nullptr;
}

void test_bins2D::height_range(float& a_min, float& a_max) const {
  // over the bins with entries, as a histogram would
  a_min = 0;
  a_max = 0;
  // Starting from 0 alone would be wrong: heights 3 and 5 must give 3 to 5, not 0 to 5. When no
  // bin has entries the range stays 0 to 0.
  bool first = true;
  const unsigned int nx = x_bin_count(), ny = y_bin_count();
  for (unsigned int j = 0; j < ny; ++j) {
    for (unsigned int i = 0; i < nx; ++i) {
      if (!has_entries(i, j)) continue;
      float h = bin_height(i, j);
      if (first || h < a_min) a_min = h;
      if (first || h > a_max) a_max = h;
      first = false;
    }
  }
}

test_func1D::test_func1D(std::function<float(float)> a_f, float a_lo, float a_hi, unsigned int a_steps)
    : f(std::move(a_f)), lo(a_lo), hi(a_hi), steps(a_steps) {}

void* test_func1D::cast(const std::string& a_class) const {
  if (kolm::rcmp(a_class, kolm::sg::func1D::s_class())) {
    return static_cast<kolm::sg::func1D*>(const_cast<test_func1D*>(this));
  }
  return nullptr;
}

bool test_func1D::value(float x, float& y) const {
  // Counted before the failure test, so failed calls count as well; y is then left untouched. A
  // copy starts from the count of its source and goes on separately.
  evaluations++;
  if (fails && fails(x)) return false;
  y = f(x);
  return true;
}

test_func2D::test_func2D(std::function<float(float, float)> a_f, float a_xlo, float a_xhi, int a_xsteps, float a_ylo,
                         float a_yhi, int a_ysteps)
    : f(std::move(a_f)), xlo(a_xlo), xhi(a_xhi), xsteps(a_xsteps), ylo(a_ylo), yhi(a_yhi), ysteps(a_ysteps) {}

void* test_func2D::cast(const std::string& a_class) const {
  if (kolm::rcmp(a_class, kolm::sg::func2D::s_class())) {
    return static_cast<kolm::sg::func2D*>(const_cast<test_func2D*>(this));
  }
  return nullptr;
}

bool test_func2D::value(float x, float y, float& z) const {
  evaluations++;
  z = f(x, y);
  return true;
}

test_points2D::test_points2D(std::vector<float> a_xys, float a_xlo, float a_xhi, float a_ylo, float a_yhi)
    : xys(std::move(a_xys)), xlo(a_xlo), xhi(a_xhi), ylo(a_ylo), yhi(a_yhi) {}

void* test_points2D::cast(const std::string& a_class) const {
  if (kolm::rcmp(a_class, kolm::sg::points2D::s_class())) {
    return static_cast<kolm::sg::points2D*>(const_cast<test_points2D*>(this));
  }
  return nullptr;
}

bool test_points2D::point(unsigned int i, float& x, float& y) const {
  // Coordinates are interleaved: point 2 is xys[4] and xys[5]. The index is not checked, so i must
  // be below point_count().
  x = xys[2 * i];
  y = xys[2 * i + 1];
  return true;
}

test_points3D::test_points3D(float a_xlo, float a_xhi, float a_ylo, float a_yhi, float a_zlo, float a_zhi)
    : xlo(a_xlo), xhi(a_xhi), ylo(a_ylo), yhi(a_yhi), zlo(a_zlo), zhi(a_zhi) {}

void* test_points3D::cast(const std::string& a_class) const {
  if (kolm::rcmp(a_class, kolm::sg::points3D::s_class())) {
    return static_cast<kolm::sg::points3D*>(const_cast<test_points3D*>(this));
  }
  return nullptr;
}

void* test_fit::cast(const std::string& a_class) const {
  // There is no fit interface to convert to, so the pointer stays a test_fit.
  if (kolm::rcmp(a_class, kolm::sg::plottable::s_fit2plot())) return const_cast<test_fit*>(this);
  return nullptr;
}

}  // namespace pw::test
