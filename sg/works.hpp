#ifndef KOLM_SG_WORKS_HPP
#define KOLM_SG_WORKS_HPP

// Small works queued by the viewer: end the main loop, hide a switch, and
// the base of the camera animation.

#include "sg/cbk.hpp"

namespace kolm {
namespace sg {

class ui;
class _switch;

// The arrow directions of camera steps.
enum anim_what { anim_left = 0, anim_right = 1, anim_up = 2, anim_down = 3 };

}  // namespace sg

namespace cbk {

// Sets the queue's exit flag.
class exit : public sg::cbk {
 public:
  int action() override;
  sg::cbk* copy() const override { return new exit(*this); }

  explicit exit(sg::ui& work_queue) : m_work_queue(&work_queue) {}
  ~exit() override {}
  exit(const exit&) = default;
  exit& operator=(const exit&) = default;

  sg::ui& work_queue() const { return *m_work_queue; }

 private:
  sg::ui* m_work_queue;  // not owned
};

// Hides a switch by selecting its second child (which = 1).
class hide : public sg::cbk {
 public:
  int action() override;
  sg::cbk* copy() const override { return new hide(*this); }

  explicit hide(sg::_switch& a_switch) : m_switch(&a_switch) {}
  ~hide() override {}
  hide(const hide&) = default;
  hide& operator=(const hide&) = default;

  sg::_switch& get_switch() const { return *m_switch; }

 private:
  sg::_switch* m_switch;  // not owned
};

// Base of the camera animation: one camera step per pass.
class anim : public virtual sg::cbk {
 public:
  virtual anim* anim_copy() const = 0;
  ~anim() override {}

  sg::anim_what what() const { return m_what; }
  void set_what(sg::anim_what what) { m_what = what; }
  bool shift() const { return m_shift; }
  void set_shift(bool shift) { m_shift = shift; }

 protected:
  anim(sg::anim_what what, bool shift) : m_what(what), m_shift(shift) {}
  anim(const anim&) = default;
  anim& operator=(const anim&) = default;

 private:
  sg::anim_what m_what;
  bool m_shift;
};

}  // namespace cbk
}  // namespace kolm

#endif
