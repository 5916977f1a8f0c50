// What one key press costs a panel as its text grows: each press marks the
// panel for rebuilding, and the next traversal rebuilds every key, the result
// line (the keyboard) or the typeset formula (the expression editor). The
// argument is the number of presses made before the rebuild that is measured
// (the panel marked touched again each time, its text unchanged); past
// the bounds (1024 typed characters, of which the result line shows 32; 64
// nodes of formula) the cost must stay flat however long the typing goes on.
//
// No window: the rebuild runs in a search traversal, which fits the texts and
// typesets the formula as a frame's rebuild does, without drawing.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "panels/tarn/edvalop.hpp"
#include "panels/tarn/keyboard.hpp"
#include "support/res_fonts.hpp"
#include "support/panel_rebuild.hpp"

namespace {

using pw::bench::rebuild;
using pw::bench::use_build_fonts;

void BM_keyboard_press_after(benchmark::State& state) {
  use_build_fonts();
  std::ostringstream out;
  tarn::sg::keyboard k;
  k.width = 1.9f;
  k.height = 1.0f;
  tarn::sg::keyboard::button_cbk key(k, "a");
  pw::bench::press_then_rebuild(state, k, key, out);
}
BENCHMARK(BM_keyboard_press_after)->Arg(8)->Arg(64)->Arg(1024)->Arg(8192)->Unit(benchmark::kMicrosecond);

void BM_editor_press_after(benchmark::State& state) {
  use_build_fonts();
  std::ostringstream out;
  tarn::sg::edvalop e;
  e.width = 1.9f;
  e.height = 1.5f;
  tarn::sg::edvalop::_cbk plus(e, out, tarn::sg::edvalop::code_plus);
  for (int64_t i = 0; i < state.range(0); ++i) plus.action();
  rebuild(e, out);
  for (auto _ : state) {
    e.width.touch();
    rebuild(e, out);
  }
  std::size_t nodes = 0;
  std::vector<const kolm::valop*> todo{e.root()};
  while (!todo.empty()) {
    const kolm::valop* v = todo.back();
    todo.pop_back();
    ++nodes;
    for (const kolm::valop* c : v->children)
      if (c) todo.push_back(c);
  }
  state.counters["tree_nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_editor_press_after)->Arg(1)->Arg(8)->Arg(31)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
