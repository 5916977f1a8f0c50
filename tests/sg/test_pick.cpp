/*
 * Checks how vertex arrays are split into points, lines and triangles, and what two visitors do
 * with the pieces. The splitters project each vertex they use, then hand whole primitives to the
 * add_point, add_line and add_triangle overrides, whose false answer asks to stop. A recording
 * visitor makes that path visible. The pick action tests the pieces against a small area around a
 * window position and gathers depths, which a node turns into a pick, while the bbox action
 * extends a box and never stops. Both actions depend on the matrices current during traversal.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/mat4.hpp"
#include "sg/bbox_action.hpp"
#include "sg/group.hpp"
#include "sg/node.hpp"
#include "sg/pick_action.hpp"
#include "sg/primitive_visitor.hpp"

using namespace kolm;
using namespace kolm::sg;

namespace {

// Records what the splitters hand out. Projection adds 100 to x, so a
// visited vertex shows that it was projected; visits answer false from the
// refuse_from-th one on.
class recording_visitor : public primitive_visitor {
 public:
  // Counts the calls and always succeeds, so these tests do not cover a splitter whose projection
  // fails.
  bool project(float& x, float&, float&) override {
    ++projected;
    x += 100;
    return true;
  }
  bool add_point(float x, float y, float z) override { return visit("P", {x, y, z}); }
  bool add_line(float x1, float y1, float z1, float x2, float y2, float z2) override {
    return visit("L", {x1, y1, z1, x2, y2, z2});
  }
  bool add_triangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3) override {
    return visit("T", {x1, y1, z1, x2, y2, z2, x3, y3, z3});
  }
  // The answer is worked out after the visit is stored: with refuse_from = 1 the first visit is
  // already refused, with 3 the first two pass. A refused visit is therefore still in the record.
  bool visit(const char* kind, std::vector<float> v) {
    std::ostringstream o;
    o << kind;
    // vertices named by their unprojected x, which the tests make the index
    for (std::size_t i = 0; i < v.size(); i += 3) o << " " << (v[i] - 100);
    visits.push_back(o.str());
    coords.push_back(v);
    return int(visits.size()) < refuse_from;
  }
  std::vector<std::string> visits;
  std::vector<std::vector<float>> coords;
  int projected = 0;
  // Higher than the number of visits in any test here, so by default nothing is refused.
  int refuse_from = 1000;
};

// xyz vertices 0 ... n - 1, each with x equal to its index
std::vector<float> xyz_indexed(int n) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.insert(v.end(), {float(i), 0.5f, 0.25f});
  return v;
}
std::vector<float> xy_indexed(int n) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.insert(v.end(), {float(i), 0.5f});
  return v;
}

enum splitter { points, lines, lstrip, loop, tris, tstrip, fan };

// The splitters take the number of floats, not of vertices: three xyz vertices are passed as 9.
bool split(primitive_visitor& v, splitter s, const std::vector<float>& a, bool stop) {
  unsigned int n = static_cast<unsigned int>(a.size());
  switch (s) {
    case points: return v.add_points(n, a.data(), stop);
    case lines: return v.add_lines(n, a.data(), stop);
    case lstrip: return v.add_line_strip(n, a.data(), stop);
    case loop: return v.add_line_loop(n, a.data(), stop);
    case tris: return v.add_triangles(n, a.data(), stop);
    case tstrip: return v.add_triangle_strip(n, a.data(), stop);
    case fan: return v.add_triangle_fan(n, a.data(), stop);
  }
  return false;
}

struct split_case {
  splitter s;
  int vertices;
  bool result;
  int mode;  // -1: left as it was
  std::vector<std::string> visits;
};

}  // namespace

// Too few vertices for one primitive give false and leave the mode alone, except that zero points
// count as success. Leftover vertices are dropped: 5 vertices as lines give two segments, 7 as
// triangles give two triangles. In a strip every second triangle has its last two vertices
// swapped, as in 1 3 2, so that all keep the same winding.
TEST(primitive_visitor, splitting) {
  const split_case cases[] = {
      {points, 0, true, 0, {}},
      {points, 2, true, 0, {"P 0", "P 1"}},
      {lines, 1, false, -1, {}},
      {lines, 5, true, 1, {"L 0 1", "L 2 3"}},
      {lstrip, 1, false, -1, {}},
      {lstrip, 3, true, 3, {"L 0 1", "L 1 2"}},
      {loop, 1, false, -1, {}},
      {loop, 3, true, 2, {"L 0 1", "L 1 2", "L 2 0"}},
      {tris, 2, false, -1, {}},
      {tris, 7, true, 4, {"T 0 1 2", "T 3 4 5"}},
      {tstrip, 5, true, 5, {"T 0 1 2", "T 1 3 2", "T 2 3 4"}},
      {fan, 5, true, 6, {"T 0 1 2", "T 0 2 3", "T 0 3 4"}},
      {fan, 2, false, -1, {}},
  };
  for (const split_case& c : cases) {
    recording_visitor v;
    // A value that no splitter sets, so an untouched mode can be told from a written one.
    v.set_mode(99);
    std::vector<float> a = xyz_indexed(c.vertices);
    EXPECT_EQ(split(v, c.s, a, true), c.result) << c.s << "/" << c.vertices;
    EXPECT_EQ(v.visits, c.visits) << c.s << "/" << c.vertices;
    EXPECT_EQ(int(v.mode()), c.mode == -1 ? 99 : c.mode) << c.s << "/" << c.vertices;
  }
  // every visited vertex was projected first, z kept
  recording_visitor v;
  std::vector<float> a = xyz_indexed(3);
  v.add_triangles(9, a.data(), true);
  EXPECT_EQ(v.coords[0], (std::vector<float>{100, 0.5f, 0.25f, 101, 0.5f, 0.25f, 102, 0.5f, 0.25f}));
}

// With stop set, the first refusal ends the split and is returned. Without it the refusals are
// ignored, the whole array is visited and the result is true.
TEST(primitive_visitor, stopping) {
  std::vector<float> a = xyz_indexed(4);
  for (splitter s : {points, lstrip, tris, tstrip, fan}) {
    recording_visitor stops;
    stops.refuse_from = 1;
    EXPECT_FALSE(split(stops, s, a, true)) << s;
    EXPECT_EQ(stops.visits.size(), 1u) << s;
    recording_visitor goes_on;
    goes_on.refuse_from = 1;
    // Six vertices, because four would give a single triangle in the tris case and could not show
    // that the split went on.
    std::vector<float> six = xyz_indexed(6);
    EXPECT_TRUE(split(goes_on, s, six, false)) << s;
    EXPECT_GT(goes_on.visits.size(), 1u) << s;
  }
  // the closing segment of a loop decides its result
  recording_visitor last;
  last.refuse_from = 3;
  // Three vertices make three segments, and the third is the closing one, from 2 to 0. The
  // temporary vector lives until the end of the full expression, so its data stays valid during
  // the call.
  EXPECT_FALSE(last.add_line_loop(9, xyz_indexed(3).data(), true));
  EXPECT_EQ(last.visits.size(), 3u);
  recording_visitor last_no_stop;
  last_no_stop.refuse_from = 3;
  EXPECT_TRUE(last_no_stop.add_line_loop(9, xyz_indexed(3).data(), false));
}

TEST(primitive_visitor, xy_arrays) {
  recording_visitor v;
  std::vector<float> a = {0, 0, 1, 0, 1, 1};
  // Mode 3 is a line strip, as in the splitting test. The count is again in floats, now two for
  // each vertex, and z is filled in as 0.
  EXPECT_TRUE(v.add_primitive_xy(3, 6, a.data(), true, false));
  ASSERT_EQ(v.coords.size(), 2u);
  EXPECT_EQ(v.coords[0], (std::vector<float>{100, 0, 0, 101, 0, 0}));
  EXPECT_EQ(v.coords[1], (std::vector<float>{101, 0, 0, 101, 1, 0}));
  EXPECT_EQ(v.mode(), 3);

  struct xy_case {
    int mode;
    int vertices;
    bool reverse;
    bool result;
    std::vector<std::string> visits;
  };
  // Reversing turns each triangle's vertex order round after the strip rule has been applied: the
  // second strip triangle 1 3 2 becomes 2 3 1, and the fan's 0 2 3 becomes 3 2 0. Mode 7 is not
  // known to the splitter and is refused without a visit.
  const xy_case cases[] = {
      {0, 2, false, true, {"P 0", "P 1"}},
      {1, 1, false, false, {}},
      {1, 4, false, true, {"L 0 1", "L 2 3"}},
      {2, 3, false, true, {"L 0 1", "L 1 2", "L 2 0"}},
      {4, 2, false, false, {}},
      {4, 3, true, true, {"T 2 1 0"}},
      {5, 4, false, true, {"T 0 1 2", "T 1 3 2"}},
      {5, 4, true, true, {"T 2 1 0", "T 2 3 1"}},
      {6, 4, true, true, {"T 2 1 0", "T 3 2 0"}},
      {6, 2, false, false, {}},
      {7, 4, false, false, {}},
  };
  for (const xy_case& c : cases) {
    recording_visitor w;
    std::vector<float> b = xy_indexed(c.vertices);
    EXPECT_EQ(w.add_primitive_xy(static_cast<unsigned char>(c.mode), static_cast<unsigned int>(b.size()), b.data(),
                                 true, c.reverse),
              c.result)
        << c.mode << "/" << c.vertices;
    EXPECT_EQ(w.visits, c.visits) << c.mode << "/" << c.vertices;
  }
  recording_visitor l;
  std::vector<float> b = xy_indexed(3);
  // Three floats are less than two xy vertices, and five are less than three, so both calls fail
  // without a visit. Only the third call adds to the record.
  EXPECT_FALSE(l.add_lines_xy(3, b.data(), true));
  EXPECT_FALSE(l.add_triangle_strip_xy(5, b.data(), true, false));
  EXPECT_TRUE(l.add_triangle_strip_xy(6, b.data(), true, true));
  EXPECT_EQ(l.visits, std::vector<std::string>{"T 2 1 0"});
}

// The area reaches half of sx and sy to each side of its centre, so 0.04 in x and 0.02 in y. That
// is why 0.039 hits while -0.041 in x and 0.021 in y miss.
TEST(pick_action, area) {
  std::ostringstream out;
  pick_action a(out, 200, 100, 98, 102, 48, 52);
  EXPECT_FLOAT_EQ(a.cx(), 0);
  EXPECT_FLOAT_EQ(a.cy(), 0);
  EXPECT_FLOAT_EQ(a.sx(), 0.08f);
  EXPECT_FLOAT_EQ(a.sy(), 0.04f);
  EXPECT_FALSE(a.done());
  EXPECT_EQ(a.picked_node(), nullptr);
  EXPECT_FALSE(a.stop_at_first());
  EXPECT_EQ(a.mode(), 0);

  EXPECT_FALSE(a.add_point(0.039f, 0, 0.7f));  // inside: a hit asks to stop
  EXPECT_TRUE(a.done());
  EXPECT_EQ(a.zs(), std::vector<float>{0.7f});
  // A hit leaves done set, so it must be lowered before the misses can show that they do not raise
  // it.
  a.set_done(false);
  EXPECT_TRUE(a.add_point(0, 0.021f, 0.7f));
  EXPECT_FALSE(a.done());
  EXPECT_TRUE(a.add_point(-0.041f, 0, 0.7f));
  EXPECT_FALSE(a.done());
}

TEST(pick_action, lines_and_triangles) {
  std::ostringstream out;
  pick_action a(out, 200, 100, 98, 102, 48, 52);

  // a segment across the area, no end inside: the depth of the end the
  // clipping kept first (here the second end, clipped to the area's right)
  EXPECT_FALSE(a.add_line(-1, 0, 0.1f, 1, 0, 0.3f));
  ASSERT_EQ(a.zs().size(), 1u);
  EXPECT_NEAR(a.zs()[0], 0.204f, 1e-5);

  // an end inside gives its own depth; the first end first
  a.zs().clear();
  EXPECT_FALSE(a.add_line(0.5f, 0.5f, 0.9f, 0, 0, 0.4f));
  EXPECT_EQ(a.zs(), std::vector<float>{0.4f});
  a.zs().clear();
  EXPECT_TRUE(a.add_line(-1, 0.5f, 0.1f, 1, 0.5f, 0.3f));  // passes above
  EXPECT_TRUE(a.zs().empty());

  // around the centre with no vertex or edge inside: the depth of its plane
  EXPECT_FALSE(a.add_triangle(-1, -1, 0.1f, 1, -1, 0.2f, 0, 1, 0.3f));
  ASSERT_EQ(a.zs().size(), 1u);
  EXPECT_NEAR(a.zs()[0], 0.225f, 1e-6);

  a.zs().clear();
  EXPECT_FALSE(a.add_triangle(0.5f, 0.5f, 0.1f, 0.6f, 0.5f, 0.2f, 0.01f, 0, 0.3f));  // third vertex inside
  EXPECT_EQ(a.zs(), std::vector<float>{0.3f});
  a.zs().clear();
  EXPECT_FALSE(a.add_triangle(-1, 0, 0.5f, 1, 0, 0.5f, 0, 1, 0.5f));  // an edge through the area
  EXPECT_EQ(a.zs(), std::vector<float>{0.5f});
  a.zs().clear();
  EXPECT_TRUE(a.add_triangle(0.5f, 0.5f, 0, 0.6f, 0.5f, 0, 0.5f, 0.6f, 0));  // elsewhere
  // Three vertices on one line enclose no area, so there is no inside for the pick to fall into.
  EXPECT_TRUE(a.add_triangle(-1, -1, 0, 0, -1, 0, 1, -1, 0));                // degenerate
  EXPECT_TRUE(a.zs().empty());
  EXPECT_TRUE(out.str().empty());
}

TEST(pick_action, projection) {
  std::ostringstream out;
  pick_action a(out, 100, 100, 48, 52, 48, 52);
  mat4f t;
  t.set_translate(1, 2, 3);
  a.mul_model(t);
  float x = 1, y = 1, z = 1;
  EXPECT_TRUE(a.project(x, y, z));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 3);
  EXPECT_EQ(z, 4);

  // a fourth coordinate of 2 divides, of 0 leaves the values undivided
  mat4f half;
  half.set_identity();
  half[15] = 2;
  // The earlier translation is still in the model matrix, so (1, 1, 1) becomes (2, 3, 4) with a
  // fourth coordinate of 2, and the division gives (1, 1.5, 2).
  a.mul_proj(half);
  x = y = z = 1;
  EXPECT_TRUE(a.project(x, y, z));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1.5f);
  EXPECT_EQ(z, 2);
  mat4f zero_w;
  zero_w.set_identity();
  zero_w[15] = 0;
  // A fresh action, free of the translation and of the halving projection.
  pick_action b(out, 100, 100, 48, 52, 48, 52);
  b.mul_proj(zero_w);
  x = y = z = 1;
  EXPECT_FALSE(b.project(x, y, z));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(z, 1);
}

// Clips a segment to the square from -1 to 1 in x and y, moving z along in proportion. The ends
// may come back swapped, which exchanged reports, so a caller that needs to know which end is
// which must look at it.
TEST(pick_action, ortho_clip_line) {
  struct clip_case {
    float x1, y1, z1, x2, y2, z2;
    bool result;
    bool exchanged;
    float cx1, cy1, cz1;
  };
  // In the last row both ends are outside. After the swap the first end returned is the former
  // second one, cut at x = 1: that is 4/6 of the way from -3 to 3, hence z = 2/3.
  const clip_case cases[] = {
      {0, 0, 0, 0.5f, 0.5f, 1, true, false, 0, 0, 0},     // inside
      {2, 2, 0, 3, 3, 1, false, false, 0, 0, 0},          // both above right
      {-2, 0, 0, 0, 0, 1, true, false, -1, 0, 0.5f},      // first end clipped
      {0, 0, 0, 0, 3, 1, true, true, 0, 1, 1.0f / 3.0f},  // second end clipped after the exchange
      {-3, 0.5f, 0, 3, 0.5f, 1, true, true, 1, 0.5f, 2.0f / 3.0f},
  };
  for (const clip_case& c : cases) {
    float x1 = c.x1, y1 = c.y1, z1 = c.z1, x2 = c.x2, y2 = c.y2, z2 = c.z2;
    // Starts as the opposite of the expected value, so the function has to write it to pass.
    bool exchanged = !c.exchanged;
    EXPECT_EQ(pick_action::ortho_clip_line(x1, y1, z1, x2, y2, z2, exchanged), c.result) << c.x1 << "," << c.y1;
    // The coordinates after a rejected segment are not checked.
    if (!c.result) continue;
    EXPECT_EQ(exchanged, c.exchanged) << c.x1 << "," << c.y1;
    EXPECT_FLOAT_EQ(x1, c.cx1) << c.x1 << "," << c.y1;
    EXPECT_FLOAT_EQ(y1, c.cy1) << c.x1 << "," << c.y1;
    EXPECT_FLOAT_EQ(z1, c.cz1) << c.x1 << "," << c.y1;
  }
}

namespace {

// A triangle around the centre at one constant depth, so a pick through the middle yields exactly
// z.
class triangle_shape : public node {
 public:
  static const std::string& s_class() {
    static const std::string s("test::triangle_shape");
    return s;
  }
  node* copy() const override { return new triangle_shape(*this); }
  const std::string& s_cls() const override { return s_class(); }
  // Depths and the done flag are shared by all nodes of the traversal, so both are reset before
  // the test. A hit is recorded with the state current at this node, and done is then lowered so
  // that it does not carry over to the next node.
  void pick(pick_action& a) override {
    a.zs().clear();
    a.set_done(false);
    a.add_triangles(9, xyz, true);
    if (a.done()) {
      a.add_pick(*this, a.zs(), a.current());
      a.set_done(false);
    }
  }
  void bbox(bbox_action& a) override { a.add_triangles(9, xyz, true); }
  triangle_shape(float z) : xyz{-1, -1, z, 1, -1, z, 0, 1, z} {}
  float xyz[9];
};

// pushes a matrix level and never pops it
class leaky : public node {
 public:
  static const std::string& s_class() {
    static const std::string s("test::leaky");
    return s;
  }
  node* copy() const override { return new leaky(*this); }
  const std::string& s_cls() const override { return s_class(); }
  // The point goes into the box as usual; the level left behind is what makes the traversal
  // unbalanced.
  void bbox(bbox_action& a) override {
    a.push_matrices();
    float p[3] = {1, 1, 1};
    a.add_points(3, p, false);
  }
};

}  // namespace

// Picks are kept in the order of the children and point to the nodes themselves. Each has its own
// copy of the depths: the second shape clears the action's list, yet the dump still shows 0.25 for
// the first.
TEST(pick_action, collect_and_dump) {
  std::ostringstream out;
  group g;
  g.add(new triangle_shape(0.25f));
  g.add(new triangle_shape(0.5f));
  pick_action a(out, 100, 100, 48, 52, 48, 52);
  g.pick(a);
  ASSERT_EQ(a.picks().size(), 2u);
  EXPECT_EQ(a.picks()[0].node(), g.children()[0]);
  EXPECT_EQ(a.picks()[1].zs(), std::vector<float>{0.5f});
  EXPECT_EQ(a.picks()[1].state().ww, 100u);
  a.dump_picks();
  EXPECT_EQ(out.str(),
            "kolm::sg::pick_action : number of picks 2\n"
            "  test::triangle_shape  0.25\n"
            "  test::triangle_shape  0.5\n");

  // a copy keeps the area and the results
  pick_action c(a);
  EXPECT_EQ(c.picks().size(), 2u);
  EXPECT_EQ(c.sx(), a.sx());
}

TEST(bbox_action, boxes) {
  std::ostringstream out;
  bbox_action a(out, 0, 0);
  // An empty box has the largest float as its minimum and the lowest as its maximum, so the first
  // point added replaces both.
  EXPECT_TRUE(a.box().is_empty());
  EXPECT_EQ(a.box().mn()[0], 3.4028235e38f);
  EXPECT_EQ(a.box().mx()[0], -3.4028235e38f);
  mat4f t;
  t.set_translate(0, 0, 1);
  a.mul_model(t);
  std::vector<float> v = {1, 2, 3, -1, 0, 5};
  // a bounding-box split never stops
  EXPECT_TRUE(a.add_line_strip(6, v.data(), true));
  EXPECT_EQ(a.box().mn(), vec3f(-1, 0, 4));
  EXPECT_EQ(a.box().mx(), vec3f(1, 2, 6));

  group g;
  g.add(new triangle_shape(2));
  vec3f mn, mx;
  // mnmx is not given the action above, so its translation plays no part and the depth stays 2.
  mnmx(out, g, mn, mx);
  EXPECT_EQ(mn, vec3f(-1, -1, 2));
  EXPECT_EQ(mx, vec3f(1, 1, 2));
  EXPECT_TRUE(out.str().empty());

  // an unbalanced traversal is refused
  leaky l;
  // Preset to 5 so that the zeros below must have been written by mnmx. They also show that the
  // point (1, 1, 1) collected before the failure is discarded.
  mn = mx = vec3f(5, 5, 5);
  mnmx(out, l, mn, mx);
  EXPECT_EQ(out.str(), "kolm::mnmx : bbox problem.\n");
  EXPECT_EQ(mn, vec3f(0, 0, 0));
  EXPECT_EQ(mx, vec3f(0, 0, 0));
}
