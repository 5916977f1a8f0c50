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
  render_GL(std::ostream& out, kolm::sg::gl_manager& manager, unsigned int ww, unsigned int wh,
            bool gen_textures)
      : kolm::sg::render_action(out, ww, wh), m_manager(manager), m_gen_textures(gen_textures) {}
  virtual ~render_GL() {}
  render_GL(const render_GL&) = default;

  virtual void draw_vertex_array(unsigned char mode, unsigned int count, const float* xyzs);
  virtual void draw_vertex_array_xy(unsigned char mode, unsigned int count, const float* xys);
  virtual void draw_color_vertex_array(unsigned char mode, unsigned int count, const float* xyzs,
                                       const float* rgbas);
  virtual void draw_normal_vertex_array(unsigned char mode, unsigned int count, const float* xyzs,
                                        const float* nms);
  virtual void color4f(float r, float g, float b, float a);
  virtual void line_width(float width);
  virtual void point_size(float size);
  virtual void polygon_offset();
  virtual void front_face_ccw();
  virtual void front_face_cw();
  virtual void normal(float x, float y, float z);
  virtual void set_depth_test(bool on);
  virtual void load_proj_matrix(const kolm::mat4f& m);
  virtual void load_model_matrix(const kolm::mat4f& m);
  // GL_MAX_LIGHTS of the current context, asked at each call
  virtual unsigned int max_lights();
  virtual void enable_light(unsigned int index, float dx, float dy, float dz, float r, float g, float b, float a);
  virtual void set_lighting(bool on);
  virtual void set_cull_face(bool on);
  virtual void restore_state(unsigned int light_count);
  virtual bool gen_textures() const { return m_gen_textures; }
  virtual kolm::sg::gl_manager& gl_manager() { return m_manager; }

 private:
  kolm::sg::gl_manager& m_manager;  // not owned
  bool m_gen_textures;
};

}  // namespace sg
}  // namespace tarn

#endif
