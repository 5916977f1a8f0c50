/*
 * Runs the orthographic and perspective cameras through event, pick and render traversals and
 * compares what they leave in the action. A camera multiplies its projection, the inverse of its
 * orientation and a translation by minus its position into the projection matrix, leaves the model
 * matrix alone, and records its kind, planes, position and window edges in the traversal state.
 * The other cases call the zoom, move and orbit methods directly and look at the fields and their
 * touched flags. Most expected numbers start from the default camera at (0, 0, 1), looking along
 * -z.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/mat4.hpp"
#include "core/qrot.hpp"
#include "sg/camera.hpp"
#include "sg/event_action.hpp"
#include "sg/pick_action.hpp"
#include "support/recording_render.hpp"

namespace {

using kolm::mat4f;
using kolm::rotf;
using kolm::vec3f;
using kolm::sg::ortho;
using kolm::sg::perspective;

const float pi = 3.14159265358979f;

// A tolerance of 0 asks for exact equality, used where the camera should store or keep a position
// without any arithmetic on it.
void expect_vec(const vec3f& v, float x, float y, float z, float tol = 1e-5f) {
  EXPECT_NEAR(v[0], x, tol);
  EXPECT_NEAR(v[1], y, tol);
  EXPECT_NEAR(v[2], z, tol);
}

// The 16 numbers are in column-major order, as OpenGL takes them, so a translation sits in
// elements 12 to 14. Taking the array by reference makes the compiler reject one of another size.
void expect_mat(const mat4f& m, const float (&want)[16], float tol = 1e-5f) {
  for (int i = 0; i < 16; i++) EXPECT_NEAR(m[std::size_t(i)], want[i], tol) << "element " << i;
}

// Carries the camera through an event traversal of the given window.
struct traversal {
  // Members are initialised in the order of their declaration, not of this list: out and evt have
  // to stay above action, whose constructor is given both.
  traversal(unsigned int ww, unsigned int wh) : evt(0, 0, ww, wh), action(out, ww, wh, evt) {}
  std::ostringstream out;
  kolm::sg::size_event evt;
  kolm::sg::event_action action;
};

// The default height of 2 puts the bottom and top at -1 and 1; the aspect 200 / 100 = 2 widens
// that to -2 and 2.
TEST(camera, default_ortho_in_a_200_by_100_window) {
  ortho cam;
  traversal tr(200, 100);
  float l, r, b, t;
  cam.get_lrbt(tr.action, l, r, b, t);
  EXPECT_FLOAT_EQ(l, -2);
  EXPECT_FLOAT_EQ(r, 2);
  EXPECT_FLOAT_EQ(b, -1);
  EXPECT_FLOAT_EQ(t, 1);

  cam.event(tr.action);
  // orthographic (l r b t 1 10), identity rotation, translation by -1 in z
  const float want[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2.0f / 9, 0, 0, 0, -11.0f / 9 + 2.0f / 9, 1};
  // Element 14 adds up to -1: -11/9 from the projection plus (-2/9) x (-1) from the translation.
  // The origin lies 1 in front of the camera, on the near plane, and so lands at depth -1.
  expect_mat(tr.action.projection_matrix(), want);
  expect_mat(tr.action.current().proj, want);
  EXPECT_EQ(tr.action.model_matrix(), tr.action.current().model);  // model stack untouched
  EXPECT_FLOAT_EQ(tr.action.model_matrix()[0], 1);

  const kolm::sg::state& s = tr.action.current();
  EXPECT_TRUE(s.camera_ortho);
  EXPECT_EQ(s.camera_znear, 1);
  EXPECT_EQ(s.camera_zfar, 10);
  expect_vec(s.camera_position, 0, 0, 1, 0);
  EXPECT_EQ(s.camera_lrbt, kolm::vec4f(-2, 2, -1, 1));
  EXPECT_TRUE(tr.out.str().empty());
}

TEST(camera, perspective_projection_and_state) {
  perspective cam;
  // Twice near times the tangent of half the angle: with near 1 and the default angle of pi/4 that
  // is 2 x 0.414214.
  EXPECT_NEAR(cam.near_height(), 0.828427f, 1e-6f);
  cam.position = vec3f(1, 2, 3);
  traversal tr(100, 100);
  // The pick region 48 .. 52 doesn't enter the camera's matrix: the pick and the event traversal
  // are expected to end with the same one.
  kolm::sg::pick_action pick(tr.out, 100, 100, 48, 52, 48, 52);
  cam.pick(pick);
  cam.event(tr.action);
  const float h = 0.414213562f;
  const float n = 1, f = 10;
  float frustum[16] = {2 * n / (2 * h),      0, 0, 0, 0, 2 * n / (2 * h), 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0,
                       -2 * f * n / (f - n), 0};
  mat4f want(frustum);
  // Multiplied on the right, the translation reaches a point before the frustum does: the scene is
  // first moved by minus the camera position, then projected.
  want.mul_translate(-1, -2, -3);
  float w[16];
  for (int i = 0; i < 16; i++) w[i] = want[std::size_t(i)];
  expect_mat(tr.action.projection_matrix(), w);
  expect_mat(pick.projection_matrix(), w);

  const kolm::sg::state& s = tr.action.current();
  EXPECT_FALSE(s.camera_ortho);
  float l, r, b, t;
  cam.get_lrbt(tr.action, l, r, b, t);
  // Compared exactly, so the state has to hold the very floats that get_lrbt returns.
  EXPECT_EQ(s.camera_lrbt, kolm::vec4f(l, r, b, t));
  EXPECT_NEAR(t, h, 1e-6f);
  expect_vec(s.camera_position, 1, 2, 3, 0);
  EXPECT_FALSE(pick.current().camera_ortho);
}

// A camera at (5, 0, 0) turned a quarter about y looks along -x, with y up
// and -z to its right: the projection puts points accordingly.
TEST(camera, turned_camera_sees_along_its_orientation) {
  perspective cam;
  cam.orientation = rotf(vec3f(0, 1, 0), pi / 2);
  cam.position = vec3f(5, 0, 0);
  traversal tr(100, 100);
  cam.event(tr.action);
  // The perspective matrix turns w into the view depth, and dividing by it gives normalised device
  // coordinates. The point (2, 0, 0) seen from x = 5 has depth 3, so its third coordinate is (33/9
  // - 20/9) / 3, about 0.48.
  auto ndc = [&](float x, float y, float z) {
    float w = 1;
    tr.action.projection_matrix().mul_4f(x, y, z, w);
    return vec3f(x / w, y / w, z / w);
  };
  vec3f ahead = ndc(2, 0, 0);
  EXPECT_NEAR(ahead[0], 0, 1e-5f);
  EXPECT_NEAR(ahead[1], 0, 1e-5f);
  // view depth 3 between near 1 and far 10
  EXPECT_NEAR(ahead[2], (11.0f / 9 * 3 - 20.0f / 9) / 3, 1e-5f);
  EXPECT_GT(ndc(2, 1, 0)[1], 0);
  EXPECT_NEAR(ndc(2, 1, 0)[0], 0, 1e-5f);
  EXPECT_GT(ndc(2, 0, -1)[0], 0);
  EXPECT_LT(ndc(2, 0, 1)[0], 0);
  expect_vec(cam.side(), 0, 0, -1);
}

TEST(camera, zero_orientation_skips_the_rotation_with_a_message) {
  ortho cam;
  // A quaternion of length zero has no inverse. The camera says so on the action's stream and
  // leaves out the rotation only; projection and translation still apply, which gives the matrix
  // of an unturned camera.
  cam.orientation = rotf(0, 0, 0, 0);
  traversal tr(100, 100);
  cam.event(tr.action);
  EXPECT_EQ(tr.out.str(), "ortho::mult_matrix : get orientation inverse failed.\n");
  const float want[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2.0f / 9, 0, 0, 0, -1, 1};
  expect_mat(tr.action.projection_matrix(), want);
}

TEST(camera, zoom_follows_the_field_rule) {
  ortho o;
  // Cleared first, so that a touched flag seen later can only come from zoom. Setting a field to
  // the value it has leaves it untouched, hence the factor 1; the factor 0.5 takes the height from
  // 2 to 1.
  o.reset_touched();
  o.zoom(1);
  EXPECT_FALSE(o.height.touched());
  o.zoom(0.5f);
  EXPECT_EQ(o.height.value(), 1);
  EXPECT_TRUE(o.height.touched());
  EXPECT_EQ(o.near_height(), 1);

  perspective p;
  p.reset_touched();
  p.zoom(1);
  EXPECT_FALSE(p.touched());
  p.zoom(2);
  EXPECT_FLOAT_EQ(p.height_angle.value(), 2 * 0.7853982f);
  EXPECT_EQ(o.type(), kolm::sg::camera_ortho);
  EXPECT_EQ(p.type(), kolm::sg::camera_perspective);
}

TEST(camera, translations_along_the_camera_axes) {
  struct row {
    void (kolm::sg::base_camera::*move)(float);
    float x, y, z;
  };
  // Each mover starts on a new camera at (0, 0, 1), so a step of 1 along dir, which is -z, ends at
  // the origin.
  const row rows[] = {{&kolm::sg::base_camera::translate_camera_along_dir, 0, 0, 0},
                      {&kolm::sg::base_camera::translate_camera_along_side, 1, 0, 1},
                      {&kolm::sg::base_camera::translate_camera_along_up, 0, 1, 1}};
  for (const row& r : rows) {
    ortho cam;
    (cam.*r.move)(1);
    expect_vec(cam.position.value(), r.x, r.y, r.z);
  }
  // along the turned axes: after a quarter turn about y, dir is -x
  perspective cam;
  cam.orientation = rotf(vec3f(0, 1, 0), pi / 2);
  cam.translate_camera_along_dir(2);
  expect_vec(cam.position.value(), -2, 0, 1);
  cam.reset_touched();
  cam.translate_camera_along_up(0);
  EXPECT_FALSE(cam.position.touched());
}

TEST(camera, turns_and_orbits) {
  {
    ortho cam;
    // The pivot lies focal ahead of the camera: (0, 0, 1) + 1 x (0, 0, -1), the origin. Position
    // and orientation turn together, so the camera still looks at it from (1, 0, 0).
    cam.rotate_camera_around_y_at_focal(pi / 2);
    expect_vec(cam.position.value(), 1, 0, 0);
    expect_vec(cam.direction(), -1, 0, 0);
    expect_vec(cam.up(), 0, 1, 0);
  }
  {
    ortho cam;
    cam.rotate_camera_around_x_at_focal(pi / 2);
    expect_vec(cam.position.value(), 0, -1, 0);
    expect_vec(cam.direction(), 0, 1, 0);  // looks up at the focal point
  }
  {
    ortho cam;
    // Focal follows the distance to keep the pivot at the origin. Left at 1, it would put the
    // pivot at (0, 0, 2), and half a turn would end at (0, 0, 1).
    cam.focal = 3;
    cam.position = vec3f(0, 0, 3);
    cam.rotate_camera_around_y_at_focal(pi);
    expect_vec(cam.position.value(), 0, 0, -3, 1e-5f);
    expect_vec(cam.direction(), 0, 0, 1);
  }
  {
    ortho cam;
    // This turn pivots on the camera itself: the position stays exactly as it was and only the
    // direction changes.
    cam.rotate_camera_around_up(pi / 2);
    expect_vec(cam.position.value(), 0, 0, 1, 0);
    expect_vec(cam.direction(), -1, 0, 0);
    EXPECT_NEAR(cam.orientation.value().quat().length(), 1, 1e-6f);
  }
}

TEST(camera, names_copies_and_defaults) {
  perspective p;
  ortho o;
  EXPECT_EQ(p.cast("kolm::sg::perspective"), &p);
  EXPECT_EQ(p.cast("kolm::sg::base_camera"), static_cast<kolm::sg::base_camera*>(&p));
  EXPECT_EQ(p.cast("kolm::sg::node"), static_cast<kolm::sg::node*>(&p));
  EXPECT_EQ(p.cast("kolm::sg::ortho"), nullptr);
  EXPECT_EQ(o.cast("kolm::sg::ortho"), &o);
  EXPECT_EQ(o.cast("kolm::sg::perspective"), nullptr);
  EXPECT_EQ(o.s_cls(), "kolm::sg::ortho");
  EXPECT_EQ(p.s_cls(), "kolm::sg::perspective");
  EXPECT_EQ(kolm::sg::base_camera::s_class(), "kolm::sg::base_camera");
  EXPECT_EQ(kolm::sg::frustum::s_class(), "kolm::sg::frustum");
  EXPECT_EQ((kolm::cast<kolm::sg::node, perspective>(static_cast<kolm::sg::node&>(p))), &p);
  EXPECT_EQ((kolm::cast<kolm::sg::node, ortho>(static_cast<kolm::sg::node&>(p))), nullptr);

  EXPECT_EQ(o.fields().size(), 9u);
  EXPECT_EQ(o.fields()[0], &o.znear);
  EXPECT_EQ(o.fields()[8], &o.height);
  EXPECT_EQ(o.dx.value(), 0.01f);
  EXPECT_EQ(o.da.value(), 0.017f);
  EXPECT_EQ(o.ds.value(), 0.99f);
  EXPECT_EQ(o.focal.value(), 1.0f);
  EXPECT_EQ(o.orientation.value(), rotf(0, 0, 0, 1));

  p.height_angle = 0.5f;
  p.znear = 0.1f;
  p.position = vec3f(1, 2, 3);
  p.reset_touched();
  // The copy lists its own fields, so entry 8 is the address of its own height_angle and not of
  // p's. Its fields are all touched although those of p were just reset: the flags are not carried
  // over with the values.
  kolm::sg::node* c = p.copy();
  auto* pc = static_cast<perspective*>(c->cast("kolm::sg::perspective"));
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->height_angle.value(), 0.5f);
  EXPECT_EQ(pc->znear.value(), 0.1f);
  EXPECT_EQ(pc->position.value(), vec3f(1, 2, 3));
  for (kolm::sg::field* f : pc->fields()) EXPECT_TRUE(f->touched());
  EXPECT_EQ(pc->fields().size(), 9u);
  EXPECT_EQ(pc->fields()[8], &pc->height_angle);
  delete c;
}

TEST(camera, render_loads_both_matrices_of_the_current_level) {
  std::ostringstream out;
  pw::test::recording_render a(out, 200, 100);
  ortho cam;
  cam.render(a);
  std::vector<pw::test::render_call> proj = a.calls_named("load_proj_matrix");
  std::vector<pw::test::render_call> model = a.calls_named("load_model_matrix");
  ASSERT_EQ(proj.size(), 1u);
  ASSERT_EQ(model.size(), 1u);
  // The order counts as well: projection first, then model. The model matrix is loaded although
  // the camera adds nothing to it, so it arrives as the identity.
  EXPECT_EQ(a.names(), (std::vector<std::string>{"load_proj_matrix", "load_model_matrix"}));
  EXPECT_EQ(proj[0].matrix, a.projection_matrix());
  EXPECT_FLOAT_EQ(proj[0].matrix[0], 0.5f);
  mat4f identity;
  identity.set_identity();
  EXPECT_EQ(model[0].matrix, identity);
  EXPECT_TRUE(proj[0].state.camera_ortho);
  EXPECT_EQ(proj[0].state.camera_lrbt, kolm::vec4f(-2, 2, -1, 1));
}

}  // namespace
