// The scene and image popups end to end: a 400 x 400 viewer window on the
// fixture's Xvfb showing a 4 x 4 image, real keys and pointer through
// xdotool and the X11 dispatcher, the work queue and the frames read back.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "panels/tarn/colors.hpp"
#include "popup_image.hpp"
#include "sg/color.hpp"
#include "sg/event_dispatcher.hpp"
#include "sg/normal.hpp"
#include "support/fonts.hpp"
#include "support/gl_window.hpp"
#include "support/gui_window.hpp"
#include "support/pixels.hpp"
#include "support/private_xvfb.hpp"
#include "support/xvfb_env.hpp"
#include "viewer/tarn/gui_dispatcher.hpp"
#include "viewer/tarn/gui_viewer.hpp"
#include "viewer/tarn/image_popup.hpp"
#include "viewer/tarn/popup.hpp"
#include "widgets/tarn/image.hpp"
#include "widgets/tarn/text.hpp"

namespace {

using pw::test::image_separator;
using pw::test::rgb;

using window_viewer = pw::test::window_viewer<tarn::sg::gui_viewer>;

const rgb orange{0.996109f, 0.644541f, 0.0f};
const rgb texel_21{1.0f, 0.501961f, 0.0f};
const rgb red{1.0f, 0.0f, 0.0f};

class popups_window : public ::testing::Test {
 protected:
  popups_window() : w(400, 400, "pagewatch popups test"), v(out, w), d(w.session(), w.window(), v) {}

  void SetUp() override {
    ASSERT_TRUE(w.ok()) << w.messages();
    ASSERT_TRUE(fonts.ok());
    v.set_size(400, 400);
    // the scene as the application builds it: a 2D camera of height 2 (the
    // image of height 1 covers pixels 100 to 300, 50 per texel), the image,
    // the popup on the selection's releases, the image popup's provider
    kolm::sg::base_camera* cam = v.create_2D_camera(2.0f);
    v.scene_selection.add(cam);
    v.camera = cam;
    v._set_params_camera();
    v.scene_selection.add(image_separator(image, out));
    v.scene_selection.up_cbks.add(new tarn::cbk::popup(tarn::cbk::popup_show, v));
    v.popups.add(new tarn::cbk::image_popup(v));
    v.win_render();
  }

  std::string id() const { return std::to_string(w.window()); }

  // Dispatches the window's events, as the main loop does, until one of the
  // type has been handled; then runs the queued works.
  bool pump(int type) { return pw::test::pump_window(w.display(), d, v, type); }
  bool xdotool(const std::vector<std::string>& args) { return pw::test::xdotool(w.display(), args); }
  // window pixel (x, y), y from the bottom, in X's coordinates
  std::vector<std::string> at(int x, int y) const {
    return {"mousemove", "--sync", "--window", id(), std::to_string(x), std::to_string(pw::test::flip_y(400, y))};
  }
  bool move(int x, int y) {
    if (x == m_x && y == m_y) return true;
    m_x = x;
    m_y = y;
    return xdotool(at(x, y));
  }
  bool press(int x, int y) { return move(x, y) && xdotool({"mousedown", "1"}) && pump(ButtonPress); }
  bool release(int x, int y) { return move(x, y) && xdotool({"mouseup", "1"}) && pump(ButtonRelease); }
  bool click(int x, int y) { return press(x, y) && release(x, y); }
  bool drag(int x, int y) { return move(x, y) && pump(MotionNotify); }
  bool key(const std::string& name) { return w.key(name) && pump(KeyPress); }

  // Pixel of a point of the popup list, relative to its centre, in
  // interface units (200 pixels each in this window).
  void list_px(float dx, float dy, int& x, int& y) const { pw::test::popup_list_px(v, dx, dy, x, y); }
  // the middle of row i of the page shown: rows of 0.1 from the top, the
  // item column 0.8 wide at the left of the 1 x 0.5 list
  bool click_row(unsigned int i) {
    int x, y;
    list_px(-0.1f, 0.25f - 0.05f - 0.1f * float(i), x, y);
    return click(x, y);
  }
  // the arrow to the next page, in the arrow column at the right
  bool click_next_page() {
    int x, y;
    list_px(0.4f, -0.1f, x, y);
    return click(x, y);
  }
  std::vector<std::string> labels() const { return pw::test::popup_labels(v); }
  std::string console() const {
    const tarn::sg::text& t = v.console;
    return t.strings.values().empty() ? "" : t.strings.values().front();
  }
  kolm::sg::separator& image_sep() { return *static_cast<kolm::sg::separator*>(v.scene_selection.children()[1]); }
  kolm::sg::event_dispatcher& dispatcher() {
    return *static_cast<kolm::sg::event_dispatcher*>(image_sep().children()[3]);
  }
  // red somewhere in the two pixels just left of the image's left side
  bool red_frame_left() const {
    for (int x = 96; x < 100; ++x) {
      if (pw::test::color_near(v.frame, x, 200, red)) return true;
    }
    return false;
  }

  pw::test::build_fonts fonts;
  pw::test::gl_window w;
  std::ostringstream out;
  window_viewer v;
  tarn::X11::gui_dispatcher d;
  tarn::sg::image* image = nullptr;
  int m_x = -1, m_y = -1;
};

TEST_F(popups_window, PickingModeImagePopupAndPixelProbe) {
  ASSERT_TRUE(key("Escape"));  // the menu hidden: the scene shows
  ASSERT_EQ(v.menu_switch.which.value(), 1);
  ASSERT_TRUE(key("shift+Escape"));
  ASSERT_FALSE(v.viewing);
  v.win_render();
  EXPECT_TRUE(pw::test::color_near(v.frame, 225, 175, texel_21, 0.03f)) << pw::test::to_string(v.frame.at(225, 175));
  EXPECT_FALSE(red_frame_left());

  // a click on the image: its list at the pointer, drawn in the interface's colour
  ASSERT_TRUE(click(150, 250));
  ASSERT_EQ(v.popup_switch.which.value(), 0);
  EXPECT_EQ(labels(), (std::vector<std::string>{"tarn::sg::image", "move", "reset", "up", "top", "set back color",
                                                "show pixel", "delete"}));
  v.win_render();
  int lx, ly;
  list_px(-0.49f, 0.24f, lx, ly);  // just inside the top left corner
  EXPECT_NEAR(lx, 152, 2);
  EXPECT_NEAR(ly, 248, 2);
  EXPECT_TRUE(pw::test::color_near(v.frame, lx, ly - 15, orange)) << pw::test::to_string(v.frame.at(lx, ly - 15));

  // "show pixel" is on the second page
  ASSERT_TRUE(click_next_page());
  EXPECT_EQ(v.popup_list.start_item, 5u);
  v.win_render();
  ASSERT_TRUE(click_row(1));
  EXPECT_EQ(v.popup_switch.which.value(), 1);
  ASSERT_EQ(dispatcher().cbks().callbacks().size(), 1u);
  v.win_render();
  EXPECT_TRUE(red_frame_left());

  // a drag over texel (2, 1): its bytes in the console, shown at the top left
  EXPECT_FALSE(pw::test::color_near(v.frame, 5, 395, orange));
  ASSERT_TRUE(press(125, 125));
  ASSERT_TRUE(drag(225, 175));
  EXPECT_EQ(console(), "1 0.501961 0");
  EXPECT_EQ(v.console_switch.which.value(), 0);
  v.win_render();
  EXPECT_TRUE(pw::test::color_near(v.frame, 5, 395, orange)) << pw::test::to_string(v.frame.at(5, 395));
  ASSERT_TRUE(drag(50, 50));
  EXPECT_EQ(console(), "not in image");
  ASSERT_TRUE(release(50, 50));  // beside the image: no popup
  EXPECT_EQ(v.popup_switch.which.value(), 1);
}

TEST_F(popups_window, AnItemUsedAfterTheImageWasReplacedDoesNothing) {
  ASSERT_TRUE(key("Escape"));
  ASSERT_TRUE(key("shift+Escape"));
  ASSERT_TRUE(click(150, 250));
  ASSERT_EQ(v.popup_switch.which.value(), 0);
  ASSERT_TRUE(click_next_page());
  v.win_render();

  // a refresh replaces the image while the popup is open
  kolm::sg::node* old = &image_sep();
  ASSERT_TRUE(v.scene_selection.replace(old, image_separator(image, out), true));
  v.win_render();
  std::size_t panels = v.panel_stack.size();
  ASSERT_TRUE(click_row(1));  // "show pixel" of the old image
  EXPECT_EQ(v.popup_switch.which.value(), 1);
  EXPECT_TRUE(dispatcher().cbks().empty());
  EXPECT_FALSE(image->show_frame.value());
  EXPECT_EQ(v.panel_stack.size(), panels);
  v.win_render();
  EXPECT_FALSE(red_frame_left());

  // the new image has a popup of its own, whose probe works
  ASSERT_TRUE(click(150, 250));
  ASSERT_TRUE(click_next_page());
  v.win_render();
  ASSERT_TRUE(click_row(1));
  ASSERT_EQ(dispatcher().cbks().callbacks().size(), 1u);
  ASSERT_TRUE(press(125, 125));
  ASSERT_TRUE(drag(225, 175));
  EXPECT_EQ(console(), "1 0.501961 0");
  ASSERT_TRUE(release(225, 175));

  // "set back color" of an image replaced before the chooser's Ok: the Ok
  // closes the menu and colours nothing
  ASSERT_EQ(v.popup_switch.which.value(), 0);
  ASSERT_TRUE(click_next_page());
  v.win_render();
  ASSERT_TRUE(click_row(0));
  ASSERT_EQ(v.menu_switch.which.value(), 0);
  ASSERT_TRUE(v.scene_selection.replace(&image_sep(), image_separator(image, out), true));
  tarn::sg::colors* chooser = kolm::cast<kolm::sg::node, tarn::sg::colors>(*v.panel_stack.back());
  ASSERT_NE(chooser, nullptr);
  chooser->value = "0 0 1 blue";
  v.add_work_cbks(chooser->cbks.callbacks(), true);
  for (int i = 0; i < 20 && !v.works().empty(); ++i) v.do_works();
  EXPECT_EQ(v.menu_switch.which.value(), 1);
  EXPECT_EQ(image->back_color.value(), kolm::colorf(1, 1, 1));
  v.win_render();
  EXPECT_TRUE(pw::test::color_near(v.frame, 225, 175, texel_21, 0.03f));
}

}  // namespace
