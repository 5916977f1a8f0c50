#ifndef KOLM_SG_EVENT_DISPATCHER_HPP
#define KOLM_SG_EVENT_DISPATCHER_HPP

// A node that runs its event callbacks on every event that reaches it. It
// never sets done itself; its callbacks test the event's kind and consume it.

#include <string>

#include "core/class_name.hpp"
#include "sg/cbk.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

class event_dispatcher : public node {
 public:
  KOLM_CLASS_NAME("kolm::sg::event_dispatcher")
  KOLM_CLASS_CAST(event_dispatcher, node)
  node* copy() const override { return new event_dispatcher(*this); }
  KOLM_CLASS_CLS()
  void event(event_action& action) override;

  event_dispatcher() {}
  ~event_dispatcher() override {}
  // the copy holds copies of the callbacks, in order
  event_dispatcher(const event_dispatcher& from) : node(from), m_cbks(from.m_cbks) {}
  event_dispatcher& operator=(const event_dispatcher& from) {
    node::operator=(from);
    m_cbks = from.m_cbks;
    return *this;
  }

  sg::cbks& cbks() { return m_cbks; }
  const sg::cbks& cbks() const { return m_cbks; }
  void add_callback(cbk* a_cbk) { m_cbks.add(a_cbk); }

 private:
  sg::cbks m_cbks;
};

}  // namespace sg
}  // namespace kolm

#endif
