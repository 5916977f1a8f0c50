/*
 * Turns a camera's fields into a projection and viewing matrix for the traversal that visits it.
 * Rendering, picking, event handling and writing all go through _mult_matrix, which asks the
 * concrete class for its kind and view rectangle. The navigation methods only change the position
 * and orientation fields, so a move shows up in the matrices at the next traversal.
 */
#include "sg/camera.hpp"

#include <cmath>
#include <ostream>

#include "core/mat4.hpp"
#include "core/strings.hpp"
#include "sg/event_action.hpp"
#include "sg/matrix_action.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/write_action.hpp"

namespace kolm {
namespace sg {

namespace {

// the view rectangle at the near plane for a view height
void lrbt_for(const win_action& action, float near_height, float& l, float& r, float& b, float& t) {
  float h = near_height / 2.0f;
  // The casts keep the fraction: an 800 by 600 window gives 1.333, so a view height of 2 spans
  // -1.333 to 1.333 across and -1 to 1 up.
  float aspect = float(action.ww()) / float(action.wh());
  l = -aspect * h;
  r = aspect * h;
  b = -h;
  t = h;
}

}  // namespace

base_camera::base_camera()
    : znear(1.0f),
      zfar(10.0f),
      position(vec3f(0.0f, 0.0f, 1.0f)),
      orientation(rotf(0.0f, 0.0f, 0.0f, 1.0f)),
      dx(0.01f),
      da(0.017f),
      ds(0.99f),
      focal(1.0f) {
  s_fields().add_to(*this);
}

base_camera::base_camera(const base_camera& from) : node(from) { s_fields().add_copies(*this, from); }

base_camera& base_camera::operator=(const base_camera& from) {
  node::operator=(from);
  s_fields().assign(*this, from);
  return *this;
}

void base_camera::_mult_matrix(matrix_action& action) {
  float l, r, b, t;
  get_lrbt(action, l, r, b, t);
  const float n = znear.value();
  const float f = zfar.value();

  mat4f m;  // all zeros
  if (type() == camera_ortho) {
    // Translation sits in elements 12 to 14. Depth maps linearly: with znear 1 and zfar 10, z = -1
    // gives 2/9 - 11/9 = -1 and z = -10 gives 20/9 - 11/9 = 1. The two distances must differ, here
    // and below.
    m[0] = 2.0f / (r - l);
    m[5] = 2.0f / (t - b);
    m[10] = -2.0f / (f - n);
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(f + n) / (f - n);
    m[15] = 1.0f;
  } else {
    // Element 11 puts -z into w, and the later division by w shrinks what is far. With znear 1 and
    // zfar 10, z = -10 gives depth 110/9 - 20/9 = 10 over w = 10, which is 1.
    m[0] = 2.0f * n / (r - l);
    m[5] = 2.0f * n / (t - b);
    m[8] = (r + l) / (r - l);
    m[9] = (t + b) / (t - b);
    m[10] = -(f + n) / (f - n);
    m[11] = -1.0f;
    m[14] = -2.0f * f * n / (f - n);
  }
  mat4f& proj = action.projection_matrix();
  proj.mul_mtx(m);

  // The viewing transform undoes the camera's placement, so it is multiplied in after the
  // projection as inverse rotation, then negated position. Swapping the two would turn the scene
  // about the world origin instead of the camera. If there is no inverse, the rotation is left out
  // and the translation still applies.
  qrot<float> inv;
  if (orientation.value().inverse(inv)) {
    mat4f rot;
    inv.value(rot);
    proj.mul_mtx(rot);
  } else {
    action.out() << "ortho::mult_matrix :"
                 << " get orientation inverse failed." << std::endl;
  }
  const vec3f& p = position.value();
  proj.mul_translate(-p[0], -p[1], -p[2]);

  state& s = action.current();
  s.camera_ortho = type() == camera_ortho;
  s.camera_znear = n;
  s.camera_zfar = f;
  s.camera_position = position.value();
  s.camera_orientation = orientation.value();
  get_lrbt(action, l, r, b, t);
  s.camera_lrbt = vec4f(l, r, b, t);

  // Copied last, so that the state holds the projection with the viewing transform already in it.
  s.proj = proj;
}

void base_camera::render(render_action& action) {
  _mult_matrix(action);
  action.load_proj_matrix(action.projection_matrix());
  action.load_model_matrix(action.model_matrix());
}

void base_camera::pick(pick_action& action) { _mult_matrix(action); }

void base_camera::event(event_action& action) { _mult_matrix(action); }

bool base_camera::write(write_action& action) {
  if (!action.beg_node(*this)) return false;
  if (!write_fields(action)) return false;
  if (!action.end_node(*this)) return false;
  // Reached only once the node is fully written; a failed step returns before the matrices are
  // touched.
  _mult_matrix(action);
  return true;
}

vec3f base_camera::direction() const { return orientation.value().rotate(vec3<float>(0.0f, 0.0f, -1.0f)); }
vec3f base_camera::up() const { return orientation.value().rotate(vec3<float>(0.0f, 1.0f, 0.0f)); }
// The operand order makes this point right: with the default orientation, (0, 0, -1) x (0, 1, 0) =
// (1, 0, 0).
vec3f base_camera::side() const { return direction().cross(up()); }

void base_camera::translate_camera_along_dir(float d) { position = position.value() + direction() * d; }
void base_camera::translate_camera_along_up(float d) { position = position.value() + up() * d; }
void base_camera::translate_camera_along_side(float d) { position = position.value() + side() * d; }

void base_camera::rotate_camera_around_up(float angle) {
  // the turn about the world-space up vector, multiplied on the right
  rotf turn(up(), angle);
  orientation = rotf(orientation.value() * turn);
}

void base_camera::rotate_at_focal(const vec3f& axis, float angle) {
  // Must be taken before the orientation changes, as direction() reads the field. The last line
  // then backs off along the new direction, which keeps the camera at the focal distance from the
  // same point.
  const vec3f focal_point = position.value() + direction() * focal.value();
  rotf turned(rotf(axis, angle) * orientation.value());  // normalised by the product
  orientation = turned;
  position = focal_point - direction() * focal.value();
}

void base_camera::rotate_camera_around_y_at_focal(float angle) { rotate_at_focal(up(), angle); }
void base_camera::rotate_camera_around_x_at_focal(float angle) { rotate_at_focal(side(), angle); }

// ortho

ortho::ortho() : height(2.0f) { s_fields().add_to(*this); }

ortho::ortho(const ortho& from) : base_camera(from) { s_fields().add_copies(*this, from); }

ortho& ortho::operator=(const ortho& from) {
  base_camera::operator=(from);
  s_fields().assign(*this, from);
  return *this;
}

void ortho::get_lrbt(win_action& action, float& l, float& r, float& b, float& t) {
  lrbt_for(action, near_height(), l, r, b, t);
}

// perspective

perspective::perspective() : height_angle(0.7853982f) { s_fields().add_to(*this); }

perspective::perspective(const perspective& from) : base_camera(from) { s_fields().add_copies(*this, from); }

perspective& perspective::operator=(const perspective& from) {
  base_camera::operator=(from);
  s_fields().assign(*this, from);
  return *this;
}

// Half the view angle on each side of the axis: the default angle with znear 1 gives 2 *
// tan(0.3927), about 0.83. The height grows in step with znear, so moving the near plane keeps the
// view angle.
float perspective::near_height() const { return 2.0f * znear.value() * std::tan(height_angle.value() / 2.0f); }

void perspective::get_lrbt(win_action& action, float& l, float& r, float& b, float& t) {
  lrbt_for(action, near_height(), l, r, b, t);
}

}  // namespace sg
}  // namespace kolm
