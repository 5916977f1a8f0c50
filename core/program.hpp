#ifndef KOLM_CORE_PROGRAM_HPP
#define KOLM_CORE_PROGRAM_HPP

// Where the running program lives, and lists kept in environment variables.

#include <string>
#include <vector>

namespace kolm {

// The directory of the executable named by argv0: its directory part, else
// the first "PATH" entry holding a file of that name; a relative directory is
// put after the current directory.
bool program_path(const std::string& argv0, std::string& dir);

// The resource directory of a program whose executable lives in exe_dir:
// exe_dir + "/../res" (a build tree), then exe_dir + "/../share/pagewatch"
// (an installed prefix), then configured (the data directory the build was
// configured with); the first that is a directory goes to dir. tried gets
// every place looked at, in order. False when none is a directory.
bool find_res_dir(const std::string& exe_dir, const std::string& configured, std::string& dir,
                  std::vector<std::string>& tried);

// Appends value to the sep-separated list held by the variable name, first
// removing every entry equal to value; true when the variable then holds the
// new list.
bool env_append(const std::string& name, const std::string& value, const std::string& sep);

}  // namespace kolm

#endif
