/*
 * Works on paths as plain text, cutting at both "/" and "\", and touches the disk only to test
 * whether a candidate opens. dir_name repeats dir_once, expand_vars rewrites the string in place
 * until no "$" remains, and find_with_dirs tries the directories in order.
 */
#include "core/path.hpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/strings.hpp"

namespace kolm {

namespace {
std::string dir_once(const std::string& path) {
  if (path == "." || path == "..") return path;
  std::string::size_type pos = path.find_last_of("/\\");
  if (pos == std::string::npos) return std::string();
  if (pos == 0) return "/";
  return path.substr(0, pos);
}

// Values that refer back to themselves would expand for ever.
const unsigned int max_expansions = 1000;
// Tested before each replacement, so the last value put in may still carry the path past it.
const std::string::size_type max_expanded_size = 1 << 20;
}  // namespace

// dir_name("/a/b", 2) goes through "/a" to "/"; a trailing separator counts, so "a/b/" gives "a/b"
// first.
std::string dir_name(const std::string& path, unsigned int n) {
  std::string s = path;
  for (unsigned int i = 0; i < n; ++i) {
    std::string d = dir_once(s);
    if (d == s) break;  // "/", "." and ".." are fixed points
    s = d;
  }
  return s;
}

bool expand_vars(std::string& path) {
  unsigned int count = 0;
  while (true) {
    std::string::size_type dollar = path.find('$');
    if (dollar == std::string::npos) return true;
    if (count >= max_expansions || path.size() > max_expanded_size) return false;
    std::string::size_type end = path.find_first_of("/\\", dollar + 1);
    // For "$HOME/x" the name is 4 long, and len + 1 removes the "$" with it.
    std::string::size_type len = (end == std::string::npos ? path.size() : end) - (dollar + 1);
    std::string name = path.substr(dollar + 1, len);
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (!value) return false;
    path.replace(dollar, len + 1, value);
    ++count;
  }
}

bool find_with_dirs(std::ostream& out, const std::string& dirs, const std::string& name, std::string& path,
                    bool verbose) {
  std::vector<std::string> entries;
  words(dirs, ":", true, entries);
  for (const auto& d : entries) {
    std::string candidate = d;
    // A "/" after an empty entry would turn the name into a path from the root.
    if (!d.empty()) candidate += '/';
    candidate += name;
    if (verbose)
      out << "find_with_dirs :"
          << " look for " << sout(candidate) << " ..." << std::endl;
    std::FILE* f = std::fopen(candidate.c_str(), "rb");
    if (f) {
      std::fclose(f);
      path = candidate;
      if (verbose)
        out << "find_with_dirs :"
            << " found " << sout(path) << "." << std::endl;
      return true;
    }
  }
  path.clear();
  if (verbose)
    out << "find_with_dirs :"
        << " " << sout(name) << " not found." << std::endl;
  return false;
}

}  // namespace kolm
