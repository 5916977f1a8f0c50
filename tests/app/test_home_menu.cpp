// The home menu and the actions of the status-image callback that need no
// server: the period form, the periods it takes or refuses, the one refresh
// timer and "stop". The URL is one that cannot be parsed, so each refresh
// fails at once with its warning.

#include <gtest/gtest.h>

#include "pagewatch_test_app.hpp"
#include "panels/tarn/entries.hpp"
#include "sg/works.hpp"
#include "support/manual_clock.hpp"

namespace {

using pw::test::pagewatch_test_app;
using pw::test::scoped_url;

// Drives the home menu and its period form as their buttons do, then looks at the panel stack, the
// held timers, the banner and the works. The usual path is "start", which puts the form on top of
// the panel stack, then ok_with(), which types a period and runs the form's callback, then
// do_works() for a pass. "start" has to come first, since top_form() gives null unless the top
// panel is an entries node. The status URL and the refresh clock are shared by the whole process,
// so tests change them through scoped objects that put them back.
tarn::sg::entries* top_form(pagewatch_test_app& a) {
  if (a.panel_stack.empty()) return nullptr;
  return static_cast<tarn::sg::entries*>(a.panel_stack.back()->cast(tarn::sg::entries::s_class()));
}

// runs the callback of a home-menu item as its button's work does
int press_item(pagewatch_test_app& a, const std::string& label) {
  // The menu is the bottom panel, so items can be pressed while a form lies above it.
  tarn::sg::list* menu = static_cast<tarn::sg::list*>(a.panel_stack.front()->cast(tarn::sg::list::s_class()));
  for (const kolm::sg::list_item& item : menu->items.values()) {
    if (item.labels.front() != label) continue;
    // The action runs on a copy that is deleted here; the item keeps its own callback for the next
    // press.
    kolm::sg::cbk* c = item.cbks.callbacks().front()->copy();
    int r = c->action();
    delete c;
    return r;
  }
  ADD_FAILURE() << "no item " << label;
  // The failure is recorded but the test goes on; -1 differs from the 0 and 1 that the tests
  // expect of an action.
  return -1;
}

// the form's Ok with the period text typed
int ok_with(pagewatch_test_app&, tarn::sg::entries& form, const std::string& text) {
  // The text has to be in the form before the callback runs, because the callback reads the period
  // from there.
  form.values.set_value(0, text);
  kolm::sg::cbk* c = form.cbks.callbacks().front()->copy();
  int r = c->action();
  delete c;
  return r;
}

TEST(home_menu, FiveItemsInTheInterfaceColours) {
  pagewatch_test_app a;
  ASSERT_EQ(a.panel_stack.size(), 1u);
  EXPECT_TRUE(a.gui_changed.touched());
  tarn::sg::list* menu = static_cast<tarn::sg::list*>(a.panel_stack.front()->cast(tarn::sg::list::s_class()));
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> labels;
  for (const kolm::sg::list_item& i : menu->items.values()) labels.push_back(i.labels.front());
  EXPECT_EQ(labels, (std::vector<std::string>{"start", "stop", "clear", "reset", "exit"}));
  EXPECT_EQ(menu->back_color.value(), a.back_color);
  EXPECT_EQ(menu->marked_color.value(), a.dir_color);
  EXPECT_EQ(menu->arm_color.value(), a.arm_color);
  EXPECT_FLOAT_EQ(menu->text_height_factor.value(), 0.5f);
  const kolm::sg::cbk* start = menu->items.values()[0].cbks.callbacks().front();
  EXPECT_NE(start->cast(kolm::sg::acbk::s_class()), nullptr);
  // The class reported by s_cls() is the plain cbk one, although cast() also answers for acbk.
  EXPECT_EQ(start->s_cls(), kolm::sg::cbk::s_class());
  EXPECT_FALSE(start->single_shot());
}

// the numbers the menu items and the form's Ok are made with
TEST(home_menu, TheActionCodesKeepTheirNumbers) {
  const struct {
    int code, number;
  } rows[] = {{tarn::cbk::orv1::show_period_form, 0},
              {tarn::cbk::orv1::apply_period_form, 1},
              {tarn::cbk::orv1::stop_refresh, 2}};
  for (const auto& r : rows) EXPECT_EQ(r.code, r.number);
  pagewatch_test_app a;
  const std::size_t panels = a.panel_stack.size();
  // The numbers just below and just above the valid codes 0 to 2: each must return 0, open no
  // panel and start no refresh.
  for (int code : {-1, 3}) {
    EXPECT_EQ(tarn::cbk::orv1(code, a).action(), 0) << code;
    EXPECT_EQ(a.panel_stack.size(), panels) << code;
    EXPECT_FALSE(tarn::cbk::orv1::running(a)) << code;
  }
}

TEST(home_menu, ExitSetsTheExitFlag) {
  pagewatch_test_app a;
  press_item(a, "exit");
  EXPECT_TRUE(a.to_exit());
}

TEST(home_menu, StartOpensThePeriodForm) {
  pagewatch_test_app a;
  // Building the home menu leaves this field touched, so without the reset the check after "start"
  // would hold even if "start" changed nothing.
  a.gui_changed.reset_touched();
  EXPECT_EQ(press_item(a, "start"), 1);
  tarn::sg::entries* f = top_form(a);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->labels.values(), std::vector<std::string>{"secs"});
  EXPECT_EQ(f->values.values(), std::vector<std::string>{"20"});
  EXPECT_EQ(f->back_color.value(), a.back_color);
  EXPECT_TRUE(a.gui_changed.touched());
  ASSERT_EQ(f->cbks.callbacks().size(), 1u);
  const tarn::cbk::orv1* ok = static_cast<const tarn::cbk::orv1*>(f->cbks.callbacks().front());
  EXPECT_EQ(ok->code(), tarn::cbk::orv1::apply_period_form);
  EXPECT_EQ(ok->form, f);
}

TEST(home_menu, PeriodTextsOfTheForm) {
  scoped_url url("bad");
  // The period is typed in seconds and held in milliseconds as an unsigned int. 4294967 gives
  // 4294967000, just under the 32-bit limit of 4294967295, while 4294968 would give 4294968000 and
  // is refused. "0" is accepted and means the default of 20 seconds.
  struct row {
    std::string text;
    bool started;
    unsigned int ms;
  } rows[] = {{"20", true, 20000}, {"0", true, 20000},   {"1", true, 1000}, {"4294967", true, 4294967000u},
              {"", false, 0},      {"5x", false, 0},     {"5 ", false, 0},  {"-", false, 0},
              {"-5", false, 0},    {"4294968", false, 0}};
  for (const row& r : rows) {
    // A new application for each row, so that no timer or warning is left from the row before.
    pagewatch_test_app a;
    press_item(a, "start");
    tarn::sg::entries* f = top_form(a);
    ASSERT_NE(f, nullptr);
    // Ok returns 1 for a refused text too, so only the timers and the warnings tell the two cases
    // apart.
    EXPECT_EQ(ok_with(a, *f, r.text), 1) << r.text;
    if (r.started) {
      EXPECT_EQ(a.timer_periods(), std::vector<unsigned int>{r.ms}) << r.text;
      // the refresh ran and failed on the URL: a banner, not a panel
      EXPECT_EQ(a.banner_warning().rfind("kolm::net::http::parse failed", 0), 0u) << a.banner_text();
      EXPECT_TRUE(a.warnings().empty()) << r.text;
      EXPECT_EQ(a.menu_switch.which.value(), 1) << r.text;
    } else {
      EXPECT_TRUE(a.timer_periods().empty()) << r.text;
      EXPECT_EQ(a.warnings(), std::vector<std::string>{"not an unsigned int"}) << r.text;
    }
  }
}

TEST(home_menu, ARefusedPeriodLeavesTheRunningTimer) {
  scoped_url url("bad");
  pagewatch_test_app a;
  press_item(a, "start");
  tarn::sg::entries* f = top_form(a);
  ok_with(a, *f, "3");
  // The text must be checked before the old timer is given up: "x" is refused and the 3000 ms
  // timer stays.
  ok_with(a, *f, "x");
  EXPECT_EQ(a.timer_periods(), std::vector<unsigned int>{3000});
}

TEST(home_menu, TwoOksLeaveOneTimerWithTheSecondPeriod) {
  scoped_url url("bad");
  pagewatch_test_app a;
  press_item(a, "start");
  tarn::sg::entries* f = top_form(a);
  ok_with(a, *f, "5");
  // The pass between the two Oks lets the first timer get going, so that the second Ok has to
  // replace a timer in use.
  a.do_works();
  ok_with(a, *f, "7");
  a.do_works();
  a.do_works();
  EXPECT_EQ(a.timer_periods(), std::vector<unsigned int>{7000});
  int timer_works = 0;
  // Only active works count, so a replaced timer that is merely waiting to be removed would not be
  // taken for a second refresh.
  for (kolm::sg::cbk* w : a.works())
    if (w->active() && w->cast(kolm::cbk::timer::s_class())) ++timer_works;
  EXPECT_EQ(timer_works, 1);
}

TEST(home_menu, StopEndsTheRefreshAndDoesNothingWithoutOne) {
  scoped_url url("bad");
  // Declared before the scoped clock and the application, so it is destroyed after both and
  // outlives every use of it.
  pw::test::manual_clock clock(1000000);
  pw::test::scoped_refresh_clock scoped(clock);
  pagewatch_test_app a;
  // With no refresh running, "stop" returns 0 and leaves the banner empty; with one it returns 1.
  EXPECT_EQ(press_item(a, "stop"), 0);
  EXPECT_TRUE(a.timer_periods().empty());
  EXPECT_EQ(a.banner_text(), "");
  press_item(a, "start");
  ok_with(a, *top_form(a), "5");
  a.do_works();
  // the stop shows itself: a redraw and a notice
  EXPECT_EQ(press_item(a, "stop"), 1);
  EXPECT_TRUE(a.timer_periods().empty());
  EXPECT_EQ(a.banner_text(), "stopped");
  EXPECT_FALSE(a.banner_is_warning());
  a.do_works();
  EXPECT_EQ(a.banner_text(), "stopped");
  // briefly
  clock.advance_ms(tarn::cbk::orv1::stop_notice_ms + 1);
  // Clearing the notice may take more than one pass; the bound of four keeps the loop from running
  // on if a work never ends.
  for (int i = 0; i < 4 && !a.works().empty(); ++i) a.do_works();
  EXPECT_EQ(a.banner_text(), "");
  EXPECT_TRUE(a.works().empty());
  // -1 stands for no pass to wait for, now that no work is left.
  EXPECT_EQ(a.time_to_next_pass(), -1);
}

TEST(home_menu, TheKeypadOpensOnThePeriodInUse) {
  scoped_url url("bad");
  pagewatch_test_app a;
  press_item(a, "start");
  ok_with(a, *top_form(a), "7");
  press_item(a, "start");
  // The second "start" puts up a form filled with the running period instead of the default "20".
  EXPECT_EQ(top_form(a)->values.values(), std::vector<std::string>{"7"});
}

TEST(home_menu, TheRefreshTimerAnswersItsTwoNames) {
  pagewatch_test_app a;
  tarn::cbk::orv1::timer t(1000, a);
  struct row {
    std::string name;
    bool answers;
  } rows[] = {{"tarn::cbk::orv1::timer", true},
              {"kolm::event_timer", true},
              {"kolm::base_timer", false},
              {"tarn::sg::gui_viewer::key_timer", false}};
  // The match is on the exact class name: the base_timer name is not answered, and neither is that
  // of the viewer's key timer.
  for (const row& r : rows) EXPECT_EQ(t.cast(r.name) != nullptr, r.answers) << r.name;
  EXPECT_EQ(tarn::s_event_timer(), "event_timer");
  EXPECT_EQ(tarn::s_placement(), "placement");
  EXPECT_EQ(tarn::s_event(), "event");
}

TEST(home_menu, TheTimersOwnFrameMarksTheFrameItsWorkAsksForAsCurrent) {
  scoped_url url("bad");
  pagewatch_test_app a;
  tarn::cbk::orv1::timer t(1000, a);
  // Set on purpose: if the timer let this old mark suppress its own drawing, the redraw count
  // would stay at its earlier value.
  a.frame_is_current = true;
  const int before = a.renders;
  // Called directly, so the test does not wait for the 1000 ms period.
  t.action();
  // the firing draws even after a mark left by an earlier frame
  EXPECT_EQ(a.renders, before + 1);
  EXPECT_TRUE(a.frame_is_current);
}

TEST(home_menu, TheDefaultUrlIsTheLocalStatusServer) {
  EXPECT_EQ(tarn::cbk::orv1::url(), "http://127.0.0.1/pagewatch/orv1.png");
  EXPECT_EQ(tarn::cbk::orv1::download_bound_ms(), 30000u);
}

}  // namespace
