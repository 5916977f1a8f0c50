#include "sg/cbk.hpp"

#include "core/strings.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/node.hpp"

namespace kolm {
namespace sg {

ecbk::~ecbk() {}

ecbk::ecbk(const ecbk& from)
    : cbk(from),
      m_code(from.m_code),
      m_cur_event(from.m_cur_event ? from.m_cur_event->copy() : nullptr),
      m_cur_action(from.m_cur_action),
      m_cur_node(from.m_cur_node) {}

ecbk& ecbk::operator=(const ecbk& from) {
  if (&from == this) return *this;
  cbk::operator=(from);
  m_code = from.m_code;
  m_cur_event.reset(from.m_cur_event ? from.m_cur_event->copy() : nullptr);
  m_cur_action = from.m_cur_action;
  m_cur_node = from.m_cur_node;
  return *this;
}

void ecbk::exec_event_cbks(const std::vector<cbk*>& list, const sg::event& evt, event_action* action, node* a_node) {
  // Each run works on a throw-away copy that owns its own copy of the event;
  // the listed callbacks are never run themselves.
  for (std::size_t i = 0; i < list.size(); i++) {
    const std::unique_ptr<cbk> run(list[i]->copy());
    ecbk* ec = static_cast<ecbk*>(run->cast(ecbk::s_class()));
    if (ec) {
      ec->m_cur_event.reset(evt.copy());
      ec->m_cur_action = action;
      ec->m_cur_node = a_node;
      ec->action();
      if (action && action->done()) return;
    }
  }
}

cbks::cbks(const cbks& from) {
  m_callbacks.reserve(from.m_callbacks.size());
  for (cbk* c : from.m_callbacks) m_callbacks.push_back(c->copy());
}

cbks& cbks::operator=(const cbks& from) {
  if (&from == this) return *this;
  clear();
  m_callbacks.reserve(from.m_callbacks.size());
  for (cbk* c : from.m_callbacks) m_callbacks.push_back(c->copy());
  return *this;
}

void cbks::clear() {
  // a callback is never deleted while it is still listed
  kolm::clear(m_callbacks);
}

}  // namespace sg
}  // namespace kolm
