// The back area's generated sub-graph, its lazy rebuild, copies, and the
// picking of composite nodes as one node.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sg/bbox_action.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/normal.hpp"
#include "sg/search_action.hpp"
#include "sg/vertices.hpp"
#include "support/recording_render.hpp"
#include "widgets/back_area.hpp"
#include "pick_scene.hpp"

using kolm::colorf;
using kolm::sg::back_area;
using kolm::sg::node;
using kolm::sg::vertices;

namespace {

// Names of the direct children in drawing order, so a test can compare a generated sub-graph with
// one literal list. It does not descend into nested groups.
std::vector<std::string> classes(const kolm::sg::group& g) {
  std::vector<std::string> v;
  for (const node* n : g.children()) v.push_back(n->s_cls());
  return v;
}

// The cast is unchecked: child i must be a vertices node, so callers compare classes() first or
// test the child's class. The reference points into that node, and a rebuild replaces the nodes,
// so fetch it again after each draw that follows a field change.
const std::vector<float>& xyzs(const kolm::sg::group& g, std::size_t i) {
  return static_cast<const vertices*>(g.children().at(i))->xyzs.values();
}

// Renders once into a throwaway recorder. A field change reaches the sub-graph only when the node
// is traversed, so tests call this between setting a field and reading the children.
void draw(node& n) {
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  n.render(r);
}

const std::string C = "kolm::sg::color", N = "kolm::sg::normal", D = "kolm::sg::draw_style", V = "kolm::sg::vertices";

// A composite node picked through its private separator, which holds a
// colour and a square of side 1 centred on the origin.
class composite : public node {
 public:
  static const std::string& s_class() {
    static const std::string s("test::composite");
    return s;
  }
  // The constructor builds the content again, so a copy starts with the plain square even if
  // shapes were added to this one's separator.
  node* copy() const override { return new composite; }
  const std::string& s_cls() const override { return s_class(); }
  // The helper picks inside sep but reports this node, which is the behaviour the nodekit_pick
  // tests below measure.
  void pick(kolm::sg::pick_action& a) override { kolm::sg::nodekit_pick(a, sep, *this); }
  composite() {
    kolm::sg::color* c = new kolm::sg::color;
    c->rgb = colorf(0, 1, 0);
    sep.add(c);
    vertices* v = new vertices;
    v->mode = 6;
    v->add(-0.5f, -0.5f, 0);
    v->add(0.5f, -0.5f, 0);
    v->add(0.5f, 0.5f, 0);
    v->add(-0.5f, 0.5f, 0);
    sep.add(v);
  }
  kolm::sg::separator sep;
};

}  // namespace

// Untouched fields give a 1 x 1 area centred on the origin. The sub-graph does not exist until the
// first render, which builds it and clears the touched state.
TEST(back_area, defaults_generate_fill_and_border) {
  back_area b;
  EXPECT_EQ(b.s_cls(), "kolm::sg::back_area");
  EXPECT_EQ(b.fields().size(), 7u);
  EXPECT_TRUE(b.touched());
  EXPECT_TRUE(b.back_sep.children().empty());

  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  b.render(r);
  EXPECT_FALSE(b.touched());
  // Two runs of nodes: colour, normal and vertices for the fill, then colour, draw style and
  // vertices for the border. The indices 3 and 4 used below depend on this order.
  EXPECT_EQ(classes(b.back_sep), (std::vector<std::string>{C, N, V, C, D, V}));
  const auto* fill = static_cast<const kolm::sg::color*>(b.back_sep.children()[0]);
  EXPECT_EQ(fill->rgb.value(), colorf(1, 1, 1));
  const auto* border = static_cast<const kolm::sg::color*>(b.back_sep.children()[3]);
  EXPECT_EQ(border->rgb.value(), colorf(0, 0, 0));
  const auto* style = static_cast<const kolm::sg::draw_style*>(b.back_sep.children()[4]);
  EXPECT_EQ(style->style.value(), kolm::sg::draw_style::lines);
  EXPECT_EQ(style->line_width.value(), 1.0f);

  auto draws = r.draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].mode(), 6u);
  EXPECT_EQ(draws[0].array, (std::vector<float>{-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0}));
  EXPECT_EQ(draws[0].state.color[0], 1.0f);
  EXPECT_EQ(draws[1].mode(), 3u);
  // The border has five points because the first corner is repeated to close the outline. It lies
  // at z = 1, in front of the fill at z = 0.
  EXPECT_EQ(draws[1].array,
            (std::vector<float>{-0.5f, -0.5f, 1, 0.5f, -0.5f, 1, 0.5f, 0.5f, 1, -0.5f, 0.5f, 1, -0.5f, -0.5f, 1}));
  EXPECT_EQ(draws[1].state.color[0], 0.0f);
  EXPECT_EQ(draws[1].state.color[3], 1.0f);
  // nothing leaks out of the private separator
  EXPECT_EQ(r.current().color[0], 0.0f);
  EXPECT_EQ(r.current().color[3], 1.0f);
  EXPECT_TRUE(out.str().empty());
}

// A shadow puts three more nodes in front of the list, so the fill's colour moves from index 0 to
// 3 and the border's from 3 to 6.
TEST(back_area, shadow_and_transparency) {
  back_area b;
  b.width = 2.0f;
  b.back_shadow = 0.1f;
  b.back_transparency = 0.25f;
  draw(b);
  ASSERT_EQ(classes(b.back_sep), (std::vector<std::string>{C, N, V, C, N, V, C, D, V}));
  const auto* shadow = static_cast<const kolm::sg::color*>(b.back_sep.children()[0]);
  EXPECT_EQ(shadow->rgb.value(), colorf(0, 0, 0));
  EXPECT_EQ(shadow->transparency.value(), 0.25f);
  // The shadow has the area's own 2 x 1 size, moved 0.2 right and 0.2 down: x runs from -1 + 0.2 =
  // -0.8 to 1.2, y from -0.5 - 0.2 = -0.7 to 0.3. Its z of -0.05 keeps it behind the fill.
  EXPECT_EQ(xyzs(b.back_sep, 2),
            (std::vector<float>{-0.8f, -0.7f, -0.05f, 1.2f, -0.7f, -0.05f, 1.2f, 0.3f, -0.05f, -0.8f, 0.3f, -0.05f}));
  // The transparency applies to the shadow and the fill, while the border stays opaque.
  EXPECT_EQ(static_cast<const kolm::sg::color*>(b.back_sep.children()[3])->transparency.value(), 0.25f);
  EXPECT_EQ(static_cast<const kolm::sg::color*>(b.back_sep.children()[6])->transparency.value(), 0.0f);

  // a negative shadow goes left and up
  b.back_shadow = -0.1f;
  draw(b);
  // The same distance the other way: x = -1 - 0.2 = -1.2 and y = -0.5 + 0.2 = -0.3.
  EXPECT_EQ(xyzs(b.back_sep, 2)[0], -1.2f);
  EXPECT_EQ(xyzs(b.back_sep, 2)[1], -0.3f);
}

TEST(back_area, no_border) {
  back_area b;
  b.border_visible = false;
  draw(b);
  EXPECT_EQ(classes(b.back_sep), (std::vector<std::string>{C, N, V}));
}

TEST(back_area, empty_sizes_generate_nothing) {
  struct size_case {
    float w, h;
  };
  // A zero width, a negative height, and both sizes bad at once: one size that is not positive is
  // enough to generate nothing.
  for (size_case c : {size_case{0, 1}, size_case{1, -1}, size_case{-2, 0}}) {
    back_area b;
    b.width = c.w;
    b.height = c.h;
    std::ostringstream out;
    pw::test::recording_render r(out, 100, 100);
    b.render(r);
    EXPECT_TRUE(b.back_sep.children().empty()) << c.w << " x " << c.h;
    EXPECT_TRUE(r.draws().empty());
    // The touched state is cleared even though nothing was built, so an empty area does not count
    // as waiting for a rebuild.
    EXPECT_FALSE(b.touched());
    EXPECT_EQ(pw::test::picked(out, b, 0, 0), nullptr);
  }
}

TEST(back_area, rebuilds_only_when_a_field_changes) {
  back_area b;
  draw(b);
  // The address of the first child serves as the mark of a build: the same pointer after a draw
  // means that the sub-graph was kept.
  const node* first = b.back_sep.children().at(0);
  // Assigning an equal value does not touch the field, so setting fields repeatedly to what they
  // hold costs no rebuild.
  b.back_color = colorf(1, 1, 1);  // the value it has
  EXPECT_FALSE(b.touched());
  draw(b);
  EXPECT_EQ(b.back_sep.children().at(0), first);

  b.back_color = colorf(1, 0, 0);
  EXPECT_TRUE(b.touched());
  draw(b);
  const node* second = b.back_sep.children().at(0);
  EXPECT_NE(second, first);
  EXPECT_EQ(static_cast<const kolm::sg::color*>(second)->rgb.value(), colorf(1, 0, 0));
  draw(b);
  EXPECT_EQ(b.back_sep.children().at(0), second);
}

// A copy takes the field values but not the generated nodes. Its fields start touched, so its
// first render builds a sub-graph of its own.
TEST(back_area, copy_is_independent_and_rebuilds) {
  back_area b;
  b.width = 0.5f;
  b.back_color = colorf(0, 0, 1);
  b.back_shadow = 0.2f;
  draw(b);
  node* n = b.copy();
  back_area* c = static_cast<back_area*>(n->cast(back_area::s_class()));
  // cast() returns a void pointer, and a static_cast from it adjusts nothing, so the class's
  // answer must be the address of the back_area itself. The test checks that here before it uses
  // c.
  ASSERT_EQ(static_cast<void*>(c), static_cast<void*>(n));
  EXPECT_TRUE(c->back_sep.children().empty());
  EXPECT_TRUE(c->touched());
  for (const kolm::sg::field* f : c->fields()) EXPECT_TRUE(f->touched());
  EXPECT_EQ(c->width.value(), 0.5f);
  EXPECT_EQ(c->back_color.value(), colorf(0, 0, 1));
  draw(*c);
  ASSERT_EQ(c->back_sep.children().size(), b.back_sep.children().size());
  for (std::size_t i = 0; i < c->back_sep.children().size(); ++i) {
    // Different nodes with equal points: sharing children would tie the copy's rebuilds to the
    // original's.
    EXPECT_NE(c->back_sep.children()[i], b.back_sep.children()[i]);
    if (c->back_sep.children()[i]->s_cls() == V) {
      EXPECT_EQ(xyzs(c->back_sep, i), xyzs(b.back_sep, i));
    }
  }
  delete n;
}

TEST(back_area, class_names_and_search) {
  back_area b;
  EXPECT_EQ(b.cast("kolm::sg::back_area"), &b);
  EXPECT_EQ(b.cast("kolm::sg::node"), &b);
  EXPECT_EQ(b.cast("kolm::sg::group"), nullptr);

  // the search reaches the generated nodes
  std::ostringstream out;
  // The area has not been rendered here, so the search itself must bring the sub-graph up to date.
  // It then finds the fill's and the border's vertices.
  kolm::sg::search_action s(out);
  s.set_class_name("kolm::sg::vertices");
  b.search(s);
  EXPECT_EQ(s.objs().size(), 2u);
  kolm::sg::search_action self(out);
  self.set_class_name("kolm::sg::back_area");
  b.search(self);
  ASSERT_EQ(self.objs().size(), 1u);
  EXPECT_EQ(self.objs()[0], &b);
}

// A default area draws a 1 x 1 square, yet the box stays empty: the background does not count when
// a scene is measured.
TEST(back_area, adds_nothing_to_a_bounding_box) {
  std::ostringstream out;
  back_area b;
  kolm::sg::bbox_action a(out, 100, 100);
  b.bbox(a);
  EXPECT_TRUE(a.box().is_empty());
}

// Unlike the composite below, a plain back area does not stand in for its parts: the picked node
// is the generated vertices node. A widget that wants to be picked as a whole has to do that
// itself.
TEST(back_area, plain_pick_reports_generated_shapes) {
  std::ostringstream out;
  back_area b;
  b.width = 1.0f;
  b.height = 1.0f;
  node* fill_hit = pw::test::picked(out, b, 0.1f, 0.1f);
  ASSERT_NE(fill_hit, nullptr);
  EXPECT_EQ(fill_hit->s_cls(), V);
  EXPECT_NE(fill_hit, &b);
  // Pixel 180 with its margin of 2 starts at 178, beyond the fill's edge at pixel 150.
  EXPECT_EQ(pw::test::picked(out, b, 0.8f, 0.8f), nullptr);

  kolm::sg::pick_action a = pw::test::pick_at(out, 0.1f, 0.1f, false);
  b.pick(a);
  // The pick area covers pixels 108 to 112 both ways, and the border runs along pixels 50 and 150.
  ASSERT_EQ(a.picks().size(), 1u);  // the fill only: the border is away
  EXPECT_EQ(a.picks()[0].node()->s_cls(), V);
}

TEST(nodekit_pick, stop_at_first_reports_the_composite) {
  std::ostringstream out;
  composite n;
  kolm::sg::pick_action a = pw::test::pick_at(out, 0.2f, -0.2f, true);
  // Grey outside, green inside the separator: a green component of 0.5 in the result shows that
  // the outer state was stored, where the inner one would give 1.
  a.current().color = {{0.5f, 0.5f, 0.5f, 1.0f}};
  n.pick(a);
  EXPECT_TRUE(a.done());
  EXPECT_EQ(a.picked_node(), &n);
  // the state at the composite's level, not the one inside its separator
  EXPECT_EQ(a.picked().color[1], 0.5f);
  EXPECT_EQ(a.cur(), 0);

  // Pixel 170 is to the right of the square, which ends at 150. A miss must leave the action
  // undone, so that a traversal can go on to later nodes.
  kolm::sg::pick_action miss = pw::test::pick_at(out, 0.7f, 0, true);
  n.pick(miss);
  EXPECT_FALSE(miss.done());
  EXPECT_EQ(miss.picked_node(), nullptr);
  EXPECT_TRUE(out.str().empty());
}

TEST(nodekit_pick, collect_mode_gives_one_result_per_hit) {
  std::ostringstream out;
  composite n;
  // a second shape inside, under the same point
  vertices* v = new vertices;
  // A segment along y = 0 at depth 0.5, across the square at depth 0. The pick at (0.1, 0) touches
  // both.
  v->mode = 1;
  v->add(-1, 0, 0.5f);
  v->add(1, 0, 0.5f);
  n.sep.add(v);

  kolm::sg::pick_action a = pw::test::pick_at(out, 0.1f, 0, false);
  a.add_pick(n, {0.75f}, a.current());  // a result already there stays
  // A marker value: the pick uses zs for its own hits and must put the caller's list back.
  a.zs() = {9.0f};
  n.pick(a);
  // One earlier result plus one for each of the two shapes. Both new ones name the composite, and
  // their different depths show that the hits were not merged.
  ASSERT_EQ(a.picks().size(), 3u);
  EXPECT_EQ(a.picks()[1].node(), &n);
  EXPECT_EQ(a.picks()[2].node(), &n);
  EXPECT_NE(a.picks()[1].zs(), a.picks()[2].zs());
  EXPECT_FALSE(a.done());
  EXPECT_EQ(a.picked_node(), nullptr);
  EXPECT_EQ(a.zs(), std::vector<float>{9.0f});

  // no hit: no result, done as it was
  for (bool done : {false, true}) {
    // Pixel (190, 190) is clear of the square, which ends at 150, and of the segment at y = 100.
    kolm::sg::pick_action m = pw::test::pick_at(out, 0.9f, 0.9f, false);
    m.set_done(done);
    n.pick(m);
    EXPECT_TRUE(m.picks().empty());
    EXPECT_EQ(m.done(), done);
  }
}
