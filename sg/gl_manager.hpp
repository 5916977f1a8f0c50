#ifndef KOLM_SG_GL_MANAGER_HPP
#define KOLM_SG_GL_MANAGER_HPP

// The texture id service that texture-holding nodes get from the render
// action. Ids queued with to_be_deleted are given back by the viewer at the
// end of the frame, when no traversal uses them any more.

namespace kolm {
namespace sg {

class gl_manager {
 public:
  // true when a new texture name was put in id
  virtual bool gen_texture(unsigned int& id) = 0;
  // gives the name back at once
  virtual void delete_texture(unsigned int id) = 0;
  // gives the name back after the current frame
  virtual void to_be_deleted(unsigned int id) = 0;
  virtual ~gl_manager() {}

 protected:
  gl_manager() {}
  gl_manager(const gl_manager&) {}
  gl_manager& operator=(const gl_manager&) { return *this; }
};

}  // namespace sg
}  // namespace kolm

#endif
