#ifndef KOLM_CORE_PATH_HPP
#define KOLM_CORE_PATH_HPP

// Path texts: the directory part, environment variables in paths, and the
// search of a file along a ":"-separated list of directories.

#include <ostream>
#include <string>

namespace kolm {

// The directory part taken n times: "." and ".." stay as they are; otherwise
// the text before the last "/" or "\" ("/" when that is the first
// character); empty without a separator. n = 0 gives the path unchanged.
std::string dir_name(const std::string& path, unsigned int n = 1);

// Replaces each "$name" (the name runs to the next "/" or "\") by the
// variable's value, again from the start each time. false, with the path as
// far as it got, when a variable is not set or the expansion does not end.
bool expand_vars(std::string& path);

// The first of entry + "/" + name (the bare name for an empty entry) that
// opens for reading.
bool find_with_dirs(std::ostream& out, const std::string& dirs, const std::string& name, std::string& path,
                    bool verbose = false);

}  // namespace kolm

#endif
