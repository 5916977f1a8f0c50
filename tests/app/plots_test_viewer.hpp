#ifndef PW_TEST_APP_PLOTS_TEST_VIEWER_HPP
#define PW_TEST_APP_PLOTS_TEST_VIEWER_HPP

// A plots viewer without a window, for in-process tests of the event-display
// scene and what fills it: it counts its redraws and has no home menu.

#include <sstream>
#include <string>
#include <vector>

#include "app/tarn/plots_viewer.hpp"
#include "plot/infos.hpp"

namespace pw::test {

class plots_test_viewer : public tarn::sg::plots_viewer {
 public:
  explicit plots_test_viewer(unsigned int w = 700, unsigned int h = 990, bool verbose = false)
      : tarn::sg::plots_viewer(m_stream, w, h, verbose) {}

  void win_render() override { ++renders; }
  kolm::sg::node* create_home_menu() override { return nullptr; }

  std::string messages() const { return m_stream.str(); }
  void clear_messages() { m_stream.str(""); }

  std::string last_warning() const;
  std::vector<std::string> warnings() const;

  int renders = 0;

 private:
  std::ostringstream m_stream;
};

// the text of the warning on top of the panel stack, "" when there is none
inline std::string last_warning(const tarn::sg::gui_viewer& v) {
  if (v.panel_stack.empty()) return "";
  const tarn::sg::list* l = static_cast<const tarn::sg::list*>(v.panel_stack.back()->cast(tarn::sg::list::s_class()));
  if (!l || l->items.values().size() != 1 || l->items.values()[0].labels.empty()) return "";
  return l->items.values()[0].labels[0];
}
// every warning on the panel stack, bottom first
inline std::vector<std::string> warnings(const tarn::sg::gui_viewer& v) {
  std::vector<std::string> out;
  for (const std::unique_ptr<kolm::sg::node>& n : v.panel_stack) {
    const tarn::sg::list* l = static_cast<const tarn::sg::list*>(n->cast(tarn::sg::list::s_class()));
    if (l && l->items.values().size() == 1 && !l->items.values()[0].labels.empty() &&
        l->back_color.value() == v.warn_back_color)
      out.push_back(l->items.values()[0].labels[0]);
  }
  return out;
}

inline std::string plots_test_viewer::last_warning() const { return pw::test::last_warning(*this); }
inline std::vector<std::string> plots_test_viewer::warnings() const { return pw::test::warnings(*this); }

template <class T>
T* as(kolm::sg::node* n) {
  return n ? static_cast<T*>(n->cast(T::s_class())) : nullptr;
}

}  // namespace pw::test

#endif
