#ifndef KOLM_WIDGETS_CUBE_HPP
#define KOLM_WIDGETS_CUBE_HPP

// A box centred on the origin of its frame: width along x, height along y,
// depth along z. Drawn as 36 triangles with per-face normals, with black edge
// lines in front of them when lighting is off; picked through its triangles.
// The manipulator's handles and the plotter's 3D bins are such boxes.

#include <string>

#include "core/class_name.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class cube : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::cube")
  KOLM_CLASS_CAST(cube, node)
  node* copy() const override { return new cube(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  void pick(pick_action& action) override;
  void bbox(bbox_action& action) override;
  bool write(write_action& action) override;
  ~cube() override {}

  static const auto& s_fields() {
    static const field_table t(&cube::width, &cube::height, &cube::depth);
    return t;
  }
  cube() : width(1.0f), height(1.0f), depth(1.0f) { s_fields().add_to(*this); }
  cube(const cube& from) : node(from) { s_fields().add_copies(*this, from); }
  cube& operator=(const cube& from) {
    node::operator=(from);
    s_fields().assign(*this, from);
    return *this;
  }

  // Counts of the arrays below.
  static constexpr unsigned int tris_floats = 108;
  static constexpr unsigned int lines_floats = 144;

  // The four corners a, b, c, d (x, y, z each) of the faces front, back,
  // right, left, top, bottom.
  void _faces(float a_faces[6][4][3]) const;
  // 36 vertices and their 36 face normals: the faces in the order above, each
  // as the triangles (a, b, c) and (c, d, a), counter-clockwise from outside.
  // The arrays are process-wide and refilled for this box by every call, on
  // any box: use them before the next one. Drawing allocates nothing.
  void _tris(const float*& a_xyzs, const float*& a_nms) const;
  // 24 segments: the faces front, back, left, right, top, bottom, each as
  // a-b, b-c, c-d, d-a. Process-wide as well.
  void _lines(const float*& a_xyzs) const;

  sf<float> width;
  sf<float> height;
  sf<float> depth;
};

}  // namespace sg
}  // namespace kolm

#endif
