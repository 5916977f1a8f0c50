// Picking through the selection node with set window sizes: the pick box
// around the pointer, the nearest hit, equal depths, the lists run with the
// picked node, the picked state, and the cases where nothing is picked.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/mat4.hpp"
#include "sg/cbk.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/group.hpp"
#include "sg/matrix.hpp"
#include "sg/pick_action.hpp"
#include "sg/vertices.hpp"
#include "widgets/selection.hpp"

using namespace kolm;
using namespace kolm::sg;

namespace {

// Sends events to a selection in a window of 100 by 80 pixels and checks which node its callbacks
// are given. The event goes to the children first; if none takes it and the list for that kind of
// event has callbacks, do_pick looks under the pointer and the list runs with the node found. Most
// scenes start with a matrix that turns pixels into device coordinates, so shapes and pointer
// share one unit. Probes in the lists append what they saw to a log owned by the test, which must
// be alive while events are sent.
const unsigned W = 100;
const unsigned H = 80;

// Model matrix that maps window pixels (x right, y up from the bottom) to
// normalised device coordinates, so shapes can be placed in pixels.
mat4f pixels_to_ndc(unsigned ww, unsigned wh) {
  // The pointer used in most tests, (50, 40), lands in the middle: 50 * 2 / 100 - 1 = 0 and 40 * 2
  // / 80 - 1 = 0. The z of a shape passes through unchanged, so it sets the depth directly.
  mat4f m;
  m.set_identity();
  m[0] = 2.0f / float(ww);
  m[5] = 2.0f / float(wh);
  m[12] = -1.0f;
  m[13] = -1.0f;
  return m;
}

// Has to be added before the shapes, since a matrix acts on the siblings that follow it.
matrix* pixel_frame(unsigned ww = W, unsigned wh = H) {
  matrix* m = new matrix;
  m->mtx = pixels_to_ndc(ww, wh);
  return m;
}

vertices* point_at(float x, float y, float z = 0) {
  vertices* v = new vertices;
  v->mode = 0;
  v->add(x, y, z);
  return v;
}

// a filled square of side 2 * r centred on (x, y), at depth z
vertices* square_at(float x, float y, float r, float z) {
  vertices* v = new vertices;
  v->mode = 6;
  // Corners go round from the lower left. square_at(50, 40, 10, z) covers x from 40 to 60 and y
  // from 30 to 50.
  v->add(x - r, y - r, z);
  v->add(x + r, y - r, z);
  v->add(x + r, y + r, z);
  v->add(x - r, y + r, z);
  return v;
}

// What a run of an event callback saw.
struct seen {
  std::string list;
  node* picked = nullptr;
  std::string event_kind;
  // Filled for up and down events; a move leaves both at 0.
  int x = 0, y = 0;
  mat4f picked_model;
};

class probe : public ecbk {
 public:
  probe(std::vector<seen>& log, const std::string& list, bool consume = false)
      : ecbk(0), m_log(&log), m_list(list), m_consume(consume) {}
  // Runs while the selection handles the event, when the current node is the picked one. What it
  // needs is copied into the log, because the action may be gone by the time the test looks.
  int action() override {
    seen s;
    s.list = m_list;
    s.picked = cur_node();
    const event* e = cur_event();
    // The current event is known only by its base type. The cast gives null for another class, so
    // the chain falls through to the kind that matches.
    if (const down_event* d = static_cast<const down_event*>(e->cast(down_event::s_class()))) {
      s.event_kind = "down";
      s.x = d->x();
      s.y = d->y();
    } else if (const up_event* u = static_cast<const up_event*>(e->cast(up_event::s_class()))) {
      s.event_kind = "up";
      s.x = u->x();
      s.y = u->y();
    } else if (e->cast(move_event::s_class())) {
      s.event_kind = "move";
    }
    s.picked_model = cur_action()->picked().model;
    m_log->push_back(s);
    // Comes after the log entry, so a probe that takes the event still appears in the log while
    // the callbacks after it do not.
    if (m_consume) cur_action()->set_done(true);
    return 0;
  }
  // The copy keeps the same log pointer, so a copied selection writes to the log of the original.
  cbk* copy() const override { return new probe(*this); }

 private:
  std::vector<seen>* m_log;
  std::string m_list;
  bool m_consume;
};

// The label names the list a probe was put in, apart from the event kind it sees, so a mix-up of
// lists would show. An empty list also makes no pick, so tests that expect a pick through an event
// need these.
void add_probes(selection& sel, std::vector<seen>& log) {
  sel.up_cbks.add(new probe(log, "up"));
  sel.down_cbks.add(new probe(log, "down"));
  sel.move_cbks.add(new probe(log, "move"));
}

// A node that takes every event.
class taker : public node {
 public:
  static const std::string& s_class() {
    static const std::string s("test::taker");
    return s;
  }
  node* copy() const override { return new taker(*this); }
  const std::string& s_cls() const override { return s_class(); }
  // Marks the event as done while the children are being visited, before the selection gets to its
  // own pick.
  void event(event_action& a) override { a.set_done(true); }
};

// A node that reports itself hit with no depth.
class depthless : public node {
 public:
  static const std::string& s_class() {
    static const std::string s("test::depthless");
    return s;
  }
  node* copy() const override { return new depthless(*this); }
  const std::string& s_cls() const override { return s_class(); }
  // Adds a result with an empty list of depths, so there is nothing to compare it by.
  void pick(pick_action& a) override { a.add_pick(*this, std::vector<float>(), a.current()); }
};

// A node that leaves the matrices one level too deep.
class unbalanced : public node {
 public:
  static const std::string& s_class() {
    static const std::string s("test::unbalanced");
    return s;
  }
  node* copy() const override { return new unbalanced(*this); }
  const std::string& s_cls() const override { return s_class(); }
  void pick(pick_action& a) override { a.push_matrices(); }
};

// The action lives for this one call. Tests that look at the picked state, the matrix level or the
// done flag afterwards build their own.
void send(selection& sel, const event& e, std::ostream& out, unsigned ww = W, unsigned wh = H) {
  event_action a(out, ww, wh, e);
  sel.event(a);
}

TEST(selection, class_names_and_defaults) {
  selection sel;
  EXPECT_EQ(sel.s_cls(), "kolm::sg::selection");
  EXPECT_EQ(selection::s_class(), "kolm::sg::selection");
  EXPECT_EQ(sel.cast("kolm::sg::selection"), static_cast<void*>(&sel));
  // Each pointer is converted to the base class first and to void after that, because a base may
  // sit at another address inside the object than the object itself.
  EXPECT_EQ(sel.cast("kolm::sg::separator"), static_cast<void*>(static_cast<separator*>(&sel)));
  EXPECT_EQ(sel.cast("kolm::sg::group"), static_cast<void*>(static_cast<group*>(&sel)));
  EXPECT_EQ(sel.cast("kolm::sg::node"), static_cast<void*>(static_cast<node*>(&sel)));
  EXPECT_EQ(sel.cast("kolm::sg::matrix"), nullptr);
  EXPECT_FALSE(sel.stop_at_first.value());
  EXPECT_FALSE(sel.verbose.value());
  ASSERT_EQ(sel.fields().size(), 2u);
  EXPECT_EQ(sel.fields()[0], &sel.stop_at_first);
  EXPECT_EQ(sel.fields()[1], &sel.verbose);
  EXPECT_TRUE(sel.children().empty());
  EXPECT_TRUE(sel.up_cbks.empty() && sel.down_cbks.empty() && sel.move_cbks.empty());
}

// The pointer at (50, 40): a hit is within 4 pixels across and 1 pixel up
// or down, not the 4 x 4 rectangle asked for.
struct box_case {
  float dx, dy;
  bool hit;
};

TEST(selection, point_hit_around_the_pointer) {
  // The two limits apply together: (-3, 2) is near enough in x and still misses because of y,
  // while (-3.5, 0.5) meets both.
  const box_case cases[] = {{0, 0, true},    {-3, 0, true},    {3, 0, true},   {-3.5f, 0.5f, true},
                            {0, 0.5f, true}, {0, -0.5f, true}, {-5, 0, false}, {5, 0, false},
                            {0, 2, false},   {0, -2, false},   {-3, 2, false}};
  for (const box_case& c : cases) {
    for (bool stop : {false, true}) {
      selection sel;
      sel.stop_at_first = stop;
      sel.add(pixel_frame());
      vertices* p = point_at(50.0f + c.dx, 40.0f + c.dy);
      sel.add(p);
      std::ostringstream out;
      down_event e(50, 40);
      event_action a(out, W, H, e);
      node* n = sel.do_pick(a, 50, 40);
      EXPECT_EQ(n, c.hit ? static_cast<node*>(p) : nullptr) << "offset " << c.dx << ", " << c.dy << " stop " << stop;
      EXPECT_EQ(out.str(), "");
      // The pick must leave the caller's matrices as it found them: back at level 0 with nothing
      // saved.
      EXPECT_EQ(a.cur(), 0);
      EXPECT_TRUE(a.saved().empty());
    }
  }
}

TEST(selection, nearest_depth_wins_whatever_the_order) {
  for (bool near_first : {true, false}) {
    selection sel;
    sel.add(pixel_frame());
    // The smaller z is the nearer one, so -0.5 must win over 0.5 in both orders of insertion.
    vertices* near = square_at(50, 40, 10, -0.5f);
    vertices* far = square_at(50, 40, 10, 0.5f);
    if (near_first) {
      sel.add(near);
      sel.add(far);
    } else {
      sel.add(far);
      sel.add(near);
    }
    std::vector<seen> log;
    add_probes(sel, log);
    std::ostringstream out;
    send(sel, down_event(50, 40), out);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].list, "down");
    EXPECT_EQ(log[0].picked, near);
    EXPECT_EQ(log[0].event_kind, "down");
    EXPECT_EQ(log[0].x, 50);
    EXPECT_EQ(log[0].y, 40);
  }
}

TEST(selection, equal_depths_pick_the_later_hit) {
  selection sel;
  sel.add(pixel_frame());
  vertices* first = square_at(50, 40, 10, 0.25f);
  // Covers x from 42 to 62, so the pointer at 50 is inside both squares and, with the same z, only
  // their order can decide.
  vertices* second = square_at(52, 40, 10, 0.25f);
  sel.add(first);
  sel.add(second);
  std::ostringstream out;
  down_event e(50, 40);
  event_action a(out, W, H, e);
  EXPECT_EQ(sel.do_pick(a, 50, 40), second);
}

TEST(selection, each_event_runs_its_own_list) {
  selection sel;
  sel.add(pixel_frame());
  vertices* sq = square_at(50, 40, 10, 0);
  sel.add(sq);
  std::vector<seen> log;
  add_probes(sel, log);
  std::ostringstream out;
  // The three pointers differ but lie within the square, so each event finds the same node and the
  // log order is the order of sending.
  send(sel, up_event(48, 41), out);
  send(sel, down_event(52, 39), out);
  send(sel, move_event(50, 40, 49, 40, true), out);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].list, "up");
  EXPECT_EQ(log[0].event_kind, "up");
  EXPECT_EQ(log[0].x, 48);
  EXPECT_EQ(log[1].list, "down");
  EXPECT_EQ(log[1].event_kind, "down");
  EXPECT_EQ(log[1].y, 39);
  EXPECT_EQ(log[2].list, "move");
  EXPECT_EQ(log[2].event_kind, "move");
  for (const seen& s : log) EXPECT_EQ(s.picked, sq);
  EXPECT_EQ(out.str(), "");
}

TEST(selection, callbacks_run_in_order_until_one_takes_the_event) {
  selection sel;
  sel.add(pixel_frame());
  sel.add(square_at(50, 40, 10, 0));
  std::vector<seen> log;
  sel.down_cbks.add(new probe(log, "a"));
  sel.down_cbks.add(new probe(log, "b", true));
  sel.down_cbks.add(new probe(log, "c"));
  std::ostringstream out;
  down_event e(50, 40);
  // A local action instead of send, since the done flag is read after the event.
  event_action a(out, W, H, e);
  sel.event(a);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].list, "a");
  EXPECT_EQ(log[1].list, "b");
  EXPECT_TRUE(a.done());
}

TEST(selection, picked_state_is_the_one_recorded_for_the_chosen_node) {
  selection sel;
  sel.add(pixel_frame());
  // the target sits under its own translation, in a separator
  separator* sep = new separator;
  matrix* shift = new matrix;
  mat4f t;
  // Moves the square's centre from (30, 30) to (50, 40), under the pointer. Without the
  // translation the square would end at x = 35 and be missed.
  t.set_translate(20, 10, 0);
  shift->mtx = t;
  sep->add(shift);
  vertices* sq = square_at(30, 30, 5, 0);  // drawn around (50, 40)
  sep->add(sq);
  sel.add(sep);
  // another shape outside, at a greater depth under the same pointer
  sel.add(square_at(50, 40, 10, 0.5f));

  std::vector<seen> log;
  add_probes(sel, log);
  std::ostringstream out;
  down_event e(50, 40);
  event_action a(out, W, H, e);
  sel.event(a);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].picked, sq);
  mat4f expected = pixels_to_ndc(W, H);
  // The frame comes first and the shift is multiplied on its right, as the traversal does it:
  // element 12 becomes -1 + 20 * 0.02 = -0.6 and element 13 becomes -1 + 10 * 0.025 = -0.75.
  expected.mul_mtx(t);
  for (int i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(log[0].picked_model[i], expected[i]) << i;
    EXPECT_FLOAT_EQ(a.picked().model[i], expected[i]) << i;
  }
  // only the picked state changed: the action is back at its level with its
  // own current state
  EXPECT_EQ(a.cur(), 0);
  EXPECT_TRUE(a.saved().empty());
  // Still the identity. If the pick had left its own state behind, this would be 0.02 and the
  // element below would not be 0.
  EXPECT_FLOAT_EQ(a.current().model[0], 1.0f);
  EXPECT_FLOAT_EQ(a.current().model[12], 0.0f);
}

TEST(selection, pick_starts_under_the_transforms_above_the_selection) {
  // the pixel frame lies above the selection, in the event action's matrices
  selection sel;
  vertices* sq = square_at(50, 40, 3, 0);
  sel.add(sq);
  std::ostringstream out;
  down_event e(50, 40);
  event_action a(out, W, H, e);
  a.push_matrices();
  // The selection has no frame of its own here, so the hit at (50, 40) depends on do_pick starting
  // from these matrices instead of the identity.
  a.mul_model(pixels_to_ndc(W, H));
  EXPECT_EQ(sel.do_pick(a, 50, 40), sq);
  // The square ends at x = 53, which is 7 pixels from the pointer and outside the reach of the
  // pick box.
  EXPECT_EQ(sel.do_pick(a, 60, 40), nullptr);
  // One push was made above the selection, so the level to come back to is 1, not 0.
  EXPECT_EQ(a.cur(), 1);
}

TEST(selection, stop_at_first_takes_the_first_hit_met) {
  selection sel;
  sel.stop_at_first = true;
  sel.add(pixel_frame());
  vertices* far = square_at(50, 40, 10, 0.5f);
  sel.add(far);
  // Nearer, but met later. Without stop_at_first this square would be the one picked.
  sel.add(square_at(50, 40, 10, -0.5f));
  std::vector<seen> log;
  add_probes(sel, log);
  std::ostringstream out;
  send(sel, up_event(50, 40), out);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].picked, far);
}

// A window without width or height has nothing under the pointer.
TEST(selection, window_of_zero_width_or_height_picks_nothing) {
  struct size_case {
    unsigned ww, wh;
  };
  for (size_case c : {size_case{0, H}, size_case{W, 0}, size_case{0, 0}}) {
    for (bool stop : {false, true}) {
      selection sel;
      sel.stop_at_first = stop;
      sel.add(pixel_frame());
      // Covers x from -50 to 150 and y from -60 to 140, so both pointers are on it and a miss can
      // come only from the window size. The frame is built with the normal size, which keeps it
      // free of a division by zero.
      sel.add(square_at(50, 40, 100, 0));
      std::vector<seen> log;
      add_probes(sel, log);
      std::ostringstream out;
      send(sel, down_event(0, 0), out, c.ww, c.wh);
      send(sel, up_event(50, 40), out, c.ww, c.wh);
      EXPECT_TRUE(log.empty()) << c.ww << " x " << c.wh;
      EXPECT_EQ(out.str(), "");
    }
  }
}

TEST(selection, a_child_that_takes_the_event_stops_the_pick) {
  selection sel;
  sel.verbose = true;
  sel.add(pixel_frame());
  sel.add(square_at(50, 40, 10, 0));
  // The square before it is under the pointer and would be picked, so the empty log shows that the
  // done flag was honoured.
  sel.add(new taker);
  std::vector<seen> log;
  add_probes(sel, log);
  std::ostringstream out;
  send(sel, down_event(50, 40), out);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(out.str(), "kolm::sg::selection::event : separator has treated the event.\n");
}

TEST(selection, an_empty_list_makes_no_pick_even_verbose) {
  selection sel;
  sel.verbose = true;
  sel.add(pixel_frame());
  sel.add(new unbalanced);  // would write a line if it were picked
  std::vector<seen> log;
  // Only the down list has a callback; the up and move events sent below meet empty lists.
  sel.down_cbks.add(new probe(log, "down"));
  std::ostringstream out;
  send(sel, up_event(50, 40), out);
  send(sel, move_event(50, 40, 49, 40, true), out);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(log.empty());
}

TEST(selection, size_event_reaches_the_children_only) {
  selection sel;
  sel.add(pixel_frame());
  sel.add(square_at(50, 40, 100, 0));
  std::vector<seen> log;
  add_probes(sel, log);
  std::ostringstream out;
  size_event e(W, H, 2 * W, 2 * H);
  // The probes fill the three lists, but none of those belongs to a size event, so no callback
  // runs although the square is under the whole window.
  event_action a(out, W, H, e);
  sel.event(a);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(a.done());
  EXPECT_EQ(out.str(), "");
}

TEST(selection, a_result_without_depth_is_never_chosen) {
  selection sel;
  sel.verbose = true;
  sel.add(new depthless);
  std::vector<seen> log;
  add_probes(sel, log);
  std::ostringstream out;
  send(sel, down_event(50, 40), out);
  EXPECT_TRUE(log.empty());
  EXPECT_NE(out.str().find("kolm::sg::selection::do_pick : closest pick : pick nothing.\n"), std::string::npos)
      << out.str();

  // beside a real hit, the real hit is chosen
  selection sel2;
  sel2.add(pixel_frame());
  // Almost at the far end and added before the depthless node, so neither a missing depth counted
  // as 0 nor a preference for the later node would choose this square.
  vertices* sq = square_at(50, 40, 10, 0.9f);
  sel2.add(sq);
  sel2.add(new depthless);
  std::ostringstream out2;
  down_event e(50, 40);
  event_action a(out2, W, H, e);
  EXPECT_EQ(sel2.do_pick(a, 50, 40), sq);
}

TEST(selection, unbalanced_pick_traversal_picks_nothing) {
  for (bool verbose : {false, true}) {
    selection sel;
    sel.verbose = verbose;
    sel.add(pixel_frame());
    sel.add(square_at(50, 40, 10, 0));
    // Added after a square that is hit, so the result is dropped because the traversal ended at
    // the wrong level, not for want of a hit.
    sel.add(new unbalanced);
    std::vector<seen> log;
    add_probes(sel, log);
    std::ostringstream out;
    send(sel, down_event(50, 40), out);
    EXPECT_TRUE(log.empty());
    // Expected with verbose off as well: this line reports an error and is not part of the trace.
    EXPECT_NE(out.str().find("kolm::sg::selection::do_pick : bad pick_action end.\n"), std::string::npos) << out.str();
  }
}

TEST(selection, verbose_traces) {
  selection sel;
  sel.verbose = true;
  sel.add(pixel_frame());
  sel.add(square_at(50, 40, 10, 0));
  std::vector<seen> log;
  add_probes(sel, log);
  std::ostringstream out;
  send(sel, up_event(50, 40), out);
  const std::string s = out.str();
  EXPECT_NE(s.find("kolm::sg::pick_action"), std::string::npos) << s;
  EXPECT_NE(s.find("kolm::sg::selection::do_pick : closest node cls kolm::sg::vertices\n"), std::string::npos) << s;
  EXPECT_NE(s.find("kolm::sg::selection::event : up : pick node cls kolm::sg::vertices\n"), std::string::npos) << s;

  std::ostringstream out2;
  // (5, 5) is well outside the square, which starts at x = 40 and y = 30.
  send(sel, down_event(5, 5), out2);
  EXPECT_NE(out2.str().find("closest pick : pick nothing."), std::string::npos) << out2.str();

  selection first;
  first.verbose = true;
  first.stop_at_first = true;
  first.add(pixel_frame());
  first.add(square_at(50, 40, 10, 0));
  add_probes(first, log);
  std::ostringstream out3;
  send(first, move_event(5, 5, 4, 5, true), out3);
  // Compared as a whole, unlike the traces above: with stop_at_first the selection writes this
  // single line and no listing of the pick action.
  EXPECT_EQ(out3.str(), "kolm::sg::selection::do_pick : stop_at_first : pick nothing.\n");
  std::ostringstream out4;
  send(first, move_event(50, 40, 49, 40, true), out4);
  EXPECT_EQ(out4.str(), "kolm::sg::selection::event : move : pick node cls kolm::sg::vertices\n");
}

TEST(selection, copy_runs_copies_of_the_callbacks_after_the_source_is_gone) {
  std::vector<seen> log;
  std::unique_ptr<selection> src(new selection);
  src->stop_at_first = true;
  src->verbose = false;
  src->add(pixel_frame());
  src->add(square_at(50, 40, 10, 0));
  add_probes(*src, log);
  src->down_cbks.add(new probe(log, "down2"));
  std::unique_ptr<node> c(src->copy());
  // Destroys the source with its children and callbacks before the copy is used, so anything the
  // copy still shared with it would be gone.
  src.reset();

  selection* sel = static_cast<selection*>(c->cast(selection::s_class()));
  ASSERT_NE(sel, nullptr);
  EXPECT_TRUE(sel->stop_at_first.value());
  ASSERT_EQ(sel->fields().size(), 2u);
  // The field list must point at the copy's own members; pointers carried over from the source
  // would now dangle.
  EXPECT_EQ(sel->fields()[0], &sel->stop_at_first);
  ASSERT_EQ(sel->children().size(), 2u);
  EXPECT_EQ(sel->down_cbks.callbacks().size(), 2u);
  EXPECT_EQ(sel->up_cbks.callbacks().size(), 1u);
  std::ostringstream out;
  send(*sel, down_event(50, 40), out);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].list, "down");
  EXPECT_EQ(log[1].list, "down2");
  // The picked node is the copy's child, and the two down callbacks kept their order.
  EXPECT_EQ(log[0].picked, sel->children()[1]);
}

}  // namespace
