// Pointer input of the viewer without a window: presses and releases picked
// through the real interface and scene, drags to sliders, scene or camera.

#include <gtest/gtest.h>

#include "gui_test_viewer.hpp"
#include "sg/camera.hpp"
#include "sg/event_action.hpp"
#include "widgets/cube.hpp"

namespace {

using pw::test::gui_test_viewer;

// counts the events that reach the scene's selection node, and takes them
class scene_cbk : public kolm::sg::ecbk {
 public:
  explicit scene_cbk(int& count) : kolm::sg::ecbk(0), m_count(&count) {}
  scene_cbk(const scene_cbk& from) : kolm::sg::ecbk(from), m_count(from.m_count) {}
  int action() override {
    ++*m_count;
    if (cur_action()) cur_action()->set_done(true);
    return 0;
  }
  kolm::sg::cbk* copy() const override { return new scene_cbk(*this); }

 private:
  int* m_count;
};

// a cube filling the middle of the window, under its own camera
void add_scene(gui_test_viewer& v, int& downs, int& ups, int& moves) {
  kolm::sg::ortho* cam = new kolm::sg::ortho;
  cam->position = kolm::vec3f(0, 0, 5);
  cam->zfar = 20;
  v.scene_selection.add(cam);
  v.scene_selection.add(new kolm::sg::cube);
  v.scene_selection.down_cbks.add(new scene_cbk(downs));
  v.scene_selection.up_cbks.add(new scene_cbk(ups));
  v.scene_selection.move_cbks.add(new scene_cbk(moves));
  v.camera = cam;
  v._set_params_camera();
}

TEST(input, APressOnACornerButtonArmsIt) {
  gui_test_viewer v;
  v.create_gui();
  EXPECT_TRUE(v.touch_down(105, 49));  // home
  ASSERT_EQ(v.armed_buttons.size(), 1u);
  EXPECT_EQ(v.works().size(), 1u);
  // the root and the switches are as they were
  EXPECT_EQ(pw::test::deref(v.root().children()[0]), &v.scene_switch);
  EXPECT_EQ(v.scene_switch.which.value(), 0);
  EXPECT_EQ(v.cursor_switch.which.value(), 1);
  EXPECT_TRUE(v.touch_up(105, 49));
  v.drain();
  EXPECT_EQ(v.home_menus, 1);
  // the meta zone's strip under the corner buttons
  v.hide_main_menu();
  v.create_gui();
  EXPECT_TRUE(v.touch_up(350, 10));
  v.drain();
  EXPECT_EQ(v.menu_switch.which.value(), 0);
}

TEST(input, TheSceneGetsPressesOnlyInPickingMode) {
  gui_test_viewer v;
  int downs = 0, ups = 0, moves = 0;
  add_scene(v, downs, ups, moves);
  v.create_gui();
  v.menu_switch.which = 1;
  v.scene_switch.which = 0;
  EXPECT_FALSE(v.touch_down(350, 495));  // viewing: the background takes nothing
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(v.scene_switch.which.value(), 0);
  v.toggle_param_viewing();
  EXPECT_TRUE(v.touch_down(350, 495));
  EXPECT_TRUE(v.touch_up(350, 495));
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  v.touch_move(350, 495);
  EXPECT_TRUE(v.touch_move(352, 495));
  EXPECT_EQ(moves, 2);
  EXPECT_FALSE(v.mouse_motion(350, 495));  // no hover tracking
  v.hover_events = true;
  EXPECT_TRUE(v.mouse_motion(350, 495));
}

TEST(input, ZeroSizedWindowDoesNothingButRecordsTheDrag) {
  gui_test_viewer v(0, 0);
  EXPECT_FALSE(v.touch_down(1, 1));
  EXPECT_FALSE(v.touch_up(1, 1));
  EXPECT_FALSE(v.touch_move(4, 5));
  EXPECT_TRUE(v.dragging);
  EXPECT_EQ(v.last_x, 4);
  EXPECT_FALSE(v.mouse_motion(1, 1));
}

TEST(input, VerboseLines) {
  gui_test_viewer v(700, 990, true);
  v.create_gui();
  v.touch_down(1, 2);
  EXPECT_NE(v.messages().find("tarn::sg::gui_viewer::touch_down : x 1 y 2 ww 700 wh 990\n"), std::string::npos);
  v.menu_switch.which = 1;
  v.touch_move(3, 4);
  EXPECT_NE(v.messages().find("tarn::sg::gui_viewer::touch_move : x 3 y 4 ww 700 wh 990\n"), std::string::npos);
}

TEST(input, DragsGoToTheShownSlidersPanel) {
  gui_test_viewer v;
  v.sliders_switch.which = 0;
  v.create_gui();
  v.menu_switch.which = 1;
  v.meta_zone_switch.which = 1;
  v.slider_0.value = 0.5f;
  v.slider_0.drag_cbks.add(v.create_gui_cbk(kolm::sg::action_hide_camera_panel));
  v.slider_0.release_cbks.add(v.create_gui_cbk(kolm::sg::action_hide_camera_panel));
  // the knob of slider 0 at the middle of its track: pixel (balanced, 12)
  int knob_x = int((-0.366035f + 0.707071f) * 495);
  EXPECT_TRUE(v.touch_move(knob_x, 12));
  EXPECT_TRUE(v.touch_move(knob_x + 5, 12));
  EXPECT_EQ(v.drag_slider, &v.slider_0);
  EXPECT_NEAR(v.slider_0.value.value(), 0.5f + 5.0f / 495 / 0.682071f, 1e-3);
  EXPECT_EQ(v.meta_zone_switch.which.value(), 0);
  std::size_t queued = v.works().size();
  EXPECT_FALSE(v.touch_up(knob_x + 5, 12));  // the slider's release, no up event
  EXPECT_EQ(v.works().size(), queued + 1);
  EXPECT_EQ(v.drag_slider, nullptr);
}

}  // namespace
