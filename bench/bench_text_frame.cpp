// One frame of text drawn into an Xvfb window through tarn::sg::render_GL (by
// the viewer base): 200 FreeType labels and 2,000 Hershey characters. The
// first frame after the scene is built opens the font of every label and
// tessellates its glyphs; the steady frame that follows with nothing touched
// draws the cached FreeType geometry (and lays the stroke text out again, as
// that node keeps nothing). The target is a steady frame at least 5 times
// faster than the first: "ratio" is first / steady in wall time, "cpu_ratio"
// the same in processor time of the whole process, "thread_ratio" in that of
// the drawing thread. Every steady frame must draw the pixels of the first,
// and the first must hold text.
//
// Needs DISPLAY (the bench command gives each benchmark a private Xvfb).

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sg/color.hpp"
#include "sg/group.hpp"
#include "sg/matrix.hpp"
#include "sg/tarn/text_freetype.hpp"
#include "sg/tarn/viewer.hpp"
#include "sg/text_hershey.hpp"
#include "support/gl_window.hpp"
#include "support/res_fonts.hpp"
#include "support/pixels.hpp"

namespace {

const unsigned W = 800;
const unsigned H = 600;
const int labels = 200;
const int hershey_nodes = 100;
const char* const hershey_line = "ABCDEFGHIJ0123456789";  // 20 characters per node: 2,000

using pw::bench::res_dir;

// The window and its current GLX context, for the whole run.
pw::test::gl_window& the_window() {
  static pw::test::gl_window w(W, H, "bench_text_frame", pw::test::display_from::environment);
  return w;
}

// the frame just drawn, and how many of its pixels are dark (text)
std::vector<unsigned char> drawn(std::size_t& dark) {
  const pw::test::pixels p = pw::test::pixels::from_gl(0, 0, W, H);
  dark = 0;
  for (std::size_t i = 0; i + 2 < p.bytes().size(); i += 3)
    dark += p.bytes()[i] < 100 && p.bytes()[i + 1] < 100 && p.bytes()[i + 2] < 100 ? 1 : 0;
  return p.bytes();
}

kolm::sg::matrix* at(float x, float y) {
  kolm::sg::matrix* m = new kolm::sg::matrix;
  kolm::mat4f t;
  t.set_translate(x, y, 0);
  m->mtx = t;
  return m;
}

// The scene: black text on white, labels in a 10 x 20 grid, stroke lines in a
// 4 x 25 grid.
std::unique_ptr<tarn::sg::viewer> scene(std::ostream& out) {
  std::unique_ptr<tarn::sg::viewer> v(new tarn::sg::viewer(out, W, H));
  v->clear_color() = kolm::colorf(1, 1, 1);
  kolm::sg::color* c = new kolm::sg::color;
  c->rgb = kolm::colorf(0, 0, 0);
  v->root().add(c);
  for (int i = 0; i < labels; i++) {
    kolm::sg::separator* s = new kolm::sg::separator;
    s->add(at(-0.95f + 0.19f * static_cast<float>(i % 10), 0.95f - 0.05f * static_cast<float>(i / 10)));
    tarn::sg::text_freetype* t = new tarn::sg::text_freetype;
    t->font = kolm::sg::font_arialbd_ttf();
    t->front_face = kolm::sg::cw;
    t->height = 0.025f;
    char text[32];
    std::snprintf(text, sizeof text, "Label %03d", i);
    t->strings.add(text);
    s->add(t);
    v->root().add(s);
  }
  for (int i = 0; i < hershey_nodes; i++) {
    kolm::sg::separator* s = new kolm::sg::separator;
    s->add(at(-0.95f + 0.5f * static_cast<float>(i % 4), -0.05f - 0.036f * static_cast<float>(i / 4)));
    kolm::sg::text_hershey* t = new kolm::sg::text_hershey;
    t->height = 0.012f;
    t->strings.add(hershey_line);
    s->add(t);
    v->root().add(s);
  }
  return v;
}

double cpu_ms(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

// Wall time of one call, the processor time of the whole process during it
// (the software renderer rasterises on threads of its own, which a busy
// machine may leave waiting: the processor time is the work done) and that of
// the drawing thread alone (the nodes and the submission of the arrays).
struct cost {
  double wall_ms = 0;
  double cpu_ms = 0;
  double thread_ms = 0;
  cost& operator+=(const cost& o) {
    wall_ms += o.wall_ms;
    cpu_ms += o.cpu_ms;
    thread_ms += o.thread_ms;
    return *this;
  }
  cost& operator/=(double n) {
    wall_ms /= n;
    cpu_ms /= n;
    thread_ms /= n;
    return *this;
  }
};

cost cost_of(const std::function<void()>& f) {
  double c0 = cpu_ms(CLOCK_PROCESS_CPUTIME_ID), t0 = cpu_ms(CLOCK_THREAD_CPUTIME_ID);
  auto w0 = std::chrono::steady_clock::now();
  f();
  cost c;
  c.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
  c.cpu_ms = cpu_ms(CLOCK_PROCESS_CPUTIME_ID) - c0;
  c.thread_ms = cpu_ms(CLOCK_THREAD_CPUTIME_ID) - t0;
  return c;
}

bool ready(benchmark::State& state) {
  if (!the_window().ok()) {
    state.SkipWithError(("no GLX window: " + the_window().messages()).c_str());
    return false;
  }
  setenv("TARN_FONT_PATH", res_dir().c_str(), 1);
  return true;
}

// Per iteration: a new scene (not timed), its first frame, then steady frames.
void BM_text_frame_first_then_steady(benchmark::State& state) {
  if (!ready(state)) return;
  const int steady_frames = 10;
  cost first_total, steady_total;
  std::ostringstream out;
  bool same = true;
  std::size_t dark = 0, steady_dark = 0;
  for (auto _ : state) {
    std::unique_ptr<tarn::sg::viewer> v = scene(out);
    cost first = cost_of([&] { v->render(); });
    state.PauseTiming();
    const std::vector<unsigned char> first_pixels = drawn(dark);
    state.ResumeTiming();
    cost steady;
    for (int k = 0; k < steady_frames; k++) steady += cost_of([&] { v->render(); });
    state.PauseTiming();
    same = same && drawn(steady_dark) == first_pixels;
    state.ResumeTiming();
    first_total += first;
    steady /= steady_frames;
    steady_total += steady;
    state.SetIterationTime(first.wall_ms / 1000.0);
  }
  if (!out.str().empty()) {
    state.SkipWithError(("the scene wrote: " + out.str()).c_str());
    return;
  }
  if (!same || dark < 1000) {
    state.SkipWithError(same ? "the first frame shows no text" : "a steady frame differs from the first");
    return;
  }
  state.counters["dark_pixels"] = double(dark);
  const double n = static_cast<double>(state.iterations());
  state.counters["first_ms"] = first_total.wall_ms / n;
  state.counters["steady_ms"] = steady_total.wall_ms / n;
  state.counters["ratio"] = first_total.wall_ms / steady_total.wall_ms;
  state.counters["first_cpu_ms"] = first_total.cpu_ms / n;
  state.counters["steady_cpu_ms"] = steady_total.cpu_ms / n;
  state.counters["cpu_ratio"] = first_total.cpu_ms / steady_total.cpu_ms;
  state.counters["thread_ratio"] = first_total.thread_ms / steady_total.thread_ms;
}
BENCHMARK(BM_text_frame_first_then_steady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The steady frame alone, many times over one scene.
void BM_text_frame_steady(benchmark::State& state) {
  if (!ready(state)) return;
  std::ostringstream out;
  std::unique_ptr<tarn::sg::viewer> v = scene(out);
  v->render();
  for (auto _ : state) v->render();
  if (!out.str().empty()) state.SkipWithError(("the scene wrote: " + out.str()).c_str());
}
BENCHMARK(BM_text_frame_steady)->Unit(benchmark::kMillisecond);

}  // namespace
