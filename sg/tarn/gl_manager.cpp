/*
 * Creates and deletes texture names, reports or drops pending OpenGL errors, and finds out whether
 * textures may have any size. query_npot_textures asks the current context; its answer reaches
 * npot_textures() when a caller passes it to set_npot_textures.
 */
#include "sg/tarn/gl_manager.hpp"

#include <GL/gl.h>
#include <GL/glx.h>

#include <atomic>
#include <cstring>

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
    // Stops before another read, so 64 codes at most are taken and a 65th stays pending.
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

namespace {
std::atomic<bool> s_npot{false};

// name as a whole word of the space-separated extension list
bool has_extension(const char* list, const char* name) {
  const std::size_t n = std::strlen(name);
  // A longer name can contain the wanted one, so a hit counts when it is bounded by spaces or the
  // ends of the list; otherwise the search goes on after it. In "foo_bar foo" the first foo is
  // refused and the second taken.
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[n] == '\0' || p[n] == ' ';
    if (starts && ends) return true;
  }
  return false;
}
}  // namespace

bool query_npot_textures() {
  if (!glXGetCurrentContext()) return false;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // One digit and a dot: "2.1" passes here, while "1.4" goes on to the extension list.
  if (version && version[0] >= '2' && version[0] <= '9' && version[1] == '.') return true;
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return extensions && has_extension(extensions, "GL_ARB_texture_non_power_of_two");
}

bool npot_textures() { return s_npot.load(std::memory_order_relaxed); }
void set_npot_textures(bool yes) { s_npot.store(yes, std::memory_order_relaxed); }

}  // namespace gl
}  // namespace sg
}  // namespace tarn
