/*
 * Turns the three sizes of a box into triangles, normals and edge lines and feeds them to the
 * actions. Both _tris and _lines start from the corner table of _faces and unfold it into the
 * shared arrays. Each traversal fetches the arrays and passes them on at once, because the next
 * call for another box overwrites them. With lighting off, render and write handle the edges
 * before the triangles.
 */
#include "widgets/cube.hpp"

#include "core/strings.hpp"
#include "sg/bbox_action.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/state.hpp"
#include "sg/write_action.hpp"

namespace kolm {
namespace sg {

namespace {

// Fixed storage shared by every box: the traversals run on one thread and
// each user consumes the arrays before the next box fills them.
float s_tris[cube::tris_floats];
float s_normals[cube::tris_floats];
float s_lines[cube::lines_floats];

const float k_normals[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};

// Row numbers in the table of _faces. k_normals keeps the same order, since _tris pairs the two by
// index.
enum { front = 0, back, right, left, top, bottom };

// Appends one vertex and returns the place for the next. The loops of the callers must match the
// array sizes: 6 faces x 6 vertices x 3 floats is 108.
inline float* put(float* p, const float v[3]) {
  p[0] = v[0];
  p[1] = v[1];
  p[2] = v[2];
  return p + 3;
}

}  // namespace

void cube::_faces(float f[6][4][3]) const {
  const float X = width.value() * 0.5f;
  const float Y = height.value() * 0.5f;
  const float Z = depth.value() * 0.5f;
  const float corners[6][4][3] = {{{X, -Y, Z}, {X, Y, Z}, {-X, Y, Z}, {-X, -Y, Z}},       // front
                                  {{X, -Y, -Z}, {-X, -Y, -Z}, {-X, Y, -Z}, {X, Y, -Z}},   // back
                                  {{X, -Y, Z}, {X, -Y, -Z}, {X, Y, -Z}, {X, Y, Z}},       // right
                                  {{-X, -Y, Z}, {-X, Y, Z}, {-X, Y, -Z}, {-X, -Y, -Z}},   // left
                                  {{X, Y, Z}, {X, Y, -Z}, {-X, Y, -Z}, {-X, Y, Z}},       // top
                                  {{X, -Y, Z}, {-X, -Y, Z}, {-X, -Y, -Z}, {X, -Y, -Z}}};  // bottom
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 4; ++j) {
      for (int k = 0; k < 3; ++k) f[i][j][k] = corners[i][j][k];
    }
  }
}

void cube::_tris(const float*& a_xyzs, const float*& a_nms) const {
  float f[6][4][3];
  _faces(f);
  float* p = s_tris;
  float* n = s_normals;
  for (int i = 0; i < 6; ++i) {
    p = put(p, f[i][0]);
    p = put(p, f[i][1]);
    p = put(p, f[i][2]);
    p = put(p, f[i][2]);
    p = put(p, f[i][3]);
    p = put(p, f[i][0]);
    // One flat normal per face, repeated so that each vertex has its own.
    for (int v = 0; v < 6; ++v) n = put(n, k_normals[i]);
  }
  a_xyzs = s_tris;
  a_nms = s_normals;
}

void cube::_lines(const float*& a_xyzs) const {
  float f[6][4][3];
  _faces(f);
  // left before right here, unlike the triangles
  const int order[6] = {front, back, left, right, top, bottom};
  float* p = s_lines;
  for (int i : order) {
    for (int j = 0; j < 4; ++j) {
      p = put(p, f[i][j]);
      // The modulo leads from d back to a. Neighbouring faces share edges, so each of the 12 edges
      // is written twice.
      p = put(p, f[i][(j + 1) % 4]);
    }
  }
  a_xyzs = s_lines;
}

void cube::render(render_action& action) {
  state& s = action.current();
  if (!s.lighting) {
    const float* lines = nullptr;
    _lines(lines);
    // Set on the action only: s keeps its own colour and line width, from which both are restored
    // below.
    action.color4f(0.0f, 0.0f, 0.0f, 1.0f);
    action.line_width(1.0f);
    action.draw_vertex_array(1, lines_floats, lines);
    // the faces drawn next lie behind the edges
    s.polygon_offset = true;
    action.polygon_offset();
    action.color4f(s.color[0], s.color[1], s.color[2], s.color[3]);
    action.line_width(s.line_width);
  }
  const float* xyzs = nullptr;
  const float* nms = nullptr;
  _tris(xyzs, nms);
  action.draw_normal_vertex_array(4, tris_floats, xyzs, nms);
}

void cube::pick(pick_action& action) {
  const float* xyzs = nullptr;
  const float* nms = nullptr;
  _tris(xyzs, nms);
  if (action.stop_at_first()) {
    action.add_triangles(tris_floats, xyzs, true);
    if (action.done()) action.set_picked_node(this);
    return;
  }
  // Clears zs and done so that the test below concerns this box alone. After a hit done is reset
  // again, so that the traversal goes on to other nodes.
  action.zs().clear();
  action.set_done(false);
  action.add_triangles(tris_floats, xyzs, true);
  if (action.done()) {
    action.add_pick(*this, action.zs(), action.current());
    action.set_done(false);
  }
}

void cube::bbox(bbox_action& action) {
  const float* xyzs = nullptr;
  const float* nms = nullptr;
  _tris(xyzs, nms);
  action.add_points(tris_floats, xyzs, false);
}

bool cube::write(write_action& action) {
  if (!node::write(action)) return false;
  if (!action.current().lighting) {
    // Here the edge colour goes into the state, not to the action as in render. The saved copy
    // brings the former values back before the triangles are added.
    const state saved = action.current();
    state& s = action.current();
    s.color = {{0.0f, 0.0f, 0.0f, 1.0f}};
    s.line_width = 1.0f;
    const float* lines = nullptr;
    _lines(lines);
    action.add_lines(lines_floats, lines, false);
    action.current() = saved;
  }
  const float* xyzs = nullptr;
  const float* nms = nullptr;
  _tris(xyzs, nms);
  action.add_triangles(tris_floats, xyzs, false);
  return true;
}

}  // namespace sg
}  // namespace kolm
