#ifndef PW_BENCH_PROGRAM_PROCESS_HPP
#define PW_BENCH_PROGRAM_PROCESS_HPP

// The program of the build the benchmark belongs to, and what /proc tells of
// a running process: its CPU ticks and its peak resident memory.

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace pw::bench {

// bin/pagewatch of the benchmark's own build
inline std::string program_path() {
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n <= 0) return "";
  self[n] = 0;
  std::string dir(self);
  dir = dir.substr(0, dir.rfind('/'));
  return dir + "/../bin/pagewatch";
}

// user and system ticks of a process; false once it has ended
inline bool proc_ticks(pid_t pid, long& ticks) {
  std::ifstream st("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(st)), std::istreambuf_iterator<char>());
  std::size_t p = s.rfind(')');
  if (p == std::string::npos || p + 2 >= s.size() || s[p + 2] == 'Z') return false;
  std::istringstream in(s.substr(p + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15; ++i) {
    in >> f;
    if (i == 14) utime = std::stol(f);
    if (i == 15) stime = std::stol(f);
  }
  ticks = utime + stime;
  return true;
}

// a field of /proc/<pid>/status in kB ("VmHWM", "VmRSS"); 0 when absent
inline long proc_status_kb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string key = field + ":";
  while (std::getline(status, line)) {
    if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
  }
  return 0;
}

// the descriptors this process has open
inline int open_fds() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d)) ++n;
    ::closedir(d);
  }
  return n - 3;  // ".", ".." and the directory's own
}

}  // namespace pw::bench

#endif
