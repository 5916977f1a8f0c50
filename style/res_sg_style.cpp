#include "style/res_sg_style.hpp"

namespace kolm {
namespace xml {

// the three node types, also for callers that include only the database
template bool styles::res_sg_style<kolm::sg::style>(const std::string&, kolm::sg::style&) const;
template bool styles::res_sg_style<kolm::sg::text_style>(const std::string&, kolm::sg::text_style&) const;
template bool styles::res_sg_style<kolm::sg::line_style>(const std::string&, kolm::sg::line_style&) const;

}  // namespace xml
}  // namespace kolm
