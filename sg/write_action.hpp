#ifndef KOLM_SG_WRITE_ACTION_HPP
#define KOLM_SG_WRITE_ACTION_HPP

// The write traversal that nodes write themselves through. Only the interface
// exists: nothing in the system writes a scene yet. Shapes pass their
// geometry through its primitive visitor, as they do for picking.

#include <ostream>

#include "sg/io.hpp"
#include "sg/matrix_action.hpp"
#include "sg/primitive_visitor.hpp"

namespace kolm {
namespace sg {

class node;

class write_action : public matrix_action, public primitive_visitor {
 public:
  write_action(std::ostream& out, unsigned int ww, unsigned int wh) : matrix_action(out, ww, wh) {}
  ~write_action() override {}

  virtual io::iwbuf& buffer() = 0;
  // opens a node's record
  virtual bool beg_node(node& a_node) = 0;
  // closes it
  virtual bool end_node(node& a_node) = 0;
  // true when a switch is written with all its children
  virtual bool switch_do_all_children() = 0;

 protected:
  write_action(const write_action&) = default;
  write_action& operator=(const write_action&) = default;
};

}  // namespace sg
}  // namespace kolm

#endif
