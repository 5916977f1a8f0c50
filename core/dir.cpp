/*
 * Lists directories and collects the paths whose names match given patterns. dir::entries() does
 * the reading; dir::dirs() narrows its result to directories, and get_files() runs it over several
 * directories, filters by name and drops repeats.
 */
#include "core/dir.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <unordered_set>

#include "core/strings.hpp"

namespace kolm {

namespace {
bool is_dir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

namespace dir {

bool entries(const std::string& a_dir, std::vector<std::string>& names, bool full_path) {
  names.clear();
  if (!is_dir(a_dir)) return false;
  DIR* d = ::opendir(a_dir.c_str());
  if (!d) return false;
  while (struct dirent* e = ::readdir(d)) {
    std::string path = a_dir + "/" + e->d_name;
    struct stat st;
    // stat follows links, so a link whose target is gone is left out.
    if (::stat(path.c_str(), &st) != 0) continue;
    names.push_back(full_path ? path : std::string(e->d_name));
  }
  ::closedir(d);
  return true;
}

bool dirs(const std::string& a_dir, std::vector<std::string>& names, bool full_path) {
  names.clear();
  if (!is_dir(a_dir)) return false;
  std::vector<std::string> all;
  if (!entries(a_dir, all, false)) return false;
  for (const auto& n : all) {
    if (n == "." || n == "..") continue;
    std::string path = a_dir;
    path += '/';
    path += n;
    struct stat st;
    // An entry gone since the listing fails the whole call, with names holding those found so far.
    if (::stat(path.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) names.push_back(full_path ? path : n);
  }
  return true;
}

}  // namespace dir

bool get_files(std::ostream& out, const std::string& a_dirs, const std::string& a_patterns,
               std::vector<std::string>& files) {
  files.clear();
  std::vector<std::string> patterns, dirs;
  words(a_patterns, "\n", false, patterns);
  words(a_dirs, ":", false, dirs);
  bool ok = true;
  std::vector<std::string> names;
  for (const auto& d : dirs) {
    // A missing directory is passed over without affecting the result; one that cannot be opened
    // is reported and makes it false, but the search goes on.
    if (!is_dir(d)) continue;
    if (!dir::entries(d, names, false)) {
      out << "kolm::get_files :"
          << " can't get entries"
          << " of directory " << sout(d) << "." << std::endl;
      ok = false;
      continue;
    }
    for (const auto& n : names) {
      if (n == "." || n == "..") continue;
      for (const auto& p : patterns) {
        // A plain substring test: ".xml" also accepts "a.xml.bak", and "*" is special only when
        // alone.
        if (p != "*" && n.find(p) == std::string::npos) continue;
        files.push_back(d);
        files.back() += '/';
        files.back() += n;
      }
    }
  }
  // A name matching two patterns, or a directory listed twice, was added twice; the first place is
  // kept.
  std::unordered_set<std::string> seen;
  std::vector<std::string> unique;
  for (auto& f : files) {
    if (seen.insert(f).second) unique.push_back(std::move(f));
  }
  files.swap(unique);
  return ok;
}

}  // namespace kolm
