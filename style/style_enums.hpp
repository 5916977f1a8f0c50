#ifndef KOLM_STYLE_STYLE_ENUMS_HPP
#define KOLM_STYLE_STYLE_ENUMS_HPP

// Enumerations of the drawing attributes that style text sets, and the
// shared words of the modeling, light-model and tick-modeling attributes.
// The style parser reads each enumeration from its words.

#include <string>

namespace kolm {
namespace sg {

enum marker_style {
  marker_dot = 0,
  marker_plus = 1,
  marker_asterisk = 2,
  marker_cross = 3,
  marker_star = 4,
  marker_circle_line = 5,
  marker_circle_filled = 6,
  marker_triangle_up_line = 7,
  marker_triangle_up_filled = 8,
  marker_triangle_down_line = 9,
  marker_triangle_down_filled = 10,
  marker_david_star_line = 11,
  marker_david_star_filled = 12,
  marker_swiss_cross_line = 13,
  marker_swiss_cross_filled = 14,
  marker_diamond_line = 15,
  marker_diamond_filled = 16,
  marker_square_line = 17,
  marker_square_filled = 18,
  marker_penta_star_line = 19,
  marker_penta_star_filled = 20
};

enum area_style { area_solid = 0, area_hatched = 1, area_checker = 2, area_edged = 3 };

enum hatching_policy { hatching_none = 0, hatching_right = 1, hatching_left = 2, hatching_left_and_right = 3 };

enum projection_type {
  projection_none = 0,
  projection_rz = 1,
  projection_phiz = 2,
  projection_zr = 3,
  projection_zphi = 4
};

enum painting_policy {
  painting_uniform = 0,
  painting_by_value = 1,
  painting_by_level = 2,
  painting_grey_scale = 3,
  painting_violet_to_red = 4,
  painting_grey_scale_inverse = 5
};

inline const std::string& modeling_none() {
  static const std::string s("none");
  return s;
}
inline const std::string& modeling_boxes() {
  static const std::string s("boxes");
  return s;
}
inline const std::string& light_model_phong() {
  static const std::string s("phong");
  return s;
}
inline const std::string& tick_modeling_hippo() {
  static const std::string s("hippo");
  return s;
}
inline const std::string& tick_modeling_hplot() {
  static const std::string s("hplot");
  return s;
}
// the infos style's modeling that gives the plotter's infos box a title line
inline const std::string& infos_modeling_ROOT() {
  static const std::string s("ROOT");
  return s;
}

}  // namespace sg
}  // namespace kolm

#endif
