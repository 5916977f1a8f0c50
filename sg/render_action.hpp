#ifndef KOLM_SG_RENDER_ACTION_HPP
#define KOLM_SG_RENDER_ACTION_HPP

// The drawing interface: nodes draw only through these operations. They
// change the back end alone; a node that changes a switch or an attribute
// records it in current() too, because restore_state rebuilds the back end
// from current() after each separator.
//
// Modes are the OpenGL primitive codes (0 points, 1 lines, 2 line loop,
// 3 line strip, 4 triangles, 5 triangle strip, 6 triangle fan); counts are
// numbers of floats in flat arrays.

#include <ostream>

#include "core/mat4.hpp"
#include "sg/gl_manager.hpp"
#include "sg/matrix_action.hpp"

namespace kolm {
namespace sg {

class render_action : public matrix_action {
 public:
  render_action(std::ostream& out, unsigned int ww, unsigned int wh) : matrix_action(out, ww, wh) {}
  ~render_action() override {}

  // count / 3 vertices of x, y, z as one primitive; below 3 floats, nothing
  virtual void draw_vertex_array(unsigned char mode, unsigned int count, const float* xyzs) = 0;
  // count / 2 vertices of x, y (z 0); below 2 floats, nothing
  virtual void draw_vertex_array_xy(unsigned char mode, unsigned int count, const float* xys) = 0;
  // one r, g, b, a per vertex
  virtual void draw_color_vertex_array(unsigned char mode, unsigned int count, const float* xyzs,
                                       const float* rgbas) = 0;
  // one normal x, y, z per vertex
  virtual void draw_normal_vertex_array(unsigned char mode, unsigned int count, const float* xyzs,
                                        const float* nms) = 0;
  virtual void color4f(float r, float g, float b, float a) = 0;
  virtual void line_width(float width) = 0;
  virtual void point_size(float size) = 0;
  // polygon offset on for filled faces
  virtual void polygon_offset() = 0;
  virtual void front_face_ccw() = 0;
  virtual void front_face_cw() = 0;
  virtual void normal(float x, float y, float z) = 0;
  virtual void set_depth_test(bool on) = 0;
  virtual void load_proj_matrix(const mat4f& m) = 0;
  virtual void load_model_matrix(const mat4f& m) = 0;
  virtual unsigned int max_lights() = 0;
  // directional light index shining along (dx, dy, dz)
  virtual void enable_light(unsigned int index, float dx, float dy, float dz, float r, float g, float b, float a) = 0;
  virtual void set_lighting(bool on) = 0;
  virtual void set_cull_face(bool on) = 0;
  // Back end in line with current() after a separator; the lights from
  // current().light_count up to light_count - 1 are switched off.
  virtual void restore_state(unsigned int light_count) = 0;
  // true when texture-holding nodes create their textures again this time
  virtual bool gen_textures() const = 0;
  virtual kolm::sg::gl_manager& gl_manager() = 0;

 protected:
  render_action(const render_action&) = default;
  render_action& operator=(const render_action&) = default;
};

}  // namespace sg
}  // namespace kolm

#endif
