// The plots dialogs end to end: a 700 x 990 plots viewer window on the
// fixture's Xvfb holding the scene plots, real pointer and keys through
// xdotool and the X11 dispatcher, the work queue and the frames read back.
// The grid's popup opens its layout dialog, whose grid form makes it 2 x 2.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/tarn/plots_popup.hpp"
#include "app/tarn/plots_viewer.hpp"
#include "panels/tarn/entries.hpp"
#include "plot/tarn/plots.hpp"
#include "sg/pick_action.hpp"
#include "support/fonts.hpp"
#include "support/gl_window.hpp"
#include "support/gui_window.hpp"
#include "support/pixels.hpp"
#include "support/private_xvfb.hpp"
#include "support/xvfb_env.hpp"
#include "viewer/tarn/gui_dispatcher.hpp"
#include "widgets/tarn/text.hpp"

namespace {

using window_viewer = pw::test::window_viewer<tarn::sg::plots_viewer>;

const int W = 700, H = 990;

class plots_dialogs_window : public ::testing::Test {
 protected:
  plots_dialogs_window() : w(W, H, "pagewatch plots dialogs test"), v(out, w), d(w.session(), w.window(), v) {}

  void SetUp() override {
    ASSERT_TRUE(w.ok()) << w.messages();
    ASSERT_TRUE(fonts.ok());
    v.set_size(W, H);
    grid = v.evd_get_plots();
    ASSERT_NE(grid, nullptr);
    // the event-display scene has the scene popup on its releases; the
    // grid's provider is added as the application registers it
    v.popups.add(new tarn::cbk::plots_popup(tarn::cbk::plots_popup::provider, v));
    v.win_render();
  }

  std::string id() const { return std::to_string(w.window()); }

  // Dispatches the window's events, as the main loop does, until one of the
  // type has been handled; then runs the queued works.
  bool pump(int type) {
    bool seen = pw::test::pump_window(w.display(), d, v, type);
    v.win_render();
    return seen;
  }
  bool xdotool(const std::vector<std::string>& args) { return pw::test::xdotool(w.display(), args); }
  // window pixel (x, y), y from the bottom
  bool click(int x, int y) {
    if (!xdotool({"mousemove", "--sync", "--window", id(), std::to_string(x), std::to_string(pw::test::flip_y(H, y))}))
      return false;
    return xdotool({"mousedown", "1"}) && pump(ButtonPress) && xdotool({"mouseup", "1"}) && pump(ButtonRelease);
  }
  bool key(const std::string& name) { return w.key(name) && pump(KeyPress); }

  // Pixel of a point of the popup list, relative to its centre, in
  // interface units (495 pixels each in this window).
  void list_px(float dx, float dy, int& x, int& y) const { pw::test::popup_list_px(v, dx, dy, x, y); }
  // the middle of row i of the popup page shown: rows of 0.1 from the top,
  // the item column at the left of the list
  bool click_popup_row(unsigned int i) {
    int x, y;
    list_px(-0.1f, 0.25f - 0.05f - 0.1f * float(i), x, y);
    return click(x, y);
  }
  bool click_popup_next_page() {
    const float width = 0.5f * 2.0f * float(W) / float(H);
    int x, y;
    list_px(width / 2.0f - 0.05f, -0.1f, x, y);
    return click(x, y);
  }
  std::vector<std::string> popup_labels() const { return pw::test::popup_labels(v); }
  // The pixel of the interface's text button of that label, looked for up
  // the window's middle column by picking as the viewer picks a release.
  bool find_button(const std::string& label, int& x, int& y) {
    x = W / 2;
    for (y = 0; y < H; y += 4) {
      kolm::sg::pick_action a(out, W, H, x - 1.0f, x + 1.0f, y - 1.0f, y + 1.0f);
      a.set_stop_at_first(true);
      v.gui_selection.pick(a);
      kolm::sg::node* n = a.picked_node();
      const tarn::sg::text* t = n ? static_cast<const tarn::sg::text*>(n->cast(tarn::sg::text::s_class())) : nullptr;
      if (t && !t->strings.values().empty() && t->strings.values().front() == label) return true;
    }
    return false;
  }

  pw::test::build_fonts fonts;
  pw::test::gl_window w;
  std::ostringstream out;
  window_viewer v;
  tarn::X11::gui_dispatcher d;
  tarn::sg::plots* grid = nullptr;
};

// red within 4 pixels of (x, y)
bool red_near(const pw::test::pixels& p, int x, int y) {
  const pw::test::rgb red{1.0f, 0.0f, 0.0f};
  for (int dy = -4; dy <= 4; ++dy) {
    for (int dx = -4; dx <= 4; ++dx) {
      if (p.inside(x + dx, y + dy) && pw::test::color_near(p, x + dx, y + dy, red, 0.1f)) return true;
    }
  }
  return false;
}

TEST_F(plots_dialogs_window, PopupLayoutDialogAndATwoByTwoGridDrawn) {
  ASSERT_TRUE(key("Escape"));  // the menu hidden: the scene shows
  ASSERT_EQ(v.menu_switch.which.value(), 1);
  ASSERT_TRUE(key("shift+Escape"));  // picking mode
  ASSERT_FALSE(v.viewing);

  // a click on the grid: its popup, the provider's items after the viewer's
  ASSERT_TRUE(click(W / 2, H / 2));
  ASSERT_EQ(v.popup_switch.which.value(), 0);
  EXPECT_EQ(popup_labels(),
            (std::vector<std::string>{"tarn::sg::plots", "move", "reset", "up", "top", "toggle border", "layout",
                                      "current edit", "current clear", "as scene plots", "delete"}));
  // "layout" is the second row of the second page
  ASSERT_TRUE(click_popup_next_page());
  ASSERT_EQ(v.popup_list.start_item, 5u);
  ASSERT_TRUE(click_popup_row(1));
  EXPECT_EQ(v.popup_switch.which.value(), 1);
  // the layout menu, shown in the main menu; its "toggle border" frames the
  // current region in red and leaves the menu shown
  ASSERT_EQ(v.menu_switch.which.value(), 0);
  int x, y;
  ASSERT_TRUE(find_button("toggle border", x, y));
  ASSERT_TRUE(click(x, y));
  EXPECT_TRUE(grid->current_border.value());
  ASSERT_EQ(v.menu_switch.which.value(), 0);
  ASSERT_TRUE(find_button("set grid", x, y));
  ASSERT_TRUE(click(x, y));
  tarn::sg::entries* form = static_cast<tarn::sg::entries*>(v.panel_stack.back()->cast(tarn::sg::entries::s_class()));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->labels.values(), (std::vector<std::string>{"cols", "rows", "clear"}));

  // the form's values as its keypad would leave them, then its Ok
  form->values = std::vector<std::string>{"2", "2", "false"};
  v.win_render();
  ASSERT_TRUE(find_button("Ok", x, y));
  ASSERT_TRUE(click(x, y));
  EXPECT_EQ(grid->cols.value(), 2u);
  EXPECT_EQ(grid->rows.value(), 2u);
  EXPECT_EQ(grid->region_count(), 4u);
  EXPECT_EQ(v.menu_switch.which.value(), 1);

  // drawn: the red frame around the top-left cell of 350 x 495 pixels
  v.win_render();
  EXPECT_TRUE(red_near(v.frame, W / 2, 3 * H / 4));  // its right side
  EXPECT_TRUE(red_near(v.frame, W / 4, H / 2));      // its bottom
  EXPECT_FALSE(red_near(v.frame, W / 4, 3 * H / 4));
  EXPECT_FALSE(red_near(v.frame, W / 2, H / 4));
  EXPECT_FALSE(red_near(v.frame, 3 * W / 4, H / 2));
  EXPECT_FALSE(red_near(v.frame, 3 * W / 4, 3 * H / 4));
}

}  // namespace
