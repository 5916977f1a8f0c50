/*
 * Checks how paths are shortened, how $NAME parts are filled in from the environment, and how a
 * file is looked up along a colon-separated list of directories. The tables run one call per row
 * and compare the result with the expected text. The lookup test builds a small temporary tree and
 * also compares the trace lines written to the stream it passes in.
 */
#include "core/path.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "support/temp_dir.hpp"

namespace {

TEST(dir_name, Table) {
  struct dir_case {
    std::string path;
    unsigned int n;
    std::string expected;
  };
  // The number is how many trailing components to drop: 2 takes "/a/b/c.xml" to "/a", and 9 stops
  // at the root instead of failing. A "." inside a path counts as a component, so "x/./y" needs 2
  // to reach "x".
  const dir_case cases[] = {
      {"/a/b/c.xml", 1, "/a/b"},
      {"/a/b/c.xml", 2, "/a"},
      {"/a/b/c.xml", 3, "/"},
      {"/a/b/c.xml", 9, "/"},
      {"/a/b/c.xml", 0, "/a/b/c.xml"},
      {"c.xml", 1, ""},
      {"/c.xml", 1, "/"},
      {"a\\b\\c", 1, "a\\b"},
      {"a/b\\c", 1, "a/b"},
      {"a\\b/c", 1, "a\\b"},
      {".", 1, "."},
      {"..", 5, ".."},
      {"a/", 1, "a"},
      {"", 1, ""},
      {"x/./y", 2, "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(kolm::dir_name(c.path, c.n), c.expected) << c.path << " x" << c.n;
}

// Sets variables for one test and unsets them at the end.
class expand_vars : public ::testing::Test {
 protected:
  void set(const char* name, const char* value) {
    ::setenv(name, value, 1);
    m_names.push_back(name);
  }
  // Unsets instead of restoring, so tests should use names that the environment doesn't already
  // hold.
  void TearDown() override {
    for (const auto& n : m_names) ::unsetenv(n.c_str());
  }
  std::vector<std::string> m_names;
};

TEST_F(expand_vars, Table) {
  set("KOLM_T_HOME", "/home/u");
  set("KOLM_T_A", "a1");
  set("KOLM_T_B", "b2");
  set("KOLM_T_IND", "$KOLM_T_A/in");
  set("KOLM_T_EMPTY", "");
  ::unsetenv("KOLM_T_NOPE");
  struct exp_case {
    std::string path;
    bool ok;
    std::string expected;
  };
  // Values are expanded again: KOLM_T_IND holds "$KOLM_T_A/in", so "$KOLM_T_IND/z" ends as
  // "a1/in/z". An unset name gives false and stays in the text, while parts expanded before it are
  // kept. A variable that is set but empty still succeeds.
  const exp_case cases[] = {
      {"$KOLM_T_HOME/x", true, "/home/u/x"},
      {"$KOLM_T_NOPE/x", false, "$KOLM_T_NOPE/x"},
      {"$KOLM_T_A\\$KOLM_T_B", true, "a1\\b2"},
      {"$KOLM_T_A/$KOLM_T_NOPE/y", false, "a1/$KOLM_T_NOPE/y"},
      {"/plain/path", true, "/plain/path"},
      {"$KOLM_T_IND/z", true, "a1/in/z"},
      {"p/$KOLM_T_EMPTY/q", true, "p//q"},
      {"$/x", false, "$/x"},
      {"$KOLM_T_A$KOLM_T_B/x", false, "$KOLM_T_A$KOLM_T_B/x"},  // the name runs to the next separator
  };
  for (const auto& c : cases) {
    std::string p = c.path;
    EXPECT_EQ(kolm::expand_vars(p), c.ok) << c.path;
    EXPECT_EQ(p, c.expected) << c.path;
  }
}

TEST_F(expand_vars, SelfReferenceEnds) {
  set("KOLM_T_SELF", "$KOLM_T_SELF/x");
  set("KOLM_T_P", "$KOLM_T_Q");
  set("KOLM_T_Q", "$KOLM_T_P");
  set("KOLM_T_TWICE", "$KOLM_T_TWICE/$KOLM_T_TWICE");
  // One variable naming itself, two naming each other, and one that doubles at each step. Only the
  // false result is fixed here, not the text left in p.
  for (const char* start : {"$KOLM_T_SELF", "$KOLM_T_P/y", "$KOLM_T_TWICE"}) {
    std::string p = start;
    EXPECT_FALSE(kolm::expand_vars(p)) << start;
  }
}

TEST(find_with_dirs, SearchOrderAndTraces) {
  pw::test::temp_dir s;
  ASSERT_TRUE(s.mkdir("a"));
  ASSERT_TRUE(s.mkdir("b"));
  ASSERT_TRUE(s.write("b/font.ttf", ""));
  ASSERT_TRUE(s.write("a/other.ttf", ""));

  std::ostringstream out;
  std::string path = "stale";
  const std::string list = s.file("a") + ":" + s.file("b");
  // Without the trace flag nothing is written, so the next call can reuse the stream and compare
  // its whole text.
  EXPECT_TRUE(kolm::find_with_dirs(out, list, "font.ttf", path, false));
  EXPECT_EQ(path, s.file("b/font.ttf"));
  EXPECT_EQ(out.str(), "");

  EXPECT_TRUE(kolm::find_with_dirs(out, list, "font.ttf", path, true));
  EXPECT_EQ(out.str(), "find_with_dirs : look for \"" + s.file("a/font.ttf") + "\" ...\n" +
                           "find_with_dirs : look for \"" + s.file("b/font.ttf") + "\" ...\n" +
                           "find_with_dirs : found \"" + s.file("b/font.ttf") + "\".\n");

  std::ostringstream out2;
  EXPECT_FALSE(kolm::find_with_dirs(out2, list, "missing.ttf", path, true));
  EXPECT_EQ(path, "");
  EXPECT_NE(out2.str().find("find_with_dirs : \"missing.ttf\" not found.\n"), std::string::npos);

  // an empty entry stands for the bare name, tried in its place
  std::ostringstream out3;
  EXPECT_TRUE(kolm::find_with_dirs(out3, ":" + s.file("b"), s.file("a/other.ttf"), path, true));
  EXPECT_EQ(path, s.file("a/other.ttf"));
  EXPECT_EQ(out3.str().find("find_with_dirs : look for \"" + s.file("a/other.ttf") + "\" ...\n"), 0u);

  std::ostringstream out4;
  path = "stale";
  EXPECT_FALSE(kolm::find_with_dirs(out4, "", "font.ttf", path, true));
  EXPECT_EQ(path, "");
  EXPECT_EQ(out4.str(), "find_with_dirs : \"font.ttf\" not found.\n");
}

}  // namespace
