#include "core/tmpname.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/strings.hpp"

namespace kolm {

namespace {
std::string head(const std::string& dir, const std::string& prefix) {
  std::string h;
  if (dir == ".") {
  } else if (dir.empty()) {
    h = "/tmp/";
  } else {
    h = dir;
  }
  char pid[32];
  snpf(pid, sizeof(pid), "%d", static_cast<int>(::getpid()));
  return h + prefix + pid + "_";
}

std::string candidate(const std::string& h, int i, const std::string& suffix) {
  char num[8];
  snpf(num, sizeof(num), "%03d", i);
  return h + num + suffix;
}
}  // namespace

bool tmpname(const std::string& dir, const std::string& prefix, const std::string& suffix, std::string& name) {
  const std::string h = head(dir, prefix);
  for (int i = 0; i < 1000; ++i) {
    std::string c = candidate(h, i, suffix);
    struct stat st;
    if (::stat(c.c_str(), &st) != 0) {
      name = c;
      return true;
    }
  }
  name.clear();
  return false;
}

bool create_tmpfile(const std::string& dir, const std::string& prefix, const std::string& suffix, std::string& name,
                    int* fd) {
  if (fd) *fd = -1;
  const std::string h = head(dir, prefix);
  for (int i = 0; i < 1000; ++i) {
    std::string c = candidate(h, i, suffix);
    int d = ::open(c.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (d < 0) {
      if (errno == EEXIST) continue;
      break;  // no such directory, no permission...: no other name would do
    }
    if (fd) {
      *fd = d;
    } else if (::close(d) != 0) {
      ::unlink(c.c_str());
      break;
    }
    name = c;
    return true;
  }
  name.clear();
  return false;
}

}  // namespace kolm
