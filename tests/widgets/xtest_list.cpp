// A paged list drawn for real on the fixture's Xvfb: the item rows with
// their borders, the arrow column with its triangles and the gap before it,
// a marked item's back, and on a partly filled page the empty rows inside
// the black frame. Paging goes through the arrow buttons' own callbacks.

#include <gtest/gtest.h>

#include <string>

#include "support/memory_images.hpp"
#include "widget_window.hpp"
#include "widgets/arrow_button.hpp"
#include "widgets/tarn/list.hpp"

namespace {

using pw::test::color_near;
using pw::test::pixels;
using pw::test::region_near;
using pw::test::rgb;

const rgb background{0, 0, 1};
const rgb white{1, 1, 1};
const rgb black{0, 0, 0};
const rgb lightgrey{0.824231f, 0.824231f, 0.824231f};

class nothing : public kolm::sg::cbk {
 public:
  int action() override { return 0; }
  kolm::sg::cbk* copy() const override { return new nothing; }
};

// A horizontal line of the colour crosses the column x between rows y0 and y1.
bool line_across(const pixels& p, int x, int y0, int y1, const rgb& c) {
  for (int y = y0; y <= y1; y++)
    if (color_near(p, x, y, c)) return true;
  return false;
}
// A vertical line of the colour crosses the row y between columns x0 and x1.
bool line_along(const pixels& p, int y, int x0, int x1, const rgb& c) {
  for (int x = x0; x <= x1; x++)
    if (color_near(p, x, y, c)) return true;
  return false;
}

// 1.6 x 1.6, five rows of 0.32, arrow column 0.32 wide: the item column
// spans -0.8 .. 0.416, the gap 0.416 .. 0.48, the arrows 0.48 .. 0.8.
class list_window : public pw::test::widget_window {
 protected:
  list_window() : widget_window("paged list", background) {}
  void SetUp() override {
    widget_window::SetUp();
    if (HasFatalFailure()) return;
    l = new tarn::sg::list;
    l->width = 1.6f;
    l->height = 1.6f;
    l->arrow_width = 0.32f;
    for (int i = 0; i < 12; i++) l->add("item " + std::to_string(i), new nothing, i == 1);
    v.root().add(l);
  }
  // the callback of the arrow button of the code
  kolm::sg::cbk* arrow(int code) {
    for (kolm::sg::node* n : l->list_sep.children()) {
      auto* sep = dynamic_cast<kolm::sg::separator*>(n);
      if (!sep || sep->children().size() < 2) continue;
      auto* b = dynamic_cast<kolm::sg::arrow_button*>(sep->children()[1]);
      if (!b) continue;
      auto* c = dynamic_cast<kolm::sg::base_list::arrow_cbk*>(b->cbks.callbacks().at(0));
      if (c && c->code() == code) return c;
    }
    return nullptr;
  }

  tarn::sg::list* l = nullptr;
};

}  // namespace

TEST_F(list_window, first_page_rows_and_arrows) {
  pixels p = frame();
  ASSERT_FALSE(p.empty());
  // the right part of each row, past its label, is the row's back
  const float ys[5] = {0.64f, 0.32f, 0.0f, -0.32f, -0.64f};
  for (int i = 0; i < 5; i++) {
    const rgb& back = i == 1 ? lightgrey : white;
    EXPECT_TRUE(region_near(p, col(0.2f), row(ys[i]) - 5, 15, 10, back)) << "row " << i;
  }
  // the borders between the rows, and the list's top and bottom edges
  for (float y : {0.8f, 0.48f, 0.16f, -0.16f, -0.48f, -0.8f})
    EXPECT_TRUE(line_across(p, col(0.2f), row(y) - 1, row(y) + 1, black)) << "y " << y;
  // the label of the first row is drawn in black at its left
  int glyphs = 0;
  for (int y = row(0.5f); y < row(0.78f); y++)
    for (int x = col(-0.78f); x < col(-0.2f); x++) glyphs += color_near(p, x, y, black, 0.2f) ? 1 : 0;
  EXPECT_GT(glyphs, 20) << out.str();
  // the gap before the arrow column, and nothing right of the list
  EXPECT_TRUE(region_near(p, col(0.43f), row(-0.7f), 4, 140, background));
  EXPECT_TRUE(color_near(p, col(0.9f), row(0), background));
  // the arrow triangles at the centres of their buttons, the backs beside them
  for (float y : {0.72f, 0.32f, -0.32f, -0.72f}) EXPECT_TRUE(color_near(p, col(0.64f), row(y), black)) << "y " << y;
  EXPECT_TRUE(color_near(p, col(0.64f), row(0.61f), white));   // above the previous-page triangle
  EXPECT_TRUE(color_near(p, col(0.50f), row(0.04f), white));   // beside it
  EXPECT_TRUE(color_near(p, col(0.64f), row(-0.61f), white));  // below the next-page triangle
  EXPECT_EQ(out.str(), "");
}

TEST_F(list_window, last_partly_filled_page_in_its_frame) {
  frame();
  ASSERT_NE(arrow(1), nullptr);
  arrow(1)->action();
  frame();
  arrow(1)->action();
  pixels p = frame();
  ASSERT_EQ(l->start_item, 10u);
  // two rows of items, then empty rows showing the background
  EXPECT_TRUE(region_near(p, col(0.2f), row(0.64f) - 5, 15, 10, white));
  EXPECT_TRUE(region_near(p, col(0.2f), row(0.32f) - 5, 15, 10, white));
  EXPECT_TRUE(region_near(p, col(-0.6f), row(-0.7f), 100, 80, background));
  // the frame's sides run down the empty rows, its bottom closes them
  EXPECT_TRUE(line_along(p, row(-0.4f), col(-0.8f) - 1, col(-0.8f) + 1, black));
  EXPECT_TRUE(line_along(p, row(-0.4f), col(0.416f) - 1, col(0.416f) + 1, black));
  EXPECT_TRUE(line_across(p, col(0), row(-0.8f) - 1, row(-0.8f) + 1, black));
  // the arrows stay
  EXPECT_TRUE(color_near(p, col(0.64f), row(-0.32f), black));

  // back to the first page: the frame is gone, the rows are full again
  arrow(2)->action();
  p = frame();
  EXPECT_EQ(l->start_item, 0u);
  EXPECT_TRUE(region_near(p, col(0.2f), row(-0.64f) - 5, 15, 10, white));
}

// An item with an icon is drawn as an image-and-text button: the icon
// centred on its row, over the row's back.
TEST_F(list_window, icon_item_shows_its_icon_centred_on_its_row) {
  l->clear();
  l->add("first", new nothing, false);
  kolm::sg::list_item item;
  item.labels = {"icon"};
  item.icon = pw::test::filled_image(8, 8, 3, {255, 0, 0});
  l->items.add(item);
  l->add("third", new nothing, false);
  pixels p = frame();
  // three items, no arrows: full-width rows of 0.32; the icon 0.9 of a row
  // high, 0.288, around (0, 0.32)
  EXPECT_TRUE(region_near(p, col(-0.12f), row(0.2f), 24, 24, rgb{1, 0, 0}));
  EXPECT_TRUE(color_near(p, col(-0.2f), row(0.32f), white));
  EXPECT_TRUE(color_near(p, col(0.2f), row(0.32f), white));
  EXPECT_TRUE(color_near(p, col(0.5f), row(0.64f), white));
  EXPECT_TRUE(color_near(p, col(0.64f), row(0.32f), white));  // no arrow column
}
