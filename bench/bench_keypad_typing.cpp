// What one key press costs the keypad and the colour chooser as their text
// grows: a press that changes the value marks the panel for rebuilding, and
// the next traversal rebuilds every key and the result line. The argument is
// the number of presses made before the measured rebuild (the panel marked
// touched again each time); past the bounds (64 typed characters, of which
// the result line shows 32) the cost must stay flat.
//
// No window: the rebuild runs in a search traversal, which fits the texts as
// a frame's rebuild does, without drawing.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "panels/tarn/colors.hpp"
#include "panels/tarn/numeric.hpp"
#include "support/res_fonts.hpp"
#include "support/panel_rebuild.hpp"

namespace {

using pw::bench::rebuild;

void BM_keypad_press_after(benchmark::State& state) {
  pw::bench::use_build_fonts();
  std::ostringstream out;
  tarn::sg::numeric k;
  k.width = 1.0f;
  k.height = 1.2f;
  k.type = kolm::sg::number_real;
  tarn::sg::numeric::button_cbk key(k, "7");
  pw::bench::press_then_rebuild(state, k, key, out);
}
BENCHMARK(BM_keypad_press_after)->Arg(8)->Arg(64)->Arg(1024)->Arg(8192)->Unit(benchmark::kMicrosecond);

// The chooser's value set by its owner to a text of that many bytes.
void BM_colors_rebuild_with_value(benchmark::State& state) {
  pw::bench::use_build_fonts();
  std::ostringstream out;
  tarn::sg::colors c;
  c.width = 1.6f;
  c.height = 1.0f;
  c.value = std::string(static_cast<std::size_t>(state.range(0)), '7');
  rebuild(c, out);
  for (auto _ : state) {
    c.value.touch();
    rebuild(c, out);
  }
}
BENCHMARK(BM_colors_rebuild_with_value)->Arg(8)->Arg(64)->Arg(8192)->Unit(benchmark::kMicrosecond);

}  // namespace
