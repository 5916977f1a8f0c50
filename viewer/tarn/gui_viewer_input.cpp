/*
 * Turns touches, mouse moves and keys into scene events, slider and camera drags, or camera
 * motion. Presses and releases go through the whole root by send_touch, while touch_move picks one
 * target from the switches that are showing. The first move starts a drag and touch_up ends it;
 * between them last_x and last_y hold the previous position.
 */
#include "viewer/tarn/gui_viewer.hpp"

#include <utility>

#include "sg/event.hpp"
#include "sg/event_action.hpp"

namespace tarn {
namespace sg {

namespace {

// The press or release through the root with the interface before the scene;
// in viewing mode the scene is hidden meanwhile, and the overlay cursor is
// never picked.
template <class E>
bool send_touch(gui_viewer& v, kolm::sg::group& root, int x, int y, const char* what) {
  if (!v.ww() || !v.wh()) return false;
  if (v.verbose) {
    v.out() << what << " x " << x << " y " << y << " ww " << v.ww() << " wh " << v.wh() << std::endl;
  }
  // Both switches are changed just for this event, so their values are kept and put back below
  // whether or not a node took it.
  int scene_which = v.scene_switch.which.value();
  int cursor_which = v.cursor_switch.which.value();
  if (v.viewing) v.scene_switch.which = 1;
  v.cursor_switch.which = 1;

  E event(x, y);
  kolm::sg::event_action action(v.out(), v.ww(), v.wh(), event);
  std::vector<kolm::sg::node*>& nodes = root.children();
  // This reorders the root's own children, not a copy. The second swap must therefore run even
  // when the loop stops early, or the next frame would be drawn in the wrong order.
  if (nodes.size() >= 2) std::swap(nodes[0], nodes[1]);
  for (kolm::sg::node* n : nodes) {
    n->event(action);
    if (action.done()) break;
  }
  if (nodes.size() >= 2) std::swap(nodes[0], nodes[1]);

  v.scene_switch.which = scene_which;
  v.cursor_switch.which = cursor_which;
  return action.done();
}

}  // namespace

bool gui_viewer::touch_down(int x, int y) {
  return send_touch<kolm::sg::down_event>(*this, m_root, x, y, "tarn::sg::gui_viewer::touch_down :");
}

bool gui_viewer::touch_up(int x, int y) {
  // A touch that never moved has no drag to end and goes straight to the up event, as does a drag
  // that held no slider.
  if (dragging) {
    dragging = false;
    if (drag_slider) {
      // a slider drag ends with the slider's release callbacks, not an up event
      add_work_cbks(drag_slider->release_cbks.callbacks(), true);
      drag_slider = nullptr;
      return false;
    }
  }
  return send_touch<kolm::sg::up_event>(*this, m_root, x, y, "tarn::sg::gui_viewer::touch_up :");
}

bool gui_viewer::touch_move(int x, int y) {
  // Starting from the current point makes the first step zero: a first move to x = 100 shifts
  // nothing, and the next to x = 110 shifts by 10.
  if (!dragging) {
    last_x = x;
    last_y = y;
    dragging = true;
  }
  bool result = false;
  if (!m_ww || !m_wh) {
    result = false;
  } else {
    if (verbose) {
      m_out << "tarn::sg::gui_viewer::touch_move :"
            << " x " << x << " y " << y << " ww " << m_ww << " wh " << m_wh << std::endl;
    }
    if (menu_switch.which.value() == 0) {
      result = false;  // drags do nothing on the menu
    } else if (sliders_switch.which.value() == 0) {
      kolm::sg::move_event event(x, y, last_x, last_y, true);
      kolm::sg::event_action action(m_out, m_ww, m_wh, event);
      gui_selection.event(action);
      // Child 0 is the plain strip, so a drag on the sliders also takes away the hint.
      meta_zone_switch.which = 0;
      result = true;
    } else if (!viewing) {
      kolm::sg::move_event event(x, y, last_x, last_y, true);
      kolm::sg::event_action action(m_out, m_ww, m_wh, event);
      scene_switch.event(action);
      result = action.done();
    } else {
      result = camera ? drag_camera(x, y) : false;
    }
  }
  // Updated even when nothing used the move, so that ignored distance does not add up into a jump
  // later.
  last_x = x;
  last_y = y;
  return result;
}

bool gui_viewer::mouse_motion(unsigned int x, unsigned int y) {
  if (!m_ww || !m_wh || !hover_events) return false;
  // A hover has no earlier point, so zeros are passed; the false sets it apart from the drags in
  // touch_move.
  kolm::sg::move_event event(int(x), int(y), 0, 0, false);
  kolm::sg::event_action action(m_out, m_ww, m_wh, event);
  scene_switch.event(action);
  return action.done();
}

bool gui_viewer::do_key(kolm::sg::key_move key, bool shift, bool control) {
  // The cast goes by number, so the two enumerations must keep equal values for the same motion.
  kolm::sg::anim_what what = kolm::sg::anim_what(int(key));
  if (!control) {
    update_anim_motion(what, shift);
    return true;
  }
  // With control held, a key starts the repeat and the next one stops it, whichever key it is.
  if (key_repeat.active()) {
    stop_key_repeat();
    return false;
  }
  key_repeat.direction = int(what);
  key_repeat.shift = shift;
  params.anim_shift = shift;
  shift_button.set_label(shift_label());
  kolm::cbk::timer* start = new kolm::cbk::timer(0, *this, key_repeat);
  start->set_single_shot(true);
  add_work(start);
  stop_cam_anim();
  return false;
}

}  // namespace sg
}  // namespace tarn
