/*
 * Checks how command-line words become name and value pairs, and what is read from them. Tests
 * build a kolm::args, through make or add, and then look at the pairs, query one by name, ask for
 * the document name or derive a window size. Outputs start with stale values, so a result that was
 * never written shows up.
 */
#include "core/args.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The pointer array lasts only as long as this call, so the tests rely on args keeping its own
// copies of the text.
kolm::args make(const std::vector<std::string>& argv) {
  std::vector<const char*> v;
  for (const auto& s : argv) v.push_back(s.c_str());
  return kolm::args(int(v.size()), v.data());
}

TEST(args, SplitsAtFirstEquals) {
  kolm::args a = make({"prog", "-ww=800", "k=a=b", "-verbose", "=v"});
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a.get_args()[0], kolm::args::arg("prog", ""));
  EXPECT_EQ(a.get_args()[1], kolm::args::arg("-ww", "800"));
  EXPECT_EQ(a.get_args()[2], kolm::args::arg("k", "a=b"));
  EXPECT_EQ(a.get_args()[3], kolm::args::arg("-verbose", ""));
  EXPECT_EQ(a.get_args()[4], kolm::args::arg("", "v"));
  EXPECT_TRUE(a.is_arg("prog"));
  EXPECT_TRUE(a.is_arg("-verbose"));
  EXPECT_FALSE(a.is_arg("-full_screen"));
  EXPECT_EQ(kolm::args(0, nullptr).size(), 0u);
}

TEST(args, FindTakesTheFirstMatch) {
  kolm::args a = make({"prog", "-x=1", "-x=2", "-n=20", "-bad=20 ", "-neg=-5", "-big=4294967296", "-e"});
  std::string s = "stale";
  EXPECT_TRUE(a.find("-x", s));
  EXPECT_EQ(s, "1");
  EXPECT_FALSE(a.find("-nope", s));
  EXPECT_EQ(s, "");

  struct num_case {
    const char* key;
    bool ok;
    unsigned int value;
  };
  // Each failure still writes v: "20 " keeps the digits read, 20, while a negative, too large,
  // empty or absent value gives 0.
  const num_case cases[] = {
      {"-n", true, 20},   {"-bad", false, 20}, {"-neg", false, 0},
      {"-big", false, 0}, {"-e", false, 0},    {"-nope", false, 0},
  };
  for (const auto& c : cases) {
    unsigned int v = 99;
    EXPECT_EQ(a.find(c.key, v), c.ok) << c.key;
    EXPECT_EQ(v, c.value) << c.key;
  }
}

TEST(args, AddWithAndWithoutStrip) {
  kolm::args a;
  // Stripping trims blanks and drops empty pieces, so "=c" becomes the name c and "==" adds
  // nothing. Only the first two pieces count: "x=y=z" gives x and y, where the constructor would
  // give y=z as the value.
  a.add({"a = 1", "b", "=c", "", "==", "x=y=z"}, true);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a.get_args()[0], kolm::args::arg("a", "1"));
  EXPECT_EQ(a.get_args()[1], kolm::args::arg("b", ""));
  EXPECT_EQ(a.get_args()[2], kolm::args::arg("c", ""));
  EXPECT_EQ(a.get_args()[3], kolm::args::arg("x", "y"));

  kolm::args b;
  b.add({"a = 1"}, false);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b.get_args()[0], kolm::args::arg("a ", " 1"));
}

TEST(args, DocumentIsTheLastPlainArgument) {
  struct file_case {
    std::vector<std::string> argv;
    bool ok;
    std::string name;
  };
  // Only the last word counts, and not the program name. It must have no leading dash and no
  // value; "a=" passes because its value is empty.
  const file_case cases[] = {
      {{"prog", "picture.png"}, true, "picture.png"},
      {{"prog"}, false, ""},
      {{"prog", "-verbose"}, false, ""},
      {{"prog", "a="}, true, "a"},
      {{"prog", "a=b"}, false, ""},
      {{"prog", "x.jpg", "-land"}, false, ""},
      {{"prog", "-land", "x.jpg"}, true, "x.jpg"},
  };
  for (const auto& c : cases) {
    std::string name = "stale";
    EXPECT_EQ(make(c.argv).file(name), c.ok) << c.argv.back();
    EXPECT_EQ(name, c.name) << c.argv.back();
  }
}

TEST(window_size, Ratios) {
  // the float constants are the exact fractions the sizes rely on
  EXPECT_EQ(double(1.4142858f), 11863889.0 / 8388608.0);
  // Both lie just above 99/70 and 70/99, so 700 gives 990 and 990 gives 700 even when the fraction
  // is cut off.
  EXPECT_EQ(double(0.7070707f), 5931339.0 / 8388608.0);
}

TEST(window_size, Table) {
  struct size_case {
    std::vector<std::string> argv;
    unsigned int w, h;
  };
  // One given side sets the other by ratio: 800 x 1.4142858 = 1131.4 gives 1131. Two given sides
  // are kept as they are, even with -land. A device name overrides -ww and -wh, a malformed number
  // counts as absent, and a height too large for 32 bits becomes the maximum.
  const size_case cases[] = {
      {{"prog"}, 700, 990},
      {{"prog", "-land"}, 990, 700},
      {{"prog", "-ww=800", "-land"}, 1131, 800},
      {{"prog", "-ww=800"}, 800, 1131},
      {{"prog", "-ww=700"}, 700, 990},
      {{"prog", "-wh=990"}, 700, 990},
      {{"prog", "-wh=1000"}, 707, 1000},
      {{"prog", "-wh=1000", "-land"}, 1000, 707},
      {{"prog", "-ww=500", "-wh=300", "-land"}, 500, 300},
      {{"prog", "-ww=500", "-wh=300"}, 500, 300},
      {{"prog", "-iPad", "-land"}, 1024, 768},
      {{"prog", "-SGS", "-iPhone4"}, 640, 960},
      {{"prog", "-iPhone"}, 320, 480},
      {{"prog", "-iPod=7", "-iPad"}, 320, 480},
      {{"prog", "-SGS"}, 480, 800},
      {{"prog", "-iPad", "-ww=10", "-wh=10"}, 768, 1024},
      {{"prog", "-ww=abc"}, 700, 990},
      {{"prog", "-ww=800x"}, 700, 990},
      {{"prog", "-ww=-700"}, 700, 990},
      {{"prog", "-ww=abc", "-wh=1000"}, 707, 1000},
      {{"prog", "-ww=4294967295"}, 4294967295u, 4294967295u},
  };
  for (const auto& c : cases) {
    unsigned int w = 1, h = 1;
    kolm::window_size_from_args(make(c.argv), w, h);
    std::string line;
    for (const auto& s : c.argv) line += s + " ";
    EXPECT_EQ(w, c.w) << line;
    EXPECT_EQ(h, c.h) << line;
  }
}

}  // namespace
