#ifndef KOLM_SG_PRIMITIVE_VISITOR_HPP
#define KOLM_SG_PRIMITIVE_VISITOR_HPP

// Shapes hand the vertex arrays they draw to a primitive visitor, which splits
// each array into points, segments and triangles, projects every vertex and
// visits the pieces one by one. Picking and bounding boxes are visitors.
//
// A visit returns true to go on, false to ask the splitter to stop; a
// splitter given stop returns false at once after such a visit, and true when
// it reaches the end. Arrays too short for their mode visit nothing and give
// false. At most three projected vertices are kept at a time.

namespace kolm {
namespace sg {

class primitive_visitor {
 public:
  virtual bool project(float& x, float& y, float& z) = 0;
  virtual bool add_point(float x, float y, float z) = 0;
  virtual bool add_line(float x1, float y1, float z1, float x2, float y2, float z2) = 0;
  virtual bool add_triangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                            float z3) = 0;
  virtual ~primitive_visitor() {}

  // The OpenGL code of the primitive being split (kept after the split).
  unsigned char mode() const { return m_mode; }
  void set_mode(unsigned char mode) { m_mode = mode; }

  // Arrays of x, y, z floats: n floats, n / 3 vertices.
  bool add_points(unsigned int n, const float* xyzs, bool stop);
  bool add_lines(unsigned int n, const float* xyzs, bool stop);
  bool add_line_strip(unsigned int n, const float* xyzs, bool stop);
  bool add_line_loop(unsigned int n, const float* xyzs, bool stop);
  bool add_triangles(unsigned int n, const float* xyzs, bool stop);
  bool add_triangle_strip(unsigned int n, const float* xyzs, bool stop);
  bool add_triangle_fan(unsigned int n, const float* xyzs, bool stop);

  // Arrays of x, y floats (z 0); reverse visits every triangle with its first
  // and third vertices exchanged (the opposite winding).
  bool add_lines_xy(unsigned int n, const float* xys, bool stop);
  bool add_triangle_strip_xy(unsigned int n, const float* xys, bool stop, bool reverse);
  bool add_primitive_xy(unsigned char mode, unsigned int n, const float* xys, bool stop, bool reverse);

 protected:
  primitive_visitor() : m_mode(0) {}
  primitive_visitor(const primitive_visitor&) = default;
  primitive_visitor& operator=(const primitive_visitor&) = default;

  unsigned char m_mode;
};

}  // namespace sg
}  // namespace kolm

#endif
