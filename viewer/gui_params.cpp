/*
 * Supplies the starting values of the viewer's parameters and the fixed texts that name them,
 * which the constructor and the camera kind conversion fetch through the same static accessors.
 */
#include "viewer/gui_params.hpp"

namespace kolm {
namespace sg {

// The string is built on the first call, not at program start, so a gui_params constructed during
// static initialisation, whose constructor calls s_sliders_2b, still gets a finished text. Later
// calls return a reference to that same string.
#define KOLM_GUI_PARAMS_TEXT(a_name, a_text) \
  const std::string& gui_params::a_name() {  \
    static const std::string s_v(a_text);    \
    return s_v;                              \
  }

KOLM_GUI_PARAMS_TEXT(s_scene_screen_color, "background")
KOLM_GUI_PARAMS_TEXT(s_console_scale, "console_scale")
KOLM_GUI_PARAMS_TEXT(s_auto_hide_scene, "ui_hide_scene")
KOLM_GUI_PARAMS_TEXT(s_image_buttons, "icons")
KOLM_GUI_PARAMS_TEXT(s_plane_viewer, "plane_viewer")
KOLM_GUI_PARAMS_TEXT(s_light_on, "light_on")
KOLM_GUI_PARAMS_TEXT(s_solid, "solid")
KOLM_GUI_PARAMS_TEXT(s_image_expand, "tex_expand")
KOLM_GUI_PARAMS_TEXT(s_node_height, "node_height")
KOLM_GUI_PARAMS_TEXT(s_camera_tiled, "camera_tiled")
KOLM_GUI_PARAMS_TEXT(s_sliders_2b, "2b")
KOLM_GUI_PARAMS_TEXT(s_sliders_2b_2v, "2b_2v")
KOLM_GUI_PARAMS_TEXT(s_camera_ortho, "ortho")
KOLM_GUI_PARAMS_TEXT(s_camera_perspective, "perspective")
KOLM_GUI_PARAMS_TEXT(s_camera_none, "none")

#undef KOLM_GUI_PARAMS_TEXT

gui_params::gui_params()
    : scene_screen_color(1.0f, 1.0f, 1.0f),
      gui_screen_color(1.0f, 1.0f, 1.0f),
      console_scale(1.0f),
      auto_hide_scene(true),
      image_buttons(false),
      plane_viewer(true),
      sliders(s_sliders_2b()),
      list_visible_items(5),
      light_on(false),
      solid(false),
      image_expand(true),
      node_height(1.0f),
      camera_kind(2),
      camera_tiled(true),
      single_shoot(false),
      rot90(false),
      anim_shift(false) {}

// Returns a copy, so the caller may change it without touching the shared text. A new record holds
// 2, fails both tests and gives "none", as would -1 or 3.
std::string gui_params::camera_kind_2s() const {
  if (camera_kind == 0) return s_camera_ortho();
  if (camera_kind == 1) return s_camera_perspective();
  return s_camera_none();
}

}  // namespace sg
}  // namespace kolm
