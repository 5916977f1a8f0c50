/*
 * Collects the chooser's paths directory by directory, filtering names by substring and dropping
 * repeats with two sets, one of directory identities and one of paths.
 */
#include "panels/file_list.hpp"

#include <sys/stat.h>

#include <set>
#include <unordered_set>
#include <utility>

#include "core/dir.hpp"
#include "core/strings.hpp"

namespace kolm {

bool file_name_matches(const std::string& a_name, const std::string& a_patterns) {
  std::vector<std::string> patterns;
  words(a_patterns, "\n", false, patterns);
  for (const std::string& p : patterns) {
    // Apart from a lone "*" a pattern is plain text: "*.txt" matches names that contain those five
    // characters.
    if (p == "*" || a_name.find(p) != std::string::npos) return true;
  }
  return false;
}

bool list_files(std::ostream& a_out, const std::vector<std::string>& a_dirs, const std::string& a_patterns,
                std::vector<std::string>& a_files) {
  a_files.clear();
  bool ok = true;
  std::set<std::pair<dev_t, ino_t>> seen_dirs;
  std::unordered_set<std::string> seen_paths;
  std::vector<std::string> names;
  for (const std::string& d : a_dirs) {
    struct stat st;
    if (d.empty() || ::stat(d.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    // Device and inode identify the directory itself, and stat follows symbolic links, so a link
    // and its target count as one.
    if (!seen_dirs.insert(std::make_pair(st.st_dev, st.st_ino)).second) continue;
    if (!dir::entries(d, names, false)) {
      a_out << "kolm::get_files :"
            << " can't get entries"
            << " of directory " << sout(d) << "." << std::endl;
      ok = false;
      continue;
    }
    for (const std::string& n : names) {
      if (n == "." || n == ".." || !file_name_matches(n, a_patterns)) continue;
      std::string path = d;
      path += '/';
      path += n;
      // The set keeps its own copy, so the path can be moved out afterwards.
      if (seen_paths.insert(path).second) a_files.push_back(std::move(path));
    }
  }
  return ok;
}

}  // namespace kolm
