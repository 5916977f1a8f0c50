// The status-image refresh against a local nginx on 127.0.0.1:80 of a private
// network namespace, for a 1000 x 500 and a 4096 x 4096 RGB image:
// - refresh to frame: one refresh and the first frame of the new image drawn
//   in a real window (download, decode, texture, upload, draw), against a
//   bare download plus a bare libpng decode of the same file;
// - 1,000 refreshes in-process: resident memory and open descriptors after
//   the first 100 and after all of them;
// - the program itself on the display: CPU ticks while it waits 60 s between
//   two refreshes, and its peak resident memory showing the large image.
// Side by side, feh --reload (a peer image viewer) on the same server and
// images: its CPU while waiting, per refresh, and its peak memory; the
// program's per-refresh CPU is measured the same way, over ten periods of 1 s.
// Needs a display (make.sh bench gives a private Xvfb) and the namespace.

#include <benchmark/benchmark.h>

// gtest before Xlib, whose None macro it would meet
#include "support/gl_window.hpp"
#include "support/nginx_server.hpp"
#include "support/private_xvfb.hpp"
#include "support/server_process.hpp"
#include "support/temp_dir.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tarn/orv1.hpp"
#include "app/tarn/pagewatch.hpp"
#include "data/http.hpp"
#include "data/tarn/png.hpp"

namespace {

const unsigned WW = 700, WH = 990;

bool write_png(const std::string& path, unsigned int w, unsigned int h) {
  std::vector<unsigned char> px(std::size_t(w) * h * 3);
  // a smooth picture with some texture, as status images are
  for (unsigned int y = 0; y < h; ++y)
    for (unsigned int x = 0; x < w; ++x) {
      unsigned char* p = &px[(std::size_t(y) * w + x) * 3];
      p[0] = (unsigned char)(x * 255 / w);
      p[1] = (unsigned char)(y * 255 / h);
      p[2] = (unsigned char)(((x / 16) ^ (y / 16)) & 1 ? 200 : 40);
    }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = tarn::png::write_file(f, px.data(), w, h, 3);
  return std::fclose(f) == 0 && ok;
}

struct site {
  site() : www("bench-www") {
    ::mkdir(www.file("s").c_str(), 0755);
    ::mkdir(www.file("l").c_str(), 0755);
    ok = write_png(www.file("s/orv1.png"), 1000, 500) && write_png(www.file("l/orv1.png"), 4096, 4096);
    server.reset(new pw::test::nginx_server(www.path(), 80));
    ok = ok && server->running();
  }
  pw::test::temp_dir www;
  std::unique_ptr<pw::test::nginx_server> server;
  bool ok = false;
};
site& the_site() {
  static site s;
  return s;
}

std::string url_of(int size) { return size ? "http://127.0.0.1/l/orv1.png" : "http://127.0.0.1/s/orv1.png"; }

pw::test::gl_window& the_window() {
  static pw::test::gl_window w(WW, WH, "bench_net_refresh", pw::test::display_from::environment);
  return w;
}

std::string program_path();
// the build's resources beside its bin/
std::string res_path() {
  std::string p = program_path();
  return p.substr(0, p.rfind("/bin/")) + "/res";
}

// the application drawing into the benchmark's window
class window_app : public Pagewatch::main {
 public:
  window_app(std::ostream& out, const std::string& tmp) : Pagewatch::main(out, "", res_path(), "", tmp, false, 0) {
    set_size(WW, WH);
  }
  void win_render() override {
    the_window().make_current();
    render();
    the_window().swap();
  }
};

void BM_refresh_to_frame(benchmark::State& state) {
  if (!the_site().ok || !the_window().ok()) {
    state.SkipWithError("no server or no window");
    return;
  }
  tarn::cbk::orv1::url() = url_of(int(state.range(0)));
  pw::test::temp_dir tmp("bench-tmp");
  std::ostringstream out;
  window_app app(out, tmp.path());
  for (auto _ : state) {
    tarn::cbk::orv1::refresh(app);
    app.win_render();
  }
  if (app.dynamic_sep.children().size() != 1 || !out.str().empty()) state.SkipWithError(out.str().c_str());
}
BENCHMARK(BM_refresh_to_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_bare_download_and_decode(benchmark::State& state) {
  if (!the_site().ok) {
    state.SkipWithError("no server");
    return;
  }
  const std::string path = int(state.range(0)) ? "/l/orv1.png" : "/s/orv1.png";
  pw::test::temp_dir tmp("bench-tmp");
  std::ostringstream out;
  for (auto _ : state) {
    kolm::net::http c(out, false);
    c.connect("127.0.0.1", 80, 0, 0);
    c.host = "127.0.0.1";
    c.fetch(path, tmp.file("orv1.png"));
    unsigned int w, h, bpp;
    unsigned char* b = tarn::png::read(out, tmp.file("orv1.png"), w, h, bpp);
    benchmark::DoNotOptimize(b);
    delete[] b;
    std::remove(tmp.file("orv1.png").c_str());
  }
}
BENCHMARK(BM_bare_download_and_decode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

long rss_kb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.compare(0, 6, "VmRSS:") == 0) return std::stol(line.substr(6));
  return 0;
}
int open_fds() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d)) ++n;
    ::closedir(d);
  }
  return n - 3;  // ".", ".." and the directory's own
}

void BM_thousand_refreshes(benchmark::State& state) {
  if (!the_site().ok || !the_window().ok()) {
    state.SkipWithError("no server or no window");
    return;
  }
  tarn::cbk::orv1::url() = url_of(0);
  pw::test::temp_dir tmp("bench-tmp");
  std::ostringstream out;
  window_app app(out, tmp.path());
  long rss100 = 0, rss1000 = 0;
  int fd100 = 0, fd1000 = 0;
  for (auto _ : state) {
    for (int i = 1; i <= 1000; ++i) {
      tarn::cbk::orv1::refresh(app);
      app.win_render();
      if (i == 100) {
        rss100 = rss_kb();
        fd100 = open_fds();
      }
    }
    rss1000 = rss_kb();
    fd1000 = open_fds();
  }
  state.counters["rss_kb_at_100"] = double(rss100);
  state.counters["rss_kb_at_1000"] = double(rss1000);
  state.counters["rss_growth_pct"] = rss100 ? 100.0 * double(rss1000 - rss100) / double(rss100) : 0.0;
  state.counters["fds_at_100"] = fd100;
  state.counters["fds_at_1000"] = fd1000;
}
BENCHMARK(BM_thousand_refreshes)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// ---- the program itself

std::string program_path() {
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n <= 0) return "";
  self[n] = 0;
  std::string dir(self);
  dir = dir.substr(0, dir.rfind('/'));
  return dir + "/../bin/pagewatch";
}

// user and system ticks of a process, and its peak resident memory in kB
bool proc_stats(pid_t pid, long& ticks, long& hwm_kb) {
  std::ifstream st("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(st)), std::istreambuf_iterator<char>());
  std::size_t p = s.rfind(')');
  if (p == std::string::npos) return false;
  std::istringstream in(s.substr(p + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15; ++i) {
    in >> f;
    if (i == 14) utime = std::stol(f);
    if (i == 15) stime = std::stol(f);
  }
  ticks = utime + stime;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  hwm_kb = 0;
  while (std::getline(status, line))
    if (line.compare(0, 6, "VmHWM:") == 0) hwm_kb = std::stol(line.substr(6));
  return true;
}

Window find_window(Display* d) {
  Window r, parent, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  XQueryTree(d, DefaultRootWindow(d), &r, &parent, &children, &n);
  for (unsigned int i = 0; i < n && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      if (std::string(name) == "Pagewatch") found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

bool click(Window w, int x, int y) {
  return pw::test::run_program({"xdotool", "mousemove", "--window", std::to_string(w), std::to_string(x),
                                std::to_string(y), "click", "1"}) == 0;
}

// start, the keypad's digits, Ok: a refresh now, then every period
bool start_program(pw::test::server_process& p, Display* d, const std::string& url, const std::string& digits,
                   Window& w) {
  pw::test::temp_dir home("bench-home");
  if (!p.make_folder("bench-program")) return false;
  if (!p.spawn(program_path(), {program_path(), "-url=" + url}, {"HOME=" + home.path()})) return false;
  w = 0;
  for (int i = 0; i < 400 && !w; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    w = find_window(d);
  }
  if (!w) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  click(w, 350, 198);  // start
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  if (!digits.empty()) {
    click(w, 470, 190);  // the value: the keypad
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (char c : digits) {
      // 7 8 9 / 4 5 6 / 1 2 3 rows, 0 below 1
      int k = c - '0';
      int col = k == 0 ? 0 : (k - 1) % 3;
      int row = k == 0 ? 3 : 2 - (k - 1) / 3;
      click(w, 233 + col * 117, 272 + row * 83);
    }
    click(w, 466, 602);  // the keypad's Ok
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  click(w, 200, 272);  // the form's Ok
  return true;
}

void BM_program_idle_cpu_60s(benchmark::State& state) {
  Display* d = XOpenDisplay(nullptr);
  if (!the_site().ok || !d) {
    state.SkipWithError("no server or no display");
    return;
  }
  long idle_ticks = -1;
  for (auto _ : state) {
    pw::test::server_process p(false);
    Window w;
    if (!start_program(p, d, url_of(0), "99", w)) {
      state.SkipWithError("the program did not start");
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the first refresh drawn
    long t0 = 0, t1 = 0, hwm = 0;
    proc_stats(p.pid(), t0, hwm);
    std::this_thread::sleep_for(std::chrono::seconds(60));
    proc_stats(p.pid(), t1, hwm);
    idle_ticks = t1 - t0;
    p.stop();
  }
  XCloseDisplay(d);
  state.counters["ticks_in_60s"] = double(idle_ticks);
}
BENCHMARK(BM_program_idle_cpu_60s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_program_peak_rss_4096(benchmark::State& state) {
  Display* d = XOpenDisplay(nullptr);
  if (!the_site().ok || !d) {
    state.SkipWithError("no server or no display");
    return;
  }
  long hwm = 0;
  for (auto _ : state) {
    pw::test::server_process p(false);
    Window w;
    if (!start_program(p, d, url_of(1), "", w)) {
      state.SkipWithError("the program did not start");
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(5));
    long t = 0;
    proc_stats(p.pid(), t, hwm);
    p.stop();
  }
  XCloseDisplay(d);
  state.counters["peak_rss_kb"] = double(hwm);
}
BENCHMARK(BM_program_peak_rss_4096)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// ticks of a process over a while after a settling time
long ticks_over(pid_t pid, int settle_s, int measure_s, long* hwm_kb = nullptr) {
  std::this_thread::sleep_for(std::chrono::seconds(settle_s));
  long t0 = 0, t1 = 0, hwm = 0;
  proc_stats(pid, t0, hwm);
  std::this_thread::sleep_for(std::chrono::seconds(measure_s));
  proc_stats(pid, t1, hwm);
  if (hwm_kb) *hwm_kb = hwm;
  return t1 - t0;
}

void BM_program_cpu_per_refresh(benchmark::State& state) {
  Display* d = XOpenDisplay(nullptr);
  if (!the_site().ok || !d) {
    state.SkipWithError("no server or no display");
    return;
  }
  long ticks = 0;
  for (auto _ : state) {
    pw::test::server_process p(false);
    Window w;
    if (!start_program(p, d, url_of(int(state.range(0))), "1", w)) {
      state.SkipWithError("the program did not start");
      break;
    }
    ticks = ticks_over(p.pid(), 3, 10);
    p.stop();
  }
  XCloseDisplay(d);
  state.counters["ms_cpu_per_refresh"] = double(ticks) * 1000.0 / double(::sysconf(_SC_CLK_TCK)) / 10.0;
}
BENCHMARK(BM_program_cpu_per_refresh)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// feh fitting the image to a window of the same size, reloading every period
bool start_feh(pw::test::server_process& p, const std::string& url, int period) {
  const char* feh = pw::test::find_program({"/usr/bin/feh"});
  if (!feh || !p.make_folder("bench-feh")) return false;
  return p.spawn(feh, {"feh", "-g", "700x990", "-Z", "--reload", std::to_string(period), url});
}

void BM_feh_idle_cpu_60s(benchmark::State& state) {
  if (!the_site().ok) {
    state.SkipWithError("no server");
    return;
  }
  long ticks = -1;
  for (auto _ : state) {
    pw::test::server_process p(false);
    if (!start_feh(p, url_of(0), 99)) {
      state.SkipWithError("no feh");
      break;
    }
    ticks = ticks_over(p.pid(), 3, 60);
    p.stop();
  }
  state.counters["ticks_in_60s"] = double(ticks);
}
BENCHMARK(BM_feh_idle_cpu_60s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_feh_cpu_per_refresh(benchmark::State& state) {
  if (!the_site().ok) {
    state.SkipWithError("no server");
    return;
  }
  long ticks = 0;
  for (auto _ : state) {
    pw::test::server_process p(false);
    if (!start_feh(p, url_of(int(state.range(0))), 1)) {
      state.SkipWithError("no feh");
      break;
    }
    ticks = ticks_over(p.pid(), 3, 10);
    p.stop();
  }
  state.counters["ms_cpu_per_refresh"] = double(ticks) * 1000.0 / double(::sysconf(_SC_CLK_TCK)) / 10.0;
}
BENCHMARK(BM_feh_cpu_per_refresh)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_feh_peak_rss_4096(benchmark::State& state) {
  if (!the_site().ok) {
    state.SkipWithError("no server");
    return;
  }
  long hwm = 0;
  for (auto _ : state) {
    pw::test::server_process p(false);
    if (!start_feh(p, url_of(1), 99)) {
      state.SkipWithError("no feh");
      break;
    }
    ticks_over(p.pid(), 5, 0, &hwm);
    p.stop();
  }
  state.counters["peak_rss_kb"] = double(hwm);
}
BENCHMARK(BM_feh_peak_rss_4096)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
