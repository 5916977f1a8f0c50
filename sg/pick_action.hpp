#ifndef KOLM_SG_PICK_ACTION_HPP
#define KOLM_SG_PICK_ACTION_HPP

// Picking: the visits of the primitive visitor tested against a small area of
// the window, either stopping at the first node hit or collecting every node
// hit with its depths and a copy of the traversal state.
//
// The contract for pickable nodes: in stop-at-first mode a node splits its
// geometry with stop set and, when done() is set afterwards, stores itself
// with set_picked_node. In collect mode it clears zs() and done, splits, and
// when done() is set afterwards calls add_pick with itself, zs() and
// current(), then clears done.

#include <ostream>
#include <string>
#include <vector>

#include "sg/matrix_action.hpp"
#include "sg/primitive_visitor.hpp"
#include "sg/state.hpp"

namespace kolm {
namespace sg {

class node;

class pick_element {
 public:
  pick_element(kolm::sg::node& a_node, const std::vector<float>& zs, const kolm::sg::state& a_state)
      : m_node(&a_node), m_zs(zs), m_state(a_state) {}
  virtual ~pick_element() {}
  pick_element(const pick_element&) = default;
  pick_element& operator=(const pick_element&) = default;

  kolm::sg::node* node() const { return m_node; }
  const std::vector<float>& zs() const { return m_zs; }
  std::vector<float>& zs() { return m_zs; }
  const kolm::sg::state& state() const { return m_state; }
  kolm::sg::state& state() { return m_state; }

 private:
  kolm::sg::node* m_node;  // not owned
  std::vector<float> m_zs;
  kolm::sg::state m_state;
};

class pick_action : public matrix_action, public primitive_visitor {
 public:
  // The area l, r, b, t is in window pixels. A projected point is inside when
  // it lies within r - l pixels of the area's centre across and (t - b) / 4
  // pixels up and down.
  pick_action(std::ostream& out, unsigned int ww, unsigned int wh, float l, float r, float b, float t);
  ~pick_action() override {}
  // A copy keeps the area, the mode, the context and the results; callers
  // that want a fresh pick from the same place clear what they need.
  pick_action(const pick_action&) = default;
  pick_action& operator=(const pick_action&) = default;

  // (x, y, z, 1) x level cur() of the models, then of the projections;
  // divided by the fourth coordinate unless it is 0 (then false).
  bool project(float& x, float& y, float& z) override;
  bool add_point(float x, float y, float z) override;
  bool add_line(float x1, float y1, float z1, float x2, float y2, float z2) override;
  bool add_triangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3) override;

  float l() const { return m_l; }
  float r() const { return m_r; }
  float b() const { return m_b; }
  float t() const { return m_t; }
  float cx() const { return m_cx; }
  float cy() const { return m_cy; }
  float sx() const { return m_sx; }
  float sy() const { return m_sy; }

  bool stop_at_first() const { return m_stop_at_first; }
  void set_stop_at_first(bool value) { m_stop_at_first = value; }
  bool done() const { return m_done; }
  void set_done(bool value) { m_done = value; }
  kolm::sg::node* picked_node() const { return m_picked_node; }
  void set_picked_node(kolm::sg::node* a_node) { m_picked_node = a_node; }
  std::vector<float>& zs() { return m_zs; }
  const std::vector<float>& zs() const { return m_zs; }
  std::vector<pick_element>& picks() { return m_picks; }
  const std::vector<pick_element>& picks() const { return m_picks; }

  void add_pick(kolm::sg::node& a_node, const std::vector<float>& zs, const kolm::sg::state& a_state) {
    m_picks.push_back(pick_element(a_node, zs, a_state));
  }
  // "kolm::sg::pick_action : number of picks " n, then per result its class
  // name and its depths.
  void dump_picks() const;

  // Cohen-Sutherland clipping against the square -1 <= x, y <= 1, z
  // interpolated along; the ends are changed in place. exchanged tells
  // whether the ends were swapped on the way.
  static bool ortho_clip_line(float& x1, float& y1, float& z1, float& x2, float& y2, float& z2, bool& exchanged);

 protected:
  // area coordinates of a projected point: inside when both are in -1 ... 1
  float area_x(float x) const { return 2.0f * (x - m_cx) / m_sx; }
  float area_y(float y) const { return 2.0f * (y - m_cy) / m_sy; }
  bool is_inside(float x, float y) const {
    float ax = area_x(x), ay = area_y(y);
    return ax >= -1.0f && ax <= 1.0f && ay >= -1.0f && ay <= 1.0f;
  }
  // the clipped segment's first depth in z, when something of it is inside
  bool segment_hits(float x1, float y1, float z1, float x2, float y2, float z2, float& z) const;
  bool hit(float z) {
    m_zs.push_back(z);
    m_done = true;
    return false;
  }

  float m_l, m_r, m_b, m_t;
  bool m_stop_at_first;
  bool m_done;
  kolm::sg::node* m_picked_node;  // not owned
  std::vector<float> m_zs;
  std::vector<pick_element> m_picks;
  float m_cx, m_cy, m_sx, m_sy;
};

}  // namespace sg
}  // namespace kolm

#endif
