// Both tick algorithms of the axis node over 100,000 random ranges: the time
// per axis, and the heap allocations per axis and per tick (the output lists
// only may allocate, and only as they grow).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <random>
#include <sstream>
#include <vector>

#include "style/axis.hpp"
#include "style/hplot_axis.hpp"
#include "style/tarn/axis.hpp"

namespace {

// every operator new of the program counted
long g_allocations = 0;

}  // namespace

// kept out of line: inlined into callers, the compiler would pair the
// builtin new with free and warn
__attribute__((noinline)) void* operator new(std::size_t n) {
  ++g_allocations;
  void* p = std::malloc(n ? n : 1);
  if (!p) std::abort();
  return p;
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct range {
  float min, max;
};

const std::vector<range>& ranges() {
  static const std::vector<range> s_ranges = [] {
    std::vector<range> v;
    std::mt19937 gen(2026);
    std::uniform_real_distribution<float> exponent(-6, 6);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int i = 0; i < 100000; ++i) {
      float scale = std::pow(10.f, exponent(gen));
      float lo = unit(gen) * scale;
      float hi = lo + std::fabs(unit(gen)) * scale * std::pow(10.f, unit(gen) * 2) + scale * 1e-3f;
      v.push_back({lo, hi});
    }
    return v;
  }();
  return s_ranges;
}

template <class COMPUTE>
void run(benchmark::State& state, const char* modeling, COMPUTE compute) {
  const std::vector<range>& rs = ranges();
  std::ostringstream out;
  tarn::sg::axis a;
  a.modeling = modeling;
  a.width = 2;
  // one pass first, so that the output lists have grown to their usual size
  for (const range& r : rs) {
    a.minimum_value = r.min;
    a.maximum_value = r.max;
    compute(a, out);
  }
  std::size_t i = 0;
  long ticks = 0;
  const long before = g_allocations;
  for (auto _ : state) {
    const range& r = rs[i];
    if (++i == rs.size()) i = 0;
    a.minimum_value = r.min;
    a.maximum_value = r.max;
    compute(a, out);
    ticks += long(a.tick_number.value());
    benchmark::DoNotOptimize(a.coords.values().data());
  }
  const double allocations = double(g_allocations - before);
  state.counters["allocs_per_axis"] = allocations / double(state.iterations());
  state.counters["ticks_per_axis"] = double(ticks) / double(state.iterations());
  state.counters["allocs_per_tick"] = ticks ? allocations / double(ticks) : 0;
  state.SetItemsProcessed(state.iterations());
}

void BM_hippo_ticks(benchmark::State& state) {
  run(state, "hippo", [](tarn::sg::axis& a, std::ostream&) { a.compute_ticks_hippo(); });
}
BENCHMARK(BM_hippo_ticks);

void BM_hplot_ticks(benchmark::State& state) {
  run(state, "hplot", [](tarn::sg::axis& a, std::ostream& out) { a.compute_ticks_HPLOT(out); });
}
BENCHMARK(BM_hplot_ticks);

// the algorithm alone, without the node's fields
void BM_hippo_ticks_core(benchmark::State& state) {
  const std::vector<range>& rs = ranges();
  kolm::sg::hippo_ticks result;
  std::size_t i = 0;
  for (auto _ : state) {
    const range& r = rs[i];
    if (++i == rs.size()) i = 0;
    kolm::sg::compute_hippo_ticks(r.min, r.max, false, result);
    benchmark::DoNotOptimize(result.values.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_hippo_ticks_core);

void BM_hplot_paint_core(benchmark::State& state) {
  const std::vector<range>& rs = ranges();
  std::ostringstream out;
  std::vector<float> segs, grid;
  std::vector<kolm::hplot::_text> texts;
  std::size_t i = 0;
  for (auto _ : state) {
    const range& r = rs[i];
    if (++i == rs.size()) i = 0;
    kolm::hplot::axis painter(out);
    painter.set_tick_size(0.01f);
    double lo = r.min, hi = r.max;
    int ndiv = 510;
    painter.paint(0, 0, 2, 0, lo, hi, ndiv, "S", 0, false, segs, grid, texts);
    benchmark::DoNotOptimize(segs.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_hplot_paint_core);

}  // namespace
