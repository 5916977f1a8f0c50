#ifndef KOLM_CORE_FILE_HPP
#define KOLM_CORE_FILE_HPP

// Files by name: the abstract finder, and the first lines of a text file.

#include <string>
#include <vector>

namespace kolm {
namespace file {

class finder {
 public:
  virtual ~finder() {}
  // A new finder of the same kind, owned by the caller.
  virtual finder* copy() const = 0;
  virtual bool find(const std::string& name, std::string& path) = 0;

 protected:
  finder() {}
  finder(const finder&) {}
  finder& operator=(const finder&) { return *this; }
};

// At most max lines, without their LF or CR LF; a line longer than the
// 65536-byte reading buffer comes as several lines.
bool read_num(const std::string& path, unsigned int max, std::vector<std::string>& lines);

}  // namespace file
}  // namespace kolm

#endif
