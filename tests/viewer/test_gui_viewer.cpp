// The viewer object: its state after construction, the main-menu switches,
// clearing the scene, the event timers, icons and the data directories.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "gui_test_viewer.hpp"
#include "sg/holder.hpp"
#include "sg/noderef.hpp"
#include <sys/stat.h>

#include <cstdio>

#include "support/files.hpp"
#include "support/plain_images.hpp"
#include "support/xvfb_env.hpp"

namespace {

using pw::test::gui_test_viewer;

// an event timer that only counts its firings
class counting_timer : public kolm::event_timer {
 public:
  // The delay is in milliseconds, as for the viewer's own key repeat.
  explicit counting_timer(unsigned int delay) : kolm::event_timer(delay) {}
  void action() override { ++fired; }
  int fired = 0;
};

// Index 0 shows the child of a switch and index 1 hides it, so these values say what is visible
// before any action.
TEST(gui_viewer, ConstructionShowsTheMenuAndTheSceneAndHidesTheRest) {
  gui_test_viewer v;
  EXPECT_EQ(v.menu_switch.which.value(), 0);
  EXPECT_EQ(v.scene_switch.which.value(), 0);
  EXPECT_EQ(v.meta_zone_switch.which.value(), 0);
  for (kolm::sg::_switch* s : {&v.camera_panel_switch, &v.sliders_switch, &v.progress_switch, &v.console_switch,
                               &v.popup_switch, &v.cursor_switch})
    EXPECT_EQ(s->which.value(), 1);
  // Both flags start out set, so the first render builds the interface and the cursor.
  EXPECT_TRUE(v.gui_changed.touched());
  EXPECT_TRUE(v.cursor_visible.touched());
  EXPECT_EQ(v.clear_color(), kolm::colorf(1, 1, 1));
  EXPECT_TRUE(v.viewing);
  EXPECT_TRUE(v.focal_mode);
  EXPECT_EQ(v.focus, -1);
  EXPECT_EQ(v.camera, nullptr);
  EXPECT_EQ(v.params.camera_kind, 2);
  EXPECT_EQ(v.key_repeat.delay(), 10u);
  EXPECT_FALSE(v.key_repeat.active());
  EXPECT_EQ(gui_test_viewer::label(v.console), "");
  EXPECT_EQ(v.console.hjust.value(), kolm::sg::left);
  EXPECT_EQ(v.console.cbks.callbacks().size(), 1u);
  ASSERT_NE(v.file_finder, nullptr);

  // scene, interface and overlay, each by reference
  ASSERT_EQ(v.root().children().size(), 3u);
  // These groups are members of the viewer, so the root holds references to them; as direct
  // children they would be deleted by the tree and again with the viewer.
  EXPECT_EQ(pw::test::deref(v.root().children()[0]), &v.scene_switch);
  EXPECT_EQ(pw::test::deref(v.root().children()[1]), &v.gui_selection);
  EXPECT_EQ(pw::test::deref(v.root().children()[2]), &v.cursor_group);
  EXPECT_EQ(pw::test::deref(v.scene_switch.children()[0]), &v.scene_selection);
  EXPECT_EQ(v.gui_selection.down_cbks.callbacks().size(), 1u);
  EXPECT_EQ(v.gui_selection.up_cbks.callbacks().size(), 1u);
  EXPECT_EQ(v.gui_selection.move_cbks.callbacks().size(), 1u);
}

// A cast matches class names as literal strings. The name of the key timer has no sg part, so the
// longer spelling gives null, and so does the name of its base timer.
TEST(gui_viewer, ClassNamesOfItsParts) {
  gui_test_viewer v;
  tarn::sg::gui_viewer::cam_work anim(kolm::sg::anim_left, false, v);
  struct row {
    // Compared as plain addresses: a base part may lie at another address than the whole object,
    // hence the static_cast in the second row.
    const void* got;
    const void* want;
  } rows[] = {
      {anim.cast("tarn::sg::gui_viewer::cam_work"), &anim},
      {anim.cast("kolm::sg::cbk"), static_cast<kolm::sg::cbk*>(&anim)},
      {anim.cast("kolm::cbk::anim"), nullptr},
      {v.key_repeat.cast("tarn::gui_viewer::key_timer"), &v.key_repeat},
      {v.key_repeat.cast("tarn::sg::gui_viewer::key_timer"), nullptr},
      {v.key_repeat.cast("kolm::base_timer"), nullptr},
  };
  for (const row& r : rows) EXPECT_EQ(r.got, r.want);
  EXPECT_EQ(anim.s_cls(), "tarn::sg::gui_viewer::cam_work");
  EXPECT_EQ(tarn::s_event_timer(), "event_timer");
  EXPECT_EQ(tarn::sg::gui_viewer::s_style_gui(), "gui");
}

TEST(gui_viewer, MainMenuShowHideAndTheMetaZone) {
  gui_test_viewer v;
  v.params.gui_screen_color = kolm::colorf(0.1f, 0.2f, 0.3f);
  v.params.scene_screen_color = kolm::colorf(0.4f, 0.5f, 0.6f);
  // Shows the popup, so the checks below can tell a call that does nothing from one that really
  // opens the menu and hides the popup.
  v.popup_switch.which = 0;
  v.show_main_menu();  // already shown: nothing changes
  EXPECT_EQ(v.clear_color(), kolm::colorf(1, 1, 1));
  EXPECT_EQ(v.popup_switch.which.value(), 0);

  v.hide_main_menu();
  EXPECT_EQ(v.menu_switch.which.value(), 1);
  EXPECT_EQ(v.clear_color(), v.params.scene_screen_color);
  EXPECT_EQ(v.meta_zone_switch.which.value(), 1);  // the hint, once
  // Remembers that the hint has been given; the second hide further down relies on it.
  EXPECT_TRUE(v.meta_zone_shown);
  EXPECT_EQ(v.scene_switch.which.value(), 0);

  v.show_main_menu();
  EXPECT_EQ(v.menu_switch.which.value(), 0);
  EXPECT_EQ(v.clear_color(), v.params.gui_screen_color);
  EXPECT_EQ(v.meta_zone_switch.which.value(), 0);
  EXPECT_EQ(v.scene_switch.which.value(), 1);  // auto_hide_scene
  EXPECT_EQ(v.popup_switch.which.value(), 1);

  v.hide_main_menu();
  EXPECT_EQ(v.meta_zone_switch.which.value(), 0);  // never again

  // without a camera the meta zone only shows the menu
  v.camera_panel_switch.which = 0;
  v.activate_meta_zone();
  EXPECT_EQ(v.menu_switch.which.value(), 0);
  EXPECT_EQ(v.camera_panel_switch.which.value(), 1);
  v.activate_meta_zone();
  EXPECT_EQ(v.menu_switch.which.value(), 0);
  // A local camera is enough, since the meta zone only asks whether there is one. With it, the
  // zone also hides the menu.
  kolm::sg::ortho cam;
  v.camera = &cam;
  v.activate_meta_zone();
  EXPECT_EQ(v.menu_switch.which.value(), 1);
  // cam is destroyed before v, as locals go in reverse order, so the viewer must not keep its
  // address.
  v.camera = nullptr;
}

TEST(gui_viewer, HidingAHiddenMenuStillShowsTheHintOnce) {
  gui_test_viewer v;
  // The menu is hidden by hand, so the call has no menu to switch and only the hint is left for it
  // to do.
  v.menu_switch.which = 1;
  v.hide_main_menu();
  EXPECT_EQ(v.meta_zone_switch.which.value(), 1);
}

// Sets up every kind of state the clearing has to undo: camera, saved copy, callbacks, parameters,
// sliders, animation and key repeat. The held timer is the exception and must survive.
TEST(gui_viewer, ClearSceneEmptiesTheSceneAndKeepsTheHolders) {
  gui_test_viewer v;
  kolm::sg::ortho* cam = new kolm::sg::ortho;
  v.scene_selection.add(cam);
  v.scene_selection.up_cbks.add(v.create_gui_cbk(pw::test::no_action));
  v.camera = cam;
  v.camera_init = tarn::sg::gui_viewer::copy_camera(*cam);
  // Derives camera_kind from the current camera, so it has to come after v.camera is set.
  v._set_params_camera();
  v.params.plane_viewer = false;
  v.sliders_switch.which = 0;
  counting_timer* t = new counting_timer(1000);
  v.holders.add(new kolm::sg::holder<kolm::base_timer>(t, tarn::s_event_timer()));
  v.start_cam_anim(kolm::sg::anim_left, false);
  v.do_key(kolm::sg::key_left, false, true);  // starts the key repeat
  // The key only queues the repeat; this pass starts its timer.
  v.pass();
  ASSERT_TRUE(v.key_repeat.active());

  v.clear_scene();
  EXPECT_TRUE(v.scene_selection.children().empty());
  EXPECT_TRUE(v.scene_selection.up_cbks.empty());
  // The scene deleted the camera, so the pointer has to be null here or it would dangle.
  EXPECT_EQ(v.camera, nullptr);
  EXPECT_EQ(v.camera_init.get(), nullptr);
  EXPECT_EQ(v.params.camera_kind, 2);
  EXPECT_TRUE(v.params.plane_viewer);
  EXPECT_EQ(v.sliders_switch.which.value(), 1);
  EXPECT_FALSE(v.key_repeat.active());
  EXPECT_FALSE(v.cam_anim_is_running());
  EXPECT_EQ(v.holders.children().size(), 1u);
  // The works are inactive but still queued; this pass removes them.
  v.pass();
  EXPECT_TRUE(v.works().empty());
}

// The queued work keeps a reference to its timer, so deleting the timer first would leave a live
// work reading freed memory.
TEST(gui_viewer, StopEventAnimDeactivatesTheWorksBeforeDeletingTheTimers) {
  gui_test_viewer v;
  v.stop_event_anim();  // nothing queued or held
  counting_timer* t = new counting_timer(1000);
  v.holders.add(new kolm::sg::holder<kolm::base_timer>(t, tarn::s_event_timer()));
  // The same timer class held under another name: timers are picked by the name of the holder, so
  // this one must remain.
  v.holders.add(new kolm::sg::holder<kolm::base_timer>(new counting_timer(5), "other"));
  kolm::cbk::timer* w = new kolm::cbk::timer(1, v, *t);
  t->start();
  v.add_work(w);
  v.stop_event_anim();
  // w can still be read here because an inactive work is not deleted until the next pass.
  EXPECT_FALSE(w->active());
  ASSERT_EQ(v.holders.children().size(), 1u);
  v.pass();
  EXPECT_TRUE(v.works().empty());
}

TEST(gui_viewer, SetImgReadsBySignatureAndFailsWithOneLine) {
  pw::test::temp_dir dir;
  gui_test_viewer v;
  v.res_dir = dir.path();
  kolm::img<unsigned char> image;
  // An empty name means no image and counts as success, with nothing reported.
  EXPECT_TRUE(v.set_img(image, ""));
  EXPECT_TRUE(image.is_empty());

  // a PNG under a JPEG name: the signature decides
  ASSERT_TRUE(pw::test::write_plain_png(dir.file("icon.jpg"), 4, 2, 200, 200, 200));
  EXPECT_TRUE(v.set_img(image, "icon.jpg"));
  EXPECT_EQ(image.width(), 4u);
  EXPECT_EQ(image.height(), 2u);
  // The image owns its pixels and frees them itself, so nothing has to be released here.
  EXPECT_TRUE(image.owner());

  pw::test::write_file(dir.file("short.jpg"), "ab");
  // The image still holds the 4 x 2 picture from before; a failed read has to empty it, so no
  // stale picture remains.
  EXPECT_FALSE(v.set_img(image, "short.jpg"));
  EXPECT_TRUE(image.is_empty());
  EXPECT_EQ(v.messages(), "tarn::sg::gui_viewer::set_img : can't read file \"" + dir.file("short.jpg") + "\".\n");
}

TEST(gui_viewer, ListAddGivesIconItemsOnlyWithImageButtons) {
  pw::test::temp_dir dir;
  gui_test_viewer v;
  v.res_dir = dir.path();
  ASSERT_TRUE(pw::test::write_plain_png(dir.file("i.png"), 2, 2, 200, 200, 200));
  tarn::sg::list l;
  // The file exists, but image_buttons is still off, so the item is plain text. The setting counts
  // at the moment an item is added.
  v.list_add(l, "text", "i.png", v.create_gui_cbk(pw::test::no_action));
  v.params.image_buttons = true;
  v.list_add(l, "icon", "i.png", v.create_gui_cbk(pw::test::no_action));
  // A missing icon file costs only the icon; the item is still added with its label.
  v.list_add(l, "missing", "none.png", v.create_gui_cbk(pw::test::no_action));
  ASSERT_EQ(l.items.values().size(), 3u);
  EXPECT_TRUE(l.items.values()[0].icon.is_empty());
  EXPECT_EQ(l.items.values()[1].icon.width(), 2u);
  EXPECT_EQ(l.items.values()[1].labels, std::vector<std::string>{"icon"});
  EXPECT_EQ(l.items.values()[1].cbks.callbacks().size(), 1u);
  EXPECT_TRUE(l.items.values()[2].icon.is_empty());
}

TEST(gui_viewer, DataSubDirsAndTheFinder) {
  pw::test::temp_dir dir;
  gui_test_viewer v;
  // Filled beforehand to show that a failed call also empties the list.
  std::vector<std::string> out{"x"};
  EXPECT_FALSE(v.get_data_sub_dirs("", out));
  EXPECT_TRUE(out.empty());
  // Parents come before their children, because mkdir creates one level at a time.
  for (const char* d : {"data", "data/sub", "data/sub/a", "res"}) ASSERT_EQ(mkdir(dir.file(d).c_str(), 0700), 0);
  // data_dir is a list separated by colons. The second directory does not exist and is passed over
  // without failing the call.
  v.data_dir = dir.file("data") + ":" + dir.file("other");
  EXPECT_TRUE(v.get_data_sub_dirs("sub", out));
  // The results are bare names, not paths.
  EXPECT_EQ(out, std::vector<std::string>{"a"});

  pw::test::write_file(dir.file("res/f.txt"), "x");
  v.res_dir = dir.file("res");
  std::string path;
  // The finder was made before res_dir was set, so it has to read the directory at each search and
  // not keep a copy from construction.
  EXPECT_TRUE(v.file_finder->find("f.txt", path));
  EXPECT_EQ(path, dir.file("res/f.txt"));
  // copy gives a new object that belongs to the caller and finds the same files.
  kolm::file::finder* copy = v.file_finder->copy();
  EXPECT_TRUE(copy->find("f.txt", path));
  delete copy;
  EXPECT_FALSE(v.file_finder->find("none.txt", path));
}

TEST(gui_viewer, RenderWithoutSizeRebuildsButDrawsNothing) {
  gui_test_viewer v(0, 0);
  v.render();
  EXPECT_FALSE(v.gui_changed.touched());
  EXPECT_FALSE(v.cursor_visible.touched());
  EXPECT_EQ(v.gui_selection.children().size(), 10u);
  EXPECT_EQ(v.cursor_group.children().size(), 3u);
  // The size does not change, yet both flags are set again: a resize always asks for a rebuild.
  v.set_size(0, 0);
  EXPECT_TRUE(v.gui_changed.touched());
  EXPECT_TRUE(v.cursor_visible.touched());
}

// a node that counts its deletions, in a table that outlives it
class counted_node : public kolm::sg::separator {
 public:
  // The index is taken before push_back, so it is the place of the counter about to be added: the
  // first node gets 0, the second 1.
  explicit counted_node(std::vector<int>& a_deaths) : m_deaths(a_deaths), m_index(a_deaths.size()) {
    a_deaths.push_back(0);
  }
  ~counted_node() override { m_deaths[m_index]++; }

 private:
  std::vector<int>& m_deaths;
  // An index stays valid when the table grows and moves its storage, which a pointer to the
  // counter would not.
  std::size_t m_index;
};

TEST(gui_viewer, DestructionDeletesEveryPanelOnce) {
  std::vector<int> deaths;
  deaths.reserve(16);
  // On the heap, so the test chooses when it is destroyed and can look at the counters afterwards.
  gui_test_viewer* v = new gui_test_viewer(0, 0);
  // counted panels of our own under and over the viewer's warnings: the
  // stack deletes what it holds, whatever its kind
  v->panel_stack.emplace_back(new counted_node(deaths));
  // With one counted panel below and two above, the three warnings lie in the middle of the stack.
  for (int i = 0; i < 3; ++i) v->map_warn("w" + std::to_string(i), true);
  for (int i = 0; i < 2; ++i) v->panel_stack.emplace_back(new counted_node(deaths));
  v->render();
  ASSERT_EQ(deaths.size(), 3u);
  // Building the interface from the stack must not delete a panel; all three are still alive after
  // the render.
  EXPECT_EQ(deaths, std::vector<int>(3, 0));
  delete v;
  // none leaked, none deleted twice (the sanitizer also sees the viewer's)
  EXPECT_EQ(deaths, std::vector<int>(3, 1));
}

}  // namespace
