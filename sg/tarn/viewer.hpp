#ifndef TARN_SG_VIEWER_HPP
#define TARN_SG_VIEWER_HPP

// The viewer base: owns the top-level nodes, draws one frame on request with
// the GLX context already current, and passes window size changes to the
// scene. The windowing binding makes the context current before render() and
// swaps the buffers after it.

#include <ostream>
#include <string>

#include "core/colorf.hpp"
#include "sg/group.hpp"
#include "sg/tarn/gl_manager.hpp"

namespace tarn {
namespace sg {

class viewer {
 public:
  // the pointer shapes a windowing binding may be asked for
  enum cursor_shape { cursor_default = 0, cursor_x = 1 };

  viewer(std::ostream& out, unsigned int ww, unsigned int wh);
  viewer(const viewer&) = delete;
  viewer& operator=(const viewer&) = delete;

  // stores the size and sends a size event through the top-level nodes; no
  // frame is drawn
  virtual void set_size(unsigned int w, unsigned int h);
  // nothing in the base
  virtual bool set_cursor_shape(cursor_shape shape);
  // deletes the top-level nodes, first to last, then gives OpenGL back the
  // texture names they queued when the context of the last frame is current
  // (another context's names are not the viewer's to delete)
  virtual ~viewer();
  // one frame; nothing while the width or the height is 0
  virtual void render();
  // once per frame, after the traversal
  virtual void after_render() {}

  std::ostream& out() const { return m_out; }
  kolm::colorf& clear_color() { return m_clear_color; }
  const kolm::colorf& clear_color() const { return m_clear_color; }
  unsigned int ww() const { return m_ww; }
  unsigned int wh() const { return m_wh; }
  // its children are the top-level nodes, owned by the viewer
  kolm::sg::group& root() { return m_root; }
  const kolm::sg::group& root() const { return m_root; }
  std::string& out_dir() { return m_out_dir; }
  const std::string& out_dir() const { return m_out_dir; }
  gl::manager& texture_manager() { return m_texture_manager; }
  // answered by the next frame's render action, then cleared
  bool& gen_textures() { return m_gen_textures; }
  bool gen_textures() const { return m_gen_textures; }

 protected:
  std::ostream& m_out;
  kolm::colorf m_clear_color;
  unsigned int m_ww;
  unsigned int m_wh;
  kolm::sg::group m_root;
  std::string m_out_dir;
  gl::manager m_texture_manager;
  bool m_gen_textures;

 private:
  // the names queued in the texture manager, given back and forgotten
  void delete_queued_textures();
  const void* m_context;  // the GLX context current at the last frame
};

}  // namespace sg
}  // namespace tarn

#endif
