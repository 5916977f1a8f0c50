#ifndef PW_TEST_WIDGETS_PICK_SCENE_HPP
#define PW_TEST_WIDGETS_PICK_SCENE_HPP

// Picking widgets in a 200 x 200 window through an orthographic camera that
// shows x and y from -1 to 1: scene point (x, y) is the pixel
// ((x + 1) * 100, (y + 1) * 100). The pick area is the 4 x 4 pixel rectangle
// that the selection node asks for.

#include <ostream>

#include "core/vec.hpp"
#include "sg/camera.hpp"
#include "sg/node.hpp"
#include "sg/pick_action.hpp"

namespace pw::test {

inline kolm::sg::pick_action pick_at(std::ostream& out, float x, float y, bool stop_at_first) {
  const float px = (x + 1) * 100, py = (y + 1) * 100;
  kolm::sg::pick_action a(out, 200, 200, px - 2, px + 2, py - 2, py + 2);
  a.set_stop_at_first(stop_at_first);
  kolm::sg::ortho camera;
  camera.height = 2.0f;
  camera.position = kolm::vec3f(0, 0, 5);
  camera.pick(a);
  return a;
}

// The node picked in stop-at-first mode at (x, y), or null.
inline kolm::sg::node* picked(std::ostream& out, kolm::sg::node& n, float x, float y) {
  kolm::sg::pick_action a = pick_at(out, x, y, true);
  n.pick(a);
  return a.picked_node();
}

}  // namespace pw::test

#endif
