#ifndef PW_TEST_MANUAL_CLOCK_HPP
#define PW_TEST_MANUAL_CLOCK_HPP

#include <cstdint>

#include "sg/timer.hpp"

namespace pw::test {

// A clock that moves only when the test says so, for timers and the work
// queue: no test sleeps to wait for a timer.
class manual_clock : public kolm::time_source {
 public:
  explicit manual_clock(int64_t micro_seconds = 0) : m_us(micro_seconds) {}
  kolm::atime now() const override { return kolm::atime(m_us / 1000000, m_us % 1000000); }
  void set(int64_t micro_seconds) { m_us = micro_seconds; }
  void advance_us(int64_t micro_seconds) { m_us += micro_seconds; }
  void advance_ms(int64_t milli_seconds) { m_us += milli_seconds * 1000; }
  int64_t us() const { return m_us; }

 private:
  int64_t m_us;
};

}

#endif
