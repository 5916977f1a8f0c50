/*
 * Moves whole files through binary streams and reports no errors: an unreadable file and an empty
 * one both come back empty, and a failed write passes silently.
 */
#include "files.hpp"

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <sys/stat.h>

namespace pw::test {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bytes read_bytes(const std::string& path) {
  // Stream buffer iterators take raw characters, so whitespace is kept; after a failed open they
  // are at the end at once.
  std::ifstream in(path, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void write_bytes(const std::string& path, const bytes& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// An empty what is found in any text.
bool contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

std::string random_bytes(std::size_t n, unsigned seed) {
  // The standard fixes this generator's sequence, so a seed gives the same bytes everywhere.
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xff);
  return s;
}

std::vector<std::string> folder_entries(const std::string& dir) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list, just like an empty folder.
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  return names;
}

}
