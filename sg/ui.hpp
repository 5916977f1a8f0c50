#ifndef KOLM_SG_UI_HPP
#define KOLM_SG_UI_HPP

// The work queue: nothing that reacts to input runs inside the input
// handling; it is queued as a work and run by a pass of the main loop.

#include <cstdint>
#include <mutex>
#include <vector>

#include "sg/cbk.hpp"

namespace kolm {
namespace sg {

class ui {
 public:
  // Draw one frame now.
  virtual void win_render() = 0;
  virtual bool stop_works() { return false; }
  virtual ~ui();

  ui();
  ui(const ui&) = delete;
  ui& operator=(const ui&) = delete;

  // The main loop ends when the flag is set.
  bool to_exit() const { return m_to_exit; }
  void set_to_exit(bool value) { m_to_exit = value; }

  // The queue owns what is appended to it.
  std::vector<cbk*>& works() { return m_works; }
  const std::vector<cbk*>& works() const { return m_works; }
  void add_work(cbk* work) { m_works.push_back(work); }

  // One pass: runs each active work queued before the pass (redrawing at
  // once for an action that returns 1, retiring single-shot works), then
  // deletes the inactive works. Works queued during the pass run next pass.
  void do_works();

  // Queues a copy of each callback of the list with the given single-shot
  // flag; the list keeps its callbacks.
  void add_work_cbks(const std::vector<cbk*>& list, bool single_shot);

  // How long the main loop may wait for window events before the next pass
  // is due, in microseconds: -1 when no active work is queued (wait for
  // events only), 0 when an active work other than a timer check is queued,
  // else the time until the earliest timer check can fire. A loop that
  // waits in milliseconds rounds up, or it wakes a little early and runs
  // passes that find nothing due.
  int64_t time_to_next_pass() const;

  // From any thread: hands a work to the main loop, which owns it from now
  // on. wake_fd() turns readable until take_posted() has run, so a loop
  // that polls it beside its window connection wakes at once.
  void post_work(cbk* work);
  // Descriptor to poll for posted works; -1 when none could be made (the
  // loop then sees posted works on its next pass only).
  int wake_fd() const { return m_wake_fd; }
  // Main thread: moves the posted works to the end of the queue; true when
  // there were any.
  bool take_posted();

 private:
  bool m_to_exit;
  std::vector<cbk*> m_works;  // owned
  int m_wake_fd;
  std::mutex m_posted_mutex;
  std::vector<cbk*> m_posted;  // owned, guarded by m_posted_mutex
};

}  // namespace sg
}  // namespace kolm

#endif
