#ifndef KOLM_SG_VERTICES_HPP
#define KOLM_SG_VERTICES_HPP

// A flat x, y, z vertex array drawn as one primitive of an OpenGL mode
// (0 points, 1 lines, 2 line loop, 3 line strip, 4 triangles, 5 triangle
// strip, 6 triangle fan).

#include <string>

#include "core/class_name.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class primitive_visitor;

class vertices : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::vertices")
  KOLM_CLASS_CAST(vertices, node)
  node* copy() const override { return new vertices(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  void pick(pick_action& action) override;
  void bbox(bbox_action& action) override;
  bool write(write_action& action) override;

  static const auto& s_fields() {
    static const field_table t(&vertices::mode, &vertices::xyzs);
    return t;
  }
  vertices() : mode(3) { s_fields().add_to(*this); }
  ~vertices() override {}
  vertices(const vertices& from) : node(from) { s_fields().add_copies(*this, from); }
  vertices& operator=(const vertices& from) {
    node::operator=(from);
    s_fields().assign(*this, from);
    return *this;
  }

  // appends one vertex
  void add(float x, float y, float z) {
    xyzs.add(x);
    xyzs.add(y);
    xyzs.add(z);
  }

  sf<unsigned char> mode;
  mf<float> xyzs;

 private:
  // splits the array by mode; false when the mode is none of the seven
  bool visit(primitive_visitor& visitor, bool stop) const;
};

}  // namespace sg
}  // namespace kolm

#endif
