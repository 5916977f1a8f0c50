/*
 * Runs small scene graphs through the render, pick, bounding box, event, search and write
 * traversals and checks which children were visited, in what order, and what state is left
 * afterwards. Leaf nodes defined here append to a shared log, and a shared counter records
 * destructions, so visits and ownership can be read off after each step. The fixture connects the
 * log before a test and disconnects it after, and zeroes the counter. Further tests cover deep
 * copies, path lookup, upkeep of child lists and the registration of fields. Groups delete their
 * children, so nodes made with new go into a group or a list that is cleared, while nodes on the
 * stack are merely referred to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/mat4.hpp"
#include "sg/bbox_action.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/group.hpp"
#include "sg/holder.hpp"
#include "sg/io.hpp"
#include "sg/matrix.hpp"
#include "sg/node.hpp"
#include "sg/noderef.hpp"
#include "sg/pick_action.hpp"
#include "sg/search_action.hpp"
#include "sg/timer.hpp"
#include "sg/write_action.hpp"
#include "support/recording_render.hpp"

using namespace kolm;
using namespace kolm::sg;
using pw::test::recording_render;

namespace {

// What the leaves below saw, in traversal order.
std::vector<std::string>* g_log = nullptr;
// Counts destructions of dot, ticker and counted_timer together. Nodes on the stack count as well,
// but when they leave scope, which is after the checks of their test.
int g_deleted = 0;

// Does nothing while no log is connected, so leaves can be visited outside the fixture too.
void log(const std::string& s) {
  if (g_log) g_log->push_back(s);
}

// A point shape named after its tag: draws, picks and measures one vertex,
// logs every visit and can mark an event handled.
class dot : public node {
 public:
  static const std::string& s_class() {
    static const std::string s("test::dot");
    return s;
  }
  // Answers to its own name and passes other names to the base class, so a dot is found as
  // test::dot and as a plain node. The const is cast away because the signature returns a plain
  // void pointer.
  void* cast(const std::string& c) const override {
    if (rcmp(c, s_class())) return const_cast<dot*>(this);
    return node::cast(c);
  }
  node* copy() const override { return new dot(*this); }
  const std::string& s_cls() const override { return s_class(); }

  void render(render_action& a) override {
    log("render " + tag);
    // The 3 counts floats, not points: one vertex of x, y and z.
    a.draw_vertex_array(0, 3, p);
  }
  // Works in two modes. When stopping at the first hit, it leaves done set, which makes the parent
  // groups end their loops, and names itself as the picked node. When collecting, it stores a pick
  // with the depths and the current state and lets the traversal go on.
  void pick(pick_action& a) override {
    log("pick " + tag);
    if (a.stop_at_first()) {
      a.add_points(3, p, true);
      if (a.done()) a.set_picked_node(this);
    } else {
      // Depths and flag are cleared before the test, so that a hit and its depths belong to this
      // shape alone and not to a sibling visited earlier.
      a.zs().clear();
      a.set_done(false);
      a.add_points(3, p, true);
      if (a.done()) {
        a.add_pick(*this, a.zs(), a.current());
        // Lowered again after the hit has been stored. Left up, it would end the loop of the
        // parent group and the later siblings would not be tested.
        a.set_done(false);
      }
    }
  }
  void bbox(bbox_action& a) override {
    log("bbox " + tag);
    a.add_points(3, p, false);
  }
  void event(event_action& a) override {
    log("event " + tag);
    if (takes_events) a.set_done(true);
  }
  ~dot() override { ++g_deleted; }

  dot(const std::string& t, float x = 0, float y = 0, float z = 0) : tag(t), p{x, y, z} {}
  dot(const dot&) = default;

  std::string tag;
  float p[3];
  bool takes_events = false;
};

// Changes the drawing attributes the way property nodes do: in the back end
// and in the current state.
class paint : public node {
 public:
  static const std::string& s_class() {
    static const std::string s("test::paint");
    return s;
  }
  node* copy() const override { return new paint(*this); }
  const std::string& s_cls() const override { return s_class(); }
  void render(render_action& a) override {
    a.color4f(r, 0, 0, 1);
    a.current().color[0] = r;
    a.line_width(3);
    a.current().line_width = 3;
    // Adds where the other attributes overwrite, so lights of several nodes sum up. A separator
    // has to hand the number reached inside to restore_state before going back to the old one.
    a.current().light_count += lights;
  }
  // Leaves a mark in the state, with a width other than the one render sets, so the bounding box
  // test can see whether a separator puts the state back.
  void bbox(bbox_action& a) override { a.current().line_width = 5; }
  paint(float a_r, unsigned int a_lights = 0) : r(a_r), lights(a_lights) {}
  float r;
  unsigned int lights;
};

// Sets done in a path search without putting itself on the path.
class liar : public node {
 public:
  // liar has no cast() of its own, so it can be reached by its address in a path search, while a
  // cast by this name goes to the base class.
  static const std::string& s_class() {
    static const std::string s("test::liar");
    return s;
  }
  node* copy() const override { return new liar(*this); }
  const std::string& s_cls() const override { return s_class(); }
  void search(search_action& a) override {
    // Reacts to path searches (what 1) that aim at this very node. The missing step is adding
    // itself to the path, which leaves the parent as the tail.
    if (a.what() == 1 && a.target() == this) a.set_done(true);
  }
};

// Something a holder can own. It is not a node, and needs just s_class() for the name of the
// holder's class and a destructor that counts.
struct ticker {
  static const std::string& s_class() {
    static const std::string s("test::ticker");
    return s;
  }
  ~ticker() { ++g_deleted; }
};

mat4f translation(float x, float y, float z) {
  mat4f m;
  m.set_translate(x, y, z);
  return m;
}

class groups : public ::testing::Test {
 protected:
  // The global log points into the fixture object, and a new fixture is made for each test, so
  // TearDown has to drop the pointer before that object goes away.
  void SetUp() override {
    g_log = &seen;
    g_deleted = 0;
  }
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> seen;
  std::ostringstream out;
};

// The first name in yes is the exact class and must equal s_cls(). The names after it are base
// classes that a cast must accept too.
struct cast_case {
  const char* what;
  node* n;
  std::vector<std::string> yes;
};

}  // namespace

TEST_F(groups, class_tests) {
  group g;
  separator s;
  _switch w;
  matrix m;
  dot d("d");
  noderef r(d);
  holder<ticker> h(nullptr, "x");
  const std::vector<std::string> names = {"kolm::sg::node",
                                          "kolm::sg::group",
                                          "kolm::sg::separator",
                                          "kolm::sg::_switch",
                                          "kolm::sg::matrix",
                                          "kolm::sg::noderef",
                                          "kolm::sg::holder<test::ticker>",
                                          ""};
  const cast_case cases[] = {
      {"group", &g, {"kolm::sg::group", "kolm::sg::node"}},
      {"separator", &s, {"kolm::sg::separator", "kolm::sg::group", "kolm::sg::node"}},
      {"switch", &w, {"kolm::sg::_switch", "kolm::sg::group", "kolm::sg::node"}},
      {"matrix", &m, {"kolm::sg::matrix", "kolm::sg::node"}},
      {"noderef", &r, {"kolm::sg::noderef", "kolm::sg::node"}},
      {"holder", &h, {"kolm::sg::holder<test::ticker>", "kolm::sg::node"}},
  };
  // Tries each object against every name in the list, so wrong acceptances show up as well as
  // wrong refusals. A separator must pass as group but not as _switch, for example.
  for (const cast_case& c : cases) {
    EXPECT_EQ(c.n->s_cls(), c.yes[0]) << c.what;
    for (const std::string& name : names) {
      bool expected = false;
      for (const std::string& y : c.yes) expected = expected || y == name;
      // The pointer is compared with the node itself: a successful cast has to give the address of
      // the same object.
      EXPECT_EQ(c.n->cast(name) == c.n, expected) << c.what << " as " << name;
      if (!expected) {
        EXPECT_EQ(c.n->cast(name), nullptr) << c.what << " as " << name;
      }
    }
  }
  EXPECT_EQ((kolm::cast<node, group>(s)), &s);
  EXPECT_EQ((kolm::cast<node, matrix>(s)), nullptr);
  EXPECT_EQ(holder<ticker>::s_class(), "kolm::sg::holder<test::ticker>");
  // Equal addresses show that both calls return one string object and not two equal strings.
  EXPECT_EQ(&group::s_class(), &group::s_class());  // built once
}

TEST_F(groups, empty_group) {
  separator s;
  recording_render ra(out, 100, 100);
  s.render(ra);
  EXPECT_EQ(ra.draws().size(), 0u);
  pick_action pa(out, 100, 100, 48, 52, 48, 52);
  s.pick(pa);
  EXPECT_EQ(pa.picked_node(), nullptr);
  search_action sa(out);
  sa.set_class_name("kolm::sg::node");
  s.search(sa);
  EXPECT_TRUE(sa.objs().empty());
  // Started at 1 so that the zeros expected below must have been written by mnmx. An empty box is
  // reported on the stream and gives the origin for both corners.
  vec3f mn(1, 1, 1), mx(1, 1, 1);
  mnmx(out, s, mn, mx);
  EXPECT_EQ(out.str(), "kolm::mnmx : bbox problem.\n");
  EXPECT_EQ(mn, vec3f(0, 0, 0));
  EXPECT_EQ(mx, vec3f(0, 0, 0));
  node* c = s.copy();
  EXPECT_EQ(c->s_cls(), "kolm::sg::separator");
  EXPECT_TRUE(static_cast<separator*>(c)->children().empty());
  delete c;
}

// Copying a group copies the whole tree below it, with two exceptions: a noderef copy refers to
// the same outside node, and a holder copy is empty.
TEST_F(groups, copies_are_deep) {
  separator s;
  s.add(new dot("a"));
  group* inner = new group;
  inner->add(new dot("b"));
  s.add(inner);
  _switch* w = new _switch;
  w->which = 0;
  w->add(new dot("c"));
  s.add(w);
  matrix* m = new matrix;
  m->mtx = translation(1, 2, 3);
  s.add(m);
  dot outside("o");
  s.add(new noderef(outside));
  s.add(new holder<ticker>(new ticker, "t"));
  // The originals are marked unchanged first, so a touched copy shows that the flag is raised by
  // copying and not carried over.
  w->reset_touched();
  m->reset_touched();

  node* c = s.copy();
  separator& cs = *static_cast<separator*>(c);
  ASSERT_EQ(cs.children().size(), s.children().size());
  for (std::size_t i = 0; i < s.children().size(); ++i) {
    // Same class but another address for each child. A shared child would be deleted twice, once
    // by each group.
    EXPECT_NE(cs.children()[i], s.children()[i]);
    EXPECT_EQ(cs.children()[i]->s_cls(), s.children()[i]->s_cls());
  }
  EXPECT_EQ(static_cast<group*>(cs.children()[1])->children().size(), 1u);
  _switch* cw = static_cast<_switch*>(cs.children()[2]);
  EXPECT_EQ(cw->which.value(), 0);
  EXPECT_TRUE(cw->touched());  // copies rebuild
  matrix* cm = static_cast<matrix*>(cs.children()[3]);
  EXPECT_EQ(cm->mtx.value(), translation(1, 2, 3));
  EXPECT_TRUE(cm->touched());
  EXPECT_EQ(&static_cast<noderef*>(cs.children()[4])->referenced(), &outside);
  holder<ticker>* ch = static_cast<holder<ticker>*>(cs.children()[5]);
  EXPECT_EQ(ch->name(), "");
  // A holder deletes its object, so a copy that kept the pointer would delete the ticker a second
  // time.
  EXPECT_EQ(ch->object(), nullptr);
  // the copy registers its own fields, never the originals
  ASSERT_EQ(cw->fields().size(), 1u);
  // The list holds addresses of member fields. Taken over as it is, it would point into the
  // original node and dangle once that is deleted.
  EXPECT_EQ(cw->fields()[0], &cw->which);

  g_deleted = 0;
  delete c;  // the copied dots (a, b, c); no ticker, nothing of the original
  EXPECT_EQ(g_deleted, 3);
  EXPECT_EQ(s.children().size(), 6u);
}

TEST_F(groups, pick_and_event_stop_after_the_child_that_is_done) {
  // the second dot sits under the pick area and takes events
  auto fill = [](group& g) {
    // With no matrix set, coordinates from -1 to 1 span the 100 by 100 window, so 0 falls on pixel
    // 50, inside the 48 to 52 area, and 0.9 falls near 95, outside it. The first dot is thus
    // visited but missed, and the second is the first hit.
    g.add(new dot("1", 0.9f, 0.9f, 0));
    dot* hit = new dot("2", 0, 0, 0.5f);
    hit->takes_events = true;
    g.add(hit);
    g.add(new dot("3", 0, 0, 0.2f));
  };
  group g;
  separator s;
  _switch w;
  fill(g);
  fill(s);
  fill(w);
  for (group* c : {&g, static_cast<group*>(&s), static_cast<group*>(&w)}) {
    seen.clear();
    pick_action pa(out, 100, 100, 48, 52, 48, 52);
    pa.set_stop_at_first(true);
    c->pick(pa);
    // The third dot would be a hit as well, so its absence from the log shows that the loop ended
    // at the second.
    EXPECT_EQ(seen, (std::vector<std::string>{"pick 1", "pick 2"})) << c->s_cls();
    ASSERT_NE(pa.picked_node(), nullptr);
    EXPECT_EQ(static_cast<dot*>(pa.picked_node())->tag, "2");
    // Even when the traversal stops early, the separator must pop what it pushed, or the next use
    // of the action would start one level too deep.
    EXPECT_EQ(pa.cur(), 0);

    seen.clear();
    down_event e(50, 50);
    event_action ea(out, 100, 100, e);
    c->event(ea);
    EXPECT_EQ(seen, (std::vector<std::string>{"event 1", "event 2"})) << c->s_cls();
    EXPECT_EQ(ea.cur(), 0);
    EXPECT_TRUE(ea.saved().empty());
  }

  // collect mode visits everything and keeps each hit
  seen.clear();
  pick_action pa(out, 100, 100, 48, 52, 48, 52);
  g.pick(pa);
  EXPECT_EQ(seen.size(), 3u);
  ASSERT_EQ(pa.picks().size(), 2u);
  // Picks are kept in traversal order, not sorted by depth. Each has one depth, since the dot
  // clears the list before testing.
  EXPECT_EQ(pa.picks()[0].zs(), std::vector<float>{0.5f});
  EXPECT_EQ(pa.picks()[1].zs(), std::vector<float>{0.2f});
}

// The attributes, the matrix and the light count are set inside the separator, and the second dot,
// a sibling after it, must be drawn as if they had not been.
TEST_F(groups, separator_restores_what_is_set_inside) {
  group root;
  separator* s = new separator;
  s->add(new paint(1.0f, 2));
  matrix* m = new matrix;
  m->mtx = translation(0, 5, 0);
  s->add(m);
  s->add(new dot("inside"));
  root.add(s);
  root.add(new dot("after"));

  recording_render ra(out, 100, 100);
  root.render(ra);
  std::vector<std::string> names = ra.names();
  // The recorded calls are used by index below: 0 and 1 come from paint, 2 from the matrix, 3 from
  // the inner dot, 4 from the separator on leaving, and 5 from the outer dot.
  EXPECT_EQ(names, (std::vector<std::string>{"color4f", "line_width", "load_model_matrix", "draw_vertex_array",
                                             "restore_state", "draw_vertex_array"}));
  const auto& calls = ra.calls();
  // inside: the colour, width and transform set there
  EXPECT_EQ(calls[3].state.color[0], 1.0f);
  EXPECT_EQ(calls[3].state.line_width, 3.0f);
  // Matrices are stored by columns, so element 13 is the y part of the translation, here 5.
  EXPECT_EQ(calls[3].state.model[13], 5.0f);
  EXPECT_EQ(calls[3].level, 1);
  EXPECT_EQ(calls[2].matrix, translation(0, 5, 0));
  // restore_state gets the light count reached inside, the state the old one
  EXPECT_EQ(calls[4].args, std::vector<float>{2});
  EXPECT_EQ(calls[4].state.light_count, 0u);
  // the next sibling is not affected
  EXPECT_EQ(calls[5].state.color[0], 0.0f);
  EXPECT_EQ(calls[5].state.line_width, 1.0f);
  EXPECT_EQ(calls[5].state.model[13], 0.0f);
  EXPECT_EQ(calls[5].level, 0);
  EXPECT_EQ(ra.cur(), 0);
  EXPECT_TRUE(ra.saved().empty());
}

TEST_F(groups, bbox_through_a_separator_restores_the_matrices_only) {
  group root;
  separator* s = new separator;
  matrix* m = new matrix;
  m->mtx = translation(10, 0, 0);
  s->add(m);
  s->add(new paint(1));
  s->add(new dot("in", 1, 2, 3));
  root.add(s);
  root.add(new dot("out", -1, 0, 5));
  // The window size is 0 by 0 because a bounding box needs no projection to the window.
  bbox_action ba(out, 0, 0);
  root.bbox(ba);
  // The inner point (1, 2, 3) moves by 10 in x to (11, 2, 3), and the outer one stays at (-1, 0,
  // 5). Taken per axis, the smallest values are (-1, 0, 3) and the largest (11, 2, 5). A matrix
  // that leaked out of the separator would put the outer point at x = 9.
  EXPECT_EQ(ba.box().mn(), vec3f(-1, 0, 3));
  EXPECT_EQ(ba.box().mx(), vec3f(11, 2, 5));
  EXPECT_EQ(ba.cur(), 0);
  // The 5 comes from paint inside the separator. For bounding boxes a separator saves matrices and
  // leaves the rest of the state changed.
  EXPECT_EQ(ba.current().line_width, 5.0f);  // the state is not saved

  vec3f mn, mx;
  mnmx(out, root, mn, mx);
  EXPECT_EQ(mn, vec3f(-1, 0, 3));
  EXPECT_EQ(mx, vec3f(11, 2, 5));
  EXPECT_TRUE(out.str().empty());
}

// A which of -1 visits all children and a valid index visits that one. Other numbers visit none: 3
// is one past the last child, and -2 is negative without being the special value.
TEST_F(groups, switch_selects_by_which) {
  struct switch_case {
    int which;
    std::vector<std::string> rendered;
  };
  const switch_case cases[] = {
      {-1, {"render a", "render b", "render c"}}, {1, {"render b"}}, {0, {"render a"}}, {3, {}}, {-2, {}},
  };
  for (const switch_case& c : cases) {
    _switch w;
    w.add(new dot("a"));
    w.add(new dot("b"));
    w.add(new dot("c"));
    w.which = c.which;
    seen.clear();
    recording_render ra(out, 10, 10);
    w.render(ra);
    EXPECT_EQ(seen, c.rendered) << c.which;

    seen.clear();
    bbox_action ba(out, 0, 0);
    w.bbox(ba);
    EXPECT_EQ(seen.size(), c.rendered.size()) << c.which;

    search_action sa(out);
    sa.set_class_name("test::dot");
    // The search obeys the switch as well, so nodes that are not drawn are not found either.
    w.search(sa);
    EXPECT_EQ(sa.objs().size(), c.rendered.size()) << c.which;
  }
}

TEST_F(groups, search_by_class) {
  group root;
  root.add(new dot("a"));
  separator* s = new separator;
  matrix* m = new matrix;
  s->add(m);
  s->add(new dot("b"));
  root.add(s);
  dot outside("o");
  root.add(new noderef(outside));

  search_action by_group(out);
  by_group.set_class_name("kolm::sg::group");
  root.search(by_group);
  EXPECT_TRUE(by_group.objs().empty());  // containers are never tested

  search_action all(out);
  all.set_class_name("kolm::sg::node");
  root.search(all);
  // The four are dot a, the matrix, dot b and the dot behind the noderef. The root, the separator
  // and the noderef are passed through without being tested, although each of them is a node too.
  ASSERT_EQ(all.objs().size(), 4u);
  EXPECT_EQ(all.objs()[0], root.children()[0]);
  EXPECT_EQ(all.objs()[1], m);
  EXPECT_EQ(all.objs()[2], s->children()[1]);
  EXPECT_EQ(all.objs()[3], &outside);

  search_action paths(out);
  // With 2 the action collects the route to each match and not just the node. Groups and the
  // noderef, which are not matches themselves, do appear on these routes.
  paths.set_what(2);
  paths.set_class_name("test::dot");
  root.search(paths);
  ASSERT_EQ(paths.paths().size(), 3u);
  EXPECT_EQ(paths.paths()[0], (std::vector<node*>{&root, root.children()[0]}));
  EXPECT_EQ(paths.paths()[1], (std::vector<node*>{&root, s, s->children()[1]}));
  EXPECT_EQ(paths.paths()[2], (std::vector<node*>{&root, root.children()[2], &outside}));
  // The working path must be empty again: each container that put itself on it has to take itself
  // off on the way back.
  EXPECT_TRUE(paths.path().empty());
}

TEST_F(groups, find_path) {
  separator root;
  _switch* one = new _switch;
  one->which = 1;
  dot* hidden = new dot("hidden");
  dot* chosen = new dot("chosen");
  one->add(hidden);
  one->add(chosen);
  root.add(one);
  _switch* all = new _switch;
  dot* in_all = new dot("in_all");
  all->add(in_all);
  root.add(all);
  dot target("target");
  noderef* ref = new noderef(target);
  root.add(ref);

  search_action sa(out);
  sa.set_class_name("kept");
  // A switch that selects a single child leaves itself out of the path, whereas one that visits
  // all its children, as in the check for in_all below, is part of it. Code that walks a path must
  // not expect each node to be a direct child of the one before.
  EXPECT_EQ(find_path(sa, root, chosen, false), (std::vector<node*>{&root, chosen}));  // no switch
  // find_path uses the caller's action for its own search and must put the class name back when it
  // is done.
  EXPECT_EQ(sa.class_name(), "kept");
  EXPECT_EQ(find_path(sa, root, in_all, false), (std::vector<node*>{&root, all, in_all}));
  EXPECT_EQ(find_path(sa, root, &target, false), (std::vector<node*>{&root, ref, &target}));
  // The switch has which = 1, so child 0 is not reached and counts as not found.
  EXPECT_TRUE(find_path(sa, root, hidden, false).empty());
  EXPECT_TRUE(out.str().empty());

  // containers are never the target
  EXPECT_TRUE(find_path(sa, root, all, false).empty());
  EXPECT_TRUE(find_path(sa, root, ref, false).empty());

  dot stranger("s");
  // The last argument asks for messages. They name the class of the node and of the head, and an
  // unsuccessful search returns an empty path.
  EXPECT_TRUE(find_path(sa, root, &stranger, true).empty());
  EXPECT_EQ(out.str(),
            "kolm::sg::find_path : not found node of class test::dot from head node of class kolm::sg::separator\n");

  out.str("");
  EXPECT_EQ(find_path(sa, root, chosen, true).size(), 2u);
  EXPECT_EQ(out.str(),
            "kolm::sg::find_path : found node of class test::dot from head node of class kolm::sg::separator\n");

  // a node that reports itself found off the path: the tail is a group
  liar* l = new liar;
  root.add(l);
  out.str("");
  // The separator put itself on the path and the liar did not, so the tail is not the node that
  // was asked for. The message comes although the last argument is false, and the result is empty.
  EXPECT_TRUE(find_path(sa, root, l, false).empty());
  EXPECT_EQ(out.str(),
            "kolm::sg::search_node_group : node / path tail mismatch ! node test::liar tail kolm::sg::separator\n");
  // found with no path at all (the head itself)
  liar alone;
  out.str("");
  // Here the head is the target and no group was entered, so done is set while the path has no
  // entry. Both messages appear: first that the node was found, then that it has no path.
  EXPECT_TRUE(find_path(sa, alone, &alone, true).empty());
  EXPECT_EQ(out.str(),
            "kolm::sg::find_path : found node of class test::liar from head node of class test::liar\n"
            "kolm::sg::search_node_group : node has no path !\n");
}

TEST_F(groups, container_and_rfind) {
  group head;
  group* g = new group;
  matrix* m = new matrix;
  dot* leaf = new dot("leaf");
  g->add(m);
  g->add(leaf);
  head.add(g);

  std::vector<node*> one = {&head};
  // container() looks at the entry just before the tail, so a path of one node has no answer. In
  // leafy that entry exists but is not a group, which gives null too.
  EXPECT_EQ(container<group>(one), nullptr);
  std::vector<node*> path = {&head, g, leaf};
  EXPECT_EQ(container<group>(path), g);
  std::vector<node*> leafy = {leaf, leaf};
  EXPECT_EQ(container<group>(leafy), nullptr);

  group* out_g = nullptr;
  matrix* out_m = nullptr;
  // Starts at a value that no check expects, so an index that rfind did not set would show.
  int index = 7;
  // rfind starts in the group that holds the leaf, looks at the children before it, and moves up
  // one level when none fits. The index returned is the position of the group in the path, not of
  // the matrix among the children: g is entry 1.
  ASSERT_TRUE((rfind<matrix, group>(path, leaf, out_g, out_m, index)));
  EXPECT_EQ(out_g, g);
  EXPECT_EQ(out_m, m);
  EXPECT_EQ(index, 1);

  // the matrix after the leaf does not count: the search goes one level up
  group head2;
  matrix* above = new matrix;
  head2.add(above);
  group* g2 = new group;
  dot* leaf2 = new dot("leaf2");
  g2->add(leaf2);
  g2->add(new matrix);
  head2.add(g2);
  std::vector<node*> path2 = {&head2, g2, leaf2};
  // In g2 the matrix comes after the leaf and would not affect it in a traversal, so it is passed
  // over. In head2 the search looks at what comes before g2 and finds above, and head2 is entry 0
  // of the path.
  ASSERT_TRUE((rfind<matrix, group>(path2, leaf2, out_g, out_m, index)));
  EXPECT_EQ(out_g, &head2);
  EXPECT_EQ(out_m, above);
  EXPECT_EQ(index, 0);

  // none anywhere, or a path too short, or a non-group on the path
  group head3;
  group* g3 = new group;
  dot* leaf3 = new dot("leaf3");
  g3->add(leaf3);
  head3.add(g3);
  std::vector<node*> path3 = {&head3, g3, leaf3};
  // Both levels were searched without a match. The index goes to -1, not to the last level looked
  // at.
  EXPECT_FALSE((rfind<matrix, group>(path3, leaf3, out_g, out_m, index)));
  EXPECT_EQ(index, -1);
  // The three outputs still hold results of earlier calls, so the checks below show that a failing
  // call resets the pointers as well as the index.
  EXPECT_FALSE((rfind<matrix, group>(one, &head, out_g, out_m, index)));
  EXPECT_EQ(out_g, nullptr);
  EXPECT_EQ(out_m, nullptr);
  EXPECT_EQ(index, -1);
  // The entry above the tail is a dot, so there is no child list to search and the call fails
  // instead of skipping that entry.
  EXPECT_FALSE((rfind<matrix, group>(leafy, leaf, out_g, out_m, index)));
  EXPECT_EQ(out_g, nullptr);
}

TEST_F(groups, maintenance) {
  group g;
  dot* a = new dot("a");
  dot* b = new dot("b");
  dot* c = new dot("c");
  g.add(a);
  g.add(b);
  dot stranger("s");
  // The node to replace is not a child, so nothing happens: c is not taken over and still belongs
  // to the test.
  EXPECT_FALSE(g.replace(&stranger, c, true));
  EXPECT_EQ(g_deleted, 0);
  // With false the old child is taken out but not deleted. It belongs to the caller again, who
  // gives it back in the next replace.
  EXPECT_TRUE(g.replace(a, c, false));
  EXPECT_EQ(g.children(), (std::vector<node*>{c, b}));
  EXPECT_EQ(g_deleted, 0);
  // With true the old child, c, is deleted at once. The pointer c must not be used from here on.
  EXPECT_TRUE(g.replace(c, a, true));
  EXPECT_EQ(g_deleted, 1);
  EXPECT_EQ(g.children(), (std::vector<node*>{a, b}));
  EXPECT_FALSE(g.remove(&stranger));
  // remove() deletes the child as well, unlike replace() with false.
  EXPECT_TRUE(g.remove(a));
  EXPECT_EQ(g_deleted, 2);
  EXPECT_EQ(g.children(), (std::vector<node*>{b}));
  g.clear();
  EXPECT_EQ(g_deleted, 3);
  EXPECT_TRUE(g.children().empty());

  std::vector<node*> list = {new dot("x"), new dot("y")};
  // The free function deletes the nodes and empties the list, which adds two to the three counted
  // so far.
  kolm::clear<node>(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(g_deleted, 5);

  // a group assigned from another gets copies of its children
  group h;
  h.add(new dot("z"));
  // Sharing the dot instead would have both groups delete it at the end of the test.
  g = h;
  ASSERT_EQ(g.children().size(), 1u);
  EXPECT_NE(g.children()[0], h.children()[0]);
}

TEST_F(groups, remove_holders) {
  // Both the class and the name must fit: the dots are of another class, and the last holder has
  // another name. Two neighbours match, which would catch a loop that skips an element after
  // erasing one.
  std::vector<node*> list = {new dot("a"), new holder<ticker>(new ticker, "timer"),
                             new holder<ticker>(new ticker, "timer"), new dot("b"),
                             new holder<ticker>(new ticker, "other")};
  node* a = list[0];
  node* b = list[3];
  node* other = list[4];
  remove_holders<ticker>(list, "timer");
  // The nodes that remain keep their order.
  EXPECT_EQ(list, (std::vector<node*>{a, b, other}));
  EXPECT_EQ(g_deleted, 2);  // the tickers of the two holders
  kolm::clear<node>(list);
}

namespace {
// Gives the timer the overrides it needs to be created, with an action that does nothing, and
// counts its destruction.
class counted_timer : public kolm::base_timer {
 public:
  counted_timer() : kolm::base_timer(1000) {}
  ~counted_timer() override { ++g_deleted; }
  void action() override {}
  void* cast(const std::string&) const override { return nullptr; }
};
}  // namespace

// The holder the viewer keeps its refresh timer in.
TEST_F(groups, timer_holder) {
  using timer_holder = holder<kolm::base_timer>;
  // The class name of a holder is built from the name its object type reports, so it speaks of
  // base_timer and not of the derived counted_timer.
  EXPECT_EQ(timer_holder::s_class(), "kolm::sg::holder<kolm::base_timer>");
  std::vector<node*> list = {new timer_holder(new counted_timer, "event_timer"), new dot("d"),
                             new timer_holder(nullptr, "event_timer")};
  node* d = list[1];
  timer_holder* first = static_cast<timer_holder*>(list[0]);
  EXPECT_EQ(first->name(), "event_timer");
  EXPECT_EQ(first->object()->delay(), 1000u);
  node* c = first->copy();
  EXPECT_EQ(c->s_cls(), "kolm::sg::holder<kolm::base_timer>");
  delete c;  // an empty holder: the timer stays
  EXPECT_EQ(g_deleted, 0);
  // Both holders with this name go, including the one without an object. Only one timer existed,
  // so the counter rises by one.
  remove_holders<kolm::base_timer>(list, "event_timer");
  EXPECT_EQ(list, std::vector<node*>{d});
  EXPECT_EQ(g_deleted, 1);
  kolm::clear<node>(list);
}

TEST_F(groups, matrix_node_multiplies_on_the_right) {
  matrix first, second;
  first.mtx = translation(1, 0, 0);
  mat4f scale;
  scale.set_scale(2, 2, 2);
  second.mtx = scale;
  recording_render ra(out, 10, 10);
  first.render(ra);
  second.render(ra);
  mat4f expected = translation(1, 0, 0);
  // The later matrix goes on the right, so it acts on a point first. The point x = 1 is scaled to
  // 2 and then moved to 3. Multiplied the other way round it would end at 4.
  expected.mul_mtx(scale);
  EXPECT_EQ(ra.current().model, expected);
  EXPECT_EQ(ra.model_matrix(), expected);
  ASSERT_EQ(ra.count("load_model_matrix"), 2u);
  // The back end is given the whole product, not the factor of the second node, because
  // load_model_matrix replaces the matrix it had.
  EXPECT_EQ(ra.calls()[1].matrix, expected);

  down_event e(0, 0);
  event_action ea(out, 10, 10, e);
  first.event(ea);
  // Events and picks multiply the same matrix into their state. Otherwise a shape would be hit
  // somewhere other than where it is drawn.
  EXPECT_EQ(ea.current().model, translation(1, 0, 0));
  pick_action pa(out, 10, 10, 0, 1, 0, 1);
  first.pick(pa);
  EXPECT_EQ(pa.current().model, translation(1, 0, 0));
}

namespace {

// Counts the records of the write traversal; fail_at makes the n-th buffer
// write fail.
class counting_buffer : public io::iwbuf {
 public:
  int writes = 0;
  int fail_at = -1;
  // Compares the number of writes before this one, so fail_at = 0 fails the first write and -1
  // fails none. The failing write is counted too.
  bool step() { return writes++ != fail_at; }
  bool write(unsigned char) override { return step(); }
  bool write(unsigned short) override { return step(); }
  bool write(unsigned int) override { return step(); }
  bool write(int) override { return step(); }
  bool write(float) override { return step(); }
  bool write(double) override { return step(); }
  bool write(bool) override { return step(); }
  bool write_vec(unsigned int, const int*) override { return step(); }
  bool write_vec(unsigned int, const float*) override { return step(); }
  bool write_std_vec(const std::vector<std::string>&) override { return step(); }
  bool write_cstr(const char*) override { return step(); }
  bool write_img(unsigned int, unsigned int, unsigned int, const unsigned char*) override { return step(); }
  bool write_std_vec_vec(const std::vector<std::vector<unsigned int>>&) override { return step(); }
  bool write_std_vec_vec(const std::vector<std::vector<float>>&) override { return step(); }
  bool write_std_vec_vec(const std::vector<std::vector<std::string>>&) override { return step(); }
};

class logging_writer : public write_action {
 public:
  logging_writer(std::ostream& out, bool all) : write_action(out, 0, 0), m_all(all) {}
  io::iwbuf& buffer() override { return buf; }
  bool beg_node(node& n) override {
    records.push_back("beg " + n.s_cls());
    // The node is logged before it is refused, so the log ends with the node that stopped the
    // write.
    return n.s_cls() != fail_beg;
  }
  bool end_node(node& n) override {
    records.push_back("end " + n.s_cls());
    return true;
  }
  // Lets the writer choose whether a switch writes just the child selected by which or all its
  // children.
  bool switch_do_all_children() override { return m_all; }
  // The geometry callbacks accept and drop what they are given. The checks look at the node
  // records and the buffer alone.
  bool project(float&, float&, float&) override { return true; }
  bool add_point(float, float, float) override { return true; }
  bool add_line(float, float, float, float, float, float) override { return true; }
  bool add_triangle(float, float, float, float, float, float, float, float, float) override { return true; }

  counting_buffer buf;
  std::vector<std::string> records;
  std::string fail_beg;

 private:
  bool m_all;
};

}  // namespace

TEST_F(groups, write_protocol) {
  separator root;
  _switch* w = new _switch;
  w->which = 1;
  w->add(new matrix);
  w->add(new matrix);
  root.add(w);

  logging_writer by_which(out, false);
  EXPECT_TRUE(root.write(by_which));
  EXPECT_EQ(by_which.records,
            (std::vector<std::string>{"beg kolm::sg::separator", "beg kolm::sg::_switch", "beg kolm::sg::matrix",
                                      "end kolm::sg::matrix", "end kolm::sg::_switch", "end kolm::sg::separator"}));
  // The separator has no fields, the switch writes which, and the chosen matrix writes its mtx.
  EXPECT_EQ(by_which.buf.writes, 2);  // which, then the chosen matrix
  EXPECT_EQ(by_which.cur(), 0);

  logging_writer everything(out, true);
  EXPECT_TRUE(root.write(everything));
  // One more than before, for the matrix that which leaves out.
  EXPECT_EQ(everything.buf.writes, 3);

  // a failed field write names the field and the node, and ends the write
  logging_writer failing(out, false);
  // The first buffer write is the switch's which, as the separator above it has nothing to write.
  // It is field index 0 of the switch, as the message says.
  failing.buf.fail_at = 0;
  EXPECT_FALSE(root.write(failing));
  EXPECT_EQ(out.str(),
            "node::write_fields : field.write() failed for field index 0 of node class kolm::sg::_switch.\n");
  EXPECT_EQ(failing.cur(), 0);  // the separator popped what it pushed
  EXPECT_TRUE(failing.saved().empty());

  logging_writer refusing(out, false);
  refusing.fail_beg = "kolm::sg::matrix";
  EXPECT_FALSE(root.write(refusing));
  // No end record follows, neither for the matrix nor for the switch and separator around it: a
  // node that fails is not closed. The state stack is still popped.
  EXPECT_EQ(refusing.records.back(), "beg kolm::sg::matrix");
  EXPECT_EQ(refusing.cur(), 0);
}

// A node with n member fields and one it keeps outside itself.
class many_fields : public node {
 public:
  static const std::string& s_class() {
    static const std::string s("test::many_fields");
    return s;
  }
  // far is allocated on its own, so its address has no fixed distance from the node. A list that
  // stored fields as offsets from the node would need another way to keep this one.
  explicit many_fields(std::size_t a_n, bool a_outside) : n(a_n), outside(a_outside), far(new sf<int>(-1)) {
    add_fields();
  }
  // The field list does not come along with the base copy, so the copy registers its own fields
  // here. It also makes its own far, because each destructor deletes the one it has.
  many_fields(const many_fields& from) : node(from), n(from.n), outside(from.outside), far(new sf<int>(*from.far)) {
    add_fields();
  }
  ~many_fields() override { delete far; }
  node* copy() const override { return new many_fields(*this); }
  const std::string& s_cls() const override { return s_class(); }

  std::size_t n;
  bool outside;
  sf<int> f[12];
  sf<int>* far;

 private:
  void add_fields() {
    for (std::size_t i = 0; i < n; ++i) {
      // Placed second, between two member fields, so the addresses do not follow one pattern. With
      // n = 4 the order is f[0], far, f[1], f[2], f[3], five entries in all.
      if (outside && i == 1) {
        add_field(far);
      }
      add_field(&f[i]);
    }
  }
};

// However many fields a node registers, and wherever they lie, the list
// keeps them in registration order and touched() sees each of them.
TEST_F(groups, field_registry_of_any_size) {
  for (std::size_t n : {0u, 1u, 4u, 5u, 8u, 9u, 12u}) {
    for (bool outside : {false, true}) {
      // far is registered at i = 1, so with fewer than two fields it would not be in the list and
      // the round would repeat the one without it.
      if (outside && n < 2) continue;
      SCOPED_TRACE(testing::Message() << n << " fields, outside " << outside);
      many_fields m(n, outside);
      std::vector<field*> expected;
      for (std::size_t i = 0; i < n; ++i) {
        if (outside && i == 1) {
          expected.push_back(m.far);
        }
        expected.push_back(&m.f[i]);
      }
      ASSERT_EQ(m.fields().size(), expected.size());
      // The list is read through its iterators and then through its index operator, and both must
      // give the registration order.
      std::vector<field*> listed(m.fields().begin(), m.fields().end());
      EXPECT_EQ(listed, expected);
      for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(m.fields()[i], expected[i]);

      // New fields start touched, so the node does too, except with no fields at all, where
      // nothing can report a change.
      EXPECT_EQ(m.touched(), !expected.empty());
      m.reset_touched();
      EXPECT_FALSE(m.touched());
      // Raises one flag at a time with the others down, so an entry that touched() or
      // reset_touched() missed would show for the field concerned.
      for (field* fl : expected) {
        EXPECT_FALSE(fl->touched());
        fl->touch();
        EXPECT_TRUE(m.touched());
        m.reset_touched();
      }

      // a copy lists its own fields, never those of the node copied
      std::unique_ptr<many_fields> c(static_cast<many_fields*>(m.copy()));
      ASSERT_EQ(c->fields().size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(c->fields()[i], expected[i]);
        EXPECT_TRUE(c->fields()[i]->touched());
      }
      // Without fields, size() - 1 would wrap around to a huge index.
      if (n > 0) {
        EXPECT_EQ(c->fields()[expected.size() - 1], &c->f[n - 1]);
      }
      // Making and reading the copy must not mark the original.
      EXPECT_FALSE(m.touched());
    }
  }
}

namespace {

// A node whose fields, one of them its base's, are named once in a table.
class two_fields : public kolm::sg::_switch {
 public:
  static const auto& s_fields() {
    // The table holds pointers to members and no object, so one static table serves all instances.
    // Its order is the registration order: label comes first here although size is declared first.
    static const kolm::sg::field_table t(&two_fields::label, &two_fields::size);
    return t;
  }
  two_fields() : size(1.0f) { s_fields().add_to(*this); }
  // The base copies and registers which, then the table copies and registers the two fields of
  // this class. That order puts which at index 0.
  two_fields(const two_fields& from) : _switch(from) { s_fields().add_copies(*this, from); }
  two_fields& operator=(const two_fields& from) {
    _switch::operator=(from);
    // The fields are registered already, so assignment just passes the values on. It goes through
    // the assignment of each field, which compares, so equal values leave the flag down.
    s_fields().assign(*this, from);
    return *this;
  }
  kolm::sg::node* copy() const override { return new two_fields(*this); }

  kolm::sg::sf<float> size;
  kolm::sg::sf_string label;
};

}  // namespace

TEST(field_table, registers_in_table_order_and_copies_every_field) {
  two_fields a;
  a.which = 2;
  a.size = 3.0f;
  a.label = "x";
  ASSERT_EQ(a.fields().size(), 3u);  // the switch's which, then the table's
  EXPECT_EQ(a.fields()[0], &a.which);
  EXPECT_EQ(a.fields()[1], &a.label);
  EXPECT_EQ(a.fields()[2], &a.size);

  // The copy must list the addresses of its own members, in the same order, and carry all three
  // values.
  two_fields b(a);
  ASSERT_EQ(b.fields().size(), 3u);
  EXPECT_EQ(b.fields()[1], &b.label);
  EXPECT_EQ(b.fields()[2], &b.size);
  EXPECT_EQ(b.which.value(), 2);
  EXPECT_EQ(b.size.value(), 3.0f);
  EXPECT_EQ(b.label.value(), "x");
  EXPECT_TRUE(b.size.touched());

  two_fields c;
  c.reset_touched();
  c.label = "x";
  // Gives label the value it will be assigned and lowers the flags, so that after the assignment
  // size is the field of the table that differs.
  c.reset_touched();
  c = a;
  EXPECT_EQ(c.fields().size(), 3u);
  EXPECT_EQ(c.size.value(), 3.0f);
  EXPECT_TRUE(c.size.touched());
  EXPECT_FALSE(c.label.touched());  // the same value: no rebuild asked
}

TEST(groups_ownership, emplace_and_unique_ptr_children_are_owned) {
  kolm::sg::group g;
  // emplace creates the child inside the group and returns a reference to it. The group owns it,
  // so the reference is good as long as the child stays there.
  kolm::sg::_switch& s = g.emplace<kolm::sg::_switch>();
  s.which = 0;
  // Ownership passes from the unique_ptr to the group, which deletes this child like the others.
  g.add(std::make_unique<kolm::sg::group>());
  ASSERT_EQ(g.children().size(), 2u);
  EXPECT_EQ(g.children()[0], &s);
  EXPECT_NE((kolm::cast<kolm::sg::node, kolm::sg::group>(*g.children()[1])), nullptr);
}
