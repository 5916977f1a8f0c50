#ifndef KOLM_WIDGETS_MOVE_MANIP_HPP
#define KOLM_WIDGETS_MOVE_MANIP_HPP

// The manipulators' event callback and the scene edit operations.
//
// Code 1 (press) sits in the press list of the scene's selection node: when
// the picked node is a handle box, the nearest manipulator above it on its
// path from root activates that handle and keeps the picked state. Code 2
// (drag) sits in a manipulator's move_cbks: it changes the manipulator's mtx
// by a scaling (corner), a rotation about the edge's axis (edge) or a
// translation parallel to the face (face), in the frame of the press.
//
// The static operations edit a scene around a picked node. Inside a group a
// matrix node transforms the siblings after it; a manipulator takes exactly
// such a matrix node's place. Failures are shown through the alert with the
// warning flag; the scene is then left as it was (see manip_up).

#include <cstdint>
#include <ostream>
#include <vector>

#include "sg/alert.hpp"
#include "sg/cbk.hpp"
#include "sg/group.hpp"
#include "sg/matrix.hpp"
#include "sg/node.hpp"
#include "widgets/cube_manip.hpp"

namespace kolm {
namespace cbk {

class move_manip : public sg::ecbk {
 public:
  // cast is the event callback's, s_cls the callback base's
  int action() override;  // always 0
  sg::cbk* copy() const override { return new move_manip(*this); }
  ~move_manip() override {}

  // Code 1 with root the scene's selection node and no manipulator; code 2
  // with the manipulator it drives. Active, not single-shot.
  move_manip(int code, sg::alert& a_alert, std::ostream& out, sg::node& root, bool verbose,
             sg::cube_manip* manip = nullptr)
      : sg::ecbk(code), m_alert(&a_alert), m_out(&out), m_root(&root), m_verbose(verbose), m_manip(manip) {
    set_single_shot(false);
    set_active(true);
  }
  move_manip(const move_manip& from) = default;
  move_manip& operator=(const move_manip&) = delete;

  sg::alert& alert() const { return *m_alert; }
  std::ostream& out() const { return *m_out; }
  sg::node& root() const { return *m_root; }
  bool verbose() const { return m_verbose; }
  sg::cube_manip* manip() const { return m_manip; }

  // The manipulator that drives the last node of the path: the nearest one
  // before the node, or before one of its ancestors, in a group of the path,
  // when it was made for this very node; else null.
  static sg::cube_manip* is_maniped(std::ostream& out, const std::vector<sg::node*>& path, sg::node& a_node,
                                    bool verbose);
  // Puts a new manipulator in a_matrix's place in a_group, sized on the nodes
  // after it; a_matrix is then deleted and set to null. a_node is not read.
  static bool _set_manip(sg::alert& a_alert, std::ostream& out, sg::node& a_root, sg::node& a_node, sg::group& a_group,
                         sg::matrix*& a_matrix, const std::vector<sg::node*>& path, int32_t group_index, bool verbose);
  // A manipulator in place of the nearest matrix node above the node, or the
  // node's manipulator back to a plain matrix node with its current value.
  static bool toggle_manip(sg::alert& a_alert, std::ostream& out, sg::node& root, sg::node& a_node, bool verbose);
  // The node's manipulator back to a plain matrix node, and a new one in
  // place of the next matrix node above it.
  static bool manip_up(sg::alert& a_alert, std::ostream& out, sg::node& root, sg::node& a_node, bool verbose);
  // As manip_up, with the outermost matrix node above it.
  static bool manip_top(sg::alert& a_alert, std::ostream& out, sg::node& root, sg::node& a_node, bool verbose);
  // Deletes the node, or its manipulator with every node after it in the
  // manipulator's group. The node is gone on success.
  static bool delete_maniped(sg::alert& a_alert, std::ostream& out, sg::node& root, sg::node& a_node, bool verbose);

 private:
  int press();
  int drag();
  // manip_up and manip_top after their common start
  static bool manip_higher(sg::alert& a_alert, std::ostream& out, sg::node& root, sg::node& a_node, bool verbose,
                           bool to_top);

  sg::alert* m_alert;   // not owned; action() does not use it
  std::ostream* m_out;  // not owned
  sg::node* m_root;     // not owned
  bool m_verbose;
  sg::cube_manip* m_manip;  // not owned; action() takes the node it runs on
};

}  // namespace cbk
}  // namespace kolm

#endif
