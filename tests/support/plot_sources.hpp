#ifndef PW_TEST_PLOT_SOURCES_HPP
#define PW_TEST_PLOT_SOURCES_HPP

// Small data sources for the plotter tests: bins with edges, heights, errors
// and a valid flag, functions that count their evaluations, and point
// clouds. Every source counts the live instances of all of them, so a test
// can check that copies, assignments and rebuilds neither leak nor delete a
// source twice.

#include <functional>
#include <string>
#include <vector>

#include "plot/plottable.hpp"

namespace pw::test {

// The sources alive now, of every kind.
int plot_sources_alive();

// The parts every test source shares: validity, title, legend, infos.
template <class KIND>
class source_base : public KIND {
 public:
  bool is_valid() const override { return valid; }
  std::string infos(const std::string&) const override { return infos_text; }
  std::string name() const override { return m_name; }
  void set_name(const std::string& a_name) override { m_name = a_name; }
  std::string title() const override { return title_text; }
  std::string legend() const override { return legend_text; }
  void set_legend(const std::string& a_legend) override { legend_text = a_legend; }

  bool valid = true;
  std::string title_text;
  std::string legend_text;
  std::string infos_text;

 protected:
  source_base();
  source_base(const source_base& from);
  ~source_base() override;

 private:
  std::string m_name;
};

// n bins over edges[0] .. edges[n]; heights and errors one per bin.
class test_bins1D : public source_base<kolm::sg::bins1D> {
 public:
  test_bins1D(std::vector<float> a_edges, std::vector<float> a_heights, std::vector<float> a_errors = {});
  // n equal bins from lo to hi
  static test_bins1D regular(float lo, float hi, std::vector<float> a_heights);

  void* cast(const std::string& a_class) const override;
  kolm::sg::plottable* copy() const override { return new test_bins1D(*this); }

  void height_range(float& a_min, float& a_max) const override;
  unsigned int bin_count() const override { return static_cast<unsigned int>(heights.size()); }
  float axis_min() const override { return edges.empty() ? 0.0f : edges.front(); }
  float axis_max() const override { return edges.empty() ? 0.0f : edges.back(); }
  float bin_lower_edge(unsigned int i) const override { return edges[i]; }
  float bin_upper_edge(unsigned int i) const override { return edges[i + 1]; }
  unsigned int bin_entries(unsigned int) const override { return 1; }
  float bin_height(unsigned int i) const override { return heights[i]; }
  float bin_error(unsigned int i) const override { return i < errors.size() ? errors[i] : 0.0f; }
  bool is_profile() const override { return profile; }

  std::vector<float> edges;
  std::vector<float> heights;
  std::vector<float> errors;
  bool profile = false;
  bool also_bins2D = false;  // answers the 2D kind's name too
};

// nx x ny bins; heights and entries by column i and row j at i + nx * j.
class test_bins2D : public source_base<kolm::sg::bins2D> {
 public:
  test_bins2D(std::vector<float> a_x_edges, std::vector<float> a_y_edges, std::vector<float> a_heights);

  void* cast(const std::string& a_class) const override;
  kolm::sg::plottable* copy() const override { return new test_bins2D(*this); }

  void height_range(float& a_min, float& a_max) const override;
  unsigned int x_bin_count() const override { return static_cast<unsigned int>(x_edges.size()) - 1; }
  float x_axis_min() const override { return x_edges.front(); }
  float x_axis_max() const override { return x_edges.back(); }
  unsigned int y_bin_count() const override { return static_cast<unsigned int>(y_edges.size()) - 1; }
  float y_axis_min() const override { return y_edges.front(); }
  float y_axis_max() const override { return y_edges.back(); }
  float x_bin_lower_edge(unsigned int i) const override { return x_edges[i]; }
  float x_bin_upper_edge(unsigned int i) const override { return x_edges[i + 1]; }
  float y_bin_lower_edge(unsigned int j) const override { return y_edges[j]; }
  float y_bin_upper_edge(unsigned int j) const override { return y_edges[j + 1]; }
  unsigned int has_entries(unsigned int i, unsigned int j) const override {
    return entries.empty() ? 1u : entries[i + x_bin_count() * j];
  }
  float bin_height(unsigned int i, unsigned int j) const override { return heights[i + x_bin_count() * j]; }

  std::vector<float> x_edges;
  std::vector<float> y_edges;
  std::vector<float> heights;
  std::vector<unsigned int> entries;  // empty: every bin has entries
};

// y = f(x) over x_lo .. x_hi in steps; evaluations counted, failures where
// fails says so.
class test_func1D : public source_base<kolm::sg::func1D> {
 public:
  test_func1D(std::function<float(float)> a_f, float a_lo, float a_hi, unsigned int a_steps);

  void* cast(const std::string& a_class) const override;
  kolm::sg::plottable* copy() const override { return new test_func1D(*this); }

  bool value(float x, float& y) const override;
  unsigned int x_steps() const override { return steps; }
  float x_min() const override { return lo; }
  float x_max() const override { return hi; }

  std::function<float(float)> f;
  std::function<bool(float)> fails;  // empty: never
  float lo, hi;
  unsigned int steps;
  mutable unsigned int evaluations = 0;
};

class test_func2D : public source_base<kolm::sg::func2D> {
 public:
  test_func2D(std::function<float(float, float)> a_f, float a_xlo, float a_xhi, int a_xsteps, float a_ylo, float a_yhi,
              int a_ysteps);

  void* cast(const std::string& a_class) const override;
  kolm::sg::plottable* copy() const override { return new test_func2D(*this); }

  bool value(float x, float y, float& z) const override;
  int x_steps() const override { return xsteps; }
  float x_min() const override { return xlo; }
  float x_max() const override { return xhi; }
  int y_steps() const override { return ysteps; }
  float y_min() const override { return ylo; }
  float y_max() const override { return yhi; }

  std::function<float(float, float)> f;
  float xlo, xhi;
  int xsteps;
  float ylo, yhi;
  int ysteps;
  mutable unsigned int evaluations = 0;
};

// points (x, y) with the ranges given.
class test_points2D : public source_base<kolm::sg::points2D> {
 public:
  test_points2D(std::vector<float> a_xys, float a_xlo, float a_xhi, float a_ylo, float a_yhi);

  void* cast(const std::string& a_class) const override;
  kolm::sg::plottable* copy() const override { return new test_points2D(*this); }

  float x_axis_min() const override { return xlo; }
  float x_axis_max() const override { return xhi; }
  float y_axis_min() const override { return ylo; }
  float y_axis_max() const override { return yhi; }
  unsigned int point_count() const override { return static_cast<unsigned int>(xys.size() / 2); }
  bool point(unsigned int i, float& x, float& y) const override;

  std::vector<float> xys;
  float xlo, xhi, ylo, yhi;
};

class test_points3D : public source_base<kolm::sg::points3D> {
 public:
  test_points3D(float a_xlo, float a_xhi, float a_ylo, float a_yhi, float a_zlo, float a_zhi);

  void* cast(const std::string& a_class) const override;
  kolm::sg::plottable* copy() const override { return new test_points3D(*this); }

  float x_axis_min() const override { return xlo; }
  float x_axis_max() const override { return xhi; }
  float y_axis_min() const override { return ylo; }
  float y_axis_max() const override { return yhi; }
  float z_axis_min() const override { return zlo; }
  float z_axis_max() const override { return zhi; }

  float xlo, xhi, ylo, yhi, zlo, zhi;
};

// A source of no kind the plotter knows, answering "kolm::sg::fit2plot".
class test_fit : public source_base<kolm::sg::plottable> {
 public:
  test_fit() {}
  void* cast(const std::string& a_class) const override;
  kolm::sg::plottable* copy() const override { return new test_fit(*this); }
};

}  // namespace pw::test

#endif
