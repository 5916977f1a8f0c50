// Rebuilds of a plotter: one holding a 1D histogram of 10,000 bins, a 2D one
// of 500 x 500 bins (all on the axes' ranges, so every bin is drawn) and a function over 10,000 steps; and a 1D
// histogram of 1,000, 10,000 and 100,000 bins alone, whose time per bin should stay flat.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "plot/tarn/plotter.hpp"
#include "support/plot_sources.hpp"

namespace {

using pw::test::test_bins1D;
using pw::test::test_bins2D;
using pw::test::test_func1D;

test_bins1D histogram(unsigned int n) {
  std::vector<float> heights(n);
  for (unsigned int i = 0; i < n; ++i) heights[i] = 1 + std::sin(float(i) * 0.01f) * 0.5f + float(i % 7);
  return test_bins1D::regular(0, 100, heights);
}

test_bins2D histogram2D(unsigned int n) {
  std::vector<float> edges(n + 1), heights(std::size_t(n) * n);
  for (unsigned int i = 0; i <= n; ++i) edges[i] = 100.0f * float(i) / float(n);
  for (std::size_t k = 0; k < heights.size(); ++k) heights[k] = float(k % 13);
  return test_bins2D(edges, edges, heights);
}

// the rebuild as a traversal runs it, after a change that asks for one
void rebuild(tarn::sg::plotter& p, std::ostream& out) {
  p.width.touch();
  p.update_sg(out);
  p.reset_touched();
}

void BM_plotter_rebuild(benchmark::State& state) {
  tarn::sg::plotter p;
  p.plottables.emplace_back(histogram(10000).copy());
  p.plottables.emplace_back(histogram2D(500).copy());
  test_func1D* f = new test_func1D([](float x) { return std::sin(x); }, 0, 20, 10000);
  p.plottables.emplace_back(f);
  p.bins_style(0).modeling = "boxes";
  // the 2D bins fill the y range too: every one of them is drawn
  p.y_axis_automated = false;
  p.y_axis_min = 0;
  p.y_axis_max = 100;
  std::ostringstream out;
  rebuild(p, out);
  // every source drawn: the checks keep the work from being optimised away
  if (p.bins_sep.children().size() != 2 || p.func_sep.children().empty()) state.SkipWithError("nothing drawn");
  for (auto _ : state) {
    rebuild(p, out);
    benchmark::DoNotOptimize(p.bins_sep.children().data());
  }
  if (!out.str().empty()) state.SkipWithError(out.str().c_str());
  state.counters["func_evals_per_rebuild"] = double(f->evaluations) / double(state.iterations() + 1);
}
BENCHMARK(BM_plotter_rebuild)->Unit(benchmark::kMillisecond);

void BM_plotter_rebuild_bins1D(benchmark::State& state) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  tarn::sg::plotter p;
  p.plottables.emplace_back(histogram(n).copy());
  p.bins_style(0).modeling = state.range(1) ? "boxes" : "top_lines";
  std::ostringstream out;
  rebuild(p, out);
  if (p.bins_sep.children().size() != 1) state.SkipWithError("nothing drawn");
  for (auto _ : state) {
    rebuild(p, out);
    benchmark::DoNotOptimize(p.bins_sep.children().data());
  }
  state.SetComplexityN(state.range(0));
  state.counters["bins_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_plotter_rebuild_bins1D)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
