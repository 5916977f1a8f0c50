#ifndef KOLM_STYLE_STYLE_COLORMAP_HPP
#define KOLM_STYLE_STYLE_COLORMAP_HPP

// Named colours, colour tables kept by index, the built-in "default" table,
// and the two readers of colour texts: find_color for the texts of styles
// (a table name and a colour name, #rrggbb, three numbers or a default-table
// name), entries_color for the texts that the input panels write.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/colorf.hpp"
#include "core/strings.hpp"

namespace kolm {
namespace sg {

class style_color : public std::pair<std::string, colorf> {
  typedef std::pair<std::string, colorf> parent;

 public:
  style_color() : parent(std::string(), colorf(0, 0, 0)) {}
  style_color(const std::string& a_name, const colorf& a_color) : parent(a_name, a_color) {}
  style_color(const std::string& a_name, float r, float g, float b) : parent(a_name, colorf(r, g, b)) {}
  virtual ~style_color() {}
  style_color(const style_color&) = default;
  style_color& operator=(const style_color&) = default;
};

// Indices need not be contiguous; names are looked up in increasing index
// order, the first match winning.
class style_colormap : public std::map<unsigned int, style_color> {
 public:
  // under the index equal to the current number of entries, replacing what
  // is there: on a table indexed 0 to n-1 this appends at n
  void add(const style_color& a_color) { (*this)[static_cast<unsigned int>(size())] = a_color; }
};

// The 65 colours at indices 0 to 64.
class style_default_colormap : public style_colormap {
 public:
  static const std::string& s_default();
  style_default_colormap();
};

// The named colour tables, by table name.
typedef std::map<std::string, style_colormap> style_colormaps;

// Resolves a colour text against the tables; false (colour unchanged) when
// the text neither names nor gives a colour. Writes no message.
bool find_color(const style_colormaps& a_cmaps, const std::string& a_text, colorf& a_color);

}  // namespace sg

// Three or four blank-separated words, the first three numbers (the fourth,
// a colour name, is not read). Components are written as they convert: on
// false the caller must not use them.
template <class T>
bool entries_color(const std::string& a_text, T& a_r, T& a_g, T& a_b) {
  std::vector<std::string> ws;
  words(a_text, " ", false, ws);
  if (ws.size() != 3 && ws.size() != 4) return false;
  if (!to<T>(ws[0], a_r)) return false;
  if (!to<T>(ws[1], a_g)) return false;
  return to<T>(ws[2], a_b);
}

}  // namespace kolm

#endif
