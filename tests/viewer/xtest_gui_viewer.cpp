// The viewer frame end to end: a 700 x 990 window on the fixture's Xvfb,
// real pointer clicks and keys through xdotool, the X11 dispatcher, the work
// queue and the frames read back.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstdio>
#include <string>
#include <vector>

#include "data/tarn/jpeg.hpp"
#include "data/tarn/png.hpp"
#include "support/files.hpp"
#include "support/fonts.hpp"
#include "support/gl_window.hpp"
#include "support/gui_window.hpp"
#include "support/pixels.hpp"
#include "support/private_xvfb.hpp"
#include "support/xvfb_env.hpp"
#include "viewer/tarn/gui_dispatcher.hpp"
#include "viewer/tarn/gui_viewer.hpp"

namespace {

using pw::test::rgb;

// counts the presses of one home-menu item
class item_cbk : public kolm::sg::cbk {
 public:
  item_cbk(std::vector<int>& hits, std::size_t index) : m_hits(&hits), m_index(index) {}
  int action() override {
    ++(*m_hits)[m_index];
    return 1;
  }
  kolm::sg::cbk* copy() const override { return new item_cbk(*this); }

 private:
  std::vector<int>* m_hits;
  std::size_t m_index;
};

// The window's viewer, whose home menu counts the presses of its items.
class window_viewer : public pw::test::window_viewer<tarn::sg::gui_viewer> {
 public:
  using pw::test::window_viewer<tarn::sg::gui_viewer>::window_viewer;
  kolm::sg::node* create_home_menu() override {
    ++home_menus;
    tarn::sg::list* l = new tarn::sg::list;
    l->back_color = back_color;
    l->arm_color = arm_color;
    for (std::size_t i = 0; i < hits.size(); ++i) l->add("item " + std::to_string(i), new item_cbk(hits, i), false);
    return l;
  }
  int home_menus = 0;
  std::vector<int> hits = std::vector<int>(5, 0);
};

const rgb orange{0.996109f, 0.644541f, 0.0f};
const rgb yellow{1.0f, 1.0f, 0.0f};
const rgb salmon{0.976577f, 0.500008f, 0.445319f};
const rgb white{1.0f, 1.0f, 1.0f};

// pixels of a 700 x 990 window: 495 per interface unit, y from the bottom
const int home_x = 105, corner_y = 49, second_row_y = 148;
const int list_x = 350;
int item_y(int i) { return 792 - 99 * i; }

class gui_viewer_window : public ::testing::Test {
 protected:
  gui_viewer_window() : w(700, 990, "pagewatch viewer test"), v(out, w), d(w.session(), w.window(), v) {}

  void SetUp() override {
    ASSERT_TRUE(w.ok()) << w.messages();
    ASSERT_TRUE(fonts.ok());
    v.set_size(700, 990);
    // the application starts with its home menu
    kolm::sg::cbk* home = v.create_gui_cbk(kolm::sg::action_home);
    home->action();
    delete home;
    v.win_render();
  }

  std::string id() const { return std::to_string(w.window()); }
  int top(int y) const { return pw::test::flip_y(v.wh(), y); }

  // Dispatches the window's events, as the main loop does, until one of the
  // type has been handled; then runs the queued works.
  bool pump(int type) {
    return pw::test::pump_window(w.display(), d, v, type, [this](XEvent& e) {
      // the main loop swaps width and height on F1
      if (e.type == KeyPress) {
        KeySym key = NoSymbol;
        XLookupString(&e.xkey, nullptr, 0, &key, nullptr);
        if (key == XK_F1) w.session().set_window_size(w.window(), v.wh(), v.ww());
      }
    });
  }
  bool xdotool(const std::vector<std::string>& args) { return pw::test::xdotool(w.display(), args); }
  // the pointer to (x, y) then the button, in one xdotool run: the server
  // takes its requests in order. Without --sync, which would wait for a
  // motion that does not come when the pointer is there already.
  bool button(int x, int y, const char* what, int type) {
    std::vector<std::string> args;
    if (x != m_x || y != m_y) {
      args = {"mousemove", "--window", id(), std::to_string(x), std::to_string(top(y))};
      m_x = x;
      m_y = y;
    }
    args.push_back(what);
    args.push_back("1");
    return xdotool(args) && pump(type);
  }
  bool press(int x, int y) { return button(x, y, "mousedown", ButtonPress); }
  bool release(int x, int y) { return button(x, y, "mouseup", ButtonRelease); }
  bool click(int x, int y) { return press(x, y) && release(x, y); }
  bool key(const std::string& name) { return w.key(name) && pump(KeyPress); }

  pw::test::build_fonts fonts;
  pw::test::gl_window w;
  std::ostringstream out;
  window_viewer v;
  tarn::X11::gui_dispatcher d;
  int m_x = -1, m_y = -1;
};

TEST_F(gui_viewer_window, CornerButtonsAndTheListWhereTheGeometrySays) {
  // the backs of the corner buttons, beside their labels
  EXPECT_TRUE(pw::test::color_near(v.frame, 10, corner_y, orange));
  EXPECT_TRUE(pw::test::color_near(v.frame, 690, second_row_y, orange));
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(click(list_x, item_y(i)));
    EXPECT_EQ(v.hits[std::size_t(i)], 1) << i;
  }
  ASSERT_TRUE(click(home_x, corner_y));
  EXPECT_EQ(v.home_menus, 2);
  ASSERT_TRUE(click(595, corner_y));  // back with one panel: nothing
  EXPECT_EQ(v.panel_stack.size(), 1u);
  ASSERT_TRUE(click(home_x, second_row_y));  // params: the parameters form on top
  ASSERT_EQ(v.panel_stack.size(), 2u);
  EXPECT_NE(v.panel_stack.back()->cast("tarn::sg::entries"), nullptr);
  ASSERT_TRUE(click(595, corner_y));  // back: the home menu again
  EXPECT_EQ(v.panel_stack.size(), 1u);
  ASSERT_TRUE(click(595, second_row_y));  // camera: menu hidden, camera panel shown
  EXPECT_EQ(v.menu_switch.which.value(), 1);
  EXPECT_EQ(v.camera_panel_switch.which.value(), 0);
  v.win_render();
  EXPECT_TRUE(pw::test::color_near(v.frame, 10, second_row_y, white));
  // the camera panel's "hide" cell: (W/2 - 0.5s, 0.5s - H/2) is pixel (675, 25)
  ASSERT_TRUE(click(675, 25));
  EXPECT_EQ(v.camera_panel_switch.which.value(), 1);
}

TEST_F(gui_viewer_window, APressArmsAndAReleaseElsewhereDisarms) {
  ASSERT_TRUE(press(home_x, corner_y));
  v.win_render();
  EXPECT_TRUE(pw::test::color_near(v.frame, 10, corner_y, yellow));
  ASSERT_TRUE(release(350, 300));  // on the background
  v.win_render();
  EXPECT_TRUE(pw::test::color_near(v.frame, 10, corner_y, orange));
  EXPECT_EQ(v.home_menus, 1);
  EXPECT_TRUE(v.armed_buttons.empty());

  // a release over another button runs that button's callbacks
  ASSERT_TRUE(press(home_x, corner_y));
  ASSERT_TRUE(release(list_x, item_y(2)));
  EXPECT_EQ(v.hits[2], 1);
  EXPECT_EQ(v.home_menus, 1);
}

TEST_F(gui_viewer_window, TabOrderAndReturn) {
  ASSERT_TRUE(key("Tab"));
  EXPECT_EQ(v.focus, 0);
  EXPECT_TRUE(pw::test::color_near(v.frame, 10, corner_y, yellow));  // home
  ASSERT_TRUE(key("Tab"));
  EXPECT_TRUE(pw::test::color_near(v.frame, 10, corner_y, orange));
  EXPECT_TRUE(pw::test::color_near(v.frame, 690, corner_y, yellow));  // back
  ASSERT_TRUE(key("shift+Tab"));                                      // Shift+Tab comes as ISO_Left_Tab
  EXPECT_EQ(v.focus, 0);
  ASSERT_TRUE(key("Return"));
  EXPECT_EQ(v.home_menus, 2);
  EXPECT_EQ(v.focus, -1);
  // after the four corners come the items of the list
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(key("Tab"));
  ASSERT_TRUE(key("Return"));
  EXPECT_EQ(v.hits[0], 1);
}

TEST_F(gui_viewer_window, EscapeShowsAndHidesTheMenu) {
  ASSERT_TRUE(key("Escape"));  // no camera: the menu stays
  EXPECT_EQ(v.menu_switch.which.value(), 0);
  kolm::sg::base_camera* c = v.create_2D_camera(1);
  v.scene_selection.add(c);
  v.camera = c;
  ASSERT_TRUE(key("Escape"));
  EXPECT_EQ(v.menu_switch.which.value(), 1);
  EXPECT_TRUE(pw::test::color_near(v.frame, 10, second_row_y, white));
  ASSERT_TRUE(key("Escape"));
  EXPECT_EQ(v.menu_switch.which.value(), 0);
  EXPECT_TRUE(pw::test::color_near(v.frame, 10, second_row_y, orange));
  ASSERT_TRUE(key("shift+Escape"));
  EXPECT_FALSE(v.viewing);
}

TEST_F(gui_viewer_window, AWarningReplacesTheOneOnTopAndAPressDismissesIt) {
  const std::size_t under = v.panel_stack.size();
  v.map_warn("first", true);
  v.map_warn("second", true);
  ASSERT_EQ(v.panel_stack.size(), under + 1);
  v.win_render();
  // a one-item list in the middle of the menu area, salmon
  EXPECT_TRUE(pw::test::color_near(v.frame, list_x - 150, item_y(0), salmon));
  ASSERT_TRUE(click(list_x, item_y(0)));
  ASSERT_EQ(v.panel_stack.size(), under);
  v.win_render();
  EXPECT_TRUE(pw::test::color_near(v.frame, list_x - 150, item_y(0), orange))
      << pw::test::to_string(v.frame.at(list_x - 150, item_y(0)));
}

// The refresh's banner lies across the top of the window, over the menu and
// over the scene; the stale mark dims the scene inside a salmon frame and is
// not drawn over the menu.
TEST_F(gui_viewer_window, TheBannerAndTheStaleMark) {
  const rgb notice{0.593759f, 0.980484f, 0.593759f};
  v.set_banner("x", true);
  v.win_render();
  EXPECT_TRUE(pw::test::color_near(v.frame, 20, 940, salmon)) << pw::test::to_string(v.frame.at(20, 940));
  // the menu below it is still there
  EXPECT_TRUE(pw::test::color_near(v.frame, list_x - 150, item_y(0), orange));
  v.set_banner("x", false);
  v.hide_main_menu();
  v.win_render();
  EXPECT_TRUE(pw::test::color_near(v.frame, 20, 940, notice));
  EXPECT_TRUE(pw::test::color_near(v.frame, 350, 495, white));
  v.clear_banner();
  v.win_render();
  EXPECT_TRUE(pw::test::color_near(v.frame, 20, 940, white)) << pw::test::to_string(v.frame.at(20, 940));
  v.set_stale_mark(true);
  v.win_render();
  rgb dimmed = v.frame.at(350, 495);
  EXPECT_LT(dimmed.r, 0.8f) << pw::test::to_string(dimmed);
  EXPECT_GT(dimmed.r, 0.3f) << pw::test::to_string(dimmed);
  EXPECT_TRUE(pw::test::color_near(v.frame, 4, 495, salmon)) << pw::test::to_string(v.frame.at(4, 495));
  EXPECT_TRUE(pw::test::color_near(v.frame, 350, 985, salmon)) << pw::test::to_string(v.frame.at(350, 985));
  v.show_main_menu();
  v.win_render();
  EXPECT_TRUE(pw::test::color_near(v.frame, 4, 495, white)) << pw::test::to_string(v.frame.at(4, 495));
  v.hide_main_menu();
  v.set_stale_mark(false);
  v.win_render();
  EXPECT_TRUE(pw::test::color_near(v.frame, 350, 495, white));
}

TEST_F(gui_viewer_window, F1SwapsTheGeometry) {
  ASSERT_TRUE(key("F1"));
  // the ConfigureNotify of the new size
  ASSERT_TRUE(pump(ConfigureNotify));
  m_x = m_y = -1;
  ASSERT_EQ(v.ww(), 990u);
  ASSERT_EQ(v.wh(), 700u);
  v.win_render();
  // 350 px per unit: the home button's centre (-0.99, -0.9) is pixel (148, 35)
  EXPECT_TRUE(pw::test::color_near(v.frame, 5, 35, orange));
  ASSERT_TRUE(click(148, 35));
  EXPECT_EQ(v.home_menus, 2);
  ASSERT_TRUE(click(990 - 148, 35 + 70));  // camera
  EXPECT_EQ(v.menu_switch.which.value(), 1);
}

TEST_F(gui_viewer_window, TheCloseRequestComesBackAsTheExitMessage) {
  XEvent e{};
  e.type = ClientMessage;
  e.xclient.window = w.window();
  e.xclient.message_type = XInternAtom(w.display(), "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(w.session().wm_delete_window());
  EXPECT_TRUE(d.dispatch(e));
  XEvent back;
  ASSERT_TRUE(pw::test::wait_event(w.display(), w.window(), ClientMessage, back));
  EXPECT_TRUE(w.session().is_exit_steer(back));
  EXPECT_FALSE(d.dispatch(back));
  // another window's events are not taken
  XEvent other{};
  other.type = Expose;
  other.xany.window = w.window() + 1;
  EXPECT_FALSE(d.dispatch(other));
}

TEST_F(gui_viewer_window, CapturesAreWrittenWholeAndReadBack) {
  pw::test::temp_dir dir;
  v.out_dir() = dir.path();
  v.capture_jpg = true;
  v.capture_png = true;
  v.win_render();
  unsigned int width = 0, height = 0, bpp = 0;
  unsigned char* png = tarn::png::read(out, dir.file("out.png"), width, height, bpp);
  ASSERT_NE(png, nullptr) << out.str();
  EXPECT_EQ(width, 700u);
  EXPECT_EQ(height, 990u);
  EXPECT_EQ(bpp, 3u);
  const unsigned char* p = png + (std::size_t(corner_y) * width + 10) * 3;  // bottom row first
  EXPECT_NEAR(p[0], 254, 2);
  EXPECT_NEAR(p[1], 164, 2);
  EXPECT_NEAR(p[2], 0, 2);
  delete[] png;
  unsigned char* jpg = tarn::jpeg::read(out, dir.file("out.jpg"), width, height, bpp);
  ASSERT_NE(jpg, nullptr);
  EXPECT_EQ(width, 700u);
  delete[] jpg;
  // nothing but the two files: the temporary ones were renamed
  ASSERT_EQ(pw::test::run_program({"sh", "-c", "test $(ls -A " + dir.path() + " | wc -l) -eq 2"}), 0);
  EXPECT_FALSE(v.capture_jpg || v.capture_png);
}

// A write that fails half way (here the file size limit, as a full disk
// would) leaves the image that was there and no temporary file.
TEST_F(gui_viewer_window, AFailedWriteKeepsThePreviousCapture) {
  pw::test::temp_dir dir;
  v.out_dir() = dir.path();
  pw::test::write_file(dir.file("out.png"), "previous");
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  v.capture_png = true;
  v.win_render();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_NE(out.str().find("tarn::png::write : can't write file \"" + dir.file("out.png") + "\"."), std::string::npos)
      << out.str();
  EXPECT_EQ(pw::test::read_file(dir.file("out.png")), "previous");
  ASSERT_EQ(pw::test::run_program({"sh", "-c", "test $(ls -A " + dir.path() + " | wc -l) -eq 1"}), 0);
}

TEST_F(gui_viewer_window, ACaptureFailureWarnsAndQueuesAOneShotWork) {
  v.out_dir() = "/nonexistent-dir-of-pagewatch";
  v.capture_jpg = true;
  v.capture_png = true;
  std::size_t panels = v.panel_stack.size();
  v.win_render();
  std::string path = "\"/nonexistent-dir-of-pagewatch/out.jpg\"";
  EXPECT_NE(out.str().find("tarn::jpeg::write : can't open file " + path + "."), std::string::npos) << out.str();
  EXPECT_EQ(v.panel_stack.size(), panels + 1);
  EXPECT_TRUE(v.capture_png);  // waits for the next frame
  ASSERT_EQ(v.works().size(), 1u);
  EXPECT_TRUE(v.works()[0]->single_shot());
  v.do_works();
  EXPECT_TRUE(v.works().empty());  // the loop does not poll forever
  v.win_render();
  EXPECT_NE(out.str().find("tarn::png::write : can't open file"), std::string::npos);
  EXPECT_FALSE(v.capture_png);
}

}  // namespace
