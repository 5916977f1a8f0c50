// Cameras of the viewer, the camera steps and the drag of viewing mode.

#include <gtest/gtest.h>

#include <cmath>

#include "gui_test_viewer.hpp"
#include "support/manual_clock.hpp"

namespace {

using pw::test::gui_test_viewer;
using pw::test::install;

// Drives the viewer's cameras through gui_test_viewer: creation, reset and swap first, then single
// steps, queued animation and key repeat, then pointer drags and numeric step codes. Tests that
// need a camera in place call install, which returns the object whose fields the assertions then
// read. In params.camera_kind, 0 stands for ortho, 1 for perspective and 2 for no camera. Steps
// accumulate in the camera, so the table tests build a new viewer for each row. Expected sizes
// follow from the default window of 700 x 990 pixels.
kolm::sg::ortho* as_ortho(kolm::sg::node* n) {
  return n ? static_cast<kolm::sg::ortho*>(n->cast(kolm::sg::ortho::s_class())) : nullptr;
}
// Null goes straight through, so a caller can hand over the result of a create call and make a
// single assertion.
kolm::sg::perspective* as_perspective(kolm::sg::node* n) {
  return n ? static_cast<kolm::sg::perspective*>(n->cast(kolm::sg::perspective::s_class())) : nullptr;
}

// The expected angle is that of a view of height 2 seen from distance 1: 2 * atan(1 / 1) = pi / 2.
TEST(cameras, CreateAnd2D) {
  gui_test_viewer v;
  kolm::sg::perspective* p = as_perspective(v.create_camera(kolm::sg::camera_perspective, 2, 1));
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->height_angle.value(), 1.5707964f, 1e-6);
  EXPECT_FLOAT_EQ(p->znear.value(), 1);
  // The camera was never added to a scene, so the test still owns it and has to delete it.
  delete p;
  // A kind outside the two known ones gives null instead of some default camera.
  EXPECT_EQ(v.create_camera(kolm::sg::camera_type(5), 2, 1), nullptr);
  kolm::sg::ortho* o = as_ortho(v.create_2D_camera(1));
  ASSERT_NE(o, nullptr);
  EXPECT_FLOAT_EQ(o->znear.value(), 1);
  EXPECT_FLOAT_EQ(o->zfar.value(), 100);
  // Position z = 10 with focal distance 10 puts the focal point on the plane z = 0, well within
  // the near and far distances 1 and 100.
  EXPECT_EQ(o->position.value(), kolm::vec3f(0, 0, 10));
  EXPECT_FLOAT_EQ(o->focal.value(), 10);
  EXPECT_FLOAT_EQ(o->dx.value(), 0.01f);
  EXPECT_FLOAT_EQ(o->height.value(), 1);
  delete o;
}

// The expected values are those the camera had when install put it in place.
TEST(cameras, ResetCopiesTheSavedFieldsBack) {
  gui_test_viewer v;
  v.reset_camera();  // nothing saved: only the kind
  EXPECT_EQ(v.params.camera_kind, 2);
  kolm::sg::ortho* o = install<kolm::sg::ortho>(v);
  EXPECT_EQ(v.params.camera_kind, 0);
  o->position = kolm::vec3f(1, 2, 3);
  o->height = 5;
  // Clears the marks left by the two assignments, so the touched checks below see only what the
  // reset writes.
  o->reset_touched();
  v.reset_camera();
  EXPECT_EQ(o->position.value(), kolm::vec3f(0, 0, 1));
  EXPECT_FLOAT_EQ(o->height.value(), 2);
  EXPECT_TRUE(o->position.touched());
  // zfar never differed from its saved value, so copying it back must not mark it as changed.
  EXPECT_FALSE(o->zfar.touched());
}

// The swap keeps the visible height at the focal distance. Height 2 at distance 4 gives the angle
// 2 * atan(1 / 4), about 0.49, and the way back gives 2 * 4 * tan(0.49 / 2) = 2.
TEST(cameras, SwapKeepsTheViewAtTheFocalDistance) {
  gui_test_viewer v;
  EXPECT_FALSE(v.swap_camera_kind());
  kolm::sg::ortho* o = install<kolm::sg::ortho>(v);
  o->focal = 4;
  o->position = kolm::vec3f(1, 1, 9);
  ASSERT_TRUE(v.swap_camera_kind());
  kolm::sg::perspective* p = as_perspective(v.camera);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(v.params.camera_kind, 1);
  EXPECT_NEAR(p->height_angle.value(), 2 * std::atan2(1.0f, 4.0f), 1e-6);
  EXPECT_EQ(p->position.value(), kolm::vec3f(1, 1, 9));
  // The saved copy changes kind with the camera; otherwise a later reset would have fields of the
  // wrong class to copy.
  ASSERT_NE(as_perspective(v.camera_init.get()), nullptr);
  ASSERT_TRUE(v.swap_camera_kind());
  kolm::sg::ortho* back = as_ortho(v.camera);
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(back->height.value(), 2.0f, 1e-5);
  // The swap changes v.camera but not scene_selection, so p never had an owner in the scene and is
  // deleted here.
  delete p;
  // reset now goes back to the view just after the swap
  back->height = 7;
  v.reset_camera();
  EXPECT_NEAR(back->height.value(), 2.0f, 1e-5);
  // The scene still holds o from before both swaps; the final camera takes its place there so that
  // v.camera and the scene agree.
  v.scene_selection.replace(o, back, true);
}

TEST(cameras, ScreenAndGuiSizes) {
  gui_test_viewer v;
  float gx, gy;
  v.screen_to_gui(0, 0, gx, gy);
  EXPECT_NEAR(gx, -0.707071f, 1e-5);
  EXPECT_NEAR(gy, -1.0f, 1e-6);
  v.screen_to_gui(350, 495, gx, gy);
  EXPECT_NEAR(gx, 0, 1e-6);
  EXPECT_NEAR(gy, 0, 1e-6);
  gui_test_viewer wide(990, 700);
  float w, h;
  wide.get_gui_all_wcw_wch(w, h);
  // The height stays 2 and the width follows the window: 2 * 990 / 700 = 2.828571.
  EXPECT_NEAR(w, 2.828571f, 1e-5);
  EXPECT_FLOAT_EQ(h, 2);
  float x, y, a;
  wide.get_screen_wcw_wch(3, 9, 9, w, h, x, y, a);
  // The first argument comes back as the view height, and the aspect is width over height, 990 /
  // 700.
  EXPECT_FLOAT_EQ(h, 3);
  EXPECT_NEAR(a, 990.0f / 700.0f, 1e-6);
}

// With plane_viewer on, plain arrows pan and shift turns up and down into zoom; with it off, up
// and down swap these roles. A zoom step multiplies the height by 0.99 and its opposite divides by
// it, so the two cancel out.
TEST(camera_steps, ArrowRuleByMode) {
  struct row {
    bool plane, shift, focal;
    int kind;
    kolm::sg::anim_what what;
    kolm::vec3f moved;  // position change of the camera at (0, 0, 1)
    float height;       // ortho height after the step
  } rows[] = {
      {true, false, true, 0, kolm::sg::anim_left, {-0.01f, 0, 0}, 2},
      {true, false, true, 0, kolm::sg::anim_up, {0, 0.01f, 0}, 2},
      {true, true, true, 0, kolm::sg::anim_up, {0, 0, 0}, 2 * 0.99f},
      {true, true, true, 0, kolm::sg::anim_down, {0, 0, 0}, 2 / 0.99f},
      {false, false, true, 0, kolm::sg::anim_up, {0, 0, 0}, 2 * 0.99f},
      {false, true, true, 0, kolm::sg::anim_down, {0, -0.01f, 0}, 2},
  };
  for (const row& r : rows) {
    gui_test_viewer v;
    kolm::sg::ortho* o = install<kolm::sg::ortho>(v);
    v.params.plane_viewer = r.plane;
    v.focal_mode = r.focal;
    // Starts with the hint of the meta zone showing, so that the check at the end of the loop
    // proves a step puts it away.
    v.meta_zone_switch.which = 1;
    v.update_anim_motion(r.what, r.shift);
    kolm::vec3f d = o->position.value() - kolm::vec3f(0, 0, 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], r.moved[i], 1e-6) << r.plane << r.shift << r.what;
    EXPECT_NEAR(o->height.value(), r.height, 1e-5);
    EXPECT_EQ(v.meta_zone_switch.which.value(), 0);
  }
  // perspective, plane viewer off: up travels along the view direction
  gui_test_viewer v;
  kolm::sg::perspective* p = install<kolm::sg::perspective>(v);
  v.params.plane_viewer = false;
  v.update_anim_motion(kolm::sg::anim_up, false);
  EXPECT_NEAR(p->position.value()[2], 0.99f, 1e-6);
  // focal off: the left arrow turns in place
  v.focal_mode = false;
  // z must stay at the 0.99 reached by the step before; only the orientation may change.
  v.update_anim_motion(kolm::sg::anim_left, false);
  EXPECT_NEAR(p->position.value()[2], 0.99f, 1e-6);
  EXPECT_NE(p->orientation.value(), kolm::rotf());
  // Only the viewer's pointer is cleared; the camera itself stays in the scene.
  v.camera = nullptr;
  v.update_anim_motion(kolm::sg::anim_left, false);  // no camera: nothing
}

TEST(camera_steps, OrbitIsTheFixedStep) {
  gui_test_viewer v;
  kolm::sg::ortho* o = install<kolm::sg::ortho>(v);
  o->focal = 1;
  o->position = kolm::vec3f(0, 0, 1);
  // With plane_viewer on, the left arrow would pan instead of orbiting.
  v.params.plane_viewer = false;
  v.update_anim_motion(kolm::sg::anim_left, false);  // +0.3 degree about the focal point at the origin
  // The angle of x against z is the turn about the y axis: 0.3 * pi / 180 = 0.00523599. A left
  // step takes the camera towards positive x.
  EXPECT_NEAR(std::atan2(o->position.value()[0], o->position.value()[2]), 0.0052359877f, 1e-6);
}

// With plane_viewer and shift both off the two kinds differ, as in the arrow rule: up zooms an
// ortho camera but moves a perspective one, so R/Z becomes R/T.
TEST(camera_steps, LabelsOfTheShiftButton) {
  struct row {
    int kind;
    bool plane, shift;
    const char* label;
  } rows[] = {
      {2, false, true, "nil"}, {0, true, true, "P/Z"},   {0, true, false, "P"},
      {1, false, true, "P"},   {1, false, false, "R/T"}, {0, false, false, "R/Z"},
  };
  for (const row& r : rows) {
    gui_test_viewer v;
    // No camera is installed; the label depends on the parameters alone.
    v.params.camera_kind = r.kind;
    v.params.plane_viewer = r.plane;
    v.set_param_anim_shift(r.shift);
    EXPECT_EQ(gui_test_viewer::label(v.shift_button), r.label);
  }
}

TEST(camera_steps, AnimationWorksAndStepMode) {
  gui_test_viewer v;
  kolm::sg::ortho* o = install<kolm::sg::ortho>(v);
  v.start_cam_anim(kolm::sg::anim_right, false);
  // A second start adds a work beside the first, so two passes make 2 * 2 steps of 0.01, which is
  // 0.04, with one render for each step.
  v.start_cam_anim(kolm::sg::anim_right, false);
  v.pass();
  v.pass();
  EXPECT_NEAR(o->position.value()[0], 0.04f, 1e-6);
  EXPECT_EQ(v.renders, 4);
  v.toggle_param_single_shoot();  // step mode stops them
  EXPECT_FALSE(v.cam_anim_is_running());
  // Stopped works are only inactive at first; the next pass takes them off the queue.
  v.pass();
  EXPECT_TRUE(v.works().empty());
  v.toggle_param_single_shoot();  // leaving it starts nothing
  EXPECT_TRUE(v.works().empty());
}

TEST(camera_steps, KeyRepeatOnTheManualClock) {
  pw::test::manual_clock clock(1000000);
  gui_test_viewer v;
  kolm::sg::ortho* o = install<kolm::sg::ortho>(v);
  // Set before the first key, so the timer runs on the test's clock from its start.
  v.key_repeat.set_clock(clock);
  EXPECT_FALSE(v.do_key(kolm::sg::key_left, true, true));
  EXPECT_TRUE(v.params.anim_shift);
  EXPECT_EQ(gui_test_viewer::label(v.shift_button), "P/Z");
  v.pass();  // starts the timer
  EXPECT_TRUE(v.key_repeat.active());
  // One millisecond more than the repeat delay of 10, enough for a single firing and a step of
  // -0.01.
  clock.advance_ms(11);
  v.pass();
  EXPECT_NEAR(o->position.value()[0], -0.01f, 1e-6);
  EXPECT_GE(v.renders, 1);
  // a plain arrow steps once and leaves the repeat running
  EXPECT_TRUE(v.do_key(kolm::sg::key_right, false, false));
  EXPECT_NEAR(o->position.value()[0], 0.0f, 1e-6);
  EXPECT_TRUE(v.key_repeat.active());
  // Control with any arrow stops it
  EXPECT_FALSE(v.do_key(kolm::sg::key_up, false, true));
  EXPECT_FALSE(v.key_repeat.active());
  // Five delays long: a repeat that was still running would have moved the camera by now.
  clock.advance_ms(50);
  v.pass();
  v.pass();
  EXPECT_NEAR(o->position.value()[0], 0.0f, 1e-6);
  EXPECT_TRUE(v.works().empty());
}

TEST(camera_drag, PanFollowsThePointerAndOrbitTurnsTenTimes) {
  gui_test_viewer v;
  kolm::sg::ortho* o = install<kolm::sg::ortho>(v);
  // Index 1 hides the menu, which is what puts the viewer into the state where drags move the
  // camera.
  v.menu_switch.which = 1;
  // a whole window width moves by the view width
  EXPECT_TRUE(v.touch_move(0, 0));
  EXPECT_TRUE(v.touch_move(700, 0));
  // The camera moves against the pointer, so the scene seems to follow it: the view is 2 * 700 /
  // 990 = 1.414 wide, and a full width to the right gives x = -1.414.
  EXPECT_NEAR(o->position.value()[0], -2.0f * 700 / 990, 1e-5);
  EXPECT_EQ(v.touch_up(700, 0), false);
  EXPECT_FALSE(v.dragging);

  // orbit: a perspective camera turns ten times as far
  float angles[2];
  for (int k = 0; k < 2; ++k) {
    gui_test_viewer w;
    kolm::sg::base_camera* c =
        k == 0 ? static_cast<kolm::sg::base_camera*>(install<kolm::sg::ortho>(w)) : install<kolm::sg::perspective>(w);
    c->znear = 1;
    c->focal = 2;
    // Gives the ortho camera the height that an angle of 0.7853982 spans at the near distance 1,
    // about 0.828, so the factor of ten can come only from the camera kind.
    if (kolm::sg::ortho* oc = as_ortho(c)) oc->height = 2 * std::tan(0.7853982f / 2);
    w.params.plane_viewer = false;
    w.menu_switch.which = 1;
    w.touch_move(350, 0);
    w.touch_move(360, 0);
    // A new camera looks along negative z, so the angle of x against -z is the turn made by the
    // drag.
    kolm::vec3f d = c->direction();
    angles[k] = std::atan2(d[0], -d[2]);
  }
  EXPECT_NEAR(angles[1], 10 * angles[0], 1e-4);

  // a focal distance equal to the near distance cannot orbit
  gui_test_viewer w;
  kolm::sg::perspective* p = install<kolm::sg::perspective>(w);
  p->focal = 1;
  w.params.plane_viewer = false;
  w.menu_switch.which = 1;
  w.touch_move(0, 0);
  EXPECT_FALSE(w.touch_move(10, 0));
  // drags do nothing on the menu, the point is still recorded
  w.menu_switch.which = 0;
  EXPECT_FALSE(w.touch_move(20, 3));
  EXPECT_EQ(w.last_x, 20);
  EXPECT_EQ(w.last_y, 3);
}

// A code names its move outright, so no mode flags are set before the call.
TEST(camera_steps, StepCodes) {
  struct row {
    int code;
    // Offset from the installed position (0, 0, 1); forward is negative because the camera looks
    // along negative z.
    kolm::vec3f moved;
    float height;
  } rows[] = {
      {kolm::sg::step_pan_right, {0.01f, 0, 0}, 2},
      {kolm::sg::step_pan_left, {-0.01f, 0, 0}, 2},
      {kolm::sg::step_pan_up, {0, 0.01f, 0}, 2},
      {kolm::sg::step_pan_down, {0, -0.01f, 0}, 2},
      {kolm::sg::step_forward, {0, 0, -0.01f}, 2},
      {kolm::sg::step_backward, {0, 0, 0.01f}, 2},
      {kolm::sg::step_zoom_in, {0, 0, 0}, 1.98f},
      {kolm::sg::step_zoom_out, {0, 0, 0}, 2 / 0.99f},
      {12, {0, 0, 0}, 2},  // no step
  };
  for (const row& r : rows) {
    gui_test_viewer v;
    kolm::sg::ortho* o = install<kolm::sg::ortho>(v);
    v.update_motion(r.code);
    kolm::vec3f d = o->position.value() - kolm::vec3f(0, 0, 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], r.moved[i], 1e-6) << r.code;
    // Zooming changes the height and leaves the position alone: 2 * 0.99 = 1.98 going in, 2 / 0.99
    // = 2.0202 going out.
    EXPECT_NEAR(o->height.value(), r.height, 1e-5) << r.code;
  }
}

}  // namespace
