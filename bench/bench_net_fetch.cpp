// One HTTP GET of a 64 MiB document from a local nginx into a file: our
// client (the refresh's whole road, fetch_url) against curl on the same
// server and file, in pairs within one run (the order alternating), each
// download checked against the document. Time, CPU and peak memory are
// reported for both. Then 100 conditional fetches that nginx answers with
// 304, ours and curl's interleaved, each checked to be a 304. Runs in a
// private network namespace (nginx takes port 80 of its loopback).
#include "data/url_fetch.hpp"

#include "support/figures.hpp"
#include "support/nginx_server.hpp"
#include "support/program_process.hpp"
#include "support/temp_dir.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::size_t kSize = 64u << 20;

std::uint64_t fnv1a(const char* p, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
  for (std::size_t i = 0; i < n; i++) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
  return h;
}

// the hash of a file's bytes and its size; false when it cannot be read
bool hash_file(const std::string& path, std::uint64_t& hash, std::uint64_t& size) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<char> block(1 << 20);
  hash = 1469598103934665603ull;
  size = 0;
  std::size_t n;
  while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
    hash = fnv1a(block.data(), n, hash);
    size += n;
  }
  std::fclose(f);
  return true;
}

struct site {
  std::unique_ptr<pw::test::temp_dir> dir;
  std::string root;
  std::string local;
  std::unique_ptr<pw::test::nginx_server> server;
  std::uint64_t hash = 0;
  bool ok = false;

  site() {
    // in memory when there is a tmpfs: the disk's writeback, shared with
    // everything else on the machine, would decide the race, not the clients
    const char* base = std::getenv("PAGEWATCH_BENCH_DIR");
    std::string head = base && *base ? base : (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "");
    dir.reset(new pw::test::temp_dir("bench-net", head));
    root = dir->file("root");
    local = dir->file("local");
    ::mkdir(root.c_str(), 0755);
    ::mkdir(local.c_str(), 0700);
    {
      std::string doc(kSize, '\0');
      unsigned int x = 1;
      for (std::size_t i = 0; i < kSize; i++) {
        x = x * 1103515245u + 12345u;
        doc[i] = static_cast<char>(x >> 24);
      }
      hash = fnv1a(doc.data(), doc.size());
      if (!dir->write("root/big.bin", doc)) return;
    }  // the document leaves memory before anything is measured
    server.reset(new pw::test::nginx_server(root));
    ok = server->running();
    if (!ok) std::cerr << "bench_net_fetch: " << server->error() << std::endl;
  }
  ~site() { server.reset(); }
  std::string target() const { return local + "/big.bin"; }
  // the download is the document, byte for byte
  bool downloaded() const {
    std::uint64_t h = 0;
    std::uint64_t n = 0;
    return hash_file(target(), h, n) && n == kSize && h == hash;
  }
};

site& the_site() {
  static site s;
  return s;
}

// kB from a field of this process's /proc status ("VmHWM", "VmRSS")
long status_kb(const char* field) { return pw::bench::proc_status_kb(::getpid(), field); }

using pw::bench::cpu_ms;
using pw::bench::median;

struct outcome {
  bool ok = false;
  double cpu = 0;        // ms
  double peak_mib = 0;   // the client's peak resident memory
  double grown_mib = 0;  // of that, what the download added
};

// in this process; the peak is reset to the current size first (clear_refs 5)
outcome run_fetch(site& s) {
  outcome o;
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
  }
  const long before = status_kb("VmRSS");
  rusage u0;
  ::getrusage(RUSAGE_SELF, &u0);
  std::ostringstream out;
  kolm::net::fetch_request request;
  request.url = "http://127.0.0.1/big.bin";
  request.local = s.target();
  kolm::net::fetch_result result;
  o.ok = kolm::net::fetch_url(out, false, request, result);
  rusage u1;
  ::getrusage(RUSAGE_SELF, &u1);
  const long peak = status_kb("VmHWM");
  if (!o.ok) std::cerr << out.str();
  o.cpu = cpu_ms(u1) - cpu_ms(u0);
  o.peak_mib = peak / 1024.0;
  o.grown_mib = (peak - before) / 1024.0;
  return o;
}

// curl in a child of its own: its own peak, from wait4
outcome run_curl(site& s) {
  outcome o;
  std::string file = s.target();
  pid_t pid = ::fork();
  if (pid < 0) return o;
  if (pid == 0) {
    ::execlp("curl", "curl", "-s", "-o", file.c_str(), "http://127.0.0.1/big.bin", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage u;
  while (::wait4(pid, &status, 0, &u) < 0) {
  }
  o.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  o.cpu = cpu_ms(u);
  o.peak_mib = u.ru_maxrss / 1024.0;
  o.grown_mib = o.peak_mib;
  return o;
}

// rounds of one fetch and one curl, the first of each pair alternating; each
// download starts from an absent file and is checked
void BM_fetch_vs_curl(benchmark::State& state) {
  site& s = the_site();
  if (!s.ok) {
    state.SkipWithError("no nginx on port 80 (run in a private network namespace)");
    return;
  }
  const int rounds = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<double> ms[2], cpu[2], peak[2], grown[2];
    for (int round = 0; round < rounds; round++) {
      for (int k = 0; k < 2; k++) {
        const int which = (round + k) % 2;  // 0 ours, 1 curl
        std::remove(s.target().c_str());
        auto t0 = std::chrono::steady_clock::now();
        outcome o = which == 0 ? run_fetch(s) : run_curl(s);
        double t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!o.ok || !s.downloaded()) {
          state.SkipWithError(which == 0 ? "fetch failed or wrong bytes" : "curl failed or wrong bytes");
          return;
        }
        ms[which].push_back(t);
        cpu[which].push_back(o.cpu);
        peak[which].push_back(o.peak_mib);
        grown[which].push_back(o.grown_mib);
      }
    }
    state.counters["fetch_median_ms"] = median(ms[0]);
    state.counters["curl_median_ms"] = median(ms[1]);
    state.counters["time_ratio"] = median(ms[0]) / median(ms[1]);
    // on a busy machine the wall times wander; the CPU each client spends does less
    state.counters["fetch_cpu_ms"] = median(cpu[0]);
    state.counters["curl_cpu_ms"] = median(cpu[1]);
    // peak resident memory: of this whole process during a fetch, and of curl
    state.counters["fetch_peak_rss_MiB"] = *std::max_element(peak[0].begin(), peak[0].end());
    state.counters["fetch_rss_growth_MiB"] = *std::max_element(grown[0].begin(), grown[0].end());
    state.counters["curl_peak_rss_MiB"] = *std::max_element(peak[1].begin(), peak[1].end());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rounds * 2 * kSize));
}

// curl with a validator; true when it saw a 304
bool curl_304(const std::string& etag, const std::string& file) {
  int p[2];
  if (::pipe(p) != 0) return false;
  const std::string header = "If-None-Match: " + etag;
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::dup2(p[1], 1);
    ::close(p[0]);
    ::execlp("curl", "curl", "-s", "-o", file.c_str(), "-w", "%{http_code}", "-H", header.c_str(),
             "http://127.0.0.1/big.bin", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(p[1]);
  char code[16] = {0};
  ssize_t n = ::read(p[0], code, sizeof(code) - 1);
  ::close(p[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return n == 3 && std::string(code) == "304" && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// 100 refreshes of an unchanged document, ours and curl's interleaved
void BM_304_vs_curl(benchmark::State& state) {
  site& s = the_site();
  if (!s.ok) {
    state.SkipWithError("no nginx on port 80 (run in a private network namespace)");
    return;
  }
  std::ostringstream out;
  kolm::net::fetch_request request;
  request.url = "http://127.0.0.1/big.bin";
  request.local = s.target();
  kolm::net::fetch_result first;
  if (!kolm::net::fetch_url(out, false, request, first) || first.etag.empty()) {
    state.SkipWithError("no first fetch with an ETag");
    return;
  }
  std::remove(s.target().c_str());
  request.etag = first.etag;
  const int rounds = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<double> ms[2];
    for (int round = 0; round < rounds; round++) {
      for (int k = 0; k < 2; k++) {
        const int which = (round + k) % 2;
        auto t0 = std::chrono::steady_clock::now();
        bool ok;
        if (which == 0) {
          kolm::net::fetch_result r;
          ok =
              kolm::net::fetch_url(out, false, request, r) && r.not_modified && ::access(s.target().c_str(), F_OK) != 0;
        } else {
          ok = curl_304(first.etag, s.target());
        }
        ms[which].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (!ok) {
          state.SkipWithError(which == 0 ? "fetch did not see a 304" : "curl did not see a 304");
          return;
        }
      }
    }
    state.counters["fetch_median_ms"] = median(ms[0]);
    state.counters["curl_median_ms"] = median(ms[1]);
    state.counters["time_ratio"] = median(ms[0]) / median(ms[1]);
  }
}

}  // namespace

BENCHMARK(BM_304_vs_curl)->Arg(100)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fetch_vs_curl)->Arg(7)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
