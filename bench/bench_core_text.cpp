// Class-name tests (kolm::rcmp) run on every cast: compare them with plain
// string equality on names that share the long "kolm::sg::" prefix (also
// alternately in one loop, both finding the one name); and the cost of the
// whole-text number conversion.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/strings.hpp"

namespace {

// The list is built on the first call and then reused. The wanted "kolm::sg::separator" is in it
// once, in second place, so one pass over the six names gives exactly 1 hit.
const std::vector<std::string>& names() {
  static const std::vector<std::string> n = {"kolm::sg::group",        "kolm::sg::separator", "kolm::sg::matrix",
                                             "kolm::sg::text_hershey", "kolm::sg::back_area", "kolm::sg::node"};
  return n;
}

void bm_rcmp(benchmark::State& state) {
  const std::string want = "kolm::sg::separator";
  for (auto _ : state) {
    int hits = 0;
    for (const auto& n : names()) hits += kolm::rcmp(n, want);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(bm_rcmp);

void bm_rcmp_literal(benchmark::State& state) {
  for (auto _ : state) {
    int hits = 0;
    // Passes the literal itself instead of a string made before the loop, so a cost of converting
    // it would show as a difference from bm_rcmp.
    for (const auto& n : names()) hits += kolm::rcmp(n, "kolm::sg::separator");
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(bm_rcmp_literal);

void bm_string_equal(benchmark::State& state) {
  const std::string want = "kolm::sg::separator";
  for (auto _ : state) {
    int hits = 0;
    for (const auto& n : names()) hits += n == want;
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(bm_string_equal);

// Takes a copy, because sorting reorders it. For an even count the upper of the two middle values
// is returned: 1, 2, 3, 4 gives 3. An empty list gives 0.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// rcmp and ==, alternately, 1000 passes over the names each time
void bm_rcmp_vs_string_equal(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  const std::string want = "kolm::sg::separator";
  std::vector<double> rcmp_ns, equal_ns;
  bool right = true;
  for (auto _ : state) {
    int r = 0, e = 0;
    const auto t0 = clock::now();
    // A single pass is very short compared with reading the clock, so 1000 are timed together.
    // Taking both tests in turn spreads changes in machine speed over the two.
    for (int k = 0; k < 1000; k++) {
      for (const auto& n : names()) r += kolm::rcmp(n, want);
      benchmark::DoNotOptimize(r);
    }
    const auto t1 = clock::now();
    for (int k = 0; k < 1000; k++) {
      for (const auto& n : names()) e += n == want;
      benchmark::DoNotOptimize(e);
    }
    const auto t2 = clock::now();
    // 1000 passes with one hit each must give 1000 for both tests; one wrong count makes the whole
    // run an error.
    right = right && r == 1000 && e == 1000;
    // Nanoseconds per pass over all six names, not per comparison: 60000 ns for the 1000 passes
    // are stored as 60, which is 10 per name.
    rcmp_ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / 1000);
    equal_ns.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / 1000);
  }
  if (!right) {
    state.SkipWithError("the two tests do not find the same names");
    return;
  }
  const double r = median(rcmp_ns), e = median(equal_ns);
  state.counters["rcmp_ns"] = r;
  state.counters["equal_ns"] = e;
  // Above 1 means that rcmp is the slower one; 0 stands for an equality time of 0, where no ratio
  // exists.
  state.counters["ratio"] = e > 0 ? r / e : 0;
}
BENCHMARK(bm_rcmp_vs_string_equal);

void bm_to_unsigned(benchmark::State& state) {
  // The largest 32-bit unsigned value, so all ten digits are converted right up to the limit.
  const std::string text = "4294967295";
  for (auto _ : state) {
    unsigned int v = 0;
    benchmark::DoNotOptimize(kolm::to(text, v));
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(bm_to_unsigned);

void bm_words(benchmark::State& state) {
  std::string text;
  // The text is built before the timed loop. Each path adds 17 characters, so a range of 8 gives
  // 136.
  for (int i = 0; i < state.range(0); ++i) text += "/usr/share/fonts:";
  std::vector<std::string> out;
  for (auto _ : state) {
    // The same output vector is used in every iteration, so memory it already has can be reused.
    kolm::words(text, ":", false, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetComplexityN(state.range(0));
}
// Runs with 8, 64, 512 and 4096 paths, from which the library fits how the time grows with their
// number.
BENCHMARK(bm_words)->RangeMultiplier(8)->Range(8, 4096)->Complexity();

}  // namespace
