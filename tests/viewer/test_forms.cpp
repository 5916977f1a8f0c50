// The viewer's own forms: parameters, camera kind and camera editor, and how
// the layout sizes the input panels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_test_viewer.hpp"
#include "panels/tarn/colors.hpp"
#include "panels/tarn/edvalop.hpp"
#include "panels/tarn/entries.hpp"
#include "panels/tarn/keyboard.hpp"
#include "panels/tarn/numeric.hpp"

namespace {

using pw::test::gui_test_viewer;
using pw::test::install;

// Tests the forms from the user's side: run performs a menu action, top_form or top_message reads
// the panel it pushed on panel_stack, set_value edits rows, and ok fires the form's callback,
// which applies the values. Panel sizes are set only by create_gui, so the layout tests call it
// after pushing a panel. W is the width of the interface for the default window, 2 * 700 / 990 =
// 1.414 at height 2, and the expected panel widths are fractions of it.
const float W = 2.0f * 700.0f / 990.0f;

// Runs the action at once on a local callback object, without going through a button; form stays
// null for actions that are not the Ok of a form.
int run(gui_test_viewer& v, unsigned int n, tarn::sg::entries* form = nullptr) {
  tarn::sg::gui_viewer::gui_cbk c(v, int(n), form);
  return c.action();
}

// Gives null for an empty stack and for a top panel of another class, such as a message list.
tarn::sg::entries* top_form(gui_test_viewer& v) {
  if (v.panel_stack.empty()) return nullptr;
  return static_cast<tarn::sg::entries*>(v.panel_stack.back()->cast(tarn::sg::entries::s_class()));
}

// A message is a list panel whose first label is the text. With no list on top, the fallback
// string makes a failed comparison readable.
std::string top_message(gui_test_viewer& v) {
  tarn::sg::list* l =
      v.panel_stack.empty() ? nullptr : static_cast<tarn::sg::list*>(v.panel_stack.back()->cast("tarn::sg::list"));
  return l ? l->items.values()[0].labels[0] : "<none>";
}

// the Ok of a form: its callback, as the form's copies run
void ok(tarn::sg::entries& form) {
  ASSERT_EQ(form.cbks.callbacks().size(), 1u);
  kolm::sg::cbk* c = form.cbks.callbacks()[0]->copy();
  c->action();
  delete c;
}

// Finds the row by its label, so the tests do not depend on row order; a label without a match
// changes nothing.
void set_value(tarn::sg::entries& form, const std::string& label, const std::string& value) {
  const std::vector<std::string>& labels = form.labels.values();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels[i] == label) form.values.set_value(i, value);
  }
}

// Edits stay in the form's text values until Ok copies them into params.
TEST(forms, ParametersFormRowsColoursAndOk) {
  gui_test_viewer v;
  run(v, kolm::sg::action_params_form);
  tarn::sg::entries* form = top_form(v);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->labels.values(),
            (std::vector<std::string>{"ui_hide_scene", "icons", "plane_viewer", "light_on", "solid", "tex_expand",
                                      "node_height", "background", "console_scale"}));
  EXPECT_EQ(form->values.values()[0], "true");
  EXPECT_EQ(form->values.values()[1], "false");
  EXPECT_EQ(form->values.values()[6], "1");
  EXPECT_FLOAT_EQ(form->label_width_factor.value(), 0.7f);
  EXPECT_EQ(form->back_color.value(), v.back_color);
  EXPECT_EQ(form->front_color.value(), v.front_color);
  EXPECT_EQ(form->label_back_color.value(), v.label_back_color);
  EXPECT_FLOAT_EQ(form->text_height_factor.value(), 0.5f);

  set_value(*form, "solid", "true");
  set_value(*form, "console_scale", "3");
  ok(*form);
  EXPECT_TRUE(v.params.solid);
  EXPECT_EQ(v.params.console_scale, 3.0f);
  EXPECT_EQ(top_form(v), form);  // the form stays

  // the layout gives a form the list rule and the panels' sizes
  v.create_gui();
  // The form takes 0.6 of the width, 0.6 * 1.414 = 0.8485. The sizes after it are for the panels
  // that a form can open, which it has to know beforehand.
  EXPECT_NEAR(form->width.value(), 0.6f * W, 1e-5);
  EXPECT_NEAR(form->numeric_width.value(), W / 2, 1e-5);
  EXPECT_FLOAT_EQ(form->numeric_height.value(), 1.0f);
  EXPECT_NEAR(form->keyboard_width.value(), 0.98f * W, 1e-5);
  EXPECT_NEAR(form->colors_width.value(), 0.8f * W, 1e-5);
  EXPECT_NEAR(form->edvalop_width.value(), 0.8f * W, 1e-5);
  EXPECT_NEAR(form->file_chooser_width.value(), 0.8f * W, 1e-5);
  EXPECT_NEAR(form->list_width.value(), W / 2, 1e-5);
  EXPECT_FLOAT_EQ(form->list_height.value(), 1.0f);

  // The last argument adds the camera_tiled row, which the viewer's own form above does not have.
  tarn::sg::entries wall;
  tarn::sg::params2entries(v.params, wall, true);
  EXPECT_EQ(wall.labels.values().back(), "camera_tiled");
}

// The size rule depends on the class of the panel on top of the stack, so each panel is pushed
// over the earlier ones and laid out again. The stack owns them all, and nothing is deleted here.
TEST(forms, PanelsSizedByClass) {
  gui_test_viewer v;
  tarn::sg::numeric* n = new tarn::sg::numeric;
  v.panel_stack.emplace_back(n);
  v.create_gui();
  EXPECT_NEAR(n->width.value(), 0.5f * W, 1e-5);
  EXPECT_FLOAT_EQ(n->height.value(), 1.0f);
  tarn::sg::edvalop* e = new tarn::sg::edvalop;
  v.panel_stack.emplace_back(e);
  v.create_gui();
  EXPECT_NEAR(e->width.value(), 0.7f * W, 1e-5);
  EXPECT_NEAR(e->numeric_width.value(), W / 2, 1e-5);
  EXPECT_FLOAT_EQ(e->list_height.value(), 1.0f);
  EXPECT_FLOAT_EQ(e->list_arrow_width.value(), 0.2f);
  tarn::sg::keyboard* k = new tarn::sg::keyboard;
  v.panel_stack.emplace_back(k);
  v.create_gui();
  EXPECT_NEAR(k->width.value(), 0.98f * W, 1e-5);
  EXPECT_FLOAT_EQ(k->text_height_factor.value(), 0.5f);
  tarn::sg::colors* c = new tarn::sg::colors;
  v.panel_stack.emplace_back(c);
  v.create_gui();
  EXPECT_NEAR(c->width.value(), 0.8f * W, 1e-5);
  tarn::sg::entry* r = new tarn::sg::entry;
  v.panel_stack.emplace_back(r);
  v.create_gui();
  EXPECT_NEAR(r->width.value(), 0.5f * W, 1e-5);
  EXPECT_FLOAT_EQ(r->height.value(), 0.2f);
  // each with the identity matrix: centred in the window
  kolm::vec3f t = pw::test::translation_of(*pw::test::child(pw::test::child(v.menu_switch.children()[0], 4), 0));
  EXPECT_EQ(t, kolm::vec3f(0, 0, 0));
}

TEST(forms, CameraKindAndEditor) {
  gui_test_viewer v;
  run(v, kolm::sg::action_camera_kind_form);
  EXPECT_EQ(top_message(v), "no camera");
  run(v, kolm::sg::action_camera_editor);
  EXPECT_EQ(top_message(v), "no camera found.");
  run(v, kolm::sg::action_apply_camera);
  EXPECT_EQ(top_message(v), "no camera found.");

  kolm::sg::ortho* o = install<kolm::sg::ortho>(v);
  // Hides the menu first, so the check after the action proves that opening the form brings it
  // back.
  v.menu_switch.which = 1;
  run(v, kolm::sg::action_camera_kind_form);
  EXPECT_EQ(v.menu_switch.which.value(), 0);
  tarn::sg::entries* kind = top_form(v);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->title.value(), "camera");
  EXPECT_EQ(kind->values.values(), std::vector<std::string>{"ortho"});
  ok(*kind);  // the same kind: the editor, camera untouched
  EXPECT_EQ(v.camera, o);
  tarn::sg::entries* editor = top_form(v);
  ASSERT_NE(editor, kind);
  EXPECT_EQ(editor->labels.values(), (std::vector<std::string>{"x", "y", "z", "near", "far", "focal", "dx", "da (deg)",
                                                               "ds (for zoom)", "height"}));

  set_value(*editor, "x", "1");
  set_value(*editor, "near", "-1");
  ok(*editor);
  EXPECT_EQ(top_message(v), "must be >0");
  // Rows are applied in order up to the first bad one: x has already reached the camera, while
  // near keeps its old value 1.
  EXPECT_EQ(o->position.value()[0], 1.0f);
  EXPECT_EQ(o->znear.value(), 1.0f);
  set_value(*editor, "near", "2");
  set_value(*editor, "far", "2");
  // Near and far are both 2 now: equal distances are refused, not only reversed ones.
  ok(*editor);
  EXPECT_EQ(top_message(v), "far must be > near");
  set_value(*editor, "far", "50");
  set_value(*editor, "da (deg)", "2");
  set_value(*editor, "height", "abc");
  ok(*editor);
  EXPECT_EQ(top_message(v), "not a number");
  // The form shows degrees and the camera stores radians: 2 * 0.017453292 = 0.0349. The value was
  // applied before the height row failed.
  EXPECT_NEAR(o->da.value(), 2 * 0.017453292f, 1e-7);
  set_value(*editor, "height", "4");
  // Shows the menu, so the check below proves that an Ok without errors hides it and returns to
  // the scene.
  v.menu_switch.which = 0;
  ok(*editor);
  EXPECT_FLOAT_EQ(o->height.value(), 4.0f);
  EXPECT_EQ(v.menu_switch.which.value(), 1);

  // another kind: the camera is swapped in the scene
  kind->values.set_value(0, "perspective");
  ok(*kind);
  EXPECT_EQ(v.params.camera_kind, 1);
  // Still one child: the new camera took the old one's place instead of being added beside it.
  ASSERT_EQ(v.scene_selection.children().size(), 1u);
  EXPECT_EQ(v.scene_selection.children()[0], v.camera);
  EXPECT_EQ(top_form(v)->labels.values().back(), "height angle (deg)");
}

// A viewer whose scene loses the old camera during the swap, so that putting
// the new one in its place fails.
class losing_viewer : public gui_test_viewer {
 public:
  // Runs the real swap and then takes the old camera out of the scene, so the caller's replace has
  // nothing to find.
  bool swap_camera_kind() override {
    // Taken before the swap, which overwrites camera.
    kolm::sg::base_camera* old = camera;
    if (!gui_test_viewer::swap_camera_kind()) return false;
    std::vector<kolm::sg::node*>& c = scene_selection.children();
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (c[i] == old) {
        // Erasing a raw pointer does not delete the node, so lost has to remember it.
        c.erase(c.begin() + long(i));
        lost = old;
      }
    }
    return true;
  }
  // The old camera while it has no owner; the test must give it back to a scene or it leaks.
  kolm::sg::node* lost = nullptr;
};

TEST(forms, AFailedReplaceDeletesTheNewCameraAndRestoresTheOld) {
  losing_viewer v;
  kolm::sg::ortho* o = install<kolm::sg::ortho>(v);
  v.scene_selection.add(new kolm::sg::separator);  // the group keeps a child
  run(v, kolm::sg::action_camera_kind_form);
  tarn::sg::entries* kind = top_form(v);
  kind->values.set_value(0, "perspective");
  ok(*kind);
  EXPECT_EQ(top_message(v), "replace camera failed");
  EXPECT_EQ(v.camera, o);  // the new one deleted: the sanitizer finds a leak
  // The undo covers the kind and the saved copy as well as the pointer, so a later reset still
  // finds an ortho camera to copy from.
  EXPECT_EQ(v.params.camera_kind, 0);
  ASSERT_NE(v.camera_init.get(), nullptr);
  EXPECT_NE(v.camera_init->cast(kolm::sg::ortho::s_class()), nullptr);
  // Hands the old camera back to the scene, which deletes it with the viewer.
  v.scene_selection.add(v.lost);
}

}  // namespace
