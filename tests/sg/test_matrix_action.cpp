/*
 * Checks the drawing state and the matrix stacks that a scene traversal carries along. A
 * matrix_action keeps parallel projection and model stacks, a current state whose two matrices
 * follow the top of those stacks, and a separate stack of saved states. Pushes and pops have to
 * pair up, and an unpaired pop is reported on the stream given to the constructor, so several
 * tests look at that stream as well as at the matrices. The last test goes the other way, from a
 * window position back to scene coordinates through a state.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/mat4.hpp"
#include "sg/matrix_action.hpp"
#include "sg/state.hpp"

using namespace kolm;
using namespace kolm::sg;

namespace {

// A default mat4f is all zeros, so the identity has to be set explicitly.
mat4f identity() {
  mat4f m;
  m.set_identity();
  return m;
}

mat4f translation(float x, float y, float z) {
  mat4f m;
  m.set_translate(x, y, z);
  return m;
}

}  // namespace

// A state made on its own has zero matrices and a zero window size; a matrix_action supplies the
// identity and the real size.
TEST(state, defaults) {
  state s;
  EXPECT_EQ(s.ww, 0u);
  EXPECT_EQ(s.wh, 0u);
  EXPECT_EQ(s.proj, mat4f());  // all zeros outside an action
  EXPECT_EQ(s.model, mat4f());
  EXPECT_TRUE(s.depth_test);
  EXPECT_FALSE(s.lighting);
  EXPECT_TRUE(s.cull_face);
  EXPECT_FALSE(s.polygon_offset);
  EXPECT_FALSE(s.texture_2d);
  EXPECT_EQ(s.winding, 0);
  EXPECT_EQ(s.color.size(), 4u);
  EXPECT_EQ(s.color[0], 0.0f);
  EXPECT_EQ(s.color[3], 1.0f);
  EXPECT_EQ(s.light_count, 0u);
  EXPECT_EQ(s.line_width, 1.0f);
  EXPECT_EQ(s.line_pattern, 0xffff);
  EXPECT_EQ(s.point_size, 1.0f);
  EXPECT_TRUE(s.camera_ortho);
  EXPECT_EQ(s.camera_znear, 1.0f);
  EXPECT_EQ(s.camera_zfar, 10.0f);
  EXPECT_EQ(s.camera_position, vec3f(0, 0, 1));
  EXPECT_EQ(s.camera_orientation, rotf(0, 0, 0, 1));
  EXPECT_EQ(s.camera_lrbt, vec4f(0, 0, 0, 0));
}

TEST(matrix_action, construction) {
  std::ostringstream out;
  matrix_action a(out, 200, 100);
  EXPECT_EQ(a.ww(), 200u);
  EXPECT_EQ(a.wh(), 100u);
  EXPECT_EQ(a.cur(), 0);
  // Asserted rather than expected, because the indexing below would run past the end of a shorter
  // vector.
  ASSERT_EQ(a.projs().size(), 5u);
  ASSERT_EQ(a.models().size(), 5u);
  EXPECT_EQ(a.projs()[0], identity());
  EXPECT_EQ(a.models()[0], identity());
  // Level 0 alone starts as the identity. The other four slots stay zero until a push copies the
  // level below into them.
  for (std::size_t i = 1; i < 5; ++i) {
    EXPECT_EQ(a.projs()[i], mat4f());
    EXPECT_EQ(a.models()[i], mat4f());
  }
  EXPECT_EQ(a.current().proj, identity());
  EXPECT_EQ(a.current().model, identity());
  EXPECT_EQ(a.current().ww, 200u);
  EXPECT_EQ(a.current().wh, 100u);
  EXPECT_EQ(a.picked().ww, 0u);
  EXPECT_EQ(a.picked().wh, 0u);
  EXPECT_TRUE(a.saved().empty());
}

TEST(matrix_action, stacks_grow_by_five) {
  std::ostringstream out;
  matrix_action a(out, 10, 10);
  // Level 0 exists from the start, so four pushes use up the five slots and the fifth, to level 5,
  // makes both stacks grow to 10.
  for (int i = 0; i < 5; ++i) {
    a.push_matrices();
    a.mul_model(translation(1, 0, 0));  // a different matrix on each level
  }
  EXPECT_EQ(a.cur(), 5);
  EXPECT_EQ(a.projs().size(), 10u);
  EXPECT_EQ(a.models().size(), 10u);
  // level 5 started as a copy of level 4
  mat4f l5 = a.models()[4];
  // Level 4 holds x = 4 after four unit translations; one more gives the 5 found below in element
  // 12, the x translation.
  l5.mul_mtx(translation(1, 0, 0));
  EXPECT_EQ(a.models()[5], l5);
  EXPECT_EQ(a.projs()[5], a.projs()[4]);
  EXPECT_EQ(a.current().model, a.models()[5]);
  EXPECT_EQ(a.current().model[12], 5.0f);
}

TEST(matrix_action, push_pop_restores) {
  std::ostringstream out;
  matrix_action a(out, 10, 10);
  a.mul_model(translation(1, 2, 3));
  a.mul_proj(translation(0, 0, -1));
  // Copied by value, since the matrices in current() change with the multiplication that follows.
  mat4f model = a.current().model, proj = a.current().proj;
  a.push_matrices();
  a.mul_model(translation(5, 5, 5));
  EXPECT_NE(a.current().model, model);
  a.pop_matrices();
  EXPECT_EQ(a.cur(), 0);
  EXPECT_EQ(a.current().model, model);
  EXPECT_EQ(a.current().proj, proj);
  EXPECT_TRUE(out.str().empty());
}

TEST(matrix_action, pop_state_restores_everything) {
  std::ostringstream out;
  matrix_action a(out, 30, 20);
  a.push_state();
  a.current().color = {{1, 0.5f, 0.25f, 0.5f}};
  a.current().light_count = 3;
  a.current().camera_ortho = false;
  a.current().camera_znear = 4;
  a.current().camera_position = vec3f(1, 2, 3);
  a.current().camera_orientation = rotf(vec3f(0, 1, 0), 0.5f);
  a.current().camera_lrbt = vec4f(-1, 1, -2, 2);
  // The window size belongs to the saved state too, so the pop must bring back 30.
  a.current().ww = 99;
  a.pop_state();
  const state& s = a.current();
  EXPECT_EQ(s.color[0], 0.0f);
  EXPECT_EQ(s.color[3], 1.0f);
  EXPECT_EQ(s.light_count, 0u);
  EXPECT_TRUE(s.camera_ortho);
  EXPECT_EQ(s.camera_znear, 1.0f);
  EXPECT_EQ(s.camera_position, vec3f(0, 0, 1));
  EXPECT_EQ(s.camera_orientation, rotf());
  EXPECT_EQ(s.camera_lrbt, vec4f(0, 0, 0, 0));
  EXPECT_EQ(s.ww, 30u);
  EXPECT_TRUE(a.saved().empty());
}

// An unpaired pop leaves everything as it was and says so.
TEST(matrix_action, unpaired_pops_are_reported_no_ops) {
  // One change in the matrices and one in the rest of the state, so that a pop which restored or
  // reset anything would show.
  std::ostringstream out;
  matrix_action a(out, 10, 10);
  a.mul_model(translation(1, 0, 0));
  a.current().light_count = 2;
  mat4f model = a.current().model;

  a.pop_matrices();
  EXPECT_EQ(a.cur(), 0);
  EXPECT_EQ(a.current().model, model);
  EXPECT_EQ(out.str(), "kolm::sg::matrix_action::pop_matrices : bad matrix_action end.\n");

  // Emptied so that the next comparison sees the pop_state message alone.
  out.str("");
  a.pop_state();
  EXPECT_EQ(a.current().light_count, 2u);
  EXPECT_EQ(a.current().model, model);
  EXPECT_EQ(out.str(), "kolm::sg::matrix_action::pop_state : bad matrix_action end.\n");

  // a balanced pair afterwards still works
  out.str("");
  // The two kinds of push are nested and undone in reverse order.
  a.push_matrices();
  a.push_state();
  a.pop_state();
  a.pop_matrices();
  EXPECT_EQ(a.cur(), 0);
  EXPECT_TRUE(out.str().empty());
}

TEST(matrix_action, copy_context) {
  std::ostringstream out;
  matrix_action from(out, 40, 30);
  from.push_matrices();
  from.mul_model(translation(0, 1, 0));
  from.push_state();
  // Set after push_state, so the current state differs from the saved one and both have to be
  // carried over.
  from.current().line_width = 3;
  from.picked().point_size = 7;
  matrix_action to(out, 40, 30);
  to.copy_context(from);
  EXPECT_EQ(to.cur(), 1);
  EXPECT_EQ(to.models(), from.models());
  EXPECT_EQ(to.projs(), from.projs());
  EXPECT_EQ(to.current().line_width, 3.0f);
  EXPECT_EQ(to.current().model, from.current().model);
  EXPECT_EQ(to.saved().size(), 1u);
  EXPECT_EQ(to.picked().point_size, 7.0f);
}

// A window position in pixels, counted from the bottom left, with the camera settings and the
// scene point expected for it.
struct screen_case {
  int x, y;
  bool ortho;
  float znear;
  float wx, wy, wz;
};

// With a 200 x 100 window, (150, 25) lies at 150/100 - 1 = 0.5 and 25/50 - 1 = -0.5. In
// perspective both are multiplied by the near distance 2, giving 1 and -1, at depth -2.
TEST(state, screen2wc) {
  const screen_case cases[] = {
      {100, 50, true, 1, 0, 0, -1},    // window centre, ortho: the near plane
      {100, 50, false, 2, 0, 0, -2},   // perspective: scaled by the near distance
      {0, 0, true, 1, -1, -1, -1},     // bottom left corner
      {200, 100, true, 1, 1, 1, -1},   // top right corner
      {150, 25, false, 2, 1, -1, -2},  // a quarter in, perspective
  };
  std::ostringstream out;
  for (const screen_case& c : cases) {
    matrix_action a(out, 200, 100);
    // A copy, so the camera settings change here and not in the action.
    state s = a.current();
    s.camera_ortho = c.ortho;
    s.camera_znear = c.znear;
    float wx, wy, wz;
    ASSERT_TRUE(s.screen2wc(c.x, c.y, wx, wy, wz)) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(wx, c.wx) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(wy, c.wy) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(wz, c.wz) << c.x << "," << c.y;
  }

  // the inverse of proj x model is applied: with the scene moved right by 3,
  // the window centre lies over x = -3 of the scene
  matrix_action a(out, 200, 100);
  a.mul_model(translation(3, 0, 0));
  float wx, wy, wz;
  ASSERT_TRUE(a.current().screen2wc(100, 50, wx, wy, wz));
  EXPECT_FLOAT_EQ(wx, -3);

  state zero = a.current();
  zero.proj = mat4f();
  // Preset to 5 to prove that a failing call, here on a projection with no inverse, still writes
  // zeros to its outputs.
  wx = wy = wz = 5;
  EXPECT_FALSE(zero.screen2wc(100, 50, wx, wy, wz));
  EXPECT_EQ(wx, 0);
  EXPECT_EQ(wy, 0);
  EXPECT_EQ(wz, 0);
}
