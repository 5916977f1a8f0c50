#include "sg/works.hpp"

#include "sg/ui.hpp"

namespace kolm {
namespace cbk {

int exit::action() {
  m_work_queue->set_to_exit(true);
  return 0;
}

}  // namespace cbk
}  // namespace kolm
