// The slider and the progress bar: knob and bar spans and layers, what is
// drawn and picked, drags through the selection node, copies and searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/mat4.hpp"
#include "sg/bbox_action.hpp"
#include "sg/cbk.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/matrix.hpp"
#include "sg/normal.hpp"
#include "sg/pick_action.hpp"
#include "sg/search_action.hpp"
#include "sg/vertices.hpp"
#include "support/recording_render.hpp"
#include "widgets/progress.hpp"
#include "widgets/selection.hpp"
#include "widgets/slider.hpp"

using namespace kolm;
using namespace kolm::sg;

namespace {

// Gives null both for an index past the end and for a child of another class, so one null check in
// the caller covers position and type.
template <class T>
T* child(group& g, std::size_t i) {
  if (i >= g.children().size()) return nullptr;
  return dynamic_cast<T*>(g.children()[i]);
}

// x0, x1 of the fan and the checks of the five generated-node layout shared
// by the knob and the bar
void expect_fill_and_outline(separator& sep, const colorf& fill, float fill_transparency, const colorf& outline,
                             float x0, float x1, float h) {
  // A fatal assertion in this helper leaves the helper alone and the calling test goes on, so each
  // child is checked for null here before it is read.
  ASSERT_EQ(sep.children().size(), 6u);
  color* fc = child<color>(sep, 0);
  ASSERT_NE(fc, nullptr);
  EXPECT_EQ(fc->rgb.value(), fill);
  EXPECT_EQ(fc->transparency.value(), fill_transparency);
  normal* n = child<normal>(sep, 1);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->vec.value(), vec3f(0, 0, 1));
  vertices* fan = child<vertices>(sep, 2);
  ASSERT_NE(fan, nullptr);
  EXPECT_EQ(fan->mode.value(), 6);
  // The fill's four corners run from lower left round to upper left at z 0.5. With x0 -0.05, x1
  // 0.05 and h 0.2 the first corner is (-0.05, -0.1, 0.5).
  const std::vector<float> f = {x0, -h / 2, 0.5f, x1, -h / 2, 0.5f, x1, h / 2, 0.5f, x0, h / 2, 0.5f};
  ASSERT_EQ(fan->xyzs.values().size(), f.size());
  for (std::size_t i = 0; i < f.size(); ++i) EXPECT_FLOAT_EQ(fan->xyzs.values()[i], f[i]) << i;
  color* oc = child<color>(sep, 3);
  ASSERT_NE(oc, nullptr);
  EXPECT_EQ(oc->rgb.value(), outline);
  EXPECT_EQ(oc->transparency.value(), 0.0f);
  draw_style* ds = child<draw_style>(sep, 4);
  ASSERT_NE(ds, nullptr);
  EXPECT_EQ(ds->style.value(), draw_style::lines);
  EXPECT_EQ(ds->line_width.value(), 1.0f);
  vertices* strip = child<vertices>(sep, 5);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->mode.value(), 3);
  // The outline visits the same corners at z 1, above the fill's 0.5, and repeats the first one as
  // a fifth point to close the loop.
  const std::vector<float> s = {x0, -h / 2, 1, x1, -h / 2, 1, x1, h / 2, 1, x0, h / 2, 1, x0, -h / 2, 1};
  ASSERT_EQ(strip->xyzs.values().size(), s.size());
  for (std::size_t i = 0; i < s.size(); ++i) EXPECT_FLOAT_EQ(strip->xyzs.values()[i], s[i]) << i;
}

// Rendering brings a widget's generated nodes up to date. The recorded calls are dropped, so this
// serves tests that look at the nodes and not at the drawing.
void render(node& n) {
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  n.render(r);
}

TEST(slider, class_names_fields_and_defaults) {
  slider s;
  EXPECT_EQ(s.s_cls(), "kolm::sg::slider");
  // cast hands back a void pointer, so each expected address is first converted to the base in
  // question; a base part need not begin where the whole object does.
  EXPECT_EQ(s.cast("kolm::sg::slider"), static_cast<void*>(&s));
  EXPECT_EQ(s.cast("kolm::sg::back_area"), static_cast<void*>(static_cast<back_area*>(&s)));
  EXPECT_EQ(s.cast("kolm::sg::node"), static_cast<void*>(static_cast<node*>(&s)));
  EXPECT_EQ(s.cast("kolm::sg::progress"), nullptr);
  // Seven inherited fields come first, at 0 to 6, and the slider's own six follow at 7 to 12. The
  // list holds pointers into this very object.
  ASSERT_EQ(s.fields().size(), 13u);
  EXPECT_EQ(s.fields()[0], &s.width);
  EXPECT_EQ(s.fields()[6], &s.back_shadow);
  const field* own[] = {&s.value, &s.knob_width, &s.spare_flag, &s.color, &s.transparency, &s.back_visible};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(s.fields()[7 + i], own[i]) << i;
  EXPECT_EQ(s.value.value(), 0.0f);
  EXPECT_EQ(s.knob_width.value(), 0.1f);
  EXPECT_TRUE(s.spare_flag.value());
  EXPECT_EQ(s.color.value(), colorf(0, 0, 0));
  EXPECT_EQ(s.transparency.value(), 0.0f);
  EXPECT_TRUE(s.back_visible.value());
  // Nothing is generated by construction; the knob's nodes appear with the first traversal.
  EXPECT_TRUE(s.knob_sep.children().empty());
  EXPECT_TRUE(s.press_cbks.empty() && s.drag_cbks.empty() && s.release_cbks.empty());

  progress p;
  EXPECT_EQ(p.s_cls(), "kolm::sg::progress");
  EXPECT_EQ(p.cast("kolm::sg::progress"), static_cast<void*>(&p));
  EXPECT_EQ(p.cast("kolm::sg::back_area"), static_cast<void*>(static_cast<back_area*>(&p)));
  EXPECT_EQ(p.cast("kolm::sg::slider"), nullptr);
  // The same seven inherited fields, then four of the bar's own at 7 to 10.
  ASSERT_EQ(p.fields().size(), 11u);
  const field* pown[] = {&p.value, &p.color, &p.transparency, &p.back_visible};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(p.fields()[7 + i], pown[i]) << i;
  EXPECT_EQ(p.value.value(), 0.0f);
  EXPECT_TRUE(p.back_visible.value());
}

// The knob is centred at -width/2 + value * width, reaches half its width to either side and is
// cut at the ends of the back area.
TEST(slider, knob_spans) {
  struct knob_case {
    float value, knob_width, x0, x1;
  };
  // Value 0.25 on a width of 2 puts the centre at -0.5, so a knob 0.4 wide spans -0.7 to -0.3.
  // Values outside 0 to 1 act as the nearer end, and a knob of width 3 is cut to the whole back,
  // -1 to 1.
  const knob_case cases[] = {
      {0.5f, 0.1f, -0.05f, 0.05f},  {0.0f, 0.1f, -1.0f, -0.95f}, {1.0f, 0.1f, 0.95f, 1.0f}, {1.5f, 0.1f, 0.95f, 1.0f},
      {-2.0f, 0.1f, -1.0f, -0.95f}, {0.25f, 0.4f, -0.7f, -0.3f}, {0.5f, 3.0f, -1.0f, 1.0f},
  };
  for (const knob_case& c : cases) {
    slider s;
    s.width = 2;
    s.height = 0.2f;
    s.knob_width = c.knob_width;
    s.value = c.value;
    s.color = colorf(0.1f, 0.2f, 0.3f);
    s.transparency = 0.4f;
    s.border_color = colorf(0.5f, 0.6f, 0.7f);
    s.border_visible = false;  // the knob's outline is drawn anyway
    render(s);
    // The helper's failures carry its own lines, so the trace tells which case they belong to.
    SCOPED_TRACE(testing::Message() << "value " << c.value << " knob width " << c.knob_width);
    expect_fill_and_outline(s.knob_sep, colorf(0.1f, 0.2f, 0.3f), 0.4f, colorf(0.5f, 0.6f, 0.7f), c.x0, c.x1, 0.2f);
    EXPECT_EQ(s.back_sep.children().size(), 3u);  // fill only
    // Rendering clears the touched flags, which is what lets the next render keep the generated
    // nodes.
    for (const field* f : s.fields()) EXPECT_FALSE(f->touched());
  }
}

TEST(slider, no_knob_without_size) {
  struct size_case {
    float w, h, kw;
  };
  // Each case has exactly one size that is zero or negative, so each condition is seen to suppress
  // the knob by itself.
  for (size_case c :
       {size_case{2, 0.2f, 0}, size_case{2, 0.2f, -1}, size_case{0, 0.2f, 0.1f}, size_case{2, -0.2f, 0.1f}}) {
    slider s;
    s.width = c.w;
    s.height = c.h;
    s.knob_width = c.kw;
    render(s);
    EXPECT_TRUE(s.knob_sep.children().empty()) << c.w << " " << c.h << " " << c.kw;
  }
}

TEST(slider, draws_back_then_knob_and_hides_the_back_on_request) {
  slider s;
  s.width = 2;
  s.height = 0.2f;
  s.value = 0.5f;
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  s.render(r);
  std::vector<float> zs;
  // Element 2 of a call's array is the z of its first vertex. The list therefore shows both the
  // layer of each shape and the order of drawing.
  for (const pw::test::render_call& d : r.draws()) zs.push_back(d.array[2]);
  // Back fill at 0, back border at 1, then knob fill at 0.5 and knob outline at 1.
  EXPECT_EQ(zs, (std::vector<float>{0, 1, 0.5f, 1}));

  s.back_visible = false;
  // Without this the four calls of the first pass would still be in the recorder.
  r.clear_calls();
  s.render(r);
  zs.clear();
  for (const pw::test::render_call& d : r.draws()) zs.push_back(d.array[2]);
  EXPECT_EQ(zs, (std::vector<float>{0.5f, 1}));
}

TEST(slider, moving_the_value_rebuilds_once) {
  slider s;
  s.width = 2;
  render(s);
  // Child 2 is the fan. Its address stands for one build of the knob: a rebuild makes new nodes,
  // so the pointer is compared later but never read through.
  node* knob_fan = s.knob_sep.children()[2];
  render(s);  // nothing changed: the same nodes
  EXPECT_EQ(s.knob_sep.children()[2], knob_fan);
  s.value = 0.0f;  // the value it has: no rebuild
  render(s);
  EXPECT_EQ(s.knob_sep.children()[2], knob_fan);
  s.value = 0.75f;
  render(s);
  // The fan is fetched again because the rebuild replaced the old one. Value 0.75 centres the knob
  // at 0.5, and half of the 0.1 knob width leaves 0.45 as its left edge.
  vertices* fan = dynamic_cast<vertices*>(s.knob_sep.children()[2]);
  ASSERT_NE(fan, nullptr);
  EXPECT_FLOAT_EQ(fan->xyzs.values()[0], 0.45f);
}

// No render comes first, so measuring must build the sub-graphs itself.
TEST(slider, bbox_covers_back_and_knob) {
  slider s;
  s.width = 2;
  s.height = 0.2f;
  s.knob_width = 0.5f;
  s.value = 1;
  std::ostringstream out;
  bbox_action b(out, 100, 100);
  s.bbox(b);
  EXPECT_FLOAT_EQ(b.box().mn()[0], -1);
  EXPECT_FLOAT_EQ(b.box().mx()[0], 1);
  EXPECT_FLOAT_EQ(b.box().mn()[2], 0);
  // The back's fill lies at z 0, and the outlines at 1 set the upper limit.
  EXPECT_FLOAT_EQ(b.box().mx()[2], 1);

  s.back_visible = false;
  // A new action keeps the extents of the first measurement out of this one. At value 1 a knob 0.5
  // wide is centred at 1 and cut there, which leaves 0.75 to 1, with its fill at z 0.5 as the
  // lowest layer.
  bbox_action b2(out, 100, 100);
  s.bbox(b2);
  EXPECT_FLOAT_EQ(b2.box().mn()[0], 0.75f);
  EXPECT_FLOAT_EQ(b2.box().mn()[2], 0.5f);
}

TEST(slider, search_reaches_the_generated_nodes) {
  // A new slider for each case, never rendered, so the nodes found are ones that the search itself
  // caused to be built.
  for (bool back : {true, false}) {
    slider s;
    s.back_visible = back;
    std::ostringstream out;
    search_action a(out);
    a.set_what(0);
    a.set_class_name(vertices::s_class());
    s.search(a);
    // back fill and border, knob fan and outline
    EXPECT_EQ(a.objs().size(), back ? 4u : 2u);
  }
}

// The slider placed under a frame where a scene unit is 50 pixels, centred
// at pixel (50, 40) of a 100 x 80 window.
mat4f slider_frame() {
  mat4f m;
  m.set_identity();
  // Maps pixels to the range -1 to 1: x is divided by 50 and y by 40, and the -1 entries below
  // move pixel 0 to the left and lower edges.
  m[0] = 2.0f / 100;
  m[5] = 2.0f / 80;
  m[12] = -1.0f;
  m[13] = -1.0f;
  mat4f t;
  t.set_translate(50, 40, 0);
  // The factors apply to a point from the last one back: scale by 50, move to (50, 40), then map
  // to the window. The slider's right end, x 1, thus goes to pixel 100 and on to 1. With
  // translation and scale swapped the offset itself would be multiplied by 50.
  m.mul_mtx(t);
  mat4f s;
  s.set_scale(50, 50, 1);
  m.mul_mtx(s);
  return m;
}

// What the viewer does on a drag step over the knob: move value by the
// pointer's horizontal travel in the slider's units over its width.
class drag_knob : public ecbk {
 public:
  // The list is borrowed, not owned, so it has to outlive the use of this callback and of its
  // copies.
  explicit drag_knob(std::vector<node*>& seen) : ecbk(0), m_seen(&seen) {}
  int action() override {
    // Recorded before the checks below, so the list also counts calls that end without moving
    // anything.
    m_seen->push_back(cur_node());
    slider* s = static_cast<slider*>(cur_node()->cast(slider::s_class()));
    // The same callback is also registered for presses; a press is no move event, gives null here
    // and leaves the value alone.
    const move_event* e = static_cast<const move_event*>(cur_event()->cast(move_event::s_class()));
    if (!s || !e) return 0;
    // The picked state holds the transforms in force at the slider. Both pointer positions go back
    // through it, so their difference comes out in the slider's own units.
    const state& st = cur_action()->picked();
    float x1, y1, z1, x0, y0, z0;
    st.screen2wc(e->x(), e->y(), x1, y1, z1);
    st.screen2wc(e->old_x(), e->old_y(), x0, y0, z0);
    // One pixel is 0.02 units in the test scene, and over a width of 2 that moves the value by
    // 0.01. The width cannot be zero here, since a slider without width has no knob to pick.
    float v = s->value.value() + (x1 - x0) / s->width.value();
    // Limiting before the assignment means that a drag past an end assigns the value already held,
    // which does not touch the field.
    if (v < 0) v = 0;
    if (v > 1) v = 1;
    s->value = v;
    // This is how drag below tells a step that was taken from one that hit nothing.
    cur_action()->set_done(true);
    return 1;
  }
  // The copy points to the same list, so calls through a copied callback are recorded in the same
  // place.
  cbk* copy() const override { return new drag_knob(*this); }

 private:
  std::vector<node*>* m_seen;
};

// A selection holding the frame matrix and one slider with its knob at the middle. The tests keep
// using s directly after it has been added to sel.
struct slider_scene {
  selection sel;
  slider* s = new slider;
  std::vector<node*> seen;
  slider_scene(bool stop = false) {
    sel.stop_at_first = stop;
    // The matrix has to precede the slider, because it acts on the nodes that follow it in the
    // group.
    matrix* m = new matrix;
    m->mtx = slider_frame();
    sel.add(m);
    s->width = 2;          // 100 pixels
    s->height = 0.2f;      // 10 pixels
    s->knob_width = 0.1f;  // 5 pixels
    // The knob's centre falls on pixel 50, so the knob covers 47.5 to 52.5 across and 35 to 45
    // upwards.
    s->value = 0.5f;
    sel.add(s);
    sel.move_cbks.add(new drag_knob(seen));
    sel.down_cbks.add(new drag_knob(seen));
  }
  // A drag from x0 to x1 in steps of one pixel, as motion events come;
  // the number of steps that a callback took.
  int drag(int x0, int x1, int y = 40) {
    int taken = 0;
    const int step = x1 > x0 ? 1 : -1;
    for (int x = x0; x != x1; x += step) {
      std::ostringstream out;
      // Each event carries its new position first and the previous one after it. The last event
      // ends on x1, so a drag from 50 to 60 sends ten.
      move_event e(x + step, y, x, y, true);
      // A new action for each step, so that done() speaks of this step alone.
      event_action a(out, 100, 80, e);
      sel.event(a);
      taken += a.done() ? 1 : 0;
    }
    return taken;
  }
  // Only looks for the node under the pixel. The callbacks do not run, so seen keeps its length.
  node* pick(int x, int y) {
    std::ostringstream out;
    down_event e(x, y);
    event_action a(out, 100, 80, e);
    return sel.do_pick(a, x, y);
  }
};

TEST(slider, only_the_knob_is_picked_and_reports_the_slider) {
  for (bool stop : {false, true}) {
    slider_scene sc(stop);
    // The pick names the slider itself and not the generated shape that was hit, and it does so
    // whether or not the search stops at the first hit.
    EXPECT_EQ(sc.pick(50, 40), sc.s) << stop;
    EXPECT_EQ(sc.pick(50, 44), sc.s) << stop;
    // the back area beside the knob is no target
    EXPECT_EQ(sc.pick(20, 40), nullptr) << stop;
    EXPECT_EQ(sc.pick(80, 40), nullptr) << stop;
    sc.s->back_visible = false;  // the knob stays pickable
    EXPECT_EQ(sc.pick(50, 40), sc.s) << stop;
    // No render is needed before the next pick, which rebuilds the knob from the changed field.
    sc.s->knob_width = 0;  // nothing left to pick
    EXPECT_EQ(sc.pick(50, 40), nullptr) << stop;
  }
}

TEST(slider, drags_over_the_knob_move_the_value) {
  slider_scene sc;
  // 10 pixels right: 0.2 scene units over a width of 2
  EXPECT_EQ(sc.drag(50, 60), 10);
  // Ten additions of about 0.01 gather rounding errors, hence the tolerance.
  EXPECT_NEAR(sc.s->value.value(), 0.6f, 1e-5);
  ASSERT_EQ(sc.seen.size(), 10u);
  EXPECT_EQ(sc.seen[0], sc.s);
  // the knob followed the pointer
  EXPECT_EQ(sc.pick(50, 40), nullptr);
  // At value 0.6 the knob covers pixels 57.5 to 62.5, so pixel 50 is free and 60 is hit.
  EXPECT_EQ(sc.pick(60, 40), sc.s);
  EXPECT_EQ(sc.drag(60, 40), 20);
  EXPECT_NEAR(sc.s->value.value(), 0.4f, 1e-5);
  // a drag away from the knob picks nothing and moves nothing
  EXPECT_EQ(sc.drag(70, 90), 0);
  // Pixel row 50 is 0.2 units above the centre, while the knob ends at 0.1.
  EXPECT_EQ(sc.drag(40, 50, 50), 0);  // above the slider
  EXPECT_NEAR(sc.s->value.value(), 0.4f, 1e-5);
  // 10 calls from the first drag and 20 from the second; the drags that missed added none.
  EXPECT_EQ(sc.seen.size(), 30u);
}

TEST(slider, drags_stop_at_the_ends) {
  slider_scene sc;
  sc.s->value = 0.95f;  // the knob around pixel 95
  sc.drag(95, 100);
  EXPECT_EQ(sc.s->value.value(), 1.0f);
  render(*sc.s);
  // Starts from a clear flag, so that the check after the next drag shows that assigning 1 over 1
  // leaves the field untouched.
  sc.s->reset_touched();
  // past the end the half knob is still under the pointer for a few pixels:
  // the value stays, untouched, and nothing is rebuilt
  EXPECT_GT(sc.drag(100, 110), 0);
  EXPECT_EQ(sc.s->value.value(), 1.0f);
  EXPECT_FALSE(sc.s->value.touched());
  // The value falls by 0.01 a step while the knob stays under the pointer, so all 100 steps are
  // taken on the way from 1 to 0.
  EXPECT_EQ(sc.drag(100, 0), 100);
  EXPECT_EQ(sc.s->value.value(), 0.0f);
  EXPECT_TRUE(sc.s->value.touched());
}

// Copies share the counter they point to, so runs made through a copied slider are still seen by
// the test.
class counting_cbk : public cbk {
 public:
  explicit counting_cbk(int& runs) : m_runs(&runs) {}
  int action() override { return ++*m_runs; }
  cbk* copy() const override { return new counting_cbk(*this); }

 private:
  int* m_runs;
};

TEST(slider, copy_has_the_values_and_its_own_callbacks) {
  int runs = 0;
  std::unique_ptr<slider> src(new slider);
  src->width = 3;
  src->border_color = colorf(0, 1, 0);
  src->value = 0.3f;
  src->knob_width = 0.2f;
  src->spare_flag = false;
  src->color = colorf(1, 0, 0);
  src->transparency = 0.5f;
  src->back_visible = false;
  src->press_cbks.add(new counting_cbk(runs));
  src->drag_cbks.add(new counting_cbk(runs));
  src->drag_cbks.add(new counting_cbk(runs));
  src->release_cbks.add(new counting_cbk(runs));
  // Gives the source generated nodes and clears its flags. The empty separators and touched fields
  // found in the copy are then the copy's own doing.
  render(*src);
  std::unique_ptr<slider> c(static_cast<slider*>(src->copy()));
  // Kept only to compare addresses; the source's callbacks must not be run after the reset below.
  const std::vector<cbk*> src_drag = src->drag_cbks.callbacks();
  // With the source gone, everything checked from here on has to belong to the copy.
  src.reset();
  EXPECT_EQ(c->width.value(), 3.0f);
  EXPECT_EQ(c->border_color.value(), colorf(0, 1, 0));
  EXPECT_EQ(c->value.value(), 0.3f);
  EXPECT_EQ(c->knob_width.value(), 0.2f);
  EXPECT_FALSE(c->spare_flag.value());
  EXPECT_EQ(c->color.value(), colorf(1, 0, 0));
  EXPECT_EQ(c->transparency.value(), 0.5f);
  EXPECT_FALSE(c->back_visible.value());
  EXPECT_TRUE(c->knob_sep.children().empty());
  EXPECT_TRUE(c->back_sep.children().empty());
  ASSERT_EQ(c->fields().size(), 13u);
  // The field list must hold the copy's own members; pointers carried over from the source would
  // now dangle.
  EXPECT_EQ(c->fields()[7], &c->value);
  // All fields count as changed, so the first render of the copy builds its nodes.
  for (const field* f : c->fields()) EXPECT_TRUE(f->touched());
  ASSERT_EQ(c->press_cbks.callbacks().size(), 1u);
  ASSERT_EQ(c->drag_cbks.callbacks().size(), 2u);
  ASSERT_EQ(c->release_cbks.callbacks().size(), 1u);
  EXPECT_NE(c->drag_cbks.callbacks()[0], src_drag[0]);
  for (cbk* k : c->drag_cbks.callbacks()) k->action();
  // Only the two drag callbacks were run, and neither copying nor rendering ran any.
  EXPECT_EQ(runs, 2);
  render(*c);
  // Value 0.3 on a width of 3 centres the knob at -1.5 + 0.9 = -0.6, and half of 0.2 on each side
  // gives -0.7 to -0.5.
  expect_fill_and_outline(c->knob_sep, colorf(1, 0, 0), 0.5f, colorf(0, 1, 0), -0.7f, -0.5f, 1.0f);
}

TEST(progress, bar_spans) {
  struct bar_case {
    float value, xr;
  };
  // The bar starts at the left end, and its right end is -1 + 2 * value, with the value limited to
  // 0 to 1: 0.25 gives -0.5. At value 0 both ends are -1, and the nodes are still generated.
  for (bar_case c :
       {bar_case{0.25f, -0.5f}, bar_case{0, -1}, bar_case{1, 1}, bar_case{2, 1}, bar_case{-1, -1}, bar_case{0.5f, 0}}) {
    progress p;
    p.width = 2;
    p.height = 0.4f;
    p.value = c.value;
    p.color = colorf(0, 0, 1);
    p.transparency = 0.25f;
    p.border_color = colorf(1, 0, 1);
    render(p);
    SCOPED_TRACE(testing::Message() << "value " << c.value);
    expect_fill_and_outline(p.bar_sep, colorf(0, 0, 1), 0.25f, colorf(1, 0, 1), -1, c.xr, 0.4f);
    // the back area's border has the same colour
    ASSERT_EQ(p.back_sep.children().size(), 6u);
    EXPECT_EQ(child<color>(p.back_sep, 3)->rgb.value(), colorf(1, 0, 1));
  }
  // Unlike a value of 0, a width of 0 generates no bar at all.
  progress p;
  p.width = 0;
  render(p);
  EXPECT_TRUE(p.bar_sep.children().empty());
}

TEST(progress, measures_and_searches_the_back_only_while_visible) {
  for (bool back : {true, false}) {
    SCOPED_TRACE(testing::Message() << "back_visible " << back);
    progress p;
    p.width = 2;
    p.height = 0.4f;
    p.value = 0.25f;
    p.back_visible = back;
    std::ostringstream out;
    bbox_action b(out, 100, 100);
    p.bbox(b);
    // the bar spans -1 to -0.5 at 0.5 (fill) and 1 (outline)
    EXPECT_FLOAT_EQ(b.box().mn()[0], -1);
    EXPECT_FLOAT_EQ(b.box().mx()[0], back ? 1 : -0.5f);
    EXPECT_FLOAT_EQ(b.box().mn()[2], back ? 0 : 0.5f);
    EXPECT_FLOAT_EQ(b.box().mx()[2], 1);

    search_action a(out);
    a.set_what(0);
    a.set_class_name(vertices::s_class());
    p.search(a);
    // back fill and border, bar fan and outline
    EXPECT_EQ(a.objs().size(), back ? 4u : 2u);
    // Neither traversal had anything to report on the stream.
    EXPECT_EQ(out.str(), "");
  }
}

TEST(progress, picks_report_the_back_area_shapes_never_the_bar) {
  for (bool stop : {false, true}) {
    selection sel;
    sel.stop_at_first = stop;
    matrix* m = new matrix;
    m->mtx = slider_frame();
    sel.add(m);
    progress* p = new progress;
    // At 50 pixels a unit the back covers pixels 10 to 90, and at value 0.5 the bar covers 10 to
    // 50, so pixel 30 lies on both.
    p->width = 1.6f;
    p->height = 0.4f;
    p->value = 0.5f;
    sel.add(p);
    std::ostringstream out;
    down_event e(30, 40);
    event_action a(out, 100, 80, e);
    node* n = sel.do_pick(a, 30, 40);  // over the bar
    ASSERT_NE(n, nullptr);
    EXPECT_NE(n, p);
    EXPECT_EQ(n->s_cls(), "kolm::sg::vertices");
    // The node returned is one of the back's own shapes, where a slider would have reported
    // itself.
    EXPECT_TRUE(std::find(p->back_sep.children().begin(), p->back_sep.children().end(), n) !=
                p->back_sep.children().end());
    p->back_visible = false;
    // Hiding the back leaves the bar alone under the pointer, and the bar is no target.
    EXPECT_EQ(sel.do_pick(a, 30, 40), nullptr);
    EXPECT_EQ(sel.do_pick(a, 50, 40), nullptr);
  }
}

TEST(progress, draws_back_then_bar_and_copies) {
  progress p;
  p.value = 0.5f;
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  p.render(r);
  std::vector<float> zs;
  for (const pw::test::render_call& d : r.draws()) zs.push_back(d.array[2]);
  EXPECT_EQ(zs, (std::vector<float>{0, 1, 0.5f, 1}));
  p.back_visible = false;
  r.clear_calls();
  p.render(r);
  // The bar's fill and outline are all that is left.
  EXPECT_EQ(r.draws().size(), 2u);

  std::unique_ptr<progress> c(static_cast<progress*>(p.copy()));
  EXPECT_EQ(c->value.value(), 0.5f);
  EXPECT_FALSE(c->back_visible.value());
  EXPECT_TRUE(c->bar_sep.children().empty());
  ASSERT_EQ(c->fields().size(), 11u);
  // The last of the seven inherited and four own fields, at its address within the copy.
  EXPECT_EQ(c->fields()[10], &c->back_visible);
  for (const field* f : c->fields()) EXPECT_TRUE(f->touched());
}

}  // namespace
