/*
 * Hands the action's event, the action and this node to the node's callback list.
 */
#include "sg/event_dispatcher.hpp"

#include "core/strings.hpp"
#include "sg/event_action.hpp"

namespace kolm {
namespace sg {

void event_dispatcher::event(event_action& action) {
  ecbk::exec_event_cbks(m_cbks.callbacks(), action.event(), &action, this);
}

}  // namespace sg
}  // namespace kolm
