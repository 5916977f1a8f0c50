#include "sg/event_dispatcher.hpp"

#include "core/strings.hpp"
#include "sg/event_action.hpp"

namespace kolm {
namespace sg {

const std::string& event_dispatcher::s_class() {
  static const std::string s_v("kolm::sg::event_dispatcher");
  return s_v;
}

void* event_dispatcher::cast(const std::string& a_class) const {
  if (rcmp(a_class, s_class())) return static_cast<void*>(const_cast<event_dispatcher*>(this));
  return node::cast(a_class);
}

void event_dispatcher::event(event_action& action) {
  ecbk::exec_event_cbks(m_cbks.callbacks(), action.event(), &action, this);
}

}  // namespace sg
}  // namespace kolm
