#include "sg/tarn/gl_manager.hpp"

#include <GL/gl.h>

namespace tarn {
namespace sg {
namespace gl {

bool manager::gen_texture(unsigned int& id) {
  GLuint name = 0;
  glGenTextures(1, &name);
  id = name;
  return name != 0;
}

void manager::delete_texture(unsigned int id) {
  GLuint name = id;
  glDeleteTextures(1, &name);
}

namespace {
unsigned int gl_error() { return glGetError(); }
}  // namespace

bool dump_errors(std::ostream& out, const std::string& prefix) { return dump_errors(out, prefix, &gl_error); }

bool dump_errors(std::ostream& out, const std::string& prefix, unsigned int (*read_error)()) {
  unsigned int error = read_error();
  if (error == GL_NO_ERROR) return false;
  out << prefix << " we have gl errors :" << std::endl;
  // the caller's stream is shared: keep its integer base as it was
  std::ios_base::fmtflags flags = out.flags();
  out << std::hex;
  for (unsigned int reads = 1; error != GL_NO_ERROR; ++reads) {
    out << error << std::endl;
    if (reads == max_error_reads) break;
    error = read_error();
  }
  out.flags(flags);
  return true;
}

void drop_errors() {
  for (unsigned int n = 0; n < max_error_reads && glGetError() != GL_NO_ERROR; ++n) {
  }
}

}  // namespace gl
}  // namespace sg
}  // namespace tarn
