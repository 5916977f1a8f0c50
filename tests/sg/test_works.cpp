#include <gtest/gtest.h>

#include <poll.h>

#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "core/strings.hpp"
#include "sg/group.hpp"
#include "sg/timer.hpp"
#include "sg/ui.hpp"
#include "sg/works.hpp"
#include "support/manual_clock.hpp"

namespace {

using pw::test::manual_clock;

// A work queue that counts its redraws.
class counting_ui : public kolm::sg::ui {
 public:
  void win_render() override { renders++; }
  int renders = 0;
};

// A work that logs its runs and returns a chosen result.
class log_work : public kolm::sg::cbk {
 public:
  log_work(std::vector<std::string>& log, std::string name, int result = 0)
      : m_log(&log), m_name(std::move(name)), m_result(result) {}
  int action() override {
    m_log->push_back(m_name);
    if (m_append_to) {
      m_append_to->add_work(new log_work(*m_log, m_name + "+"));
      m_append_to = nullptr;
    }
    if (m_stop_after && --m_stop_after == 0) set_active(false);
    return m_result;
  }
  kolm::sg::cbk* copy() const override { return new log_work(*this); }
  kolm::sg::ui* m_append_to = nullptr;  // appends one work on its first run
  int m_stop_after = 0;                 // clears its own flag after that many runs
 private:
  std::vector<std::string>* m_log;
  std::string m_name;
  int m_result;
};

// A timer that counts its firings and can stop itself or move the clock.
template <class Base>
class count_timer : public Base {
 public:
  count_timer(unsigned int delay, const kolm::time_source& clock) : Base(delay, clock) {}
  void action() override {
    fired++;
    if (action_takes_us && m_clock) m_clock->advance_us(action_takes_us);
    if (stop_in_action) this->stop();
  }
  int fired = 0;
  int64_t action_takes_us = 0;
  manual_clock* m_clock = nullptr;
  bool stop_in_action = false;
};

class key_timer : public count_timer<kolm::base_timer> {
 public:
  using count_timer<kolm::base_timer>::count_timer;
  static const std::string& s_class() {
    static const std::string s_v("key_timer");
    return s_v;
  }
  void* cast(const std::string& a_class) const override {
    return kolm::rcmp(a_class, s_class()) ? const_cast<key_timer*>(this) : nullptr;
  }
};
using refresh_timer = count_timer<kolm::event_timer>;

kolm::cbk::timer* start_work(kolm::sg::ui& q, kolm::base_timer& t) {
  auto* w = new kolm::cbk::timer(0, q, t);
  w->set_single_shot(true);
  return w;
}

TEST(work_queue, single_shot_work_runs_once_redraws_once_and_is_gone) {
  counting_ui q;
  std::vector<std::string> log;
  auto* w = new log_work(log, "a", 1);
  w->set_single_shot(true);
  q.add_work(w);
  q.do_works();
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  EXPECT_EQ(q.renders, 1);
  EXPECT_TRUE(q.works().empty());
  q.do_works();
  EXPECT_EQ(log.size(), 1u);
}

TEST(work_queue, work_appended_during_a_pass_runs_in_the_next_one) {
  counting_ui q;
  std::vector<std::string> log;
  auto* w = new log_work(log, "a");
  w->set_single_shot(true);
  w->m_append_to = &q;
  q.add_work(w);
  q.do_works();
  EXPECT_EQ(log, std::vector<std::string>{"a"});
  ASSERT_EQ(q.works().size(), 1u);  // the appended one stays, being active
  q.do_works();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a+"}));
  EXPECT_EQ(q.renders, 0);
}

TEST(work_queue, repeating_work_runs_every_pass_until_it_clears_its_flag) {
  counting_ui q;
  std::vector<std::string> log;
  auto* w = new log_work(log, "r");
  w->m_stop_after = 2;
  auto* other = new log_work(log, "o");
  other->set_single_shot(true);
  q.add_work(w);
  q.add_work(other);
  q.do_works();
  EXPECT_EQ(q.works().size(), 1u);
  q.do_works();  // clears its own flag: removed at the end of this pass
  EXPECT_TRUE(q.works().empty());
  q.do_works();
  EXPECT_EQ(log, (std::vector<std::string>{"r", "o", "r"}));
}

TEST(work_queue, inactive_works_are_skipped_and_removed_keeping_order) {
  counting_ui q;
  std::vector<std::string> log;
  for (const char* n : {"a", "b", "c"}) q.add_work(new log_work(log, n));
  q.works()[1]->set_active(false);
  q.do_works();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
  ASSERT_EQ(q.works().size(), 2u);
  q.do_works();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "a", "c"}));
}

TEST(work_queue, add_work_cbks_queues_copies_with_the_single_shot_flag) {
  counting_ui q;
  std::vector<std::string> log;
  q.add_work_cbks({}, true);
  EXPECT_TRUE(q.works().empty());

  kolm::sg::cbks list;
  list.add(new log_work(log, "x", 1));
  list.add(new log_work(log, "y"));
  q.add_work_cbks(list.callbacks(), true);
  ASSERT_EQ(q.works().size(), 2u);
  EXPECT_NE(q.works()[0], list.callbacks()[0]);
  EXPECT_TRUE(q.works()[0]->single_shot());
  EXPECT_FALSE(list.callbacks()[0]->single_shot());
  q.do_works();
  EXPECT_EQ(log, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(q.renders, 1);
  EXPECT_TRUE(q.works().empty());
  EXPECT_EQ(list.callbacks().size(), 2u);
}

// a work posted from another thread wakes the loop's poll and runs on the
// loop's next pass, in the order posted
TEST(work_queue, works_posted_from_another_thread_wake_the_loop_and_run_in_order) {
  counting_ui q;
  std::vector<std::string> log;
  ASSERT_GE(q.wake_fd(), 0);
  pollfd p{q.wake_fd(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 0), 0);
  std::thread t([&] {
    q.post_work(new log_work(log, "a", 1));
    q.post_work(new log_work(log, "b"));
  });
  t.join();
  EXPECT_EQ(::poll(&p, 1, 0), 1);
  EXPECT_TRUE(log.empty());
  ASSERT_TRUE(q.take_posted());
  p.revents = 0;
  EXPECT_EQ(::poll(&p, 1, 0), 0);
  EXPECT_FALSE(q.take_posted());
  q.do_works();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(q.renders, 1);
}

// posted works not yet taken belong to the queue and go with it
TEST(work_queue, posted_works_never_taken_are_deleted_with_the_queue) {
  std::vector<std::string> log;
  counting_ui q;
  q.post_work(new log_work(log, "a"));
}

TEST(work_queue, exit_work_sets_the_exit_flag) {
  counting_ui q;
  EXPECT_FALSE(q.to_exit());
  kolm::cbk::exit e(q);
  EXPECT_EQ(e.action(), 0);
  EXPECT_TRUE(q.to_exit());
  EXPECT_TRUE(e.cast("kolm::sg::cbk"));
  EXPECT_EQ(e.s_cls(), "kolm::sg::cbk");
  kolm::sg::cbk* c = e.copy();
  EXPECT_EQ(&static_cast<kolm::cbk::exit*>(c)->work_queue(), &q);
  delete c;
  EXPECT_FALSE(q.stop_works());
}

TEST(timer_names, classes_answer_as_given) {
  manual_clock clock;
  counting_ui q;
  refresh_timer t(10, clock);
  EXPECT_EQ(kolm::base_timer::s_class(), "kolm::base_timer");
  EXPECT_EQ(t.cast("kolm::event_timer"), &t);
  EXPECT_EQ(t.cast("kolm::base_timer"), nullptr);
  EXPECT_FALSE(t.active());
  EXPECT_EQ(t.start_time().seconds(), 0);

  kolm::cbk::timer w(0, q, t);
  EXPECT_EQ(w.cast("kolm::cbk::timer"), &w);
  EXPECT_EQ(w.cast("kolm::sg::acbk"), static_cast<kolm::sg::acbk*>(&w));
  EXPECT_EQ(w.cast("kolm::sg::cbk"), static_cast<kolm::sg::cbk*>(&w));
  EXPECT_EQ(w.cast("kolm::sg::ecbk"), nullptr);
  EXPECT_EQ(w.s_cls(), "kolm::cbk::timer");
  EXPECT_EQ(w.action(), 0);  // start, and a check queued
  ASSERT_EQ(q.works().size(), 1u);
  auto* check = static_cast<kolm::cbk::timer*>(q.works()[0]->cast("kolm::cbk::timer"));
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->code(), 1);
  EXPECT_EQ(&check->target_timer(), &t);

  kolm::cbk::timer other(7, q, t);
  EXPECT_EQ(other.action(), 0);
  EXPECT_EQ(q.works().size(), 1u);
}

// The default clock is the monotonic one, never the wall clock.
TEST(timer_clock, stamps_come_from_the_monotonic_clock) {
  struct timespec before, after;
  ::clock_gettime(CLOCK_MONOTONIC, &before);
  kolm::atime now = kolm::atime::now();
  ::clock_gettime(CLOCK_MONOTONIC, &after);
  int64_t b = int64_t(before.tv_sec) * 1000000 + before.tv_nsec / 1000;
  int64_t a = int64_t(after.tv_sec) * 1000000 + after.tv_nsec / 1000;
  EXPECT_LE(b, now.total_micro_seconds());
  EXPECT_GE(a, now.total_micro_seconds());
  EXPECT_LT(now.micro_seconds(), 1000000);

  refresh_timer t(5, kolm::time_source::monotonic());
  t.start();
  EXPECT_GE(t.start_time().total_micro_seconds(), now.total_micro_seconds());
}

TEST(timer_work, fires_after_more_than_delay_whole_milliseconds) {
  manual_clock clock(5000000);
  counting_ui q;
  refresh_timer t(1000, clock);
  q.add_work(start_work(q, t));
  q.do_works();  // start: one check queued
  EXPECT_TRUE(t.active());
  EXPECT_EQ(t.start_time().total_micro_seconds(), 5000000);
  ASSERT_EQ(q.works().size(), 1u);

  struct step {
    int64_t at_us;  // after the start
    int fired;
    int renders;
  };
  // 1000 ms and a fraction is not more than 1000 whole ms
  const step steps[] = {{999999, 0, 0}, {1000999, 0, 0}, {1001000, 1, 1}};
  for (const step& s : steps) {
    clock.set(5000000 + s.at_us);
    q.do_works();
    EXPECT_EQ(t.fired, s.fired) << s.at_us;
    EXPECT_EQ(q.renders, s.renders) << s.at_us;
    ASSERT_EQ(q.works().size(), 1u);  // always exactly one check queued
  }
}

TEST(timer_work, next_period_starts_when_the_action_ends) {
  manual_clock clock;
  counting_ui q;
  refresh_timer t(100, clock);
  t.m_clock = &clock;
  t.action_takes_us = 50000;  // the action itself takes 50 ms
  q.add_work(start_work(q, t));
  q.do_works();
  clock.set(101000);
  q.do_works();
  EXPECT_EQ(t.fired, 1);
  EXPECT_EQ(t.start_time().total_micro_seconds(), 151000);
  clock.set(151000 + 100999);
  q.do_works();
  EXPECT_EQ(t.fired, 1);
  clock.set(151000 + 101000);
  q.do_works();
  EXPECT_EQ(t.fired, 2);
}

// Only a firing or the end of the chain asks for a redraw, so a running
// timer does not redraw an unchanged window on every pass.
TEST(timer_work, check_asks_for_a_redraw_only_when_it_fired_or_ended) {
  manual_clock clock;
  counting_ui q;
  refresh_timer t(10, clock);
  q.add_work(start_work(q, t));
  q.do_works();
  for (int i = 0; i < 100; i++) q.do_works();
  EXPECT_EQ(q.renders, 0);
  EXPECT_EQ(t.fired, 0);

  kolm::cbk::timer check(1, q, t);
  check.set_single_shot(true);
  EXPECT_EQ(check.action(), 0);  // not due: 0, one more check queued
  clock.advance_ms(11);
  EXPECT_EQ(check.action(), 1);  // fired
  t.stop();
  size_t queued = q.works().size();
  EXPECT_EQ(check.action(), 1);  // chain ended
  EXPECT_EQ(q.works().size(), queued);
}

TEST(timer_work, stopping_from_the_action_ends_the_chain) {
  manual_clock clock;
  counting_ui q;
  refresh_timer t(10, clock);
  t.stop_in_action = true;
  q.add_work(start_work(q, t));
  q.do_works();
  clock.advance_ms(20);
  q.do_works();
  EXPECT_EQ(t.fired, 1);
  EXPECT_EQ(q.renders, 1);
  EXPECT_TRUE(q.works().empty());
}

TEST(timer_work, code_2_stops_and_deactivates_every_timer_work) {
  manual_clock clock;
  counting_ui q;
  refresh_timer a(10, clock);
  key_timer b(10, clock);
  q.add_work(start_work(q, a));
  q.add_work(start_work(q, b));
  q.do_works();
  ASSERT_EQ(q.works().size(), 2u);
  auto* stop = new kolm::cbk::timer(2, q, a);
  stop->set_single_shot(true);
  q.add_work(stop);
  clock.advance_ms(100);
  q.do_works();  // the checks run first in this pass, then the stop
  EXPECT_FALSE(a.active());
  EXPECT_TRUE(b.active());  // only a was stopped, but b's chain is cut
  EXPECT_TRUE(q.works().empty());
  EXPECT_EQ(a.fired, 1);
  EXPECT_EQ(b.fired, 1);
}

TEST(timer_work, invalidate_stops_only_timers_of_the_class) {
  manual_clock clock;
  counting_ui q;
  std::vector<std::string> log;
  refresh_timer a(10, clock);
  key_timer b(10, clock);
  q.add_work(start_work(q, a));
  q.add_work(start_work(q, b));
  q.add_work(new log_work(log, "x"));  // not a timer work
  q.do_works();
  kolm::cbk::timer::invalidate_timer_works(q, "kolm::event_timer");
  EXPECT_FALSE(a.active());
  EXPECT_TRUE(b.active());
  clock.advance_ms(20);
  q.do_works();
  EXPECT_EQ(a.fired, 0);
  EXPECT_EQ(b.fired, 1);
  ASSERT_EQ(q.works().size(), 2u);  // the log work and b's next check
  kolm::cbk::timer::invalidate_timer_works(q, key_timer::s_class());
  EXPECT_FALSE(b.active());
  q.do_works();
  EXPECT_EQ(q.works().size(), 1u);
  EXPECT_EQ(log.size(), 3u);
}

// An owner deletes its timer once the works driving it are inactive; those
// works stay queued until the end of the pass and must not be looked at.
TEST(timer_work, inactive_works_of_a_deleted_timer_are_not_touched) {
  manual_clock clock;
  counting_ui q;
  auto* doomed = new refresh_timer(10, clock);
  key_timer other(10, clock);
  q.add_work(start_work(q, *doomed));
  q.add_work(start_work(q, other));
  q.do_works();
  kolm::cbk::timer::invalidate_timer_works(q, "kolm::event_timer");
  delete doomed;  // its check is still queued, inactive

  kolm::cbk::timer::invalidate_timer_works(q, "kolm::event_timer");
  kolm::cbk::timer::invalidate_timer_works(q, key_timer::s_class());
  EXPECT_FALSE(other.active());

  key_timer third(10, clock);
  kolm::cbk::timer stop(2, q, third);
  EXPECT_EQ(stop.action(), 0);
  EXPECT_EQ(q.time_to_next_pass(), -1);
  q.do_works();
  EXPECT_TRUE(q.works().empty());
}

TEST(next_pass, wait_follows_the_queue) {
  manual_clock clock(1000000);
  counting_ui q;
  std::vector<std::string> log;
  EXPECT_EQ(q.time_to_next_pass(), -1);  // nothing queued: wait for events only

  refresh_timer a(100, clock);
  key_timer b(30, clock);
  q.add_work(start_work(q, a));
  EXPECT_EQ(q.time_to_next_pass(), 0);  // a start runs at the next pass
  q.do_works();
  EXPECT_EQ(q.time_to_next_pass(), 101000);
  clock.advance_ms(40);
  EXPECT_EQ(q.time_to_next_pass(), 61000);
  q.add_work(start_work(q, b));
  q.do_works();
  EXPECT_EQ(q.time_to_next_pass(), 31000);  // the earliest check
  clock.advance_us(30999);
  q.do_works();
  EXPECT_EQ(b.fired, 0);
  EXPECT_EQ(q.time_to_next_pass(), 1);
  clock.advance_us(1);
  EXPECT_EQ(q.time_to_next_pass(), 0);
  q.do_works();
  EXPECT_EQ(b.fired, 1);
  EXPECT_EQ(q.time_to_next_pass(), 30000);  // now a's check is the earliest

  q.add_work(new log_work(log, "x"));  // any other active work: no wait
  EXPECT_EQ(q.time_to_next_pass(), 0);
  q.works().back()->set_active(false);  // inactive works do not count
  EXPECT_EQ(q.time_to_next_pass(), 30000);

  b.stop();  // a check of a stopped timer ends its chain at the next pass
  EXPECT_EQ(q.time_to_next_pass(), 0);
  a.stop();
  q.do_works();
  EXPECT_EQ(q.time_to_next_pass(), -1);
}

// The main loop: wait as told, then run a pass. A 1 s timer that fires ten
// times takes a dozen passes and one redraw per firing, not one per pass.
TEST(next_pass, loop_driven_by_the_wait_does_not_spin) {
  manual_clock clock;
  counting_ui q;
  refresh_timer t(1000, clock);
  q.add_work(start_work(q, t));
  int passes = 0;
  while (clock.us() < 10000000 && passes < 1000) {
    int64_t wait = q.time_to_next_pass();
    ASSERT_GE(wait, 0);
    clock.advance_us(wait);
    q.do_works();
    passes++;
  }
  EXPECT_EQ(t.fired, 10);  // at 1.001 s, 2.002 s, ... 10.010 s
  EXPECT_EQ(q.renders, 10);
  EXPECT_LE(passes, 12);
}

TEST(work_queue, hide_work_selects_the_second_child_once) {
  counting_ui q;
  kolm::sg::_switch sw;
  sw.reset_touched();
  kolm::cbk::hide h(sw);
  EXPECT_EQ(h.cast("kolm::sg::cbk"), static_cast<kolm::sg::cbk*>(&h));
  EXPECT_EQ(h.s_cls(), "kolm::sg::cbk");
  kolm::sg::cbk* w = h.copy();
  w->set_single_shot(true);
  q.add_work(w);
  q.do_works();
  EXPECT_EQ(sw.which.value(), 1);
  EXPECT_TRUE(sw.which.touched());
  EXPECT_EQ(q.renders, 1);
  sw.reset_touched();
  EXPECT_EQ(h.action(), 0);  // already hidden: no redraw, field left alone
  EXPECT_FALSE(sw.which.touched());
}

// The camera animation of the viewer frame derives from anim.
class step_anim : public kolm::cbk::anim {
 public:
  step_anim(kolm::sg::anim_what what, bool shift, int& steps) : kolm::cbk::anim(what, shift), m_steps(&steps) {}
  int action() override {
    ++*m_steps;
    return 1;
  }
  kolm::sg::cbk* copy() const override { return new step_anim(*this); }
  kolm::cbk::anim* anim_copy() const override { return new step_anim(*this); }

 private:
  int* m_steps;
};

TEST(work_queue, animation_work_keeps_its_kind_and_runs_each_pass) {
  counting_ui q;
  int steps = 0;
  step_anim a(kolm::sg::anim_up, true, steps);
  EXPECT_EQ(a.cast("kolm::sg::cbk"), static_cast<kolm::sg::cbk*>(&a));
  EXPECT_EQ(a.s_cls(), "kolm::sg::cbk");
  kolm::cbk::anim* c = a.anim_copy();
  EXPECT_EQ(c->what(), kolm::sg::anim_up);
  EXPECT_TRUE(c->shift());
  q.add_work(c);
  q.do_works();
  q.do_works();
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(q.renders, 2);
  EXPECT_EQ(q.time_to_next_pass(), 0);  // an animation never lets the loop wait
  c->set_active(false);
  q.do_works();
  EXPECT_TRUE(q.works().empty());
}

}  // namespace
