#ifndef KOLM_WIDGETS_CUBE_MANIP_HPP
#define KOLM_WIDGETS_CUBE_MANIP_HPP

// A matrix node the user can grab. Like any matrix node it transforms the
// nodes after it in its group; it also draws 26 handle boxes on a box around
// those nodes: 8 corners that scale, 12 edges that rotate about their axis and
// 6 faces that move parallel to themselves. A press on a handle (through the
// press callback of kolm::cbk::move_manip) makes it the active handle; while
// one is active, drags run move_cbks, which change mtx, and the release ends
// the drag.
//
// Handle indices: 0 to 7 corners, 8 to 19 edges (in box_handles), 20 to 25
// faces (in face_handles). Positions are relative to center, in the frame
// after mtx.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "core/mat4.hpp"
#include "core/vec.hpp"
#include "sg/cbk.hpp"
#include "sg/color.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"
#include "sg/matrix.hpp"
#include "sg/state.hpp"
#include "widgets/cube.hpp"

namespace kolm {
namespace sg {

class cube_manip : public matrix {
 public:
  KOLM_CLASS_NAME("kolm::sg::cube_manip")
  // answers its own name and "kolm::sg::matrix"
  KOLM_CLASS_CAST(cube_manip, matrix)
  node* copy() const override { return new cube_manip(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  // uses the handles as last built
  void pick(pick_action& action) override;
  // bbox and write are the matrix node's: the handles are not measured
  void search(search_action& action) override;
  void event(event_action& action) override;
  ~cube_manip() override;

  static const auto& s_fields() {
    static const field_table t(&cube_manip::center, &cube_manip::width, &cube_manip::height, &cube_manip::depth,
                               &cube_manip::handle_color, &cube_manip::active_color);
    return t;
  }
  cube_manip();
  // Values of mtx and of the fields (all touched), copies of the callbacks,
  // saved_state, path, group_index and initial_matrix; no handle active and
  // nothing built yet.
  cube_manip(const cube_manip& from);
  // the handle graph points at this object's own boxes: no assignment
  cube_manip& operator=(const cube_manip&) = delete;

  // Rebuilds handle_sep, face_switch's children, the handle sizes and both
  // maps. A size of 0 or below on any axis leaves no handle.
  void update_sg();
  // The previous active handle gets handle_color back, h (a handle box or
  // null) gets active_color and becomes active_node.
  void set_active_node(cube* h);

  // 0 to 25 for one of this manipulator's handle boxes, else -1.
  int handle_index(const node* h) const;

  sf_vec<vec3f, float> center;  // centre of the handle box
  sf<float> width;
  sf<float> height;
  sf<float> depth;
  sf_vec<colorf, float> handle_color;
  sf_vec<colorf, float> active_color;

  separator handle_sep;  // built by update_sg; a member, not a child
  cbks move_cbks;        // run on each drag step while a handle is active
  cube box_handles[20];  // corners 0 to 7, edges 8 to 19
  _switch face_switch;   // child 0 holds the face handles, child 1 is empty
  cube face_handles[6];  // handles 20 to 25
  // the nodes that place and colour each handle, owned by the handle graph
  std::map<const cube*, matrix*> handle_matrices;
  std::map<const cube*, color*> handle_colors;
  cube* active_node;        // the handle being dragged, or null
  state saved_state;        // the picked handle's traversal state at the press
  mat4f initial_matrix;     // what mtx started with; all zeros until set
  std::vector<node*> path;  // from the scene root to the node made for
  int32_t group_index;      // index in path of the group holding this, -1 unset

 private:
  void update_if_touched() {
    if (!touched()) return;
    update_sg();
    reset_touched();
  }
};

}  // namespace sg
}  // namespace kolm

#endif
