/*
 * Runs the interface's numbered actions and links pointer and keyboard to its buttons and sliders.
 * gui_cbk::action() sends each code to a camera step, a form, a selection handler or
 * state_action(). Press, release and drag run no widget callback directly: they put work in the
 * viewer's queue and mark the event done. Since a rebuild may delete buttons while that work
 * waits, the arm and disarm works look their pointer up in base_buttons() before using it. The
 * same list gives the index that Tab and Return use as focus.
 */
#include "viewer/tarn/gui_viewer.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/search_action.hpp"
#include "widgets/ghost.hpp"

namespace tarn {
namespace sg {

kolm::sg::cbk* gui_viewer::create_gui_cbk(unsigned int a_action) { return new gui_cbk(*this, int(a_action)); }

// The stack must not be empty; state_action() tests it before each call.
void gui_viewer::delete_top_panel() {
  // out of the stack before it goes: its destructor never finds it listed
  std::unique_ptr<kolm::sg::node> top = std::move(panel_stack.back());
  panel_stack.pop_back();
}

void gui_viewer::clear_panels() {
  // as kolm::clear: the panels are out of the stack before they go, and
  // panels that their destructors push go too
  while (!panel_stack.empty()) {
    std::vector<std::unique_ptr<kolm::sg::node>> taken;
    taken.swap(panel_stack);
  }
}

bool gui_viewer::on_panel_stack(const kolm::sg::node* a_panel) const {
  return a_panel && std::any_of(panel_stack.begin(), panel_stack.end(),
                                [a_panel](const std::unique_ptr<kolm::sg::node>& p) { return p.get() == a_panel; });
}

namespace {

void toggle_rot90(gui_viewer& v) {
  v.params.rot90 = !v.params.rot90;
  // Forced off before the icon or label is chosen, so in a plane viewer the button stays blank.
  if (v.params.plane_viewer) v.params.rot90 = false;
  if (v.params.image_buttons) {
    kolm::img<unsigned char> image;
    v.set_img(image, v.params.rot90 ? "move2red.jpg" : "");
    v.rot90_image_button.img = image;
    v.rot90_image_button.img.touch();
  } else {
    v.rot90_button.set_label(v.params.rot90 ? "90" : "");
  }
}

void toggle_focal(gui_viewer& v) {
  v.focal_mode = !v.focal_mode;
  if (v.params.plane_viewer) v.focal_mode = false;
  v.focal_button.set_label(v.focal_mode ? "focal" : "camera");
}

// Runs at once, not through the queue. Going through the virtual create_gui_cbk() lets a subclass
// supply its own callback.
void run_action(gui_viewer& v, kolm::sg::gui_action a) {
  std::unique_ptr<kolm::sg::cbk> c(v.create_gui_cbk(a));
  c->action();
}

}  // namespace

// The actions that only change the viewer's state; 1 asks for a redraw.
int gui_viewer::gui_cbk::state_action(int a_code) {
  gui_viewer& v = *viewer;
  switch (a_code) {
    case kolm::sg::action_home:
      v.clear_panels();
      if (kolm::sg::node* menu = v.create_home_menu()) v.panel_stack.emplace_back(menu);
      v.gui_changed.touch();
      return 1;
    case kolm::sg::action_back:
      // The last panel stays, whereas action_dismiss below may take even that one.
      if (v.panel_stack.size() >= 2) {
        v.delete_top_panel();
        v.gui_changed.touch();
      }
      return 1;
    case kolm::sg::action_meta_zone: v.activate_meta_zone(); return 1;
    case kolm::sg::action_dismiss:
      if (!v.panel_stack.empty()) v.delete_top_panel();
      v.gui_changed.touch();
      return 1;
    case kolm::sg::action_single_shoot: v.toggle_param_single_shoot(); return 1;
    case kolm::sg::action_rot90: toggle_rot90(v); return 1;
    case kolm::sg::action_anim_shift: v.set_param_anim_shift(!v.params.anim_shift); return 1;
    case kolm::sg::action_focal: toggle_focal(v); return 1;
    case kolm::sg::action_viewing: v.toggle_param_viewing(); return 1;
    case kolm::sg::action_reset_camera: v.reset_camera(); return 1;
    case kolm::sg::action_hide_camera_panel: v.camera_panel_switch.which = 1; return 1;
    case kolm::sg::action_camera_panel:
      v.hide_main_menu();
      v.camera_panel_switch.which = 0;
      v.gui_changed.touch();
      return 1;
    case kolm::sg::action_clear_scene: v.clear_scene(); return 1;
    case kolm::sg::action_focal_turn:
      // action_right goes through arrow_step(), so the current modes decide what the turn is, for
      // example a quarter turn or the start of an animation. If focal mode is already on, nothing
      // turns.
      if (!v.focal_mode) {
        run_action(v, kolm::sg::action_focal);
        run_action(v, kolm::sg::action_right);
      }
      return 1;
    default: v.map_warn("gui_cbk : unknow action", true); return 1;
  }
}

int gui_viewer::gui_cbk::action() {
  gui_viewer& v = *viewer;
  switch (code()) {
    case kolm::sg::action_left: return arrow_step(kolm::sg::anim_left);
    case kolm::sg::action_right: return arrow_step(kolm::sg::anim_right);
    case kolm::sg::action_up: return arrow_step(kolm::sg::anim_up);
    case kolm::sg::action_down: return arrow_step(kolm::sg::anim_down);
    case kolm::sg::action_params_form: return v.open_params_form();
    case kolm::sg::action_apply_params: return v.apply_params_form(form);
    case kolm::sg::action_camera_kind_form: return v.open_camera_kind_form();
    case kolm::sg::action_camera_editor: return v.open_camera_editor(form);
    case kolm::sg::action_apply_camera: return v.apply_camera_editor(form);
    case kolm::sg::action_press: return on_press();
    case kolm::sg::action_release: return on_release();
    case kolm::sg::action_drag: return on_drag();
    default: return state_action(code());
  }
}

// The modes are tried in order: a quarter turn when rot90 is on outside a plane viewer, a single
// step in single_shoot mode, else the start or stop of the animation. The key repeat is ended
// first so that it does not move the camera as well.
int gui_viewer::gui_cbk::arrow_step(kolm::sg::anim_what a_what) {
  gui_viewer& v = *viewer;
  v.stop_key_repeat();
  if (v.params.rot90 && !v.params.plane_viewer) {
    if (!v.camera) return 1;
    const float quarter = 1.5707964f;
    switch (a_what) {
      case kolm::sg::anim_left: v.camera->rotate_camera_around_y_at_focal(-quarter); break;
      case kolm::sg::anim_right: v.camera->rotate_camera_around_y_at_focal(quarter); break;
      case kolm::sg::anim_up: v.camera->rotate_camera_around_x_at_focal(-quarter); break;
      case kolm::sg::anim_down: v.camera->rotate_camera_around_x_at_focal(quarter); break;
    }
  } else if (v.params.single_shoot) {
    v.update_anim_motion(a_what, v.params.anim_shift);
  } else if (v.cam_anim_is_running()) {
    // Whatever the arrow, a running animation is only stopped; it takes a second press to start
    // the new direction.
    v.stop_cam_anim();
  } else {
    v.start_cam_anim(a_what, v.params.anim_shift);
  }
  return 1;
}

namespace {

// cast() finds the class by name and gives an untyped pointer, null for other nodes, so the name
// and the static_cast type must agree.
kolm::sg::base_button* as_button(kolm::sg::node& n) {
  return static_cast<kolm::sg::base_button*>(n.cast(kolm::sg::base_button::s_class()));
}

}  // namespace

// The three selection callbacks report through the event action's done flag.
int gui_viewer::gui_cbk::on_press() {
  gui_viewer& v = *viewer;
  kolm::sg::node* n = cur_node();
  // The early returns leave done unset, so the press is reported as not taken.
  if (!n || !cur_action()) return 1;
  if (kolm::sg::base_button* b = as_button(*n)) {
    arm_work* w = new arm_work(v, *b);
    w->set_single_shot(true);
    v.add_work(w);
    // Remembered because the release may land elsewhere, and on_release() then does not see this
    // button; check_arms_work disarms it instead.
    v.armed_buttons.push_back(b);
  } else if (kolm::sg::slider* s = kolm::cast<kolm::sg::node, kolm::sg::slider>(*n)) {
    v.add_work_cbks(s->press_cbks.callbacks(), true);
  } else {
    return 1;
  }
  cur_action()->set_done(true);
  return 0;
}

int gui_viewer::gui_cbk::on_release() {
  gui_viewer& v = *viewer;
  kolm::sg::node* n = cur_node();
  if (!n || !cur_action()) return 1;
  if (kolm::sg::base_button* b = as_button(*n)) {
    disarm_work* w = new disarm_work(v, *b);
    w->set_single_shot(true);
    v.add_work(w);
    // Queued after the disarming, as these callbacks may lead to a rebuild that removes the
    // button.
    v.add_work_cbks(b->cbks.callbacks(), true);
  } else if (kolm::sg::slider* s = kolm::cast<kolm::sg::node, kolm::sg::slider>(*n)) {
    v.add_work_cbks(s->release_cbks.callbacks(), true);
  } else if (kolm::sg::ghost* g = static_cast<kolm::sg::ghost*>(n->cast(kolm::sg::ghost::s_class()))) {
    // A ghost reacts to the release only; on_press() lets its press go by.
    v.add_work_cbks(g->cbks.callbacks(), true);
  } else {
    return 1;
  }
  cur_action()->set_done(true);
  return 0;
}

int gui_viewer::gui_cbk::on_drag() {
  gui_viewer& v = *viewer;
  kolm::sg::node* n = cur_node();
  if (!n || !cur_action()) return 1;
  kolm::sg::slider* s = kolm::cast<kolm::sg::node, kolm::sg::slider>(*n);
  if (!s) return 1;
  const kolm::sg::event* e = cur_event();
  const kolm::sg::move_event* me =
      e ? static_cast<const kolm::sg::move_event*>(e->cast(kolm::sg::move_event::s_class())) : nullptr;
  if (me) {
    // in the slider's own frame, as the pick recorded it
    const kolm::sg::state& st = cur_action()->picked();
    float ox, oy, oz, nx, ny, nz;
    // A point that cannot be converted, or a width of 0, which would be divided by, leaves the
    // value as it was. The drag callbacks below are queued all the same.
    if (st.screen2wc(me->old_x(), me->old_y(), ox, oy, oz) && st.screen2wc(me->x(), me->y(), nx, ny, nz) &&
        s->width.value() > 0.0f) {
      // The move counts as a fraction of the slider's width: with width 2, value 0.25 and a move
      // of 0.5 the value becomes 0.5. The result is then held between 0 and 1.
      float value = s->value.value() + (nx - ox) / s->width.value();
      if (value > 1.0f) value = 1.0f;
      if (value < 0.0f) value = 0.0f;
      s->value = value;
    }
  }
  v.add_work_cbks(s->drag_cbks.callbacks(), true);
  v.drag_slider = s;
  cur_action()->set_done(true);
  return 0;
}

namespace {

// Compares addresses only, so b may point to a button already deleted.
bool among(const std::vector<kolm::sg::base_button*>& buttons, const kolm::sg::base_button* b) {
  return std::find(buttons.begin(), buttons.end(), b) != buttons.end();
}

void disarm_marked(kolm::sg::base_button& b) {
  b.disarm();
  b.arm_color.touch();
}

}  // namespace

// A button found by a press may be gone by the time the work runs (the
// interface is rebuilt often): it is looked up in the live interface first.
int gui_viewer::arm_work::action() {
  if (among(viewer->base_buttons(), button)) button->arm();
  return 1;
}

int gui_viewer::disarm_work::action() {
  if (among(viewer->base_buttons(), button)) disarm_marked(*button);
  return 1;
}

int gui_viewer::check_arms_work::action() {
  std::vector<kolm::sg::base_button*> live = viewer->base_buttons();
  for (kolm::sg::base_button* b : viewer->armed_buttons) {
    if (among(live, b)) disarm_marked(*b);
  }
  viewer->armed_buttons.clear();
  return 1;
}

// The interface is searched afresh at each call, and the pointers hold only until it is rebuilt.
// Their order is that of the search, and focus is an index into it.
std::vector<kolm::sg::base_button*> gui_viewer::base_buttons() {
  kolm::sg::search_action action(m_out);
  action.set_what(0);
  action.set_class_name(kolm::sg::base_button::s_class());
  for (kolm::sg::node* child : gui_selection.children()) {
    child->search(action);
    if (action.done()) break;
  }
  std::vector<kolm::sg::base_button*> buttons;
  for (kolm::sg::node* n : action.objs()) {
    if (kolm::sg::base_button* b = as_button(*n)) buttons.push_back(b);
  }
  return buttons;
}

// Moves the focus by one button and wraps at the ends: with three buttons, Tab goes from 2 to 0
// and Shift+Tab from 0 to 2. From -1, Tab lands on 0 and Shift+Tab on 2. With no buttons it
// returns false, and no redraw follows.
bool gui_viewer::do_tab(bool backwards) {
  std::vector<kolm::sg::base_button*> buttons = base_buttons();
  int n = int(buttons.size());
  // The interface may have shrunk since the last Tab, so the old index is checked before use.
  if (focus >= 0 && focus < n) buttons[std::size_t(focus)]->disarm();
  if (backwards) {
    focus = focus - 1;
    if (focus < 0) focus = n - 1;
  } else {
    focus = focus + 1;
    if (focus >= n) focus = 0;
  }
  if (focus >= 0 && focus < n) {
    buttons[std::size_t(focus)]->arm();
    return true;
  }
  return false;
}

void gui_viewer::do_return() {
  std::vector<kolm::sg::base_button*> buttons = base_buttons();
  if (focus < 0 || focus >= int(buttons.size())) return;
  kolm::sg::base_button* b = buttons[std::size_t(focus)];
  b->disarm();
  // Queued, not run, so a callback that deletes the button does not do so while its callback list
  // is being read.
  add_work_cbks(b->cbks.callbacks(), true);
  // the next Tab lands on the same position again
  focus--;
}

}  // namespace sg
}  // namespace tarn
