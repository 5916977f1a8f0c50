/*
 * Turns the render calls of a traversal into a list that tests can query or print. Drawing and
 * state operations go through record(), which appends one entry with the arguments, the matrix
 * level and the traversal state of that moment; draws and matrix loads then add their arrays or
 * matrix to the same entry. The queries scan the list in call order and return copies, so their
 * results outlast clear_calls().
 */
#include "support/recording_render.hpp"

namespace pw::test {

namespace {
std::vector<float> copy_of(const float* a, std::size_t n) {
  // A null pointer or a zero length gives an empty vector, so a draw without data is still
  // recorded.
  if (!a || !n) return {};
  return std::vector<float>(a, a + n);
}
}  // namespace

// Prints for example "draw_vertex_array(1, 6) [0 0 0 1 0 0]". extra, matrix, level and state are
// left out, so two calls that print alike may still differ.
std::ostream& operator<<(std::ostream& out, const render_call& call) {
  out << call.name << "(";
  for (std::size_t i = 0; i < call.args.size(); ++i) out << (i ? ", " : "") << call.args[i];
  out << ")";
  if (!call.array.empty()) {
    out << " [";
    for (std::size_t i = 0; i < call.array.size(); ++i) out << (i ? " " : "") << call.array[i];
    out << "]";
  }
  return out;
}

recording_render::recording_render(std::ostream& out, unsigned int ww, unsigned int wh, unsigned int max_lights,
                                   bool gen_textures)
    : kolm::sg::render_action(out, ww, wh), m_max_lights(max_lights), m_gen_textures(gen_textures) {}

// The reference points into m_calls and holds only until the next record() or clear_calls(), since
// a growing vector moves its elements. Callers therefore fill in the rest of the entry at once.
render_call& recording_render::record(const char* name, std::vector<float> args) {
  render_call c;
  c.name = name;
  c.args = std::move(args);
  // Level and state are taken now because the traversal goes on changing them after this call.
  c.level = cur();
  c.state = current();
  m_calls.push_back(std::move(c));
  return m_calls.back();
}

void recording_render::draw_vertex_array(unsigned char mode, unsigned int count, const float* xyzs) {
  // count is the number of floats, not of vertices: two xyz points come with count 6. mode becomes
  // a float as well, so it prints as a number and not as a character.
  record("draw_vertex_array", {float(mode), float(count)}).array = copy_of(xyzs, count);
}

void recording_render::draw_vertex_array_xy(unsigned char mode, unsigned int count, const float* xys) {
  record("draw_vertex_array_xy", {float(mode), float(count)}).array = copy_of(xys, count);
}

void recording_render::draw_color_vertex_array(unsigned char mode, unsigned int count, const float* xyzs,
                                               const float* rgbas) {
  render_call& c = record("draw_color_vertex_array", {float(mode), float(count)});
  c.array = copy_of(xyzs, count);
  // count / 3 is the number of vertices, each with four colour floats: count 9 means 3 vertices
  // and 12 floats in extra.
  c.extra = copy_of(rgbas, std::size_t(count / 3) * 4);
}

void recording_render::draw_normal_vertex_array(unsigned char mode, unsigned int count, const float* xyzs,
                                                const float* nms) {
  render_call& c = record("draw_normal_vertex_array", {float(mode), float(count)});
  c.array = copy_of(xyzs, count);
  c.extra = copy_of(nms, std::size_t(count / 3) * 3);
}

void recording_render::color4f(float r, float g, float b, float a) { record("color4f", {r, g, b, a}); }
void recording_render::line_width(float width) { record("line_width", {width}); }
void recording_render::point_size(float size) { record("point_size", {size}); }
void recording_render::polygon_offset() { record("polygon_offset", {}); }
void recording_render::front_face_ccw() { record("front_face_ccw", {}); }
void recording_render::front_face_cw() { record("front_face_cw", {}); }
void recording_render::normal(float x, float y, float z) { record("normal", {x, y, z}); }
void recording_render::set_depth_test(bool on) { record("set_depth_test", {on ? 1.0f : 0.0f}); }

void recording_render::load_proj_matrix(const kolm::mat4f& m) { record("load_proj_matrix", {}).matrix = m; }
void recording_render::load_model_matrix(const kolm::mat4f& m) { record("load_model_matrix", {}).matrix = m; }

unsigned int recording_render::max_lights() {
  // With m_record_queries off, a test can compare exact call lists without these entries; the
  // answer is the same either way.
  if (m_record_queries) record("max_lights", {});
  return m_max_lights;
}

void recording_render::enable_light(unsigned int index, float dx, float dy, float dz, float r, float g, float b,
                                    float a) {
  record("enable_light", {float(index), dx, dy, dz, r, g, b, a});
}

void recording_render::set_lighting(bool on) { record("set_lighting", {on ? 1.0f : 0.0f}); }
void recording_render::set_cull_face(bool on) { record("set_cull_face", {on ? 1.0f : 0.0f}); }
void recording_render::restore_state(unsigned int light_count) { record("restore_state", {float(light_count)}); }

bool recording_render::gen_textures() const { return m_gen_textures; }
kolm::sg::gl_manager& recording_render::gl_manager() { return m_textures; }

std::vector<std::string> recording_render::names() const {
  std::vector<std::string> v;
  v.reserve(m_calls.size());
  for (const render_call& c : m_calls) v.push_back(c.name);
  return v;
}

std::vector<render_call> recording_render::calls_named(const std::string& name) const {
  std::vector<render_call> v;
  for (const render_call& c : m_calls) {
    if (c.name == name) v.push_back(c);
  }
  return v;
}

std::size_t recording_render::count(const std::string& name) const {
  std::size_t n = 0;
  for (const render_call& c : m_calls) n += c.name == name ? 1 : 0;
  return n;
}

std::vector<render_call> recording_render::draws() const {
  std::vector<render_call> v;
  for (const render_call& c : m_calls) {
    // A name shorter than five characters compares unequal, so the prefix test needs no length
    // check.
    if (c.name.compare(0, 5, "draw_") == 0) v.push_back(c);
  }
  return v;
}

}  // namespace pw::test
