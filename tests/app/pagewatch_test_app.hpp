#ifndef PW_TEST_APP_PAGEWATCH_TEST_APP_HPP
#define PW_TEST_APP_PAGEWATCH_TEST_APP_HPP

// Pagewatch's application object without a window: the home menu and the
// refresh driven in-process, redraws counted, messages kept.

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
      delete panel_stack.back();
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

  int renders = 0;

 private:
  std::ostringstream m_stream;
};

// the status URL for the scope, then the default again
class scoped_url {
 public:
  explicit scoped_url(const std::string& url) { tarn::cbk::orv1::url() = url; }
  ~scoped_url() { tarn::cbk::orv1::url() = tarn::cbk::orv1::default_url(); }
};

}  // namespace pw::test

#endif
