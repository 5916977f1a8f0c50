/*
 * Carries out the drawing interface with fixed-pipeline OpenGL calls. Each draw call switches on
 * the client arrays it needs, points them at the caller's floats, draws, and switches them off
 * again, so no array stays enabled between nodes. The setters act on OpenGL alone; restore_state
 * is the one place that reads current() and pushes it to the context.
 */
#include "sg/tarn/render_gl.hpp"

#include <GL/gl.h>

namespace tarn {
namespace sg {

namespace {
void enable(GLenum cap, bool on) {
  if (on) {
    glEnable(cap);
  } else {
    glDisable(cap);
  }
}
}  // namespace

void render_GL::draw_vertex_array(unsigned char mode, unsigned int count, const float* xyzs) {
  // The division drops a partial vertex: 8 floats draw 2 vertices, and 2 floats draw nothing.
  GLsizei n = GLsizei(count / 3);
  if (!n) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, xyzs);
  // glDrawArrays reads the caller's array before it returns, so the array need not outlive the
  // call.
  glDrawArrays(mode, 0, n);
  glDisableClientState(GL_VERTEX_ARRAY);
}

void render_GL::draw_vertex_array_xy(unsigned char mode, unsigned int count, const float* xys) {
  GLsizei n = GLsizei(count / 2);
  if (!n) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, xys);
  glDrawArrays(mode, 0, n);
  glDisableClientState(GL_VERTEX_ARRAY);
}

void render_GL::draw_color_vertex_array(unsigned char mode, unsigned int count, const float* xyzs, const float* rgbas) {
  GLsizei n = GLsizei(count / 3);
  if (!n) return;
  // OpenGL leaves the current color undefined after drawing with a color array, so a later draw
  // without one needs color4f first.
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glColorPointer(4, GL_FLOAT, 0, rgbas);
  glVertexPointer(3, GL_FLOAT, 0, xyzs);
  glDrawArrays(mode, 0, n);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

void render_GL::draw_normal_vertex_array(unsigned char mode, unsigned int count, const float* xyzs, const float* nms) {
  GLsizei n = GLsizei(count / 3);
  if (!n) return;
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glNormalPointer(GL_FLOAT, 0, nms);
  glVertexPointer(3, GL_FLOAT, 0, xyzs);
  glDrawArrays(mode, 0, n);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

void render_GL::color4f(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
void render_GL::line_width(float width) { glLineWidth(width); }
void render_GL::point_size(float size) { glPointSize(size); }

void render_GL::polygon_offset() {
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Positive values push filled faces back in depth, so that lines drawn on the same surface show
  // in front of them.
  glPolygonOffset(1.0f, 1.0f);
}

void render_GL::front_face_ccw() { glFrontFace(GL_CCW); }
void render_GL::front_face_cw() { glFrontFace(GL_CW); }
void render_GL::normal(float x, float y, float z) { glNormal3f(x, y, z); }
void render_GL::set_depth_test(bool on) { enable(GL_DEPTH_TEST, on); }

void render_GL::load_proj_matrix(const kolm::mat4f& m) {
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(m.data());
}

void render_GL::load_model_matrix(const kolm::mat4f& m) {
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(m.data());
}

unsigned int render_GL::max_lights() {
  // Starts at 0 because glGetIntegerv leaves n alone when it fails.
  GLint n = 0;
  glGetIntegerv(GL_MAX_LIGHTS, &n);
  return n > 0 ? unsigned(n) : 0u;
}

void render_GL::enable_light(unsigned int index, float dx, float dy, float dz, float r, float g, float b, float a) {
  GLenum light = GLenum(GL_LIGHT0 + index);
  glEnable(GL_LIGHTING);
  // directional: placed opposite to the direction it shines in
  GLfloat position[4] = {-dx, -dy, -dz, 0.0f};
  // OpenGL transforms the position by the model matrix loaded at this moment, so that matrix has
  // to be in place before the light is enabled. The last component, 0, makes it a direction.
  glLightfv(light, GL_POSITION, position);
  GLfloat color[4] = {r, g, b, a};
  glLightfv(light, GL_DIFFUSE, color);
  glLightfv(light, GL_SPECULAR, color);
  GLfloat ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  glLightfv(light, GL_AMBIENT, ambient);
  glLightf(light, GL_SPOT_EXPONENT, 0.0f);
  glLightf(light, GL_SPOT_CUTOFF, 180.0f);
  glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
  glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
  glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
  glEnable(light);
}

void render_GL::set_lighting(bool on) { enable(GL_LIGHTING, on); }
void render_GL::set_cull_face(bool on) { enable(GL_CULL_FACE, on); }

// The matrix mode is left at GL_MODELVIEW. With 1 light in current() and a light_count of 3,
// lights 1 and 2 are switched off and light 0 stays as it was.
void render_GL::restore_state(unsigned int light_count) {
  const kolm::sg::state& s = current();
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(s.proj.data());
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(s.model.data());
  enable(GL_LIGHTING, s.lighting);
  enable(GL_DEPTH_TEST, s.depth_test);
  enable(GL_CULL_FACE, s.cull_face);
  enable(GL_POLYGON_OFFSET_FILL, s.polygon_offset);
  enable(GL_TEXTURE_2D, s.texture_2d);
  glFrontFace(s.winding == 0 ? GL_CCW : GL_CW);
  glColor4f(s.color[0], s.color[1], s.color[2], s.color[3]);
  // the lights switched on inside the separator
  for (unsigned int i = s.light_count; i < light_count; ++i) glDisable(GLenum(GL_LIGHT0 + i));
  glLineWidth(s.line_width);
  glPointSize(s.point_size);
}

}  // namespace sg
}  // namespace tarn
