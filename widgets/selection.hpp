#ifndef KOLM_WIDGETS_SELECTION_HPP
#define KOLM_WIDGETS_SELECTION_HPP

// The separator that turns pointer events into picks: a press, release or
// drag that none of its children took is picked in a small box around the
// pointer, the nearest hit is kept, its traversal state is handed to the
// event action's picked state and the list of that event runs with the
// picked node. The selection never marks an event handled: its callbacks do.

#include <string>

#include "core/class_name.hpp"
#include "sg/cbk.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/group.hpp"

namespace kolm {
namespace sg {

class event_action;

class selection : public separator {
 public:
  KOLM_CLASS_NAME("kolm::sg::selection")
  KOLM_CLASS_CAST(selection, separator)
  node* copy() const override { return new selection(*this); }
  KOLM_CLASS_CLS()
  void event(event_action& action) override;
  // the callbacks go first, then the children through the separator
  ~selection() override;

  static const auto& s_fields() {
    static const field_table t(&selection::stop_at_first, &selection::verbose);
    return t;
  }
  selection() : stop_at_first(false), verbose(false) { s_fields().add_to(*this); }
  // children, field values and every callback copied, list by list
  selection(const selection& from);
  selection& operator=(const selection& from);

  // The node under the window pixel (x, y), y counted from the bottom, or
  // null. On success the event action's picked state is the state recorded
  // for that node; nothing else of the action changes.
  node* do_pick(event_action& action, int x, int y);

  sf<bool> stop_at_first;
  sf<bool> verbose;

  cbks up_cbks;    // run on a release
  cbks down_cbks;  // run on a press
  cbks move_cbks;  // run on a drag
};

}  // namespace sg
}  // namespace kolm

#endif
