#ifndef PW_TEST_APP_PAGEWATCH_TEST_APP_HPP
#define PW_TEST_APP_PAGEWATCH_TEST_APP_HPP

// Pagewatch's application object without a window: the home menu and the
// refresh driven in-process, redraws counted, messages kept.

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>

#include "app/tarn/orv1.hpp"
#include "app/tarn/pagewatch.hpp"
#include "plots_test_viewer.hpp"
#include "sg/holder.hpp"
#include "widgets/tarn/image.hpp"

namespace pw::test {

class pagewatch_test_app : public Pagewatch::main {
 public:
  explicit pagewatch_test_app(const std::string& tmp = "/tmp", unsigned int w = 700, unsigned int h = 990)
      : Pagewatch::main(m_stream, "", "", "", tmp, false, 0) {
    set_size(w, h);
  }
  void win_render() override { ++renders; }

  std::string messages() const { return m_stream.str(); }
  void clear_messages() { m_stream.str(""); }
  std::string last_warning() const { return pw::test::last_warning(*this); }
  std::vector<std::string> warnings() const { return pw::test::warnings(*this); }
  // takes the warnings off the panel stack, down to the first other panel
  void drop_warnings() {
    while (!panel_stack.empty() && !pw::test::last_warning(*this).empty()) {
      panel_stack.pop_back();
    }
  }

  // the refresh timers held, and their periods
  std::vector<unsigned int> timer_periods() const {
    std::vector<unsigned int> out;
    for (kolm::sg::node* n : holders.children()) {
      auto* h =
          static_cast<kolm::sg::holder<kolm::base_timer>*>(n->cast(kolm::sg::holder<kolm::base_timer>::s_class()));
      if (h && h->name() == tarn::s_event_timer() && h->object()) out.push_back(h->object()->delay());
    }
    return out;
  }
  // the image node of the last refresh, or null
  tarn::sg::image* status_image() {
    if (dynamic_sep.children().size() != 1) return nullptr;
    kolm::sg::node* s = dynamic_sep.children()[0];
    kolm::sg::group* g = static_cast<kolm::sg::group*>(s->cast(kolm::sg::group::s_class()));
    if (!g || g->children().size() != 5) return nullptr;
    return static_cast<tarn::sg::image*>(g->children()[4]->cast(tarn::sg::image::s_class()));
  }
  float camera_height() const {
    if (!camera) return -1.0f;
    auto* o = static_cast<kolm::sg::ortho*>(camera->cast(kolm::sg::ortho::s_class()));
    return o ? o->height.value() : -1.0f;
  }

  // What the program's loop does for works posted from the refresh's
  // worker, until done() holds or the deadline passes: waits on the wake-up
  // descriptor, takes the posted works and runs a pass. False at the
  // deadline.
  template <class F>
  bool pump_until(F done, int deadline_ms = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
    while (!done()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{wake_fd(), POLLIN, 0};
      ::poll(&p, 1, int(std::min<long long>(left.count(), 100)));
      take_posted();
      do_works();
    }
    return true;
  }
  // until the download under way has been applied
  bool wait_refresh(int deadline_ms = 20000) {
    return pump_until([this] { return !tarn::cbk::orv1::busy(*this); }, deadline_ms);
  }
  bool has_posted_work() {
    pollfd p{wake_fd(), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }
  // the banner's text when it shows a warning, "" otherwise
  std::string banner_warning() const { return banner_is_warning() ? banner_text() : std::string(); }

  int renders = 0;

 private:
  std::ostringstream m_stream;
};

// the status URL for the scope, then the default again
class scoped_url {
 public:
  explicit scoped_url(const std::string& url) : m_before(tarn::cbk::orv1::url()) { tarn::cbk::orv1::url() = url; }
  ~scoped_url() { tarn::cbk::orv1::url() = m_before; }

 private:
  std::string m_before;  // a nested one gives back the outer one's
};

// the refresh's clock for the scope, then the monotonic one again
class scoped_refresh_clock {
 public:
  explicit scoped_refresh_clock(const kolm::time_source& clock) { tarn::cbk::orv1::set_clock(clock); }
  ~scoped_refresh_clock() { tarn::cbk::orv1::set_clock(kolm::time_source::monotonic()); }
  scoped_refresh_clock(const scoped_refresh_clock&) = delete;
  scoped_refresh_clock& operator=(const scoped_refresh_clock&) = delete;
};

}  // namespace pw::test

#endif
