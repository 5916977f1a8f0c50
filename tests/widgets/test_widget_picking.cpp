// Widgets picked through a selection node as the viewer picks them: the
// widget itself comes back (never one of its generated shapes) with the
// traversal state at its own level, the nearest widget wins where two
// overlap, and the answers do not depend on the window's size in pixels.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sg/camera.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/matrix.hpp"
#include "widgets/arrow_button.hpp"
#include "widgets/ghost.hpp"
#include "widgets/selection.hpp"
#include "widgets/tarn/text.hpp"
#include "widgets/tarn/text_button.hpp"

using kolm::sg::node;

namespace {

kolm::sg::separator* placed(node* n, float x, float y, float z = 0) {
  kolm::sg::separator* s = new kolm::sg::separator;
  kolm::sg::matrix* m = new kolm::sg::matrix;
  kolm::mat4f t;
  t.set_translate(x, y, z);
  m->mtx = t;
  s->add(m);
  s->add(n);
  return s;
}

// An orthographic camera of height 2 over a 3 : 2 window, so the view runs
// from -1.5 to 1.5 across and -1 to 1 up:
//   text button at (-0.75, 0), 1 x 1; arrow button at (0.75, 0), 1 x 1;
//   a ghost band along the top; a text without back at the bottom.
struct scene {
  scene() {
    kolm::sg::ortho* camera = new kolm::sg::ortho;
    camera->height = 2.0f;
    camera->position = kolm::vec3f(0, 0, 5);
    sel.add(camera);
    button = new tarn::sg::text_button;
    button->set_label("OK");
    sel.add(placed(button, -0.75f, 0));
    arrow = new kolm::sg::arrow_button;
    sel.add(placed(arrow, 0.75f, 0));
    band = new kolm::sg::ghost;
    band->width = 3.0f;
    band->height = 0.3f;
    sel.add(placed(band, 0, 0.8f));
    label = new tarn::sg::text;
    label->strings.add("IIII");
    label->back_visible = false;
    label->width = 2.0f;
    label->height = 0.3f;
    sel.add(placed(label, 0, -0.8f));
  }
  // the node under the scene point in a window of ww x wh pixels
  node* pick_at(unsigned ww, unsigned wh, float x, float y, bool stop, kolm::sg::state* picked = nullptr) {
    sel.stop_at_first = stop;
    const int px = int((x + 1.5f) / 3 * float(ww)), py = int((y + 1) / 2 * float(wh));
    kolm::sg::down_event e(px, py);
    kolm::sg::event_action a(out, ww, wh, e);
    node* n = sel.do_pick(a, px, py);
    if (picked) *picked = a.picked();
    return n;
  }
  kolm::sg::selection sel;
  tarn::sg::text_button* button;
  kolm::sg::arrow_button* arrow;
  kolm::sg::ghost* band;
  tarn::sg::text* label;
  std::ostringstream out;
};

}  // namespace

TEST(widget_picking, the_widget_itself_is_picked) {
  scene s;
  struct pick_case {
    float x, y;
    node* expected;
  };
  const pick_case cases[] = {
      {-0.75f, 0, s.button},                                                 // over the label's glyphs
      {-1.15f, -0.4f, s.button},                                             // a corner of the back
      {0.75f, 0, s.arrow},                                                   // the triangle
      {1.2f, 0.45f, s.arrow},                                                // beside the triangle
      {0, 0.8f, s.band},         {1.4f, 0.9f, s.band}, {0, -0.8f, nullptr},  // a text without back
      {0, 0, nullptr},                                                       // between the buttons
      {0, 0.5f, nullptr},
  };
  for (auto size : {std::make_pair(300u, 200u), std::make_pair(600u, 400u), std::make_pair(90u, 60u)}) {
    for (bool stop : {false, true}) {
      for (const pick_case& c : cases) {
        node* n = s.pick_at(size.first, size.second, c.x, c.y, stop);
        EXPECT_EQ(n, c.expected) << c.x << ", " << c.y << " in " << size.first << " x " << size.second
                                 << (stop ? " stop" : " collect") << ": " << (n ? n->s_cls() : "none");
      }
    }
  }
  // what the viewer tests the picked node with
  node* n = s.pick_at(300, 200, -0.75f, 0, false);
  ASSERT_NE(n, nullptr);
  void* part = n->cast("kolm::sg::base_button");
  ASSERT_NE(part, nullptr);
  EXPECT_NE(part, static_cast<void*>(n));
  static_cast<kolm::sg::base_button*>(part)->arm();
  EXPECT_TRUE(s.button->armed);
  EXPECT_EQ(s.pick_at(300, 200, 0, 0.8f, false)->cast("kolm::sg::ghost"), static_cast<void*>(s.band));
  EXPECT_EQ(s.out.str(), "");
}

TEST(widget_picking, picked_state_is_the_widgets_own) {
  scene s;
  for (bool stop : {false, true}) {
    kolm::sg::state st;
    ASSERT_EQ(s.pick_at(300, 200, 0.5f, -0.3f, stop, &st), s.arrow);
    EXPECT_FLOAT_EQ(st.model[12], 0.75f) << stop;
    EXPECT_FLOAT_EQ(st.model[13], 0.0f);
    // the colour set inside the widget's private separator does not show
    EXPECT_EQ(st.color[0], 0.0f);
    EXPECT_EQ(st.color[3], 1.0f);
    EXPECT_EQ(st.ww, 300u);
  }
}

TEST(widget_picking, nearest_of_two_overlapping_widgets) {
  scene s;
  // a second arrow button half over the text button, nearer the camera
  kolm::sg::arrow_button* front = new kolm::sg::arrow_button;
  s.sel.add(placed(front, -0.25f, 0, 0.5f));
  EXPECT_EQ(s.pick_at(300, 200, -0.4f, -0.2f, false), front);
  EXPECT_EQ(s.pick_at(300, 200, -1.0f, -0.2f, false), s.button);
  // added before the text button, it still wins on depth
  kolm::sg::selection other;
  kolm::sg::ortho* camera = new kolm::sg::ortho;
  camera->height = 2.0f;
  camera->position = kolm::vec3f(0, 0, 5);
  other.add(camera);
  kolm::sg::arrow_button* first = new kolm::sg::arrow_button;
  other.add(placed(first, -0.25f, 0, 0.5f));
  tarn::sg::text_button* behind = new tarn::sg::text_button;
  other.add(placed(behind, -0.75f, 0));
  kolm::sg::down_event e(110, 80);
  kolm::sg::event_action a(s.out, 300, 200, e);
  EXPECT_EQ(other.do_pick(a, 110, 80), first);  // scene (-0.4, -0.2)
  EXPECT_EQ(s.out.str(), "");
}
