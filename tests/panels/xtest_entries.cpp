// The status form in a real window, pressed with real clicks: the "secs"
// row's value opens the keypad in place of the rows, 3 and 0 typed on it and
// Ok write 30 back into the row; a resize while the keypad is open (the
// viewer's new sizes) keeps what was typed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel_window.hpp"
#include "panels/tarn/entries.hpp"

namespace {

using pw::test::pixels;

// The form 1.8 x 1.8 with five rows and Ok of 0.3: the "secs" value button
// spans x 0.18 .. 0.9 of the top row (y 0.6 .. 0.9). The keypad 1.2 x 1.2:
// keys 0.4 x 0.2, row r and column c centred at (-0.4 + 0.4 c, 0.3 - 0.2 r).
class form_window : public pw::test::panel_window {
 protected:
  form_window() : panel_window(300, 300, "entries form") {}
  void SetUp() override {
    panel_window::SetUp();
    if (HasFatalFailure()) return;
    f = new tarn::sg::entries;
    f->text_height_factor = 0.5f;
    size(1.8f);
    f->add_uint("secs", 20);
    v.root().add(f);
  }
  // the sizes the viewer gives the form and its keypad
  void size(float side) {
    f->width = side;
    f->height = side;
    f->numeric_width = side * 2 / 3;
    f->numeric_height = side * 2 / 3;
  }
  bool key(float side, int r, int c) {
    const float k = side / 3, h = side / 6;
    return click(k / 2 - side / 2 + c * k, side / 2 - 1.5f * h - r * h);
  }
  tarn::sg::entries* f = nullptr;
};

}  // namespace

TEST_F(form_window, press_20_type_30_ok) {
  const int before = dark_pixels(frame(), 0.25f, 0.65f, 0.85f, 0.85f);
  EXPECT_GT(before, 20);  // "20" on the value button
  ASSERT_TRUE(click(0.54f, 0.75f));
  EXPECT_EQ(f->panel_switch.which.value(), tarn::sg::entries::child_numeric);
  EXPECT_EQ(f->numeric.type.value(), kolm::sg::number_uint);
  ASSERT_TRUE(key(1.2f, 2, 2));  // "3"
  ASSERT_TRUE(key(1.2f, 3, 0));  // "0"
  EXPECT_EQ(f->numeric.value.value(), "30");
  ASSERT_TRUE(key(1.2f, 4, 2));  // "Ok"
  EXPECT_EQ(f->values.values(), std::vector<std::string>{"30"});
  EXPECT_EQ(f->panel_switch.which.value(), tarn::sg::entries::child_page);
  frame();
  ASSERT_EQ(f->page_rows.size(), 1u);
  EXPECT_EQ(f->page_rows[0]->value_button.strings.values(), std::vector<std::string>{"30"});
  EXPECT_GT(dark_pixels(frame(), 0.25f, 0.65f, 0.85f, 0.85f), 20);
  EXPECT_EQ(out.str(), "");
}

TEST_F(form_window, a_resize_while_the_keypad_is_open_keeps_the_typed_digits) {
  ASSERT_TRUE(click(0.54f, 0.75f));
  ASSERT_TRUE(key(1.2f, 2, 2));  // "3"
  size(1.5f);                    // the keypad becomes 1.0 x 1.0
  frame();
  EXPECT_EQ(f->panel_switch.which.value(), tarn::sg::entries::child_numeric);
  EXPECT_EQ(f->numeric.value.value(), "3");
  ASSERT_TRUE(key(1.0f, 3, 0));  // "0"
  ASSERT_TRUE(key(1.0f, 4, 2));  // "Ok"
  EXPECT_EQ(f->values.values(), std::vector<std::string>{"30"});
  EXPECT_EQ(f->panel_switch.which.value(), tarn::sg::entries::child_page);
}
