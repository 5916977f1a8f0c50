/*
 * Finds the program's own directory and its resource directory, and edits lists in environment
 * variables. program_path cuts the directory from argv0 or searches for it, and its result can
 * serve as exe_dir for find_res_dir, which probes a fixed order of places. env_append changes the
 * environment of the whole process.
 */
#include "core/program.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/path.hpp"
#include "core/strings.hpp"

namespace kolm {

namespace {
// A backslash anywhere switches to other rules: then a ":" or a leading backslash counts as
// absolute.
bool is_absolute(const std::string& dir) {
  if (dir.find('\\') == std::string::npos) return !dir.empty() && dir[0] == '/';
  return dir.find(':') != std::string::npos || dir[0] == '\\';
}
}  // namespace

bool program_path(const std::string& argv0, std::string& out) {
  out.clear();
  if (argv0.empty()) return false;
  std::string dir = dir_name(argv0, 1);
  // Empty means argv0 holds no separator, as for a command the shell found through PATH.
  if (dir.empty()) {
    const char* env = std::getenv("PATH");
    std::vector<std::string> entries;
    if (env) words(env, ":", false, entries);
    for (const auto& d : entries) {
      std::string candidate = d;
      candidate += '/';
      candidate += argv0;
      std::FILE* f = std::fopen(candidate.c_str(), "rb");
      if (f) {
        std::fclose(f);
        dir = d;
        break;
      }
    }
    if (dir.empty()) return false;
  }
  if (is_absolute(dir)) {
    out = dir;
    return true;
  }
  char cwd[1024];
  if (!::getcwd(cwd, sizeof(cwd))) return false;
  // The directory is joined as it stands: "./prog" started in "/home/u" gives "/home/u/.".
  out = std::string(cwd) + "/" + dir;
  return true;
}

bool find_res_dir(const std::string& exe_dir, const std::string& configured, std::string& dir,
                  std::vector<std::string>& tried) {
  dir.clear();
  tried.clear();
  if (!exe_dir.empty()) {
    tried.push_back(exe_dir + "/../res");
    tried.push_back(exe_dir + "/../share/pagewatch");
  }
  if (!configured.empty()) tried.push_back(configured);
  for (const auto& d : tried) {
    // stat follows symbolic links, so a link to a directory counts.
    struct stat st;
    if (::stat(d.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      dir = d;
      return true;
    }
  }
  return false;
}

bool env_append(const std::string& name, const std::string& value, const std::string& sep) {
  const char* env = std::getenv(name.c_str());
  std::vector<std::string> entries;
  if (env) words(env, sep, false, entries);
  std::vector<std::string> kept;
  // An equal entry moves to the end: adding "a" to "a:b" gives "b:a".
  for (const auto& e : entries) {
    if (e != value) kept.push_back(e);
  }
  std::string list = to_string(kept, sep, false);
  if (!list.empty()) list += sep;
  list += value;
  // setenv keeps its own copy, so nothing is leaked per call
  if (::setenv(name.c_str(), list.c_str(), 1) != 0) return false;
  const char* back = std::getenv(name.c_str());
  return back && list == back;
}

}  // namespace kolm
