/*
 * Looks up, joins and prints styles held as ordered lists of key and value pairs. A lookup passes
 * the name once through the aliases, takes the first style of the resulting name and the first
 * pair with the key, and res_color then converts that text. A missing style is silent, while a
 * missing key writes a line to the stream.
 */
#include "style/styles.hpp"

namespace kolm {
namespace xml {

void styles::add_style(const std::string& a_name, const style_t& a_items) {
  for (named_style& s : named_styles) {
    if (s.first == a_name) {
      s.second = a_items;
      return;
    }
  }
  named_styles.push_back(named_style(a_name, a_items));
}

bool styles::find_value(const char* a_where, const std::string& a_style, const std::string& a_key, std::string& a_name,
                        const std::string*& a_value) const {
  // one step: the target is not looked up among the aliases again
  a_name = a_style;
  for (const alias& a : aliases) {
    if (a.first == a_style) {
      a_name = a.second;
      break;
    }
  }
  for (const named_style& s : named_styles) {
    if (s.first != a_name) continue;
    for (const style_item& item : s.second) {
      if (item.first == a_key) {
        // Points into named_styles, so it must be used before that list changes.
        a_value = &item.second;
        return true;
      }
    }
    out << a_where << " key " << sout(a_key) << " not found"
        << " in style " << sout(a_name) << "." << std::endl;
    // The first style of the name decides; a later one with the same name is not tried.
    return false;
  }
  return false;
}

bool styles::res_color(const std::string& a_style, const std::string& a_key, colorf& a_color) const {
  static const char s_where[] = "kolm::xml::styles::res_color :";
  const std::string* text = nullptr;
  std::string name;
  if (!find_value(s_where, a_style, a_key, name, text)) return false;
  if (!kolm::sg::find_color(colormaps, *text, a_color)) {
    out << s_where << " key " << sout(a_key) << " is not a color"
        << " in style " << sout(name) << "." << std::endl;
    return false;
  }
  return true;
}

// Repeated keys come out in their order, so a style_parser fed this text keeps the last.
bool styles::style_text(const std::string& a_name, std::string& a_text) const {
  a_text.clear();
  for (const named_style& s : named_styles) {
    if (s.first != a_name) continue;
    bool first = true;
    for (const style_item& item : s.second) {
      // Separates pairs, so the text has no trailing newline.
      if (!first) a_text += '\n';
      first = false;
      a_text += item.first;
      a_text += ' ';
      a_text += item.second;
    }
    return true;
  }
  return false;
}

void styles::dump() const {
  static const char s_slashes[] = "/////////////////////////////////////";
  for (const named_style& s : named_styles) {
    out << s_slashes << std::endl;
    out << "/// " << s.first << std::endl;
    out << s_slashes << std::endl;
    for (const style_item& item : s.second) out << " " << item.first << " " << item.second << std::endl;
  }
}

}  // namespace xml
}  // namespace kolm
