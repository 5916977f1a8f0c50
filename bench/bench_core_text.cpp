// Class-name tests (kolm::rcmp) run on every cast: compare them with plain
// string equality on names that share the long "kolm::sg::" prefix; and the
// cost of the whole-text number conversion.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/strings.hpp"

namespace {

const std::vector<std::string>& names() {
  static const std::vector<std::string> n = {"kolm::sg::group", "kolm::sg::separator", "kolm::sg::matrix",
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

void bm_to_unsigned(benchmark::State& state) {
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
  for (int i = 0; i < state.range(0); ++i) text += "/usr/share/fonts:";
  std::vector<std::string> out;
  for (auto _ : state) {
    kolm::words(text, ":", false, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(bm_words)->RangeMultiplier(8)->Range(8, 4096)->Complexity();

}  // namespace
