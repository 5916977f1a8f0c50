#ifndef KOLM_SG_CAMERA_HPP
#define KOLM_SG_CAMERA_HPP

// Cameras place everything after them in their separator: they multiply
// their projection and viewing transform into the current projection matrix
// and record themselves in the traversal state, so that the head light, pick
// tests and manipulators know the camera's kind, clipping distances, position,
// orientation and view rectangle. The camera looks along its orientation
// applied to (0, 0, -1), with the orientation applied to (0, 1, 0) as up.

#include <string>

#include "core/class_name.hpp"
#include "core/qrot.hpp"
#include "core/vec.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class matrix_action;
class win_action;

enum camera_type { camera_ortho = 0, camera_perspective = 1 };

class base_camera : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::base_camera")
  KOLM_CLASS_CAST(base_camera, node)
  node* copy() const override = 0;
  const std::string& s_cls() const override = 0;
  void render(render_action& action) override;
  void pick(pick_action& action) override;
  bool write(write_action& action) override;
  void event(event_action& action) override;
  ~base_camera() override {}

  // the view height at the near plane
  virtual float near_height() const = 0;
  virtual void zoom(float factor) = 0;
  virtual camera_type type() const = 0;
  // The view rectangle at the near plane: the camera's view height, the
  // width taken from the window's aspect.
  virtual void get_lrbt(win_action& action, float& l, float& r, float& b, float& t) = 0;

  // Moves, each from the orientation before the move.
  void translate_camera_along_dir(float d);
  void translate_camera_along_up(float d);
  void translate_camera_along_side(float d);
  void rotate_camera_around_up(float angle);
  // orbits about the up vector through the focal point
  void rotate_camera_around_y_at_focal(float angle);
  // orbits about the side vector through the focal point
  void rotate_camera_around_x_at_focal(float angle);

  // the directions of the current orientation
  vec3f direction() const;
  vec3f up() const;
  vec3f side() const;

  sf<float> znear;
  sf<float> zfar;
  sf_vec<vec3f, float> position;
  sf_rotf orientation;
  sf<float> dx;     // translation step of the viewer frame
  sf<float> da;     // angle step in radians of the viewer frame
  sf<float> ds;     // zoom factor of one zoom step of the viewer frame
  sf<float> focal;  // distance from the position to the point orbits turn about

  static const auto& s_fields() {
    static const field_table t(&base_camera::znear, &base_camera::zfar, &base_camera::position,
                               &base_camera::orientation, &base_camera::dx, &base_camera::da, &base_camera::ds,
                               &base_camera::focal);
    return t;
  }

 protected:
  base_camera();
  base_camera(const base_camera& from);
  base_camera& operator=(const base_camera& from);

  // Multiplies projection, inverse orientation and -position into level cur
  // of the projection stack and records the camera in the state.
  void _mult_matrix(matrix_action& action);
  void rotate_at_focal(const vec3f& axis, float angle);
};

// Parallel projection of a given view height.
class ortho : public base_camera {
 public:
  KOLM_CLASS_NAME("kolm::sg::ortho")
  KOLM_CLASS_CAST(ortho, base_camera)
  node* copy() const override { return new ortho(*this); }
  KOLM_CLASS_CLS()
  float near_height() const override { return height.value(); }
  void zoom(float factor) override { height = height.value() * factor; }
  camera_type type() const override { return camera_ortho; }
  void get_lrbt(win_action& action, float& l, float& r, float& b, float& t) override;

  static const auto& s_fields() {
    static const field_table t(&ortho::height);
    return t;
  }
  ortho();
  ~ortho() override {}
  ortho(const ortho& from);
  ortho& operator=(const ortho& from);

  sf<float> height;
};

// Perspective projection of a given vertical view angle (radians).
class perspective : public base_camera {
 public:
  KOLM_CLASS_NAME("kolm::sg::perspective")
  KOLM_CLASS_CAST(perspective, base_camera)
  node* copy() const override { return new perspective(*this); }
  KOLM_CLASS_CLS()
  float near_height() const override;
  void zoom(float factor) override { height_angle = height_angle.value() * factor; }
  camera_type type() const override { return camera_perspective; }
  void get_lrbt(win_action& action, float& l, float& r, float& b, float& t) override;

  static const auto& s_fields() {
    static const field_table t(&perspective::height_angle);
    return t;
  }
  perspective();
  ~perspective() override {}
  perspective(const perspective& from);
  perspective& operator=(const perspective& from);

  sf<float> height_angle;
};

// Only a name that the viewer frame tests cameras against: no camera of
// this kind is ever built.
class frustum {
 public:
  KOLM_CLASS_NAME("kolm::sg::frustum")

 private:
  frustum() {}
};

}  // namespace sg
}  // namespace kolm

#endif
