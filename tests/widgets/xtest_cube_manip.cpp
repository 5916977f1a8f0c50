// A manipulated box drawn for real through the OpenGL back end on the
// fixture's Xvfb: the handles appear in dimgrey where their geometry puts
// them, the one pressed in lightgrey, and they follow a drag.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "core/colorf.hpp"
#include "core/vec.hpp"
#include "sg/camera.hpp"
#include "sg/color.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/matrix.hpp"
#include "sg/tarn/viewer.hpp"
#include "support/gl_window.hpp"
#include "support/pixels.hpp"
#include "support/recording_alert.hpp"
#include "widgets/cube.hpp"
#include "widgets/cube_manip.hpp"
#include "widgets/move_manip.hpp"
#include "widgets/selection.hpp"

namespace {

using pw::test::color_near;
using pw::test::pixels;
using pw::test::region_near;
using pw::test::rgb;
namespace sg = kolm::sg;

// 300 x 400 under an orthographic camera of height 2: 200 pixels a unit,
// the origin at pixel (150, 200).
const unsigned W = 300;
const unsigned H = 400;
const rgb dimgrey{0.410163f, 0.410163f, 0.410163f};
const rgb lightgrey{0.824231f, 0.824231f, 0.824231f};
const rgb red{1, 0, 0};
const rgb blue{0, 0, 1};

int px(float x) { return int(std::floor(150 + x * 200)); }
int py(float y) { return int(std::floor(200 + y * 200)); }

class manip_window : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.ok()) << w.messages();
    v.clear_color() = kolm::colorf(0, 0, 1);
    sel = new sg::selection;
    v.root().add(sel);
    sg::ortho* camera = new sg::ortho;
    camera->height = 2.0f;
    camera->position = kolm::vec3f(0, 0, 5);
    sel->add(camera);
    sel->add(new sg::matrix);
    sg::color* c = new sg::color;
    c->rgb = kolm::colorf(1, 0, 0);
    sel->add(c);
    object = new sg::cube;
    sel->add(object);
    sel->down_cbks.add(new kolm::cbk::move_manip(1, alert, out, *sel, false));
    ASSERT_TRUE(kolm::cbk::move_manip::toggle_manip(alert, out, *sel, *object, false)) << out.str();
    manip = static_cast<sg::cube_manip*>(sel->children()[1]->cast("kolm::sg::cube_manip"));
    ASSERT_NE(manip, nullptr);
  }
  pixels frame() {
    v.render();
    return pixels::from_gl(0, 0, W, H);
  }
  bool send(const sg::event& e) {
    sg::event_action a(out, W, H, e);
    sel->event(a);
    return a.done();
  }
  // the 5 x 5 pixels around the scene point
  ::testing::AssertionResult shows(const pixels& p, float x, float y, const rgb& c) {
    return region_near(p, px(x) - 2, py(y) - 2, 5, 5, c);
  }

  pw::test::gl_window w{W, H};
  std::ostringstream out;
  pw::test::recording_alert alert;
  tarn::sg::viewer v{out, W, H};
  sg::selection* sel = nullptr;
  sg::cube* object = nullptr;
  sg::cube_manip* manip = nullptr;
};

TEST_F(manip_window, handles_are_dimgrey_where_the_geometry_puts_them) {
  pixels p = frame();
  ASSERT_FALSE(p.empty());
  // the handle box is 1.1 wide around the unit box: front corners at +-0.55
  EXPECT_TRUE(shows(p, 0.55f, 0.55f, dimgrey));    // corner 0
  EXPECT_TRUE(shows(p, -0.55f, 0.55f, dimgrey));   // corner 1
  EXPECT_TRUE(shows(p, 0.55f, -0.55f, dimgrey));   // corner 2
  EXPECT_TRUE(shows(p, -0.55f, -0.55f, dimgrey));  // corner 4
  EXPECT_TRUE(shows(p, 0.2f, 0.55f, dimgrey));     // edge 8
  EXPECT_TRUE(shows(p, -0.3f, -0.55f, dimgrey));   // edge 9
  EXPECT_TRUE(shows(p, -0.55f, 0.25f, dimgrey));   // edge 10
  EXPECT_TRUE(shows(p, 0.55f, -0.25f, dimgrey));   // edge 11
  EXPECT_TRUE(shows(p, 0, 0, dimgrey));            // face 25, over the box
  // the box itself between the handles, nothing outside the handle box
  EXPECT_TRUE(shows(p, 0.3f, 0.3f, red));
  EXPECT_TRUE(shows(p, -0.2f, -0.35f, red));
  EXPECT_TRUE(shows(p, 0.66f, 0.66f, blue));
  EXPECT_TRUE(shows(p, 0, 0.66f, blue));
  // beside a corner, past its 0.044 half size
  EXPECT_TRUE(color_near(p, px(0.55f) + 10, py(0.55f), blue));
  EXPECT_EQ(out.str(), "");
}

TEST_F(manip_window, the_pressed_handle_is_lightgrey_and_follows_the_drag) {
  frame();
  ASSERT_TRUE(send(sg::down_event(px(0), py(0))));  // face 25
  ASSERT_EQ(manip->active_node, &manip->face_handles[5]);
  pixels p = frame();
  EXPECT_TRUE(shows(p, 0, 0, lightgrey));
  EXPECT_TRUE(shows(p, 0.55f, 0.55f, dimgrey));
  EXPECT_TRUE(shows(p, 0.2f, 0.55f, dimgrey));

  // 20 pixels right: 3 x 20 / 500 of the handle box's diagonal 1.1 sqrt(3)
  ASSERT_TRUE(send(sg::move_event(px(0) + 20, py(0), px(0), py(0), true)));
  const float dx = 3.0f * 20.0f / 500.0f * 1.1f * std::sqrt(3.0f);
  p = frame();
  EXPECT_TRUE(shows(p, dx, 0, lightgrey));
  EXPECT_TRUE(shows(p, dx - 0.55f, 0.55f, dimgrey));
  EXPECT_TRUE(shows(p, dx - 0.55f, 0.0f, dimgrey));  // edge 10, moved along
  EXPECT_TRUE(shows(p, 0, 0, red));                  // the box moved along
  EXPECT_TRUE(shows(p, -0.55f, 0.25f, blue));        // where edge 10 was

  // the release ends the drag: every handle dimgrey again
  ASSERT_TRUE(send(sg::up_event(px(dx), py(0))));
  p = frame();
  EXPECT_TRUE(shows(p, dx, 0, dimgrey));
}

}  // namespace
