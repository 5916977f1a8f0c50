/*
 * Stores options as ordered key and value pairs and derives a window size from them. The
 * constructor and add() append pairs by different splitting rules, and lookups scan from the
 * front, so an earlier option hides a later one with the same key. window_size_from_args() goes
 * through those lookups, trying a preset first, then the given sides, then a default.
 */
#include "core/args.hpp"

#include <cstdint>

namespace kolm {

args::args(int argc, const char* const* argv) {
  if (!argv) return;
  for (int i = 0; i < argc; ++i) {
    if (!argv[i]) continue;
    std::string s(argv[i]);
    // Only the first "=" splits: "a=b=c" gives a and "b=c", where add() gives a and b.
    std::string::size_type pos = s.find('=');
    if (pos == std::string::npos)
      m_args.emplace_back(s, std::string());
    else
      m_args.emplace_back(s.substr(0, pos), s.substr(pos + 1));
  }
}

void args::add(const std::vector<std::string>& lines, bool a_strip) {
  std::vector<std::string> pieces;
  for (const auto& line : lines) {
    words(line, "=", false, pieces);
    if (pieces.empty()) continue;
    std::string key = pieces[0];
    std::string value = pieces.size() >= 2 ? pieces[1] : std::string();
    if (a_strip) {
      strip(key, both, ' ');
      strip(value, both, ' ');
    }
    m_args.emplace_back(key, value);
  }
}

bool args::find(const std::string& key, std::string& value) const {
  for (const auto& a : m_args) {
    if (a.first == key) {
      value = a.second;
      return true;
    }
  }
  value.clear();
  return false;
}

bool args::is_arg(const std::string& key) const {
  for (const auto& a : m_args) {
    if (a.first == key) return true;
  }
  return false;
}

bool args::file(std::string& name) const {
  // With a single entry, argv[0] itself would be taken for the document.
  if (m_args.size() >= 2) {
    const arg& last = m_args.back();
    if (last.second.empty() && (last.first.empty() || last.first[0] != '-')) {
      name = last.first;
      return true;
    }
  }
  name.clear();
  return false;
}

namespace {
// 11863889 / 8388608: one float step above 990 / 700, so that 700 gives 990.
const float height_per_width = 1.4142858f;
// 5931339 / 8388608, the float nearest to 700 / 990.
const float width_per_height = 0.7070707f;

// The product truncated toward zero; a product beyond the unsigned range
// (only for absurd sizes) is held at its largest value instead of overflowing.
unsigned int scaled(unsigned int v, float ratio) {
  double p = double(v) * double(ratio);
  if (p >= double(UINT32_MAX)) return UINT32_MAX;
  return static_cast<unsigned int>(p);
}
}  // namespace

void window_size_from_args(const args& a, unsigned int& width, unsigned int& height) {
  struct preset {
    const char* key;
    unsigned int w, h;
  };
  static const preset presets[] = {
      {"-iPod", 320, 480}, {"-iPhone", 320, 480}, {"-iPad", 768, 1024}, {"-iPhone4", 640, 960}, {"-SGS", 480, 800},
  };
  bool found = false;
  for (const auto& p : presets) {
    // Keys match whole, so "-iPhone4" is not taken for "-iPhone"; with several presets given, the
    // table's order decides, not the command line's.
    if (a.is_arg(p.key)) {
      width = p.w;
      height = p.h;
      found = true;
      break;
    }
  }
  if (!found) {
    unsigned int ww = 0, wh = 0;
    // A value that is not a number counts as not given, so the other side or the default applies.
    bool has_ww = a.find("-ww", ww);
    bool has_wh = a.find("-wh", wh);
    if (has_ww && has_wh) {
      width = ww;
      height = wh;
      return;  // an explicit size is never swapped by "-land"
    }
    if (has_ww) {
      width = ww;
      // "-ww=800" gives 800 * 1.4142858 = 1131.4, cut to 1131.
      height = scaled(ww, height_per_width);
    } else if (has_wh) {
      height = wh;
      width = scaled(wh, width_per_height);
    } else {
      width = 700;
      height = 990;
    }
  }
  // Presets are turned too: "-iPad -land" gives 1024 by 768.
  if (a.is_arg("-land")) {
    unsigned int t = width;
    width = height;
    height = t;
  }
}

}  // namespace kolm
