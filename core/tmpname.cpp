/*
 * Builds temporary file names from a directory, a prefix, the process id and a counter, and either
 * reports the first free one or creates the file. Both public functions take the fixed part from
 * head and walk the counter from 0 to 999 with candidate. They return true with name set, or false
 * with name cleared. Creation lets open itself decide whether a name is free, so no other process
 * can slip in between test and creation.
 */
#include "core/tmpname.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "core/strings.hpp"

namespace kolm {

namespace {
// With dir "out/", prefix "a" and process id 42 this gives "out/a42_"; the slash has to come from
// the caller.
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
  // i stays below 1000, so "%03d" writes three digits, 7 as "007", and fits with its NUL.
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
  // Turned false only by an open failure other than EEXIST, which then skips the random names.
  bool all_taken = true;
  for (int i = 0; i < 1000; ++i) {
    std::string c = candidate(h, i, suffix);
    int d = ::open(c.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (d < 0) {
      if (errno == EEXIST) continue;
      all_taken = false;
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
  if (!all_taken) {
    name.clear();
    return false;
  }
  // Every counted name is taken: anyone who can write in the directory can
  // plant them all, so random names follow, the counter's place taken by
  // mkstemp's six characters.
  std::string t = h + "XXXXXX" + suffix;
  // mkostemps overwrites the six X in place, so it needs a writable, NUL-terminated copy; the
  // suffix length tells it where they end.
  std::vector<char> buffer(t.begin(), t.end());
  buffer.push_back('\0');
  int d = ::mkostemps(buffer.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (d < 0) {
    name.clear();
    return false;
  }
  if (fd) {
    *fd = d;
  } else if (::close(d) != 0) {
    ::unlink(buffer.data());
    name.clear();
    return false;
  }
  // The buffer now holds the name actually created.
  name = buffer.data();
  return true;
}

}  // namespace kolm
