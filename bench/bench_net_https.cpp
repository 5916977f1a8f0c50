// HTTPS through our client and its TLS transport against curl --cacert, on
// one local nginx serving a certificate of a throwaway CA, in one run:
//   - a 64 MiB and a 1 MiB document fetched to a file (the second is mostly
//     the handshake), each side a child process of its own so that the peak
//     resident memory is wait4's for both, rounds interleaved with the order
//     alternating, every download compared with the document and with
//     curl's;
//   - 100 conditional fetches answered by 304, ours in one child, curl's in
//     one invocation of 100 URLs on new connections (both may resume TLS
//     sessions);
//   - the CPU of a 304 refresh of a 1920x1080 PNG against a full fetch and
//     decode of the same, in this process.
// Runs in a private network namespace (make.sh bench gives one).

#include <benchmark/benchmark.h>

#include "data/tarn/image_file.hpp"
#include "data/tarn/png.hpp"
#include "data/tarn/tls.hpp"
#include "data/url_fetch.hpp"
#include "support/figures.hpp"
#include "support/files.hpp"
#include "support/nginx_server.hpp"
#include "support/temp_dir.hpp"
#include "support/test_ca.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const unsigned short plain_port = 8080;
const unsigned short tls_port = 8443;
const char* const origin = "https://localhost:8443";
const unsigned png_w = 1920, png_h = 1080;

using pw::bench::cpu_ms;
using pw::bench::median;
using pw::bench::thread_cpu_ms;

// cmp: the same bytes in both files
bool same_files(const std::string& a, const std::string& b) {
  FILE* fa = std::fopen(a.c_str(), "rb");
  FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa && fb;
  std::vector<char> ba(1 << 20), bb(1 << 20);
  while (same) {
    const std::size_t na = std::fread(ba.data(), 1, ba.size(), fa);
    const std::size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
    same = na == nb && std::equal(ba.begin(), ba.begin() + static_cast<long>(na), bb.begin());
    if (na == 0) break;
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

bool write_status_png(const std::string& path) {
  std::vector<unsigned char> px(std::size_t(png_w) * png_h * 3);
  // a dashboard: smooth panels with some texture
  for (unsigned y = 0; y < png_h; ++y)
    for (unsigned x = 0; x < png_w; ++x) {
      unsigned char* p = &px[(std::size_t(y) * png_w + x) * 3];
      p[0] = static_cast<unsigned char>(x * 255 / png_w);
      p[1] = static_cast<unsigned char>(y * 255 / png_h);
      p[2] = static_cast<unsigned char>(((x / 24) ^ (y / 24)) & 1 ? 200 : 40);
    }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = tarn::png::write_file(f, px.data(), png_w, png_h, 3);
  return std::fclose(f) == 0 && ok;
}

struct site {
  std::unique_ptr<pw::test::temp_dir> dir;
  std::unique_ptr<pw::test::test_ca> ca;
  std::unique_ptr<pw::test::nginx_server> server;
  std::string png_etag;
  std::string error;

  site() {
    // in memory when there is a tmpfs: the disk's writeback, shared with
    // the rest of the machine, would decide the race, not the clients
    const char* base = std::getenv("PAGEWATCH_BENCH_DIR");
    std::string head = base && *base ? base : (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "");
    dir.reset(new pw::test::temp_dir("bench-https", head));
    dir->mkdir("root");
    dir->mkdir("local");
    // the documents leave memory before anything is measured
    if (!dir->write("root/big.bin", pw::test::random_bytes(64u << 20, 1)) ||
        !dir->write("root/mid.bin", pw::test::random_bytes(1u << 20, 2)) ||
        !write_status_png(dir->file("root/s.png"))) {
      error = "cannot write the documents";
      return;
    }
    // nginx's ETag: modification time and length in hex
    struct stat st;
    if (::stat(dir->file("root/s.png").c_str(), &st) == 0) {
      char tag[64];
      std::snprintf(tag, sizeof(tag), "\"%llx-%llx\"", static_cast<unsigned long long>(st.st_mtime),
                    static_cast<unsigned long long>(st.st_size));
      png_etag = tag;
    }
    ca.reset(new pw::test::test_ca);
    if (!ca->ok()) {
      error = ca->error();
      return;
    }
    server.reset(new pw::test::nginx_server(dir->file("root"), plain_port, pw::test::nginx_tls(tls_port, ca->good())));
    if (!server->running()) error = server->error();
  }
  std::string local(const std::string& name) const { return dir->file("local/" + name); }
  std::string document(const std::string& name) const { return dir->file("root/" + name); }
};

site& the_site() {
  static site s;
  return s;
}

kolm::net::fetch_request request_for(const site& s, const std::string& name, const std::string& local) {
  kolm::net::fetch_request r;
  r.url = std::string(origin) + "/" + name;
  r.local = local;
  r.ca_file = s.ca->ca_file();
  return r;
}

struct outcome {
  bool ok = false;
  double wall_ms = 0;
  double cpu_ms = 0;
  double peak_mib = 0;
};

// runs child in a process of its own; its exit code 0 is a success
template <class F>
outcome in_child(F child) {
  outcome o;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return o;
  if (pid == 0) ::_exit(child());
  int status = 0;
  rusage u;
  while (::wait4(pid, &status, 0, &u) < 0) {
  }
  o.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  o.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  o.cpu_ms = cpu_ms(u);
  o.peak_mib = u.ru_maxrss / 1024.0;
  return o;
}

int run_curl(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execvp("curl", argv.data());
  return 127;
}

// the first fetch of each child makes its TLS context, as a new program does
int our_fetch(const site& s, const std::string& name, const std::string& local) {
  tarn::net::install_tls();
  std::ostringstream out;
  kolm::net::fetch_result result;
  if (kolm::net::fetch_url(out, false, request_for(s, name, local), result) && !result.not_modified) return 0;
  std::cerr << "bench_net_https: " << result.reason << "\n" << out.str();
  return 1;
}

// ours and curl's in rounds, the first of each round alternating; the
// figures in counters, false with a reason in error
struct race {
  std::vector<double> wall[2], cpu[2], peak[2];
  void add(int which, const outcome& o) {
    wall[which].push_back(o.wall_ms);
    cpu[which].push_back(o.cpu_ms);
    peak[which].push_back(o.peak_mib);
  }
  void report(benchmark::State& state) const {
    state.counters["ours_median_ms"] = median(wall[0]);
    state.counters["curl_median_ms"] = median(wall[1]);
    state.counters["time_ratio"] = median(wall[0]) / median(wall[1]);
    state.counters["ours_cpu_ms"] = median(cpu[0]);
    state.counters["curl_cpu_ms"] = median(cpu[1]);
    const double ours_peak = *std::max_element(peak[0].begin(), peak[0].end());
    const double curl_peak = *std::max_element(peak[1].begin(), peak[1].end());
    state.counters["ours_peak_rss_MiB"] = ours_peak;
    state.counters["curl_peak_rss_MiB"] = curl_peak;
    state.counters["rss_ratio"] = ours_peak / curl_peak;
  }
};

const int rounds = 10;

// a document to a file: 0 the 64 MiB one, 1 the 1 MiB one
void BM_https_file_vs_curl(benchmark::State& state) {
  site& s = the_site();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const std::string name = state.range(0) == 0 ? "big.bin" : "mid.bin";
  // the document is not held here: each child would carry it in its peak
  const std::string document = s.document(name);
  const std::string ours = s.local("ours-" + name), theirs = s.local("curl-" + name);
  for (auto _ : state) {
    race r;
    for (int round = 0; round < rounds; ++round) {
      for (int k = 0; k < 2; ++k) {
        const int which = (round + k) % 2;  // 0 ours, 1 curl
        const std::string& file = which == 0 ? ours : theirs;
        std::remove(file.c_str());
        outcome o = which == 0 ? in_child([&] { return our_fetch(s, name, file); }) : in_child([&] {
          return run_curl(
              {"curl", "-s", "-f", "--cacert", s.ca->ca_file(), "-o", file, std::string(origin) + "/" + name});
        });
        if (!o.ok || !same_files(file, document)) {
          state.SkipWithError(which == 0 ? "our fetch failed or wrong bytes" : "curl failed or wrong bytes");
          return;
        }
        r.add(which, o);
      }
      // the two files, byte for byte
      if (!same_files(ours, theirs)) {
        state.SkipWithError("the two downloads differ");
        return;
      }
    }
    r.report(state);
  }
}

const int conditional_fetches = 100;

// 100 fetches of the PNG with its ETag, every one a 304
void BM_https_304_vs_curl(benchmark::State& state) {
  site& s = the_site();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const std::string url = std::string(origin) + "/s.png";
  const std::string codes = s.local("curl-codes");
  for (auto _ : state) {
    race r;
    for (int round = 0; round < rounds; ++round) {
      for (int k = 0; k < 2; ++k) {
        const int which = (round + k) % 2;
        outcome o;
        if (which == 0) {
          o = in_child([&] {
            tarn::net::install_tls();
            for (int i = 0; i < conditional_fetches; ++i) {
              std::ostringstream out;
              kolm::net::fetch_request q = request_for(s, "s.png", s.local("ours-s.png"));
              q.etag = s.png_etag;
              kolm::net::fetch_result result;
              if (!kolm::net::fetch_url(out, false, q, result) || !result.not_modified || result.status != 304 ||
                  pw::test::exists(q.local)) {
                std::cerr << "bench_net_https: not a 304: " << result.status << " " << result.reason << "\n"
                          << out.str();
                return 1;
              }
            }
            return 0;
          });
        } else {
          std::remove(codes.c_str());
          o = in_child([&] {
            std::vector<std::string> args = {"curl",     "-s",
                                             "--cacert", s.ca->ca_file(),
                                             "-H",       "If-None-Match: " + s.png_etag,
                                             "-H",       "Connection: close",
                                             "-w",       "%{http_code}\\n",
                                             "--output", "/dev/null"};
            for (int i = 1; i < conditional_fetches; ++i) {
              args.push_back(url);
              args.push_back("--output");
              args.push_back("/dev/null");
            }
            args.push_back(url);
            // the status codes, one a line, in a file
            if (!std::freopen(codes.c_str(), "w", stdout)) return 126;
            return run_curl(args);
          });
          std::string expected;
          for (int i = 0; i < conditional_fetches; ++i) expected += "304\n";
          if (o.ok && pw::test::read_file(codes) != expected) o.ok = false;
        }
        if (!o.ok) {
          state.SkipWithError(which == 0 ? "our fetches were not all 304" : "curl's answers were not all 304");
          return;
        }
        r.add(which, o);
      }
    }
    r.report(state);
    state.counters["ours_ms_per_fetch"] = median(r.wall[0]) / conditional_fetches;
    state.counters["curl_ms_per_fetch"] = median(r.wall[1]) / conditional_fetches;
  }
}

// the CPU of a 304 refresh of the PNG against a full fetch and decode, in
// turns, in this process (it runs last: the children above start without
// a context or session of it)
void BM_png_304_vs_full_refresh(benchmark::State& state) {
  site& s = the_site();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  tarn::net::install_tls();
  const std::string local = s.local("refresh.png");
  const int turns = 30;
  auto full = [&]() -> bool {
    std::ostringstream out;
    kolm::net::fetch_result result;
    kolm::img<unsigned char> image;
    const bool ok = kolm::net::fetch_url(out, false, request_for(s, "s.png", local), result) && !result.not_modified &&
                    tarn::read_image_file(out, local, tarn::shown_image_max_pixels, image) && image.width() == png_w &&
                    image.height() == png_h;
    std::remove(local.c_str());
    return ok;
  };
  auto unchanged = [&]() -> bool {
    std::ostringstream out;
    kolm::net::fetch_request q = request_for(s, "s.png", local);
    q.etag = s.png_etag;
    kolm::net::fetch_result result;
    return kolm::net::fetch_url(out, false, q, result) && result.not_modified && !pw::test::exists(local);
  };
  for (auto _ : state) {
    // one of each first: the context and a session are there afterwards, as
    // after the first refresh of the program
    if (!full() || !unchanged()) {
      state.SkipWithError("a refresh failed");
      return;
    }
    std::vector<double> cpu[2];
    for (int i = 0; i < turns; ++i) {
      for (int k = 0; k < 2; ++k) {
        const int which = (i + k) % 2;  // 0 the 304, 1 the full one
        const double c0 = thread_cpu_ms();
        const bool ok = which == 0 ? unchanged() : full();
        cpu[which].push_back(thread_cpu_ms() - c0);
        if (!ok) {
          state.SkipWithError("a refresh failed");
          return;
        }
      }
    }
    double sum[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
      for (double c : cpu[k]) sum[k] += c;
    state.counters["refresh_304_cpu_ms"] = sum[0] / turns;
    state.counters["full_refresh_cpu_ms"] = sum[1] / turns;
    state.counters["cpu_ratio_percent"] = 100.0 * sum[0] / sum[1];
    state.counters["median_ratio_percent"] = 100.0 * median(cpu[0]) / median(cpu[1]);
    struct stat st;
    if (::stat(s.document("s.png").c_str(), &st) == 0) state.counters["png_KiB"] = st.st_size / 1024.0;
  }
}

}  // namespace

BENCHMARK(BM_https_file_vs_curl)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_https_304_vs_curl)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_png_304_vs_full_refresh)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
