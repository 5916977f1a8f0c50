#ifndef KOLM_PANELS_FILE_LIST_HPP
#define KOLM_PANELS_FILE_LIST_HPP

// The files the file chooser offers: the entries of its directories whose
// names match a pattern. Directories are taken as they are named, one by
// one, never split at a ":" of their own name, and a directory named twice,
// under any spelling, is listed once.

#include <ostream>
#include <string>
#include <vector>

namespace kolm {

// A name matches when the "\n"-separated patterns hold "*" or a part of it.
bool file_name_matches(const std::string& a_name, const std::string& a_patterns);

// Empties files, then appends, for each directory in order, dir + "/" +
// name for every entry that can be examined, "." and ".." left out, whose
// name matches; each path once. A path that is no directory is skipped; one
// that cannot be listed writes the line of kolm::get_files and makes the
// result false.
bool list_files(std::ostream& a_out, const std::vector<std::string>& a_dirs, const std::string& a_patterns,
                std::vector<std::string>& a_files);

}  // namespace kolm

#endif
