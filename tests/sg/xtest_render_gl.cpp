// The OpenGL back end against a real context on the fixture's Xvfb: what each
// drawing operation leaves in OpenGL, what it draws, the lights, the state
// rebuilt after a separator, the texture ids and the error report.
#include <gtest/gtest.h>

#include "sg/group.hpp"
#include "sg/tarn/gl_manager.hpp"
#include "sg/tarn/render_gl.hpp"
#include "support/gl_window.hpp"
#include "support/pixels.hpp"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pw::test::color_near;
using pw::test::pixels;
using pw::test::region_near;
using pw::test::rgb;
using tarn::sg::render_GL;

// The tests write their coordinates for exactly this window, for example triangles that end at x
// 64 and y 48. The projection is built from the same two numbers, so one unit is one pixel, and a
// change here means changing those literals too.
const unsigned W = 64;
const unsigned H = 48;

kolm::mat4f pixel_projection() { return pw::test::pixel_projection(W, H); }

kolm::mat4f identity() {
  kolm::mat4f m;
  m.set_identity();
  return m;
}

using pw::test::gl_enabled;

// OpenGL writes as many floats as the parameter has. A single value such as GL_LINE_WIDTH lands in
// element 0 and the rest stay zero. Never ask for a matrix here: its 16 floats would run past the
// array.
std::array<float, 4> get4(GLenum what) {
  std::array<float, 4> v{};
  glGetFloatv(what, v.data());
  return v;
}

std::array<float, 4> light4(GLenum light, GLenum what) {
  std::array<float, 4> v{};
  glGetLightfv(light, what, v.data());
  return v;
}

// A failed query leaves v as it was, and -1 is not a legal value of the spot or attenuation
// parameters read through this, so a failure cannot pass for a result.
float light1(GLenum light, GLenum what) {
  float v = -1;
  glGetLightfv(light, what, &v);
  return v;
}

// Each test gets a new window, and so a fresh context, with its own manager and action. SetUp()
// gives OpenGL a known state, the test draws or switches through action, and then it looks at the
// pixels with read() or asks OpenGL directly.
class render_gl_test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.ok()) << w.messages();
    // Several error flags can be pending at once, so this reads until none is left. Otherwise an
    // old error would be blamed on the test. It needs a current context, hence the window check
    // before it.
    while (glGetError() != GL_NO_ERROR) {
    }
    glViewport(0, 0, W, H);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    // With flat shading a triangle has one colour all over, taken from its last vertex, which lets
    // whole regions be compared with a single colour.
    glShadeModel(GL_FLAT);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    action.load_proj_matrix(pixel_projection());
    action.load_model_matrix(identity());
  }
  pixels read() {
    glFinish();
    return pixels::from_gl(0, 0, W, H);
  }

  // The order of the members matters: the window with its context is made first and destroyed
  // last, and out and manager must exist before action, which is constructed from them.
  pw::test::gl_window w{W, H};
  std::ostringstream out;
  tarn::sg::gl::manager manager;
  render_GL action{out, manager, W, H, true};
};

// The count passed is in floats, not vertices: 18 floats make 6 vertices, two triangles. A pixel
// is filled when its centre is inside, so the edges x = 10 and x = 30 cover the centres 10.5 to
// 29.5, the columns 10 to 29.
TEST_F(render_gl_test, draws_triangles_where_the_vertices_are) {
  // a quad over the columns 10..29 and the rows 5..19
  const float quad[] = {10, 5, 0, 30, 5, 0, 30, 20, 0, 10, 5, 0, 30, 20, 0, 10, 20, 0};
  action.color4f(1, 0, 0, 1);
  action.draw_vertex_array(GL_TRIANGLES, 18, quad);
  pixels p = read();
  EXPECT_TRUE(region_near(p, 10, 5, 20, 15, {1, 0, 0}));
  EXPECT_TRUE(color_near(p, 9, 5, {0, 0, 1}));
  EXPECT_TRUE(color_near(p, 30, 19, {0, 0, 1}));
  EXPECT_TRUE(color_near(p, 10, 4, {0, 0, 1}));
  EXPECT_TRUE(color_near(p, 29, 20, {0, 0, 1}));
  // An array left enabled would keep pointing at the caller's floats, and a later draw could read
  // them after they are gone.
  EXPECT_FALSE(gl_enabled(GL_VERTEX_ARRAY));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(render_gl_test, xy_arrays_draw_at_z_zero_and_three_floats_make_one_vertex) {
  const float quad[] = {40, 30, 50, 30, 50, 40, 40, 40};
  action.color4f(0, 1, 0, 1);
  action.draw_vertex_array_xy(GL_TRIANGLE_FAN, 8, quad);
  // three floats: one point, the odd float ignored
  const float point[] = {5.5f, 40.5f, 1000.0f};
  // At size 1 the point covers just the pixel whose centre it sits on: (5.5, 40.5) is the centre
  // of pixel (5, 40), so its neighbours must stay blue.
  action.point_size(1);
  action.color4f(1, 1, 0, 1);
  action.draw_vertex_array_xy(GL_POINTS, 3, point);
  pixels p = read();
  EXPECT_TRUE(region_near(p, 40, 30, 10, 10, {0, 1, 0}));
  EXPECT_TRUE(color_near(p, 50, 35, {0, 0, 1}));
  EXPECT_TRUE(color_near(p, 5, 40, {1, 1, 0}));
  EXPECT_TRUE(color_near(p, 6, 40, {0, 0, 1}));
  EXPECT_TRUE(color_near(p, 5, 41, {0, 0, 1}));
  EXPECT_FALSE(gl_enabled(GL_VERTEX_ARRAY));
}

// Too few floats for one vertex: no OpenGL call at all, which an invalid mode
// would otherwise reveal as GL_INVALID_ENUM.
TEST_F(render_gl_test, arrays_shorter_than_one_vertex_make_no_call) {
  const float two[] = {1, 2};
  const float rgba[] = {1, 1, 1, 1};
  const unsigned char bad_mode = 0x7f;
  // One row for each array drawing method. short_count is one float less than a vertex needs, and
  // one_vertex is exactly enough: 2 and 3 for xyz, 1 and 2 for xy.
  struct call {
    const char* name;
    std::function<void(unsigned)> draw;
    unsigned short_count;
    unsigned one_vertex;
  };
  const float xyz[] = {1, 2, 3};
  std::vector<call> calls = {
      {"xyz", [&](unsigned n) { action.draw_vertex_array(bad_mode, n, n < 3 ? two : xyz); }, 2, 3},
      {"xy", [&](unsigned n) { action.draw_vertex_array_xy(bad_mode, n, n < 3 ? two : xyz); }, 1, 2},
      {"color", [&](unsigned n) { action.draw_color_vertex_array(bad_mode, n, n < 3 ? two : xyz, rgba); }, 2, 3},
      {"normal", [&](unsigned n) { action.draw_normal_vertex_array(bad_mode, n, n < 3 ? two : xyz, xyz); }, 2, 3},
  };
  for (const call& c : calls) {
    // One error check serves both the empty and the short call, since an error from either would
    // stay pending until it is read.
    c.draw(0);
    c.draw(c.short_count);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name;
    // The counterpart that gives the silence above its meaning: with one full vertex the bad mode
    // does reach OpenGL. Reading the error also clears it for the next row, and the arrays must be
    // off even after a draw that failed.
    c.draw(c.one_vertex);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM)) << c.name;
    EXPECT_FALSE(gl_enabled(GL_VERTEX_ARRAY)) << c.name;
    EXPECT_FALSE(gl_enabled(GL_COLOR_ARRAY)) << c.name;
    EXPECT_FALSE(gl_enabled(GL_NORMAL_ARRAY)) << c.name;
  }
}

TEST_F(render_gl_test, color_arrays_give_each_vertex_its_colour) {
  // two triangles, flat shaded: each takes the colour of its last vertex
  const float xyz[] = {0, 0, 0, 32, 0, 0, 32, 48, 0, 32, 0, 0, 64, 0, 0, 64, 48, 0};
  const float rgba[] = {0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1};
  // The count 18 refers to the floats of xyz. The same 6 vertices take 24 floats from rgba, four
  // each. The third colour is red and the sixth green, and these fill the two triangles.
  action.draw_color_vertex_array(GL_TRIANGLES, 18, xyz, rgba);
  pixels p = read();
  EXPECT_TRUE(color_near(p, 30, 5, {1, 0, 0}));
  EXPECT_TRUE(color_near(p, 62, 5, {0, 1, 0}));
  EXPECT_TRUE(color_near(p, 5, 40, {0, 0, 1}));
  EXPECT_FALSE(gl_enabled(GL_COLOR_ARRAY));
  EXPECT_FALSE(gl_enabled(GL_VERTEX_ARRAY));
}

// A white light shining along -z lights faces whose normal is +z and leaves
// those turned away with the scene's ambient light only (0.2 by default).
TEST_F(render_gl_test, normal_arrays_and_a_directional_light) {
  // With lighting on, OpenGL ignores the current colour unless colour material is enabled. Without
  // this line the red set below would not show.
  glEnable(GL_COLOR_MATERIAL);
  // The three numbers after the light's index are the direction in which the light travels, here
  // into the screen.
  action.enable_light(0, 0, 0, -1, 1, 1, 1, 1);
  action.color4f(1, 0, 0, 1);
  const float left[] = {0, 0, 0, 32, 0, 0, 32, 48, 0, 0, 0, 0, 32, 48, 0, 0, 48, 0};
  const float right[] = {32, 0, 0, 64, 0, 0, 64, 48, 0, 32, 0, 0, 64, 48, 0, 32, 48, 0};
  const float towards[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const float away[] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
  action.draw_normal_vertex_array(GL_TRIANGLES, 18, left, towards);
  action.draw_normal_vertex_array(GL_TRIANGLES, 18, right, away);
  pixels p = read();
  // Facing the light, red is 0.2 ambient plus 1 diffuse, clamped to 1. Turned away, the diffuse
  // term is clamped to 0 and 0.2 remains, about 51 of 255. The regions stay two pixels clear of
  // the edges.
  EXPECT_TRUE(region_near(p, 2, 2, 28, 44, {1, 0, 0}));
  EXPECT_TRUE(region_near(p, 34, 2, 28, 44, {0.2f, 0, 0}, 3.0f / 255));
  EXPECT_FALSE(gl_enabled(GL_NORMAL_ARRAY));
  EXPECT_FALSE(gl_enabled(GL_VERTEX_ARRAY));
}

TEST_F(render_gl_test, enable_light_sets_every_parameter_of_its_light) {
  // Off beforehand, so that finding it on afterwards is the work of enable_light().
  glDisable(GL_LIGHTING);
  action.enable_light(2, 1, 2, 3, 0.25f, 0.5f, 0.75f, 0.5f);
  const GLenum l = GL_LIGHT2;
  EXPECT_TRUE(gl_enabled(GL_LIGHTING));
  EXPECT_TRUE(gl_enabled(l));
  EXPECT_FALSE(gl_enabled(GL_LIGHT1));
  // the position is stored in eye coordinates; the model-view is the identity
  EXPECT_EQ(light4(l, GL_POSITION), (std::array<float, 4>{-1, -2, -3, 0}));
  EXPECT_EQ(light4(l, GL_DIFFUSE), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 0.5f}));
  EXPECT_EQ(light4(l, GL_SPECULAR), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 0.5f}));
  EXPECT_EQ(light4(l, GL_AMBIENT), (std::array<float, 4>{0, 0, 0, 1}));
  // A cutoff of 180 means no cone, and the attenuation 1, 0, 0 means no loss with distance: a
  // plain directional light.
  EXPECT_EQ(light1(l, GL_SPOT_EXPONENT), 0.0f);
  EXPECT_EQ(light1(l, GL_SPOT_CUTOFF), 180.0f);
  EXPECT_EQ(light1(l, GL_CONSTANT_ATTENUATION), 1.0f);
  EXPECT_EQ(light1(l, GL_LINEAR_ATTENUATION), 0.0f);
  EXPECT_EQ(light1(l, GL_QUADRATIC_ATTENUATION), 0.0f);
  GLint max = 0;
  glGetIntegerv(GL_MAX_LIGHTS, &max);
  // OpenGL guarantees at least eight lights.
  EXPECT_GE(max, 8);
  EXPECT_EQ(action.max_lights(), unsigned(max));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(render_gl_test, switches_and_attributes) {
  action.color4f(0.25f, 0.5f, 0.75f, 1.0f);
  EXPECT_EQ(get4(GL_CURRENT_COLOR), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
  action.normal(0, 1, 0);
  EXPECT_EQ(get4(GL_CURRENT_NORMAL)[1], 1.0f);
  action.line_width(3);
  EXPECT_EQ(get4(GL_LINE_WIDTH)[0], 3.0f);
  action.point_size(5);
  EXPECT_EQ(get4(GL_POINT_SIZE)[0], 5.0f);

  glDisable(GL_POLYGON_OFFSET_FILL);
  action.polygon_offset();
  EXPECT_TRUE(gl_enabled(GL_POLYGON_OFFSET_FILL));
  // OpenGL starts with 0 for both factor and units, so the ones can only come from the call.
  EXPECT_EQ(get4(GL_POLYGON_OFFSET_FACTOR)[0], 1.0f);
  EXPECT_EQ(get4(GL_POLYGON_OFFSET_UNITS)[0], 1.0f);

  GLint face = 0;
  action.front_face_cw();
  glGetIntegerv(GL_FRONT_FACE, &face);
  EXPECT_EQ(face, GL_CW);
  action.front_face_ccw();
  glGetIntegerv(GL_FRONT_FACE, &face);
  EXPECT_EQ(face, GL_CCW);

  struct sw {
    GLenum cap;
    std::function<void(bool)> set;
  };
  for (const sw& s : std::vector<sw>{{GL_DEPTH_TEST, [&](bool on) { action.set_depth_test(on); }},
                                     {GL_LIGHTING, [&](bool on) { action.set_lighting(on); }},
                                     {GL_CULL_FACE, [&](bool on) { action.set_cull_face(on); }}}) {
    // On first and then off: SetUp() left all three switches off, so the first check cannot pass
    // by accident.
    s.set(true);
    EXPECT_TRUE(gl_enabled(s.cap)) << std::hex << s.cap;
    s.set(false);
    EXPECT_FALSE(gl_enabled(s.cap)) << std::hex << s.cap;
  }
  EXPECT_TRUE(action.gen_textures());
  // The addresses are compared as base class pointers: action must work with the very manager it
  // was given, not with a copy.
  EXPECT_EQ(&action.gl_manager(), static_cast<kolm::sg::gl_manager*>(&manager));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Each load leaves its own stack selected. A projection load therefore has to be followed by a
// model load before anything that counts on GL_MODELVIEW being the current mode.
TEST_F(render_gl_test, matrices_are_loaded_into_their_stacks) {
  kolm::mat4f p = identity();
  p.set_translate(1, 2, 3);
  kolm::mat4f m = identity();
  m.set_scale(2, 3, 4);
  action.load_proj_matrix(p);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_PROJECTION);
  action.load_model_matrix(m);
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  float got[16];
  glGetFloatv(GL_PROJECTION_MATRIX, got);
  // Exact equality holds because the 16 floats are loaded as they are. Multiplying them onto the
  // pixel projection from SetUp() would give other numbers.
  EXPECT_EQ(std::vector<float>(got, got + 16), std::vector<float>(p.data(), p.data() + 16));
  glGetFloatv(GL_MODELVIEW_MATRIX, got);
  EXPECT_EQ(std::vector<float>(got, got + 16), std::vector<float>(m.data(), m.data() + 16));
}

TEST_F(render_gl_test, restore_state_rebuilds_opengl_from_the_current_state) {
  // A reference to the state inside action, so what is written here is what restore_state() reads.
  kolm::sg::state& s = action.current();
  s.proj = identity();
  s.proj.set_translate(0.5f, 0, 0);
  s.model = identity();
  s.model.set_scale(2, 2, 2);
  s.lighting = true;
  s.depth_test = false;
  s.cull_face = false;
  s.polygon_offset = true;
  s.texture_2d = true;
  s.winding = 1;
  s.color = {0.25f, 0.5f, 0.75f, 0.5f};
  s.line_width = 2;
  s.point_size = 4;
  s.line_pattern = 0x0f0f;
  // OpenGL the other way round first
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_TEXTURE_2D);
  glFrontFace(GL_CCW);
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(1, 0xffff);
  s.light_count = 0;
  // With light_count and the argument both 0 the range of lights to switch off is empty, which
  // keeps the lights out of this test.
  action.restore_state(0);

  float got[16];
  glGetFloatv(GL_PROJECTION_MATRIX, got);
  EXPECT_EQ(std::vector<float>(got, got + 16), std::vector<float>(s.proj.data(), s.proj.data() + 16));
  glGetFloatv(GL_MODELVIEW_MATRIX, got);
  EXPECT_EQ(std::vector<float>(got, got + 16), std::vector<float>(s.model.data(), s.model.data() + 16));
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_TRUE(gl_enabled(GL_LIGHTING));
  EXPECT_FALSE(gl_enabled(GL_DEPTH_TEST));
  EXPECT_FALSE(gl_enabled(GL_CULL_FACE));
  EXPECT_TRUE(gl_enabled(GL_POLYGON_OFFSET_FILL));
  EXPECT_TRUE(gl_enabled(GL_TEXTURE_2D));
  GLint face = 0;
  glGetIntegerv(GL_FRONT_FACE, &face);
  // A winding of 1 stands for clockwise front faces, and 0, further down, for counter-clockwise.
  EXPECT_EQ(face, GL_CW);
  EXPECT_EQ(get4(GL_CURRENT_COLOR), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 0.5f}));
  EXPECT_EQ(get4(GL_LINE_WIDTH)[0], 2.0f);
  EXPECT_EQ(get4(GL_POINT_SIZE)[0], 4.0f);
  // the line pattern is recorded only
  GLint pattern = 0;
  glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
  EXPECT_EQ(pattern, 0xffff);

  // and back: every switch follows the state both ways
  s.lighting = false;
  s.depth_test = true;
  s.cull_face = true;
  s.polygon_offset = false;
  s.texture_2d = false;
  s.winding = 0;
  action.restore_state(0);
  EXPECT_FALSE(gl_enabled(GL_LIGHTING));
  EXPECT_TRUE(gl_enabled(GL_DEPTH_TEST));
  EXPECT_TRUE(gl_enabled(GL_CULL_FACE));
  EXPECT_FALSE(gl_enabled(GL_POLYGON_OFFSET_FILL));
  EXPECT_FALSE(gl_enabled(GL_TEXTURE_2D));
  glGetIntegerv(GL_FRONT_FACE, &face);
  EXPECT_EQ(face, GL_CCW);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The lights switched off are those from light_count up to, but not including, count. With 1 and 3
// these are lights 1 and 2. With 1 and 1, or 2 and 1, the range is empty and nothing changes, so a
// count below light_count must not wrap round.
TEST_F(render_gl_test, restore_state_switches_off_the_lights_of_the_separator) {
  struct row {
    unsigned light_count;
    unsigned count;
    std::vector<bool> on_after;  // lights 0 to 3
  };
  for (const row& r : std::vector<row>{
           {1, 3, {true, false, false, true}},
           {1, 1, {true, true, true, true}},
           {2, 1, {true, true, true, true}},
           {0, 4, {false, false, false, false}},
       }) {
    // All four are lit again for every row, because the row before may have put some out.
    for (unsigned i = 0; i < 4; ++i) glEnable(GL_LIGHT0 + i);
    action.current().light_count = r.light_count;
    action.restore_state(r.count);
    for (unsigned i = 0; i < 4; ++i) {
      EXPECT_EQ(gl_enabled(GL_LIGHT0 + i), r.on_after[i])
          << "light " << i << " after light_count " << r.light_count << ", count " << r.count;
    }
  }
}

// The separator protocol end to end: a light and a colour set inside a
// separator do not reach the node after it.
struct lit_node : kolm::sg::node {
  kolm::sg::node* copy() const override { return new lit_node(*this); }
  const std::string& s_cls() const override {
    // Static, because the method returns a reference that has to outlive the call.
    static const std::string name = "lit_node";
    return name;
  }
  void render(kolm::sg::render_action& a) override {
    kolm::sg::state& s = a.current();
    // The current light_count is the index of the next free light, so two of these nodes in a row
    // take lights 0 and 1. The increment is what tells the separator how many to switch off.
    a.enable_light(s.light_count, 0, 0, -1, 1, 1, 1, 1);
    ++s.light_count;
    s.lighting = true;
    // The colour goes into both the state and OpenGL. restore_state() rebuilds OpenGL from the
    // state, so the two have to agree.
    s.color = {1, 0, 0, 1};
    a.color4f(1, 0, 0, 1);
  }
};

TEST_F(render_gl_test, separator_gives_back_the_state_before_it) {
  // What comes back after the separator is taken from the recorded state, so the matrices that
  // SetUp() loaded into OpenGL have to be recorded here as well.
  action.current().proj = pixel_projection();
  action.current().model = identity();
  action.projs()[0] = pixel_projection();
  action.color4f(0, 0, 0, 1);
  kolm::sg::separator sep;
  sep.add(new lit_node);
  sep.add(new lit_node);
  // Inside, light_count goes from 0 to 2. Afterwards it is 0 again, and the lights 0 and 1 are the
  // ones to put out.
  sep.render(action);
  EXPECT_FALSE(gl_enabled(GL_LIGHTING));
  EXPECT_FALSE(gl_enabled(GL_LIGHT0));
  EXPECT_FALSE(gl_enabled(GL_LIGHT1));
  EXPECT_EQ(get4(GL_CURRENT_COLOR), (std::array<float, 4>{0, 0, 0, 1}));
  EXPECT_EQ(action.current().light_count, 0u);
  // The stack of states is back at its first entry, so pushes and pops were balanced.
  EXPECT_EQ(action.cur(), 0);
  float got[16];
  glGetFloatv(GL_PROJECTION_MATRIX, got);
  kolm::mat4f pp = pixel_projection();
  EXPECT_EQ(std::vector<float>(got, got + 16), std::vector<float>(pp.data(), pp.data() + 16));
}

TEST_F(render_gl_test, texture_manager_gives_and_takes_names) {
  unsigned a = 0, b = 0;
  ASSERT_TRUE(manager.gen_texture(a));
  ASSERT_TRUE(manager.gen_texture(b));
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  // A generated name becomes a texture only when it is first bound. Without this bind
  // glIsTexture() would say no even before the deletion.
  glBindTexture(GL_TEXTURE_2D, a);
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_TRUE(glIsTexture(a));
  manager.delete_texture(a);
  EXPECT_FALSE(glIsTexture(a));
  manager.to_be_deleted(b);
  manager.to_be_deleted(7);
  // The names are listed in the order they were handed in.
  EXPECT_EQ(manager.to_delete(), (std::vector<unsigned>{b, 7}));
  manager.delete_texture(b);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(render_gl_test, dump_errors_reports_pending_errors_and_keeps_the_stream_decimal) {
  std::ostringstream report;
  EXPECT_FALSE(tarn::sg::gl::dump_errors(report, "here :"));
  EXPECT_EQ(report.str(), "");
  glEnable(0x7fff);  // GL_INVALID_ENUM
  EXPECT_TRUE(tarn::sg::gl::dump_errors(report, "here :"));
  // Printing 255 and not ff shows that the hexadecimal output used for the codes has not leaked
  // into the caller's stream.
  report << 255 << " " << 16;
  EXPECT_EQ(report.str(), "here : we have gl errors :\n500\n255 16");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Mesa keeps one pending error; a scripted error source shows the loop.
std::vector<unsigned> s_script;
// Shared by both error sources below and never reset by them, so a test sets it to 0 before each
// use.
std::size_t s_reads = 0;
// Gives the scripted codes in order and then 0, which is GL_NO_ERROR, for good. The read that
// finds the end is counted too.
unsigned scripted() {
  unsigned e = s_reads < s_script.size() ? s_script[s_reads] : 0;
  ++s_reads;
  return e;
}
unsigned endless() {
  ++s_reads;
  return GL_OUT_OF_MEMORY;
}

TEST(dump_errors, every_pending_code_in_hex_then_the_stream_as_before) {
  std::ostringstream report;
  report << std::showpos;
  s_script = {GL_INVALID_ENUM, GL_INVALID_OPERATION};
  s_reads = 0;
  EXPECT_TRUE(tarn::sg::gl::dump_errors(report, "p :", &scripted));
  // Two codes and the closing zero make three reads.
  EXPECT_EQ(s_reads, 3u);
  report << 10;
  // The plus sign shows that the caller's own showpos flag survives along with the decimal base.
  // Hexadecimal output ignores that flag, hence plain 500 and 502.
  EXPECT_EQ(report.str(), "p : we have gl errors :\n500\n502\n+10");

  std::ostringstream none;
  s_script = {};
  s_reads = 0;
  EXPECT_FALSE(tarn::sg::gl::dump_errors(none, "p :", &scripted));
  EXPECT_EQ(s_reads, 1u);
  EXPECT_EQ(none.str(), "");
}

// The source never returns 0, so only the limit max_error_reads ends the loop.
TEST(dump_errors, a_context_that_never_stops_erring_is_read_a_bounded_number_of_times) {
  std::ostringstream report;
  s_reads = 0;
  EXPECT_TRUE(tarn::sg::gl::dump_errors(report, "p :", &endless));
  EXPECT_EQ(s_reads, tarn::sg::gl::max_error_reads);
  std::string text = report.str();
  // One line for the heading and one for each code read. The cast matches the signed result of
  // std::count.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(tarn::sg::gl::max_error_reads) + 1);
}

}
