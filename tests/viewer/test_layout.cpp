// The interface layout and the sliders panel: what a rebuild leaves under the
// interface selection node, in the world units of a 700 x 990 window.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "gui_test_viewer.hpp"
#include "panels/tarn/colors.hpp"
#include "panels/tarn/edvalop.hpp"
#include "panels/tarn/entries.hpp"
#include "panels/tarn/keyboard.hpp"
#include "panels/tarn/numeric.hpp"
#include "support/files.hpp"
#include "sg/camera.hpp"
#include "sg/depth_test.hpp"
#include "widgets/arrow_button.hpp"
#include "widgets/ghost.hpp"

namespace {

using pw::test::child;
using pw::test::deref;
using pw::test::gui_test_viewer;
using pw::test::translation_of;

// The interface camera shows 2 world units of height, so the width is 2 times the aspect ratio.
// Positions count from the middle of the window, which puts the right edge at W / 2 = 0.707071.
const float W = 2.0f * 700.0f / 990.0f;  // 1.414141

// the separators of a switch's content
kolm::sg::node* content(kolm::sg::_switch& s) { return s.children().empty() ? nullptr : s.children()[0]; }

// Rebuilds an interface that already holds a stray separator and checks that exactly ten children
// remain in a fixed order: depth test, camera, the six switches at 3 to 8 and the meta zone last.
// Order matters because the depth test and the camera set the state under which the nodes after
// them are drawn.
TEST(layout, TheTenChildrenOfTheInterface) {
  gui_test_viewer v;
  v.gui_selection.add(new kolm::sg::separator);  // whatever was there goes
  v.create_gui();
  const std::vector<kolm::sg::node*>& c = v.gui_selection.children();
  ASSERT_EQ(c.size(), 10u);
  ASSERT_EQ(c[0]->s_cls(), kolm::sg::depth_test::s_class());
  kolm::sg::depth_test* dt = static_cast<kolm::sg::depth_test*>(c[0]);
  EXPECT_FALSE(dt->on.value());
  kolm::sg::ortho* cam = static_cast<kolm::sg::ortho*>(c[1]->cast(kolm::sg::ortho::s_class()));
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->height.value(), 2.0f);
  EXPECT_FLOAT_EQ(cam->znear.value(), 0.1f);
  EXPECT_FLOAT_EQ(cam->zfar.value(), 10.0f);
  EXPECT_FLOAT_EQ(cam->focal.value(), 2.0f);
  EXPECT_EQ(cam->position.value(), kolm::vec3f(0, 0, 2));
  EXPECT_TRUE(v.params.camera_tiled);
  // The switches are members of the viewer, so their addresses are compared: a rebuild must hang
  // in these same objects, whose which value outlives it.
  kolm::sg::_switch* switches[] = {&v.sliders_switch, &v.menu_switch,     &v.camera_panel_switch,
                                   &v.console_switch, &v.progress_switch, &v.popup_switch};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(deref(c[3 + i]), switches[i]) << i;
    EXPECT_EQ(switches[i]->children().size(), 2u);
  }
  // The strip is 0.2 high, so its middle at 0.1 - 1 = -0.9 rests it on the bottom edge, from -1 to
  // -0.8. The lower corner buttons share that band; z = -0.1 sets the strip farther from the
  // camera at z = 2.
  kolm::vec3f meta = translation_of(*child(c[9], 0));
  EXPECT_FLOAT_EQ(meta[1], 0.1f - 1.0f);
  EXPECT_FLOAT_EQ(meta[2], -0.1f);
  EXPECT_EQ(deref(child(c[9], 1)), &v.meta_zone_switch);
  EXPECT_EQ(v.clear_color(), v.params.gui_screen_color);
}

TEST(layout, CornerButtonsOfTheDefaultWindow) {
  gui_test_viewer v;
  v.create_gui();
  kolm::sg::node* menu = content(v.menu_switch);
  // A button is 0.3 W = 0.424242 wide and 0.2 high and touches the window's side: x = 0.707071 -
  // 0.212121 = 0.494949, y = -1 + 0.1 = -0.9. The second row stands 0.2 higher, at -0.7.
  struct row {
    const char* label;
    float x, y;
  } rows[] = {
      {"home", -0.494949f, -0.9f},
      {"back", 0.494949f, -0.9f},
      {"camera", 0.494949f, -0.7f},
      {"params", -0.494949f, -0.7f},
  };
  for (int i = 0; i < 4; ++i) {
    kolm::sg::node* sep = child(menu, std::size_t(i));
    kolm::vec3f t = translation_of(*child(sep, 0));
    EXPECT_NEAR(t[0], rows[i].x, 1e-5) << rows[i].label;
    EXPECT_NEAR(t[1], rows[i].y, 1e-5) << rows[i].label;
    tarn::sg::text_button* b =
        static_cast<tarn::sg::text_button*>(child(sep, 1)->cast(tarn::sg::text_button::s_class()));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(gui_test_viewer::label(*b), rows[i].label);
    EXPECT_NEAR(b->width.value(), 0.424242f, 1e-5);
    EXPECT_FLOAT_EQ(b->height.value(), 0.2f);
    EXPECT_EQ(b->back_color.value(), v.back_color);
    EXPECT_EQ(b->arm_color.value(), v.arm_color);
    EXPECT_FLOAT_EQ(b->height_factor.value(), 0.5f);
    EXPECT_EQ(b->cbks.callbacks().size(), 1u);
  }
}

TEST(layout, ImageButtonsGiveImageAndTextCorners) {
  gui_test_viewer v;
  v.params.image_buttons = true;
  v.create_gui();
  kolm::sg::node* b = child(child(content(v.menu_switch), 0), 1);
  tarn::sg::image_text_button* ib =
      static_cast<tarn::sg::image_text_button*>(b->cast(tarn::sg::image_text_button::s_class()));
  ASSERT_NE(ib, nullptr);
  EXPECT_EQ(ib->caption.strings.values(), std::vector<std::string>{"home"});
  EXPECT_FLOAT_EQ(ib->image_factor.value(), 0.6f);
  // the icons are missing here: one line each, the buttons built all the same
  EXPECT_TRUE(pw::test::contains(v.messages(), "go_home_large.jpg"));
}

// The list's height follows the number of visible rows, not of items, and is capped: 5 rows give
// 1.0, 10 rows only 1.58. With more items than visible rows the list also moves right, by 0.06 W =
// 0.084848.
TEST(layout, ListPanelRule) {
  struct row {
    unsigned int items, visible;
    float height, x;
  } rows[] = {
      {5, 5, 1.0f, 0.0f},
      {6, 5, 1.0f, 0.06f * W},
      {5, 10, 1.58f, 0.0f},
  };
  for (const row& r : rows) {
    gui_test_viewer v;
    v.params.list_visible_items = r.visible;
    v.home_items = r.items;
    // The stack owns the panel, and its last entry is the one laid out in the centre. It has to be
    // pushed before create_gui, which sizes it.
    v.panel_stack.emplace_back(v.create_home_menu());
    v.create_gui();
    kolm::sg::node* central = child(content(v.menu_switch), 4);
    tarn::sg::list* l = static_cast<tarn::sg::list*>(v.panel_stack.back().get());
    EXPECT_EQ(deref(child(central, 1)), l);
    EXPECT_NEAR(l->height.value(), r.height, 1e-5) << r.items << " " << r.visible;
    EXPECT_NEAR(l->width.value(), 0.6f * W, 1e-5);
    EXPECT_NEAR(l->arrow_width.value(), 0.1f * W, 1e-5);
    EXPECT_EQ(l->visible_items.value(), r.visible);
    EXPECT_TRUE(l->common_text_height.value());
    kolm::vec3f t = translation_of(*child(central, 0));
    EXPECT_NEAR(t[0], r.x, 1e-5);
    // Two rows of corner buttons reach up to -0.6, leaving -0.6 to 1 for the panel: its middle is
    // 0.2, and a height of 1.58 stays just within the 1.6 available.
    EXPECT_NEAR(t[1], 0.2f, 1e-5);
  }
}

// The rebuild sizes the top panel by its class. The viewer is reused, so each push covers the
// panel before it; the raw pointers stay valid since the stack keeps the older entries.
TEST(layout, CentralPanelByClass) {
  gui_test_viewer v;
  // an unknown class is not shown; the corner buttons are
  v.panel_stack.emplace_back(new kolm::sg::separator);
  v.create_gui();
  EXPECT_EQ(child(child(content(v.menu_switch), 4), 1), nullptr);
  EXPECT_NE(child(child(content(v.menu_switch), 0), 1), nullptr);

  kolm::sg::slider* s = new kolm::sg::slider;
  v.panel_stack.emplace_back(s);
  v.create_gui();
  EXPECT_NEAR(s->width.value(), 0.5f * W, 1e-5);
  EXPECT_FLOAT_EQ(s->height.value(), 0.1f);

  // a text button falls under the back area's row
  tarn::sg::text_button* t = new tarn::sg::text_button;
  v.panel_stack.emplace_back(t);
  v.create_gui();
  EXPECT_NEAR(t->width.value(), 0.5f * W, 1e-5);
  EXPECT_FLOAT_EQ(t->height.value(), 1.0f);
  EXPECT_EQ(deref(child(child(content(v.menu_switch), 4), 1)), t);

  // A null entry on top is accepted and treated like an unknown class, so the rebuild must test
  // the pointer before asking for its class.
  v.panel_stack.emplace_back(nullptr);
  v.create_gui();
  EXPECT_EQ(child(child(content(v.menu_switch), 4), 1), nullptr);
  v.panel_stack.pop_back();
}

TEST(layout, InputPanelsTakeTheirShareOfTheWindow) {
  const float H = 2.0f;
  using tarn::sg::colors;
  using tarn::sg::edvalop;
  using tarn::sg::entries;
  using tarn::sg::entry;
  using tarn::sg::keyboard;
  using tarn::sg::numeric;
  struct row {
    const char* name;
    std::function<kolm::sg::node*()> make;
    // Gets the base node and casts it by reference, so a wrong class throws and fails the test
    // instead of giving a null pointer.
    std::function<void(kolm::sg::node&)> check;
  };
  auto size_is = [](float w, float h, float want_w, float want_h) {
    EXPECT_NEAR(w, want_w, 1e-5);
    EXPECT_NEAR(h, want_h, 1e-5);
  };
  const row rows[] = {
      {"numeric", [] { return new numeric; },
       [&](kolm::sg::node& n) {
         auto& p = dynamic_cast<numeric&>(n);
         size_is(p.width.value(), p.height.value(), 0.5f * W, 0.5f * H);
         EXPECT_FLOAT_EQ(p.text_height_factor.value(), 0.9f);
       }},
      {"colors", [] { return new colors; },
       [&](kolm::sg::node& n) {
         auto& p = dynamic_cast<colors&>(n);
         size_is(p.width.value(), p.height.value(), 0.8f * W, 0.5f * H);
       }},
      {"keyboard", [] { return new keyboard; },
       [&](kolm::sg::node& n) {
         auto& p = dynamic_cast<keyboard&>(n);
         size_is(p.width.value(), p.height.value(), 0.98f * W, 0.5f * H);
         EXPECT_FLOAT_EQ(p.text_height_factor.value(), 0.5f);
       }},
      {"edvalop", [] { return new edvalop; },
       [&](kolm::sg::node& n) {
         auto& p = dynamic_cast<edvalop&>(n);
         size_is(p.width.value(), p.height.value(), 0.7f * W, 0.5f * H);
         // These sizes are shares of the window, not of the panel's own 0.7 W.
         size_is(p.numeric_width.value(), p.numeric_height.value(), W / 2, H / 2);
         size_is(p.list_width.value(), p.list_height.value(), W / 2, H / 2);
         EXPECT_NEAR(p.list_arrow_width.value(), 0.2f * H / 2, 1e-5);
       }},
      {"entry", [] { return new entry; },
       [&](kolm::sg::node& n) {
         auto& p = dynamic_cast<entry&>(n);
         size_is(p.width.value(), p.height.value(), 0.5f * W, 0.1f * H);
       }},
      {"entries", [] { return new entries; },
       [&](kolm::sg::node& n) {
         auto& p = dynamic_cast<entries&>(n);
         // laid out as a list first
         EXPECT_NEAR(p.width.value(), 0.6f * W, 1e-5);
         EXPECT_TRUE(p.common_text_height.value());
         size_is(p.numeric_width.value(), p.numeric_height.value(), W / 2, H / 2);
         size_is(p.keyboard_width.value(), p.keyboard_height.value(), 0.98f * W, H / 2);
         size_is(p.colors_width.value(), p.colors_height.value(), 0.8f * W, H / 2);
         // 0.8 W here, though an edvalop on the stack itself gets 0.7 W: the two widths are
         // separate values.
         size_is(p.edvalop_width.value(), p.edvalop_height.value(), 0.8f * W, H / 2);
         size_is(p.file_chooser_width.value(), p.file_chooser_height.value(), 0.8f * W, H / 2);
         size_is(p.list_width.value(), p.list_height.value(), W / 2, H / 2);
       }},
  };
  for (const row& r : rows) {
    // Failures inside size_is point at the same lines for each row, so the trace is what names the
    // panel.
    SCOPED_TRACE(r.name);
    gui_test_viewer v;
    v.panel_stack.emplace_back(r.make());
    v.create_gui();
    kolm::sg::node* central = child(content(v.menu_switch), 4);
    EXPECT_EQ(deref(child(central, 1)), v.panel_stack.back().get());
    r.check(*v.panel_stack.back());
  }
}

// The panel is a grid of 0.1 x 0.1 cells in the lower right corner: two nested translations
// followed by twelve cells, hence 14 children. Some cells hold members of the viewer, which a
// rebuild attaches again.
TEST(layout, CameraPanelCells) {
  gui_test_viewer v;
  v.create_gui();
  kolm::sg::node* cam = content(v.camera_panel_switch);
  // Shifts to the right edge and 0.15 up, then 0.15 to the left: the centre of a 3 x 3 block that
  // touches the window's edges, 0.557071 + 0.15 = 0.707071 and -0.85 - 0.15 = -1.
  EXPECT_NEAR(translation_of(*child(cam, 0))[0], W / 2, 1e-5);
  EXPECT_NEAR(translation_of(*child(cam, 0))[1], 0.15f - 1.0f, 1e-5);
  EXPECT_NEAR(translation_of(*child(cam, 1))[0], -0.15f, 1e-5);
  // centre cell (0.557071, -0.85)
  EXPECT_NEAR(W / 2 - 0.15f, 0.557071f, 1e-5);
  const float s = 0.1f;
  // Offsets from the centre cell, in build order. The column at -2 s lies left of the 3 x 3 block,
  // and the empty label at (-s, -s) belongs to rot90_button.
  struct row {
    float x, y;
    const char* label;
  } rows[] = {
      {0, s, ""},    {0, -s, ""},         {-s, 0, ""},          {s, 0, ""},
      {0, 0, "nil"}, {-s, s, "anim"},     {s, -s, "hide"},      {s, s, "reset"},
      {-s, -s, ""},  {-2 * s, s, "edit"}, {-2 * s, 0, "focal"}, {-2 * s, -s, "viewing"},
  };
  ASSERT_EQ(static_cast<kolm::sg::group*>(cam)->children().size(), 14u);
  for (int i = 0; i < 12; ++i) {
    kolm::sg::node* sep = child(cam, std::size_t(2 + i));
    // The centre cell needs no shift, so its separator has no matrix and the widget is child 0;
    // elsewhere it is child 1.
    kolm::sg::node* element = i == 4 ? deref(child(sep, 0)) : deref(child(sep, 1));
    ASSERT_NE(element, nullptr) << i;
    if (i != 4) {
      kolm::vec3f t = translation_of(*child(sep, 0));
      EXPECT_NEAR(t[0], rows[i].x, 1e-6) << i;
      EXPECT_NEAR(t[1], rows[i].y, 1e-6) << i;
    }
    kolm::sg::back_area* b = static_cast<kolm::sg::back_area*>(element->cast(kolm::sg::back_area::s_class()));
    ASSERT_NE(b, nullptr) << i;
    EXPECT_FLOAT_EQ(b->width.value(), s);
    EXPECT_FLOAT_EQ(b->height.value(), s);
    if (i < 4) {
      EXPECT_NE(element->cast(kolm::sg::arrow_button::s_class()), nullptr);
    } else {
      EXPECT_EQ(gui_test_viewer::label(*element), rows[i].label) << i;
    }
  }
  EXPECT_EQ(deref(child(child(cam, 6), 0)), &v.shift_button);
  EXPECT_EQ(deref(child(child(cam, 7), 1)), &v.anim_button);
  EXPECT_EQ(deref(child(child(cam, 10), 1)), &v.rot90_button);

  // a rebuild keeps the panel shown; icons swap the member twins
  v.camera_panel_switch.which = 0;
  v.params.image_buttons = true;
  v.clear_messages();
  v.create_gui();
  cam = content(v.camera_panel_switch);
  EXPECT_EQ(v.camera_panel_switch.which.value(), 0);
  EXPECT_EQ(deref(child(child(cam, 7), 1)), &v.anim_image_button);
  EXPECT_EQ(deref(child(child(cam, 10), 1)), &v.rot90_image_button);
  EXPECT_TRUE(v.rot90_image_button.img.value().is_empty());
  EXPECT_FALSE(pw::test::contains(v.messages(), "\"/\"."));  // the empty icon name gives no line
  // shift_button is attached by both rebuilds and still has one callback: a rebuild has to clear a
  // member's callbacks before adding its own, or they would pile up and run several times per
  // press.
  EXPECT_EQ(v.shift_button.cbks.callbacks().size(), 1u);
}

TEST(layout, ConsoleProgressAndMetaZone) {
  gui_test_viewer v;
  v.create_gui();
  EXPECT_NEAR(v.console.width.value(), 0.353535f, 1e-5);
  EXPECT_FLOAT_EQ(v.console.height.value(), 0.1f);
  kolm::vec3f t = translation_of(*child(content(v.console_switch), 0));
  // Half a width in from the left edge, -0.707071 + 0.176768 = -0.530303, and y = 1 - 0.05: the
  // console sits in the upper left corner.
  EXPECT_NEAR(t[0], -W / 2 + 0.353535f / 2, 1e-5);
  EXPECT_NEAR(t[1], 0.95f, 1e-5);
  EXPECT_EQ(v.console.cbks.callbacks().size(), 1u);
  EXPECT_NEAR(v.progress.width.value(), 0.8f * W, 1e-5);
  EXPECT_FLOAT_EQ(v.progress.height.value(), 0.1f);
  EXPECT_EQ(v.progress.color.value(), v.arm_color);
  EXPECT_EQ(deref(child(content(v.popup_switch), 0)), &v.popup_matrix);
  EXPECT_EQ(deref(child(content(v.popup_switch), 1)), &v.popup_list);

  ASSERT_EQ(v.meta_zone_switch.children().size(), 2u);
  kolm::sg::ghost* g =
      static_cast<kolm::sg::ghost*>(v.meta_zone_switch.children()[0]->cast(kolm::sg::ghost::s_class()));
  ASSERT_NE(g, nullptr);
  EXPECT_NEAR(g->width.value(), W, 1e-5);
  EXPECT_FLOAT_EQ(g->height.value(), 0.2f);
  EXPECT_EQ(gui_test_viewer::label(*v.meta_zone_switch.children()[1]), "scene to menu area (shown once)");

  v.params.console_scale = 2.0f;
  v.meta_zone_switch.which = 1;
  v.create_gui();
  EXPECT_NEAR(v.console.width.value(), 0.70707f, 1e-4);
  EXPECT_EQ(v.meta_zone_switch.which.value(), 1);
}

// The panel holds four sliders and an H button. The sliders parameter decides which sliders get a
// width; the others stay in the tree at width 0.
TEST(layout, SlidersPanel) {
  gui_test_viewer v;
  v.create_gui();
  kolm::sg::node* c = content(v.sliders_switch);
  ASSERT_EQ(static_cast<kolm::sg::group*>(c)->children().size(), 5u);
  // Two sliders share the bottom edge with 0.05 kept for the H button: (1.414141 - 0.05) / 2 =
  // 0.682071. Slider 0 is centred at -0.707071 + 0.341035 = -0.366035, slider 1 one width further
  // at 0.316035.
  const float w = 0.682071f;
  EXPECT_NEAR(v.slider_0.width.value(), w, 1e-5);
  EXPECT_NEAR(translation_of(*child(child(c, 0), 0))[0], -0.366035f, 1e-5);
  EXPECT_NEAR(translation_of(*child(child(c, 0), 0))[1], -0.975f, 1e-5);
  EXPECT_NEAR(translation_of(*child(child(c, 1), 0))[0], 0.316035f, 1e-5);
  EXPECT_NEAR(translation_of(*child(child(c, 4), 0))[0], 0.682071f, 1e-5);
  EXPECT_FLOAT_EQ(v.slider_2.width.value(), 0.0f);
  EXPECT_FLOAT_EQ(v.slider_0.height.value(), 0.05f);
  EXPECT_FLOAT_EQ(v.slider_0.knob_width.value(), 0.05f);
  EXPECT_EQ(v.slider_0.color.value(), v.arm_color);
  EXPECT_EQ(gui_test_viewer::label(*child(child(c, 4), 1)), "H");

  v.params.sliders = "2b_2v";
  v.create_gui();
  c = content(v.sliders_switch);
  // The vertical pair shares the right edge above the H button: (2 - 0.05) / 2 = 0.975 each, the
  // first centred at -0.95 + 0.4875 = -0.4625, the second at 0.5125.
  EXPECT_NEAR(v.slider_2.width.value(), 0.975f, 1e-5);
  kolm::sg::matrix* m = static_cast<kolm::sg::matrix*>(child(child(c, 2), 0)->cast(kolm::sg::matrix::s_class()));
  const kolm::mat4f& t = m->mtx.value();
  EXPECT_NEAR(t.value(0, 3), 0.682071f, 1e-5);
  EXPECT_NEAR(t.value(1, 3), -0.4625f, 1e-5);
  EXPECT_NEAR(t.value(1, 0), 1.0f, 1e-5);  // local x points up
  EXPECT_NEAR(translation_of(*child(child(c, 3), 0))[1], 0.5125f, 1e-5);

  // The value is matched exactly: 2B is not 2b. A value that fits no layout must also reset the
  // widths, as slider_0 still has one from the last rebuild.
  for (const char* other : {"2B", ""}) {
    v.params.sliders = other;
    v.create_gui();
    EXPECT_FLOAT_EQ(v.slider_0.width.value(), 0.0f) << other;
    EXPECT_FLOAT_EQ(v.slider_3.width.value(), 0.0f) << other;
  }
}

// Sizes depend on width over height, and pixel conversion on the window size, so a zero in either
// needs a guard. The results are only asked to be finite; no particular value is promised.
TEST(layout, ZeroSizedWindowGivesFiniteSizes) {
  for (auto size : {std::make_pair(0u, 0u), std::make_pair(700u, 0u), std::make_pair(0u, 990u)}) {
    gui_test_viewer v(size.first, size.second);
    v.home_items = 7;
    v.panel_stack.emplace_back(v.create_home_menu());
    v.create_gui();
    tarn::sg::list* l = static_cast<tarn::sg::list*>(v.panel_stack.back().get());
    EXPECT_TRUE(std::isfinite(l->width.value()));
    EXPECT_TRUE(std::isfinite(v.console.width.value()));
    EXPECT_TRUE(std::isfinite(v.slider_0.width.value()));
    float gx = 1, gy = 1;
    v.screen_to_gui(3, 4, gx, gy);
    EXPECT_TRUE(std::isfinite(gx) && std::isfinite(gy));
  }
}

}  // namespace
