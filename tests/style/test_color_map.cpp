// Value-to-colour maps: texts read into thresholds and colours, the colour of
// a value at and around each boundary, ramps and class names.
#include "style/color_map.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace sg = kolm::sg;
using kolm::colorf;

const colorf black(0, 0, 0), white(1, 1, 1);

// The colour names are looked up in this table, which is stored under the name that s_default
// gives. Without the entry the named colours in the texts would have nowhere to be found.
sg::style_colormaps default_tables() {
  sg::style_colormaps cmaps;
  cmaps[sg::style_default_colormap::s_default()] = sg::style_default_colormap();
  return cmaps;
}

// Looks the name up with the same tables that the maps under test are given, so the expected
// colours need no numbers here. An unknown name is reported as a failure of the test that asked.
colorf named(const std::string& name) {
  colorf c;
  EXPECT_TRUE(sg::find_color(default_tables(), name, c)) << name;
  return c;
}

// Compares with a tolerance, since ramp colours come from divisions such as 2 / 3. Alpha is not
// compared.
void expect_color(const colorf& got, const colorf& want) {
  EXPECT_NEAR(got.r(), want.r(), 1e-6);
  EXPECT_NEAR(got.g(), want.g(), 1e-6);
  EXPECT_NEAR(got.b(), want.b(), 1e-6);
}

TEST(by_value_colormap, colour_value_colour) {
  std::ostringstream out;
  sg::by_value_colormap m(out, default_tables(), "red 0.5 blue");
  // A text that starts and ends with a colour has one more colour than thresholds: here one
  // threshold and two colours. The threshold itself belongs to the colour after it, so 0.5 is
  // already blue.
  EXPECT_EQ(m.values, (std::vector<float>{0.5f}));
  ASSERT_EQ(m.colors.size(), 2u);
  expect_color(m.get_color(0.4f), named("red"));
  expect_color(m.get_color(0.5f), named("blue"));
  expect_color(m.get_color(7), named("blue"));
  EXPECT_EQ(out.str(), "");
}

TEST(by_value_colormap, value_colour_value) {
  std::ostringstream out;
  sg::by_value_colormap m(out, default_tables(), "0 red 1 green 2");
  // A text that starts and ends with a value has one colour fewer than thresholds. Values outside
  // take the nearest colour: -1 is red like the interval 0 to 1, and 3 is green like 1 to 2.
  EXPECT_EQ(m.values, (std::vector<float>{0, 1, 2}));
  struct {
    float x;
    const char* colour;
  } cases[] = {{-1, "red"}, {0, "red"}, {0.5f, "red"}, {0.999f, "red"}, {1, "green"}, {2, "green"}, {3, "green"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    expect_color(m.get_color(c.x), named(c.colour));
  }
  EXPECT_EQ(out.str(), "");
}

TEST(by_value_colormap, longer_texts_take_the_interval_that_holds_the_value) {
  std::ostringstream out;
  sg::by_value_colormap m(out, default_tables(), "white 1 #ff0000 2 default/black");
  // Five words give two thresholds and three colours: white below 1, red from 1 up to 2, black
  // from 2 on. Each boundary value goes to the interval it opens.
  ASSERT_EQ(m.values, (std::vector<float>{1, 2}));
  expect_color(m.get_color(0.5f), white);
  expect_color(m.get_color(1), colorf(1, 0, 0));
  expect_color(m.get_color(1.5f), colorf(1, 0, 0));
  expect_color(m.get_color(2), black);
  expect_color(m.get_color(std::nanf("")), black);  // the last colour: black here as well
  EXPECT_EQ(out.str(), "");
}

TEST(by_value_colormap, texts_that_do_not_read) {
  struct text_case {
    const char* text;
    std::string message;
  };
  // The words are counted before they are read: "red 0.5" has two and is refused for that. A lone
  // word or a blank text is refused too, but without a message.
  const text_case cases[] = {
      {"red 0.5", "by_value_colormap::set_by_value : An odd number (2 given) of words is expected in \"red 0.5\".\n"},
      {"red x blue", "by_value_colormap::set_by_value : in \"red x blue\", x not a number.\n"},
      {"0 nosuchcolour 1", "by_value_colormap::set_by_value : in \"0 nosuchcolour 1\", nosuchcolour not a color.\n"},
      {"", ""},
      {"red", ""},
      {"   ", ""},
  };
  for (const text_case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ostringstream out;
    sg::by_value_colormap m(out, default_tables(), c.text);
    EXPECT_EQ(out.str(), c.message);
    // A text that fails part way leaves nothing behind: "0 nosuchcolour 1" has read a good 0, yet
    // both lists are empty. Empty lists then make each value black.
    EXPECT_TRUE(m.values.empty());
    EXPECT_TRUE(m.colors.empty());
    expect_color(m.get_color(0), black);
    expect_color(m.get_color(1e9f), black);
  }
}

TEST(by_value_colormap, set_by_value_refills_the_given_lists) {
  std::ostringstream out;
  // Filled beforehand, so that entries left over from the caller would show in the comparison.
  std::vector<float> v{9, 9};
  std::vector<colorf> c(3);
  sg::by_value_colormap::set_by_value(out, default_tables(), "1 blue 2", v, c);
  EXPECT_EQ(v, (std::vector<float>{1, 2}));
  ASSERT_EQ(c.size(), 1u);
  // Two words are an even number, so the read fails. The lists are cleared all the same and do not
  // keep the result of the call before.
  sg::by_value_colormap::set_by_value(out, default_tables(), "1 blue", v, c);
  EXPECT_TRUE(v.empty());
  EXPECT_TRUE(c.empty());
}

TEST(by_value_colormap, mismatched_lists_give_black) {
  sg::by_value_colormap m;
  EXPECT_TRUE(m.values.empty());
  expect_color(m.get_color(1), black);
  m.values = {0, 1};
  // Two thresholds go with one colour or with three. Four fit neither form, and the answer is
  // black although each entry is white.
  m.colors = {white, white, white, white};
  expect_color(m.get_color(0.5f), black);
}

TEST(ramp_colormaps, levels_are_clamped) {
  struct level_case {
    float x;
    float grey, inverse;
  };
  // The level is the place of x between the limits, cut to 0 to 1, and the inverse map takes 1
  // minus it: 0.25 gives 0.25 and 0.75. It is not rounded to one of the 50 ramp colours, whose
  // nearest levels would be 12 / 49 and 13 / 49.
  const level_case cases[] = {{-0.5f, 0, 1}, {0, 0, 1}, {0.25f, 0.25f, 0.75f}, {1, 1, 0}, {2, 1, 0}};
  for (const level_case& c : cases) {
    SCOPED_TRACE(c.x);
    expect_color(sg::grey_scale_colormap(0, 1, 50).get_color(c.x), colorf(c.grey, c.grey, c.grey));
    expect_color(sg::grey_scale_inverse_colormap(0, 1, 50).get_color(c.x), colorf(c.inverse, c.inverse, c.inverse));
  }
}

TEST(ramp_colormaps, violet_to_red) {
  struct hue_case {
    float x;
    colorf c;
  };
  // The numbers follow a hue that falls from 280 degrees at level 0 to 0 degrees at level 1. At 0
  // the red part is (280 - 240) / 60 = 2 / 3; at 0.25 the hue is 210, halfway between cyan and
  // blue; at 0.5 it is 140, with a blue part of 20 / 60.
  const hue_case cases[] = {{-1, colorf(2.f / 3, 0, 1)},   {0, colorf(2.f / 3, 0, 1)}, {0.25f, colorf(0, 0.5f, 1)},
                            {0.5f, colorf(0, 1, 1.f / 3)}, {1, colorf(1, 0, 0)},       {3, colorf(1, 0, 0)}};
  for (const hue_case& c : cases) {
    SCOPED_TRACE(c.x);
    expect_color(sg::violet_to_red_colormap::get_violet_to_red(c.x), c.c);
  }
}

TEST(ramp_colormaps, ramps_for_the_colour_bar) {
  sg::grey_scale_colormap g(3, 8, 50);
  // A ramp keeps just its two limits as values, not one threshold per colour, so values and
  // colours differ in length by design.
  EXPECT_EQ(g.values, (std::vector<float>{3, 8}));
  ASSERT_EQ(g.color_count(), 50u);
  expect_color(g.color_at(0), black);
  // Colour k has level k / (n - 1), so the last of 50 reaches 49 / 49 = 1 exactly.
  expect_color(g.color_at(49), white);
  expect_color(g.color_at(50), colorf(0.5f, 0.5f, 0.5f));  // past the end
  EXPECT_EQ(g.value_at(1), 8);
  // Past the last value the answer is 0, which is also a possible threshold: a caller has to check
  // the index against the size itself.
  EXPECT_EQ(g.value_at(2), 0);

  sg::grey_scale_inverse_colormap i(0, 1, 50);
  expect_color(i.color_at(0), white);
  expect_color(i.color_at(49), black);
  sg::violet_to_red_colormap v(0, 1, 50);
  expect_color(v.color_at(0), colorf(2.f / 3, 0, 1));
  expect_color(v.color_at(49), colorf(1, 0, 0));

  // one colour: level 0, no division by zero; none: an empty ramp
  EXPECT_EQ(sg::grey_scale_colormap(0, 1, 1).colors.size(), 1u);
  expect_color(sg::grey_scale_colormap(0, 1, 1).color_at(0), black);
  expect_color(sg::grey_scale_inverse_colormap(0, 1, 1).color_at(0), white);
  expect_color(sg::violet_to_red_colormap(0, 1, 1).color_at(0), colorf(2.f / 3, 0, 1));
  EXPECT_TRUE(sg::violet_to_red_colormap(0, 1, 0).colors.empty());
  // The limits are stored even when no colours are asked for.
  EXPECT_EQ(sg::violet_to_red_colormap(0, 1, 0).values.size(), 2u);
}

TEST(const_colormap, one_colour_for_every_value) {
  sg::const_colormap m(colorf(0.1f, 0.2f, 0.3f));
  EXPECT_TRUE(m.values.empty());
  expect_color(m.get_color(-1e9f), colorf(0.1f, 0.2f, 0.3f));
  expect_color(m.get_color(1e9f), colorf(0.1f, 0.2f, 0.3f));
  // Made without a colour, the map has an empty list and answers black.
  sg::const_colormap e;
  EXPECT_TRUE(e.colors.empty());
  expect_color(e.get_color(0), black);
  e.colors.push_back(white);  // what the drawing code does with an empty map
  // get_color reads the list at the time of the call, so a colour added later takes effect without
  // any further step.
  expect_color(e.get_color(0), white);
}

TEST(colormaps, class_names) {
  std::ostringstream out;
  std::vector<std::unique_ptr<sg::base_colormap>> maps;
  maps.emplace_back(new sg::by_value_colormap(out, default_tables(), "red 1 blue"));
  maps.emplace_back(new sg::grey_scale_colormap(0, 1, 2));
  maps.emplace_back(new sg::grey_scale_inverse_colormap(0, 1, 2));
  maps.emplace_back(new sg::violet_to_red_colormap(0, 1, 2));
  maps.emplace_back(new sg::const_colormap(white));
  // Must stay in the same order as the maps above, since the loop below expects a map to answer
  // where both indices are equal.
  const char* names[] = {"kolm::sg::by_value_colormap", "kolm::sg::grey_scale_colormap",
                         "kolm::sg::grey_scale_inverse_colormap", "kolm::sg::violet_to_red_colormap",
                         "kolm::sg::const_colormap"};
  EXPECT_EQ(sg::by_value_colormap::s_class(), names[0]);
  EXPECT_EQ(sg::grey_scale_colormap::s_class(), names[1]);
  EXPECT_EQ(sg::grey_scale_inverse_colormap::s_class(), names[2]);
  EXPECT_EQ(sg::violet_to_red_colormap::s_class(), names[3]);
  EXPECT_EQ(sg::const_colormap::s_class(), names[4]);
  for (std::size_t i = 0; i < maps.size(); ++i) {
    for (std::size_t j = 0; j < 5; ++j) {
      SCOPED_TRACE(testing::Message() << i << " asked " << names[j]);
      // The own name gives back the same object and the other four give null, so no map passes for
      // another kind.
      EXPECT_EQ(maps[i]->cast(names[j]), i == j ? maps[i].get() : nullptr);
    }
    EXPECT_EQ(maps[i]->cast("kolm::sg::base_colormap"), nullptr);
  }
}

}  // namespace
