// Long runs against a failing server on 127.0.0.1:80 of a private network
// namespace, for memory or descriptors that grow with each refresh:
// - 10,000 refreshes in process (tarn::cbk::orv1::refresh, synchronous)
//   against a scripted server whose answers mix a good image, a 500 and a
//   body cut short: resident memory, open descriptors and the panel stack
//   after 1,000 and after 10,000; goal: flat within 1 %;
// - the program itself (bin/pagewatch) on an Xvfb of its own, refreshing
//   once per SIGUSR1 against a server that answers 500 to everything:
//   1,000 failed refreshes, its resident memory after 100 and after 1,000;
//   goal: within 1 %.
// Release build: the sanitizers' quarantine grows memory by itself.

#include <benchmark/benchmark.h>

// before Xlib: its None and Bool macros break gtest's templates
#include "support/private_xvfb.hpp"
#include "support/program_process.hpp"
#include "support/program_window.hpp"
#include "support/res_fonts.hpp"
#include "support/scripted_listener.hpp"
#include "support/server_process.hpp"
#include "support/temp_dir.hpp"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tarn/orv1.hpp"
#include "app/tarn/pagewatch.hpp"
#include "core/strings.hpp"
#include "data/tarn/png.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

// ---- what both runs share

long rss_kb_of(pid_t pid) { return pw::bench::proc_status_kb(pid, "VmRSS"); }
long rss_kb() { return rss_kb_of(::getpid()); }
using pw::bench::open_fds;
double pct(long from, long to) { return from ? 100.0 * double(to - from) / double(from) : 0.0; }

// reads a request up to its blank line (bounded), so that the client's
// whole request is in before the answer
bool read_request(const pw::test::scripted_listener& l, int fd) {
  std::string got;
  char b[4096];
  while (got.find("\r\n\r\n") == std::string::npos && got.size() < 65536) {
    if (!l.wait_fd(fd, POLLIN, 10000)) return false;
    ssize_t n = ::recv(fd, b, sizeof(b), 0);
    if (n <= 0) return false;
    got.append(b, std::size_t(n));
  }
  return true;
}

const std::string s_500 =
    "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\nContent-Length: 21\r\n"
    "Connection: close\r\n\r\n<h1>server error</h1>";

// an answering server on port 80 playing count connections, answer(i)
// the bytes of the i-th and whether to send them whole
class answering_server {
 public:
  using answer_fn = std::function<std::string(std::size_t i, std::size_t& cut)>;
  answering_server(std::size_t count, answer_fn answer) : m_answer(std::move(answer)) {
    m_ok = m_listener.start(80, count, [this](int fd, std::size_t i) {
      if (read_request(m_listener, fd)) {
        std::size_t cut = 0;
        std::string a = m_answer(i, cut);
        pw::test::send_all(fd, cut ? a.substr(0, cut) : a);
      }
      ::close(fd);
      m_played++;
      return true;
    });
  }
  bool ok() const { return m_ok; }
  std::size_t played() const { return m_played; }

 private:
  answer_fn m_answer;
  std::atomic<std::size_t> m_played{0};
  bool m_ok = false;
  // last: its thread ends before the rest goes
  pw::test::scripted_listener m_listener;
};

// ---- 10,000 refreshes in process

using pw::bench::program_path;

// the application without a window: the refresh's memory, not the GPU's
class headless_app : public Pagewatch::main {
 public:
  headless_app(std::ostream& out, const std::string& tmp)
      : Pagewatch::main(out, "", pw::bench::res_dir(), "", tmp, false, 0) {
    set_size(700, 990);
  }
  void win_render() override {}
};

bool png_bytes(unsigned int w, unsigned int h, std::string& bytes) {
  pw::test::temp_dir d("bench-png");
  std::vector<unsigned char> px(std::size_t(w) * h * 3);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = (unsigned char)(i * 7);
  std::string p = d.file("orv1.png");
  FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) return false;
  bool ok = tarn::png::write_file(f, px.data(), w, h, 3);
  if (std::fclose(f) != 0 || !ok) return false;
  std::ifstream in(p, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !bytes.empty();
}

// PAGEWATCH_BENCH_REFRESHES: a shorter run, for a look at the rate
int refreshes(int standard) {
  const char* e = std::getenv("PAGEWATCH_BENCH_REFRESHES");
  int n = e ? std::atoi(e) : 0;
  return n > 0 ? n : standard;
}

void BM_ten_thousand_mixed_refreshes(benchmark::State& state) {
  const int total = refreshes(10000);
  const int first = total / 10;
  std::string image;
  if (!png_bytes(200, 100, image)) {
    state.SkipWithError("no image");
    return;
  }
  const std::string good =
      "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(image.size()) +
      "\r\nConnection: close\r\n\r\n" + image;
  // in turns: good, 500, cut in the middle of the body, good, 500
  answering_server server(std::size_t(total), [&](std::size_t i, std::size_t& cut) -> std::string {
    switch (i % 5) {
      case 1:
      case 4: return s_500;
      case 2: cut = good.size() - image.size() / 2; return good;
      default: return good;
    }
  });
  if (!server.ok()) {
    state.SkipWithError("no server on 127.0.0.1:80 (run in a network namespace)");
    return;
  }
  tarn::cbk::orv1::url() = "http://127.0.0.1/orv1.png";
  pw::test::temp_dir tmp("bench-tmp");
  kolm::nostream out;
  headless_app app(out, tmp.path());
  long rss1000 = 0, rss10000 = 0;
  int fd1000 = 0, fd10000 = 0;
  std::size_t panels1000 = 0, panels10000 = 0;
  int images = 0;
  for (auto _ : state) {
    for (int i = 1; i <= total; ++i) {
      // emptied first, so that a shown image is the refresh's own (as the
      // refresh itself empties it before it shows one)
      app.dynamic_sep.clear();
      tarn::cbk::orv1::refresh(app);
      if (!app.dynamic_sep.children().empty()) images++;
      if (i == first) {
        rss1000 = rss_kb();
        fd1000 = open_fds();
        panels1000 = app.panel_stack.size();
      }
    }
    rss10000 = rss_kb();
    fd10000 = open_fds();
    panels10000 = app.panel_stack.size();
  }
  if (server.played() != std::size_t(total)) {
    state.SkipWithError(
        ("the server played " + std::to_string(server.played()) + " answers, not " + std::to_string(total)).c_str());
    return;
  }
  // two answers in five are good: the other three must not show one
  if (images != total / 5 * 2) {
    state.SkipWithError(("images shown: " + std::to_string(images) + ", not " + std::to_string(total / 5 * 2)).c_str());
    return;
  }
  state.counters["images_shown"] = images;
  state.counters["rss_kb_at_1000"] = double(rss1000);
  state.counters["rss_kb_at_10000"] = double(rss10000);
  state.counters["rss_growth_pct"] = pct(rss1000, rss10000);
  state.counters["fds_at_1000"] = fd1000;
  state.counters["fds_at_10000"] = fd10000;
  state.counters["panels_at_1000"] = double(panels1000);
  state.counters["panels_at_10000"] = double(panels10000);
  state.counters["flat_within_1pct"] = pct(rss1000, rss10000) <= 1.0 && fd10000 <= fd1000 ? 1 : 0;
}
BENCHMARK(BM_ten_thousand_mixed_refreshes)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// ---- the program, 1,000 failed refreshes driven by SIGUSR1

void BM_program_thousand_failed_refreshes(benchmark::State& state) {
  const std::size_t total = 1000;
  // the first refresh is the one of "start"
  answering_server server(total + 1, [](std::size_t, std::size_t&) { return s_500; });
  if (!server.ok()) {
    state.SkipWithError("no server on 127.0.0.1:80 (run in a network namespace)");
    return;
  }
  pw::test::private_xvfb xvfb{{}, "", "1280x1024x24", true};
  if (!xvfb.ok()) {
    state.SkipWithError(("no Xvfb: " + xvfb.why()).c_str());
    return;
  }
  pw::test::scoped_display use(xvfb);
  pw::test::ignore_x_errors();
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    state.SkipWithError("no display");
    return;
  }
  pw::test::temp_dir home("bench-home");
  pw::test::server_process p(false);
  std::string why;
  long rss100 = 0, rss1000 = 0;
  std::size_t done = 0;
  // reaps the program once it has ended
  auto alive = [&p] {
    p.wait_exit(0);
    return p.running();
  };
  for (auto _ : state) {
    if (!p.make_folder("bench-program") ||
        !p.spawn(program_path(), {program_path(), "-url=http://127.0.0.1/orv1.png"}, {"HOME=" + home.path()})) {
      why = "the program did not start";
      break;
    }
    Window w = pw::test::wait_viewable_window(d, "Pagewatch", 20000, alive);
    if (!w) {
      why = "the program showed no window";
      break;
    }
    // a period far longer than the run: every later refresh is a signal's
    if (!pw::test::press_start(d, w, "9999", why)) break;
    auto wait_played = [&](std::size_t n) {
      auto deadline = clock_type::now() + std::chrono::seconds(20);
      while (server.played() < n && clock_type::now() < deadline && alive())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return server.played() >= n;
    };
    if (!wait_played(1)) {
      why = "the first refresh did not reach the server";
      break;
    }
    const pid_t pid = p.pid();
    // a signal that lands while the last failure is still being shown is
    // one the program may drop (a refresh is under way): sent again
    auto signalled_refresh = [&](std::size_t n) {
      auto deadline = clock_type::now() + std::chrono::seconds(20);
      while (clock_type::now() < deadline && alive()) {
        if (::kill(pid, SIGUSR1) != 0) return false;
        auto again = clock_type::now() + std::chrono::milliseconds(200);
        while (server.played() < n && clock_type::now() < again && alive())
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (server.played() >= n) return true;
      }
      return false;
    };
    for (done = 0; done < total; ++done) {
      if (!signalled_refresh(done + 2)) {
        why = alive() ? "a SIGUSR1 brought no refresh in 20 s" : "the program ended on SIGUSR1: it does not handle it";
        break;
      }
      if (done + 1 == 100) rss100 = rss_kb_of(pid);
    }
    if (done == total) rss1000 = rss_kb_of(pid);
  }
  p.stop();
  XCloseDisplay(d);
  state.counters["refreshes"] = double(done);
  if (done != total) {
    state.SkipWithError((why + " (after " + std::to_string(done) + " signalled refreshes)").c_str());
    return;
  }
  state.counters["rss_kb_at_100"] = double(rss100);
  state.counters["rss_kb_at_1000"] = double(rss1000);
  state.counters["rss_growth_pct"] = pct(rss100, rss1000);
  state.counters["kb_per_refresh"] = double(rss1000 - rss100) / double(total - 100);
  state.counters["within_1pct"] = pct(rss100, rss1000) <= 1.0 ? 1 : 0;
}
BENCHMARK(BM_program_thousand_failed_refreshes)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
