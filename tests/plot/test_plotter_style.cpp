// The plotter style keys: every key read back from its field, the value
// syntaxes, unknown keys and failures.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "plot_test.hpp"

namespace {

using tarn::sg::plotter;
// A list and not a map: the order of the pairs matters, as a failure stops at its place in the
// list.
typedef std::vector<std::pair<std::string, std::string>> pairs;

// Each row sets one key on a new plotter and reads the field back, so a key wired to the wrong
// field fails under its own name. Every value has to differ from the field's default, since
// writing an equal value marks nothing and the check of touched would fail.
TEST(plotter_style, every_key_is_read_back) {
  struct row {
    const char* key;
    const char* value;
    std::function<bool(const plotter&)> check;
  };
  // Builds a check from a pointer to member. The inner lambda captures by value because it
  // outlives this call. The comparison is exact, which works as the floats in the table, such as
  // 0.0625 and 0.375, have exact binary forms; a value like 0.1 would lean on the parser's
  // rounding.
  auto f = [](kolm::sg::sf<float> plotter::*m, float want) {
    return [m, want](const plotter& p) { return (p.*m).value() == want; };
  };
  auto b = [](kolm::sg::sf<bool> plotter::*m, bool want) {
    return [m, want](const plotter& p) { return (p.*m).value() == want; };
  };
  // The boolean rows take turns with the accepted spellings: true, yes, on and 1 against false,
  // no, off and 0, with some in other cases, such as TRUE, On and False.
  const row rows[] = {
      {"width", "2.5", f(&plotter::width, 2.5f)},
      {"height", "3", f(&plotter::height, 3)},
      {"depth", "4", f(&plotter::depth, 4)},
      {"left_margin", "0.25", f(&plotter::left_margin, 0.25f)},
      {"right_margin", "0.5", f(&plotter::right_margin, 0.5f)},
      {"bottom_margin", "0.125", f(&plotter::bottom_margin, 0.125f)},
      {"top_margin", "0.375", f(&plotter::top_margin, 0.375f)},
      {"down_margin", "0.0625", f(&plotter::down_margin, 0.0625f)},
      {"up_margin", "0.75", f(&plotter::up_margin, 0.75f)},
      {"title", "my plot", [](const plotter& p) { return p.title.value() == "my plot"; }},
      {"title_up", "false", b(&plotter::title_up, false)},
      {"title_to_axis", "0.5", f(&plotter::title_to_axis, 0.5f)},
      {"title_height", "0.25", f(&plotter::title_height, 0.25f)},
      {"title_automated", "no", b(&plotter::title_automated, false)},
      {"title_hjust", "right", [](const plotter& p) { return p.title_hjust.value() == kolm::sg::right; }},
      {"x_axis_enforced", "true", b(&plotter::x_axis_enforced, true)},
      {"x_axis_automated", "off", b(&plotter::x_axis_automated, false)},
      {"x_axis_min", "-5", f(&plotter::x_axis_min, -5)},
      {"x_axis_max", "5", f(&plotter::x_axis_max, 5)},
      {"x_axis_is_log", "yes", b(&plotter::x_axis_is_log, true)},
      {"y_axis_enforced", "TRUE", b(&plotter::y_axis_enforced, true)},
      {"y_axis_automated", "0", b(&plotter::y_axis_automated, false)},
      {"y_axis_min", "-6", f(&plotter::y_axis_min, -6)},
      {"y_axis_max", "6", f(&plotter::y_axis_max, 6)},
      {"y_axis_is_log", "1", b(&plotter::y_axis_is_log, true)},
      {"z_axis_enforced", "on", b(&plotter::z_axis_enforced, true)},
      {"z_axis_automated", "False", b(&plotter::z_axis_automated, false)},
      {"z_axis_min", "-7", f(&plotter::z_axis_min, -7)},
      {"z_axis_max", "7", f(&plotter::z_axis_max, 7)},
      {"z_axis_is_log", "On", b(&plotter::z_axis_is_log, true)},
      {"value_top_margin", "0.5", f(&plotter::value_top_margin, 0.5f)},
      {"infos_width", "0.5", f(&plotter::infos_width, 0.5f)},
      {"infos_x_margin", "0.25", f(&plotter::infos_x_margin, 0.25f)},
      {"infos_y_margin", "0.125", f(&plotter::infos_y_margin, 0.125f)},
      {"infos_what", "mean", [](const plotter& p) { return p.infos_what.value() == "mean"; }},
      {"legends_visible", "true", b(&plotter::legends_visible, true)},
      {"legends_attached_to_infos", "false", b(&plotter::legends_attached_to_infos, false)},
      {"legends_automated", "false", b(&plotter::legends_automated, false)},
      {"legends_origin", "0.25 0.5",
       [](const plotter& p) { return p.legends_origin.value() == kolm::vec2f(0.25f, 0.5f); }},
      {"legends_size", "0.5 0.25", [](const plotter& p) { return p.legends_size.value() == kolm::vec2f(0.5f, 0.25f); }},
      {"legends_origin_unit", "axis",
       [](const plotter& p) { return p.legends_origin_unit.value() == plotter::unit_axis; }},
      {"shape_automated", "false", b(&plotter::shape_automated, false)},
      {"shape", "xyz", [](const plotter& p) { return p.shape.value() == plotter::xyz; }},
  };
  // A guard on the table itself: a row added or lost has to be matched here.
  EXPECT_EQ(sizeof(rows) / sizeof(rows[0]), 43u);
  for (const row& r : rows) {
    plotter p;
    // Clears any mark left from construction, so the check of touched below can only be met by
    // set_from_style.
    p.reset_touched();
    std::ostringstream out;
    EXPECT_TRUE(p.set_from_style(out, {{r.key, r.value}})) << r.key;
    EXPECT_TRUE(r.check(p)) << r.key;
    EXPECT_TRUE(p.touched()) << r.key;
    EXPECT_EQ(out.str(), "") << r.key;
  }
}

TEST(plotter_style, values_that_do_not_parse) {
  // Each row holds one pair. Numbers must be used up to the end, so 1x fails, and an empty text is
  // no number. A pair of numbers needs exactly two, and names of enum values are matched with
  // their case, so XY is refused.
  const pairs rows[] = {{{"width", "1x"}},
                        {{"width", ""}},
                        {{"title_up", "maybe"}},
                        {{"title_hjust", "middle"}},
                        {{"legends_origin", "0.2"}},
                        {{"legends_origin", "1 2 3"}},
                        {{"legends_size", "a b"}},
                        {{"legends_origin_unit", "percents"}},
                        {{"shape", "XY"}}};
  for (const pairs& r : rows) {
    plotter p;
    std::ostringstream out;
    EXPECT_FALSE(p.set_from_style(out, r)) << r[0].first << " " << r[0].second;
    // The message quotes the key and the value, and must be the only output.
    EXPECT_EQ(out.str(), "tarn::sg::plotter::set_from_style : failed for key \"" + r[0].first + "\" and value \"" +
                             r[0].second + "\".\n");
  }
  plotter p;
  std::ostringstream out;
  // The first number parses and the second is absent. Nothing is stored until both are read, so x
  // keeps its default and does not become 0.5.
  EXPECT_FALSE(p.set_from_style(out, {{"legends_origin", "0.5"}}));
  EXPECT_FLOAT_EQ(p.legends_origin.value()[0], 0.01f);  // left as it was
}

TEST(plotter_style, pairs_of_numbers_with_extra_blanks) {
  plotter p;
  std::ostringstream out;
  EXPECT_TRUE(p.set_from_style(out, {{"legends_origin", "  0.2   0.3 "}}));
  EXPECT_EQ(p.legends_origin.value(), kolm::vec2f(0.2f, 0.3f));
  // Starts from a value the text cannot produce, so a partial write by the parser would show.
  kolm::vec2f v(9, 9);
  EXPECT_FALSE(plotter::to("1", v));
  EXPECT_EQ(v, kolm::vec2f(9, 9));
}

TEST(plotter_style, tag_unknown_keys_and_a_failure_midway) {
  plotter p;
  std::ostringstream out;
  // An unknown key is reported and passed over, and the call still succeeds. This holds for
  // x_rotation too, which is a field of the plotter but not a style key, while tag is accepted
  // without a message.
  EXPECT_TRUE(p.set_from_style(out, {{"tag", "plotter_style"}, {"x_rotation", "5"}, {"xy_depth", "1"}}));
  EXPECT_EQ(out.str(),
            "tarn::sg::plotter::set_from_style : unknow key x_rotation.\n"
            "tarn::sg::plotter::set_from_style : unknow key xy_depth.\n");
  EXPECT_EQ(p.x_rotation.value(), 30);

  plotter q;
  std::ostringstream out2;
  // The pairs are applied in order with no rollback: width and height keep their new values, depth
  // fails and stays at 1, and the title and left margin behind it are not reached.
  EXPECT_FALSE(q.set_from_style(
      out2, {{"width", "2"}, {"height", "3"}, {"depth", "x"}, {"title", "t"}, {"left_margin", "0.3"}}));
  EXPECT_EQ(q.width.value(), 2);
  EXPECT_EQ(q.height.value(), 3);
  EXPECT_EQ(q.depth.value(), 1);
  EXPECT_EQ(q.title.value(), "");
  EXPECT_FLOAT_EQ(q.left_margin.value(), 0.1f);

  plotter r;
  r.title = "old";
  // The title was just set and is marked; without this reset the check below would pass whatever
  // set_from_style did.
  r.reset_touched();
  std::ostringstream out3;
  // An empty text is a valid title, unlike an empty number, and it counts as a change from the old
  // one.
  EXPECT_TRUE(r.set_from_style(out3, {{"title", ""}, {"width", "1"}}));
  EXPECT_EQ(r.title.value(), "");
  EXPECT_TRUE(r.title.touched());
  EXPECT_FALSE(r.width.touched());  // the same value
  // With no pairs there is nothing to fail, so the result is true.
  EXPECT_TRUE(r.set_from_style(out3, {}));
}

}  // namespace
