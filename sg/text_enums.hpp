#ifndef KOLM_SG_TEXT_ENUMS_HPP
#define KOLM_SG_TEXT_ENUMS_HPP

// Enumerations held by the text nodes' fields, and the names of the fonts and
// encodings that the interface passes to them.

#include <string>

namespace kolm {
namespace sg {

enum hjust { left = 0, center = 1, right = 2 };
enum vjust { bottom = 0, middle = 1, top = 2 };
enum winding_type { ccw = 0, cw = 1 };
enum font_type { latin = 0, greek = 1, special = 2 };
enum font_modeling { font_outline = 0, font_filled = 1 };

inline const std::string& font_hershey() {
  static const std::string s("hershey");
  return s;
}
inline const std::string& font_arialbd_ttf() {
  static const std::string s("arialbd.ttf");
  return s;
}
inline const std::string& font_stixgeneral_otf() {
  static const std::string s("stixgeneral.otf");
  return s;
}
inline const std::string& encoding_PAW() {
  static const std::string s("PAW");
  return s;
}
inline const std::string& encoding_none() {
  static const std::string s("none");
  return s;
}

}  // namespace sg
}  // namespace kolm

#endif
