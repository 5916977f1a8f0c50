#ifndef KOLM_SG_EVENT_ACTION_HPP
#define KOLM_SG_EVENT_ACTION_HPP

// The event traversal: carries one event through the scene. Containers stop
// after the child that set done, callback lists after the callback that
// set it.

#include <ostream>

#include "sg/event.hpp"
#include "sg/matrix_action.hpp"

namespace kolm {
namespace sg {

class event_action : public matrix_action {
 public:
  // The event is not owned: it must outlive the traversal.
  event_action(std::ostream& out, unsigned int ww, unsigned int wh, const sg::event& evt)
      : matrix_action(out, ww, wh), m_event(&evt), m_done(false) {}
  ~event_action() override {}
  event_action(const event_action&) = default;
  event_action& operator=(const event_action&) = default;

  const sg::event& event() const { return *m_event; }
  bool done() const { return m_done; }
  void set_done(bool value) { m_done = value; }

 private:
  const sg::event* m_event;  // not owned
  bool m_done;
};

}  // namespace sg
}  // namespace kolm

#endif
