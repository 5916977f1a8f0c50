// The scene popup and the image popup without a window: releases and drags
// picked through the real interface and scene of a 400 x 400 viewer in
// picking mode, and the items run as the work queue runs them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui_test_viewer.hpp"
#include "popup_image.hpp"
#include "panels/tarn/colors.hpp"
#include "sg/camera.hpp"
#include "sg/color.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/event_dispatcher.hpp"
#include "sg/normal.hpp"
#include "viewer/popup.hpp"
#include "viewer/tarn/image_popup.hpp"
#include "viewer/tarn/popup.hpp"
#include "widgets/cube.hpp"
#include "widgets/cube_manip.hpp"
#include "widgets/tarn/image.hpp"

namespace {

using pw::test::gui_test_viewer;
using pw::test::image_separator;

// A provider for cubes that adds its own items, "delete" among them.
class cube_provider : public kolm::cbk::popup {
 public:
  cube_provider(std::vector<std::string> labels, int& runs)
      : kolm::cbk::popup(0, kolm::sg::cube::s_class()), m_labels(std::move(labels)), m_runs(&runs) {}
  int action() override {
    ++*m_runs;
    return 1;
  }
  kolm::sg::cbk* copy() const override { return new cube_provider(*this); }
  void add_items(kolm::sg::list& a_list) const override {
    for (const std::string& l : m_labels) a_list.add(l, copy(), false);
  }

 private:
  std::vector<std::string> m_labels;
  int* m_runs;
};

// A viewer in picking mode with the menu hidden, a 2D camera of height 2
// (the 4 x 4 image of height 1 covers pixels 100 to 300 in x and y, 50 per
// texel) and the popups registered as the application registers them.
class popups : public ::testing::Test {
 protected:
  popups() : v(400, 400) {}

  void SetUp() override {
    kolm::sg::base_camera* cam = v.create_2D_camera(2.0f);
    v.scene_selection.add(cam);
    v.camera = cam;
    v._set_params_camera();
    v.scene_selection.add(image_separator(image, v.out()));
    v.scene_selection.up_cbks.add(new tarn::cbk::popup(tarn::cbk::popup_show, v));
    v.popups.add(new tarn::cbk::image_popup(v));
    v.create_gui();
    v.hide_main_menu();
    v.toggle_param_viewing();
    ASSERT_FALSE(v.viewing);
  }

  kolm::sg::separator& image_sep() { return *static_cast<kolm::sg::separator*>(v.scene_selection.children()[1]); }
  kolm::sg::event_dispatcher& dispatcher() {
    return *static_cast<kolm::sg::event_dispatcher*>(image_sep().children()[3]);
  }

  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const kolm::sg::list_item& i : v.popup_list.items.values()) {
      out.push_back(i.labels.size() == 1 ? i.labels.front() : "?");
    }
    return out;
  }
  // a kept copy of the item's callback, as the item's button holds one
  kolm::sg::cbk* item(const std::string& label) const {
    for (const kolm::sg::list_item& i : v.popup_list.items.values()) {
      if (i.labels.size() == 1 && i.labels.front() == label && !i.cbks.empty()) {
        return i.cbks.callbacks().front()->copy();
      }
    }
    return nullptr;
  }
  // the item chosen: its copy runs in the next pass of the work queue
  void choose(const std::string& label) {
    kolm::sg::cbk* c = item(label);
    ASSERT_NE(c, nullptr) << label;
    c->set_single_shot(true);
    v.add_work(c);
    v.drain();
  }
  // an item of the kind for the node, run as a work
  void run(int kind, kolm::sg::node* n) {
    tarn::cbk::popup* c = new tarn::cbk::popup(kind, v, n);
    c->set_single_shot(true);
    v.popup_switch.which = 0;
    v.add_work(c);
    v.drain();
  }
  // the label of the top panel when it is a one-item list (a warning)
  std::string top_message() const {
    if (v.panel_stack.empty()) return "";
    const tarn::sg::list* l = kolm::cast<kolm::sg::node, tarn::sg::list>(*v.panel_stack.back());
    if (!l || l->items.values().size() != 1 || l->items.values()[0].labels.empty()) return "";
    return l->items.values()[0].labels[0];
  }
  // the image separator replaced by a new one, as a status-image refresh does
  void refresh() {
    kolm::sg::node* old = &image_sep();
    kolm::sg::separator* fresh = image_separator(image, v.out());
    ASSERT_TRUE(v.scene_selection.replace(old, fresh, true));
  }

  gui_test_viewer v;
  tarn::sg::image* image = nullptr;
};

TEST(popup_classes, NamesAndCasts) {
  gui_test_viewer v;
  tarn::cbk::popup scene(tarn::cbk::popup_show, v);
  tarn::cbk::image_popup provider(v);
  tarn::sg::image im;
  tarn::cbk::image_manip probe(v, im);
  struct row {
    const kolm::sg::cbk* c;
    std::string name;
    bool answers;
  };
  const row rows[] = {
      {&provider, "kolm::cbk::popup", true}, {&provider, "kolm::sg::acbk", true}, {&provider, "kolm::sg::cbk", true},
      {&provider, "kolm::sg::ecbk", false},  {&scene, "kolm::sg::ecbk", true},    {&scene, "kolm::sg::cbk", true},
      {&scene, "kolm::cbk::popup", false},   {&probe, "kolm::sg::ecbk", true},    {&probe, "kolm::sg::cbk", true},
      {&probe, "kolm::cbk::popup", false},
  };
  for (const row& r : rows) EXPECT_EQ(r.c->cast(r.name) != nullptr, r.answers) << r.name;
  EXPECT_EQ(kolm::cbk::popup::s_class(), "kolm::cbk::popup");
  EXPECT_EQ(provider.s_cls(), "kolm::sg::cbk");
  EXPECT_EQ(scene.s_cls(), "kolm::sg::cbk");
  EXPECT_EQ(provider.class_name, "tarn::sg::image");
  EXPECT_EQ(provider.code(), 0);
  EXPECT_FALSE(provider.single_shot());
  EXPECT_TRUE(scene.active());
  EXPECT_FALSE(probe.single_shot());
}

TEST_F(popups, AReleaseOverTheImageListsItsItemsAtThePointer) {
  EXPECT_TRUE(v.touch_up(180, 220));
  EXPECT_EQ(labels(), (std::vector<std::string>{"tarn::sg::image", "move", "reset", "up", "top", "set back color",
                                                "show pixel", "delete"}));
  EXPECT_EQ(v.popup_switch.which.value(), 0);
  // the provider served the picked image
  const kolm::cbk::popup* p =
      static_cast<const kolm::cbk::popup*>(v.popups.callbacks()[0]->cast(kolm::cbk::popup::s_class()));
  EXPECT_EQ(p->node, image);
  const tarn::sg::list& l = v.popup_list;
  EXPECT_EQ(l.back_color.value(), v.back_color);
  EXPECT_EQ(l.front_color.value(), v.front_color);
  EXPECT_EQ(l.marked_color.value(), v.dir_color);
  EXPECT_EQ(l.arm_color.value(), v.arm_color);
  EXPECT_EQ(l.border_color.value(), v.border_color);
  EXPECT_FLOAT_EQ(l.text_height_factor.value(), 0.5f);
  EXPECT_EQ(l.visible_items.value(), 5u);
  EXPECT_TRUE(l.common_text_height.value());
  EXPECT_FLOAT_EQ(l.width.value(), 1.0f);  // W = 2 in a square window
  EXPECT_FLOAT_EQ(l.arrow_width.value(), 0.2f);
  EXPECT_FLOAT_EQ(l.height.value(), 0.5f);
  EXPECT_EQ(l.start_item, 0u);

  // a second showing replaces the items and goes back to the first page
  v.popup_list.start_item = 5;
  EXPECT_TRUE(v.touch_up(180, 220));
  EXPECT_EQ(labels().size(), 8u);
  EXPECT_EQ(l.start_item, 0u);
}

TEST_F(popups, TheListsTopLeftCornerSitsAtThePointerInsideTheInterface) {
  // pixel (x, y) is gui point (x / 200 - 1, y / 200 - 1); the list is 1 x 0.5
  struct row {
    int x, y;
    float tx, ty;
  };
  kolm::sg::cube* cube = new kolm::sg::cube;
  cube->width = 100;  // under every pixel of the window
  cube->height = 100;
  v.scene_selection.add(cube);
  const row rows[] = {
      {200, 200, 0.5f, -0.25f},  // the middle
      {390, 200, 0.5f, -0.25f},  // the right edge: pushed left onto it
      {10, 90, -0.45f, -0.75f},  // the bottom: pushed up onto it
      {395, 90, 0.5f, -0.75f},   // the corner
  };
  for (const row& r : rows) {
    EXPECT_TRUE(v.touch_up(r.x, r.y));
    kolm::vec3f t = pw::test::translation_of(v.popup_matrix);
    EXPECT_NEAR(t[0], r.tx, 1e-5f) << r.x << " " << r.y;
    EXPECT_NEAR(t[1], r.ty, 1e-5f) << r.x << " " << r.y;
    EXPECT_EQ(t[2], 0.0f);
  }
}

TEST_F(popups, ANodeWithoutProviderGetsTheManipulatorItemsAndDelete) {
  ASSERT_TRUE(v.scene_selection.replace(&image_sep(), new kolm::sg::cube, true));
  EXPECT_TRUE(v.touch_up(200, 200));
  EXPECT_EQ(labels(), (std::vector<std::string>{"kolm::sg::cube", "move", "reset", "up", "top", "delete"}));
}

TEST_F(popups, OnlyTheFirstProviderOfTheClassAddsItemsAndNoSecondDelete) {
  int runs = 0;
  v.popups.add(new cube_provider({"grid", "delete"}, runs));
  v.popups.add(new cube_provider({"other"}, runs));
  v.scene_selection.add(new kolm::sg::cube);
  EXPECT_TRUE(v.touch_up(200, 200));  // the cube is in front of the image
  EXPECT_EQ(labels(), (std::vector<std::string>{"kolm::sg::cube", "move", "reset", "up", "top", "grid", "delete"}));
  choose("delete");  // the provider's own
  EXPECT_EQ(runs, 1);
}

TEST_F(popups, TheClassNameItemHidesThePopupAndUnknownKindsDoNothing) {
  ASSERT_TRUE(v.touch_up(180, 220));
  struct row {
    int kind;
    int result;
    int which;
  };
  const row rows[] = {{2, 0, 0}, {8, 0, 0}, {tarn::cbk::popup_title, 1, 1}};
  for (const row& r : rows) {
    tarn::cbk::popup c(r.kind, v, image);
    EXPECT_EQ(c.action(), r.result) << r.kind;
    EXPECT_EQ(v.popup_switch.which.value(), r.which) << r.kind;
  }
  // a showing needs a press or a release
  tarn::cbk::popup show(tarn::cbk::popup_show, v);
  EXPECT_EQ(show.action(), 0);
}

kolm::sg::cube_manip* as_manip(kolm::sg::node& n) { return kolm::cast<kolm::sg::node, kolm::sg::cube_manip>(n); }

// a cube after a translation, in a group of its own
struct manip_scene {
  explicit manip_scene(gui_test_viewer& v) {
    sep = new kolm::sg::separator;
    m = new kolm::sg::matrix;
    m->mtx.value().set_translate(0.1f, 0.0f, 0.0f);
    sep->add(m);
    cube = new kolm::sg::cube;
    cube->width = 0.4f;
    cube->height = 0.4f;
    sep->add(cube);
    v.scene_selection.add(sep);
  }
  kolm::sg::separator* sep;
  kolm::sg::matrix* m;
  kolm::sg::cube* cube;
};

TEST_F(popups, MoveResetAndMoveAgainOnACube) {
  manip_scene s(v);
  ASSERT_TRUE(v.touch_up(220, 200));
  ASSERT_EQ(labels().front(), "kolm::sg::cube");
  choose("move");
  EXPECT_EQ(v.popup_switch.which.value(), 1);
  kolm::sg::cube_manip* cm = as_manip(*s.sep->children()[0]);
  ASSERT_NE(cm, nullptr);
  kolm::mat4f start;
  start.set_translate(0.1f, 0.0f, 0.0f);
  EXPECT_EQ(cm->initial_matrix, start);

  // a drag moved it; "reset" puts it back
  kolm::mat4f dragged;
  dragged.set_translate(0.3f, 0.2f, 0.0f);
  cm->mtx = dragged;
  cm->mtx.reset_touched();
  // (a release over it now picks its handles: the items run directly)
  run(tarn::cbk::popup_reset, s.cube);
  EXPECT_EQ(cm->mtx.value(), start);
  EXPECT_TRUE(cm->mtx.touched());
  EXPECT_EQ(v.popup_switch.which.value(), 1);

  // "move" again: a plain matrix with the value reached
  cm->mtx = dragged;
  run(tarn::cbk::popup_move, s.cube);
  EXPECT_EQ(as_manip(*s.sep->children()[0]), nullptr);
  EXPECT_EQ(pw::test::translation_of(*s.sep->children()[0]), kolm::vec3f(0.3f, 0.2f, 0.0f));
  EXPECT_TRUE(v.panel_stack.empty());
}

TEST_F(popups, ResetOfANodeThatNoManipulatorDrivesWarns) {
  manip_scene s(v);
  ASSERT_TRUE(v.touch_up(220, 200));
  choose("reset");
  EXPECT_EQ(top_message(), "not under a manip");
  EXPECT_EQ(v.menu_switch.which.value(), 0);  // a warning shows the menu
}

TEST_F(popups, UpAndTopMoveTheManipulatorToOuterMatrices) {
  // outer matrix, then a group with the inner matrix and the cube
  for (const char* op : {"up", "top"}) {
    ASSERT_TRUE(v.scene_selection.remove(v.scene_selection.children().back()));
    kolm::sg::separator* outer = new kolm::sg::separator;
    kolm::sg::matrix* om = new kolm::sg::matrix;
    om->mtx.value().set_translate(0.0f, 0.1f, 0.0f);
    outer->add(om);
    kolm::sg::separator* inner = new kolm::sg::separator;
    kolm::sg::matrix* im = new kolm::sg::matrix;
    im->mtx.value().set_identity();
    inner->add(im);
    kolm::sg::cube* cube = new kolm::sg::cube;
    cube->width = 0.4f;
    cube->height = 0.4f;
    inner->add(cube);
    outer->add(inner);
    v.scene_selection.add(outer);

    run(tarn::cbk::popup_move, cube);
    ASSERT_NE(as_manip(*inner->children()[0]), nullptr) << op;
    run(op == std::string("up") ? tarn::cbk::popup_up : tarn::cbk::popup_top, cube);
    EXPECT_EQ(as_manip(*inner->children()[0]), nullptr) << op;
    kolm::sg::cube_manip* cm = as_manip(*outer->children()[0]);
    ASSERT_NE(cm, nullptr) << op;
    EXPECT_EQ(cm->path.back(), cube) << op;
    EXPECT_TRUE(v.panel_stack.empty()) << top_message();
  }
}

TEST_F(popups, DeleteRemovesTheNodeAndASecondDeleteOfItDoesNothing) {
  manip_scene s(v);
  ASSERT_TRUE(v.touch_up(220, 200));
  kolm::sg::cbk* kept = item("delete");
  choose("delete");
  ASSERT_EQ(s.sep->children().size(), 1u);  // the matrix stays
  // the same item again: the cube is gone, nothing happens, no warning
  v.popup_switch.which = 0;
  EXPECT_EQ(kept->action(), 1);
  delete kept;
  EXPECT_EQ(s.sep->children().size(), 1u);
  EXPECT_TRUE(v.panel_stack.empty()) << top_message();
  EXPECT_EQ(v.popup_switch.which.value(), 1);
}

TEST_F(popups, ItemsUsedAfterARefreshDoNothing) {
  ASSERT_TRUE(v.touch_up(180, 220));
  std::vector<std::string> all = labels();
  std::vector<kolm::sg::cbk*> kept;
  for (const std::string& l : all) kept.push_back(item(l));
  refresh();
  const tarn::sg::image* fresh = image;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    v.popup_switch.which = 0;
    kept[i]->set_single_shot(true);
    v.add_work(kept[i]);
    v.drain();
    EXPECT_EQ(v.popup_switch.which.value(), 1) << all[i];
  }
  EXPECT_TRUE(v.panel_stack.empty()) << top_message();
  ASSERT_EQ(v.scene_selection.children().size(), 2u);
  EXPECT_EQ(image_sep().children().size(), 5u);
  EXPECT_EQ(image_sep().children()[4], fresh);
  EXPECT_TRUE(dispatcher().cbks().empty());
  EXPECT_FALSE(fresh->show_frame.value());
}

TEST_F(popups, SetBackColorOpensAChooserWhoseOkSetsTheColor) {
  v.back_color = kolm::colorf(0.1f, 0.2f, 0.3f);
  struct row {
    std::string value;
    bool set;
    kolm::colorf color;
  };
  const row rows[] = {
      {"0 0 1 blue", true, kolm::colorf(0, 0, 1)},
      {"0.5 0.25 1", true, kolm::colorf(0.5f, 0.25f, 1)},
      {"", false, kolm::colorf()},
      {"red", false, kolm::colorf()},
      {"0.5 0.5", false, kolm::colorf()},
  };
  for (const row& r : rows) {
    image->back_color = kolm::colorf(1, 1, 1);
    ASSERT_TRUE(v.touch_up(180, 220));
    v.gui_changed.reset_touched();
    choose("set back color");
    EXPECT_EQ(v.popup_switch.which.value(), 1);
    EXPECT_EQ(v.menu_switch.which.value(), 0);
    EXPECT_TRUE(v.gui_changed.touched());
    ASSERT_FALSE(v.panel_stack.empty());
    tarn::sg::colors* chooser = kolm::cast<kolm::sg::node, tarn::sg::colors>(*v.panel_stack.back());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->back_color.value(), v.back_color);
    EXPECT_EQ(chooser->front_color.value(), v.front_color);
    EXPECT_EQ(chooser->border_color.value(), v.border_color);
    EXPECT_EQ(chooser->arm_color.value(), v.arm_color);
    EXPECT_FLOAT_EQ(chooser->text_height_factor.value(), 0.5f);
    ASSERT_EQ(chooser->cbks.callbacks().size(), 1u);
    const tarn::cbk::image_popup* ok =
        static_cast<const tarn::cbk::image_popup*>(chooser->cbks.callbacks()[0]->cast(kolm::cbk::popup::s_class()));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->code(), tarn::cbk::image_popup_apply_color);
    EXPECT_EQ(ok->chooser, chooser);
    EXPECT_EQ(ok->node, image);

    chooser->value = r.value;
    v.add_work_cbks(chooser->cbks.callbacks(), true);  // as its Ok does
    v.drain();
    EXPECT_EQ(image->back_color.value(), r.set ? r.color : kolm::colorf(1, 1, 1)) << r.value;
    EXPECT_EQ(v.menu_switch.which.value(), 1) << r.value;
    EXPECT_EQ(v.panel_stack.back().get(), chooser);  // it stays
  }
}

TEST_F(popups, AChooserOkAfterARefreshOrAfterTheChooserWasDroppedDoesNothing) {
  ASSERT_TRUE(v.touch_up(180, 220));
  choose("set back color");
  tarn::sg::colors* chooser = kolm::cast<kolm::sg::node, tarn::sg::colors>(*v.panel_stack.back());
  ASSERT_NE(chooser, nullptr);
  chooser->value = "0 0 1 blue";
  kolm::sg::cbk* ok = chooser->cbks.callbacks()[0]->copy();

  refresh();
  image->back_color = kolm::colorf(1, 1, 1);
  kolm::sg::cbk* again = ok->copy();
  EXPECT_EQ(again->action(), 1);
  delete again;
  EXPECT_EQ(image->back_color.value(), kolm::colorf(1, 1, 1));
  EXPECT_EQ(v.menu_switch.which.value(), 1);

  // the chooser dropped from the panel stack and deleted
  v.show_main_menu();
  v.clear_panels();
  EXPECT_EQ(ok->action(), 0);
  delete ok;
  EXPECT_EQ(v.menu_switch.which.value(), 0);
}

TEST_F(popups, ImageItemsOnAnotherNodeWarn) {
  kolm::sg::cube* cube = new kolm::sg::cube;
  v.scene_selection.add(cube);
  tarn::cbk::image_popup c(v, tarn::cbk::image_popup_back_color);
  c.node = cube;
  EXPECT_EQ(c.action(), 1);
  EXPECT_EQ(top_message(), "node is not a sg::image");
  EXPECT_FALSE(tarn::cbk::image_manip::set_manip(v, v.scene_selection, *cube, false));
  tarn::cbk::image_popup other(v, 4);
  other.node = image;
  EXPECT_EQ(other.action(), 0);
}

TEST_F(popups, ShowPixelSwitchesTheProbeOnAndOff) {
  ASSERT_TRUE(v.touch_up(180, 220));
  choose("show pixel");
  EXPECT_EQ(v.popup_switch.which.value(), 1);
  ASSERT_EQ(dispatcher().cbks().callbacks().size(), 1u);
  const tarn::cbk::image_manip* probe =
      static_cast<const tarn::cbk::image_manip*>(dispatcher().cbks().callbacks()[0]->cast(kolm::sg::ecbk::s_class()));
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->image, image);
  EXPECT_TRUE(image->show_frame.value());
  ASSERT_TRUE(v.touch_up(180, 220));
  choose("show pixel");
  EXPECT_TRUE(dispatcher().cbks().empty());
  EXPECT_FALSE(image->show_frame.value());
  EXPECT_TRUE(v.panel_stack.empty());
}

TEST_F(popups, TheProbesDispatcherMayStandBeforeAnAncestor) {
  // the image one group deeper, after a dispatcher-less separator
  kolm::sg::separator& sep = image_sep();
  sep.children().pop_back();
  kolm::sg::separator* deeper = new kolm::sg::separator;
  deeper->add(image);
  sep.add(deeper);
  v.verbose = true;
  v.clear_messages();
  EXPECT_TRUE(tarn::cbk::image_manip::set_manip(v, v.scene_selection, *image, true));
  EXPECT_NE(v.messages().find("tarn::cbk::image_manip::set_manip : action_set_manip : found event_dispatcher.\n"),
            std::string::npos)
      << v.messages();
  EXPECT_EQ(dispatcher().cbks().callbacks().size(), 1u);
}

TEST_F(popups, ShowPixelWithoutDispatcherWarns) {
  kolm::sg::separator& sep = image_sep();
  delete sep.children()[3];
  sep.children().erase(sep.children().begin() + 3);
  ASSERT_TRUE(v.touch_up(180, 220));
  choose("show pixel");
  EXPECT_EQ(top_message(), "no event_dispatcher found");
  EXPECT_FALSE(image->show_frame.value());
}

class probe : public popups {
 protected:
  void SetUp() override {
    popups::SetUp();
    ASSERT_TRUE(tarn::cbk::image_manip::set_manip(v, v.scene_selection, *image, false));
  }
  // a drag from the middle of texel (0, 0) to (x, y)
  bool drag_to(int x, int y) {
    v.touch_move(125, 125);
    return v.touch_move(x, y);
  }
  std::string console() const { return gui_test_viewer::label(v.console); }
};

TEST_F(probe, ADragShowsTheBytesOfTheTexelUnderThePointer) {
  struct row {
    int x, y;
    std::string text;
  };
  const row rows[] = {
      {225, 175, "1 0.501961 0"},         // texel (2, 1)
      {125, 275, "0 0.705882 0.784314"},  // texel (0, 3)
      {299, 100, "0.705882 0 0.784314"},  // the last column, the first row
      {50, 50, "not in image"},           // beside
      {301, 200, "not in image"},         // right of the right edge
      {200, 301, "not in image"},         // above the top edge
      {399, 399, "not in image"},
  };
  for (const row& r : rows) {
    v.console_switch.which = 1;
    EXPECT_TRUE(drag_to(r.x, r.y)) << r.x << " " << r.y;
    EXPECT_EQ(console(), r.text) << r.x << " " << r.y;
    EXPECT_EQ(v.console_switch.which.value(), 0);
    v.touch_up(r.x, r.y);
  }
  // on the edges, a texel of the border or nothing, never a byte beside
  const std::vector<std::string> border = {"0 0 0.784314", "0.705882 0 0.784314", "0 0.705882 0.784314",
                                           "0.705882 0.705882 0.784314", "not in image"};
  for (int x : {100, 300}) {
    for (int y : {100, 300}) {
      drag_to(x, y);
      EXPECT_NE(std::find(border.begin(), border.end(), console()), border.end()) << x << " " << y << console();
    }
  }
}

TEST_F(probe, OtherEventsPassTheProbe) {
  kolm::sg::up_event up(225, 175);
  kolm::sg::event_action a(v.out(), 400, 400, up);
  dispatcher().event(a);
  EXPECT_FALSE(a.done());
  EXPECT_EQ(v.console_switch.which.value(), 1);
}

TEST_F(probe, APerspectiveCameraProbesTheTexelUnderThePointer) {
  // a near distance other than 1: the near-plane point is taken in clip
  // coordinates (n u, n v, -n, n)
  kolm::sg::base_camera* cam = v.create_camera(kolm::sg::camera_perspective, 0.4142136f, 0.5f);  // pi / 4 high
  ASSERT_NE(cam, nullptr);
  cam->position = kolm::vec3f(0, 0, 2);
  cam->zfar = 100.0f;
  delete v.scene_selection.children()[0];
  v.scene_selection.children()[0] = cam;
  v.camera = cam;
  // at distance 2 the window shows 2 x 2 tan(pi / 8) = 1.657 in height:
  // texel (2, 1), centred on (0.125, -0.125), lies 30 pixels off the middle
  const int d = int(0.125f / 0.8284271f * 200.0f);
  const int x = 200 + d, y = 200 - d;
  EXPECT_TRUE(drag_to(x, y));
  EXPECT_EQ(console(), "1 0.501961 0");
}

TEST_F(probe, ASingularMatrixWritesItsLineAndLeavesTheConsole) {
  kolm::sg::matrix* m = static_cast<kolm::sg::matrix*>(image_sep().children()[2]);
  m->mtx.value().set_scale(0.0f, 1.0f, 1.0f);
  v.console.set_label("before");
  v.clear_messages();
  EXPECT_FALSE(drag_to(225, 175));
  EXPECT_NE(v.messages().find("tarn::cbk::image_manip::action : can't convert screen to world coordinates.\n"),
            std::string::npos)
      << v.messages();
  EXPECT_EQ(console(), "before");
}

TEST_F(probe, AReplacedSourceOrAGoneImageIsNotRead) {
  // a power-of-two source shares its pixels with the texture until the
  // next rebuild: replacing it frees them
  v.console.set_label("before");
  image->img = kolm::img<unsigned char>(2, 2, 3, new unsigned char[12](), true);
  EXPECT_FALSE(drag_to(225, 175));
  EXPECT_EQ(console(), "before");
  image->update_sg(v.out());
  image->reset_touched();
  EXPECT_TRUE(drag_to(150, 150));
  EXPECT_EQ(console(), "0 0 0");

  // the image taken out of the scene and deleted, its dispatcher kept
  image_sep().children().pop_back();
  delete image;
  image = nullptr;
  v.console.set_label("before");
  EXPECT_FALSE(drag_to(225, 175));
  EXPECT_EQ(console(), "before");
}

}  // namespace
