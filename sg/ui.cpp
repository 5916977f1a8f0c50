#include "sg/ui.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "sg/node.hpp"
#include "sg/timer.hpp"

namespace kolm {
namespace sg {

ui::ui() : m_to_exit(false), m_wake_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ui::~ui() {
  // a work is never deleted while it is still listed
  kolm::clear(m_works);
  kolm::clear(m_posted);
  if (m_wake_fd >= 0) ::close(m_wake_fd);
}

void ui::post_work(cbk* work) {
  if (!work) return;
  {
    std::lock_guard<std::mutex> lock(m_posted_mutex);
    m_posted.push_back(work);
  }
  if (m_wake_fd >= 0) {
    const std::uint64_t one = 1;
    // a full counter still leaves the descriptor readable
    ssize_t n = ::write(m_wake_fd, &one, sizeof(one));
    (void)n;
  }
}

bool ui::take_posted() {
  if (m_wake_fd >= 0) {
    std::uint64_t count = 0;
    ssize_t n = ::read(m_wake_fd, &count, sizeof(count));
    (void)n;
  }
  std::vector<cbk*> taken;
  {
    std::lock_guard<std::mutex> lock(m_posted_mutex);
    taken.swap(m_posted);
  }
  for (cbk* c : taken) m_works.push_back(c);
  return !taken.empty();
}

void ui::do_works() {
  const std::size_t n = m_works.size();
  for (std::size_t i = 0; i < n; i++) {
    // read afresh: an action may append to the list and move its storage
    cbk* w = m_works[i];
    if (!w->active()) continue;
    if (w->action() == 1) win_render();
    if (w->single_shot()) w->set_active(false);
  }
  // the retired works leave the list before any of them is deleted
  std::vector<cbk*> kept, retired;
  for (cbk* w : m_works) (w->active() ? kept : retired).push_back(w);
  if (retired.empty()) return;
  m_works.swap(kept);
  for (cbk* w : retired) delete w;
}

void ui::add_work_cbks(const std::vector<cbk*>& list, bool single_shot) {
  for (cbk* c : list) {
    cbk* w = c->copy();
    w->set_single_shot(single_shot);
    m_works.push_back(w);
  }
}

int64_t ui::time_to_next_pass() const {
  int64_t wait = -1;
  for (cbk* w : m_works) {
    if (!w->active()) continue;
    const kolm::cbk::timer* tw = static_cast<const kolm::cbk::timer*>(w->cast(kolm::cbk::timer::s_class()));
    if (!tw) return 0;
    int64_t t = tw->micro_seconds_to_pass();
    if (t <= 0) return 0;
    if (wait < 0 || t < wait) wait = t;
  }
  return wait;
}

}  // namespace sg
}  // namespace kolm
