// Outside text through the core's conversions, splitting, trimming, option
// parsing and path expansion: no crash, hang or leak, and the documented
// results hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/args.hpp"
#include "core/path.hpp"
#include "core/strings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  unsigned int u = 1;
  if (kolm::to(text, u) && !text.empty()) {
    // a value read wholly never comes with a minus sign
    std::string::size_type i = text.find_first_not_of(" \t\n\v\f\r");
    if (i != std::string::npos && text[i] == '-') std::abort();
  }
  unsigned short us = 1;
  kolm::to(text, us);
  int i = 1;
  kolm::to(text, i);
  float f = 1;
  kolm::to(text, f);
  double d = 1;
  kolm::to(text, d);
  bool b = true;
  if (!kolm::to(text, b) && b) std::abort();

  // the first byte picks a separator, the rest is split on it
  std::string sep = size ? std::string(1, text[0]) : std::string();
  std::vector<std::string> pieces;
  kolm::words(text, sep, true, pieces);
  if (!sep.empty() && !text.empty() && kolm::to_string(pieces, sep, false) != text) std::abort();
  kolm::words(text, sep, false, pieces);
  for (const auto& p : pieces)
    if (p.empty()) std::abort();

  std::string s = text;
  kolm::strip(s, kolm::both, ' ');
  if (!s.empty() && (s.front() == ' ' || s.back() == ' ')) std::abort();

  std::vector<std::string> lines;
  kolm::words(text, "\n", false, lines);
  kolm::args a;
  a.add(lines, true);
  unsigned int w = 0, h = 0;
  kolm::window_size_from_args(a, w, h);
  std::string doc;
  a.file(doc);

  std::string out;
  kolm::sprintf(out, 16, "%s", text.c_str());
  if (out.size() > 16) std::abort();

  std::string path = text;
  kolm::expand_vars(path);
  kolm::dir_name(text, 3);
  return 0;
}
