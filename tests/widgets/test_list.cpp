// The paged list: rows, item column and arrow column of a page, the paging
// callbacks, the cancel row, the frame around a partly filled page, item
// buttons and their callbacks, the common text height, copies and class
// tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/img.hpp"
#include "sg/bbox_action.hpp"
#include "sg/color.hpp"
#include "sg/matrix.hpp"
#include "sg/noderef.hpp"
#include "sg/search_action.hpp"
#include "sg/vertices.hpp"
#include "support/fonts.hpp"
#include "support/memory_images.hpp"
#include "support/recording_render.hpp"
#include "widgets/arrow_button.hpp"
#include "widgets/tarn/image_button.hpp"
#include "widgets/tarn/list.hpp"
#include "widgets/tarn/text_button.hpp"
#include "pick_scene.hpp"
#include "world_draws.hpp"

using kolm::colorf;
using kolm::sg::arrow_button;
using kolm::sg::base_list;
using kolm::sg::node;
using pw::test::recording_render;
using tarn::sg::image_text_button;
using tarn::sg::list;
using tarn::sg::text_button;

namespace {

// Counts its runs in a counter shared by its copies.
class counting_cbk : public kolm::sg::cbk {
 public:
  // The optional second counter tracks live objects: constructing adds one and destroying takes
  // one off, so a test can see how many callbacks a list and its buttons hold. With null, only the
  // runs are counted.
  explicit counting_cbk(int* counter, int* alive = nullptr) : m_counter(counter), m_alive(alive) {
    if (m_alive) ++*m_alive;
  }
  // Written by hand because a default copy would share m_alive without counting itself, while its
  // destructor would still subtract one. The count would then drop below the number of living
  // callbacks.
  counting_cbk(const counting_cbk& from) : kolm::sg::cbk(from), m_counter(from.m_counter), m_alive(from.m_alive) {
    if (m_alive) ++*m_alive;
  }
  ~counting_cbk() override {
    if (m_alive) --*m_alive;
  }
  int action() override {
    ++*m_counter;
    return 0;
  }
  // The caller owns the new object. It shares both counters with its source, so a run of a
  // button's copy shows up in the same integer the test passed to the original.
  kolm::sg::cbk* copy() const override { return new counting_cbk(*this); }

 private:
  // Borrowed, not owned: copies write through the same two addresses, and m_alive may be null.
  int* m_counter;
  int* m_alive;
};

// One row of the page: its placing matrix's translation and its node.
struct row {
  // Read from the fourth matrix column. The node is borrowed from the list's tree, so a new layout
  // that deletes the buttons leaves it dangling.
  float x = 0, y = 0, z = 0;
  node* content = nullptr;
};

// Collects the placed rows in the order of the list's children: items first, then arrows, then the
// cancel button. Tests index into this order. Separators that do not begin with a matrix, such as
// the frame around a short page, are left out.
std::vector<row> rows_of(const base_list& l) {
  std::vector<row> v;
  for (node* n : l.list_sep.children()) {
    auto* sep = dynamic_cast<kolm::sg::separator*>(n);
    if (!sep || sep->children().empty()) continue;
    auto* m = dynamic_cast<kolm::sg::matrix*>(sep->children()[0]);
    if (!m) continue;
    row r;
    r.x = m->mtx.value().value(0, 3);
    r.y = m->mtx.value().value(1, 3);
    r.z = m->mtx.value().value(2, 3);
    // A separator holding nothing but its matrix gives a row with null content, which the casts in
    // nodes_of pass over.
    r.content = sep->children().size() > 1 ? sep->children()[1] : nullptr;
    v.push_back(r);
  }
  return v;
}

// Filters the rows by dynamic type and keeps their order. Asking for text_button returns the plain
// items and also the cancel button, which comes last; items with an icon are image_text_button
// objects and are not included.
template <class T>
std::vector<T*> nodes_of(const base_list& l) {
  std::vector<T*> v;
  for (const row& r : rows_of(l))
    if (T* t = dynamic_cast<T*>(r.content)) v.push_back(t);
  return v;
}

// the line strip frames the list draws (not the borders of its buttons)
std::vector<kolm::sg::vertices*> frames_of(const base_list& l) {
  // A frame is recognised by its shape alone: a separator with exactly two children, a colour and
  // then vertices. Button rows start with a matrix, so they fail the colour test, and the borders
  // inside the buttons are never visited.
  std::vector<kolm::sg::vertices*> v;
  for (node* n : l.list_sep.children()) {
    auto* sep = dynamic_cast<kolm::sg::separator*>(n);
    if (!sep || sep->children().size() != 2) continue;
    if (!dynamic_cast<kolm::sg::color*>(sep->children()[0])) continue;
    if (auto* vx = dynamic_cast<kolm::sg::vertices*>(sep->children()[1])) v.push_back(vx);
  }
  return v;
}

// the arrow callback of the code, from the list's arrow buttons
kolm::sg::cbk* arrow(const base_list& l, int code) {
  // Returns the callback still owned by its arrow button, or null when the page has no arrow with
  // that code. The codes are 0 for the previous page, 1 for the next, 2 for the first and 3 for
  // the last. Fetch it again after each layout, since the old buttons are deleted.
  for (arrow_button* b : nodes_of<arrow_button>(l)) {
    auto* c = dynamic_cast<base_list::arrow_cbk*>(b->cbks.callbacks().at(0));
    if (c && c->code() == code) return c;
  }
  return nullptr;
}

// Being a fixture member, the renderer outlives the lists that tests create as locals, so nodes
// destroyed with a list can still hand their resources back to it.
class list_test : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on to measure text
  // without fonts.
  void SetUp() override { ASSERT_TRUE(fonts.ok()); }
  void fill(list& l, unsigned n) {
    // The list takes over each callback passed in. They share one counter, so a test can tell that
    // some item ran but not which one.
    for (unsigned i = 0; i < n; i++) l.add("item " + std::to_string(i), new counting_cbk(&runs), false);
  }
  // Recorded calls are dropped first so that the boxes counted afterwards belong to this frame
  // only. Rendering also performs any pending layout, which is why tests draw before they look up
  // buttons.
  void draw(node& n) {
    r.clear_calls();
    n.render(r);
  }
  pw::test::build_fonts fonts;
  std::ostringstream out;
  // Declared after the stream it is built with, because members are constructed in declaration
  // order.
  recording_render r{out, 200, 200};
  int runs = 0;
};

// Absolute tolerance for positions that come out of several float multiplications and additions;
// the layouts here are about one unit in size.
const float eps = 1e-5f;

}  // namespace

TEST_F(list_test, defaults_fields_and_class_tests) {
  list l;
  EXPECT_EQ(l.s_cls(), "tarn::sg::list");
  // The positions checked below pin the order of the fields as well as their number, so inserting
  // a field in the middle fails here even if the total is adjusted.
  ASSERT_EQ(l.fields().size(), 13u);
  EXPECT_EQ(l.fields()[0], &l.width);
  EXPECT_EQ(l.fields()[2], &l.visible_items);
  EXPECT_EQ(l.fields()[9], &l.common_text_height);
  EXPECT_EQ(l.fields()[10], &l.items);
  EXPECT_EQ(l.fields()[11], &l.text_width_factor);
  EXPECT_EQ(l.fields()[12], &l.text_height_factor);
  EXPECT_FLOAT_EQ(l.width.value(), 1.0f);
  EXPECT_FLOAT_EQ(l.height.value(), 1.0f);
  EXPECT_EQ(l.visible_items.value(), 5u);
  EXPECT_FLOAT_EQ(l.arrow_width.value(), 0.2f);
  EXPECT_EQ(l.back_color.value(), colorf(1, 1, 1));
  EXPECT_EQ(l.front_color.value(), colorf(0, 0, 0));
  EXPECT_EQ(l.marked_color.value(), colorf(0.824231f, 0.824231f, 0.824231f));
  EXPECT_EQ(l.arm_color.value(), colorf(0.750011f, 0.750011f, 0.750011f));
  EXPECT_EQ(l.border_color.value(), colorf(0, 0, 0));
  EXPECT_FALSE(l.common_text_height.value());
  EXPECT_FLOAT_EQ(l.text_width_factor.value(), 0.9f);
  EXPECT_FLOAT_EQ(l.text_height_factor.value(), 0.9f);
  EXPECT_EQ(l.start_item, 0u);
  EXPECT_FALSE(l.show_cancel());

  EXPECT_EQ(l.cast("tarn::sg::list"), static_cast<void*>(&l));
  // The pointer is converted to the base class before it becomes void*, since a base part may lie
  // at another address than the whole object and void* no longer knows the difference.
  EXPECT_EQ(l.cast("kolm::sg::base_list"), static_cast<void*>(static_cast<base_list*>(&l)));
  EXPECT_EQ(l.cast("kolm::sg::node"), static_cast<void*>(static_cast<node*>(&l)));
  // The list does implement this interface, as the reference below shows, but cast does not answer
  // to the interface's name.
  EXPECT_EQ(l.cast("kolm::sg::list"), nullptr);

  // filled through the interface, which takes the callback over
  int alive = 0;
  kolm::sg::list& iface = l;
  // The count goes to 1 for the given callback, to 2 when the item stores its copy, and back to 1
  // when the given one is deleted.
  iface.add("one", new counting_cbk(&runs, &alive), true);
  EXPECT_EQ(alive, 1);  // the item's copy; the given one is gone
  ASSERT_EQ(l.number_of_items(), 1u);
  EXPECT_EQ(l.items.values()[0].labels, std::vector<std::string>{"one"});
  EXPECT_TRUE(l.items.values()[0].marked);
  EXPECT_TRUE(l.items.values()[0].icon.is_empty());
  EXPECT_EQ(l.items.values()[0].cbks.callbacks().size(), 1u);
  l.clear();
  EXPECT_EQ(alive, 0);
}

// 1 x 1, five rows, arrow width 0.2, twelve items: rows 0.2 high at 0.4 ..
// -0.4, item column 0.76 wide at -0.12, arrows 0.2 wide at x 0.4.
TEST_F(list_test, twelve_items_rows_item_column_and_arrows) {
  list l;
  fill(l, 12);
  draw(l);
  EXPECT_FALSE(l.touched());
  EXPECT_FLOAT_EQ(l.witem(), 0.76f);

  std::vector<text_button*> items = nodes_of<text_button>(l);
  ASSERT_EQ(items.size(), 5u);
  // Selects the recorded shapes with vertex mode 6 at depth 0, which are the button backgrounds.
  // They come in drawing order, so indexes 0 to 4 are the items and 5 to 8 the arrows.
  std::vector<pw::test::world_box> fills = pw::test::boxes(r, 6, 0.0f);
  ASSERT_EQ(fills.size(), 9u);  // five items, four arrows
  const float ys[5] = {0.4f, 0.2f, 0.0f, -0.2f, -0.4f};
  for (unsigned i = 0; i < 5; i++) {
    EXPECT_NEAR(fills[i].cy(), ys[i], eps) << i;
    EXPECT_NEAR(fills[i].h(), 0.2f, eps) << i;
    // The item column runs from -0.5 to 0.26 and the arrows from 0.3 to 0.5, leaving a gap of 0.04
    // between them.
    EXPECT_NEAR(fills[i].cx(), -0.12f, eps) << i;
    EXPECT_NEAR(fills[i].w(), 0.76f, eps) << i;
    EXPECT_EQ(items[i]->strings.values(), std::vector<std::string>{"item " + std::to_string(i)});
  }
  struct arrow_row {
    float y, h;
    kolm::sg::arrow_type arrow;
    int code;
  };
  // From top to bottom the heights 0.1, 0.4, 0.4 and 0.1 fill the column exactly: 0.5 to 0.4, then
  // to 0, to -0.4 and to -0.5. The small outer arrows jump to the first and last page, the large
  // inner ones move by one page.
  const arrow_row arrows[4] = {{0.45f, 0.1f, kolm::sg::arrow_up, 2},
                               {0.2f, 0.4f, kolm::sg::arrow_up, 0},
                               {-0.2f, 0.4f, kolm::sg::arrow_down, 1},
                               {-0.45f, 0.1f, kolm::sg::arrow_down, 3}};
  std::vector<arrow_button*> buttons = nodes_of<arrow_button>(l);
  ASSERT_EQ(buttons.size(), 4u);
  for (unsigned i = 0; i < 4; i++) {
    const pw::test::world_box& f = fills[5 + i];
    EXPECT_NEAR(f.cx(), 0.4f, eps) << i;
    EXPECT_NEAR(f.w(), 0.2f, eps) << i;
    EXPECT_NEAR(f.cy(), arrows[i].y, eps) << i;
    EXPECT_NEAR(f.h(), arrows[i].h, eps) << i;
    EXPECT_EQ(buttons[i]->arrow.value(), arrows[i].arrow);
    ASSERT_EQ(buttons[i]->cbks.callbacks().size(), 1u);
    auto* c = dynamic_cast<base_list::arrow_cbk*>(buttons[i]->cbks.callbacks()[0]);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->code(), arrows[i].code);
    EXPECT_EQ(c->list, &l);
    EXPECT_FALSE(c->single_shot());
    EXPECT_TRUE(c->active());
    EXPECT_EQ(c->s_cls(), "kolm::sg::cbk");
    EXPECT_EQ(buttons[i]->color.value(), l.front_color.value());
    EXPECT_EQ(buttons[i]->back_color.value(), l.back_color.value());
    EXPECT_EQ(buttons[i]->arm_color.value(), l.arm_color.value());
  }
  // the arrow triangles at depth 1, inside their buttons
  std::vector<pw::test::world_box> tris = pw::test::boxes(r, 6, 1.0f);
  ASSERT_EQ(tris.size(), 4u);
  for (unsigned i = 0; i < 4; i++) {
    EXPECT_EQ(tris[i].points, 3u);
    EXPECT_NEAR(tris[i].cx(), 0.4f, eps);
    // The triangle takes 0.8 of its button in both directions: 0.8 x 0.2 = 0.16 wide, and 0.08 or
    // 0.32 high.
    EXPECT_NEAR(tris[i].w(), 0.16f, eps);
    EXPECT_NEAR(tris[i].h(), 0.8f * arrows[i].h, eps);
  }
  // a full page draws no frame
  EXPECT_TRUE(frames_of(l).empty());
}

TEST_F(list_test, item_buttons_take_the_lists_colours_and_factors) {
  list l;
  l.back_color = colorf(0.1f, 0.2f, 0.3f);
  l.front_color = colorf(0.9f, 0.8f, 0.7f);
  l.border_color = colorf(0, 0, 1);
  l.arm_color = colorf(0.5f, 0.5f, 0);
  l.text_width_factor = 0.7f;
  l.text_height_factor = 0.6f;
  fill(l, 2);
  draw(l);
  std::vector<text_button*> items = nodes_of<text_button>(l);
  ASSERT_EQ(items.size(), 2u);
  for (text_button* b : items) {
    EXPECT_EQ(b->font.value(), "arialbd.ttf");
    EXPECT_EQ(b->front_face.value(), kolm::sg::cw);
    EXPECT_EQ(b->color.value(), colorf(0.9f, 0.8f, 0.7f));
    EXPECT_EQ(b->back_color.value(), colorf(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(b->border_color.value(), colorf(0, 0, 1));
    EXPECT_EQ(b->arm_color.value(), colorf(0.5f, 0.5f, 0));
    EXPECT_FLOAT_EQ(b->width_factor.value(), 0.7f);
    EXPECT_FLOAT_EQ(b->height_factor.value(), 0.6f);
    // Two items fit on a page of five, so there are no arrows and the buttons get the full width.
    // The height is still 1 / 5 = 0.2, because rows are sized by visible_items and not by the
    // number of items.
    EXPECT_FLOAT_EQ(b->width.value(), 1.0f);
    EXPECT_FLOAT_EQ(b->height.value(), 0.2f);
    // the text button's own defaults
    EXPECT_EQ(b->hjust.value(), kolm::sg::left);
    EXPECT_FALSE(b->scale_to_fit.value());
    EXPECT_FALSE(b->fixed_height.value());
  }
  // the plain text items are referenced for the common text height
  ASSERT_EQ(l.item_refs.children().size(), 2u);
}

TEST_F(list_test, paging_callbacks_move_the_first_item) {
  list l;
  fill(l, 12);
  draw(l);
  ASSERT_NE(arrow(l, 1), nullptr);

  // next page: 0 -> 5 -> 10
  EXPECT_EQ(arrow(l, 1)->action(), 1);
  EXPECT_EQ(l.start_item, 5u);
  // start_item is a plain member and cannot mark the list as changed, so the callback touches the
  // width while leaving its value alone. Without that the next draw would keep the old page.
  EXPECT_TRUE(l.width.touched());
  EXPECT_FLOAT_EQ(l.width.value(), 1.0f);
  draw(l);
  std::vector<text_button*> items = nodes_of<text_button>(l);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0]->strings.values()[0], "item 5");
  EXPECT_TRUE(frames_of(l).empty());

  EXPECT_EQ(arrow(l, 1)->action(), 1);
  EXPECT_EQ(l.start_item, 10u);
  draw(l);
  // the third page: two items and the black frame around the item column
  items = nodes_of<text_button>(l);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->strings.values()[0], "item 10");
  EXPECT_EQ(items[1]->strings.values()[0], "item 11");
  EXPECT_EQ(nodes_of<arrow_button>(l).size(), 4u);
  std::vector<kolm::sg::vertices*> frames = frames_of(l);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->mode.value(), 3);
  // Five points of x, y and z, the last repeating the first so that the strip closes. The frame
  // covers the whole item column, 0.76 wide and 1 high, and not just the two rows in use.
  const std::vector<float> expected = {-0.5f, 0.5f,  1,     0.26f, 0.5f,  1,    0.26f, -0.5f,
                                       1,     -0.5f, -0.5f, 1,     -0.5f, 0.5f, 1};
  ASSERT_EQ(frames[0]->xyzs.values().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); i++) EXPECT_NEAR(frames[0]->xyzs.values()[i], expected[i], eps) << i;
  // Relies on the frame being the last child of the list, which holds here because no cancel row
  // was asked for.
  auto* frame_color =
      dynamic_cast<kolm::sg::color*>(static_cast<kolm::sg::separator*>(l.list_sep.children().back())->children()[0]);
  ASSERT_NE(frame_color, nullptr);
  EXPECT_EQ(frame_color->rgb.value(), colorf(0, 0, 0));
  EXPECT_FLOAT_EQ(frame_color->transparency.value(), 0.0f);
  // drawn at depth 1 around the whole height
  std::vector<pw::test::world_box> strips = pw::test::boxes(r, 3, 1.0f);
  // Other strips may be recorded at the same depth, so it is enough that one of them has the size
  // of the item column.
  bool found = false;
  for (const pw::test::world_box& b : strips)
    found = found || (std::fabs(b.h() - 1.0f) < eps && std::fabs(b.w() - 0.76f) < eps);
  EXPECT_TRUE(found);

  // no next page: nothing moves and no layout is asked for
  EXPECT_EQ(arrow(l, 1)->action(), 1);
  EXPECT_EQ(l.start_item, 10u);
  EXPECT_FALSE(l.touched());

  // last page: the last five items
  EXPECT_EQ(arrow(l, 3)->action(), 1);
  EXPECT_EQ(l.start_item, 7u);
  EXPECT_TRUE(l.touched());
  draw(l);
  items = nodes_of<text_button>(l);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0]->strings.values()[0], "item 7");
  EXPECT_TRUE(frames_of(l).empty());

  // previous page from 3 gives 0; from 7, 2
  l.start_item = 3;
  EXPECT_EQ(arrow(l, 0)->action(), 1);
  EXPECT_EQ(l.start_item, 0u);
  EXPECT_TRUE(l.touched());
  l.start_item = 7;
  EXPECT_EQ(arrow(l, 0)->action(), 1);
  EXPECT_EQ(l.start_item, 2u);

  // first page
  l.start_item = 10;
  EXPECT_EQ(arrow(l, 2)->action(), 1);
  EXPECT_EQ(l.start_item, 0u);

  // an unknown code does nothing and still asks for a redraw
  draw(l);
  base_list::arrow_cbk other(7, l);
  l.start_item = 5;
  EXPECT_EQ(other.action(), 1);
  EXPECT_EQ(l.start_item, 5u);
  EXPECT_FALSE(l.touched());
  // copies page the same list with the same code
  std::unique_ptr<kolm::sg::cbk> c(arrow(l, 2)->copy());
  auto* ac = dynamic_cast<base_list::arrow_cbk*>(c.get());
  ASSERT_NE(ac, nullptr);
  EXPECT_EQ(ac->code(), 2);
  EXPECT_EQ(ac->list, &l);
}

TEST_F(list_test, last_page_of_fewer_items_than_rows_starts_at_zero) {
  list l;
  fill(l, 3);
  draw(l);
  // Three items fit without arrows, so there is no button to take this callback from and it is
  // built by hand. Subtracting the page size, 3 - 5, would wrap in unsigned arithmetic; the result
  // has to be 0.
  base_list::arrow_cbk last(3, l);
  l.start_item = 0;
  last.action();
  EXPECT_EQ(l.start_item, 0u);
}

TEST_F(list_test, items_that_fit_span_the_whole_width_without_arrows) {
  list l;
  // Exactly as many items as rows is the limit case: arrows appear only from the sixth item on.
  fill(l, 5);
  draw(l);
  EXPECT_TRUE(nodes_of<arrow_button>(l).empty());
  EXPECT_FLOAT_EQ(l.witem(), 1.0f);
  std::vector<pw::test::world_box> fills = pw::test::boxes(r, 6, 0.0f);
  ASSERT_EQ(fills.size(), 5u);
  for (const pw::test::world_box& f : fills) {
    EXPECT_NEAR(f.xmin, -0.5f, eps);
    EXPECT_NEAR(f.xmax, 0.5f, eps);
  }
  EXPECT_TRUE(frames_of(l).empty());
}

TEST_F(list_test, cancel_row_right_below_the_last_item) {
  list l;
  fill(l, 3);
  int cancels = 0;
  // Having at least one cancel callback is what switches the cancel row on; no separate flag is
  // set.
  l.cancel_cbks.add(new counting_cbk(&cancels));
  EXPECT_TRUE(l.show_cancel());
  draw(l);
  std::vector<row> rows = rows_of(l);
  ASSERT_EQ(rows.size(), 4u);
  // The cancel row counts as a sixth row, so the items shrink from 0.2 to 1 / 6. With three items
  // the button sits directly under them, centred at 0.5 - 1/12 - 3/6 = -0.083, and the rest of the
  // height stays empty.
  const float h = 1.0f / 6.0f;
  for (unsigned i = 0; i < 3; i++) EXPECT_NEAR(rows[i].y, 0.5f - h / 2 - i * h, eps);
  EXPECT_NEAR(rows[3].y, 0.5f - h / 2 - 3 * h, eps);
  EXPECT_NEAR(rows[3].x, 0.0f, eps);
  auto* cancel = dynamic_cast<text_button*>(rows[3].content);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->strings.values(), std::vector<std::string>{"cancel"});
  EXPECT_EQ(cancel->hjust.value(), kolm::sg::center);
  EXPECT_EQ(cancel->font.value(), "arialbd.ttf");
  EXPECT_EQ(cancel->front_face.value(), kolm::sg::cw);
  EXPECT_NEAR(cancel->height.value(), 0.95f * h, eps);
  EXPECT_FLOAT_EQ(cancel->width.value(), 1.0f);
  for (unsigned i = 0; i < 3; i++) EXPECT_NEAR(static_cast<text_button*>(rows[i].content)->height.value(), h, eps);
  // the cancel button is not among the plain text items
  EXPECT_EQ(l.item_refs.children().size(), 3u);
  // its callbacks are copies of the cancel callbacks
  ASSERT_EQ(cancel->cbks.callbacks().size(), 1u);
  EXPECT_NE(cancel->cbks.callbacks()[0], l.cancel_cbks.callbacks()[0]);
  cancel->cbks.callbacks()[0]->action();
  EXPECT_EQ(cancels, 1);
}

TEST_F(list_test, cancel_row_takes_the_row_below_the_items_on_every_page) {
  list l;
  fill(l, 12);
  int cancels = 0;
  l.cancel_cbks.add(new counting_cbk(&cancels));
  // K is the height of the five item rows, about 0.833, and L their lower edge, about -0.333. The
  // cancel row is centred half a row lower, near -0.417. It stays there on the third page too,
  // although only two items are shown.
  const float h = 1.0f / 6.0f, K = 5 * h, L = 0.5f - K;
  for (unsigned page = 0; page < 3; page++) {
    draw(l);
    std::vector<text_button*> buttons = nodes_of<text_button>(l);
    ASSERT_FALSE(buttons.empty());
    text_button* cancel = buttons.back();
    ASSERT_EQ(cancel->strings.values(), std::vector<std::string>{"cancel"});
    std::vector<row> rows = rows_of(l);
    bool found = false;
    for (const row& rw : rows) {
      if (rw.content != cancel) continue;
      found = true;
      EXPECT_NEAR(rw.y, L - h / 2, eps) << "page " << page;
      // Centred under the item column and not under the whole list: 0.76 / 2 - 0.5 = -0.12.
      EXPECT_NEAR(rw.x, l.witem() / 2 - 0.5f, eps);
    }
    EXPECT_TRUE(found);
    // arrows share the item area only
    std::vector<pw::test::world_box> fills = pw::test::boxes(r, 6, 0.0f);
    ASSERT_GE(fills.size(), 5u);
    // The last five backgrounds are the four arrows followed by the cancel button. Counting from
    // the end works on each page, since the number of items before them changes from five to two.
    EXPECT_NEAR(fills[fills.size() - 5].ymax, 0.5f, eps);  // first arrow's top
    // Moves from 0 to 5 and then to 10; after the third pass there is no next page and the call
    // changes nothing.
    arrow(l, 1)->action();
  }
}

TEST_F(list_test, empty_or_sizeless_list_shows_nothing) {
  struct setup {
    unsigned items;
    float width, height;
    unsigned visible;
  };
  // One reason per row: no items, no width, a negative height, no visible rows. The cancel
  // callback added below must not produce a lone cancel row in these cases.
  const setup setups[] = {{0, 1, 1, 5}, {4, 0, 1, 5}, {4, 1, -1, 5}, {4, 1, 1, 0}};
  for (const setup& s : setups) {
    list l;
    fill(l, s.items);
    l.width = s.width;
    l.height = s.height;
    l.visible_items = s.visible;
    l.cancel_cbks.add(new counting_cbk(&runs));
    draw(l);
    EXPECT_TRUE(l.list_sep.children().empty());
    EXPECT_TRUE(l.item_refs.children().empty());
    EXPECT_TRUE(r.draws().empty());
    // The layout counts as done even when it produced nothing, so an empty list is not laid out
    // again in each frame.
    EXPECT_FALSE(l.touched());
  }
}

TEST_F(list_test, marked_item_keeps_its_colour_after_arm_and_release) {
  list l;
  l.add("plain", new counting_cbk(&runs), false);
  l.add("marked", new counting_cbk(&runs), true);
  draw(l);
  std::vector<text_button*> items = nodes_of<text_button>(l);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->back_color.value(), colorf(1, 1, 1));
  const colorf lightgrey(0.824231f, 0.824231f, 0.824231f);
  EXPECT_EQ(items[1]->back_color.value(), lightgrey);
  // Arming overwrites the button's back colour, so the button has to remember its own colour for
  // the release. Falling back to the list's white would lose the mark.
  items[1]->arm();
  EXPECT_EQ(items[1]->back_color.value(), colorf(0.750011f, 0.750011f, 0.750011f));
  draw(l);
  items[1]->disarm();
  EXPECT_EQ(items[1]->back_color.value(), lightgrey);
  draw(l);
  // the fill drawn after the release is lightgrey again
  bool grey_fill = false;
  for (const pw::test::render_call& c : r.calls()) {
    if (c.name != "draw_vertex_array" || c.mode() != 6) continue;
    pw::test::world_box b = pw::test::box_of(c);
    // The marked item is the second row, centred at 0.5 - 0.1 - 0.2 = 0.2. Comparing red alone is
    // enough, because 0.824 differs from both the armed 0.75 and the plain 1.
    if (std::fabs(b.cy() - 0.2f) < eps && std::fabs(b.zmin) < eps)
      grey_fill = std::fabs(c.state.color[0] - lightgrey.r()) < 1e-6f;
  }
  EXPECT_TRUE(grey_fill);
}

TEST_F(list_test, item_buttons_run_copies_of_the_item_callbacks) {
  list l;
  int alive = 0;
  l.add("a", new counting_cbk(&runs, &alive), false);
  l.add("b", new counting_cbk(&runs, &alive), false);
  EXPECT_EQ(alive, 2);
  draw(l);
  EXPECT_EQ(alive, 4);  // one copy per button
  std::vector<text_button*> items = nodes_of<text_button>(l);
  ASSERT_EQ(items.size(), 2u);
  ASSERT_EQ(items[1]->cbks.callbacks().size(), 1u);
  EXPECT_NE(items[1]->cbks.callbacks()[0], l.items.values()[1].cbks.callbacks()[0]);
  items[1]->cbks.callbacks()[0]->action();
  EXPECT_EQ(runs, 1);
  // a new layout deletes the buttons and leaves the items intact
  l.width = 2.0f;
  draw(l);
  EXPECT_EQ(alive, 4);
  EXPECT_EQ(l.items.values()[0].cbks.callbacks().size(), 1u);
  nodes_of<text_button>(l)[0]->cbks.callbacks()[0]->action();
  EXPECT_EQ(runs, 2);
}

TEST_F(list_test, icon_items_become_image_text_buttons) {
  list l;
  l.back_color = colorf(0.9f, 0.9f, 0.8f);
  l.text_height_factor = 0.8f;
  l.add("plain", new counting_cbk(&runs), false);
  kolm::sg::list_item item;
  item.labels = {"with", "icon"};
  item.cbks.add(new counting_cbk(&runs));
  item.marked = true;
  item.icon = pw::test::filled_image(2, 2, 3, {0, 0, 0});
  l.items.add(item);
  draw(l);
  std::vector<image_text_button*> icons = nodes_of<image_text_button>(l);
  ASSERT_EQ(icons.size(), 1u);
  image_text_button* b = icons[0];
  EXPECT_TRUE(b->img.value().equal(item.icon));
  EXPECT_NE(b->img.value().buffer(), l.items.values()[1].icon.buffer());  // owned: duplicated
  EXPECT_EQ(b->caption.strings.values(), (std::vector<std::string>{"with", "icon"}));
  EXPECT_EQ(b->caption.font.value(), "arialbd.ttf");
  EXPECT_EQ(b->caption.front_face.value(), kolm::sg::cw);
  EXPECT_TRUE(b->caption.scale_to_fit.value());
  EXPECT_EQ(b->caption.hjust.value(), kolm::sg::center);
  EXPECT_EQ(b->caption.color.value(), colorf(0, 0, 0));
  // For an icon button this colour goes to the image, so it follows the list's back colour, while
  // the list's front colour goes to the caption. The mark changes only the button's own
  // background.
  EXPECT_EQ(b->color.value(), colorf(0.9f, 0.9f, 0.8f));
  EXPECT_EQ(b->back_color.value(), l.marked_color.value());
  // The list has no separate factor for icons; its text height factor of 0.8 is used for the
  // image.
  EXPECT_FLOAT_EQ(b->image_factor.value(), 0.8f);
  EXPECT_FLOAT_EQ(b->width.value(), 1.0f);
  EXPECT_FLOAT_EQ(b->height.value(), 0.2f);
  ASSERT_EQ(b->cbks.callbacks().size(), 1u);
  b->cbks.callbacks()[0]->action();
  EXPECT_EQ(runs, 1);
  // only the plain item is referenced
  ASSERT_EQ(l.item_refs.children().size(), 1u);
  EXPECT_EQ(&static_cast<kolm::sg::noderef*>(l.item_refs.children()[0])->referenced(), nodes_of<text_button>(l)[0]);
}

TEST_F(list_test, common_text_height_joins_the_plain_items_only) {
  list l;
  l.common_text_height = true;
  l.width = 2.0f;
  l.add("w", new counting_cbk(&runs), false);
  l.add("a much longer label that must shrink", new counting_cbk(&runs), false);
  kolm::sg::list_item item;
  item.labels = {"caption"};
  item.icon = pw::test::filled_image(2, 2, 3, {0, 0, 0});
  l.items.add(item);
  draw(l);
  std::vector<text_button*> plain = nodes_of<text_button>(l);
  // The third item has an icon and so is not a text_button, which leaves the two plain labels.
  ASSERT_EQ(plain.size(), 2u);
  ASSERT_NE(plain[0]->text_node, nullptr) << out.str();
  EXPECT_TRUE(plain[0]->fixed_height.value());
  EXPECT_TRUE(plain[1]->fixed_height.value());
  EXPECT_FLOAT_EQ(plain[0]->text_height.value(), plain[1]->text_height.value());
  EXPECT_FLOAT_EQ(plain[0]->text_node->height.value(), plain[1]->text_node->height.value());
  // the smaller of the two fitted heights: the longer label's
  auto fitted = [&](const std::string& label) {
    // Builds a lone button of the same size, font and face as a list row and lets it fit the label
    // by itself. That gives the height each label would have without the common height.
    text_button t;
    t.width = l.witem();
    t.height = 0.2f;
    t.font = kolm::sg::font_arialbd_ttf();
    t.front_face = kolm::sg::cw;
    t.scale_to_fit = true;
    t.strings.add(label);
    t.update_sg();
    // Zero stands for a label that produced no text node, and the check on long_h below rejects
    // it.
    return t.text_node ? t.text_node->height.value() : 0.0f;
  };
  const float short_h = fitted("w"), long_h = fitted("a much longer label that must shrink");
  ASSERT_GT(long_h, 0.0f);
  // Both labels must fit at different heights, otherwise the equality below would hold even if the
  // smaller one had not been chosen.
  EXPECT_LT(long_h, short_h);
  EXPECT_FLOAT_EQ(plain[0]->text_height.value(), long_h);
  image_text_button* icon = nodes_of<image_text_button>(l).at(0);
  EXPECT_FALSE(icon->caption.fixed_height.value());
}

TEST_F(list_test, clear_on_the_third_page_then_add_shows_the_first_page) {
  list l;
  fill(l, 12);
  draw(l);
  arrow(l, 1)->action();
  draw(l);
  arrow(l, 1)->action();
  draw(l);
  ASSERT_EQ(l.start_item, 10u);
  l.clear();
  // Clearing also resets the position. Otherwise the new items would be laid out from position 10,
  // left over from the earlier list.
  EXPECT_EQ(l.start_item, 0u);
  EXPECT_TRUE(l.items.touched());
  draw(l);
  EXPECT_TRUE(l.list_sep.children().empty());
  // Clearing an empty list leaves the field untouched, so it does not cause another layout.
  l.clear();
  EXPECT_FALSE(l.items.touched());  // nothing to clear
  for (unsigned i = 0; i < 7; i++) l.add("new " + std::to_string(i), new counting_cbk(&runs), false);
  draw(l);
  std::vector<text_button*> items = nodes_of<text_button>(l);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0]->strings.values()[0], "new 0");
}

// The items shortened under a later page: the last page is shown, never an
// item past the end; and when every item fits one page the page starts at
// the first item, which would otherwise be out of reach without arrows.
TEST_F(list_test, start_item_out_of_reach_is_brought_back) {
  list l;
  fill(l, 12);
  l.start_item = 10;
  // The first eight items are copied into a vector of their own before the assignment, because the
  // range points into the very field being replaced.
  std::vector<kolm::sg::list_item> fewer(l.items.values().begin(), l.items.values().begin() + 8);
  l.items = fewer;
  draw(l);
  // Position 10 is past the eight items, so the layout moves it to the last full page, 8 - 5 = 3,
  // and stores it in start_item.
  EXPECT_EQ(l.start_item, 3u);
  std::vector<text_button*> items = nodes_of<text_button>(l);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0]->strings.values()[0], "item 3");

  l.start_item = 5;
  // Ten rows hold all eight items. This assignment also triggers the layout, which changing
  // start_item alone would not do.
  l.visible_items = 10;
  draw(l);
  EXPECT_EQ(l.start_item, 0u);
  items = nodes_of<text_button>(l);
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[0]->strings.values()[0], "item 0");
  EXPECT_TRUE(nodes_of<arrow_button>(l).empty());
  // Index 8 is one past the last item and gives null instead of a button.
  EXPECT_EQ(l.create_item(out, 8), nullptr);
}

TEST_F(list_test, copy_has_the_items_and_lays_out_its_own_page) {
  list l;
  fill(l, 12);
  l.cancel_cbks.add(new counting_cbk(&runs));
  l.text_width_factor = 0.5f;
  l.visible_items = 4;
  draw(l);
  // Pages the source to 4 without drawing it, so the copy has to take over the position itself and
  // not something read from the laid out buttons.
  arrow(l, 1)->action();
  std::unique_ptr<node> n(l.copy());
  auto* c = dynamic_cast<list*>(n.get());
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->fields().size(), 13u);
  // With its fields touched the copy builds its own page on the first draw; its tree starts empty,
  // so no nodes are shared with the source.
  for (kolm::sg::field* f : c->fields()) EXPECT_TRUE(f->touched());
  EXPECT_EQ(c->start_item, 4u);
  EXPECT_EQ(c->visible_items.value(), 4u);
  EXPECT_FLOAT_EQ(c->text_width_factor.value(), 0.5f);
  EXPECT_TRUE(c->list_sep.children().empty());
  EXPECT_TRUE(c->item_refs.children().empty());
  ASSERT_EQ(c->number_of_items(), 12u);
  EXPECT_NE(c->items.values()[0].cbks.callbacks()[0], l.items.values()[0].cbks.callbacks()[0]);
  ASSERT_EQ(c->cancel_cbks.callbacks().size(), 1u);
  EXPECT_NE(c->cancel_cbks.callbacks()[0], l.cancel_cbks.callbacks()[0]);
  draw(*c);
  std::vector<text_button*> items = nodes_of<text_button>(*c);
  ASSERT_EQ(items.size(), 5u);  // four items and the cancel row
  EXPECT_EQ(items[0]->strings.values()[0], "item 4");
  // its arrows page the copy, not the source
  EXPECT_EQ(static_cast<base_list::arrow_cbk*>(arrow(*c, 1))->list, c);
}

// Every button of the page is picked as itself: the item rows, the arrows
// and the cancel row; nothing below the arrows or above the list.
TEST_F(list_test, each_button_of_the_page_is_picked_as_itself) {
  list l;
  fill(l, 12);
  l.cancel_cbks.add(new counting_cbk(&runs));
  l.height = 1.2f;  // six rows of 0.2: five items, then the cancel row
  // The first pick lays the list out without a draw. The buttons are collected only afterwards,
  // and as no field changes from then on, later picks meet the same nodes.
  kolm::sg::node* first = pw::test::picked(out, l, -0.12f, 0.5f);
  ASSERT_NE(first, nullptr);
  std::vector<text_button*> buttons = nodes_of<text_button>(l);
  std::vector<arrow_button*> arrows = nodes_of<arrow_button>(l);
  ASSERT_EQ(buttons.size(), 6u);
  ASSERT_EQ(arrows.size(), 4u);
  struct point {
    float x, y;
    node* expected;
  };
  // The item area runs from 0.6 down to -0.4, so rows are centred at 0.5, 0.3, 0.1, -0.1 and -0.3,
  // and cancel at -0.5. The arrows share that area only, which is why the point beside the cancel
  // row at x 0.4 hits nothing.
  const point points[] = {
      {-0.12f, 0.5f, buttons[0]}, {-0.4f, 0.1f, buttons[2]}, {0.2f, -0.3f, buttons[4]}, {-0.12f, -0.5f, buttons[5]},
      {0.4f, 0.55f, arrows[0]},   {0.4f, 0.3f, arrows[1]},   {0.4f, -0.1f, arrows[2]},  {0.4f, -0.35f, arrows[3]},
      {0.4f, -0.5f, nullptr},     {0.0f, 0.8f, nullptr},
  };
  for (const point& p : points) EXPECT_EQ(pw::test::picked(out, l, p.x, p.y), p.expected) << p.x << ", " << p.y;
  EXPECT_EQ(buttons[5]->strings.values(), std::vector<std::string>{"cancel"});
}

TEST_F(list_test, bounding_box_and_search_reach_the_buttons) {
  list l;
  fill(l, 5);
  kolm::vec3f mn, mx;
  // The list has not been drawn yet, so measuring it has to do the layout first; an empty tree
  // would give no extent of half a unit to each side.
  kolm::mnmx(out, l, mn, mx);
  EXPECT_NEAR(mn[0], -0.5f, eps);
  EXPECT_NEAR(mx[0], 0.5f, eps);
  EXPECT_NEAR(mn[1], -0.5f, eps);
  EXPECT_NEAR(mx[1], 0.5f, eps);

  kolm::sg::search_action s(out);
  s.set_class_name("tarn::sg::text_button");
  // Searching descends into the generated rows, so the buttons are found although the caller never
  // added them. The second search shows that the list reports itself exactly once.
  l.search(s);
  EXPECT_EQ(s.objs().size(), 5u);
  kolm::sg::search_action self(out);
  self.set_class_name("tarn::sg::list");
  l.search(self);
  ASSERT_EQ(self.objs().size(), 1u);
  EXPECT_EQ(self.objs()[0], &l);
}
