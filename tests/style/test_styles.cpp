// The style database: aliases, first matches, typed lookups and their lines.
#include "style/styles.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

namespace sg = kolm::sg;
using kolm::xml::styles;

struct db : ::testing::Test {
  // Declared before s, which is constructed on it, so the stream outlives the database that writes
  // its messages there.
  std::ostringstream out;
  styles s{out};
  // Colour names are looked up in this table; a database without it cannot resolve even "grey", as
  // the last case of the colour test shows.
  void SetUp() override { s.colormaps[sg::style_default_colormap::s_default()] = sg::style_default_colormap(); }
};

// The list keeps its order and may hold one name twice, which is why the duplicates are pushed
// directly. From a, s(first), s(second), adding "s" rewrites index 1 as a whole and leaves index 2
// alone, and the new name "b" goes to the end, giving four entries.
TEST_F(db, add_style_replaces_the_first_in_place) {
  s.add_style("a", {{"k", "1"}});
  s.named_styles.push_back({"s", {{"k", "first"}}});
  s.named_styles.push_back({"s", {{"k", "second"}}});
  s.add_style("s", {{"k", "new"}, {"j", "2"}});
  s.add_style("b", {});
  ASSERT_EQ(s.named_styles.size(), 4u);
  EXPECT_EQ(s.named_styles[1].first, "s");
  EXPECT_EQ(s.named_styles[1].second, (styles::style_t{{"k", "new"}, {"j", "2"}}));
  EXPECT_EQ(s.named_styles[2].second, (styles::style_t{{"k", "second"}}));
  EXPECT_EQ(s.named_styles[3].first, "b");
  EXPECT_TRUE(s.named_styles[3].second.empty());
}

TEST_F(db, lookups_take_the_first_match_and_one_alias_step) {
  // The chain a, b, c is there to show that "a" stops at "b" and never reaches the existing style
  // "c".
  s.aliases = {{"a", "b"}, {"b", "c"}, {"s", "t"}};
  s.add_style("c", {{"n", "1"}});
  s.add_style("s", {{"n", "2"}});
  s.add_style("t", {{"n", "3"}, {"n", "4"}});
  // Starts at a value that no style holds, so a failed lookup that wrote to it would show.
  unsigned int n = 99;
  EXPECT_FALSE(s.res_value("a", "n", n));  // "b" only, which does not exist
  EXPECT_EQ(n, 99u);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(s.res_value("s", "n", n));  // the alias hides the style "s"
  EXPECT_EQ(n, 3u);                       // and the first of the two keys
  EXPECT_TRUE(s.res_value("c", "n", n));
  EXPECT_EQ(n, 1u);
  EXPECT_FALSE(s.res_value("nosuch", "n", n));
  EXPECT_EQ(out.str(), "");
}

TEST_F(db, typed_values_and_their_messages) {
  // Lookups below go through the alias "al", yet the expected messages name "st", the style it
  // resolves to.
  s.aliases = {{"al", "st"}};
  s.add_style("st", {{"yes", "yes"},
                     {"y", "y"},
                     {"u", "12"},
                     {"ux", "12x"},
                     {"ub", "12 "},
                     {"lead", " 12"},
                     {"neg", "-1"},
                     {"empty", ""},
                     {"grey", "grey"},
                     {"root", "ROOT/kRed"}});
  struct row {
    const char* key;
    bool is_bool;
    bool ok;
    unsigned int u;  // the unsigned value after the call (starts at 7)
    const char* line;
  };
  // A number may have blanks before it but must use up the whole text: " 12" gives 12, while "12x"
  // and "12 " are refused and leave the 7. For a bool row the u column is not read. A missing key
  // and an unconvertible value have different messages.
  const row rows[] = {
      {"yes", true, true, 0, ""},
      {"y", true, false, 0,
       "kolm::xml::styles::res_value : for key \"y\" not found in style \"st\". can't convert \"y\" to value.\n"},
      {"u", false, true, 12, ""},
      {"lead", false, true, 12, ""},
      {"ux", false, false, 7,
       "kolm::xml::styles::res_value : for key \"ux\" not found in style \"st\". can't convert \"12x\" to value.\n"},
      {"ub", false, false, 7,
       "kolm::xml::styles::res_value : for key \"ub\" not found in style \"st\". can't convert \"12 \" to value.\n"},
      // an unsigned value refuses a minus sign instead of wrapping around
      {"neg", false, false, 7,
       "kolm::xml::styles::res_value : for key \"neg\" not found in style \"st\". can't convert \"-1\" to value.\n"},
      {"empty", false, false, 7,
       "kolm::xml::styles::res_value : for key \"empty\" not found in style \"st\". can't convert \"\" to value.\n"},
      {"none", false, false, 7, "kolm::xml::styles::res_value : key \"none\" not found in style \"st\".\n"},
  };
  for (const row& r : rows) {
    // The stream accumulates, so it is emptied for each row to compare that row's message exactly,
    // including the empty one of a success.
    out.str("");
    if (r.is_bool) {
      // Starts false so that the true of an accepted row must come from the call.
      bool b = false;
      EXPECT_EQ(s.res_value("al", r.key, b), r.ok) << r.key;
      if (r.ok)
        EXPECT_TRUE(b);
      else
        EXPECT_FALSE(b);
    } else {
      unsigned int u = 7;
      EXPECT_EQ(s.res_value("al", r.key, u), r.ok) << r.key;
      EXPECT_EQ(u, r.u) << r.key;
    }
    EXPECT_EQ(out.str(), r.line) << r.key;
  }
}

TEST_F(db, colours_resolve_through_the_registered_tables) {
  s.add_style("st", {{"grey", "grey"}, {"root", "ROOT/kRed"}, {"bad", "nocolor"}});
  kolm::colorf c(0.5f, 0.5f, 0.5f);
  EXPECT_TRUE(s.res_color("st", "grey", c));
  EXPECT_FLOAT_EQ(c.r(), 0.750011f);
  EXPECT_FLOAT_EQ(c.b(), 0.750011f);
  // Put back to 0.5 after the successful lookup, so that the failures below can be seen to leave
  // the colour unchanged.
  c = kolm::colorf(0.5f, 0.5f, 0.5f);
  EXPECT_FALSE(s.res_color("st", "root", c));  // no "ROOT" table registered here
  EXPECT_FLOAT_EQ(c.r(), 0.5f);
  EXPECT_EQ(out.str(), "kolm::xml::styles::res_color : key \"root\" is not a color in style \"st\".\n");
  // Emptied once for the next two calls, whose messages are then expected together in call order.
  out.str("");
  EXPECT_FALSE(s.res_color("st", "bad", c));
  EXPECT_FALSE(s.res_color("st", "nokey", c));
  EXPECT_EQ(out.str(),
            "kolm::xml::styles::res_color : key \"bad\" is not a color in style \"st\".\n"
            "kolm::xml::styles::res_color : key \"nokey\" not found in style \"st\".\n");
  out.str("");
  // A missing style fails without a message, unlike a missing key in a style that exists.
  EXPECT_FALSE(s.res_color("nosuch", "grey", c));
  EXPECT_EQ(out.str(), "");

  // Built by hand on the same stream, so it lacks the table that SetUp registers for s.
  styles bare(out);
  bare.add_style("st", {{"grey", "grey"}});
  EXPECT_FALSE(bare.res_color("st", "grey", c));  // names need the "default" table
  // Still the 0.5 set before the "root" lookup, so none of the failed calls in between left
  // another red value.
  EXPECT_FLOAT_EQ(c.r(), 0.5f);
}

TEST_F(db, dump_prints_the_named_styles_only) {
  // The colour table from SetUp is already registered here, and it prints nothing.
  s.dump();
  EXPECT_EQ(out.str(), "");
  s.aliases = {{"a", "b"}};
  s.add_style("gui", {{"back_color", "0 0 1"}, {"image_buttons", "true"}});
  s.add_style("empty", {});
  s.dump();
  // Each style prints its name between two of these lines, then one line per entry with a leading
  // space; a style without entries still prints its heading.
  const std::string slashes = "/////////////////////////////////////\n";
  EXPECT_EQ(out.str(), slashes + "/// gui\n" + slashes + " back_color 0 0 1\n image_buttons true\n" + slashes +
                           "/// empty\n" + slashes);
}

}  // namespace
