// One frame of the full interface of the viewer frame in a 700 x 990 Xvfb
// window: the main menu with a 5-item list, the corner buttons and a warning
// on top. "rebuilt" marks the interface for rebuilding before each frame, as
// a push on the panel stack or a resize does; "redrawn" draws the same frame
// again with nothing marked, which rebuilds nothing (the counter
// rebuilds_per_frame reads how many rebuilds the redrawn frames made).
//
// Needs DISPLAY (the bench command gives each benchmark a private Xvfb).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "support/gl_window.hpp"
#include "support/res_fonts.hpp"
#include "viewer/tarn/gui_viewer.hpp"

namespace {

const unsigned W = 700;
const unsigned H = 990;

using pw::bench::res_dir;

pw::test::gl_window& the_window() {
  static pw::test::gl_window w(W, H, "bench_gui_frame", pw::test::display_from::environment);
  return w;
}

// The viewer of the benchmark; it counts its rebuilds.
class bench_viewer : public tarn::sg::gui_viewer {
 public:
  explicit bench_viewer(std::ostream& out) : tarn::sg::gui_viewer(out, W, H, false) {}
  void win_render() override { render(); }
  kolm::sg::node* create_home_menu() override {
    tarn::sg::list* l = new tarn::sg::list;
    l->back_color = back_color;
    for (int i = 0; i < 5; ++i)
      l->add("item " + std::to_string(i), create_gui_cbk(kolm::sg::action_reset_camera), false);
    return l;
  }
  void render() override {
    if (gui_changed.touched()) ++rebuilds;
    tarn::sg::gui_viewer::render();
  }
  long rebuilds = 0;
};

// the home menu, then a warning over it
void fill(bench_viewer& v) {
  v.res_dir = res_dir();
  v.panel_stack.emplace_back(v.create_home_menu());
  v.map_warn("kolm::net::http::fetch failed", true);
  v.render();
}

bool ready(benchmark::State& state) {
  if (!the_window().ok()) {
    state.SkipWithError(("no GLX window: " + the_window().messages()).c_str());
    return false;
  }
  setenv("TARN_FONT_PATH", res_dir().c_str(), 1);
  return true;
}

void BM_gui_frame_rebuilt(benchmark::State& state) {
  if (!ready(state)) return;
  std::ostringstream out;
  bench_viewer v(out);
  fill(v);
  for (auto _ : state) {
    v.gui_changed.touch();
    v.render();
  }
  state.counters["rebuilds_per_frame"] = double(v.rebuilds - 1) / double(state.iterations());
  if (!out.str().empty()) state.SkipWithError(("the viewer wrote: " + out.str()).c_str());
}
BENCHMARK(BM_gui_frame_rebuilt)->Unit(benchmark::kMillisecond);

void BM_gui_frame_redrawn(benchmark::State& state) {
  if (!ready(state)) return;
  std::ostringstream out;
  bench_viewer v(out);
  fill(v);
  v.render();
  long before = v.rebuilds;
  for (auto _ : state) v.render();
  state.counters["rebuilds_per_frame"] = double(v.rebuilds - before) / double(state.iterations());
  if (!out.str().empty()) state.SkipWithError(("the viewer wrote: " + out.str()).c_str());
}
BENCHMARK(BM_gui_frame_redrawn)->Unit(benchmark::kMillisecond);

}  // namespace
