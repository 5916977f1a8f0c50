#ifndef KOLM_CORE_REGULAR_FILE_HPP
#define KOLM_CORE_REGULAR_FILE_HPP

// Files named from outside (documents, references, style, site, auth and CA
// files) are opened only when they are regular files, and without blocking:
// a FIFO or a device named there would otherwise hang or feed us for ever.

#include <cstdio>
#include <string>

namespace kolm {

// A descriptor for reading, close-on-exec, in blocking mode again once the
// file is known to be regular; -1 otherwise, with reason in plain words
// ("not a regular file", or the system's words for a failed open).
int open_regular_file(const std::string& path, std::string& reason);

// The same as a stdio stream ("rb"); null otherwise.
FILE* fopen_regular_file(const std::string& path, std::string& reason);

// The whole file, when it is regular and at most max_bytes long; a longer
// one fails with the reason larger_than(max_bytes).
bool read_regular_file(const std::string& path, std::size_t max_bytes, std::string& content, std::string& reason);
// "larger than N bytes", for N max_bytes
std::string larger_than(std::size_t max_bytes);

}  // namespace kolm

#endif
