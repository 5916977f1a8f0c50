// The banner of the status refresh and the stale mark, without a window:
// where they sit in the interface, their colours and when they are shown.

#include <gtest/gtest.h>

#include <string>

#include "gui_test_viewer.hpp"

namespace {

using pw::test::gui_test_viewer;

TEST(banner, ShownWithItsTextAndColourHiddenWhenEmpty) {
  gui_test_viewer v;
  v.create_gui();
  EXPECT_EQ(v.banner_switch.which.value(), 1);
  v.set_banner("kolm::net::http::start failed: cannot connect", true);
  EXPECT_EQ(v.banner_switch.which.value(), 0);
  EXPECT_EQ(v.banner_text(), "kolm::net::http::start failed: cannot connect");
  EXPECT_TRUE(v.banner_is_warning());
  EXPECT_EQ(v.banner.back_color.value(), v.warn_back_color);
  ASSERT_EQ(v.banner.strings.values().size(), 1u);
  EXPECT_EQ(v.banner.strings.values()[0], "kolm::net::http::start failed: cannot connect");
  v.set_banner("fetching http://127.0.0.1/x.png", false);
  EXPECT_EQ(v.banner.back_color.value(), v.warn_ok_color);
  // a rebuild of the interface keeps it
  v.create_gui();
  EXPECT_EQ(v.banner_switch.which.value(), 0);
  EXPECT_EQ(v.banner.strings.values()[0], "fetching http://127.0.0.1/x.png");
  // the whole width of the top row
  EXPECT_FLOAT_EQ(v.banner.height.value(), 0.2f);
  v.clear_banner();
  EXPECT_EQ(v.banner_switch.which.value(), 1);
  EXPECT_EQ(v.banner_text(), "");
  // not a panel: the stack is as it was
  EXPECT_TRUE(v.panel_stack.empty());
}

TEST(banner, AVeryLongTextIsCutOnScreenOnly) {
  gui_test_viewer v;
  const std::string text = "fetching http://h/" + std::string(10000, 'x');
  v.set_banner(text, false);
  EXPECT_EQ(v.banner_text(), text);
  const std::string shown = v.banner.strings.values()[0];
  EXPECT_EQ(shown.size(), 200u);
  EXPECT_EQ(shown.substr(197), "...");
}

TEST(banner, TheBannerAndTheStaleMarkLieInTheLastChildOfTheInterface) {
  gui_test_viewer v;
  v.create_gui();
  const std::vector<kolm::sg::node*>& c = v.gui_selection.children();
  ASSERT_EQ(c.size(), 10u);
  kolm::sg::group* meta = static_cast<kolm::sg::group*>(c[9]->cast(kolm::sg::group::s_class()));
  ASSERT_NE(meta, nullptr);
  bool stale = false, banner = false;
  for (kolm::sg::node* n : meta->children()) {
    kolm::sg::node* target = pw::test::deref(n);
    stale = stale || target == &v.stale_switch;
    // drawn after the stale mark
    if (target == &v.banner_switch) banner = stale;
  }
  EXPECT_TRUE(stale);
  EXPECT_TRUE(banner);
}

TEST(stale_mark, ShownOnlyWhileTheMenuIsHidden) {
  gui_test_viewer v;
  v.create_gui();
  EXPECT_EQ(v.stale_switch.which.value(), 1);
  v.set_stale_mark(true);
  EXPECT_TRUE(v.stale_marked());
  // the menu is shown at first
  EXPECT_EQ(v.stale_switch.which.value(), 1);
  v.hide_main_menu();
  EXPECT_EQ(v.stale_switch.which.value(), 0);
  v.create_gui();
  EXPECT_EQ(v.stale_switch.which.value(), 0);
  v.show_main_menu();
  EXPECT_EQ(v.stale_switch.which.value(), 1);
  v.hide_main_menu();
  v.set_stale_mark(false);
  EXPECT_EQ(v.stale_switch.which.value(), 1);
}

}  // namespace
