// The parameters record, the interface style and the values of the
// parameters form.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gui_test_viewer.hpp"

namespace {

using pw::test::gui_test_viewer;
// Ordered label and value pairs, as the form gives them; the order counts, since values are
// applied one after another.
typedef std::vector<std::pair<std::string, std::string>> pairs;

// The first label of the top panel, where a warning puts its text. An empty stack gives a
// placeholder, so a missing warning shows as a mismatch and not as a crash. The static_cast relies
// on the top panel being a list with at least one item.
std::string top_message(gui_test_viewer& v) {
  if (v.panel_stack.empty()) return "<empty>";
  return static_cast<tarn::sg::list*>(v.panel_stack.back().get())->items.values()[0].labels[0];
}

// These labels are the keys that labs_vals_2_params matches, so changing one changes what the form
// accepts. The defaults are those of a record without any style applied.
TEST(params, LabelsAndDefaults) {
  typedef kolm::sg::gui_params P;
  P p;
  struct row {
    std::string label, want;
  } rows[] = {
      {P::s_scene_screen_color(), "background"},
      {P::s_console_scale(), "console_scale"},
      {P::s_auto_hide_scene(), "ui_hide_scene"},
      {P::s_image_buttons(), "icons"},
      {P::s_plane_viewer(), "plane_viewer"},
      {P::s_light_on(), "light_on"},
      {P::s_solid(), "solid"},
      {P::s_image_expand(), "tex_expand"},
      {P::s_node_height(), "node_height"},
      {P::s_camera_tiled(), "camera_tiled"},
      {P::s_sliders_2b(), "2b"},
      {P::s_sliders_2b_2v(), "2b_2v"},
      {P::s_camera_ortho(), "ortho"},
      {P::s_camera_perspective(), "perspective"},
      {P::s_camera_none(), "none"},
  };
  for (const row& r : rows) EXPECT_EQ(r.label, r.want);
  EXPECT_EQ(p.scene_screen_color, kolm::colorf(1, 1, 1));
  EXPECT_EQ(p.gui_screen_color, kolm::colorf(1, 1, 1));
  EXPECT_EQ(p.console_scale, 1.0f);
  EXPECT_TRUE(p.auto_hide_scene);
  EXPECT_FALSE(p.image_buttons);
  EXPECT_TRUE(p.plane_viewer);
  EXPECT_EQ(p.sliders, "2b");
  EXPECT_EQ(p.list_visible_items, 5u);
  EXPECT_FALSE(p.light_on);
  EXPECT_FALSE(p.solid);
  EXPECT_TRUE(p.image_expand);
  EXPECT_EQ(p.node_height, 1.0f);
  EXPECT_EQ(p.camera_kind, 2);
  EXPECT_TRUE(p.camera_tiled);
  EXPECT_FALSE(p.single_shoot);
  EXPECT_FALSE(p.rot90);
  EXPECT_FALSE(p.anim_shift);
  for (std::pair<int, const char*> k :
       {std::make_pair(0, "ortho"), std::make_pair(1, "perspective"), std::make_pair(2, "none"),
        std::make_pair(3, "none"), std::make_pair(-1, "none")}) {
    // Kinds 0 and 1 have names; 2, the default, and values out of range such as 3 and -1 read as
    // none.
    p.camera_kind = k.first;
    EXPECT_EQ(p.camera_kind_2s(), k.second);
  }
}

// back_color and label_back_color start equal but are separate fields; the style test below sets
// them apart.
TEST(params, InterfaceColourDefaults) {
  gui_test_viewer v;
  EXPECT_EQ(v.back_color, kolm::colorf(0.996109f, 0.644541f, 0));
  EXPECT_EQ(v.front_color, kolm::colorf(0, 0, 0));
  EXPECT_EQ(v.dir_color, kolm::colorf(0.95f, 0.95f, 0.95f));
  EXPECT_EQ(v.arm_color, kolm::colorf(1, 1, 0));
  EXPECT_EQ(v.warn_back_color, kolm::colorf(0.976577f, 0.500008f, 0.445319f));
  EXPECT_EQ(v.warn_ok_color, kolm::colorf(0.593759f, 0.980484f, 0.593759f));
  EXPECT_EQ(v.label_back_color, kolm::colorf(0.996109f, 0.644541f, 0));
}

TEST(params, StyleGuiReadsItsKeysThroughTheAliases) {
  gui_test_viewer v;
  v.set_gui_style("gui");  // no such style: nothing changes, nothing printed
  EXPECT_EQ(v.back_color, kolm::colorf(0.996109f, 0.644541f, 0));
  EXPECT_TRUE(v.messages().empty());

  v.styles.add_style("mine", {{"screen_color", "0.1 0.2 0.3"},
                              {"back_color", "0 0 1"},
                              {"warn_ok_color", "1 1 1"},
                              {"image_buttons", "true"},
                              {"list_visible_items", "7"},
                              {"label_back_color", "0.5 0.5 0.5"},
                              {"arm_color", "not a colour"}});
  // The alias turns the name gui into mine, so the same call that found nothing above now finds
  // the seven keys.
  v.styles.aliases.push_back(std::make_pair("gui", "mine"));
  v.set_gui_style("gui");
  EXPECT_EQ(v.params.gui_screen_color, kolm::colorf(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(v.back_color, kolm::colorf(0, 0, 1));
  EXPECT_EQ(v.warn_ok_color, kolm::colorf(1, 1, 1));
  EXPECT_TRUE(v.params.image_buttons);
  EXPECT_EQ(v.params.list_visible_items, 7u);
  EXPECT_EQ(v.label_back_color, kolm::colorf(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(v.arm_color, kolm::colorf(1, 1, 0));  // unreadable: kept
  EXPECT_FALSE(v.messages().empty());
  // The style changed gui_screen_color to 0.1 0.2 0.3 but not the clear colour, which is still
  // white after set_gui_style.
  EXPECT_EQ(v.clear_color(), kolm::colorf(1, 1, 1));
}

TEST(params, FormValuesAreApplied) {
  gui_test_viewer v;
  kolm::sg::torche light;
  // Starts off so that light_on has to switch the node itself, not just the parameter.
  light.on = false;
  v.light = &light;
  v.gui_changed.reset_touched();
  // Colours take three numbers and an optional name, which does not affect the result. Booleans
  // come in several spellings: false, yes, on, 1, False and no are all read here.
  EXPECT_TRUE(v.labs_vals_2_params({{"background", "0.1 0.2 0.3 name"},
                                    {"ui_hide_scene", "false"},
                                    {"icons", "yes"},
                                    {"light_on", "on"},
                                    {"solid", "1"},
                                    {"tex_expand", "False"},
                                    {"node_height", "-2"},
                                    {"console_scale", "2"},
                                    {"camera_tiled", "no"}}));
  EXPECT_EQ(v.params.scene_screen_color, kolm::colorf(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(v.clear_color(), kolm::colorf(1, 1, 1));  // the menu is shown
  EXPECT_FALSE(v.params.auto_hide_scene);
  EXPECT_EQ(v.scene_switch.which.value(), 0);
  EXPECT_TRUE(v.params.image_buttons);
  EXPECT_TRUE(light.on.value());
  EXPECT_TRUE(v.params.solid);
  EXPECT_FALSE(v.params.image_expand);
  // -2 is not above 0, so the height ends at 1, without a warning or a false return.
  EXPECT_EQ(v.params.node_height, 1.0f);
  EXPECT_EQ(v.params.console_scale, 2.0f);
  EXPECT_FALSE(v.params.camera_tiled);
  EXPECT_TRUE(v.gui_changed.touched());
  EXPECT_TRUE(v.panel_stack.empty());
  EXPECT_TRUE(v.labs_vals_2_params({}));
  v.scene_switch.which = 1;
  v.labs_vals_2_params({{"ui_hide_scene", "false"}});  // the current value: the scene switch is left
  EXPECT_EQ(v.scene_switch.which.value(), 1);

  // the clear colour follows at once while the menu is hidden
  v.menu_switch.which = 1;
  v.labs_vals_2_params({{"background", "0 0 1"}});
  EXPECT_EQ(v.clear_color(), kolm::colorf(0, 0, 1));

  // the same value is left alone, even when not above 0
  v.params.node_height = -1;
  // console_scale was 2: -1 differs from it and is not above 0, so it becomes 1. node_height
  // already is -1, and an unchanged value skips that rule.
  v.labs_vals_2_params({{"node_height", "-1"}, {"console_scale", "-1"}});
  EXPECT_EQ(v.params.node_height, -1.0f);
  EXPECT_EQ(v.params.console_scale, 1.0f);
}

// Each row starts from a fresh viewer and must return false with its warning on top of the stack.
// Two or five words make no colour, 1.5a fails for its tail, and Icons fails because labels are
// case sensitive.
TEST(params, TheFirstBadValueStops) {
  struct row {
    pairs values;
    std::string warning;
  } rows[] = {
      {{{"background", "1 2"}}, "get color failed"},   {{{"background", "1 2 3 4 5"}}, "get color failed"},
      {{{"background", "1 x 3"}}, "get color failed"}, {{{"ui_hide_scene", "maybe"}}, "not a boolean"},
      {{{"node_height", "1.5a"}}, "not a number"},     {{{"Icons", "true"}}, "unknow param Icons"},
  };
  for (const row& r : rows) {
    gui_test_viewer v;
    EXPECT_FALSE(v.labs_vals_2_params(r.values));
    EXPECT_EQ(top_message(v), r.warning);
    EXPECT_EQ(v.params.scene_screen_color, kolm::colorf(1, 1, 1));
  }
  gui_test_viewer v;
  // Values are applied in order and not rolled back: solid and light_on stay set, icons stops the
  // call, and tex_expand is not reached, so image_expand keeps its default of true.
  EXPECT_FALSE(v.labs_vals_2_params({{"solid", "true"}, {"light_on", "true"}, {"icons", "x"}, {"tex_expand", "0"}}));
  EXPECT_TRUE(v.params.solid);
  EXPECT_TRUE(v.params.light_on);
  EXPECT_TRUE(v.params.image_expand);
  EXPECT_EQ(v.panel_stack.size(), 1u);
}

}  // namespace
