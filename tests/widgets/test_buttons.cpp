// The button part (arming, disarming, copies), the arrow button's triangle,
// class answers and picking, and the ghost.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sg/bbox_action.hpp"
#include "sg/color.hpp"
#include "sg/search_action.hpp"
#include "sg/vertices.hpp"
#include "support/recording_render.hpp"
#include "widgets/arrow_button.hpp"
#include "widgets/ghost.hpp"
#include "pick_scene.hpp"

using kolm::colorf;
using kolm::sg::arrow_button;
using kolm::sg::base_button;
using kolm::sg::ghost;
using kolm::sg::node;

namespace {

// The default arm colour, as the first test checks. It must differ from the white back, or arming
// would leave the back colour untouched.
const colorf grey(0.750011f, 0.750011f, 0.750011f);
const colorf white(1, 1, 1);

// A callback that counts its runs in a counter shared with its copies.
class counting_cbk : public kolm::sg::cbk {
 public:
  // The counter belongs to the test and must outlive the callbacks that point to it, so each test
  // declares it before its widget.
  counting_cbk(int* runs, int tag) : m_runs(runs), tag(tag) {}
  int action() override {
    ++*m_runs;
    return 0;
  }
  // The copy constructor copies the pointer, not the count, so a run of a copy shows in the same
  // counter. The tag goes along and tells which callback a copy came from.
  kolm::sg::cbk* copy() const override { return new counting_cbk(*this); }
  int* m_runs;
  int tag;
};

// Without a recorder the render serves only to rebuild the sub-graphs from the fields, and its
// output is dropped.
void draw(node& n, pw::test::recording_render* rec = nullptr) {
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  n.render(rec ? *rec : r);
}

// The triangle's points sit in the third child, after the colour and the normal. Render first:
// before that, or with an empty size, the separator has no children and at() throws.
const std::vector<float>& triangle(const arrow_button& b) {
  return static_cast<const kolm::sg::vertices*>(b.arrow_sep.children().at(2))->xyzs.values();
}

// The first child is the fill's colour only while the button has no shadow, since a shadow's nodes
// come before the fill's.
colorf fill_colour(const arrow_button& b) {
  return static_cast<const kolm::sg::color*>(b.back_sep.children().at(0))->rgb.value();
}

}  // namespace

// Arming saves the back colour and puts the arm colour in its place; disarming puts the saved one
// back. The change goes through the ordinary field, so the next render shows it.
TEST(base_button, arm_then_disarm) {
  arrow_button b;
  EXPECT_FALSE(b.armed);
  EXPECT_EQ(b.arm_color.value(), grey);
  EXPECT_EQ(b.saved_color, colorf(0, 0, 0));
  EXPECT_EQ(&b.back_color_ref, &b.back_color);
  draw(b);
  // The render has cleared the touched state, so the flags checked after arm() come from arming
  // alone.
  ASSERT_FALSE(b.touched());

  b.arm();
  EXPECT_TRUE(b.armed);
  EXPECT_EQ(b.back_color.value(), grey);
  EXPECT_EQ(b.saved_color, white);
  EXPECT_TRUE(b.back_color.touched());
  // The arm colour is marked as touched although its value stays the same.
  EXPECT_TRUE(b.arm_color.touched());
  draw(b);
  EXPECT_EQ(fill_colour(b), grey);  // arming rebuilds the widget

  b.disarm();
  EXPECT_FALSE(b.armed);
  EXPECT_EQ(b.back_color.value(), white);
  EXPECT_TRUE(b.back_color.touched());
  draw(b);
  EXPECT_EQ(fill_colour(b), white);
}

// The colour is saved on the first arm() only. A second save would store whatever the back shows
// while armed, and the button could not return to its normal look.
TEST(base_button, arming_twice_keeps_the_first_saved_colour) {
  arrow_button b;
  b.back_color = colorf(0, 0, 1);
  b.arm();
  b.back_color = colorf(1, 0, 0);  // changed while armed
  // Clears the flags left by the first arm() and by the assignment, so those seen below belong to
  // the second arm().
  b.reset_touched();
  b.arm();
  EXPECT_TRUE(b.arm_color.touched());
  EXPECT_FALSE(b.back_color.touched());
  EXPECT_EQ(b.saved_color, colorf(0, 0, 1));
  b.disarm();
  // Blue, saved by the first arm(), returns; the red set while armed is lost.
  EXPECT_EQ(b.back_color.value(), colorf(0, 0, 1));
}

// Grey assigned over grey does not touch the back colour. The arm colour is still marked, so
// arming touches the widget even when its look stays the same.
TEST(base_button, arm_colour_equal_to_the_back_leaves_the_back_untouched) {
  arrow_button b;
  b.back_color = grey;
  b.reset_touched();
  b.arm();
  EXPECT_FALSE(b.back_color.touched());
  EXPECT_TRUE(b.arm_color.touched());
  b.reset_touched();
  b.disarm();
  EXPECT_FALSE(b.back_color.touched());  // the saved colour is the one shown
  EXPECT_EQ(b.back_color.value(), grey);
}

// The saved colour starts as black, so a disarm() that restored it without checking the armed flag
// would turn this green button black.
TEST(base_button, disarm_when_not_armed_changes_nothing) {
  arrow_button b;
  b.back_color = colorf(0, 1, 0);
  b.reset_touched();
  b.disarm();
  EXPECT_FALSE(b.touched());
  EXPECT_EQ(b.back_color.value(), colorf(0, 1, 0));
  EXPECT_FALSE(b.armed);
}

// A copy keeps the saved colour, so disarming it gives the back its colour
// again instead of black.
TEST(base_button, copy_of_an_armed_button_disarms_to_the_saved_colour) {
  int runs = 0;
  arrow_button b;
  b.cbks.add(new counting_cbk(&runs, 7));
  b.arm();
  node* n = b.copy();
  arrow_button* c = static_cast<arrow_button*>(n->cast(arrow_button::s_class()));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->armed);
  EXPECT_EQ(c->back_color.value(), grey);
  EXPECT_EQ(c->saved_color, white);
  // The button part reaches the back colour through a reference, which must be bound to the copy's
  // own field. Bound to the original's, disarming the copy would recolour the original.
  EXPECT_EQ(&c->back_color_ref, &c->back_color);
  EXPECT_TRUE(c->arm_color.touched());
  ASSERT_EQ(c->cbks.callbacks().size(), 1u);
  // The copy has callback objects of its own, so deleting either button leaves the other's list
  // intact.
  EXPECT_NE(c->cbks.callbacks()[0], b.cbks.callbacks()[0]);
  EXPECT_EQ(static_cast<counting_cbk*>(c->cbks.callbacks()[0])->tag, 7);

  c->disarm();
  EXPECT_EQ(c->back_color.value(), white);
  EXPECT_TRUE(b.armed);
  EXPECT_EQ(b.back_color.value(), grey);
  // The reverse direction: with the copy armed and then set to red, disarming the original must
  // not disturb it.
  c->arm();
  c->back_color = colorf(1, 0, 0);
  b.disarm();
  EXPECT_EQ(b.back_color.value(), white);
  EXPECT_EQ(c->back_color.value(), colorf(1, 0, 0));
  delete n;
  // Copying, arming, disarming and deleting do not run the callbacks.
  EXPECT_EQ(runs, 0);
}

TEST(arrow_button, fields_and_class_answers) {
  arrow_button b;
  EXPECT_EQ(b.s_cls(), "kolm::sg::arrow_button");
  // The back area's seven fields come first, at 0 to 6, then the button part's arm colour at 7,
  // then the arrow's own five at 8 to 12. Code that goes by index relies on this order.
  ASSERT_EQ(b.fields().size(), 13u);
  EXPECT_EQ(b.fields()[2], &b.back_color);
  EXPECT_EQ(b.fields()[7], &b.arm_color);
  EXPECT_EQ(b.fields()[8], &b.arrow);
  EXPECT_EQ(b.fields()[12], &b.transparency);
  EXPECT_EQ(b.arrow.value(), kolm::sg::arrow_up);
  EXPECT_EQ(b.width_factor.value(), 0.8f);
  EXPECT_EQ(b.color.value(), colorf(0, 0, 0));

  node& as_node = b;
  void* part = as_node.cast("kolm::sg::base_button");
  // The button part is a second base, at another address than the node. The void pointer from
  // cast() must therefore be turned back into exactly the class that was asked for.
  EXPECT_EQ(part, static_cast<void*>(static_cast<base_button*>(&b)));
  EXPECT_NE(part, static_cast<void*>(&as_node));
  EXPECT_EQ(as_node.cast("kolm::sg::node"), &as_node);
  EXPECT_EQ(as_node.cast("kolm::sg::back_area"), &as_node);
  EXPECT_EQ(as_node.cast("kolm::sg::arrow_button"), &as_node);
  EXPECT_EQ(as_node.cast("kolm::sg::ghost"), nullptr);
  // the part's own test is the widget's
  base_button& bb = b;
  // Asked through the part, cast() still answers for the whole widget, and the two addresses are
  // the same as when asked through the node.
  EXPECT_EQ(bb.cast("kolm::sg::arrow_button"), &as_node);
  EXPECT_EQ(bb.cast("kolm::sg::base_button"), part);
}

TEST(arrow_button, triangles) {
  struct arrow_case {
    kolm::sg::arrow_type arrow;
    std::vector<float> points;
  };
  // a 2 x 1 button: the triangle's box is 1.6 x 0.8
  const std::vector<arrow_case> cases = {
      {kolm::sg::arrow_up, {-0.8f, -0.4f, 1, 0.8f, -0.4f, 1, 0, 0.4f, 1}},
      {kolm::sg::arrow_down, {-0.8f, 0.4f, 1, 0, -0.4f, 1, 0.8f, 0.4f, 1}},
      {kolm::sg::arrow_left, {0.8f, -0.4f, 1, 0.8f, 0.4f, 1, -0.8f, 0, 1}},
      {kolm::sg::arrow_right, {-0.8f, -0.4f, 1, 0.8f, 0, 1, -0.8f, 0.4f, 1}},
      {static_cast<kolm::sg::arrow_type>(4), {}},
  };
  for (const arrow_case& c : cases) {
    arrow_button b;
    // The height stays 1 and both factors 0.8, so the half sizes are 2 * 0.8 / 2 = 0.8 and 1 * 0.8
    // / 2 = 0.4.
    b.width = 2.0f;
    b.arrow = c.arrow;
    draw(b);
    ASSERT_EQ(b.arrow_sep.children().size(), 3u);
    EXPECT_EQ(b.arrow_sep.children()[0]->s_cls(), "kolm::sg::color");
    EXPECT_EQ(b.arrow_sep.children()[1]->s_cls(), "kolm::sg::normal");
    EXPECT_EQ(static_cast<const kolm::sg::vertices*>(b.arrow_sep.children()[2])->mode.value(), 6);
    const std::vector<float>& t = triangle(b);
    // Equal sizes are required first, because the loop below indexes both lists.
    ASSERT_EQ(t.size(), c.points.size()) << c.arrow;
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_FLOAT_EQ(t[i], c.points[i]) << c.arrow << " " << i;
  }
}

TEST(arrow_button, default_triangle_over_the_back) {
  arrow_button b;
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  b.render(r);
  // For the default 1 x 1 button the half sizes are 0.4. The points lie at z = 1, in front of the
  // fill.
  EXPECT_EQ(triangle(b), (std::vector<float>{-0.4f, -0.4f, 1, 0.4f, -0.4f, 1, 0, 0.4f, 1}));
  auto draws = r.draws();
  ASSERT_EQ(draws.size(), 3u);  // fill, border, then the triangle
  EXPECT_EQ(draws[2].array, triangle(b));
  EXPECT_EQ(draws[2].state.color[0], 0.0f);

  b.width_factor = 1.0f;
  b.height_factor = 1.0f;
  b.color = colorf(1, 0, 0);
  b.transparency = 0.5f;
  draw(b);
  // Factors of 1 stretch the triangle to the button's full size, with half sizes of 0.5.
  EXPECT_EQ(triangle(b), (std::vector<float>{-0.5f, -0.5f, 1, 0.5f, -0.5f, 1, 0, 0.5f, 1}));
  const auto* c = static_cast<const kolm::sg::color*>(b.arrow_sep.children()[0]);
  EXPECT_EQ(c->rgb.value(), colorf(1, 0, 0));
  EXPECT_EQ(c->transparency.value(), 0.5f);

  // An empty size clears the triangle as well as the back, so no arrow is left floating without
  // its button.
  b.width = 0.0f;
  draw(b);
  EXPECT_TRUE(b.arrow_sep.children().empty());
  EXPECT_TRUE(b.back_sep.children().empty());
}

TEST(arrow_button, picked_anywhere_on_its_back) {
  std::ostringstream out;
  arrow_button b;
  // inside the triangle, and in a corner outside it
  for (float xy : {0.0f, 0.45f}) {
    EXPECT_EQ(pw::test::picked(out, b, xy, xy), &b) << xy;
    kolm::sg::pick_action a = pw::test::pick_at(out, xy, xy, false);
    b.pick(a);
    ASSERT_FALSE(a.picks().empty());
    // Each hit names the button rather than a generated shape, so a caller need not know the
    // widget's insides.
    for (const auto& e : a.picks()) EXPECT_EQ(e.node(), &b);
  }
  EXPECT_EQ(pw::test::picked(out, b, 0.7f, 0), nullptr);
  EXPECT_TRUE(out.str().empty());
}

TEST(arrow_button, measures_back_and_triangle) {
  std::ostringstream out;
  arrow_button b;
  b.width = 2.0f;
  kolm::vec3f mn, mx;
  kolm::mnmx(out, b, mn, mx);
  EXPECT_EQ(mn, kolm::vec3f(-1, -0.5f, 0));
  // Unlike a plain back area, the button adds its back to the box. The width of 2 comes from the
  // back, as the triangle is only 1.6 wide, and the depth runs from the fill at 0 to the border
  // and triangle at 1.
  EXPECT_EQ(mx, kolm::vec3f(1, 0.5f, 1));
  EXPECT_TRUE(out.str().empty());
}

TEST(arrow_button, search_finds_itself_and_its_generated_nodes) {
  std::ostringstream out;
  arrow_button b;
  kolm::sg::search_action s(out);
  s.set_class_name("kolm::sg::vertices");
  b.search(s);
  // The fill, the border and the triangle, found without an earlier render because the search
  // updates the sub-graphs first.
  EXPECT_EQ(s.objs().size(), 3u);
  kolm::sg::search_action self(out);
  self.set_class_name("kolm::sg::base_button");
  b.search(self);
  ASSERT_EQ(self.objs().size(), 1u);
  // A search for the part's class gives the widget as a node, not the address of the part inside
  // it.
  EXPECT_EQ(self.objs()[0], static_cast<node*>(&b));
}

TEST(ghost, picked_inside_its_rectangle_and_draws_nothing) {
  std::ostringstream out;
  ghost g;
  EXPECT_EQ(g.s_cls(), "kolm::sg::ghost");
  EXPECT_EQ(g.cast("kolm::sg::ghost"), &g);
  EXPECT_EQ(g.cast("kolm::sg::node"), &g);
  EXPECT_EQ(g.cast("kolm::sg::base_button"), nullptr);
  g.width = 2.0f;
  g.height = 1.0f;
  struct point {
    float x, y;
    bool in;
  };
  // The 2 x 1 ghost covers pixels 0 to 200 across and 50 to 150 up. The misses allow for the 2
  // pixel margin: y = 0.56 is pixel 156, so the pick area starts at 154.
  for (point p : {point{0, 0, true}, point{0.95f, 0.45f, true}, point{-0.95f, -0.45f, true}, point{1.1f, 0, false},
                  point{0, 0.56f, false}, point{0, -0.56f, false}}) {
    EXPECT_EQ(pw::test::picked(out, g, p.x, p.y), p.in ? &g : nullptr) << p.x << "," << p.y;
    kolm::sg::pick_action a = pw::test::pick_at(out, p.x, p.y, false);
    a.set_done(true);
    g.pick(a);
    // In collect mode the ghost clears a done flag set earlier, on a hit and on a miss alike,
    // whereas a missed nodekit_pick leaves the flag as it was.
    EXPECT_FALSE(a.done());
    ASSERT_EQ(a.picks().size(), p.in ? 1u : 0u);
    if (p.in) {
      EXPECT_EQ(a.picks()[0].node(), &g);
    }
  }

  pw::test::recording_render r(out, 100, 100);
  g.render(r);
  EXPECT_TRUE(r.calls().empty());
  kolm::sg::bbox_action bb(out, 100, 100);
  g.bbox(bb);
  EXPECT_TRUE(bb.box().is_empty());

  // With no width there is no rectangle to hit, even at the centre.
  g.width = 0.0f;
  EXPECT_EQ(pw::test::picked(out, g, 0, 0), nullptr);
  EXPECT_TRUE(out.str().empty());
}

TEST(ghost, copy) {
  int runs = 0;
  ghost g;
  g.width = 3.0f;
  g.cbks.add(new counting_cbk(&runs, 1));
  g.cbks.add(new counting_cbk(&runs, 2));
  // With the original's flags cleared, a touched field in the copy can only come from copying.
  g.reset_touched();
  node* n = g.copy();
  ghost* c = static_cast<ghost*>(n->cast(ghost::s_class()));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->width.value(), 3.0f);
  EXPECT_EQ(c->height.value(), 1.0f);
  EXPECT_TRUE(c->width.touched());
  EXPECT_EQ(c->fields().size(), 2u);
  ASSERT_EQ(c->cbks.callbacks().size(), 2u);
  // The second callback has tag 2 again, so the copies keep the order in which they were added.
  EXPECT_EQ(static_cast<counting_cbk*>(c->cbks.callbacks()[1])->tag, 2);
  EXPECT_NE(c->cbks.callbacks()[0], g.cbks.callbacks()[0]);
  delete n;
}
