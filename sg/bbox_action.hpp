#ifndef KOLM_SG_BBOX_ACTION_HPP
#define KOLM_SG_BBOX_ACTION_HPP

// The world-space bounding box of every vertex visited; a bounding-box split
// never stops.

#include <ostream>

#include "core/box3.hpp"
#include "core/vec.hpp"
#include "sg/matrix_action.hpp"
#include "sg/primitive_visitor.hpp"

namespace kolm {
namespace sg {

class node;

class bbox_action : public matrix_action, public primitive_visitor {
 public:
  bbox_action(std::ostream& out, unsigned int ww, unsigned int wh) : matrix_action(out, ww, wh) {}
  ~bbox_action() override {}
  bbox_action(const bbox_action&) = default;
  bbox_action& operator=(const bbox_action&) = default;

  // (x, y, z, 1) x level cur() of the models: world coordinates
  bool project(float& x, float& y, float& z) override {
    model_matrix().mul_3f(x, y, z);
    return true;
  }
  bool add_point(float x, float y, float z) override {
    m_box.extend_by(x, y, z);
    return true;
  }
  bool add_line(float x1, float y1, float z1, float x2, float y2, float z2) override {
    m_box.extend_by(x1, y1, z1);
    m_box.extend_by(x2, y2, z2);
    return true;
  }
  bool add_triangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3) override {
    m_box.extend_by(x1, y1, z1);
    m_box.extend_by(x2, y2, z2);
    m_box.extend_by(x3, y3, z3);
    return true;
  }

  box3f& box() { return m_box; }
  const box3f& box() const { return m_box; }

 protected:
  box3f m_box;  // empty at construction
};

}  // namespace sg

// The bounding box of a node, min and max; a box that stays empty, or a
// traversal that leaves the matrix level off 0, gives "kolm::mnmx : bbox
// problem." and zero corners.
void mnmx(std::ostream& out, sg::node& a_node, vec3f& a_min, vec3f& a_max);

}  // namespace kolm

#endif
