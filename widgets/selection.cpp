/*
 * Children see each event first; what they leave unhandled is matched by type to one of three
 * callback lists. If that list has entries, do_pick() sends a pick through the same children,
 * starting from the event action's context. The chosen node goes to the callbacks as an argument,
 * and its state travels in action.picked(), so do_pick() must run before them.
 */
#include "widgets/selection.hpp"

#include <cstddef>
#include <ostream>
#include <vector>

#include "core/strings.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/pick_action.hpp"

namespace kolm {
namespace sg {

selection::selection(const selection& from)
    : separator(from), up_cbks(from.up_cbks), down_cbks(from.down_cbks), move_cbks(from.move_cbks) {
  s_fields().add_copies(*this, from);
}

selection& selection::operator=(const selection& from) {
  if (&from == this) return *this;
  separator::operator=(from);
  s_fields().assign(*this, from);
  up_cbks = from.up_cbks;
  down_cbks = from.down_cbks;
  move_cbks = from.move_cbks;
  return *this;
}

selection::~selection() {
  // the callbacks may point at children: they go first
  up_cbks.clear();
  down_cbks.clear();
  move_cbks.clear();
}

void selection::event(event_action& action) {
  separator::event(action);
  if (action.done()) {
    if (verbose.value()) {
      action.out() << "kolm::sg::selection::event :"
                   << " separator has treated the event." << std::endl;
    }
    return;
  }

  const sg::event& evt = action.event();
  cbks* list = nullptr;
  const char* what = nullptr;
  int x = 0, y = 0;
  // The cast gives null for an event of another class, so the branches act as a type switch; other
  // kinds of event end in the last one.
  if (const up_event* e = static_cast<const up_event*>(evt.cast(up_event::s_class()))) {
    list = &up_cbks;
    what = " up : pick node cls ";
    x = e->x();
    y = e->y();
  } else if (const down_event* e = static_cast<const down_event*>(evt.cast(down_event::s_class()))) {
    list = &down_cbks;
    what = " down : pick node cls ";
    x = e->x();
    y = e->y();
  } else if (const move_event* e = static_cast<const move_event*>(evt.cast(move_event::s_class()))) {
    list = &move_cbks;
    what = " move : pick node cls ";
    x = e->x();
    y = e->y();
  } else {
    return;
  }
  // Without callbacks the pick traversal is skipped and action.picked() keeps its former state.
  if (list->empty()) return;

  node* picked = do_pick(action, x, y);
  if (!picked) return;
  if (verbose.value()) {
    action.out() << "kolm::sg::selection::event :" << what << picked->s_cls() << std::endl;
  }
  ecbk::exec_event_cbks(list->callbacks(), evt, &action, picked);
}

node* selection::do_pick(event_action& action, int x, int y) {
  // The pick box is scaled by the window size: a window without pixels has
  // nothing under the pointer.
  if (action.ww() == 0 || action.wh() == 0) return nullptr;

  float fx = float(x), fy = float(y);
  // The box reaches 2 pixels to each side: x = 100 gives 98 to 102.
  pick_action pick(action.out(), action.ww(), action.wh(), fx - 2.0f, fx + 2.0f, fy - 2.0f, fy + 2.0f);
  pick.set_stop_at_first(stop_at_first.value());
  pick.copy_context(action);
  // The traversal must come back to this level; if it ends on another, the pick is dropped and
  // action.picked() stays unchanged.
  int level = pick.cur();

  // The qualified call bypasses any override of pick in a derived class.
  separator::pick(pick);

  if (pick.cur() != level) {
    action.out() << "kolm::sg::selection::do_pick :"
                 << " bad pick_action end." << std::endl;
    return nullptr;
  }

  // In this mode the hit is taken as it comes, with no comparison of depths.
  if (stop_at_first.value()) {
    if (pick.picked_node()) {
      action.picked() = pick.picked();
      return pick.picked_node();
    }
    if (verbose.value()) {
      action.out() << "kolm::sg::selection::do_pick :"
                   << " stop_at_first : pick nothing." << std::endl;
    }
    return nullptr;
  }

  if (verbose.value()) pick.dump_picks();
  const std::vector<pick_element>& picks = pick.picks();
  const pick_element* chosen = nullptr;
  float chosen_z = 0.0f;
  // Each hit counts with its smallest depth: one with depths 0.7 and 0.3 beats one with 0.5. Hits
  // that carry no depth cannot be ranked and are passed over.
  for (const pick_element& pe : picks) {
    const std::vector<float>& zs = pe.zs();
    if (zs.empty()) continue;
    float z = zs[0];
    for (std::size_t i = 1; i < zs.size(); ++i) {
      if (zs[i] < z) z = zs[i];
    }
    // on equal depths the hit met later wins
    if (!chosen || z <= chosen_z) {
      chosen = &pe;
      chosen_z = z;
    }
  }
  if (!chosen) {
    if (verbose.value()) {
      action.out() << "kolm::sg::selection::do_pick :"
                   << " closest pick : pick nothing." << std::endl;
    }
    return nullptr;
  }
  if (verbose.value()) {
    action.out() << "kolm::sg::selection::do_pick :"
                 << " closest node cls " << chosen->node()->s_cls() << std::endl;
  }
  // chosen points into the list of the local pick, so its state is handed over before that goes
  // away.
  action.picked() = chosen->state();
  return chosen->node();
}

}  // namespace sg
}  // namespace kolm
