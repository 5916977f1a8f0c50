#ifndef PW_BENCH_PANEL_REBUILD_HPP
#define PW_BENCH_PANEL_REBUILD_HPP

// Rebuilds a touched node without a window: a search traversal that looks
// for nothing still brings the node up to date, fitting its texts as a
// frame's rebuild does.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ostream>

#include "sg/cbk.hpp"
#include "sg/node.hpp"
#include "sg/search_action.hpp"

namespace pw::bench {

inline void rebuild(kolm::sg::node& n, std::ostream& out) {
  kolm::sg::search_action a(out);
  a.set_what(0);
  n.search(a);
}

// The key pressed the argument's number of times, then the rebuild measured
// of the panel marked touched again, its value unchanged; value_bytes is how
// much of the typing the value kept.
template <class Panel>
void press_then_rebuild(benchmark::State& state, Panel& a_panel, kolm::sg::cbk& a_key, std::ostream& out) {
  for (int64_t i = 0; i < state.range(0); ++i) a_key.action();
  rebuild(a_panel, out);
  for (auto _ : state) {
    a_panel.value.touch();
    rebuild(a_panel, out);
  }
  state.counters["value_bytes"] = static_cast<double>(a_panel.value.value().size());
}

}  // namespace pw::bench

#endif
