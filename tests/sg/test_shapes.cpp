/*
 * Checks scene graph nodes by setting their fields, running one traversal over them and comparing
 * what reached the action. In render tests that action is a recording back end, which keeps the
 * calls it received as well as the current state, so both effects of a node can be compared. The
 * state outlives a single node and passes from one to the next, which is what the light tests rely
 * on. Pick tests put shapes around the centre of a small window and look at the action's results,
 * and the box test goes through mnmx.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/qrot.hpp"
#include "sg/bbox_action.hpp"
#include "sg/camera.hpp"
#include "sg/color.hpp"
#include "sg/depth_test.hpp"
#include "sg/draw_style.hpp"
#include "sg/group.hpp"
#include "sg/light.hpp"
#include "sg/line_set.hpp"
#include "sg/normal.hpp"
#include "sg/pick_action.hpp"
#include "sg/vertices.hpp"
#include "support/recording_render.hpp"

namespace {

using pw::test::recording_render;
using pw::test::render_call;
namespace sg = kolm::sg;

const float pi = 3.14159265358979f;

// Gives an empty vector when the call was made i times or fewer, so a missing call shows up as a
// failed comparison instead of an out-of-range read.
std::vector<float> args_of(const recording_render& r, const std::string& name, std::size_t i = 0) {
  std::vector<render_call> c = r.calls_named(name);
  return i < c.size() ? c[i].args : std::vector<float>{};
}

TEST(property_nodes, color_sets_state_and_back_end) {
  struct row {
    float transparency;
    float alpha;
  };
  // Alpha is one minus the transparency: 0.25 must arrive as 0.75. The rgb field is left alone, so
  // the 0.8 grey is the node's default.
  for (const row& r : {row{0, 1}, row{0.25f, 0.75f}}) {
    std::ostringstream out;
    recording_render a(out, 100, 100);
    sg::color c;
    c.transparency = r.transparency;
    c.render(a);
    const std::array<float, 4> want{0.8f, 0.8f, 0.8f, r.alpha};
    EXPECT_EQ(a.current().color, want);
    EXPECT_EQ(args_of(a, "color4f"), (std::vector<float>{0.8f, 0.8f, 0.8f, r.alpha}));
  }
}

TEST(property_nodes, draw_style_records_all_and_applies_by_style) {
  struct row {
    sg::draw_style::e_style style;
    std::vector<std::string> calls;
  };
  // Values 0 and 7 make no back-end call at all, while lines and points each send their own size.
  // The state is expected to hold the width, point size and pattern in all four rows.
  const row rows[] = {{sg::draw_style::e_style(0), {}},
                      {sg::draw_style::lines, {"line_width"}},
                      {sg::draw_style::points, {"point_size"}},
                      {sg::draw_style::e_style(7), {}}};
  for (const row& r : rows) {
    std::ostringstream out;
    recording_render a(out, 100, 100);
    sg::draw_style ds;
    ds.style = r.style;
    ds.line_width = 3;
    ds.point_size = 5;
    ds.line_pattern = 0x00ff;
    ds.render(a);
    EXPECT_EQ(a.current().line_width, 3) << r.style;
    EXPECT_EQ(a.current().point_size, 5) << r.style;
    EXPECT_EQ(a.current().line_pattern, 0x00ff) << r.style;
    EXPECT_EQ(a.names(), r.calls) << r.style;
    if (r.style == sg::draw_style::lines) {
      EXPECT_EQ(args_of(a, "line_width"), std::vector<float>{3});
    }
    if (r.style == sg::draw_style::points) {
      EXPECT_EQ(args_of(a, "point_size"), std::vector<float>{5});
    }
  }
}

TEST(property_nodes, normal_and_depth_test) {
  std::ostringstream out;
  recording_render a(out, 100, 100);
  // A copy taken before the node runs, so that the later comparison can show that a normal leaves
  // the current colour as it was.
  sg::state before = a.current();
  sg::normal n;
  n.vec = kolm::vec3f(0, 1, 0);
  n.render(a);
  EXPECT_EQ(args_of(a, "normal"), (std::vector<float>{0, 1, 0}));
  EXPECT_EQ(a.current().color, before.color);

  sg::depth_test d;
  d.on = false;
  d.render(a);
  EXPECT_EQ(args_of(a, "set_depth_test"), std::vector<float>{0});
  EXPECT_FALSE(a.current().depth_test);
}

TEST(property_nodes, class_tests) {
  sg::color c;
  sg::draw_style ds;
  sg::depth_test dt;
  sg::normal n;
  sg::torche t;
  sg::head_light h;
  sg::vertices v;
  sg::line_set ls;
  struct row {
    sg::node* node;
    const char* own;
    // Tells whether cast() answers to the name that s_cls() returns. The first three nodes report
    // a name that cast() does not recognise, so code that looks nodes up by cast() gets null for
    // them.
    bool answers_own;
  };
  const row rows[] = {{&c, "kolm::sg::color", false},       {&ds, "kolm::sg::draw_style", false},
                      {&dt, "kolm::sg::depth_test", false}, {&n, "kolm::sg::normal", true},
                      {&t, "kolm::sg::torche", true},       {&h, "kolm::sg::head_light", true},
                      {&v, "kolm::sg::vertices", true},     {&ls, "kolm::sg::line_set", true}};
  for (const row& r : rows) {
    EXPECT_EQ(r.node->s_cls(), r.own);
    EXPECT_EQ(r.node->cast(r.own) != nullptr, r.answers_own) << r.own;
    EXPECT_EQ(r.node->cast("kolm::sg::node"), r.node) << r.own;
    EXPECT_EQ(r.node->cast("kolm::sg::group"), nullptr) << r.own;
  }
  // A head_light also answers as its base torche, and the pointer must be that of the torche part.
  // The reverse lookup has to give null.
  EXPECT_EQ(h.cast("kolm::sg::torche"), static_cast<sg::torche*>(&h));
  EXPECT_EQ(t.cast("kolm::sg::head_light"), nullptr);
}

TEST(property_nodes, copies_hold_the_values_all_touched) {
  sg::color c;
  c.rgb = kolm::colorf(0.1f, 0.2f, 0.3f);
  c.transparency = 0.5f;
  sg::vertices v;
  v.mode = 4;
  v.add(1, 2, 3);
  sg::line_set ls;
  ls.xyzs.add({1, 2, 3, 4, 5, 6});
  sg::head_light h;
  h.direction = kolm::vec3f(1, 0, 0);
  sg::draw_style ds;
  ds.line_width = 4;
  sg::node* nodes[] = {&c, &v, &ls, &h, &ds};
  for (sg::node* n : nodes) {
    // With the flags of the source cleared first, touched fields in the copy must come from
    // copying itself and not from flags taken over.
    n->reset_touched();
    sg::node* cp = n->copy();
    EXPECT_EQ(cp->s_cls(), n->s_cls());
    ASSERT_EQ(cp->fields().size(), n->fields().size());
    for (sg::field* f : cp->fields()) EXPECT_TRUE(f->touched()) << n->s_cls();
    // The caller owns what copy() returns, here through the base pointer.
    delete cp;
  }
  sg::color* c2 = static_cast<sg::color*>(c.copy());
  EXPECT_EQ(c2->rgb.value(), kolm::colorf(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(c2->transparency.value(), 0.5f);
  delete c2;
  sg::vertices* v2 = static_cast<sg::vertices*>(v.copy());
  EXPECT_EQ(v2->mode.value(), 4);
  EXPECT_EQ(v2->xyzs.values(), (std::vector<float>{1, 2, 3}));
  delete v2;
  sg::head_light* h2 = static_cast<sg::head_light*>(h.copy());
  EXPECT_EQ(h2->direction.value(), kolm::vec3f(1, 0, 0));
  delete h2;
}

TEST(lights, two_torches_in_a_separator_are_switched_off_after_it) {
  std::ostringstream out;
  recording_render a(out, 100, 100);
  sg::group root;
  auto* sep = new sg::separator;
  auto* t1 = new sg::torche;
  auto* t2 = new sg::torche;
  t2->color = kolm::colorf(1, 0, 0);
  t2->direction = kolm::vec3f(0, -1, 0);
  sep->add(t1);
  sep->add(t2);
  root.add(sep);
  root.render(a);
  std::vector<render_call> lights = a.calls_named("enable_light");
  ASSERT_EQ(lights.size(), 2u);
  // The arguments are the light's index, its direction (x, y, z) and its colour with alpha. An
  // untouched torche is thus light 0, white, pointing along -z.
  EXPECT_EQ(lights[0].args, (std::vector<float>{0, 0, 0, -1, 1, 1, 1, 1}));
  EXPECT_EQ(lights[1].args, (std::vector<float>{1, 0, -1, 0, 1, 0, 0, 1}));
  EXPECT_TRUE(lights[1].state.lighting);
  // The argument 2 equals the number of lights enabled inside the separator, and the count outside
  // goes back to 0.
  EXPECT_EQ(args_of(a, "restore_state"), std::vector<float>{2});
  EXPECT_EQ(a.current().light_count, 0u);
  EXPECT_FALSE(a.current().lighting);
}

TEST(lights, off_light_and_the_light_limit) {
  std::ostringstream out;
  recording_render a(out, 100, 100, 3);  // a back end of 3 lights enables 2
  sg::torche off;
  off.on = false;
  off.render(a);
  EXPECT_EQ(a.count("enable_light"), 0u);
  EXPECT_EQ(a.current().light_count, 0u);
  // Each torche is a new object, but the light count lives in the action's state: it goes 0, 1, 2,
  // and the third render meets the limit, prints the message and enables nothing.
  for (int i = 0; i < 3; i++) {
    sg::torche t;
    t.render(a);
  }
  EXPECT_EQ(a.count("enable_light"), 2u);
  EXPECT_EQ(a.current().light_count, 2u);
  EXPECT_EQ(out.str(), "GL_MAX_LIGHTS (3) reached.\n");
}

TEST(lights, head_light_follows_the_camera) {
  std::ostringstream out;
  recording_render a(out, 100, 100);
  sg::separator sep;
  auto* cam = new sg::perspective;
  cam->orientation = kolm::rotf(kolm::vec3f(0, 1, 0), pi / 2);  // looks along -x
  sep.add(cam);
  sep.add(new sg::head_light);
  sep.render(a);
  std::vector<float> l = args_of(a, "enable_light");
  ASSERT_EQ(l.size(), 8u);
  // Element 0 is the light's index, so the direction starts at 1. A quarter turn about y takes the
  // default view direction (0, 0, -1) to (-1, 0, 0), and rounding in the rotation calls for
  // EXPECT_NEAR.
  EXPECT_NEAR(l[1], -1, 1e-6f);
  EXPECT_NEAR(l[2], 0, 1e-6f);
  EXPECT_NEAR(l[3], 0, 1e-6f);
  EXPECT_TRUE(out.str().empty());
}

TEST(shapes, vertices_draw_unlit_for_points_and_lines) {
  struct row {
    unsigned char mode;
    std::vector<std::string> calls;
  };
  // Lighting is switched off before the draw and set back after it. Modes 0 to 3 make both calls
  // even when lighting was already off.
  const std::vector<std::string> unlit{"set_lighting", "draw_vertex_array", "set_lighting"};
  const row rows[] = {{0, unlit},
                      {1, unlit},
                      {2, unlit},
                      {3, unlit},
                      {4, {"draw_vertex_array"}},
                      {5, {"draw_vertex_array"}},
                      {6, {"draw_vertex_array"}}};
  for (bool lit : {false, true}) {
    for (const row& r : rows) {
      std::ostringstream out;
      recording_render a(out, 100, 100);
      a.current().lighting = lit;
      sg::vertices v;
      v.mode = r.mode;
      v.add(0, 0, 0);
      v.add(1, 0, 0);
      v.add(1, 1, 0);
      v.render(a);
      EXPECT_EQ(a.names(), r.calls) << int(r.mode);
      std::vector<render_call> d = a.draws();
      ASSERT_EQ(d.size(), 1u);
      EXPECT_EQ(d[0].mode(), r.mode);
      EXPECT_EQ(d[0].array, (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0}));
      if (r.mode < 4) {
        EXPECT_EQ(args_of(a, "set_lighting", 0), std::vector<float>{0});
        // The second call must send the value found on entry, not simply 1: with lit false, both
        // calls send 0.
        EXPECT_EQ(args_of(a, "set_lighting", 1), std::vector<float>{lit ? 1.0f : 0.0f});
      }
      EXPECT_EQ(a.current().lighting, lit);
    }
  }
}

TEST(shapes, empty_vertices_and_line_set_of_one_vertex) {
  std::ostringstream out;
  recording_render a(out, 100, 100);
  sg::vertices v;
  v.mode = 4;
  v.render(a);
  // An empty node still issues its draw call, with a count of 0.
  ASSERT_EQ(a.draws().size(), 1u);
  EXPECT_EQ(a.draws()[0].count(), 0u);

  a.clear_calls();
  sg::line_set ls;
  ls.xyzs.add({0, 0, 0});
  ls.xyzs.add({0, 0, 0, 1, 1, 0});
  ls.render(a);
  std::vector<render_call> d = a.draws();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].mode(), 3u);
  // count() is in floats, not vertices: the polyline of one vertex gives 3. It is drawn all the
  // same, although pick finds no segment in it.
  EXPECT_EQ(d[0].count(), 3u);
  EXPECT_EQ(d[1].array, (std::vector<float>{0, 0, 0, 1, 1, 0}));
}

// A 100 x 100 window with identity matrices: the area of 48 ... 52 pixels
// takes points within 0.08 across and 0.02 up and down of the centre.
struct pick_fixture {
  explicit pick_fixture(bool stop_at_first) : action(out, 100, 100, 48, 52, 48, 52) {
    action.set_stop_at_first(stop_at_first);
  }
  // Has to stay above action: members are built in order of declaration, and the constructor
  // passes this stream to action.
  std::ostringstream out;
  sg::pick_action action;
};

TEST(shapes, vertices_pick_in_both_modes) {
  sg::vertices v;
  v.mode = 0;
  v.add(0.5f, 0.5f, 0.1f);
  v.add(0.01f, 0.0f, 0.3f);
  {
    pick_fixture p(true);
    v.pick(p.action);
    EXPECT_TRUE(p.action.done());
    EXPECT_EQ(p.action.picked_node(), &v);
    EXPECT_EQ(p.action.zs(), std::vector<float>{0.3f});
  }
  {
    pick_fixture p(false);
    p.action.zs().push_back(9);  // left over from another node
    p.action.set_done(true);
    p.action.current().line_width = 7;
    // In collecting mode the node has to clear the old depths and the done flag before it tests
    // its points, otherwise the pick would hold {9, 0.3}. The hit goes to picks() with the state
    // of that moment, hence the line width of 7, and picked_node() stays null.
    v.pick(p.action);
    EXPECT_FALSE(p.action.done());
    EXPECT_EQ(p.action.picked_node(), nullptr);
    ASSERT_EQ(p.action.picks().size(), 1u);
    EXPECT_EQ(p.action.picks()[0].node(), &v);
    EXPECT_EQ(p.action.picks()[0].zs(), std::vector<float>{0.3f});
    EXPECT_EQ(p.action.picks()[0].state().line_width, 7);
  }
  {
    pick_fixture p(false);
    sg::vertices miss;
    miss.mode = 1;
    miss.add(0.5f, 0.5f, 0);
    miss.add(0.6f, 0.6f, 0);
    miss.pick(p.action);
    EXPECT_TRUE(p.action.picks().empty());
    sg::vertices odd;
    odd.mode = 9;  // no such primitive
    odd.add(0, 0, 0);
    // The vertex lies right at the centre, yet a mode without a primitive yields no pick.
    odd.pick(p.action);
    EXPECT_TRUE(p.action.picks().empty());
  }
}

TEST(shapes, seven_triangle_vertices_pick_as_two_triangles) {
  // Seven vertices make 7 / 3 = 2 whole triangles. The one left over must not count as a hit, even
  // though it is on the centre.
  sg::vertices v;
  v.mode = 4;
  // two triangles away from the centre, then a seventh vertex right on it
  v.add(0.5f, 0.5f, 0);
  v.add(0.6f, 0.5f, 0);
  v.add(0.5f, 0.6f, 0);
  v.add(-0.5f, -0.5f, 0);
  v.add(-0.6f, -0.5f, 0);
  v.add(-0.5f, -0.6f, 0);
  v.add(0, 0, 0);
  pick_fixture p(true);
  v.pick(p.action);
  EXPECT_FALSE(p.action.done());
  // the sixth vertex moved onto the centre: the second triangle hits
  std::vector<float> xyz = v.xyzs.values();
  // Vertex 5 (the sixth) starts at float 3 * 5 = 15, so 15 and 16 are its x and y.
  xyz[15] = 0;
  xyz[16] = 0;
  v.xyzs = xyz;
  v.pick(p.action);
  EXPECT_TRUE(p.action.done());
  EXPECT_EQ(p.action.picked_node(), &v);
}

TEST(shapes, line_set_picks_the_first_polyline_hit_in_both_modes) {
  sg::line_set ls;
  ls.xyzs.add({0, 0, 0});                    // one vertex: no segment
  ls.xyzs.add({-1, 0.5f, 0, 1, 0.5f, 0});    // misses
  ls.xyzs.add({-1, 0, 0.2f, 1, 0, 0.4f});    // crosses the area
  ls.xyzs.add({-1, 0.01f, 0, 1, 0.01f, 0});  // would hit too
  for (bool stop : {true, false}) {
    pick_fixture p(stop);
    ls.pick(p.action);
    // Unlike vertices, a line_set sets done and the picked node in collecting mode too, and adds
    // nothing to picks(). One depth in zs() shows that the search ended at the third polyline,
    // before the fourth could add its own.
    EXPECT_TRUE(p.action.done());
    EXPECT_EQ(p.action.picked_node(), &ls);
    EXPECT_EQ(p.action.zs().size(), 1u);
    EXPECT_TRUE(p.action.picks().empty());
  }
  sg::line_set single;
  single.xyzs.add({0, 0, 0});
  pick_fixture p(true);
  single.pick(p.action);
  EXPECT_FALSE(p.action.done());
}

TEST(shapes, bounding_boxes) {
  std::ostringstream out;
  kolm::vec3f mn, mx;
  sg::vertices v;
  v.mode = 4;  // whatever the mode, every vertex counts
  v.add(1, 2, 3);
  v.add(-1, 0, 5);
  kolm::mnmx(out, v, mn, mx);
  // Minimum and maximum are taken per axis, so the corners need not be vertices: x runs from -1 to
  // 1, y from 0 to 2, z from 3 to 5.
  EXPECT_EQ(mn, kolm::vec3f(-1, 0, 3));
  EXPECT_EQ(mx, kolm::vec3f(1, 2, 5));
  EXPECT_TRUE(out.str().empty());

  sg::line_set ls;
  ls.xyzs.add({0, 0, 0, 1, 1, 1});
  // A line_set adds no points to the box, so mnmx reports a problem. It also overwrites the
  // results: mx still held (1, 2, 5) from the call above and must now be zero.
  kolm::mnmx(out, ls, mn, mx);
  EXPECT_EQ(out.str(), "kolm::mnmx : bbox problem.\n");
  EXPECT_EQ(mx, kolm::vec3f(0, 0, 0));
}

}  // namespace
