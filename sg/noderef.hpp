#ifndef KOLM_SG_NODEREF_HPP
#define KOLM_SG_NODEREF_HPP

// A reference to a node owned elsewhere: every traversal is forwarded to it.
// The referenced node must outlive the reference.

#include <string>

#include "core/class_name.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class noderef : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::noderef")
  KOLM_CLASS_CAST(noderef, node)
  node* copy() const override { return new noderef(*m_node); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override { m_node->render(action); }
  void pick(pick_action& action) override { m_node->pick(action); }
  void bbox(bbox_action& action) override { m_node->bbox(action); }
  // In the path searches the reference is on the path.
  void search(search_action& action) override;
  bool write(write_action& action) override { return m_node->write(action); }
  void event(event_action& action) override { m_node->event(action); }
  ~noderef() override {}

  explicit noderef(node& a_node) : m_node(&a_node) {}
  noderef(const noderef& from) : node(from), m_node(from.m_node) {}
  noderef& operator=(const noderef& from) {
    if (&from == this) return *this;
    node::operator=(from);
    m_node = from.m_node;
    return *this;
  }

  node& referenced() const { return *m_node; }

 private:
  node* m_node;  // not owned
};

}  // namespace sg
}  // namespace kolm

#endif
