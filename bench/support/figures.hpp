#ifndef PW_BENCH_FIGURES_HPP
#define PW_BENCH_FIGURES_HPP

// The figures the benchmarks report: medians of their rounds and CPU times.

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <vector>

namespace pw::bench {

// 0 for no rounds
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// user and system time of a rusage, in ms
inline double cpu_ms(const rusage& u) {
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// the calling thread's, the scheduler's own count rather than getrusage's
// tick-split figures
inline double thread_cpu_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace pw::bench

#endif
