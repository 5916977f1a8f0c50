#ifndef KOLM_STYLE_STYLES_HPP
#define KOLM_STYLE_STYLES_HPP

// The style database: named styles (ordered key/value lists), aliases and the
// named colour tables, with typed lookups of one key. The style-file loader
// and the application fill it; readers interpret the values.
//
// res_sg_style, which fills a style node, is defined with the style nodes:
// include "style/res_sg_style.hpp" to call it.

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/colorf.hpp"
#include "core/strings.hpp"
#include "style/style_colormap.hpp"

namespace kolm {
namespace xml {

class styles {
 public:
  typedef std::pair<std::string, std::string> style_item;  // key, value
  typedef std::vector<style_item> style_t;
  typedef std::pair<std::string, style_t> named_style;  // name, pairs
  typedef std::pair<std::string, std::string> alias;    // alias name, style name

  explicit styles(std::ostream& a_out) : out(a_out) {}
  virtual ~styles() {}
  styles(const styles&) = default;
  styles& operator=(const styles&) = delete;

  // replaces the list of the first style of that name in place, else appends
  void add_style(const std::string& a_name, const style_t& a_items);

  // The value of one key of a style, the style name going once through the
  // aliases. A missing style is false without a message; a missing key or a
  // value that does not convert prints one line; the value is then unchanged.
  template <class T>
  bool res_value(const std::string& a_style, const std::string& a_key, T& a_value) const {
    static const char s_where[] = "kolm::xml::styles::res_value :";
    const std::string* text = nullptr;
    std::string name;
    if (!find_value(s_where, a_style, a_key, name, text)) return false;
    T v;
    if (!kolm::to(*text, v)) {
      out << s_where << " for key " << sout(a_key) << " not found"
          << " in style " << sout(name) << "."
          << " can't convert " << sout(*text) << " to value." << std::endl;
      return false;
    }
    a_value = v;
    return true;
  }
  bool res_color(const std::string& a_style, const std::string& a_key, colorf& a_color) const;

  // fills a style node from the named style (no alias step)
  template <class T>
  bool res_sg_style(const std::string& a_name, T& a_node) const;

  // every named style, each with its pairs
  void dump() const;

 public:
  std::ostream& out;
  std::vector<named_style> named_styles;
  std::vector<alias> aliases;
  std::map<std::string, kolm::sg::style_colormap> colormaps;

 private:
  // the named style's pairs joined as style text: key, blank, value, one
  // pair a line; false when there is no style of that exact name
  bool style_text(const std::string& a_name, std::string& a_text) const;
  // the alias step, the style and the key; a missing key is reported
  bool find_value(const char* a_where, const std::string& a_style, const std::string& a_key, std::string& a_name,
                  const std::string*& a_value) const;
};

}  // namespace xml
}  // namespace kolm

#endif
