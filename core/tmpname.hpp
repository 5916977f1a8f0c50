#ifndef KOLM_CORE_TMPNAME_HPP
#define KOLM_CORE_TMPNAME_HPP

// Temporary file names: head + prefix + process id + "_" + three digits +
// suffix. The head is dir unchanged (no separator added), "/tmp/" for an
// empty dir and nothing for ".".

#include <string>

namespace kolm {

// The first such name that does not exist. Nothing is created, so another
// process may take the name before the caller creates it: callers that write
// the file use create_tmpfile.
bool tmpname(const std::string& dir, const std::string& prefix, const std::string& suffix, std::string& name);

// The same naming, but the file is created here, exclusively (mode 0600, a
// symbolic link is never followed); a name already taken moves on to the next
// counter; when all 1,000 are taken, a name with six random characters in
// the counter's place (mkstemp's). With fd the open descriptor is handed to the caller, who closes it;
// without, the file is closed and left empty.
bool create_tmpfile(const std::string& dir, const std::string& prefix, const std::string& suffix, std::string& name,
                    int* fd = nullptr);

}  // namespace kolm

#endif
