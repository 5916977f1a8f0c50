// The ROOT colour table: its indices and spot values of every family.
#include "style/style_ROOT_colormap.hpp"
#include "style/styles.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

namespace sg = kolm::sg;

// The set drops duplicates, so its size equals the table's only if no name occurs twice. Indices 0
// to 228 are filled without a gap, and the other 214 colours lie in separate blocks up to 923.
TEST(ROOT_colormap, holds_443_colours_with_unique_names) {
  sg::style_ROOT_colormap cmap;
  EXPECT_EQ(cmap.size(), 443u);
  std::set<std::string> names;
  for (const auto& e : cmap) names.insert(e.second.first);
  EXPECT_EQ(names.size(), 443u);
  for (unsigned int i = 0; i <= 228; ++i) EXPECT_EQ(cmap.count(i), 1u) << i;
  // These are holes between the blocks or just past the last one. A new colour placed there would
  // change the count of 443 as well.
  const unsigned int empty[] = {229, 300, 389, 405, 421, 437, 589, 605, 621, 637, 790, 924};
  for (unsigned int i : empty) EXPECT_EQ(cmap.count(i), 0u) << i;
  EXPECT_EQ(cmap.rbegin()->first, 923u);
  EXPECT_EQ(names.count("background_dark"), 0u);
}

// The texts reach the table through its name and a slash. The last row leaves the name out, and
// since no default table is registered here the lookup fails although the colour exists.
TEST(ROOT_colormap, spot_values) {
  sg::style_colormaps cmaps;
  cmaps["ROOT"] = sg::style_ROOT_colormap();
  struct row {
    const char* text;
    bool found;
    float r, g, b;
  };
  const float tiny = 1e-7f;
  const row rows[] = {
      {"ROOT/background", true, 1, 1, 1},
      {"ROOT/white", true, 0.999f, 0.999f, 0.999f},
      {"ROOT/editcol", true, 0.754f, 0.715f, 0.676f},
      {"ROOT/grey19", true, 0.95f, 0.95f, 0.95f},
      {"ROOT/Color50", true, 0.83f, 0.35f, 0.33f},
      {"ROOT/Color51", true, 0.573333f, 0, 1},
      {"ROOT/Color100", true, 1, 0, 0},
      {"ROOT/red_dark", true, 0.7f, 0, 0},
      {"ROOT/black_dark", true, 0, 0, 0},
      {"ROOT/red_bright", true, 1, 0.2f, 0.2f},
      {"ROOT/white_bright", true, 1, 1, 1},
      {"ROOT/Color201", true, 0.36f, 0.36f, 0.36f},
      {"ROOT/Color204", true, 0.84f, 0.84f, 0.84f},
      {"ROOT/Color205", true, 0.54f, 0.06f, 0.06f},
      {"ROOT/Color206", true, 0.72f, 0.08f, 0.08f},
      {"ROOT/Color207", true, 0.92f, 0.28f, 0.28f},
      {"ROOT/Color208", true, 0.94f, 0.46f, 0.46f},
      {"ROOT/kRed", true, 1, 0, 0},
      {"ROOT/kRed-10", true, 1, 0.8f, 0.8f},
      {"ROOT/kRed+4", true, 0.2f, 0, 0},
      {"ROOT/kRed+5", false, 0, 0, 0},
      {"ROOT/kYellow-10", true, 1, 1, 0.8f},
      {"ROOT/kCyan+4", true, 0, 0.2f, 0.2f},
      {"ROOT/kOrange", true, 1, 0.8f, 0},
      {"ROOT/kOrange-9", true, 1, 0.8f, 0.6f},
      {"ROOT/kOrange+10", true, 1, 0.2f, 0},
      {"ROOT/kPink+10", true, 1, 0, 0.6f},
      {"ROOT/kAzure", true, 0, 0.2f, 1},
      {"ROOT/kGray", true, 0.8f, 0.8f, 0.8f},
      {"ROOT/kGray+3", true, 0.2f, 0.2f, 0.2f},
      {"ROOT/kGray+4", false, 0, 0, 0},
      {"ROOT/grey", false, 0, 0, 0},
      {"kRed", false, 0, 0, 0},  // only through the table's name
  };
  for (const row& r : rows) {
    // Mid grey is none of the expected colours, so a lookup that reports success without writing
    // the colour is noticed.
    kolm::colorf c(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(sg::find_color(cmaps, r.text, c), r.found) << r.text;
    if (!r.found) continue;
    EXPECT_NEAR(c.r(), r.r, tiny + 1e-6f) << r.text;
    EXPECT_NEAR(c.g(), r.g, tiny + 1e-6f) << r.text;
    EXPECT_NEAR(c.b(), r.b, tiny + 1e-6f) << r.text;
  }
  kolm::colorf c100;
  ASSERT_TRUE(sg::find_color(cmaps, "ROOT/Color100", c100));
  // Tighter than the tolerance of the rows, 1.1e-6, but with room for a rounding remainder in
  // place of an exact 0.
  EXPECT_LT(c100.g(), tiny);
}

// Index 2 is already taken, so the call overwrites name and colour and the size stays at 443.
TEST(ROOT_colormap, new_TColor_replaces_an_entry) {
  sg::style_ROOT_colormap cmap;
  cmap.new_TColor(2, 0.5, 0.25, 0, "mine");
  EXPECT_EQ(cmap.size(), 443u);
  EXPECT_EQ(cmap.at(2).first, "mine");
  EXPECT_FLOAT_EQ(cmap.at(2).second.g(), 0.25f);
  EXPECT_EQ(cmap.at(400).first, "kYellow");
  // The number in the name is the distance from the index of kOrange: 791 with -9 and 810 with +10
  // both lead to 800.
  EXPECT_EQ(cmap.at(791).first, "kOrange-9");
  EXPECT_EQ(cmap.at(810).first, "kOrange+10");
}

// One style uses both tables: a text with the prefix goes to "ROOT" and a bare name to the default
// table. The stream stays empty, so neither lookup complained.
TEST(ROOT_colormap, read_through_the_database_once_registered) {
  std::ostringstream out;
  kolm::xml::styles db(out);
  db.colormaps[sg::style_default_colormap::s_default()] = sg::style_default_colormap();
  db.colormaps["ROOT"] = sg::style_ROOT_colormap();
  db.add_style("scene", {{"screen_color", "ROOT/kRed+4"}, {"grey", "grey"}});
  kolm::colorf c;
  EXPECT_TRUE(db.res_color("scene", "screen_color", c));
  EXPECT_FLOAT_EQ(c.r(), 0.2f);
  EXPECT_TRUE(db.res_color("scene", "grey", c));
  EXPECT_FLOAT_EQ(c.r(), 0.750011f);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
