#ifndef PW_TEST_RECORDING_RENDER_HPP
#define PW_TEST_RECORDING_RENDER_HPP

// A render action that draws nothing and records every call it receives,
// with its arguments and copies of the arrays it was handed, so that tests
// can check what nodes draw without a window.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "core/mat4.hpp"
#include "sg/gl_manager.hpp"
#include "sg/render_action.hpp"
#include "sg/state.hpp"

namespace pw::test {

// A texture id service that hands out 1, 2, 3 ... and remembers what it was
// asked to give back.
class recording_gl_manager : public kolm::sg::gl_manager {
 public:
  bool gen_texture(unsigned int& id) override {
    id = ++m_last;
    generated.push_back(id);
    return true;
  }
  void delete_texture(unsigned int id) override { deleted.push_back(id); }
  void to_be_deleted(unsigned int id) override { queued.push_back(id); }

  std::vector<unsigned int> generated;
  std::vector<unsigned int> deleted;
  std::vector<unsigned int> queued;

 private:
  unsigned int m_last = 0;
};

struct render_call {
  std::string name;          // the operation, e.g. "draw_vertex_array"
  std::vector<float> args;   // its scalar arguments in order (mode and count first for draws; bools as 0/1)
  std::vector<float> array;  // the vertex array (xyz or xy), the count floats received
  std::vector<float> extra;  // the colours (4 per vertex) or normals (3 per vertex)
  kolm::mat4f matrix;        // for load_proj_matrix and load_model_matrix
  int level = 0;             // the action's matrix level when called
  kolm::sg::state state;     // the current traversal state when called

  unsigned int mode() const { return args.empty() ? 0u : static_cast<unsigned int>(args[0]); }
  unsigned int count() const { return args.size() < 2 ? 0u : static_cast<unsigned int>(args[1]); }
};

std::ostream& operator<<(std::ostream& out, const render_call& call);

class recording_render : public kolm::sg::render_action {
 public:
  recording_render(std::ostream& out, unsigned int ww, unsigned int wh, unsigned int max_lights = 8,
                   bool gen_textures = false);
  ~recording_render() override {}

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
  unsigned int max_lights() override;
  void enable_light(unsigned int index, float dx, float dy, float dz, float r, float g, float b, float a) override;
  void set_lighting(bool on) override;
  void set_cull_face(bool on) override;
  void restore_state(unsigned int light_count) override;
  bool gen_textures() const override;
  kolm::sg::gl_manager& gl_manager() override;

  const std::vector<render_call>& calls() const { return m_calls; }
  void clear_calls() { m_calls.clear(); }
  // the names of the calls, in order
  std::vector<std::string> names() const;
  // the calls of one operation, in order
  std::vector<render_call> calls_named(const std::string& name) const;
  std::size_t count(const std::string& name) const;
  // the calls that draw (the four draw_* operations)
  std::vector<render_call> draws() const;

  recording_gl_manager& textures() { return m_textures; }
  // max_lights() calls are recorded too unless turned off
  void set_record_queries(bool value) { m_record_queries = value; }

 private:
  render_call& record(const char* name, std::vector<float> args);

  std::vector<render_call> m_calls;
  unsigned int m_max_lights;
  bool m_gen_textures;
  bool m_record_queries = true;
  recording_gl_manager m_textures;
};

}  // namespace pw::test

#endif
