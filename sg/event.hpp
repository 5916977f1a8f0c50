#ifndef KOLM_SG_EVENT_HPP
#define KOLM_SG_EVENT_HPP

// Pointer and size events carried through the scene by an event action. An
// event lives on the stack of the code that sends it for one traversal;
// callbacks that keep it work on their own copy.

#include <string>

#include "core/class_name.hpp"

namespace kolm {
namespace sg {

class event {
 public:
  // Concrete events answer their own class name only: "kolm::sg::event" is
  // never answered, so callbacks always test for the kind they handle.
  virtual void* cast(const std::string& a_class) const = 0;
  virtual event* copy() const = 0;
  virtual ~event() {}

 protected:
  event() {}
  event(const event&) {}
  event& operator=(const event&) { return *this; }
};

// The window size changed; the previous size comes first.
class size_event : public event {
 public:
  KOLM_CLASS_NAME("kolm::sg::size_event")
  KOLM_CLASS_CAST_ONLY(size_event)
  event* copy() const override { return new size_event(*this); }

  size_event(unsigned int old_width, unsigned int old_height, unsigned int width, unsigned int height)
      : m_old_width(old_width), m_old_height(old_height), m_width(width), m_height(height) {}
  ~size_event() override {}
  size_event(const size_event&) = default;
  size_event& operator=(const size_event&) = default;

  unsigned int old_width() const { return m_old_width; }
  unsigned int old_height() const { return m_old_height; }
  unsigned int width() const { return m_width; }
  unsigned int height() const { return m_height; }

 private:
  unsigned int m_old_width;
  unsigned int m_old_height;
  unsigned int m_width;
  unsigned int m_height;
};

// Window coordinates of a press, y counted from the bottom of the window.
class down_event : public event {
 public:
  KOLM_CLASS_NAME("kolm::sg::down_event")
  KOLM_CLASS_CAST_ONLY(down_event)
  event* copy() const override { return new down_event(*this); }

  down_event(int x, int y) : m_x(x), m_y(y) {}
  ~down_event() override {}
  down_event(const down_event&) = default;
  down_event& operator=(const down_event&) = default;

  int x() const { return m_x; }
  int y() const { return m_y; }

 private:
  int m_x;
  int m_y;
};

// As down_event, for the release.
class up_event : public event {
 public:
  KOLM_CLASS_NAME("kolm::sg::up_event")
  KOLM_CLASS_CAST_ONLY(up_event)
  event* copy() const override { return new up_event(*this); }

  up_event(int x, int y) : m_x(x), m_y(y) {}
  ~up_event() override {}
  up_event(const up_event&) = default;
  up_event& operator=(const up_event&) = default;

  int x() const { return m_x; }
  int y() const { return m_y; }

 private:
  int m_x;
  int m_y;
};

// The pointer moved from (old_x, old_y) to (x, y); touch tells whether a
// button is held (a drag).
class move_event : public event {
 public:
  KOLM_CLASS_NAME("kolm::sg::move_event")
  KOLM_CLASS_CAST_ONLY(move_event)
  event* copy() const override { return new move_event(*this); }

  move_event(int x, int y, int old_x, int old_y, bool touch)
      : m_x(x), m_y(y), m_old_x(old_x), m_old_y(old_y), m_touch(touch) {}
  ~move_event() override {}
  move_event(const move_event&) = default;
  move_event& operator=(const move_event&) = default;

  int x() const { return m_x; }
  int y() const { return m_y; }
  int old_x() const { return m_old_x; }
  int old_y() const { return m_old_y; }
  bool touch() const { return m_touch; }

 private:
  int m_x;
  int m_y;
  int m_old_x;
  int m_old_y;
  bool m_touch;
};

}  // namespace sg
}  // namespace kolm

#endif
