// The numbered viewer actions, warnings, arming works and the keyboard focus.

#include <gtest/gtest.h>

#include <string>

#include "gui_test_viewer.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/search_action.hpp"

namespace {

using pw::test::gui_test_viewer;

// Runs action n directly, without an event, and returns the callback's own result. The callback
// belongs to the caller, so it is deleted here.
int run(gui_test_viewer& v, unsigned int n) {
  kolm::sg::cbk* c = v.create_gui_cbk(n);
  int r = c->action();
  delete c;
  return r;
}

// the label of the top panel's first item
std::string top_message(gui_test_viewer& v) {
  // The bracketed results keep an empty stack and a panel of another kind apart from a warning
  // whose text is empty, which gives "".
  if (v.panel_stack.empty()) return "<empty>";
  tarn::sg::list* l = static_cast<tarn::sg::list*>(v.panel_stack.back()->cast(tarn::sg::list::s_class()));
  if (!l || l->items.values().empty()) return "<not a list>";
  return l->items.values()[0].labels[0];
}

// A warning on top is replaced by the next one: failures that repeat leave
// one panel, never a pile that only a person pops.
TEST(warnings, ANewWarningReplacesTheOneOnTop) {
  gui_test_viewer v;
  tarn::sg::list* menu = new tarn::sg::list;
  menu->add("a", nullptr, false);
  menu->add("b", nullptr, false);
  v.panel_stack.emplace_back(menu);
  // Child 1 of the switch hides the menu, so the warning has to bring it back; the reset below
  // makes sure that the touch seen later comes from map_warn.
  v.menu_switch.which = 1;
  v.gui_changed.reset_touched();
  v.map_warn("first", true);
  EXPECT_EQ(v.menu_switch.which.value(), 0);  // shown in one step
  EXPECT_TRUE(v.gui_changed.touched());
  ASSERT_EQ(v.panel_stack.size(), 2u);
  v.warn("second", false);  // through the warning interface
  ASSERT_EQ(v.panel_stack.size(), 2u);
  EXPECT_EQ(v.panel_stack[0].get(), menu);
  tarn::sg::list* l = static_cast<tarn::sg::list*>(v.panel_stack.back().get());
  EXPECT_TRUE(tarn::sg::gui_viewer::is_warning_panel(*l));
  EXPECT_FALSE(tarn::sg::gui_viewer::is_warning_panel(*menu));
  EXPECT_EQ(top_message(v), "second");
  // The false passed to warn selects the ok colour for the background.
  EXPECT_EQ(l->back_color.value(), v.warn_ok_color);
  EXPECT_EQ(l->front_color.value(), v.warn_front_color);
  EXPECT_EQ(l->marked_color.value(), v.dir_color);
  EXPECT_EQ(l->border_color.value(), v.warn_border_color);
  EXPECT_FLOAT_EQ(l->text_height_factor.value(), 0.5f);
  ASSERT_EQ(l->items.values().size(), 1u);
  EXPECT_FALSE(l->items.values()[0].marked);
  for (int i = 0; i < 100; ++i) v.map_warn("again", true);
  EXPECT_EQ(v.panel_stack.size(), 2u);

  // pressing the message runs a copy of its callback: action 3
  l = static_cast<tarn::sg::list*>(v.panel_stack.back().get());
  ASSERT_EQ(l->items.values()[0].cbks.callbacks().size(), 1u);
  // The action pops the panel whose item holds the original callback, so a copy is run that
  // outlives the panel; it is owned and deleted here.
  kolm::sg::cbk* c = l->items.values()[0].cbks.callbacks()[0]->copy();
  c->action();
  delete c;
  EXPECT_EQ(top_message(v), "a");
  run(v, kolm::sg::action_dismiss);
  EXPECT_EQ(top_message(v), "<empty>");
  v.gui_changed.reset_touched();
  run(v, kolm::sg::action_dismiss);  // an empty stack only rebuilds
  EXPECT_TRUE(v.gui_changed.touched());

  // An empty text still makes a panel with one item: the stack was empty before, and top_message
  // would return "<empty>" without it.
  v.map_warn("", true);
  EXPECT_EQ(top_message(v), "");
  EXPECT_TRUE(v.messages().empty());
}

TEST(warnings, FixedMessagesAndTheFloatReader) {
  gui_test_viewer v;
  v.map_warn_failed();
  EXPECT_EQ(top_message(v), "failed");
  v.map_warn_nab();
  EXPECT_EQ(top_message(v), "not a boolean");
  v.map_warn_nan();
  EXPECT_EQ(top_message(v), "not a number");
  v.map_warn_naui();
  EXPECT_EQ(top_message(v), "not an unsigned int");
  // Four warnings in a row replaced each other, so one panel is left.
  EXPECT_EQ(v.panel_stack.size(), 1u);
  float f = 0;
  EXPECT_TRUE(v.to("1.5", f));
  EXPECT_FLOAT_EQ(f, 1.5f);
  // A conversion that succeeds leaves the panels alone, so the older message is still on top. The
  // two failures after it replace that message, one for a trailing character and one for an empty
  // text.
  EXPECT_EQ(top_message(v), "not an unsigned int");
  EXPECT_FALSE(v.to("1.5a", f));
  EXPECT_FALSE(v.to("", f));
  EXPECT_EQ(v.panel_stack.size(), 1u);
  EXPECT_EQ(top_message(v), "not a number");
}

TEST(actions, HomeBackAndUnknown) {
  gui_test_viewer v;
  v.map_warn("w", true);
  // With home_items at 0 create_home_menu returns null: the action gives 1, yet the warning is
  // cleared from the stack.
  EXPECT_EQ(run(v, kolm::sg::action_home), 1);  // no home menu from this application
  EXPECT_TRUE(v.panel_stack.empty());
  v.home_items = 3;
  run(v, kolm::sg::action_home);
  ASSERT_EQ(v.panel_stack.size(), 1u);
  v.gui_changed.reset_touched();
  // Back never pops the last panel and then does not ask for a rebuild either. With a warning
  // above the home menu it goes from two panels to one.
  run(v, kolm::sg::action_back);  // one panel: nothing
  EXPECT_EQ(v.panel_stack.size(), 1u);
  EXPECT_FALSE(v.gui_changed.touched());
  v.map_warn("w", true);
  run(v, kolm::sg::action_back);
  EXPECT_EQ(v.panel_stack.size(), 1u);
  for (unsigned int n : {22u, 24u, 28u, 99u}) {
    EXPECT_EQ(run(v, n), 1);
    EXPECT_EQ(top_message(v), "gui_cbk : unknow action") << n;
  }
}

TEST(actions, CameraPanelModes) {
  gui_test_viewer v;
  v.create_gui();
  // the plane viewer forces quarter turns and focal mode off
  run(v, kolm::sg::action_rot90);
  EXPECT_FALSE(v.params.rot90);
  EXPECT_EQ(gui_test_viewer::label(v.rot90_button), "");
  run(v, kolm::sg::action_focal);
  EXPECT_FALSE(v.focal_mode);
  EXPECT_EQ(gui_test_viewer::label(v.focal_button), "camera");
  // The same two actions take effect once the plane viewer is off.
  v.params.plane_viewer = false;
  run(v, kolm::sg::action_rot90);
  EXPECT_TRUE(v.params.rot90);
  EXPECT_EQ(gui_test_viewer::label(v.rot90_button), "90");
  run(v, kolm::sg::action_focal);
  EXPECT_EQ(gui_test_viewer::label(v.focal_button), "focal");

  run(v, kolm::sg::action_single_shoot);
  EXPECT_TRUE(v.params.single_shoot);
  EXPECT_EQ(gui_test_viewer::label(v.anim_button), "step");
  run(v, kolm::sg::action_single_shoot);
  EXPECT_EQ(gui_test_viewer::label(v.anim_button), "anim");

  run(v, kolm::sg::action_anim_shift);
  EXPECT_TRUE(v.params.anim_shift);
  EXPECT_EQ(gui_test_viewer::label(v.shift_button), "nil");

  run(v, kolm::sg::action_viewing);
  EXPECT_FALSE(v.viewing);
  EXPECT_EQ(gui_test_viewer::label(v.viewing_button), "picking");
  EXPECT_EQ(v.cursor_kind.value(), tarn::sg::viewer::cursor_x);
  run(v, kolm::sg::action_viewing);
  EXPECT_EQ(v.cursor_kind.value(), tarn::sg::viewer::cursor_default);

  // A switch shows its child 0 here and hides it with 1, so opening the camera panel hides the
  // main menu at the same time.
  run(v, kolm::sg::action_camera_panel);
  EXPECT_EQ(v.menu_switch.which.value(), 1);
  EXPECT_EQ(v.camera_panel_switch.which.value(), 0);
  run(v, kolm::sg::action_hide_camera_panel);
  EXPECT_EQ(v.camera_panel_switch.which.value(), 1);
  run(v, kolm::sg::action_meta_zone);  // the meta zone shows the menu again
  EXPECT_EQ(v.menu_switch.which.value(), 0);
}

TEST(actions, ArrowsAnimateStepAndTurn) {
  gui_test_viewer v;
  kolm::sg::ortho* cam = new kolm::sg::ortho;
  v.scene_selection.add(cam);
  v.camera = cam;
  v._set_params_camera();

  // The first arrow only starts the animation; the move of 0.01 comes from the work that the next
  // pass runs.
  run(v, kolm::sg::action_left);  // starts an animation
  EXPECT_TRUE(v.cam_anim_is_running());
  v.pass();
  EXPECT_NEAR(cam->position.value()[0], -0.01f, 1e-6);
  run(v, kolm::sg::action_down);  // any arrow stops it
  EXPECT_FALSE(v.cam_anim_is_running());
  v.pass();
  EXPECT_TRUE(v.works().empty());

  // In single shoot an arrow moves the camera by 0.01 at once and queues no work.
  v.params.single_shoot = true;
  run(v, kolm::sg::action_up);
  EXPECT_NEAR(cam->position.value()[1], 0.01f, 1e-6);
  EXPECT_TRUE(v.works().empty());

  // quarter turns with the plane viewer off
  v.params.plane_viewer = false;
  v.params.rot90 = true;
  kolm::vec3f before = cam->position.value();
  run(v, kolm::sg::action_right);
  // A plain step would move it by 0.01 only, so a distance above 0.5 shows that the camera was
  // turned.
  EXPECT_GT((cam->position.value() - before).length(), 0.5f);
  v.camera = nullptr;
  EXPECT_EQ(run(v, kolm::sg::action_right), 1);  // no camera: nothing
  v.camera = cam;

  // action 23 runs focal and right arrow while focal mode is off
  v.focal_mode = false;
  v.params.rot90 = false;
  v.params.single_shoot = true;
  // Focal mode can go on here because plane_viewer is still false from above; with the plane
  // viewer it would be forced off.
  run(v, kolm::sg::action_focal_turn);
  EXPECT_TRUE(v.focal_mode);
}

TEST(actions, ResetAndClear) {
  gui_test_viewer v;
  kolm::sg::ortho* cam = new kolm::sg::ortho;
  v.scene_selection.add(cam);
  v.camera = cam;
  // The copy has to be taken before the move below, as it is the state that the reset returns to:
  // (0, 0, 1), the position of a new ortho.
  v.camera_init = tarn::sg::gui_viewer::copy_camera(*cam);
  cam->position = kolm::vec3f(3, 4, 5);
  run(v, kolm::sg::action_reset_camera);
  EXPECT_EQ(cam->position.value(), kolm::vec3f(0, 0, 1));
  run(v, kolm::sg::action_clear_scene);
  // The camera was a node of the cleared scene, so the viewer's pointer to it must be dropped as
  // well.
  EXPECT_EQ(v.camera, nullptr);
  EXPECT_TRUE(v.scene_selection.children().empty());
}

// a press, release or drag as the interface selection node runs it
int selection_run(gui_test_viewer& v, unsigned int n, kolm::sg::node* picked, const kolm::sg::event& e,
                  kolm::sg::event_action& action) {
  // Unlike run, this hands the callback an event and the picked node, and reports whether the
  // event was taken: 0 when the action is marked done, 1 when it was left.
  std::vector<kolm::sg::cbk*> list{v.create_gui_cbk(n)};
  kolm::sg::ecbk::exec_event_cbks(list, e, &action, picked);
  delete list[0];
  return action.done() ? 0 : 1;
}

TEST(actions, PressArmsReleaseFiresAndChecksDisarm) {
  gui_test_viewer v;
  v.home_items = 2;
  run(v, kolm::sg::action_home);
  v.create_gui();
  std::vector<kolm::sg::base_button*> buttons = v.base_buttons();
  ASSERT_GE(buttons.size(), 6u);  // four corners and two items
  // Found by its place: child 0 of the menu switch, child 0 of that, then child 1. A change in the
  // layout that create_gui builds breaks this path.
  tarn::sg::text_button* home =
      static_cast<tarn::sg::text_button*>(pw::test::child(pw::test::child(v.menu_switch.children()[0], 0), 1));
  kolm::colorf back = home->back_color.value();

  kolm::sg::down_event down(1, 1);
  kolm::sg::event_action a1(v.out(), v.ww(), v.wh(), down);
  EXPECT_EQ(selection_run(v, kolm::sg::action_press, home, down, a1), 0);
  // The press records the button at once, while its colour is checked after a pass has run the
  // queued work.
  ASSERT_EQ(v.armed_buttons.size(), 1u);
  v.pass();
  EXPECT_EQ(home->back_color.value(), v.arm_color);

  // a release elsewhere: the check restores the colour, nothing fires
  kolm::sg::up_event up(1, 1);
  kolm::sg::event_action a2(v.out(), v.ww(), v.wh(), up);
  EXPECT_EQ(selection_run(v, kolm::sg::action_release, nullptr, up, a2), 1);
  v.add_work(new tarn::sg::gui_viewer::check_arms_work(v));
  // Single shot, so that the check leaves the queue after the pass instead of running in each
  // later one.
  v.works().back()->set_single_shot(true);
  v.pass();
  EXPECT_EQ(home->back_color.value(), back);
  EXPECT_TRUE(v.armed_buttons.empty());
  // Still the one menu made at the top of the test; the release on the button below raises it to
  // 2.
  EXPECT_EQ(v.home_menus, 1);

  // a release on the button disarms and fires it
  kolm::sg::event_action a3(v.out(), v.ww(), v.wh(), up);
  EXPECT_EQ(selection_run(v, kolm::sg::action_release, home, up, a3), 0);
  v.pass();
  EXPECT_EQ(v.home_menus, 2);

  // an unknown node is left unhandled
  kolm::sg::separator other;
  kolm::sg::event_action a4(v.out(), v.ww(), v.wh(), down);
  EXPECT_EQ(selection_run(v, kolm::sg::action_press, &other, down, a4), 1);
}

TEST(actions, WorksLookTheirButtonUpFirst) {
  gui_test_viewer v;
  v.home_items = 2;
  run(v, kolm::sg::action_home);
  v.create_gui();
  kolm::sg::base_button* item = v.base_buttons().back();
  // The work keeps hold of a button that the next home action destroys. It must look for it among
  // the current buttons before it touches it, and return 1 when it is not there.
  tarn::sg::gui_viewer::arm_work arm(v, *item);
  run(v, kolm::sg::action_home);  // the home menu is replaced: its buttons are gone
  v.create_gui();
  EXPECT_EQ(arm.action(), 1);  // the sanitizer would see a use after free
  tarn::sg::gui_viewer::disarm_work disarm(v, *item);
  EXPECT_EQ(disarm.action(), 1);
  // The pointer dangles on purpose: the check has to drop it from the list without reading through
  // it.
  v.armed_buttons.push_back(item);
  tarn::sg::gui_viewer::check_arms_work check(v);
  EXPECT_EQ(check.action(), 1);
  EXPECT_TRUE(v.armed_buttons.empty());

  tarn::sg::gui_viewer::none_work none(v);
  EXPECT_EQ(none.action(), 0);
  kolm::sg::cbk* copy = none.copy();
  EXPECT_TRUE(copy->single_shot());
  delete copy;
}

TEST(actions, SliderPressDragAndRelease) {
  gui_test_viewer v;
  v.create_gui();
  kolm::sg::slider& s = v.slider_0;
  s.value = 0.5f;
  s.width = 1.0f;
  // Each list gets one callback, and each run of a list queues one work, so the sizes of the queue
  // below count the runs: 1 after the press, 4 after three drags, 5 after the release.
  s.press_cbks.add(v.create_gui_cbk(kolm::sg::action_hide_camera_panel));
  s.drag_cbks.add(v.create_gui_cbk(kolm::sg::action_hide_camera_panel));
  s.release_cbks.add(v.create_gui_cbk(kolm::sg::action_hide_camera_panel));

  kolm::sg::down_event down(0, 0);
  kolm::sg::event_action a1(v.out(), v.ww(), v.wh(), down);
  EXPECT_EQ(selection_run(v, kolm::sg::action_press, &s, down, a1), 0);
  EXPECT_EQ(v.works().size(), 1u);

  // the picked state: one window pixel per world unit
  kolm::sg::move_event move(10, 0, 0, 0, true);
  kolm::sg::event_action a2(v.out(), v.ww(), v.wh(), move);
  kolm::mat4f p;
  // Clip space is 2 wide and the window 700 pixels, so 2/700 per unit makes one world unit one
  // pixel. The drag from 0 to 10 is then 10 units on a slider of width 1.
  p.set_scale(2.0f / 700.0f, 2.0f / 990.0f, 1.0f);
  kolm::mat4f t;
  t.set_translate(-1.0f, -1.0f, 0.0f);
  t.mul_mtx(p);
  a2.picked().proj = t;
  a2.picked().model.set_identity();
  a2.picked().ww = 700;
  a2.picked().wh = 990;
  EXPECT_EQ(selection_run(v, kolm::sg::action_drag, &s, move, a2), 0);
  EXPECT_EQ(v.drag_slider, &s);
  EXPECT_GT(s.value.value(), 0.5f);
  kolm::sg::move_event far(100000, 0, 0, 0, true);
  kolm::sg::event_action a3(v.out(), v.ww(), v.wh(), far);
  // Each event_action starts with a picked state of its own, so the matrices and the window size
  // are copied over.
  a3.picked() = a2.picked();
  selection_run(v, kolm::sg::action_drag, &s, far, a3);
  // The value is held within 0 and 1: the huge drag to the right stops at 1, and the one back to
  // the left at 0.
  EXPECT_FLOAT_EQ(s.value.value(), 1.0f);
  kolm::sg::move_event back(0, 0, 100000, 0, true);
  kolm::sg::event_action a4(v.out(), v.ww(), v.wh(), back);
  a4.picked() = a2.picked();
  selection_run(v, kolm::sg::action_drag, &s, back, a4);
  EXPECT_FLOAT_EQ(s.value.value(), 0.0f);
  EXPECT_EQ(v.works().size(), 4u);  // one press and three drags

  // a drag on another node is not taken
  kolm::sg::event_action a5(v.out(), v.ww(), v.wh(), move);
  EXPECT_EQ(selection_run(v, kolm::sg::action_drag, &v.console, move, a5), 1);

  // the release after a drag: the slider's release callbacks, no up event
  v.dragging = true;
  // False, as the release ends the drag and is not passed on; drag_slider is cleared so that a
  // later release does not find this slider.
  EXPECT_FALSE(v.touch_up(5, 5));
  EXPECT_EQ(v.drag_slider, nullptr);
  EXPECT_EQ(v.works().size(), 5u);
}

TEST(focus, TabWrapsAndReturnFires) {
  gui_test_viewer v;
  v.create_gui();
  // -1 means that no button has the focus.
  v.focus = -1;
  EXPECT_TRUE(v.do_tab(true));  // Shift+Tab without focus: the last button
  std::vector<kolm::sg::base_button*> b = v.base_buttons();
  EXPECT_EQ(v.focus, int(b.size()) - 1);
  EXPECT_TRUE(b.back()->armed);
  // Moving the focus also moves the armed mark: the button left behind is disarmed and the new one
  // armed.
  EXPECT_TRUE(v.do_tab(false));  // wraps to the first
  EXPECT_EQ(v.focus, 0);
  EXPECT_FALSE(b.back()->armed);
  EXPECT_TRUE(b.front()->armed);
  EXPECT_TRUE(v.do_tab(false));
  EXPECT_TRUE(v.do_tab(false));  // the third: "camera"
  // Return takes the button at index 2, disarms it and sets the focus one back, to 1. Its action
  // is only queued: the menu is hidden after the pass.
  v.do_return();
  EXPECT_EQ(v.focus, 1);
  EXPECT_FALSE(b[2]->armed);
  v.pass();
  EXPECT_EQ(v.menu_switch.which.value(), 1);

  // no buttons at all
  v.gui_selection.clear();
  // The index is stale on purpose, as the list of buttons is now empty: neither Tab nor Return may
  // use it.
  v.focus = 3;
  EXPECT_FALSE(v.do_tab(false));
  v.do_return();  // nothing
  EXPECT_TRUE(v.works().empty());
}

}  // namespace
