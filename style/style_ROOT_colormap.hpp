#ifndef KOLM_STYLE_STYLE_ROOT_COLORMAP_HPP
#define KOLM_STYLE_STYLE_ROOT_COLORMAP_HPP

// The second built-in colour table, registered as "ROOT": fixed colours, a
// hue ramp, dark and bright variants, shades and a colour wheel, 443 named
// colours at indices 0 to 228 and 390 to 923, all computed at construction.

#include <string>

#include "style/style_colormap.hpp"

namespace kolm {
namespace sg {

class style_ROOT_colormap : public style_colormap {
 public:
  style_ROOT_colormap();

  // stores the named colour under the index, replacing what is there
  void new_TColor(unsigned int a_index, double a_r, double a_g, double a_b, const std::string& a_name);
  // 15 colours at offset - 10 to offset + 4 from 15 byte triples
  void create_colors_circle(unsigned int a_offset, const std::string& a_name, const unsigned char a_rgb[45]);
  // 20 colours at offset - 9 to offset + 10 from 20 byte triples
  void create_colors_rectangle(unsigned int a_offset, const std::string& a_name, const unsigned char a_rgb[60]);
  // indices 390 to 923
  void create_color_wheel();
};

}  // namespace sg
}  // namespace kolm

#endif
