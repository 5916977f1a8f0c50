/*
 * Follows events from their copies and casts, through the callbacks that receive them, to the
 * dispatcher nodes that pass them on in a scene graph. An event_action carries one event through
 * the graph, and a dispatcher it reaches offers that event to its callbacks in order. Setting the
 * action's done flag consumes the event, which stops both the list of callbacks and the traversal
 * of the groups. Listed event callbacks are copied and the copies are run, so the recording
 * classes here write through pointers to data that the test owns.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sg/camera.hpp"
#include "sg/cbk.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/event_dispatcher.hpp"
#include "sg/group.hpp"

namespace {

using kolm::sg::down_event;
using kolm::sg::event;
using kolm::sg::move_event;
using kolm::sg::size_event;
using kolm::sg::up_event;

TEST(events, copies_keep_their_members) {
  // Each member gets a different value, so two swapped in the copy would show.
  size_event s(1, 2, 3, 4);
  event* sc = s.copy();
  // The static_cast is right only because the name asked for is that of the same class. For any
  // other name cast gives null, hence the check before the members are read.
  auto* s2 = static_cast<size_event*>(sc->cast("kolm::sg::size_event"));
  ASSERT_NE(s2, nullptr);
  EXPECT_EQ(s2->old_width(), 1u);
  EXPECT_EQ(s2->old_height(), 2u);
  EXPECT_EQ(s2->width(), 3u);
  EXPECT_EQ(s2->height(), 4u);
  delete sc;

  move_event m(10, -20, 30, -40, true);
  event* mc = m.copy();
  auto* m2 = static_cast<move_event*>(mc->cast(move_event::s_class()));
  ASSERT_NE(m2, nullptr);
  EXPECT_EQ(m2->x(), 10);
  EXPECT_EQ(m2->y(), -20);
  EXPECT_EQ(m2->old_x(), 30);
  EXPECT_EQ(m2->old_y(), -40);
  EXPECT_TRUE(m2->touch());
  delete mc;

  up_event u(-5, 7);
  event* uc = u.copy();
  auto* u2 = static_cast<up_event*>(uc->cast("kolm::sg::up_event"));
  ASSERT_NE(u2, nullptr);
  EXPECT_EQ(u2->x(), -5);
  EXPECT_EQ(u2->y(), 7);
  delete uc;
}

TEST(events, each_answers_its_own_name_only) {
  size_event s(0, 0, 1, 1);
  down_event d(1, 2);
  up_event u(1, 2);
  move_event m(1, 2, 3, 4, false);
  const event* all[] = {&s, &d, &u, &m};
  const char* names[] = {"kolm::sg::size_event", "kolm::sg::down_event", "kolm::sg::up_event", "kolm::sg::move_event"};
  // Every event is asked for every name and only the diagonal, i == j, may answer. The base name
  // is refused too, so a receiver has to ask for the concrete class.
  for (int i = 0; i < 4; i++) {
    for (int j = 0; j < 4; j++) {
      EXPECT_EQ(all[i]->cast(names[j]) != nullptr, i == j) << i << " " << names[j];
    }
    EXPECT_EQ(all[i]->cast("kolm::sg::event"), nullptr);
  }
  EXPECT_EQ(d.cast("kolm::sg::down_event"), &d);
}

// An event callback that records what it saw and may consume the event.
class record_cbk : public kolm::sg::ecbk {
 public:
  // The log is kept by address, so it has to outlive the callback, and copies of the callback
  // append to the same log.
  record_cbk(std::vector<std::string>& log, const std::string& name, bool consume)
      : kolm::sg::ecbk(0), m_log(&log), m_name(name), m_consume(consume) {}
  int action() override {
    std::string what = m_name;
    // For other kinds of event cast gives null and the coordinates stay out of the entry. With the
    // name "first", a down event at 12, 34 and no node, the entry is "first down 12,34".
    if (cur_event() && cur_event()->cast(down_event::s_class())) {
      auto* d = static_cast<const down_event*>(cur_event()->cast(down_event::s_class()));
      what += " down " + std::to_string(d->x()) + "," + std::to_string(d->y());
    }
    if (cur_node()) what += " " + cur_node()->s_cls();
    m_log->push_back(what);
    // It is this flag that ends the run; the return value is 0 whether the event was consumed or
    // not.
    if (m_consume && cur_action()) cur_action()->set_done(true);
    return 0;
  }
  kolm::sg::cbk* copy() const override { return new record_cbk(*this); }

 private:
  std::vector<std::string>* m_log;
  std::string m_name;
  bool m_consume;
};

// A plain callback that is not an event callback.
class plain_cbk : public kolm::sg::acbk {
 public:
  plain_cbk(int& runs) : kolm::sg::acbk(3), m_runs(&runs) {}
  int action() override {
    // Counted through the pointer, so that the run of a copy would show in the test's counter as
    // well.
    ++*m_runs;
    return 1;
  }
  kolm::sg::cbk* copy() const override { return new plain_cbk(*this); }

 private:
  int* m_runs;
};

// Counts live instances, to see what a list deletes.
class counted_cbk : public kolm::sg::cbk {
 public:
  explicit counted_cbk(int& live) : m_live(&live) { ++*m_live; }
  // The implicit copy constructor would not raise the counter, while the destructor would still
  // lower it for the copy, and the count would fall below the number of live objects.
  counted_cbk(const counted_cbk& from) : kolm::sg::cbk(from), m_live(from.m_live) { ++*m_live; }
  ~counted_cbk() override { --*m_live; }
  int action() override { return 0; }
  kolm::sg::cbk* copy() const override { return new counted_cbk(*this); }

 private:
  int* m_live;
};

TEST(callbacks, class_names) {
  int runs = 0;
  plain_cbk a(runs);
  EXPECT_EQ(a.cast("kolm::sg::acbk"), static_cast<kolm::sg::acbk*>(&a));
  EXPECT_EQ(a.cast("kolm::sg::cbk"), static_cast<kolm::sg::cbk*>(&a));
  EXPECT_EQ(a.cast("kolm::sg::ecbk"), nullptr);
  // s_cls gives the name of the common base for both kinds of callback; only cast tells an acbk
  // from an ecbk.
  EXPECT_EQ(a.s_cls(), "kolm::sg::cbk");
  EXPECT_EQ(a.code(), 3);
  EXPECT_FALSE(a.single_shot());
  EXPECT_TRUE(a.active());

  std::vector<std::string> log;
  record_cbk e(log, "e", false);
  EXPECT_EQ(e.cast("kolm::sg::ecbk"), static_cast<kolm::sg::ecbk*>(&e));
  EXPECT_EQ(e.cast("kolm::sg::cbk"), static_cast<kolm::sg::cbk*>(&e));
  EXPECT_EQ(e.cast("kolm::sg::acbk"), nullptr);
  EXPECT_EQ(e.s_cls(), "kolm::sg::cbk");
  // Event, action and node are null as long as the callback is not being run.
  EXPECT_EQ(e.cur_event(), nullptr);
  EXPECT_EQ(e.cur_action(), nullptr);
  EXPECT_EQ(e.cur_node(), nullptr);
}

TEST(callbacks, exec_stops_after_the_callback_that_set_done) {
  std::vector<std::string> log;
  int runs = 0;
  kolm::sg::cbks list;
  list.add(new record_cbk(log, "first", false));
  list.add(new plain_cbk(runs));  // copied and deleted, never run
  list.add(new record_cbk(log, "second", true));
  list.add(new record_cbk(log, "third", false));
  down_event d(12, 34);
  std::ostringstream out;
  kolm::sg::event_action a(out, 100, 100, d);
  // The plain callback is passed over and doesn't end the loop, so "second" still runs; it sets
  // done and "third" is never reached. The null node is why the entries carry no class name.
  kolm::sg::ecbk::exec_event_cbks(list.callbacks(), d, &a, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"first down 12,34", "second down 12,34"}));
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(a.done());
  // the listed callbacks never ran themselves and hold no event
  for (kolm::sg::cbk* c : list.callbacks()) {
    auto* ec = static_cast<kolm::sg::ecbk*>(c->cast("kolm::sg::ecbk"));
    if (ec) {
      EXPECT_EQ(ec->cur_event(), nullptr);
    }
  }
  EXPECT_TRUE(out.str().empty());
}

TEST(callbacks, copy_of_an_event_callback_owns_its_own_event) {
  // A callback that copies itself from inside its run: the copy made then
  // carries an event of its own, which outlives the run.
  struct keep_cbk : kolm::sg::ecbk {
    explicit keep_cbk(kolm::sg::cbk** kept) : kolm::sg::ecbk(5), m_kept(kept) {}
    // This runs on the copy made for the run, which holds the event at that moment, so copying it
    // here clones the event along with it.
    int action() override {
      *m_kept = copy();
      return 0;
    }
    kolm::sg::cbk* copy() const override { return new keep_cbk(*this); }
    // The address of the test's own pointer, through which the running copy can leave something
    // behind before it goes away.
    kolm::sg::cbk** m_kept;
  };
  kolm::sg::cbk* kept = nullptr;
  kolm::sg::cbks list;
  list.add(new keep_cbk(&kept));
  {
    up_event u(3, 4);
    std::ostringstream out;
    kolm::sg::event_action a(out, 10, 10, u);
    kolm::sg::ecbk::exec_event_cbks(list.callbacks(), u, &a, nullptr);
  }
  // The event, the action and the copy that ran are gone by now. What kept points to belongs to
  // the test, not to the list.
  ASSERT_NE(kept, nullptr);
  auto* k = static_cast<kolm::sg::ecbk*>(kept->cast("kolm::sg::ecbk"));
  ASSERT_NE(k->cur_event(), nullptr);
  auto* u2 = static_cast<const up_event*>(k->cur_event()->cast("kolm::sg::up_event"));
  ASSERT_NE(u2, nullptr);  // a copy: the original event is gone
  EXPECT_EQ(u2->x(), 3);
  EXPECT_EQ(k->code(), 5);
  kolm::sg::cbk* again = kept->copy();  // a copy of a copy clones the event again
  auto* k2 = static_cast<kolm::sg::ecbk*>(again->cast("kolm::sg::ecbk"));
  // Each copy deletes the event it holds, so two of them sharing one would delete it twice.
  EXPECT_NE(k2->cur_event(), k->cur_event());
  delete again;
  delete kept;  // deletes its event copy (ASan checks the rest)
}

TEST(callbacks, lists_own_copy_and_clear) {
  int live = 0;
  {
    kolm::sg::cbks list;
    // Clearing a list that holds nothing is allowed.
    list.clear();
    EXPECT_TRUE(list.empty());
    list.add(new counted_cbk(live));
    list.add(new counted_cbk(live));
    EXPECT_EQ(live, 2);
    // Copying a list clones its callbacks: 2 + 2 = 4 are alive, at different addresses. Clearing
    // the first list leaves the 2 of the copy, assigning clones them again for 4, and the end of
    // the block destroys both lists, leaving 0.
    kolm::sg::cbks copied(list);
    EXPECT_EQ(live, 4);
    ASSERT_EQ(copied.callbacks().size(), 2u);
    EXPECT_NE(copied.callbacks()[0], list.callbacks()[0]);
    list.clear();
    EXPECT_EQ(live, 2);
    EXPECT_TRUE(list.callbacks().empty());
    list = copied;
    EXPECT_EQ(live, 4);
  }
  EXPECT_EQ(live, 0);
}

TEST(event_dispatcher, runs_its_callbacks_with_itself_as_the_node) {
  std::vector<std::string> log;
  kolm::sg::event_dispatcher ed;
  EXPECT_EQ(ed.cast("kolm::sg::event_dispatcher"), &ed);
  EXPECT_EQ(ed.cast("kolm::sg::node"), static_cast<kolm::sg::node*>(&ed));
  EXPECT_EQ(ed.cast("kolm::sg::group"), nullptr);
  EXPECT_EQ(ed.s_cls(), "kolm::sg::event_dispatcher");

  size_event s(1, 1, 2, 2);
  std::ostringstream out;
  {
    kolm::sg::event_action a(out, 2, 2, s);
    ed.event(a);  // empty list: nothing
    EXPECT_FALSE(a.done());
  }
  ed.add_callback(new record_cbk(log, "a", false));
  ed.add_callback(new record_cbk(log, "b", false));
  // The copy has callbacks of its own, but they write to the same log. Only the copy is given the
  // down event below, so both entries come from its callbacks.
  kolm::sg::node* copied = ed.copy();
  auto* ed2 = static_cast<kolm::sg::event_dispatcher*>(copied->cast("kolm::sg::event_dispatcher"));
  ASSERT_NE(ed2, nullptr);
  ASSERT_EQ(ed2->cbks().callbacks().size(), 2u);
  EXPECT_NE(ed2->cbks().callbacks()[0], ed.cbks().callbacks()[0]);

  down_event d(7, 8);
  kolm::sg::event_action a(out, 100, 100, d);
  // The action refers to the caller's event instead of copying it, so the event has to outlive the
  // action.
  EXPECT_EQ(&a.event(), &d);
  copied->event(a);
  EXPECT_EQ(log, (std::vector<std::string>{"a down 7,8 kolm::sg::event_dispatcher",
                                           "b down 7,8 kolm::sg::event_dispatcher"}));
  EXPECT_FALSE(a.done());  // the dispatcher never consumes by itself
  delete copied;
}

// Logs the kind of camera the traversal state holds when it runs.
class camera_probe : public kolm::sg::ecbk {
 public:
  camera_probe(std::vector<std::string>& log, const std::string& name, bool consume)
      : kolm::sg::ecbk(0), m_log(&log), m_name(name), m_consume(consume) {}
  int action() override {
    // The action is used without a check for null, so this callback may only be run with one, as a
    // dispatcher does during a traversal.
    m_log->push_back(m_name + (cur_action()->current().camera_ortho ? " ortho" : " perspective"));
    if (m_consume) cur_action()->set_done(true);
    return 0;
  }
  kolm::sg::cbk* copy() const override { return new camera_probe(*this); }

 private:
  std::vector<std::string>* m_log;
  std::string m_name;
  bool m_consume;
};

// The caller gets a new node and passes it to the add of a group; the tests never delete it
// themselves.
kolm::sg::event_dispatcher* probe(std::vector<std::string>& log, const std::string& name, bool consume) {
  auto* ed = new kolm::sg::event_dispatcher;
  ed->add_callback(new camera_probe(log, name, consume));
  return ed;
}

// group: A, separator(perspective camera, B, C), D. The camera is seen inside
// the separator only; the traversal stops after the dispatcher that consumed.
TEST(event_traversal, through_a_small_graph) {
  struct row {
    bool b_consumes;
    std::vector<std::string> log;
  };
  // A new traversal state counts as orthographic, which is why A logs "ortho" with no camera
  // before it. D logs the same because the separator put the state back after its perspective
  // camera.
  const row rows[] = {
      {false, {"A ortho", "B perspective", "C perspective", "D ortho"}},
      {true, {"A ortho", "B perspective"}},
  };
  for (const row& r : rows) {
    std::vector<std::string> log;
    kolm::sg::group root;
    root.add(probe(log, "A", false));
    auto* sep = new kolm::sg::separator;
    sep->add(new kolm::sg::perspective);
    sep->add(probe(log, "B", r.b_consumes));
    sep->add(probe(log, "C", false));
    root.add(sep);
    root.add(probe(log, "D", false));
    down_event d(1, 1);
    std::ostringstream out;
    kolm::sg::event_action a(out, 100, 100, d);
    root.event(a);
    EXPECT_EQ(log, r.log);
    EXPECT_EQ(a.done(), r.b_consumes);
    // Level 0 with nothing saved means the separator undid its push in both rows. When B consumes
    // the event, D doesn't run and can't show this, so these checks alone prove that stopping
    // early restores the state too.
    EXPECT_EQ(a.cur(), 0);
    EXPECT_TRUE(a.saved().empty());
    EXPECT_TRUE(a.current().camera_ortho);
  }
}

TEST(event_traversal, switch_passes_events_to_its_chosen_child_only) {
  std::vector<std::string> log;
  kolm::sg::_switch sw;
  sw.add(probe(log, "first", false));
  sw.add(probe(log, "second", false));
  // The index counts from 0, so 1 chooses the child added second. With no camera in the graph its
  // entry reads "ortho", the starting state.
  sw.which = 1;
  up_event u(0, 0);
  std::ostringstream out;
  kolm::sg::event_action a(out, 10, 10, u);
  sw.event(a);
  EXPECT_EQ(log, std::vector<std::string>{"second ortho"});
}

}  // namespace
