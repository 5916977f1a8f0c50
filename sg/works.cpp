#include "sg/works.hpp"

#include "sg/group.hpp"
#include "sg/ui.hpp"

namespace kolm {
namespace cbk {

int exit::action() {
  m_work_queue->set_to_exit(true);
  return 0;
}

int hide::action() {
  if (m_switch->which.value() == 1) return 0;
  m_switch->which = 1;
  return 1;  // redraw without what the switch showed
}

}  // namespace cbk
}  // namespace kolm
