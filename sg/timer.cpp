#include "sg/timer.hpp"

#include <ctime>

#include "core/strings.hpp"
#include "sg/ui.hpp"

namespace kolm {

atime atime::now() {
  // Monotonic, not gettimeofday: the wall clock may be stepped.
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return atime(int64_t(ts.tv_sec), int64_t(ts.tv_nsec) / 1000);
}

namespace {
class monotonic_clock : public time_source {
 public:
  atime now() const override { return atime::now(); }
};
}  // namespace

const time_source& time_source::monotonic() {
  static const monotonic_clock s_clock;
  return s_clock;
}

void base_timer::start() {
  m_active = true;
  m_start_time = now();
}

unsigned int base_timer::elapsed_milli_seconds(const atime& a_now) const {
  int64_t d = a_now.total_micro_seconds() - m_start_time.total_micro_seconds();
  // a monotonic clock never runs backwards; an injected one is held to it
  if (d < 0) d = 0;
  uint64_t ud = uint64_t(d);
  uint64_t s = ud / 1000000;
  uint64_t r = (ud - s * 1000000) / 1000;
  return (unsigned int)(s * 1000 + r);
}

int64_t base_timer::micro_seconds_to_fire(const atime& a_now) const {
  // the check fires once the whole elapsed milliseconds exceed the delay
  int64_t d = a_now.total_micro_seconds() - m_start_time.total_micro_seconds();
  if (d < 0) d = 0;
  int64_t due = (int64_t(m_delay) + 1) * 1000;
  return d >= due ? 0 : due - d;
}

namespace cbk {

int timer::action() {
  switch (code()) {
    case 0: {
      m_target_timer->start();
      timer* check = new timer(*this);
      check->set_code(1);
      m_work_queue->works().push_back(check);
      return 0;
    }
    case 1: {
      // the chain ends: one last redraw
      if (!m_target_timer->active()) return 1;
      bool fired = false;
      if (m_target_timer->delay() < m_target_timer->elapsed_milli_seconds(m_target_timer->now())) {
        m_target_timer->action();
        // the next period starts when the action has finished
        m_target_timer->set_start_time(m_target_timer->now());
        fired = true;
      }
      if (m_target_timer->active()) {
        timer* check = new timer(*this);
        check->set_code(1);
        m_work_queue->works().push_back(check);
      }
      // a check that found nothing to do asks for no redraw: with one check
      // always queued, redrawing on every pass would spin the main loop
      return fired ? 1 : 0;
    }
    case 2: {
      m_target_timer->stop();
      const std::string& name = s_cls();
      for (sg::cbk* w : m_work_queue->works()) {
        if (!w->active()) continue;
        if (w->cast(name)) w->set_active(false);
      }
      return 0;
    }
    default: return 0;
  }
}

void timer::invalidate_timer_works(sg::ui& work_queue, const std::string& class_name) {
  for (sg::cbk* w : work_queue.works()) {
    // an inactive work may point at a timer that is already deleted
    if (!w->active()) continue;
    timer* tw = static_cast<timer*>(w->cast(s_class()));
    if (!tw) continue;
    if (!tw->m_target_timer->cast(class_name)) continue;
    tw->m_target_timer->stop();
    tw->set_active(false);
  }
}

int64_t timer::micro_seconds_to_pass() const {
  if (code() != 1) return 0;
  if (!m_target_timer->active()) return 0;
  return m_target_timer->micro_seconds_to_fire(m_target_timer->now());
}

}  // namespace cbk
}  // namespace kolm
