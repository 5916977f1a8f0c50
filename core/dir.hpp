#ifndef KOLM_CORE_DIR_HPP
#define KOLM_CORE_DIR_HPP

// Directory listings.

#include <ostream>
#include <string>
#include <vector>

namespace kolm {
namespace dir {

// Every entry ("." and ".." included) that stat can examine, as a full path
// or a bare name, in the order the system gives them.
bool entries(const std::string& dir, std::vector<std::string>& names, bool full_path);

// The subdirectories, "." and ".." left out; false as soon as an entry cannot
// be examined (the list keeps what was found).
bool dirs(const std::string& dir, std::vector<std::string>& names, bool full_path);

}  // namespace dir

// dir + "/" + name for every name of the ":"-separated directories that
// contains one of the "\n"-separated patterns ("*" takes every name); each
// path once. Directories that do not exist are skipped; false when one cannot
// be listed.
bool get_files(std::ostream& out, const std::string& dirs, const std::string& patterns,
               std::vector<std::string>& files);

}  // namespace kolm

#endif
