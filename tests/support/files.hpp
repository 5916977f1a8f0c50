#ifndef PW_TEST_FILES_HPP
#define PW_TEST_FILES_HPP

// Small file helpers of the tests: whole files in and out, binary.

#include <cstddef>
#include <string>
#include <vector>

namespace pw::test {

using bytes = std::vector<unsigned char>;

// the whole file, "" (or nothing) when it cannot be read
std::string read_file(const std::string& path);
bytes read_bytes(const std::string& path);
// replaces the file with bytes
void write_file(const std::string& path, const std::string& bytes);
void write_bytes(const std::string& path, const bytes& data);
// true when the name is there, a dangling link included
bool exists(const std::string& path);
// the names in a folder, "." and ".." aside, in the folder's order
std::vector<std::string> folder_entries(const std::string& dir);
bool contains(const std::string& text, const std::string& what);
// n bytes that do not compress, the same for the same seed
std::string random_bytes(std::size_t n, unsigned seed);

}

#endif
