#ifndef KOLM_CORE_ARGS_HPP
#define KOLM_CORE_ARGS_HPP

// The command line as an ordered list of (key, value) options. Keys may
// repeat; lookups take the first match. argv[0] is an ordinary entry.

#include <string>
#include <utility>
#include <vector>

#include "core/strings.hpp"

namespace kolm {

class args {
 public:
  typedef std::pair<std::string, std::string> arg;

  args() {}
  // Every argument split at its first "=" into key and value.
  args(int argc, const char* const* argv);
  virtual ~args() {}
  args(const args&) = default;
  args& operator=(const args&) = default;

  // Each line split on "=" (empty pieces dropped): first piece the key,
  // second the value, the rest dropped; with strip both are trimmed of blanks.
  void add(const std::vector<std::string>& lines, bool strip);

  bool find(const std::string& key, std::string& value) const;

  // The first option with that key, true only when its value is wholly a
  // number (as kolm::to reads it).
  template <class T>
  bool find(const std::string& key, T& value) const {
    for (const auto& a : m_args) {
      if (a.first == key) return kolm::to(a.second, value);
    }
    value = T(0);
    return false;
  }

  bool is_arg(const std::string& key) const;

  // The last option names a document when there are at least two options and
  // it has an empty value and a key that does not begin with "-".
  bool file(std::string& name) const;

  const std::vector<arg>& get_args() const { return m_args; }
  std::size_t size() const { return m_args.size(); }

 protected:
  std::vector<arg> m_args;
};

// The window size from the presets, "-ww", "-wh" and "-land".
void window_size_from_args(const args& a, unsigned int& width, unsigned int& height);

}  // namespace kolm

#endif
