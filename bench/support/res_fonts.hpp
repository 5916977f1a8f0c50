#ifndef PW_BENCH_RES_FONTS_HPP
#define PW_BENCH_RES_FONTS_HPP

// TARN_FONT_PATH for benchmarks that fit texts: the build's res/ folder
// beside the benchmark's bin/ (or PAGEWATCH_RES_DIR), unless already set.

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace pw::bench {

inline void use_build_fonts() {
  if (std::getenv("TARN_FONT_PATH")) return;
  std::string dir = "res";
  if (const char* d = std::getenv("PAGEWATCH_RES_DIR")) {
    dir = d;
  } else {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
      const std::string path(exe, static_cast<std::size_t>(n));
      dir = path.substr(0, path.rfind('/')) + "/../res";
    }
  }
  setenv("TARN_FONT_PATH", dir.c_str(), 1);
}

}  // namespace pw::bench

#endif
