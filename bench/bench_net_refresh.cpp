// The status-image refresh against a local nginx on 127.0.0.1:80 of a private
// network namespace, for RGB images of 1000 x 500, 1920 x 1080 and 4096 x 4096
// pixels, each smooth (a status image) and noisy (random bytes: the worst
// case for zlib). Each
// comparison runs both sides in the same run, interleaved, and checks what
// both produced:
// - refresh vs bare: every iteration times one refresh with its frame drawn
//   in a real window by a fresh application that has drawn one frame
//   without an image (download, decode, texture, upload, draw), and one bare
//   download plus bare libpng decode of the same file, in turns first;
//   the scene must then hold one image of the file's size with its texture,
//   and the bare decode a buffer of w x h x 3;
// - the calls the refresh makes to reuse its buffers, against the same bare
//   anchor: download, decode into the buffer kept from two refreshes ago, a
//   new node that takes the old node's texture over, the frame; pixels
//   checked against the bare decode;
// - 1,000 refreshes in-process, each of a changed file: resident memory and
//   open descriptors after the first 100 and after all of them;
// - the program itself against feh --reload (a peer image viewer), both
//   running at once on the same display and server, each fetching its own
//   copy of the same image so that nginx's access log tells their GETs
//   apart, both read over the same window: CPU ticks while they wait 60 s
//   between two refreshes, CPU per refresh over 10 s at a period of 1 s
//   (each one's ticks over its own GETs of the window), and peak resident
//   memory showing the large image. A side that fetched less than its period
//   says fails the benchmark.
// The program asks with its ETag, so a file that stays as it is costs it a
// 304: the changed-image figures swap each side's file to the other of two
// versions (the same pixels, bytes apart) after each of its GETs, and every
// GET of the program must then be a 200; the unchanged-image figures leave
// the file alone, and every GET of the program must then be a 304.
// Needs a display (make.sh bench gives a private Xvfb) and the namespace.

#include <benchmark/benchmark.h>

// gtest before Xlib, whose None macro it would meet
#include "support/program_process.hpp"
#include "support/res_fonts.hpp"
#include "support/gl_window.hpp"
#include "support/nginx_server.hpp"
#include "support/pixels.hpp"
#include "support/private_xvfb.hpp"
#include "support/program_window.hpp"
#include "support/server_process.hpp"
#include "support/temp_dir.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tarn/orv1.hpp"
#include "app/tarn/pagewatch.hpp"
#include <png.h>

#include <random>

#include "data/http.hpp"
#include "data/tarn/image_file.hpp"
#include "data/tarn/png.hpp"
#include "sg/color.hpp"
#include "sg/group.hpp"
#include "sg/tarn/viewer.hpp"
#include "widgets/tarn/image.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

const unsigned WW = 700, WH = 990;
// the images by the benchmarks' argument: sides, and noisy or smooth
const int kCases = 6;
const unsigned IW[kCases] = {1000, 1000, 1920, 1920, 4096, 4096};
const unsigned IH[kCases] = {500, 500, 1080, 1080, 4096, 4096};
bool noisy(int c) { return c & 1; }
const int kLarge = 4;  // the smooth 4096 x 4096

bool write_png(const std::string& path, unsigned int w, unsigned int h, bool noise) {
  std::vector<unsigned char> px(std::size_t(w) * h * 3);
  std::mt19937 rng(1);
  // a smooth picture with some texture, as status images are, or noise
  for (unsigned int y = 0; y < h; ++y)
    for (unsigned int x = 0; x < w; ++x) {
      unsigned char* p = &px[(std::size_t(y) * w + x) * 3];
      if (noise) {
        const std::uint32_t r = rng();
        p[0] = (unsigned char)r;
        p[1] = (unsigned char)(r >> 8);
        p[2] = (unsigned char)(r >> 16);
        continue;
      }
      p[0] = (unsigned char)(x * 255 / w);
      p[1] = (unsigned char)(y * 255 / h);
      p[2] = (unsigned char)(((x / 16) ^ (y / 16)) & 1 ? 200 : 40);
    }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = tarn::png::write_file(f, px.data(), w, h, 3);
  return std::fclose(f) == 0 && ok;
}

std::uint32_t crc32_of(const unsigned char* p, std::size_t n, std::uint32_t crc = 0xffffffffu) {
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc;
}

// the same PNG with a text chunk before its IEND: the same pixels, other
// bytes, so that a refresh of it is a whole one
bool write_other_version(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 20 || b.compare(b.size() - 8, 4, "IEND") != 0) return false;
  static const char text[] = "tEXtComment\0other";
  const std::size_t n = sizeof(text) - 1;  // the type and the data
  std::string chunk;
  const std::uint32_t len = std::uint32_t(n - 4);
  for (int i = 3; i >= 0; --i) chunk += char(len >> (8 * i));
  chunk.append(text, n);
  const std::uint32_t crc = ~crc32_of(reinterpret_cast<const unsigned char*>(text), n);
  for (int i = 3; i >= 0; --i) chunk += char(crc >> (8 * i));
  b.insert(b.size() - 12, chunk);
  std::ofstream out(to, std::ios::binary);
  out.write(b.data(), std::streamsize(b.size()));
  return bool(out.flush());
}

// feh fetches its own copy of the same bytes, so that the log tells whose
// GET each line is
std::string image_path(int size, bool feh = false) {
  return "/c" + std::to_string(size) + (feh ? "f" : "") + "/orv1.png";
}
std::string url_of(int size, bool feh = false) { return "http://127.0.0.1" + image_path(size, feh); }

struct site {
  site() : www("bench-www"), logs("bench-log") {
    ok = ::mkdir(www.file("store").c_str(), 0755) == 0;
    for (int c = 0; c < kCases && ok; ++c) {
      const std::string dir = "c" + std::to_string(c);
      ::mkdir(www.file(dir).c_str(), 0755);
      ::mkdir(www.file(dir + "f").c_str(), 0755);
      ok = write_png(version(c, 0), IW[c], IH[c], noisy(c)) && write_other_version(version(c, 0), version(c, 1)) &&
           ::link(version(c, 0).c_str(), www.file(dir + "/orv1.png").c_str()) == 0 &&
           ::link(version(c, 0).c_str(), www.file(dir + "f/orv1.png").c_str()) == 0;
    }
    server.reset(new pw::test::nginx_server(www.path(), 80, "    access_log " + log_path() + ";"));
    ok = ok && server->running();
  }
  std::string log_path() const { return logs.file("access.log"); }
  std::string version(int c, int v) const { return www.file("store/" + std::to_string(c) + (v ? "b" : "a") + ".png"); }
  // the served file at path becomes the other version, with a last
  // modification of its own so that its ETag is new
  bool swap(const std::string& path) {
    const int c = path[2] - '0';
    int& v = current[path];
    v = !v;
    const std::string served = www.file(path.substr(1)), next = served + ".next";
    std::remove(next.c_str());
    if (::link(version(c, v).c_str(), next.c_str()) != 0 || ::rename(next.c_str(), served.c_str()) != 0) return false;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {std::time_t(base + ++swaps), 0}};
    return ::utimensat(AT_FDCWD, served.c_str(), times, 0) == 0;
  }
  pw::test::temp_dir www, logs;
  std::map<std::string, int> current;
  const std::time_t base = std::time(nullptr);
  long swaps = 0;
  std::unique_ptr<pw::test::nginx_server> server;
  bool ok = false;
};
site& the_site() {
  static site s;
  return s;
}

std::string access_log() {
  std::ifstream f(the_site().log_path());
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
// the GETs of path answered with status ("200 ", "304 ", "" for any) in a
// piece of the access log
int gets_of(const std::string& log, const std::string& path, const std::string& status = "200 ") {
  const std::string request = "\"GET " + path + " HTTP/";
  int n = 0;
  for (std::size_t p = log.find(request); p != std::string::npos; p = log.find(request, p + 1)) {
    std::size_t q = log.find("\" ", p + request.size());
    if (q != std::string::npos && log.compare(q + 2, status.size(), status) == 0) ++n;
  }
  return n;
}

pw::test::gl_window& the_window() {
  static pw::test::gl_window w(WW, WH, "bench_net_refresh", pw::test::display_from::environment);
  return w;
}

using pw::bench::program_path;

// the application drawing into the benchmark's window
class window_app : public Pagewatch::main {
 public:
  window_app(std::ostream& out, const std::string& tmp)
      : Pagewatch::main(out, "", pw::bench::res_dir(), "", tmp, false, 0) {
    set_size(WW, WH);
  }
  void win_render() override {
    the_window().make_current();
    render();
    the_window().swap();
  }
};

// the image node of the refresh's group, or null unless there is exactly one
const tarn::sg::image* scene_image(window_app& app) {
  if (app.dynamic_sep.children().size() != 1) return nullptr;
  auto* g = static_cast<kolm::sg::group*>(app.dynamic_sep.children()[0]->cast(kolm::sg::group::s_class()));
  if (!g) return nullptr;
  const tarn::sg::image* found = nullptr;
  for (kolm::sg::node* n : g->children())
    if (auto* im = static_cast<tarn::sg::image*>(n->cast(tarn::sg::image::s_class()))) {
      if (found) return nullptr;
      found = im;
    }
  return found;
}

std::string sides(unsigned w, unsigned h) { return std::to_string(w) + "x" + std::to_string(h); }

// libpng with nothing around it: rows bottom first, no transformation
unsigned char* bare_libpng(const std::string& path, unsigned& w, unsigned& h, unsigned& bpp) {
  w = h = bpp = 0;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  unsigned char* volatile buf = nullptr;
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    delete[] buf;
    delete[] rows;
    std::fclose(f);
    return nullptr;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  const png_uint_32 pw = png_get_image_width(png, info), ph = png_get_image_height(png, info);
  const std::size_t row = png_get_rowbytes(png, info);
  buf = new unsigned char[row * ph];
  rows = new png_bytep[ph];
  for (png_uint_32 i = 0; i < ph; ++i) rows[i] = buf + (ph - 1 - i) * row;
  png_read_image(png, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  delete[] rows;
  std::fclose(f);
  w = pw;
  h = ph;
  bpp = static_cast<unsigned>(row / pw);
  return buf;
}

// one download and decode with nothing around them; why tells what went
// wrong; kept (when given) receives the pixels
bool bare_download_and_decode(const std::string& path, const std::string& local, unsigned w, unsigned h,
                              std::string& why, std::vector<unsigned char>* kept = nullptr) {
  std::ostringstream out;
  kolm::net::http c(out, false);
  if (!c.connect("127.0.0.1", 80, 0, 0)) {
    why = "bare connect failed: " + out.str();
    return false;
  }
  c.host = "127.0.0.1";
  if (!c.fetch(path, local)) {
    why = "bare fetch failed: " + out.str();
    return false;
  }
  unsigned int rw = 0, rh = 0, bpp = 0;
  unsigned char* b = bare_libpng(local, rw, rh, bpp);
  benchmark::DoNotOptimize(b);
  const bool got = b != nullptr;
  if (kept) kept->assign(b, b + std::size_t(rw) * rh * bpp);
  delete[] b;
  std::remove(local.c_str());
  if (!got || rw != w || rh != h || bpp != 3) {
    why = "bare decode gave " + sides(rw, rh) + "x" + std::to_string(bpp) + ", not " + sides(w, h) + "x3 " + out.str();
    return false;
  }
  return true;
}

void BM_refresh_vs_bare(benchmark::State& state) {
  if (!the_site().ok || !the_window().ok()) {
    state.SkipWithError("no server or no window");
    return;
  }
  const int size = int(state.range(0));
  const unsigned w = IW[size], h = IH[size];
  tarn::cbk::orv1::url() = url_of(size);
  pw::test::temp_dir tmp("bench-tmp");
  std::ostringstream out;
  std::string why;
  double refresh_s = 0, bare_s = 0, refresh_sum = 0, bare_sum = 0;

  // the first image of an application that has drawn its frame without one
  auto refresh = [&]() {
    window_app app(out, tmp.path());
    app.win_render();
    auto t0 = clock_type::now();
    tarn::cbk::orv1::refresh(app);
    app.win_render();
    refresh_s = std::chrono::duration<double>(clock_type::now() - t0).count();
    const tarn::sg::image* im = scene_image(app);
    if (!out.str().empty())
      why = "refresh: " + out.str();
    else if (!im)
      why = "refresh: the scene holds no single image";
    else if (im->img.value().width() != w || im->img.value().height() != h)
      why = "refresh: the scene's image is " + sides(im->img.value().width(), im->img.value().height()) + ", not " +
            sides(w, h);
    else if (!im->get_texture_id())
      why = "refresh: the frame uploaded no texture";
    else
      return true;
    return false;
  };
  auto bare = [&]() {
    auto t0 = clock_type::now();
    bool ok = bare_download_and_decode(image_path(size), tmp.file("bare.png"), w, h, why);
    bare_s = std::chrono::duration<double>(clock_type::now() - t0).count();
    return ok;
  };

  // in turns first, so that neither always meets the caches the other left
  bool refresh_first = true;
  for (auto _ : state) {
    bool ok = refresh_first ? refresh() && bare() : bare() && refresh();
    if (!ok) {
      state.SkipWithError(why.c_str());
      break;
    }
    refresh_first = !refresh_first;
    state.SetIterationTime(refresh_s);
    refresh_sum += refresh_s;
    bare_sum += bare_s;
  }
  const double n = double(state.iterations());
  if (n > 0 && bare_sum > 0) {
    state.counters["refresh_ms"] = refresh_sum * 1000.0 / n;
    state.counters["bare_ms"] = bare_sum * 1000.0 / n;
    state.counters["ratio"] = refresh_sum / bare_sum;
  }
}
BENCHMARK(BM_refresh_vs_bare)->DenseRange(0, kCases - 1)->Unit(benchmark::kMillisecond)->UseManualTime();

// The refresh as it will call the image code: the download into a file, the
// decode into the buffer that the image before the last one held, a new
// node that takes the old node's texture over (same size: written in
// place), the old node's image kept for the next decode, the frame.
void BM_wired_refresh_vs_bare(benchmark::State& state) {
  if (!the_site().ok || !the_window().ok()) {
    state.SkipWithError("no server or no window");
    return;
  }
  const int size = int(state.range(0));
  const unsigned w = IW[size], h = IH[size];
  pw::test::temp_dir tmp("bench-tmp");
  std::ostringstream out;
  tarn::sg::viewer viewer(out, WW, WH);
  the_window().make_current();
  viewer.render();  // asks the GL what it takes
  kolm::img<unsigned char> spare;
  tarn::sg::image* shown = nullptr;
  std::vector<unsigned char> bare_pixels;
  std::string why;
  double wired_s = 0, bare_s = 0, wired_sum = 0, bare_sum = 0;
  const std::string local = tmp.file("wired.png");

  auto wired = [&]() {
    auto t0 = clock_type::now();
    std::ostringstream said;
    kolm::net::http c(said, false);
    if (!c.connect("127.0.0.1", 80, 0, 0)) {
      why = "wired connect failed: " + said.str();
      return false;
    }
    c.host = "127.0.0.1";
    if (!c.fetch(image_path(size), local) ||
        !tarn::read_image_file_into(said, local, tarn::shown_image_max_pixels, spare)) {
      why = "wired fetch or decode failed: " + said.str();
      return false;
    }
    std::remove(local.c_str());
    kolm::sg::separator* sep = new kolm::sg::separator;
    kolm::sg::color* white = new kolm::sg::color;
    white->rgb = kolm::colorf(1, 1, 1);
    sep->add(white);
    tarn::sg::image* node = new tarn::sg::image;
    node->img.value().transfer(spare);
    node->img.touch();
    node->expand = true;
    sep->add(node);
    node->update_sg(said);
    node->reset_touched();
    if (shown) {
      node->take_texture(*shown);
      spare.transfer(shown->img.value());
    }
    viewer.root().clear();
    viewer.root().add(sep);
    shown = node;
    viewer.render();
    the_window().swap();
    wired_s = std::chrono::duration<double>(clock_type::now() - t0).count();
    if (!said.str().empty() || !out.str().empty()) {
      why = "wired: " + said.str() + out.str();
      return false;
    }
    if (node->img.value().width() != w || node->img.value().height() != h || !node->get_texture_id()) {
      why = "wired: no texture of the image's size";
      return false;
    }
    return true;
  };
  auto bare = [&]() {
    auto t0 = clock_type::now();
    bool ok = bare_download_and_decode(image_path(size), tmp.file("bare.png"), w, h, why, &bare_pixels);
    bare_s = std::chrono::duration<double>(clock_type::now() - t0).count();
    return ok;
  };
  bool wired_first = true;
  for (auto _ : state) {
    bool ok = wired_first ? wired() && bare() : bare() && wired();
    if (!ok) {
      state.SkipWithError(why.c_str());
      break;
    }
    if (bare_pixels.size() != shown->img.value().size() ||
        std::memcmp(bare_pixels.data(), shown->img.value().buffer(), bare_pixels.size()) != 0) {
      state.SkipWithError("the wired decode and the bare one differ");
      break;
    }
    wired_first = !wired_first;
    state.SetIterationTime(wired_s);
    wired_sum += wired_s;
    bare_sum += bare_s;
  }
  const double n = double(state.iterations());
  if (n > 0 && bare_sum > 0) {
    state.counters["wired_ms"] = wired_sum * 1000.0 / n;
    state.counters["bare_ms"] = bare_sum * 1000.0 / n;
    state.counters["ratio"] = wired_sum / bare_sum;
  }
}
BENCHMARK(BM_wired_refresh_vs_bare)->DenseRange(0, kCases - 1)->Unit(benchmark::kMillisecond)->UseManualTime();

long rss_kb() { return pw::bench::proc_status_kb(::getpid(), "VmRSS"); }
using pw::bench::open_fds;

void BM_thousand_refreshes(benchmark::State& state) {
  if (!the_site().ok || !the_window().ok()) {
    state.SkipWithError("no server or no window");
    return;
  }
  tarn::cbk::orv1::url() = url_of(0);
  pw::test::temp_dir tmp("bench-tmp");
  std::ostringstream out;
  window_app app(out, tmp.path());
  const std::size_t log_from = access_log().size();
  long rss100 = 0, rss1000 = 0;
  int fd100 = 0, fd1000 = 0;
  for (auto _ : state) {
    for (int i = 1; i <= 1000; ++i) {
      // a changed file each time: a whole refresh, not a 304
      if (i > 1 && !the_site().swap(image_path(0))) {
        state.SkipWithError("the file could not be swapped");
        return;
      }
      tarn::cbk::orv1::refresh(app);
      app.win_render();
      const tarn::sg::image* im = scene_image(app);
      if (!out.str().empty() || !im || im->img.value().width() != IW[0] || !im->get_texture_id()) {
        state.SkipWithError(("refresh " + std::to_string(i) + " showed no image: " + out.str()).c_str());
        return;
      }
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
  const std::string log = access_log().substr(log_from);
  state.counters["gets_200"] = gets_of(log, image_path(0));
  state.counters["gets_304"] = gets_of(log, image_path(0), "304 ");
}
BENCHMARK(BM_thousand_refreshes)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// ---- the program itself, side by side with feh

// user and system ticks of a process, and its peak resident memory in kB;
// false once it has ended
bool proc_stats(pid_t pid, long& ticks, long& hwm_kb) {
  hwm_kb = 0;
  if (!pw::bench::proc_ticks(pid, ticks)) return false;
  hwm_kb = pw::bench::proc_status_kb(pid, "VmHWM");
  return true;
}

double ms_of_ticks(long ticks) { return double(ticks) * 1000.0 / double(::sysconf(_SC_CLK_TCK)); }

// start, the keypad's digits, Ok: a refresh now, then every period

// idle_hwm_kb: the program's peak resident memory with its window up, before
// start
bool start_program(pw::test::server_process& p, Display* d, const std::string& home, const std::string& url,
                   const std::string& digits, std::string& why, long& idle_hwm_kb) {
  pw::test::wait_no_window(d, "Pagewatch");
  if (!p.make_folder("bench-program") || !p.spawn(program_path(), {program_path(), "-url=" + url}, {"HOME=" + home})) {
    why = "the program did not start";
    return false;
  }
  Window w = pw::test::wait_viewable_window(d, "Pagewatch", 20000, [&p] { return p.running(); });
  why = "the program showed no window";
  if (!w) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // its first frames drawn
  long ticks = 0;
  proc_stats(p.pid(), ticks, idle_hwm_kb);
  if (!pw::test::press_start(d, w, digits, why)) {
    why = "the program: " + why;
    return false;
  }
  return true;
}

// feh fitting the image to a window of the same size, reloading every
// period; beside the program's window, overlapping its right edge
bool start_feh(pw::test::server_process& p, const std::string& url, int period) {
  const char* feh = pw::test::find_program({"/usr/bin/feh"});
  if (!feh || !p.make_folder("bench-feh")) return false;
  return p.spawn(feh, {"feh", "-g", "700x990+580+0", "-Z", "--reload", std::to_string(period), url});
}

// the program and feh running at once on the display and the server, each
// fetching its own copy of the image every period; when changing, each copy
// becomes the other version after each GET of it
class side_by_side {
 public:
  side_by_side(Display* d, int size, int period, bool changing) : m_size(size), m_log_start(access_log().size()) {
    if (changing) m_swapper = std::thread([this] { swap_after_gets(); });
    // the program first: feh's window must not take the program's clicks
    if (!start_program(m_program, d, m_home.path(), url_of(size), std::to_string(period), m_why, m_idle_hwm_kb)) return;
    if (!start_feh(m_feh, url_of(size, true), period)) {
      m_why = "feh did not start";
      return;
    }
    auto deadline = clock_type::now() + std::chrono::seconds(20);
    int program = 0, feh = 0;
    while ((!program || !feh) && clock_type::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      gets(m_log_start, std::string::npos, program, feh);
    }
    if (!program || !feh) {
      m_why = std::string(program ? "feh" : "the program") + " fetched no image";
      return;
    }
    m_ok = true;
  }
  ~side_by_side() {
    m_stop = true;
    if (m_swapper.joinable()) m_swapper.join();
  }
  side_by_side(const side_by_side&) = delete;
  side_by_side& operator=(const side_by_side&) = delete;
  bool ok() const { return m_ok && !m_swap_failed; }
  const std::string& why() const { return m_why; }

  struct reading {
    long program_ticks = 0, feh_ticks = 0, program_hwm_kb = 0, feh_hwm_kb = 0;
    std::size_t log_size = 0;
  };
  // both processes and the log at one moment; false when either has ended
  bool read(reading& r) const {
    r.log_size = access_log().size();
    return proc_stats(m_program.pid(), r.program_ticks, r.program_hwm_kb) &&
           proc_stats(m_feh.pid(), r.feh_ticks, r.feh_hwm_kb);
  }
  // each side's GETs of its image logged between two log sizes
  void gets(std::size_t from, std::size_t to, int& program, int& feh, const std::string& status = "200 ") const {
    std::string log = access_log();
    if (to > log.size()) to = log.size();
    std::string piece = from < to ? log.substr(from, to - from) : "";
    program = gets_of(piece, image_path(m_size), status);
    feh = gets_of(piece, image_path(m_size, true), status);
  }
  bool swap_failed() const { return m_swap_failed; }
  std::size_t log_start() const { return m_log_start; }
  long idle_hwm_kb() const { return m_idle_hwm_kb; }

 private:
  // each side's next GET meets a file it has not had yet
  void swap_after_gets() {
    int seen[2] = {0, 0};
    while (!m_stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      int now[2];
      gets(m_log_start, std::string::npos, now[0], now[1], "");
      for (int side = 0; side < 2; ++side)
        for (; seen[side] < now[side]; ++seen[side])
          if (!the_site().swap(image_path(m_size, side == 1))) m_swap_failed = true;
    }
  }

  int m_size;
  std::size_t m_log_start;
  // the processes go before the program's home
  pw::test::temp_dir m_home{"bench-home"};
  pw::test::server_process m_program{false}, m_feh{false};
  bool m_ok = false;
  std::string m_why;
  long m_idle_hwm_kb = 0;
  std::atomic<bool> m_stop{false}, m_swap_failed{false};
  std::thread m_swapper;
};

Display* open_display() {
  pw::test::ignore_x_errors();
  return XOpenDisplay(nullptr);
}

void BM_idle_cpu_60s_program_vs_feh(benchmark::State& state) {
  Display* d = open_display();
  if (!the_site().ok || !d) {
    state.SkipWithError("no server or no display");
    if (d) XCloseDisplay(d);
    return;
  }
  side_by_side::reading a, b;
  int program_gets = -1, feh_gets = -1;
  for (auto _ : state) {
    side_by_side run(d, 0, 99, false);
    if (!run.ok()) {
      state.SkipWithError(run.why().c_str());
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));  // both first images drawn
    bool alive = run.read(a);
    std::this_thread::sleep_for(std::chrono::seconds(60));
    alive = run.read(b) && alive;
    if (!alive) {
      state.SkipWithError("the program or feh ended");
      break;
    }
    // a period of 99 s: no GET in the window, or it was not idle
    run.gets(a.log_size, b.log_size, program_gets, feh_gets);
    if (program_gets || feh_gets) {
      state.SkipWithError(
          ("fetched while idle: the program " + std::to_string(program_gets) + ", feh " + std::to_string(feh_gets))
              .c_str());
      break;
    }
  }
  XCloseDisplay(d);
  state.counters["program_ticks"] = double(b.program_ticks - a.program_ticks);
  state.counters["feh_ticks"] = double(b.feh_ticks - a.feh_ticks);
}
BENCHMARK(BM_idle_cpu_60s_program_vs_feh)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_cpu_per_refresh_program_vs_feh(benchmark::State& state) {
  Display* d = open_display();
  if (!the_site().ok || !d) {
    state.SkipWithError("no server or no display");
    if (d) XCloseDisplay(d);
    return;
  }
  side_by_side::reading a, b;
  int program_gets = 0, feh_gets = 0;
  // changed: a new version after each GET; unchanged: the file as it is
  const bool changing = state.range(1) != 0;
  for (auto _ : state) {
    side_by_side run(d, int(state.range(0)), 1, changing);
    if (!run.ok()) {
      state.SkipWithError(run.why().c_str());
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // past both first refreshes
    bool alive = run.read(a);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    alive = run.read(b) && alive;
    if (!alive) {
      state.SkipWithError("the program or feh ended");
      break;
    }
    if (run.swap_failed()) {
      state.SkipWithError("a file could not be swapped");
      break;
    }
    // a changed file must cost the program a 200 each time, an unchanged
    // one a 304 each time; feh asks in full
    int program_304 = 0, program_200 = 0, unused = 0;
    run.gets(a.log_size, b.log_size, program_200, feh_gets);
    run.gets(a.log_size, b.log_size, program_304, unused, "304 ");
    run.gets(a.log_size, b.log_size, program_gets, unused, "");
    if (changing ? program_200 != program_gets : program_304 != program_gets) {
      state.SkipWithError(("the program's answers: " + std::to_string(program_200) + " 200, " +
                           std::to_string(program_304) + " 304 of " + std::to_string(program_gets))
                              .c_str());
      break;
    }
    // ten periods of 1 s, less what a window's edges may cut; both wait the
    // period from the end of a refresh, which the large image lengthens
    const int least = !changing ? 8 : state.range(0) >= 4 ? 3 : state.range(0) >= 2 ? 6 : 8;
    if (program_gets < least || feh_gets < least) {
      state.SkipWithError(
          ("too few GETs in 10 s: the program " + std::to_string(program_gets) + ", feh " + std::to_string(feh_gets))
              .c_str());
      break;
    }
  }
  XCloseDisplay(d);
  if (program_gets && feh_gets) {
    double program_ms = ms_of_ticks(b.program_ticks - a.program_ticks) / program_gets;
    double feh_ms = ms_of_ticks(b.feh_ticks - a.feh_ticks) / feh_gets;
    state.counters["program_ms_per_refresh"] = program_ms;
    state.counters["feh_ms_per_refresh"] = feh_ms;
    state.counters["ratio"] = feh_ms > 0 ? program_ms / feh_ms : 0.0;
    state.counters["program_gets"] = program_gets;
    state.counters["feh_gets"] = feh_gets;
  }
}
BENCHMARK(BM_cpu_per_refresh_program_vs_feh)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kCases - 1, 1), {1}})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_peak_rss_4096_program_vs_feh(benchmark::State& state) {
  Display* d = open_display();
  if (!the_site().ok || !d) {
    state.SkipWithError("no server or no display");
    if (d) XCloseDisplay(d);
    return;
  }
  side_by_side::reading last;
  int program_gets = 0, feh_gets = 0;
  long idle_hwm = 0;
  for (auto _ : state) {
    // both have fetched the image once when it is ok
    // the first image alone (period 99), or through refreshes (period 1)
    const int period = int(state.range(1));
    side_by_side run(d, kLarge + int(state.range(0)), period, period == 1);
    if (!run.ok()) {
      state.SkipWithError(run.why().c_str());
      break;
    }
    for (auto until = clock_type::now() + std::chrono::seconds(30); period == 1 && clock_type::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      run.gets(run.log_start(), std::string::npos, program_gets, feh_gets);
      if (program_gets >= 5 && feh_gets >= 5) break;
    }
    // the peaks once neither has grown for 2 s: decoded and shown
    bool alive = run.read(last);
    auto still = clock_type::now(), deadline = still + std::chrono::seconds(30);
    while (period != 1 && alive && clock_type::now() - still < std::chrono::seconds(2) &&
           clock_type::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      side_by_side::reading r;
      alive = run.read(r);
      if (r.program_hwm_kb != last.program_hwm_kb || r.feh_hwm_kb != last.feh_hwm_kb) still = clock_type::now();
      last = r;
    }
    if (!alive) {
      state.SkipWithError("the program or feh ended");
      break;
    }
    if (period != 1 && clock_type::now() - still < std::chrono::seconds(2)) {
      state.SkipWithError("the peak memory still grew after 30 s");
      break;
    }
    run.gets(run.log_start(), last.log_size, program_gets, feh_gets);
    idle_hwm = run.idle_hwm_kb();
  }
  XCloseDisplay(d);
  state.counters["program_idle_hwm_kb"] = double(idle_hwm);
  state.counters["program_peak_above_idle_kb"] = double(last.program_hwm_kb - idle_hwm);
  state.counters["program_peak_rss_kb"] = double(last.program_hwm_kb);
  state.counters["feh_peak_rss_kb"] = double(last.feh_hwm_kb);
  state.counters["ratio"] = last.feh_hwm_kb ? double(last.program_hwm_kb) / double(last.feh_hwm_kb) : 0.0;
  state.counters["program_gets"] = program_gets;
  state.counters["feh_gets"] = feh_gets;
}
BENCHMARK(BM_peak_rss_4096_program_vs_feh)
    ->Args({0, 99})
    ->Args({1, 99})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
