#ifndef KOLM_VIEWER_GUI_ACTIONS_HPP
#define KOLM_VIEWER_GUI_ACTIONS_HPP

// The actions of the viewer frame: the codes its action callbacks
// (tarn::sg::gui_viewer::gui_cbk) carry and the interface buttons and menus
// are built with. The values are fixed: menus of the applications store them.
// 22 and 24 are no action (they warn "gui_cbk : unknow action").

namespace kolm {
namespace sg {

enum gui_action : int {
  action_home = 0,          // the home menu alone on the panel stack
  action_back = 1,          // pops the top panel, the last one stays
  action_meta_zone = 2,     // menu shown, or hidden for the scene
  action_dismiss = 3,       // pops a warning
  action_single_shoot = 4,  // arrows: animation or single steps
  action_rot90 = 5,         // arrows: quarter turns on or off
  action_anim_shift = 6,    // arrows: shift mode on or off
  action_focal = 7,         // drags: about the focal point or the camera
  action_viewing = 8,       // viewing or picking mode
  action_reset_camera = 9,  // the camera back to its initial copy
  action_left = 10,         // the arrows of the camera panel
  action_right = 11,
  action_up = 12,
  action_down = 13,
  action_hide_camera_panel = 14,
  action_camera_panel = 15,      // menu hidden, camera panel shown
  action_params_form = 16,       // opens the parameters form
  action_apply_params = 17,      // its Ok
  action_camera_kind_form = 18,  // opens the camera kind form
  action_camera_editor = 19,     // its Ok: opens the camera editor
  action_apply_camera = 20,      // the editor's Ok
  action_clear_scene = 21,
  action_focal_turn = 23,  // out of camera mode: focal mode and a right step
  action_press = 25,       // the interface's pointer press, release and drag
  action_release = 26,
  action_drag = 27,
};

// The camera steps of gui_viewer::update_motion, named after the arrow that
// makes them.
enum camera_step : int {
  step_turn_right = 0,  // about the camera's up axis
  step_pan_right = 1,
  step_turn_left = 2,
  step_pan_left = 3,
  step_pan_up = 4,
  step_pan_down = 5,
  step_forward = 6,
  step_backward = 7,
  step_zoom_in = 8,
  step_zoom_out = 9,
  step_orbit_right = 10,  // about the focal point
  step_orbit_left = 11,
};

}  // namespace sg
}  // namespace kolm

#endif
