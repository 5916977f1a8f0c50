// The program's main loop while the server stalls, and while nothing happens.
// The real program runs on an Xvfb of the benchmark's own, in the private
// network namespace, refreshing from a server on 127.0.0.1:80 that accepts
// and never answers (a second connection waits in its backlog, unanswered
// as well):
// - Expose response: a window of the benchmark's covers part of the
//   program's window, is painted in a colour the program never draws, and
//   goes; the time from its unmapping until the program's window no longer
//   shows that colour there (the program has redrawn the uncovered area) is
//   one trial. 100 trials; the counters give the median, the 99th percentile
//   and the worst, in ms, and the trials that saw no redraw within 2 s.
//   Goal: p99 <= 50 ms.
// - CPU while idle: the program's user and system ticks over 5 s on its home
//   menu, and over 5 s in full screen once its pointer has hidden. Goal: 0.
// Needs the namespace (make.sh bench gives it).

#include <benchmark/benchmark.h>

// gtest before Xlib, whose None macro it would meet
#include "support/pixels.hpp"
#include "support/program_process.hpp"
#include "support/private_xvfb.hpp"
#include "support/program_window.hpp"
#include "support/scripted_listener.hpp"
#include "support/server_process.hpp"
#include "support/temp_dir.hpp"

#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

using pw::bench::proc_ticks;
using pw::bench::program_path;

// the display, and the server that never answers
struct bench_env {
  bench_env() {
    if (!xvfb.ok()) {
      why = "no Xvfb: " + xvfb.why();
      return;
    }
    use.reset(new pw::test::scoped_display(xvfb));
    display = XOpenDisplay(nullptr);
    if (!display) {
      why = "no display";
      return;
    }
    pw::test::ignore_x_errors();
    bool listening = stalled.start(80, 1, [this](int fd, std::size_t) {
      // reads nothing, answers nothing, until the server goes
      stalled.hold();
      ::close(fd);
      return false;
    });
    if (!listening) {
      why = "can't listen on 127.0.0.1:80 (not in a network namespace?)";
      return;
    }
    ok = true;
  }
  ~bench_env() {
    if (display) XCloseDisplay(display);
  }
  pw::test::private_xvfb xvfb{{}, "", "1280x1024x24", true};
  std::unique_ptr<pw::test::scoped_display> use;
  Display* display = nullptr;
  pw::test::scripted_listener stalled;
  bool ok = false;
  std::string why;
};
bench_env& the_env() {
  static bench_env e;
  return e;
}

struct running_program {
  running_program(Display* d, const std::vector<std::string>& options) {
    pw::test::wait_no_window(d, "Pagewatch");
    std::vector<std::string> argv{program_path()};
    argv.insert(argv.end(), options.begin(), options.end());
    if (!proc.make_folder("bench-program") || !proc.spawn(argv[0], argv, {"HOME=" + home.path()})) return;
    window = pw::test::wait_viewable_window(d, "Pagewatch", 20000, [this] { return proc.running(); });
  }
  pw::test::temp_dir home{"bench-home"};
  pw::test::server_process proc{false};
  Window window = 0;
};

const pw::test::rgb s_magenta{1, 0, 1};

bool magenta_at(Display* d, Window w, int x, int y) {
  XImage* im = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!im) return false;
  unsigned long p = XGetPixel(im, 0, 0);
  XDestroyImage(im);
  return ((p >> 16) & 0xff) > 0xf0 && ((p >> 8) & 0xff) < 0x10 && (p & 0xff) > 0xf0;
}

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t i = std::size_t(q * double(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void BM_expose_during_stalled_download(benchmark::State& state) {
  bench_env& e = the_env();
  if (!e.ok) {
    state.SkipWithError(e.why.c_str());
    return;
  }
  Display* d = e.display;
  // a refresh at once, stalled for good; the period's next ones find it
  // under way
  running_program p(d, {"-url=http://127.0.0.1/stall/orv1.png", "-period=1"});
  if (!p.window) {
    state.SkipWithError("the program showed no window");
    return;
  }
  if (!e.stalled.wait_done(20000)) {
    state.SkipWithError("the program never connected");
    return;
  }

  // the cover: over the window's middle, override-redirect, magenta
  XSetWindowAttributes a;
  std::memset(&a, 0, sizeof(a));
  a.override_redirect = True;
  a.background_pixel = 0xff00ff;
  Window cover = XCreateWindow(d, DefaultRootWindow(d), 200, 300, 300, 300, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  std::vector<double> ms;
  int missed = 0;
  // inside the cover, read from the screen (the program's window is at 0, 0),
  // where the cover's colour stays until the program draws there
  const int px = 350, py = 450;
  const Window root = DefaultRootWindow(d);
  for (auto _ : state) {
    for (int trial = 0; trial < 100; ++trial) {
      XMapRaised(d, cover);
      XSync(d, False);
      auto until = clock_type::now() + std::chrono::seconds(2);
      while (!magenta_at(d, root, px, py) && clock_type::now() < until) {
      }
      auto t0 = clock_type::now();
      XUnmapWindow(d, cover);
      XFlush(d);
      until = t0 + std::chrono::seconds(2);
      bool redrawn = false;
      while (clock_type::now() < until) {
        if (!magenta_at(d, root, px, py)) {
          redrawn = true;
          break;
        }
      }
      double t = std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
      ms.push_back(t);
      if (!redrawn) ++missed;
      // a loop that is blocked stays blocked: enough to say so
      if (missed >= 5) break;
    }
    state.SetIterationTime(percentile(ms, 0.99) / 1000.0);
  }
  XDestroyWindow(d, cover);
  XSync(d, False);
  state.counters["p50_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  state.counters["worst_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
  state.counters["missed"] = missed;
  state.counters["trials"] = double(ms.size());
  bool alive = p.proc.wait_exit(0) == -1;
  if (!alive) state.SkipWithError("the program ended during the trials");
  if (percentile(ms, 0.99) > 50.0) state.SetLabel("over the 50 ms goal");
}
BENCHMARK(BM_expose_during_stalled_download)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_idle_cpu(benchmark::State& state) {
  bench_env& e = the_env();
  if (!e.ok) {
    state.SkipWithError(e.why.c_str());
    return;
  }
  const bool full = state.range(0) != 0;
  std::vector<std::string> options;
  if (full) options.push_back("-full_screen");
  running_program p(e.display, options);
  if (!p.window) {
    state.SkipWithError("the program showed no window");
    return;
  }
  // the first frame drawn, and in full screen the pointer hidden (3 s still)
  if (!full) pw::test::wait_window_pixel(e.display, p.window, 350, 198, pw::test::menu_orange);
  std::this_thread::sleep_for(std::chrono::milliseconds(full ? 4000 : 1000));
  long before = 0, after = 0;
  for (auto _ : state) {
    if (!proc_ticks(p.proc.pid(), before)) break;
    std::this_thread::sleep_for(std::chrono::seconds(5));
    if (!proc_ticks(p.proc.pid(), after)) break;
  }
  state.counters["ticks_in_5s"] = double(after - before);
  if (after != before) state.SetLabel("not idle");
}
BENCHMARK(BM_idle_cpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
