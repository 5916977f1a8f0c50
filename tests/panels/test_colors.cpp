// The colour chooser: its swatch layout over the 65 colours of the default
// table, the colour text a swatch writes, "C" and "Ok", the empty cells, the
// lazy rebuild, copies and class answers.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "panel_parts.hpp"
#include "panels/input_panel.hpp"
#include "panels/tarn/colors.hpp"
#include "style/style_colormap.hpp"
#include "support/fonts.hpp"
#include "widgets/pick_scene.hpp"

using tarn::sg::colors;

namespace {

// Builds a colour chooser per test, renders it once through traverse() so that its keys exist,
// then reads them with panel_parts() or picks them by position. The chooser's children come in a
// fixed order that the tests index directly: 0 to 64 the swatches, 65 the result line, 66 "C" and
// 67 "Ok".
class chooser : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test measures or renders
  // without its fonts.
  void SetUp() override { ASSERT_TRUE(fonts.ok()); }
  pw::test::build_fonts fonts;
  // Receives whatever the traversals and picks write; the layout test requires it to stay empty.
  std::ostringstream out;
};

// the label of the swatch's one callback
std::string swatch_label(const pw::test::panel_part& p) {
  // at(0) throws when the swatch has no callback at all, while a callback of another type gives
  // the fallback text, which then shows up in the failed comparison.
  auto* c = dynamic_cast<colors::button_cbk*>(p.button->cbks.callbacks().at(0));
  return c ? c->label : "(not a key callback)";
}

}  // namespace

// 1.1 x 0.8: cells of 0.1 x 0.1, eight bands.
TEST_F(chooser, swatches_of_the_65_default_colours_in_six_bands) {
  colors c;
  c.width = 1.1f;
  c.height = 0.8f;
  c.front_color = kolm::colorf(1, 0, 0);
  pw::test::traverse(c, out);
  const std::vector<pw::test::panel_part> parts = pw::test::panel_parts(c.keys());
  // 65 swatches, the result line, "C" and "Ok" make 68 parts.
  ASSERT_EQ(parts.size(), 68u);
  const kolm::sg::style_default_colormap table;
  ASSERT_EQ(table.size(), 65u);
  const float W = 1.1f, H = 0.8f, u = W / 11, h = H / 8;
  for (unsigned i = 0; i < 65; i++) {
    const pw::test::panel_part& p = parts[i];
    ASSERT_NE(p.button, nullptr) << i;
    // Swatches fill rows of 11 from the left, below the result line. For i = 37, column 37 % 11 =
    // 4 and row 37 / 11 = 3, so x = 0.05 - 0.55 + 0.4 = -0.1 and y = 0.4 - 0.15 - 0.3 = -0.05.
    EXPECT_NEAR(p.x, u / 2 - W / 2 + (i % 11) * u, 1e-6) << i;
    EXPECT_NEAR(p.y, H / 2 - 1.5f * h - (i / 11) * h, 1e-6) << i;
    EXPECT_FLOAT_EQ(p.widget->width.value(), u);
    EXPECT_FLOAT_EQ(p.widget->height.value(), h);
    EXPECT_EQ(p.widget->back_color.value(), table.at(i).second) << i;
    EXPECT_TRUE(p.widget->strings.values().empty()) << i;  // no text, whatever the text colour
    ASSERT_EQ(p.button->cbks.callbacks().size(), 1u);
    EXPECT_EQ(swatch_label(p), colors::color_text(table.at(i).second, table.at(i).first));
  }
  // The result line spans the whole width of the top band, so its centre is at x = 0 and y = 0.4 -
  // 0.05 = 0.35. It is a plain text, hence the null button.
  const pw::test::panel_part& line = parts[65];
  EXPECT_EQ(line.button, nullptr);
  EXPECT_FLOAT_EQ(line.x, 0);
  EXPECT_FLOAT_EQ(line.y, H / 2 - h / 2);
  EXPECT_FLOAT_EQ(line.widget->width.value(), W);
  EXPECT_EQ(line.widget->back_color.value(), kolm::colorf(1, 1, 1));
  EXPECT_EQ(line.widget->color.value(), kolm::colorf(0, 0, 0));
  EXPECT_EQ(parts[66].line(), "C");
  EXPECT_NEAR(parts[66].x, u / 2 - W / 2, 1e-6);
  EXPECT_NEAR(parts[66].y, h / 2 - H / 2, 1e-6);
  EXPECT_EQ(parts[67].line(), "Ok");
  EXPECT_NEAR(parts[67].x, W / 2 - u / 2, 1e-6);
  EXPECT_NEAR(parts[67].y, h / 2 - H / 2, 1e-6);
  // "Ok" carries copies of the chooser's own callbacks, and this chooser was given none.
  EXPECT_TRUE(parts[67].button->cbks.empty());
  EXPECT_EQ(parts[67].widget->color.value(), kolm::colorf(1, 0, 0));
  EXPECT_EQ(out.str(), "");
}

// A default stream writes six significant digits and no trailing zeros, so 0.750011f keeps its
// digits while 1 is written as "1" and not "1.000000".
TEST(colour_text, components_as_a_default_stream_writes_them_then_the_name) {
  EXPECT_EQ(colors::color_text(kolm::colorf(0.750011f, 0.750011f, 0.750011f), "grey"),
            "0.750011 0.750011 0.750011 grey");
  EXPECT_EQ(colors::color_text(kolm::colorf(1, 0.5f, 0), "x"), "1 0.5 0 x");
  float r = 0, g = 0, b = 0;
  // The text must read back as a colour: the name after the three numbers does not stop
  // entries_color() from taking them.
  EXPECT_TRUE(kolm::entries_color(colors::color_text(kolm::colorf(1, 0.5f, 0), "orange"), r, g, b));
  EXPECT_FLOAT_EQ(g, 0.5f);
}

TEST_F(chooser, a_swatch_sets_the_whole_value_and_c_empties_it) {
  colors c;
  int runs = 0;
  c.cbks.add(new pw::test::counting_cbk(&runs));
  c.value = "something typed";
  // The keys exist only after a traversal, so this has to come before panel_parts().
  pw::test::traverse(c, out);
  std::vector<pw::test::panel_part> parts = pw::test::panel_parts(c.keys());
  // 37 = 3 * 11 + 4, the fifth swatch of the fourth row. The typed text is replaced as a whole,
  // not appended to.
  EXPECT_EQ(pw::test::run_copies(parts[37].button->cbks), 1);  // grey
  EXPECT_EQ(c.value.value(), "0.750011 0.750011 0.750011 grey");
  pw::test::traverse(c, out);
  // A changed value makes the traversal rebuild the keys, and panel_part holds plain pointers into
  // the panel, so the parts are read again before they are used.
  parts = pw::test::panel_parts(c.keys());
  EXPECT_EQ(parts[65].line(), "0.750011 0.750011 0.750011 grey");
  // again: nothing changes, nothing is rebuilt
  EXPECT_EQ(pw::test::run_copies(parts[37].button->cbks), 1);
  // Writing the value it already has does not mark the chooser as touched, although the callback
  // still answers 1.
  EXPECT_FALSE(c.touched());
  EXPECT_EQ(pw::test::run_copies(parts[66].button->cbks), 1);  // "C"
  EXPECT_EQ(c.value.value(), "");
  pw::test::traverse(c, out);
  parts = pw::test::panel_parts(c.keys());
  pw::test::run_copies(parts[67].button->cbks);  // "Ok" with an empty value
  // "Ok" does not check the value: the owner's callback ran although entries_color() finds no
  // colour in it, so the owner has to test the text itself.
  EXPECT_EQ(runs, 1);
  float r, g, b;
  EXPECT_FALSE(kolm::entries_color(c.value.value(), r, g, b));
}

// The last cell of the sixth band and the nine middle cells of the bottom
// band hold nothing: a press there hits no button.
TEST_F(chooser, empty_cells_hit_nothing) {
  colors c;
  c.width = 1.76f;  // cells of 0.16 x 0.2
  c.height = 1.6f;
  pw::test::traverse(c, out);
  const float u = 0.16f, h = 0.2f;
  // Turns a cell into the scene point at its centre, from the top left corner (-0.88, 0.8). For
  // column 10 of band 6, x = -0.88 + 0.08 + 1.6 = 0.8 and y = 0.8 - 0.1 - 1.2 = -0.5.
  auto at = [&](int col, int band) {  // band 0 the result line, 7 the bottom one
    return pw::test::picked(out, c, -0.88f + u / 2 + col * u, 0.8f - h / 2 - band * h);
  };
  // Five full bands take 55 colours and the other ten fill columns 0 to 9 of band 6, which leaves
  // column 10 empty.
  EXPECT_EQ(at(10, 6), nullptr);
  for (int col = 1; col < 10; col++) EXPECT_EQ(at(col, 7), nullptr) << col;
  EXPECT_NE(at(9, 6), nullptr);
  EXPECT_NE(at(0, 7), nullptr);
  EXPECT_NE(at(10, 7), nullptr);
  EXPECT_NE(at(4, 0), nullptr);  // the result line is a text box with a back
}

TEST_F(chooser, zero_width_builds_nothing_until_a_positive_width) {
  colors c;
  c.width = 0;
  pw::test::traverse(c, out);
  EXPECT_TRUE(c.keys().children().empty());
  // Setting the width is enough to make the next traversal build; the earlier empty result is not
  // kept.
  c.width = 2;
  pw::test::traverse(c, out);
  EXPECT_EQ(c.keys().children().size(), 68u);
}

TEST_F(chooser, ok_runs_the_copies_of_the_last_rebuild_and_a_long_value_shows_its_end) {
  colors c;
  int first = 0, second = 0;
  c.cbks.add(new pw::test::counting_cbk(&first));
  pw::test::traverse(c, out);
  c.cbks.clear();
  c.cbks.add(new pw::test::counting_cbk(&second));
  // The new value gives the second traversal a changed field to rebuild on, and that rebuild is
  // what puts the second callback on "Ok". The text is also far longer than the line may show.
  c.value = std::string(5000, 'x');
  pw::test::traverse(c, out);
  const std::vector<pw::test::panel_part> parts = pw::test::panel_parts(c.keys());
  pw::test::run_copies(parts[67].button->cbks);
  // The rebuild replaces the earlier callback copies instead of adding to them, so the cleared
  // callback must not run.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(parts[65].line().size(), kolm::sg::result_line_max());
}

TEST_F(chooser, copy_and_class_answers) {
  colors c;
  c.value = "1 0 0 red";
  c.height = 0.5f;
  int runs = 0;
  c.cbks.add(new pw::test::counting_cbk(&runs));
  pw::test::traverse(c, out);
  std::unique_ptr<kolm::sg::node> n(c.copy());
  colors* d = kolm::cast<kolm::sg::node, colors>(*n);
  ASSERT_NE(d, nullptr);
  // A copy takes the field values but not the built keys, so it has to be traversed before its
  // parts can be read.
  EXPECT_TRUE(d->keys().children().empty());
  EXPECT_EQ(d->value.value(), "1 0 0 red");
  EXPECT_FLOAT_EQ(d->height.value(), 0.5f);
  pw::test::traverse(*d, out);
  std::vector<pw::test::panel_part> parts = pw::test::panel_parts(d->keys());
  // The copy's keys must act on the copy: its "C" empties its own value and leaves that of the
  // original alone.
  pw::test::run_copies(parts[66].button->cbks);
  EXPECT_EQ(d->value.value(), "");
  EXPECT_EQ(c.value.value(), "1 0 0 red");
  pw::test::run_copies(parts[67].button->cbks);
  // The owner's callback was copied along with the chooser, and copies of counting_cbk share one
  // counter, so a press on the copy is counted here.
  EXPECT_EQ(runs, 1);

  struct row {
    const char* name;
    bool answered;
  };
  const row rows[] = {{"tarn::sg::colors", true}, {"kolm::sg::node", true}, {"tarn::sg::numeric", false}};
  for (const row& r : rows) EXPECT_EQ(c.cast(r.name) != nullptr, r.answered) << r.name;
  EXPECT_EQ(c.s_cls(), "tarn::sg::colors");
  EXPECT_EQ(colors::s_clear(), "C");
  EXPECT_EQ(colors::s_enter(), "Ok");
  // Compares addresses, so it fixes both which members are registered as fields and their order. A
  // field that is added or moved has to be entered here too.
  const kolm::sg::field* order[] = {
      &c.width,     &c.height, &c.back_color,        &c.front_color,       &c.border_color,
      &c.arm_color, &c.value,  &c.text_width_factor, &c.text_height_factor};
  ASSERT_EQ(c.fields().size(), 9u);
  for (std::size_t i = 0; i < 9; i++) EXPECT_EQ(c.fields()[i], order[i]) << i;
}
