// The event-display scene of the plots viewer: its structure, the test that
// recognises it, making it current, replacing its camera and clearing it.

#include <gtest/gtest.h>

#include <cmath>

#include "plots_test_viewer.hpp"
#include "sg/noderef.hpp"
#include "viewer/tarn/popup.hpp"
#include "widgets/move_manip.hpp"

namespace {

using pw::test::as;
using pw::test::plots_test_viewer;

// Checks how the viewer builds, recognises, changes and clears its event-display scene.
// evd_create_sg puts three nodes into scene_selection: a title node, a separator with the camera,
// light and contents, and a separator for what is drawn on the screen. The viewer's own separators
// hang in that tree through noderefs, so they are compared after deref. evd_is recognises the
// scene by its title string, and evd_set_display uses that to decide between keeping the scene and
// building it again. The viewer also holds the current camera and a second one for reset_camera,
// which have to follow each change.
kolm::sg::node* deref(kolm::sg::node* n) {
  kolm::sg::noderef* r = as<kolm::sg::noderef>(n);
  return r ? &r->referenced() : n;
}

TEST(plots_viewer, ClassNameOfTheTitleNode) {
  kolm::sg::infos t;
  struct row {
    std::string name;
    bool answers;
  } rows[] = {{"kolm::sg::infos", true}, {"kolm::sg::node", true}, {"tarn::sg::infos", false}, {"x", false}};
  // A class answers to its own name and to that of its base, and a name that merely ends the same
  // gets null.
  for (const row& r : rows) EXPECT_EQ(t.cast(r.name) != nullptr, r.answers) << r.name;
  EXPECT_EQ(t.s_cls(), "kolm::sg::infos");
  t.strings.add("title");
  kolm::sg::node* c = t.copy();
  kolm::sg::infos* ci = as<kolm::sg::infos>(c);
  ASSERT_NE(ci, nullptr);
  // Adding to the copy leaves one string in t, so the two nodes do not share their strings.
  ci->strings.add("more");
  EXPECT_EQ(t.strings.values().size(), 1u);
  EXPECT_TRUE(ci->strings.touched());
  delete c;
}

TEST(plots_viewer, AfterConstructionTheSceneIsEmpty) {
  plots_test_viewer v;
  EXPECT_TRUE(v.scene_selection.children().empty());
  EXPECT_EQ(v.plots_node, nullptr);
  EXPECT_FALSE(v.evd_is(""));
  EXPECT_TRUE(v.head_light.on.value());
  EXPECT_EQ(v.head_light.direction.value(), kolm::vec3f(0, 0, -1));
}

TEST(plots_viewer, TheSceneBuiltForSizeOneHasItsLayoutAndCamera) {
  plots_test_viewer v;
  // Set before the build, which carries it over to the head light, as the check of head_light.on
  // shows.
  v.params.light_on = false;
  v.evd_create_sg(1.0f, "");
  const std::vector<kolm::sg::node*>& s = v.scene_selection.children();
  ASSERT_EQ(s.size(), 3u);
  kolm::sg::infos* t = as<kolm::sg::infos>(s[0]);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->strings.values().size(), 1u);
  EXPECT_EQ(t->strings.values()[0], "");

  kolm::sg::separator* sep = as<kolm::sg::separator>(s[1]);
  ASSERT_NE(sep, nullptr);
  ASSERT_EQ(sep->children().size(), 5u);
  kolm::sg::perspective* c = as<kolm::sg::perspective>(sep->children()[0]);
  ASSERT_NE(c, nullptr);
  // The distances follow the size given to evd_create_sg: for 1 they are 0.1 and 10 with the
  // camera at 2, and the next test finds them a thousand times larger.
  EXPECT_FLOAT_EQ(c->znear.value(), 0.1f);
  EXPECT_FLOAT_EQ(c->zfar.value(), 10.0f);
  EXPECT_EQ(c->position.value(), kolm::vec3f(0, 0, 2));
  EXPECT_FLOAT_EQ(c->focal.value(), 2.0f);
  EXPECT_FLOAT_EQ(c->dx.value(), 0.02f);
  // Half the angle has a tangent of 0.5, so at the focal distance of 2 the camera sees a height of
  // 2 * 2 * 0.5 = 2.
  EXPECT_NEAR(c->height_angle.value(), 2.0 * std::atan(0.5), 1e-6);
  EXPECT_EQ(deref(sep->children()[1]), &v.head_light);
  EXPECT_EQ(deref(sep->children()[2]), &v.scene_matrix);
  EXPECT_EQ(deref(sep->children()[3]), &v.static_sep);
  EXPECT_EQ(deref(sep->children()[4]), &v.dynamic_sep);
  EXPECT_EQ(v.head_light.direction.value(), kolm::vec3f(1, -1, -10));
  EXPECT_FALSE(v.head_light.on.value());

  kolm::sg::separator* screen = as<kolm::sg::separator>(s[2]);
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->children().size(), 2u);
  kolm::sg::ortho* o = as<kolm::sg::ortho>(screen->children()[0]);
  ASSERT_NE(o, nullptr);
  EXPECT_FLOAT_EQ(o->height.value(), 1.0f);
  EXPECT_EQ(deref(screen->children()[1]), &v.screen_sep);

  EXPECT_EQ(v.camera, c);
  ASSERT_NE(v.camera_init.get(), nullptr);
  // The starting camera is a separate object; if it were c itself, moving c would also move the
  // state that a reset returns to.
  EXPECT_NE(v.camera_init.get(), c);
  EXPECT_EQ(v.params.camera_kind, 1);
  EXPECT_EQ(v.light, &v.head_light);
  ASSERT_EQ(v.scene_selection.down_cbks.callbacks().size(), 1u);
  EXPECT_NE(v.scene_selection.down_cbks.callbacks()[0]->cast(kolm::sg::ecbk::s_class()), nullptr);
}

TEST(plots_viewer, SizeAThousandGivesTheLargeCamera) {
  plots_test_viewer v;
  v.evd_set_display();
  ASSERT_TRUE(v.evd_is(""));
  kolm::sg::base_camera* c = v.camera;
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->znear.value(), 100.0f);
  EXPECT_FLOAT_EQ(c->zfar.value(), 10000.0f);
  EXPECT_EQ(c->position.value(), kolm::vec3f(0, 0, 2000));
  EXPECT_FLOAT_EQ(c->focal.value(), 2000.0f);
  EXPECT_FLOAT_EQ(c->dx.value(), 20.0f);
  EXPECT_FALSE(v.params.plane_viewer);
}

TEST(plots_viewer, EvdIsLooksAtTheFirstStringOfTheTitleNode) {
  struct row {
    const char* what;
    int title_nodes;  // 0 none, 1 title node alone, 2 with a second node
    bool empty_strings;
    std::string built_title;
    std::string asked;
    bool expected;
  } rows[] = {
      {"empty scene", 0, false, "", "", false},
      {"title node alone", 1, false, "", "", false},
      {"title without strings", 2, true, "", "", false},
      {"built with the empty title", 2, false, "", "", true},
      {"built with another title", 2, false, "t", "", false},
      {"asked for its title", 2, false, "t", "t", true},
  };
  for (const row& r : rows) {
    plots_test_viewer v;
    if (r.title_nodes) {
      kolm::sg::infos* t = new kolm::sg::infos;
      if (!r.empty_strings) t->strings.add(r.built_title);
      v.scene_selection.add(t);
      // The title alone is not taken for a scene: evd_is also wants a node after it.
      if (r.title_nodes == 2) v.scene_selection.add(new kolm::sg::separator);
    }
    EXPECT_EQ(v.evd_is(r.asked), r.expected) << r.what;
  }
}

TEST(plots_viewer, SetDisplayTwiceBuildsOnceAndKeepsTheContents) {
  plots_test_viewer v;
  v.evd_create_sg(1.0f, "");
  v.static_sep.add(new kolm::sg::separator);
  v.dynamic_sep.add(new kolm::sg::separator);
  kolm::sg::base_camera* c2 = v.create_2D_camera(3.0f);
  ASSERT_TRUE(v.evd_replace_camera(c2));
  // The viewer loses its pointer while the camera stays in the scene, so evd_set_display has to
  // find c2 there again and take camera_kind 0 from it.
  v.camera = nullptr;
  v.evd_set_display();
  v.evd_set_display();
  EXPECT_EQ(v.static_sep.children().size(), 1u);
  EXPECT_EQ(v.dynamic_sep.children().size(), 1u);
  EXPECT_EQ(v.camera, c2);
  EXPECT_EQ(v.params.camera_kind, 0);
  EXPECT_FALSE(v.params.plane_viewer);
}

TEST(plots_viewer, AnotherTitleIsRebuiltAndTheContentsGo) {
  plots_test_viewer v;
  // The title "other" differs from the empty one that evd_set_display looks for, so the scene is
  // built again and the added separators are dropped.
  v.evd_create_sg(1.0f, "other");
  v.static_sep.add(new kolm::sg::separator);
  v.dynamic_sep.add(new kolm::sg::separator);
  v.evd_set_display();
  EXPECT_TRUE(v.evd_is(""));
  EXPECT_TRUE(v.static_sep.children().empty());
  EXPECT_TRUE(v.dynamic_sep.children().empty());
}

TEST(plots_viewer, BuildingTwiceLeavesOneManipulatorAndOnePopupCallback) {
  plots_test_viewer v;
  v.evd_create_sg(1.0f, "");
  // The second build has to remove the callbacks of the first, or a single click would be handled
  // twice.
  v.evd_create_sg(1.0f, "");
  EXPECT_EQ(v.scene_selection.down_cbks.callbacks().size(), 1u);
  ASSERT_EQ(v.scene_selection.up_cbks.callbacks().size(), 1u);
  EXPECT_NE(dynamic_cast<const tarn::cbk::popup*>(v.scene_selection.up_cbks.callbacks()[0]), nullptr);
  EXPECT_EQ(v.scene_selection.children().size(), 3u);
}

TEST(plots_viewer, ReplacingTheCameraMakesItCurrentAndResetReturnsToIt) {
  plots_test_viewer v;
  v.evd_create_sg(1.0f, "");
  kolm::sg::base_camera* c = v.create_2D_camera(2.5f);
  ASSERT_TRUE(v.evd_replace_camera(c));
  kolm::sg::separator* sep = as<kolm::sg::separator>(v.scene_selection.children()[1]);
  EXPECT_EQ(sep->children()[0], c);
  EXPECT_EQ(v.camera, c);
  // Moves the current camera away from its start, so that the reset has something to undo.
  as<kolm::sg::ortho>(c)->height = 9.0f;
  c->position = kolm::vec3f(1, 2, 3);
  v.reset_camera();
  EXPECT_FLOAT_EQ(as<kolm::sg::ortho>(c)->height.value(), 2.5f);
  // The reset also restores the position, which for a 2D camera lies at ten times its height: 10 *
  // 2.5 = 25.
  EXPECT_EQ(c->position.value(), kolm::vec3f(0, 0, 25));
}

TEST(plots_viewer, ReplacingTheCameraOfAnEmptySceneIsRefused) {
  plots_test_viewer v;
  kolm::sg::base_camera* c = v.create_2D_camera(1.0f);
  EXPECT_FALSE(v.evd_replace_camera(c));
  EXPECT_TRUE(v.scene_selection.children().empty());
  EXPECT_EQ(v.camera, nullptr);
  // After a refusal the camera still belongs to the caller, whereas an accepted one goes into the
  // scene and must not be deleted here.
  delete c;
}

TEST(plots_viewer, ClearingEmptiesTheSeparatorsAndTheScene) {
  plots_test_viewer v;
  v.evd_create_sg(1.0f, "");
  v.static_sep.add(new kolm::sg::separator);
  v.dynamic_sep.add(new kolm::sg::separator);
  v.screen_sep.add(new kolm::sg::separator);
  v.clear_scene();
  EXPECT_TRUE(v.static_sep.children().empty());
  EXPECT_TRUE(v.dynamic_sep.children().empty());
  EXPECT_TRUE(v.screen_sep.children().empty());
  EXPECT_EQ(v.plots_node, nullptr);
  EXPECT_FALSE(v.evd_is(""));
  // The camera was a node of the cleared scene, so a pointer left in place would refer to a
  // deleted node.
  EXPECT_EQ(v.camera, nullptr);
  EXPECT_EQ(v.camera_init.get(), nullptr);
  EXPECT_TRUE(v.scene_selection.down_cbks.callbacks().empty());
  EXPECT_TRUE(v.params.plane_viewer);
}

// a viewer whose camera factory gives nothing
class no_camera_viewer : public plots_test_viewer {
 public:
  // Stands in for a failing factory, so that the build can be seen to back out.
  kolm::sg::base_camera* create_camera(kolm::sg::camera_type, float, float) override { return nullptr; }
};

TEST(plots_viewer, NoCameraLeavesTheSceneEmptyWithAWarning) {
  no_camera_viewer v;
  v.evd_create_sg(1.0f, "");
  // The build must leave nothing half done: no nodes, no callbacks and no camera, only the
  // warning.
  EXPECT_TRUE(v.scene_selection.children().empty());
  EXPECT_TRUE(v.scene_selection.down_cbks.callbacks().empty());
  EXPECT_TRUE(v.scene_selection.up_cbks.callbacks().empty());
  EXPECT_EQ(v.camera, nullptr);
  EXPECT_EQ(v.last_warning(), "create_3D_camera failed.");
}

}  // namespace
