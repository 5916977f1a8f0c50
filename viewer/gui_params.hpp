#ifndef KOLM_VIEWER_GUI_PARAMS_HPP
#define KOLM_VIEWER_GUI_PARAMS_HPP

// The user-tunable parameters of the viewer frame: what the parameters form
// shows and edits, the arrow modes of the camera panel and the kind of the
// current camera. A plain record; the viewer reads and writes it directly.

#include <string>

#include "core/colorf.hpp"

namespace kolm {
namespace sg {

// The arrow keys, in the order of the camera steps' directions.
enum key_move { key_left = 0, key_right = 1, key_up = 2, key_down = 3 };

class gui_params {
 public:
  gui_params();
  virtual ~gui_params() {}
  gui_params(const gui_params&) = default;
  gui_params& operator=(const gui_params&) = default;

  // the labels of the parameters form
  static const std::string& s_scene_screen_color();
  static const std::string& s_console_scale();
  static const std::string& s_auto_hide_scene();
  static const std::string& s_image_buttons();
  static const std::string& s_plane_viewer();
  static const std::string& s_light_on();
  static const std::string& s_solid();
  static const std::string& s_image_expand();
  static const std::string& s_node_height();
  static const std::string& s_camera_tiled();
  // the layouts of the sliders panel
  static const std::string& s_sliders_2b();
  static const std::string& s_sliders_2b_2v();
  // the camera kinds as text
  static const std::string& s_camera_ortho();
  static const std::string& s_camera_perspective();
  static const std::string& s_camera_none();

  // camera_kind as text: "ortho", "perspective", or "none" for any other value
  std::string camera_kind_2s() const;

  colorf scene_screen_color;  // clear colour while the main menu is hidden
  colorf gui_screen_color;    // clear colour while the main menu is shown
  float console_scale;
  bool auto_hide_scene;  // the scene is hidden while the main menu is shown
  bool image_buttons;    // icons instead of labels
  bool plane_viewer;     // flat camera control
  std::string sliders;   // "2b" or "2b_2v"
  unsigned int list_visible_items;
  bool light_on;
  bool solid;         // offered and kept; nothing reads it
  bool image_expand;  // image textures padded, not cropped
  float node_height;
  int camera_kind;  // 0 orthographic, 1 perspective, 2 none
  bool camera_tiled;
  bool single_shoot;  // arrows make single steps
  bool rot90;         // arrows turn by a quarter turn
  bool anim_shift;    // shift mode of the arrows
};

}  // namespace sg
}  // namespace kolm

#endif
