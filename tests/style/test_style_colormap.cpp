// Named colours: the default table, colour texts resolved against tables,
// and the colour texts of the input panels.
#include "style/style_colormap.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

namespace sg = kolm::sg;
using kolm::colorf;

// The comparison allows a few units in the last place, enough for the conversion of the decimal
// constants. The last argument names the failing row.
void expect_color(const colorf& c, float r, float g, float b, const std::string& what) {
  EXPECT_FLOAT_EQ(c.r(), r) << what;
  EXPECT_FLOAT_EQ(c.g(), g) << what;
  EXPECT_FLOAT_EQ(c.b(), b) << what;
}

// The table must be stored under this key, because names without a slash are looked up there.
sg::style_colormaps default_only() {
  sg::style_colormaps cmaps;
  cmaps[sg::style_default_colormap::s_default()] = sg::style_default_colormap();
  return cmaps;
}

TEST(style_color, default_made_is_nameless_black) {
  sg::style_color c;
  EXPECT_EQ(c.first, "");
  expect_color(c.second, 0, 0, 0, "default");
}

// 65 distinct keys with 0 as the smallest and 64 as the largest leave no gap between them.
TEST(default_colormap, holds_65_colours_at_0_to_64) {
  sg::style_default_colormap cmap;
  ASSERT_EQ(cmap.size(), 65u);
  EXPECT_EQ(cmap.begin()->first, 0u);
  EXPECT_EQ(cmap.rbegin()->first, 64u);
  EXPECT_EQ(sg::style_default_colormap::s_default(), "default");
  // Equal addresses show that one lasting string is returned by reference, not a fresh copy for
  // each call.
  EXPECT_EQ(&sg::style_default_colormap::s_default(), &sg::style_default_colormap::s_default());
  struct row {
    unsigned int index;
    const char* name;
    float r, g, b;
  };
  const row rows[] = {
      {0, "aquamarine", 0.496101f, 0.996109f, 0.828138f},
      {2, "black", 0, 0, 0},
      {12, "navyblue", 0, 0, 0.500008f},
      {13, "navy", 0, 0, 0.500008f},
      {35, "dimgrey", 0.410163f, 0.410163f, 0.410163f},
      {36, "lightgrey", 0.824231f, 0.824231f, 0.824231f},
      {37, "grey", 0.750011f, 0.750011f, 0.750011f},
      {47, "red", 1, 0, 0},
      {62, "white", 1, 1, 1},
      {64, "greenyellow", 0.675792f, 0.996109f, 0.18359f},
  };
  for (const row& r : rows) {
    const sg::style_color& c = cmap.at(r.index);
    EXPECT_EQ(c.first, r.name) << r.index;
    expect_color(c.second, r.r, r.g, r.b, r.name);
  }
  // The table spells the word with an e throughout, which is why "gray" is not found further down.
  for (const auto& e : cmap) EXPECT_EQ(e.second.first.find("gray"), std::string::npos) << e.second.first;
}

// The new key is the number of entries, not the highest key plus one. With keys 0, 1 and 5 the
// count is 3, so "new" goes to 3 and not to 6.
TEST(colormap, add_stores_under_the_entry_count) {
  sg::style_colormap cmap;
  cmap.add(sg::style_color("a", 1, 0, 0));
  cmap.add(sg::style_color("b", 0, 1, 0));
  EXPECT_EQ(cmap.at(1).first, "b");
  cmap[5] = sg::style_color("f", 0, 0, 1);
  cmap.add(sg::style_color("new", 0.5f, 0.5f, 0.5f));
  ASSERT_EQ(cmap.size(), 4u);
  EXPECT_EQ(cmap.at(3).first, "new");
  // three entries again would land on index 3: replaced, not appended
  sg::style_colormap gaps;
  gaps[0] = sg::style_color("x", 0, 0, 0);
  gaps[2] = sg::style_color("y", 0, 0, 0);
  // Two entries at 0 and 2 give the key 2, which is taken: "y" is lost and the size stays 2.
  gaps.add(sg::style_color("z", 1, 1, 1));
  ASSERT_EQ(gaps.size(), 2u);
  EXPECT_EQ(gaps.at(2).first, "z");
}

// A text is a name, a table and a name, a hash with six digits, or three numbers. The table ends
// at the last slash, so "a/b/red" means "red" in "a/b". Letters that are no hex digits end the
// number of their pair: "fz" is 15 and "zz" is 0. Numbers are not clamped to 0 to 1, and blanks
// are ignored around numbers but count in a name.
TEST(find_color, texts_and_results) {
  sg::style_colormaps cmaps = default_only();
  sg::style_colormap other;
  other.add(sg::style_color("red", 0.1f, 0.2f, 0.3f));
  other.add(sg::style_color("", 0.4f, 0.5f, 0.6f));
  cmaps["a/b"] = other;
  cmaps["red"] = other;
  struct row {
    const char* text;
    bool found;
    float r, g, b;
  };
  const float grey = 0.750011f;
  const row rows[] = {
      {"grey", true, grey, grey, grey},
      {"default/grey", true, grey, grey, grey},
      {"0.750011 0.750011 0.750011", true, grey, grey, grey},
      {"Grey", false, 0, 0, 0},
      {"gray", false, 0, 0, 0},
      {"nosuch/red", false, 0, 0, 0},
      {"default/", false, 0, 0, 0},
      {"red/", true, 0.4f, 0.5f, 0.6f},  // the table "red" has a nameless entry
      {"a/b/red", true, 0.1f, 0.2f, 0.3f},
      {"#ff8000", true, 1, 128 / 255.0f, 0},
      {"#FF8000", true, 1, 128 / 255.0f, 0},
      {"#000000", true, 0, 0, 0},
      {"#zz0000", true, 0, 0, 0},
      {"#f00000", true, 240 / 255.0f, 0, 0},  // "f0": both digits
      {"#fz0000", true, 15 / 255.0f, 0, 0},
      {"#ff800", false, 0, 0, 0},
      {"#ff80000", false, 0, 0, 0},
      {"1 0.5 0", true, 1, 0.5f, 0},
      {"  1  0.5 0 ", true, 1, 0.5f, 0},
      {"2 -1 0", true, 2, -1, 0},
      {"1 0", false, 0, 0, 0},
      {"1 0 0 red", false, 0, 0, 0},
      {"1 x 0", false, 0, 0, 0},
      {" red", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const row& r : rows) {
    // A failed lookup must leave the caller's colour alone, so each row starts from a known value
    // that the failure branch compares with.
    colorf c(0.25f, 0.25f, 0.25f);
    EXPECT_EQ(sg::find_color(cmaps, r.text, c), r.found) << r.text;
    if (r.found)
      expect_color(c, r.r, r.g, r.b, r.text);
    else
      expect_color(c, 0.25f, 0.25f, 0.25f, r.text);
  }
}

// Hash texts and number texts carry their own values and work with no table at all, while names
// fail even with the "default/" prefix.
TEST(find_color, names_need_the_default_table) {
  sg::style_colormaps none;
  colorf c(0.25f, 0.25f, 0.25f);
  EXPECT_FALSE(sg::find_color(none, "grey", c));
  EXPECT_FALSE(sg::find_color(none, "default/grey", c));
  EXPECT_TRUE(sg::find_color(none, "#ffffff", c));
  expect_color(c, 1, 1, 1, "#ffffff");
  EXPECT_TRUE(sg::find_color(none, "0 0 1", c));
  expect_color(c, 0, 0, 1, "0 0 1");
}

// A fourth word is allowed as a name for the reader and has no effect on the values.
TEST(entries_color, reads_three_or_four_words) {
  const float grey = 0.750011f;
  float r = 9, g = 9, b = 9;
  EXPECT_TRUE(kolm::entries_color<float>("0.750011 0.750011 0.750011", r, g, b));
  expect_color(colorf(r, g, b), grey, grey, grey, "three");
  EXPECT_TRUE(kolm::entries_color<float>("1 0.5 0 orange", r, g, b));
  expect_color(colorf(r, g, b), 1, 0.5f, 0, "with name");

  // Here r, g and b are the values left behind after a refusal. Unlike find_color, this function
  // may have written some of them already.
  struct row {
    const char* text;
    float r, g, b;
  };
  // The number of words is checked first, so "1 2" and "1 2 3 4 5" touch nothing. After that the
  // words convert one by one: "1 x 0" stores 1, then 0 for the word that failed, and stops before
  // the third.
  const row refused[] = {
      {"1 2 3 4 5", 9, 9, 9},   {"1 2", 9, 9, 9}, {"", 9, 9, 9}, {"1 x 0", 1, 0, 9},  // written as they convert
      {"1 2.5x 0", 1, 2.5f, 9},  // the number read before the trailing characters
  };
  for (const row& w : refused) {
    r = g = b = 9;
    EXPECT_FALSE(kolm::entries_color<float>(w.text, r, g, b)) << w.text;
    expect_color(colorf(r, g, b), w.r, w.g, w.b, w.text);
  }
}

}  // namespace
