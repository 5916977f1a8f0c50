#ifndef KOLM_SG_STATE_HPP
#define KOLM_SG_STATE_HPP

// The traversal state record that nodes read and change while they are
// visited. Separators save and restore it around their children, and the
// render back end rebuilds its own state from it after each separator, so a
// node that changes a drawing attribute records it here itself.

#include <array>
#include <vector>

#include "core/mat4.hpp"
#include "core/qrot.hpp"
#include "core/vec.hpp"

namespace kolm {
namespace sg {

class state {
 public:
  state()
      : ww(0),
        wh(0),
        depth_test(true),
        lighting(false),
        cull_face(true),
        polygon_offset(false),
        texture_2d(false),
        winding(0),
        color{{0.0f, 0.0f, 0.0f, 1.0f}},
        light_count(0),
        line_width(1.0f),
        line_pattern(0xffff),
        point_size(1.0f),
        camera_ortho(true),
        camera_znear(1.0f),
        camera_zfar(10.0f),
        camera_position(0.0f, 0.0f, 1.0f),
        camera_orientation(),
        camera_lrbt(0.0f, 0.0f, 0.0f, 0.0f) {}
  virtual ~state() {}
  state(const state&) = default;
  state& operator=(const state&) = default;

  // The world point under the window pixel (x, y) (origin bottom left) on
  // the near plane; false and the zero point when proj x model is singular.
  bool screen2wc(int x, int y, float& wx, float& wy, float& wz) const;

  unsigned int ww;  // window width in pixels
  unsigned int wh;  // window height in pixels
  mat4f proj;       // all zeros in a record made outside an action
  mat4f model;
  bool depth_test;
  bool lighting;
  bool cull_face;
  bool polygon_offset;
  bool texture_2d;
  int winding;                 // 0 counter-clockwise front faces, else clockwise
  std::array<float, 4> color;  // r, g, b, a; written in place, never resized
  unsigned int light_count;    // lights in use: the next light index
  float line_width;
  unsigned short line_pattern;  // recorded only: no drawing operation applies it
  float point_size;
  bool camera_ortho;
  float camera_znear;
  float camera_zfar;
  vec3f camera_position;
  rotf camera_orientation;
  vec4f camera_lrbt;  // left, right, bottom, top of the view at the near plane
};

// The current state, the states saved by separators (last on top) and a spare
// one for the state of a node picked in stop-at-first mode.
class states {
 public:
  states(unsigned int ww, unsigned int wh) {
    m_current.ww = ww;
    m_current.wh = wh;
  }
  virtual ~states() {}
  states(const states&) = default;
  states& operator=(const states&) = default;

  state& current() { return m_current; }
  const state& current() const { return m_current; }
  std::vector<state>& saved() { return m_saved; }
  const std::vector<state>& saved() const { return m_saved; }
  state& picked() { return m_picked; }
  const state& picked() const { return m_picked; }

 protected:
  state m_current;
  std::vector<state> m_saved;
  state m_picked;
};

}  // namespace sg
}  // namespace kolm

#endif
