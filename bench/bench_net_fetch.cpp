// One HTTP GET of a 64 MiB document from a local nginx into a file: our
// client against curl on the same server and file. Runs in a private network
// namespace (nginx takes port 80 of its loopback).
#include "data/http.hpp"

// the test fixture's nginx, compiled in here: benchmarks do not link the
// test helpers
#include "tests/support/nginx_server.cpp"
#include "tests/support/server_process.cpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::size_t kSize = 64u << 20;

struct site {
  std::string root;
  std::string local;
  std::unique_ptr<pw::test::nginx_server> server;
  bool ok = false;

  site() {
    // in memory when there is a tmpfs: the disk's writeback, shared with
    // everything else on the machine, would decide the race, not the clients
    const char* base = std::getenv("PAGEWATCH_BENCH_DIR");
    if (!base || !*base) base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    std::string t = std::string(base && *base ? base : "/tmp") + "/bench-net-XXXXXX";
    if (!::mkdtemp(&t[0])) return;
    root = t + "/root";
    local = t + "/local";
    ::mkdir(root.c_str(), 0755);
    ::mkdir(local.c_str(), 0700);
    std::string doc(kSize, '\0');
    unsigned int x = 1;
    for (std::size_t i = 0; i < kSize; i++) {
      x = x * 1103515245u + 12345u;
      doc[i] = static_cast<char>(x >> 24);
    }
    FILE* f = std::fopen((root + "/big.bin").c_str(), "wb");
    if (!f) return;
    bool written = std::fwrite(doc.data(), doc.size(), 1, f) == 1;
    if (std::fclose(f) != 0 || !written) return;
    server.reset(new pw::test::nginx_server(root));
    ok = server->running();
    if (!ok) std::cerr << "bench_net_fetch: " << server->error() << std::endl;
  }
  ~site() {
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(root).parent_path(), ec);
  }
  std::string target() const { return local + "/big.bin"; }
};

site& the_site() {
  static site s;
  return s;
}

bool run_fetch(site& s) {
  std::ostringstream out;
  kolm::net::http client(out, false);
  if (!client.connect("127.0.0.1", 80, 0, 0)) return false;
  client.host = "127.0.0.1";
  bool ok = client.fetch("/big.bin", s.target());
  client.close();
  if (!ok) std::cerr << out.str();
  return ok;
}

bool run_curl(site& s) {
  std::string file = s.target();
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::execlp("curl", "curl", "-s", "-o", file.c_str(), "http://127.0.0.1/big.bin", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// the file is removed before each run: both start from an absent file
template <bool (*run)(site&)>
void BM_one(benchmark::State& state) {
  site& s = the_site();
  if (!s.ok) {
    state.SkipWithError("no nginx on port 80 (run in a private network namespace)");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(s.target().c_str());
    state.ResumeTiming();
    if (!run(s)) {
      state.SkipWithError("download failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// user and system time of this process or of its waited-for children
double cpu_ms(int who) {
  rusage u;
  ::getrusage(who, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// five rounds, each a fetch then a curl, in one run: the medians and their ratio
void BM_fetch_vs_curl(benchmark::State& state) {
  site& s = the_site();
  if (!s.ok) {
    state.SkipWithError("no nginx on port 80 (run in a private network namespace)");
    return;
  }
  for (auto _ : state) {
    std::vector<double> ours, curls, ours_cpu, curls_cpu;
    for (int round = 0; round < 5; round++) {
      for (int which = 0; which < 2; which++) {
        std::remove(s.target().c_str());
        int who = which == 0 ? RUSAGE_SELF : RUSAGE_CHILDREN;
        double c0 = cpu_ms(who);
        auto t0 = std::chrono::steady_clock::now();
        bool ok = which == 0 ? run_fetch(s) : run_curl(s);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        double cpu = cpu_ms(who) - c0;
        if (!ok) {
          state.SkipWithError("download failed");
          return;
        }
        (which == 0 ? ours : curls).push_back(ms);
        (which == 0 ? ours_cpu : curls_cpu).push_back(cpu);
      }
    }
    state.counters["fetch_median_ms"] = median(ours);
    state.counters["curl_median_ms"] = median(curls);
    state.counters["ratio"] = median(ours) / median(curls);
    // on a busy machine the wall times wander; the CPU each client spends does less
    state.counters["fetch_cpu_ms"] = median(ours_cpu);
    state.counters["curl_cpu_ms"] = median(curls_cpu);
  }
}

}  // namespace

BENCHMARK_TEMPLATE(BM_one, run_fetch)->Name("fetch_64MiB")->Repetitions(5)->Iterations(1)->UseRealTime()
    ->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_one, run_curl)->Name("curl_64MiB")->Repetitions(5)->Iterations(1)->UseRealTime()
    ->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK(BM_fetch_vs_curl)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
