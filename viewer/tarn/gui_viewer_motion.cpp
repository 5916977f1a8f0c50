/*
 * Turns motion requests into camera moves. Animation works and the key-repeat timer both go
 * through update_anim_motion, which picks a step code from the arrow, the shift flag and the
 * viewer's modes, and update_motion then applies that step to the camera. Pointer drags bypass the
 * codes and move the same camera directly by the distance travelled. The remaining methods flip
 * modes and keep button labels or images in line with them.
 */
#include "viewer/tarn/gui_viewer.hpp"

#include <cmath>

#include "core/strings.hpp"

namespace tarn {
namespace sg {

void gui_viewer::update_motion(int code) {
  if (!camera) return;
  kolm::sg::base_camera& c = *camera;
  const float orbit = 0.0052359877f;  // 0.3 degree, whatever the camera's angle step
  switch (code) {
    case kolm::sg::step_turn_right: c.rotate_camera_around_up(-c.da.value()); break;
    case kolm::sg::step_pan_right: c.translate_camera_along_side(c.dx.value()); break;
    case kolm::sg::step_turn_left: c.rotate_camera_around_up(c.da.value()); break;
    case kolm::sg::step_pan_left: c.translate_camera_along_side(-c.dx.value()); break;
    case kolm::sg::step_pan_up: c.translate_camera_along_up(c.dx.value()); break;
    case kolm::sg::step_pan_down: c.translate_camera_along_up(-c.dx.value()); break;
    case kolm::sg::step_forward: c.translate_camera_along_dir(c.dx.value()); break;
    case kolm::sg::step_backward: c.translate_camera_along_dir(-c.dx.value()); break;
    case kolm::sg::step_zoom_in: c.zoom(c.ds.value()); break;
    case kolm::sg::step_zoom_out: c.zoom(1.0f / c.ds.value()); break;
    case kolm::sg::step_orbit_right: c.rotate_camera_around_y_at_focal(-orbit); break;
    case kolm::sg::step_orbit_left: c.rotate_camera_around_y_at_focal(orbit); break;
    default: break;
  }
}

namespace {

// the step of an arrow on a camera of the given kind (0 orthographic)
int arrow_step_code(kolm::sg::anim_what a_what, bool plane, bool shift, bool focal, int camera_kind) {
  using namespace kolm::sg;
  const bool ortho = camera_kind == 0;
  switch (a_what) {
    // Plane mode or shift wins over focal mode: the orbit step is chosen only when both are off.
    case anim_left: return (plane || shift) ? step_pan_left : (focal ? step_orbit_left : step_turn_left);
    case anim_right: return (plane || shift) ? step_pan_right : (focal ? step_orbit_right : step_turn_right);
    case anim_up:
      if (plane) return shift ? step_zoom_in : step_pan_up;
      // Moving an orthographic camera along its direction does not change the apparent size of the
      // scene, so it zooms instead.
      return shift ? step_pan_up : (ortho ? step_zoom_in : step_forward);
    case anim_down:
      if (plane) return shift ? step_zoom_out : step_pan_down;
      return shift ? step_pan_down : (ortho ? step_zoom_out : step_backward);
  }
  // Any other direction gives -1, on which update_anim_motion skips the camera step.
  return -1;
}

}  // namespace

void gui_viewer::update_anim_motion(kolm::sg::anim_what direction, bool shift) {
  int code = arrow_step_code(direction, params.plane_viewer, shift, focal_mode, params.camera_kind);
  if (code >= 0) update_motion(code);
  // moving the camera takes the meta-zone hint away
  meta_zone_switch.which = 0;
}

void gui_viewer::start_cam_anim(kolm::sg::anim_what direction, bool shift) {
  // Direction and shift are fixed here, but plane mode, focal mode and camera kind are read again
  // at each step, so changing them alters a running animation.
  add_work(new cam_work(direction, shift, *this));
}

void gui_viewer::stop_cam_anim() {
  for (kolm::sg::cbk* w : works()) {
    // Works are switched off, not removed, so the list stays unchanged during the loop;
    // cam_anim_is_running therefore tests active() as well as the class.
    if (w->cast(cam_work::s_class())) w->set_active(false);
  }
}

bool gui_viewer::cam_anim_is_running() const {
  for (const kolm::sg::cbk* w : works()) {
    if (w->cast(cam_work::s_class()) && w->active()) return true;
  }
  return false;
}

void* gui_viewer::cam_work::cast(const std::string& a_class) const {
  if (kolm::rcmp(a_class, s_class())) return const_cast<cam_work*>(this);
  return kolm::sg::cbk::cast(a_class);
}

int gui_viewer::cam_work::action() {
  viewer->update_anim_motion(direction(), shift());
  return 1;
}

const std::string& gui_viewer::key_timer::s_class() {
  // without "sg::": the name the timer works are stopped by
  static const std::string s_v("tarn::gui_viewer::key_timer");
  return s_v;
}

void* gui_viewer::key_timer::cast(const std::string& a_class) const {
  if (kolm::rcmp(a_class, s_class())) return const_cast<key_timer*>(this);
  return nullptr;
}

void gui_viewer::key_timer::action() {
  viewer->update_anim_motion(kolm::sg::anim_what(direction), shift);
  viewer->win_render();
}

void gui_viewer::stop_key_repeat() {
  key_repeat.stop();
  kolm::cbk::timer::invalidate_timer_works(*this, key_timer::s_class());
}

bool gui_viewer::drag_camera(int x, int y) {
  // The window sides are divisors below, so a zero side ends the drag before any move.
  if (!camera || !m_ww || !m_wh) return false;
  kolm::sg::base_camera& c = *camera;
  float w = float(m_ww);
  float h = float(m_wh);
  if (params.plane_viewer || !focal_mode) {
    float H = c.near_height();
    if (c.type() != kolm::sg::camera_ortho) {
      if (c.znear.value() == 0.0f) return false;
      // Similar triangles scale the near-plane height to the focal distance: near height 0.1,
      // znear 0.1 and focal 10 give 10. An orthographic view has the same height at every depth
      // and skips this.
      H = c.near_height() * c.focal.value() / c.znear.value();
    }
    // the scene follows the pointer
    c.translate_camera_along_side(-(float(x - last_x) * (H * w / h) / w));
    // With H 10, a window 500 high and y going from 100 to 150, the camera moves by -1. last_y is
    // only read, so the caller must advance it or the next call applies the same distance again.
    c.translate_camera_along_up(-(H * float(y - last_y) / h));
  } else {
    float o = c.focal.value() - c.znear.value();
    if (o == 0.0f) return false;
    float W = c.near_height() * w / h;
    float a_last = std::atan(W * float(last_x) / w / o);
    float a_now = std::atan(float(x) * W / w / o);
    // Subtracting two arctangents makes the turn depend on where the pointer is: with W 2, w 800
    // and o 1, going from 0 to 400 gives about 0.785 radian, but from 400 to 800 only 0.322.
    float d = a_now - a_last;
    c.rotate_camera_around_y_at_focal(c.type() == kolm::sg::camera_ortho ? -d : -10.0f * d);
  }
  meta_zone_switch.which = 0;
  return true;
}

std::string gui_viewer::shift_label() const {
  if (params.camera_kind == 2) return "nil";
  if (params.plane_viewer) return params.anim_shift ? "P/Z" : "P";
  if (params.anim_shift) return "P";
  return params.camera_kind == 1 ? "R/T" : "R/Z";
}

void gui_viewer::set_param_anim_shift(bool shift) {
  // Stored first, because shift_label reads it back from params.
  params.anim_shift = shift;
  shift_button.set_label(shift_label());
}

void gui_viewer::toggle_param_viewing() {
  viewing = !viewing;
  viewing_button.set_label(viewing ? "viewing" : "picking");
  set_cursor_shape(viewing ? cursor_default : cursor_x);
}

void gui_viewer::toggle_param_single_shoot() {
  stop_key_repeat();
  params.single_shoot = !params.single_shoot;
  // Only entering single-shoot mode ends a running animation; key repeat is stopped on both
  // changes.
  if (params.single_shoot) stop_cam_anim();
  if (params.image_buttons) {
    kolm::img<unsigned char> image;
    set_img(image, params.single_shoot ? "flip_flop.jpg" : "crazyeye_run.jpg");
    anim_image_button.img = image;
    anim_image_button.img.touch();
  } else {
    anim_button.set_label(params.single_shoot ? "step" : "anim");
  }
}

}  // namespace sg
}  // namespace tarn
