#ifndef TARN_SG_RENDER_GL_HPP
#define TARN_SG_RENDER_GL_HPP

// The drawing interface as fixed-pipeline OpenGL 1.x calls, on the context
// current on the calling thread. Built by the viewer for one frame.

#include <ostream>

#include "sg/render_action.hpp"

namespace tarn {
namespace sg {

class render_GL : public kolm::sg::render_action {
 public:
  render_GL(std::ostream& out, kolm::sg::gl_manager& manager, unsigned int ww, unsigned int wh, bool gen_textures)
      : kolm::sg::render_action(out, ww, wh), m_manager(manager), m_gen_textures(gen_textures) {}
  ~render_GL() override {}
  render_GL(const render_GL&) = default;

  void draw_vertex_array(unsigned char mode, unsigned int count, const float* xyzs) override;
  void draw_vertex_array_xy(unsigned char mode, unsigned int count, const float* xys) override;
  void draw_color_vertex_array(unsigned char mode, unsigned int count, const float* xyzs, const float* rgbas) override;
  void draw_normal_vertex_array(unsigned char mode, unsigned int count, const float* xyzs, const float* nms) override;
  void color4f(float r, float g, float b, float a) override;
  void line_width(float width) override;
  void point_size(float size) override;
  void polygon_offset() override;
  void front_face_ccw() override;
  void front_face_cw() override;
  void normal(float x, float y, float z) override;
  void set_depth_test(bool on) override;
  void load_proj_matrix(const kolm::mat4f& m) override;
  void load_model_matrix(const kolm::mat4f& m) override;
  // GL_MAX_LIGHTS of the current context, asked at each call
  unsigned int max_lights() override;
  void enable_light(unsigned int index, float dx, float dy, float dz, float r, float g, float b, float a) override;
  void set_lighting(bool on) override;
  void set_cull_face(bool on) override;
  void restore_state(unsigned int light_count) override;
  bool gen_textures() const override { return m_gen_textures; }
  kolm::sg::gl_manager& gl_manager() override { return m_manager; }

 private:
  kolm::sg::gl_manager& m_manager;  // not owned
  bool m_gen_textures;
};

}  // namespace sg
}  // namespace tarn

#endif
