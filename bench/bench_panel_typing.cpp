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
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "panels/tarn/edvalop.hpp"
#include "panels/tarn/keyboard.hpp"
#include "sg/search_action.hpp"

namespace {

void use_build_fonts() {
  if (std::getenv("TARN_FONT_PATH")) return;
  std::string dir = "res";
  if (const char* d = std::getenv("PAGEWATCH_RES_DIR")) {
    dir = d;
  } else {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
      std::string path(exe, static_cast<std::size_t>(n));
      dir = path.substr(0, path.rfind('/')) + "/../res";
    }
  }
  setenv("TARN_FONT_PATH", dir.c_str(), 1);
}

void rebuild(kolm::sg::node& n, std::ostream& out) {
  kolm::sg::search_action a(out);
  a.set_what(0);
  n.search(a);
}

void BM_keyboard_press_after(benchmark::State& state) {
  use_build_fonts();
  std::ostringstream out;
  tarn::sg::keyboard k;
  k.width = 1.9f;
  k.height = 1.0f;
  tarn::sg::keyboard::button_cbk key(k, "a");
  for (int64_t i = 0; i < state.range(0); ++i) key.action();
  rebuild(k, out);
  for (auto _ : state) {
    k.value.touch();
    rebuild(k, out);
  }
  state.counters["value_bytes"] = static_cast<double>(k.value.value().size());
}
BENCHMARK(BM_keyboard_press_after)->Arg(8)->Arg(64)->Arg(1024)->Arg(8192)->Unit(benchmark::kMicrosecond);

void BM_editor_press_after(benchmark::State& state) {
  use_build_fonts();
  std::ostringstream out;
  tarn::sg::edvalop e;
  e.width = 1.9f;
  e.height = 1.5f;
  tarn::sg::edvalop::_cbk plus(e, out, 26);
  for (int64_t i = 0; i < state.range(0); ++i) plus.action();
  rebuild(e, out);
  for (auto _ : state) {
    e.width.touch();
    rebuild(e, out);
  }
  std::size_t nodes = 0;
  std::vector<const kolm::valop*> todo{e.root};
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
