#ifndef TARN_SG_GL_MANAGER_HPP
#define TARN_SG_GL_MANAGER_HPP

// The OpenGL texture id service, and the report of pending OpenGL errors.

#include <ostream>
#include <string>
#include <vector>

#include "sg/gl_manager.hpp"

namespace tarn {
namespace sg {
namespace gl {

class manager : public virtual kolm::sg::gl_manager {
 public:
  manager() {}
  // frees the queue only: ids still queued are not given back to OpenGL
  ~manager() override {}
  manager(const manager&) = default;
  manager& operator=(const manager&) = default;

  // one new texture name from OpenGL; false when it gave none
  bool gen_texture(unsigned int& id) override;
  void delete_texture(unsigned int id) override;
  // the viewer gives it back after the next frame
  void to_be_deleted(unsigned int id) override { m_to_delete.push_back(id); }

  // in queue order
  std::vector<unsigned int>& to_delete() { return m_to_delete; }
  const std::vector<unsigned int>& to_delete() const { return m_to_delete; }

 private:
  std::vector<unsigned int> m_to_delete;
};

// false and nothing written when OpenGL has no error pending; else the line
// prefix + " we have gl errors :", then one line per pending error code in
// hexadecimal, and true. The stream's format flags are left as they were.
bool dump_errors(std::ostream& out, const std::string& prefix);
// The same with the codes read from read_error in place of glGetError (Mesa
// keeps one pending error at a time, so only this way shows the loop at work).
bool dump_errors(std::ostream& out, const std::string& prefix, unsigned int (*read_error)());

// A lost or broken context may never stop answering errors: at most this many
// codes are read by one dump_errors or one drain.
constexpr unsigned int max_error_reads = 64;

// reads and drops the pending errors (bounded as above)
void drop_errors();

// Whether the current context takes textures of any size (OpenGL 2.0, or
// GL_ARB_texture_non_power_of_two); false when no context is current.
bool query_npot_textures();
// The answer of the context the viewer drew with last, kept so that image
// nodes know their texture size before any frame (false until a viewer
// asked, or after set_npot_textures(false)).
bool npot_textures();
void set_npot_textures(bool yes);

}  // namespace gl
}  // namespace sg
}  // namespace tarn

#endif
