#ifndef PW_BENCH_RES_FONTS_HPP
#define PW_BENCH_RES_FONTS_HPP

// The build's res/ folder beside the benchmark's bin/ (or PAGEWATCH_RES_DIR),
// and TARN_FONT_PATH set to it for benchmarks that fit texts.

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace pw::bench {

inline std::string res_dir() {
  if (const char* d = std::getenv("PAGEWATCH_RES_DIR")) return d;
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "res";
  const std::string path(exe, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/')) + "/../res";
}

// unless already set
inline void use_build_fonts() {
  if (std::getenv("TARN_FONT_PATH")) return;
  setenv("TARN_FONT_PATH", res_dir().c_str(), 1);
}

}  // namespace pw::bench

#endif
