/*
 * Checks how a program's directory is worked out from its argv[0], how a value is appended to a
 * list held in an environment variable, and which resource directory is chosen. These tests change
 * process-wide state, the working directory and environment variables, so saved_state records it
 * first and puts it back on scope exit. Outputs are mostly preset to "stale", so a call that fails
 * without clearing them is noticed.
 */
#include "core/program.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace {

// Restores the working directory and a variable on exit.
class saved_state {
 public:
  explicit saved_state(const char* var) : m_var(var) {
    char buf[4096];
    if (::getcwd(buf, sizeof(buf))) m_cwd = buf;
    const char* v = std::getenv(var);
    // Tells an unset variable from one set to the empty string, so the destructor can restore
    // either state.
    m_had = v != nullptr;
    if (v) m_value = v;
  }
  // Locals are destroyed in reverse order, so where this is declared before a temp_dir, the
  // working directory is restored after the temporary directory object has gone. If getcwd failed
  // at the start, m_cwd is empty and no chdir is tried.
  ~saved_state() {
    if (!m_cwd.empty() && ::chdir(m_cwd.c_str()) != 0) std::perror("chdir");
    if (m_had)
      ::setenv(m_var.c_str(), m_value.c_str(), 1);
    else
      ::unsetenv(m_var.c_str());
  }

 private:
  std::string m_var, m_cwd, m_value;
  bool m_had = false;
};

std::string cwd() {
  char buf[4096];
  return ::getcwd(buf, sizeof(buf)) ? buf : "";
}

TEST(program_path, DirectoryPart) {
  saved_state keep("PATH");
  pw::test::temp_dir s;
  ASSERT_EQ(::chdir(s.path().c_str()), 0);
  // Taken from getcwd instead of s.path(), since the two can differ when the temporary path goes
  // through a symbolic link.
  const std::string here = cwd();

  struct path_case {
    std::string argv0;
    bool ok;
    std::string dir;
  };
  // A relative name is joined to the working directory without being simplified, so "./prog" gives
  // here + "/.". A drive letter or a leading backslash counts as absolute, but "dir\prog" is
  // relative.
  const path_case cases[] = {
      {"/usr/bin/prog", true, "/usr/bin"},
      {"/prog", true, "/"},
      {"bin/prog", true, here + "/bin"},
      {"./prog", true, here + "/."},
      {".", true, here + "/."},
      {"..", true, here + "/.."},
      {"C:\\dir\\prog", true, "C:\\dir"},
      {"\\dir\\prog", true, "\\dir"},
      {"dir\\prog", true, here + "/dir"},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(kolm::program_path(c.argv0, out), c.ok) << c.argv0;
    EXPECT_EQ(out, c.dir) << c.argv0;
  }
}

TEST(program_path, SearchesPath) {
  saved_state keep("PATH");
  pw::test::temp_dir s;
  s.mkdir("a");
  s.mkdir("b");
  s.mkdir("rel");
  s.write("b/pw_prog", "");
  s.write("rel/pw_rel", "");
  ASSERT_EQ(::chdir(s.path().c_str()), 0);
  const std::string here = cwd();

  ::setenv("PATH", (":/nonexistent::" + s.path() + "/a:" + s.path() + "/b:rel").c_str(), 1);
  // PATH holds empty entries, a directory that doesn't exist and "a" without the program, all of
  // which must be passed over before "b" matches. The last entry, "rel", is relative, so its
  // result is joined to the working directory.
  std::string out;
  EXPECT_TRUE(kolm::program_path("pw_prog", out));
  EXPECT_EQ(out, s.path() + "/b");
  EXPECT_TRUE(kolm::program_path("pw_rel", out));
  EXPECT_EQ(out, here + "/rel");
  out = "stale";
  EXPECT_FALSE(kolm::program_path("pw_missing", out));
  EXPECT_EQ(out, "");

  ::unsetenv("PATH");
  out = "stale";
  EXPECT_FALSE(kolm::program_path("pw_prog", out));
  EXPECT_EQ(out, "");
}

TEST(program_path, UnreadableWorkingDirectory) {
  saved_state keep("PATH");
  pw::test::temp_dir gone;
  ASSERT_EQ(::chdir(gone.path().c_str()), 0);
  ASSERT_EQ(::rmdir(gone.path().c_str()), 0);  // getcwd fails in a removed directory
  std::string out = "stale";
  EXPECT_FALSE(kolm::program_path("bin/prog", out));
  EXPECT_EQ(out, "");
  // An absolute name doesn't need the working directory, so it still succeeds where "bin/prog"
  // failed.
  EXPECT_TRUE(kolm::program_path("/abs/prog", out));
  EXPECT_EQ(out, "/abs");
}

TEST(env_append, Table) {
  const char* var = "KOLM_TEST_ENV_APPEND";
  saved_state keep(var);
  struct env_case {
    bool set;
    std::string before, value, sep, after;
  };
  // The value ends up last and once: earlier copies are removed, so "/b:/a:/b" becomes "/a:/b".
  // Empty entries go too, and a separator may be longer than one character.
  const env_case cases[] = {
      {true, "/a:/b:/c", "/b", ":", "/a:/c:/b"},
      {false, "", "/b", ":", "/b"},
      {true, "", "/b", ":", "/b"},
      {true, "/b", "/b", ":", "/b"},
      {true, "::/a::/b:", "/b", ":", "/a:/b"},
      {true, "/b:/a:/b", "/b", ":", "/a:/b"},
      {true, "x;;y", "z", ";;", "x;;y;;z"},
  };
  for (const auto& c : cases) {
    if (c.set)
      ::setenv(var, c.before.c_str(), 1);
    else
      ::unsetenv(var);
    EXPECT_TRUE(kolm::env_append(var, c.value, c.sep)) << c.before;
    const char* now = std::getenv(var);
    // Stops the test here, because building a std::string from a null pointer is undefined.
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(std::string(now), c.after) << c.before;
  }
  ::setenv(var, "/a", 1);
  // repeated appends install the variable again without growing it
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(kolm::env_append(var, "/b", ":"));
  EXPECT_EQ(std::string(std::getenv(var)), "/a:/b");
}

TEST(env_append, BadNames) {
  EXPECT_FALSE(kolm::env_append("", "/b", ":"));
  EXPECT_FALSE(kolm::env_append("KOLM_A=B", "/b", ":"));
  // A name containing "=" must not end up setting the part before it.
  EXPECT_EQ(std::getenv("KOLM_A"), nullptr);
}

// The build tree's res/ first, then an installed prefix's share/pagewatch,
// then the configured directory; only directories count. Names relative to a
// private tree with p/bin as the executable's directory.
TEST(find_res_dir, FirstDirectoryInOrder) {
  struct res_case {
    const char* what;
    std::vector<std::string> dirs, files;
    std::string found;
  };
  const res_case cases[] = {
      {"all three: the build tree's", {"p/res", "p/share/pagewatch", "conf"}, {}, "p/bin/../res"},
      {"an installed prefix", {"p/share/pagewatch", "conf"}, {}, "p/bin/../share/pagewatch"},
      {"only the configured one", {"conf"}, {}, "conf"},
      {"files of those names are not directories", {"conf"}, {"p/res", "p/share/pagewatch"}, "conf"},
      {"none", {}, {}, ""},
  };
  for (const auto& c : cases) {
    pw::test::temp_dir t;
    // p/share is made for every row, so share/pagewatch exists beneath it only when the row asks
    // for it.
    ASSERT_TRUE(t.mkdir("p") && t.mkdir("p/bin") && t.mkdir("p/share"));
    for (const auto& d : c.dirs) ASSERT_TRUE(t.mkdir(d)) << d;
    for (const auto& f : c.files) ASSERT_TRUE(t.write(f, "x")) << f;
    const std::string bin = t.file("p/bin"), conf = t.file("conf");
    std::string dir = "stale";
    std::vector<std::string> tried{"stale"};
    EXPECT_EQ(kolm::find_res_dir(bin, conf, dir, tried), !c.found.empty()) << c.what;
    EXPECT_EQ(dir, c.found.empty() ? "" : t.file(c.found)) << c.what;
    // The list is replaced, not extended, and names all three candidates in order even when the
    // first one matched.
    EXPECT_EQ(tried, (std::vector<std::string>{bin + "/../res", bin + "/../share/pagewatch", conf})) << c.what;
  }
}

TEST(find_res_dir, WithoutAnExecutableDirectoryOnlyTheConfiguredOne) {
  pw::test::temp_dir t;
  std::string dir;
  std::vector<std::string> tried;
  EXPECT_TRUE(kolm::find_res_dir("", t.path(), dir, tried));
  EXPECT_EQ(dir, t.path());
  EXPECT_EQ(tried, std::vector<std::string>{t.path()});
  // An empty directory argument adds no candidate, so with both empty nothing is tried and the
  // earlier result is cleared.
  EXPECT_FALSE(kolm::find_res_dir("", "", dir, tried));
  EXPECT_EQ(dir, "");
  EXPECT_TRUE(tried.empty());
}

}  // namespace
