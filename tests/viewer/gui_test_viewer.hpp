#ifndef PW_TEST_VIEWER_GUI_TEST_VIEWER_HPP
#define PW_TEST_VIEWER_GUI_TEST_VIEWER_HPP

// A GUI viewer without a window, for in-process tests of the viewer frame:
// it counts its redraws, hands out a home menu when given one and lets a test
// look at the interface sub-graph that a rebuild leaves.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sg/camera.hpp"
#include "sg/group.hpp"
#include "sg/matrix.hpp"
#include "sg/noderef.hpp"
#include "viewer/tarn/gui_viewer.hpp"

namespace pw::test {

// no viewer action: a callback that only warns when it runs
constexpr unsigned int no_action = 22;

class gui_test_viewer : public tarn::sg::gui_viewer {
 public:
  explicit gui_test_viewer(unsigned int w = 700, unsigned int h = 990, bool verbose = false)
      : tarn::sg::gui_viewer(m_stream, w, h, verbose) {}

  void win_render() override { ++renders; }
  kolm::sg::node* create_home_menu() override {
    ++home_menus;
    if (home_items == 0) return nullptr;
    tarn::sg::list* l = new tarn::sg::list;
    for (unsigned int i = 0; i < home_items; ++i) l->add("item " + std::to_string(i), create_gui_cbk(no_action), false);
    return l;
  }

  std::string messages() const { return m_stream.str(); }
  void clear_messages() { m_stream.str(""); }

  // the size without the size event: layout tests change it at will
  void resize(unsigned int w, unsigned int h) { set_size(w, h); }

  // a label of a text button, or "" for another node
  static std::string label(const kolm::sg::node& n) {
    const tarn::sg::text* t = static_cast<const tarn::sg::text*>(n.cast(tarn::sg::text::s_class()));
    if (!t || t->strings.values().empty()) return "";
    return t->strings.values().front();
  }

  // runs the queued works, as one pass of the main loop does
  void pass() { do_works(); }
  // runs passes until the queue is empty, at most n
  void drain(int n = 10) {
    for (int i = 0; i < n && !works().empty(); ++i) do_works();
  }

  int renders = 0;
  int home_menus = 0;
  unsigned int home_items = 0;

 private:
  std::ostringstream m_stream;
};

// the translation of a matrix node
inline kolm::vec3f translation_of(const kolm::sg::node& n) {
  const kolm::sg::matrix* m = static_cast<const kolm::sg::matrix*>(n.cast(kolm::sg::matrix::s_class()));
  if (!m) return kolm::vec3f(1e9f, 1e9f, 1e9f);
  const kolm::mat4f& t = m->mtx.value();
  return kolm::vec3f(t.value(0, 3), t.value(1, 3), t.value(2, 3));
}

// the node a reference points to, or the node itself
inline kolm::sg::node* deref(kolm::sg::node* n) {
  if (!n) return nullptr;
  if (kolm::sg::noderef* r = static_cast<kolm::sg::noderef*>(n->cast(kolm::sg::noderef::s_class())))
    return &r->referenced();
  return n;
}

// a scene with one camera, installed as the viewer does it
template <class C>
C* install(gui_test_viewer& v) {
  C* c = new C;
  v.scene_selection.add(c);
  v.camera = c;
  v.camera_init = tarn::sg::gui_viewer::copy_camera(*c);
  v._set_params_camera();
  return c;
}

// child i of a group node, or null
inline kolm::sg::node* child(kolm::sg::node* n, std::size_t i) {
  kolm::sg::group* g = n ? static_cast<kolm::sg::group*>(n->cast(kolm::sg::group::s_class())) : nullptr;
  if (!g || i >= g->children().size()) return nullptr;
  return g->children()[i];
}

}  // namespace pw::test

#endif
