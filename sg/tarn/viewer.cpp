#include "sg/tarn/viewer.hpp"

#include <GL/gl.h>
#include <GL/glx.h>

#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/tarn/render_gl.hpp"

namespace tarn {
namespace sg {

viewer::viewer(std::ostream& out, unsigned int ww, unsigned int wh)
    : m_out(out), m_clear_color(1.0f, 1.0f, 1.0f), m_ww(ww), m_wh(wh), m_gen_textures(false), m_context(nullptr) {}

viewer::~viewer() {
  m_root.clear();
  // the image nodes just deleted queued their names: no frame follows to
  // give them back
  if (m_context && glXGetCurrentContext() == m_context) delete_queued_textures();
}

void viewer::delete_queued_textures() {
  std::vector<unsigned int>& queued = m_texture_manager.to_delete();
  for (std::size_t i = 0; i < queued.size(); ++i) {
    GLuint name = queued[i];
    glDeleteTextures(1, &name);
  }
  queued.clear();
}

bool viewer::set_cursor_shape(cursor_shape) { return false; }

void viewer::set_size(unsigned int w, unsigned int h) {
  unsigned int old_w = m_ww;
  unsigned int old_h = m_wh;
  m_ww = w;
  m_wh = h;
  kolm::sg::size_event event(old_w, old_h, w, h);
  kolm::sg::event_action action(m_out, w, h, event);
  std::vector<kolm::sg::node*>& nodes = m_root.children();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    nodes[i]->event(action);
    if (action.done()) break;
  }
}

void viewer::render() {
  if (!m_ww || !m_wh) return;
  const void* context = glXGetCurrentContext();
  // asked once per context: image nodes size their textures by it
  if (context != m_context) gl::set_npot_textures(gl::query_npot_textures());
  m_context = context;
  // errors of earlier code are not this frame's
  gl::drop_errors();

  // the defaults of a new traversal state
  glEnable(GL_NORMALIZE);
  glShadeModel(GL_FLAT);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glFrontFace(GL_CCW);
  glEnable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_TEXTURE_2D);

  glViewport(0, 0, GLsizei(m_ww), GLsizei(m_wh));
  glClearColor(m_clear_color.r(), m_clear_color.g(), m_clear_color.b(), 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  {
    render_GL action(m_out, m_texture_manager, m_ww, m_wh, m_gen_textures);
    // the root itself is not traversed: the top-level nodes share one state
    std::vector<kolm::sg::node*>& nodes = m_root.children();
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i]->render(action);
    if (action.cur() != 0)
      m_out << "tarn::sg::viewer :"
            << " bad gl_action end." << std::endl;
  }
  m_gen_textures = false;

  after_render();
  delete_queued_textures();

  glFinish();
  gl::dump_errors(m_out, "tarn::sg::viewer::render :");
}

}  // namespace sg
}  // namespace tarn
