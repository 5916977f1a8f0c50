#ifndef KOLM_STYLE_RES_SG_STYLE_HPP
#define KOLM_STYLE_RES_SG_STYLE_HPP

// Filling a style node from a named style of the database: the database and
// the nodes meet here, so that neither header includes the other.

#include <string>

#include "style/style.hpp"
#include "style/styles.hpp"

namespace kolm {
namespace xml {

// The first style of that exact name (aliases are not followed), its pairs
// as style text through the node's from_string. False without a message
// when there is no such style.
template <class T>
bool styles::res_sg_style(const std::string& a_name, T& a_node) const {
  std::string text;
  if (!style_text(a_name, text)) return false;
  return a_node.from_string(out, colormaps, text);
}

extern template bool styles::res_sg_style<kolm::sg::style>(const std::string&, kolm::sg::style&) const;
extern template bool styles::res_sg_style<kolm::sg::text_style>(const std::string&, kolm::sg::text_style&) const;
extern template bool styles::res_sg_style<kolm::sg::line_style>(const std::string&, kolm::sg::line_style&) const;

}  // namespace xml
}  // namespace kolm

#endif
