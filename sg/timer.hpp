#ifndef KOLM_SG_TIMER_HPP
#define KOLM_SG_TIMER_HPP

// Millisecond timers polled by the work queue, and the work that drives one.
// Timers measure elapsed time on a monotonic clock: a status display runs
// for days, and a step of the wall clock must neither fire a timer early
// nor stall it. The clock is a time_source so that tests can set the time.

#include <cstdint>
#include <string>

#include "core/class_name.hpp"
#include "sg/cbk.hpp"

namespace kolm {

namespace sg {
class ui;
}

// A time stamp: seconds and microseconds of the monotonic clock.
class atime {
 public:
  atime() : m_seconds(0), m_micro_seconds(0) {}
  atime(int64_t seconds, int64_t micro_seconds) : m_seconds(seconds), m_micro_seconds(micro_seconds) {}
  virtual ~atime() {}
  atime(const atime&) = default;
  atime& operator=(const atime&) = default;

  // The time now on the process's monotonic clock.
  static atime now();

  int64_t seconds() const { return m_seconds; }
  int64_t micro_seconds() const { return m_micro_seconds; }
  int64_t total_micro_seconds() const { return m_seconds * 1000000 + m_micro_seconds; }

 private:
  int64_t m_seconds;
  int64_t m_micro_seconds;
};

// Where timers read the time.
class time_source {
 public:
  virtual atime now() const = 0;
  virtual ~time_source() {}

  // The process's monotonic clock (atime::now), shared by default.
  static const time_source& monotonic();
};

class base_timer {
 public:
  KOLM_CLASS_NAME("kolm::base_timer")

  // What the timer does when it fires.
  virtual void action() = 0;
  // Each concrete timer answers its own class name only.
  virtual void* cast(const std::string& a_class) const = 0;
  virtual void start();
  virtual void stop() { m_active = false; }
  virtual ~base_timer() {}

  explicit base_timer(unsigned int delay, const time_source& clock = time_source::monotonic())
      : m_delay(delay), m_active(false), m_clock(&clock) {}
  base_timer(const base_timer&) = default;
  base_timer& operator=(const base_timer&) = default;

  unsigned int delay() const { return m_delay; }
  void set_delay(unsigned int delay) { m_delay = delay; }
  bool active() const { return m_active; }
  const atime& start_time() const { return m_start_time; }
  void set_start_time(const atime& stamp) { m_start_time = stamp; }

  const time_source& clock() const { return *m_clock; }
  void set_clock(const time_source& clock) { m_clock = &clock; }
  atime now() const { return m_clock->now(); }

  // Whole milliseconds from the start time to a_now, as the check counts them.
  unsigned int elapsed_milli_seconds(const atime& a_now) const;
  // The first check at or after start time plus this many microseconds fires.
  int64_t micro_seconds_to_fire(const atime& a_now) const;

 private:
  unsigned int m_delay;  // the period, in milliseconds
  bool m_active;
  atime m_start_time;
  const time_source* m_clock;  // not owned
};

// The kind every refresh timer derives from, so that all of them can be
// found and stopped by one name.
class event_timer : public base_timer {
 public:
  KOLM_CLASS_NAME("kolm::event_timer")
  KOLM_CLASS_CAST_ONLY(event_timer)
  explicit event_timer(unsigned int delay, const time_source& clock = time_source::monotonic())
      : base_timer(delay, clock) {}
  ~event_timer() override {}
  event_timer(const event_timer&) = default;
  event_timer& operator=(const event_timer&) = default;
};

namespace cbk {

// The work that drives a timer. Codes: 0 start, 1 check, 2 stop. A timer is
// put to work by queuing one with code 0 and single_shot set; from then on
// each pass runs one check, which queues the next while the timer is active.
class timer : public sg::acbk {
 public:
  KOLM_CLASS_NAME("kolm::cbk::timer")
  KOLM_CLASS_CAST(timer, sg::acbk)
  KOLM_CLASS_CLS()
  int action() override;
  sg::cbk* copy() const override { return new timer(*this); }

  timer(int code, sg::ui& work_queue, base_timer& target_timer)
      : sg::acbk(code), m_work_queue(&work_queue), m_target_timer(&target_timer) {}
  ~timer() override {}
  timer(const timer&) = default;
  timer& operator=(const timer&) = default;

  sg::ui& work_queue() const { return *m_work_queue; }
  base_timer& target_timer() const { return *m_target_timer; }

  // Stops every timer of the class driven by an active timer work of the
  // queue and deactivates those works. Inactive works are not looked at:
  // their timer may already be deleted.
  static void invalidate_timer_works(sg::ui& work_queue, const std::string& class_name);

  // How long the main loop may wait before this work needs a pass, in
  // microseconds: a check waits for its timer to become due, any other
  // code runs at the next pass (0).
  int64_t micro_seconds_to_pass() const;

 private:
  sg::ui* m_work_queue;        // not owned
  base_timer* m_target_timer;  // not owned
};

}  // namespace cbk
}  // namespace kolm

#endif
