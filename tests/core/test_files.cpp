/*
 * Checks the file helpers against real files in temporary directories: naming and creating
 * temporary files, listing directories, selecting files by pattern, and reading a limited number
 * of lines. tmpname only proposes a free name, while create_tmpfile also makes the file, so the
 * tests for both plant files under the counted names, which hold the process id. Several outputs
 * are filled with stale values first, because a failing call must clear them. One test lowers the
 * process's descriptor limit and has to restore it before anything else opens a file.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/dir.hpp"
#include "core/file.hpp"
#include "core/tmpname.hpp"
#include "support/temp_dir.hpp"

namespace {

using strings = std::vector<std::string>;

std::string pid() { return std::to_string(::getpid()); }

// lstat looks at the link itself, so a dangling symbolic link counts as existing.
bool exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// Directory listings come in no fixed order, so both sides are sorted before comparing.
strings sorted(strings v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(tmpname, Naming) {
  pw::test::temp_dir s;
  std::string name;
  ASSERT_TRUE(kolm::tmpname(s.path() + "/", "kolm_base_cache_", ".png", name));
  EXPECT_EQ(name, s.path() + "/kolm_base_cache_" + pid() + "_000.png");
  EXPECT_FALSE(exists(name));  // nothing is created

  ASSERT_TRUE(s.write("kolm_base_cache_" + pid() + "_000.png", ""));
  ASSERT_TRUE(s.write("kolm_base_cache_" + pid() + "_001.png", ""));
  ASSERT_TRUE(kolm::tmpname(s.path() + "/", "kolm_base_cache_", ".png", name));
  EXPECT_EQ(name, s.path() + "/kolm_base_cache_" + pid() + "_002.png");

  // the directory is used as given, without an added separator
  ASSERT_TRUE(kolm::tmpname("/tmp", "kolm_base_cache_", ".png", name));
  // Only the start is compared, since the number depends on what /tmp already holds.
  EXPECT_EQ(name.find("/tmpkolm_base_cache_" + pid() + "_"), 0u);

  // An empty directory means /tmp/, while "." gives a bare name with no directory part.
  ASSERT_TRUE(kolm::tmpname("", "kolm_t_", "", name));
  EXPECT_EQ(name.find("/tmp/kolm_t_" + pid() + "_"), 0u);

  ASSERT_TRUE(kolm::tmpname(".", "kolm_t_", ".x", name));
  EXPECT_EQ(name.find("kolm_t_" + pid() + "_"), 0u);
}

TEST(tmpname, AllTaken) {
  pw::test::temp_dir s;
  char num[16];
  // Takes 000 to 999, the whole range of the counter, so that no name is left.
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(num, sizeof(num), "%03d", i);
    ASSERT_TRUE(s.write("t_" + pid() + "_" + num, ""));
  }
  std::string name = "stale";
  EXPECT_FALSE(kolm::tmpname(s.path() + "/", "t_", "", name));
  EXPECT_EQ(name, "");
}

// Whoever can write in the directory can plant all 1,000 counted names;
// the file is then made under a random name instead of failing.
TEST(create_tmpfile, RandomNamesOnceAllCountedNamesAreTaken) {
  struct row {
    std::string prefix, suffix;
    bool with_fd;
  };
  const row rows[] = {
      {"pagewatch_", "_orv1.png", false},
      {"pagewatch_", "_orv1.png", true},
      {"t_", "", false},
  };
  for (const row& r : rows) {
    pw::test::temp_dir s;
    const std::string head = s.path() + "/" + r.prefix + pid() + "_";
    char num[16];
    for (int i = 0; i < 1000; ++i) {
      std::snprintf(num, sizeof(num), "%03d", i);
      ASSERT_TRUE(s.write(r.prefix + pid() + "_" + num + r.suffix, "planted"));
    }
    std::string a, b;
    int fd = -1;
    ASSERT_TRUE(kolm::create_tmpfile(s.path() + "/", r.prefix, r.suffix, a, r.with_fd ? &fd : nullptr)) << r.suffix;
    ASSERT_TRUE(kolm::create_tmpfile(s.path() + "/", r.prefix, r.suffix, b));
    EXPECT_NE(a, b);
    for (const std::string& n : {a, b}) {
      // The random part has six characters where a counted one has three, so the length alone
      // tells them apart.
      ASSERT_EQ(n.size(), head.size() + 6 + r.suffix.size()) << n;
      EXPECT_EQ(n.compare(0, head.size(), head), 0) << n;
      EXPECT_EQ(n.compare(n.size() - r.suffix.size(), r.suffix.size(), r.suffix), 0) << n;
      struct stat st;
      ASSERT_EQ(::lstat(n.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      EXPECT_EQ(st.st_size, 0);  // a new file, not a planted one
    }
    // Writing through fd and finding 3 bytes under the name a proves that both refer to the same
    // file.
    if (r.with_fd) {
      ASSERT_GE(fd, 0);
      EXPECT_EQ(::write(fd, "abc", 3), 3);
      EXPECT_EQ(::close(fd), 0);
      struct stat st;
      ASSERT_EQ(::stat(a.c_str(), &st), 0);
      EXPECT_EQ(st.st_size, 3);
    }
  }
}

TEST(create_tmpfile, ExclusiveAndPrivate) {
  pw::test::temp_dir s;
  const std::string head = s.path() + "/c_" + pid() + "_";

  std::string a, b;
  ASSERT_TRUE(kolm::create_tmpfile(s.path() + "/", "c_", ".tmp", a));
  EXPECT_EQ(a, head + "000.tmp");
  struct stat st;
  ASSERT_EQ(::stat(a.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);

  // a name already created is never handed out again
  ASSERT_TRUE(kolm::create_tmpfile(s.path() + "/", "c_", ".tmp", b));
  EXPECT_EQ(b, head + "001.tmp");

  // a planted symbolic link is not followed: the next name is taken
  const std::string target = s.file("target");
  // The link dangles, so a create that followed it would make target; the check below that target
  // does not exist shows that this did not happen.
  ASSERT_EQ(::symlink(target.c_str(), (head + "002.tmp").c_str()), 0);
  int fd = -1;
  std::string c;
  ASSERT_TRUE(kolm::create_tmpfile(s.path() + "/", "c_", ".tmp", c, &fd));
  EXPECT_EQ(c, head + "003.tmp");
  EXPECT_FALSE(exists(target));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::write(fd, "abc", 3), 3);
  EXPECT_EQ(::close(fd), 0);
  ASSERT_EQ(::stat(c.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 3);

  // a directory that does not exist fails at once
  std::string d = "stale";
  fd = 7;
  EXPECT_FALSE(kolm::create_tmpfile(s.file("none") + "/", "c_", "", d, &fd));
  EXPECT_EQ(d, "");
  EXPECT_EQ(fd, -1);
}

TEST(dir_entries, NamesAndPaths) {
  pw::test::temp_dir s;
  ASSERT_TRUE(s.write("f1", ""));
  ASSERT_TRUE(s.mkdir("sub"));
  ASSERT_EQ(::symlink(s.file("gone").c_str(), s.file("broken").c_str()), 0);

  strings names{"stale"};
  ASSERT_TRUE(kolm::dir::entries(s.path(), names, false));
  EXPECT_EQ(sorted(names), (strings{".", "..", "f1", "sub"}));  // the broken link cannot be examined
  ASSERT_TRUE(kolm::dir::entries(s.path(), names, true));
  EXPECT_EQ(sorted(names), sorted({s.path() + "/.", s.path() + "/..", s.file("f1"), s.file("sub")}));

  names = {"stale"};
  EXPECT_FALSE(kolm::dir::entries(s.file("f1"), names, false));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(kolm::dir::entries(s.file("nothing"), names, false));
  EXPECT_TRUE(names.empty());

  // dirs leaves out the . and .. entries that entries reports, along with plain files.
  ASSERT_TRUE(kolm::dir::dirs(s.path(), names, false));
  EXPECT_EQ(names, (strings{"sub"}));
  ASSERT_TRUE(kolm::dir::dirs(s.path(), names, true));
  EXPECT_EQ(names, (strings{s.file("sub")}));
  EXPECT_FALSE(kolm::dir::dirs(s.file("f1"), names, true));
  EXPECT_TRUE(names.empty());
}

TEST(get_files, PatternsAndDirectories) {
  pw::test::temp_dir s;
  ASSERT_TRUE(s.mkdir("a"));
  ASSERT_TRUE(s.mkdir("b"));
  for (const char* f : {"a/x.png", "a/x.png.old", "a/y.jpg", "a/z.txt", "b/w.png"}) ASSERT_TRUE(s.write(f, ""));

  std::ostringstream out;
  strings files{"stale"};
  // Directories are separated by colons. An empty item, a missing path and a plain file are
  // skipped without a message or a failure.
  const std::string dirs = s.file("a") + "::" + s.file("missing") + ":" + s.file("a/z.txt") + ":" + s.file("b");
  // Patterns are separated by newlines and match anywhere in the name, so .png also selects
  // x.png.old. The empty pattern between the two newlines must not match, or z.txt would be
  // listed.
  EXPECT_TRUE(kolm::get_files(out, dirs, ".png\n\n.jpg", files));
  EXPECT_EQ(sorted(files), sorted({s.file("a/x.png"), s.file("a/x.png.old"), s.file("a/y.jpg"), s.file("b/w.png")}));
  EXPECT_EQ(out.str(), "");

  // two patterns in one name, and a directory named twice: each path once
  EXPECT_TRUE(kolm::get_files(out, s.file("a") + ":" + s.file("a"), "x.\n.png", files));
  EXPECT_EQ(sorted(files), sorted({s.file("a/x.png"), s.file("a/x.png.old")}));

  // The pattern * selects a file whose name holds no star, whereas the empty pattern list below
  // selects nothing.
  EXPECT_TRUE(kolm::get_files(out, s.file("b"), "*", files));
  EXPECT_EQ(files, (strings{s.file("b/w.png")}));

  EXPECT_TRUE(kolm::get_files(out, s.file("b"), "", files));
  EXPECT_TRUE(files.empty());

  // a directory that exists but cannot be opened: no descriptor left. The
  // sanitizer's type check of the stream needs descriptors the first time it
  // meets a type, so it meets it here first.
  out << "x" << std::endl;
  out.str("");
  // dup returns the lowest free number. With the limit set to that number every lower one is in
  // use, so no new descriptor can be opened: if 0 to 4 are taken, dup gives 5 and the limit allows
  // only 0 to 4.
  int lowest_free = ::dup(0);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit tight = saved;
  tight.rlim_cur = rlim_t(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  // y would match y.jpg in a, so the empty result comes from the failed opening. A failure on b
  // does not stop the scan, and a is reported too.
  bool ok = kolm::get_files(out, s.file("b") + ":" + s.file("a"), "y", files);
  // Restored before the results are checked, so that failure reports and the later cleanup can
  // open files again.
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(files.empty());
  EXPECT_EQ(out.str(), "kolm::get_files : can't get entries of directory \"" + s.file("b") + "\".\n" +
                           "kolm::get_files : can't get entries of directory \"" + s.file("a") + "\".\n");
}

TEST(read_num, Lines) {
  pw::test::temp_dir s;
  ASSERT_TRUE(s.write("three", "one\ntwo\nthree"));
  ASSERT_TRUE(s.write("crlf", "a\r\nb\r\n\r\nc\r"));
  ASSERT_TRUE(s.write("empty", ""));
  ASSERT_TRUE(s.write("long", std::string(70000, 'x') + "\nend\n"));

  strings lines{"stale"};
  ASSERT_TRUE(kolm::file::read_num(s.file("three"), 1, lines));
  EXPECT_EQ(lines, (strings{"one"}));
  ASSERT_TRUE(kolm::file::read_num(s.file("three"), 10, lines));
  EXPECT_EQ(lines, (strings{"one", "two", "three"}));
  ASSERT_TRUE(kolm::file::read_num(s.file("three"), 0, lines));
  EXPECT_TRUE(lines.empty());
  ASSERT_TRUE(kolm::file::read_num(s.file("crlf"), 10, lines));
  // A carriage return is removed only together with a newline after it, so the last line, which
  // has none, keeps its own.
  EXPECT_EQ(lines, (strings{"a", "b", "", "c\r"}));
  ASSERT_TRUE(kolm::file::read_num(s.file("empty"), 10, lines));
  EXPECT_TRUE(lines.empty());
  ASSERT_TRUE(kolm::file::read_num(s.file("long"), 10, lines));
  ASSERT_EQ(lines.size(), 3u);
  // A line is cut after 65535 characters, and the rest, 70000 - 65535 = 4465, becomes an entry of
  // its own.
  EXPECT_EQ(lines[0], std::string(65535, 'x'));
  EXPECT_EQ(lines[1], std::string(70000 - 65535, 'x'));
  EXPECT_EQ(lines[2], "end");

  lines = {"stale"};
  EXPECT_FALSE(kolm::file::read_num(s.file("none"), 10, lines));
  EXPECT_TRUE(lines.empty());
}

// A finder that joins its directory and the name without looking at the disk, so find succeeds for
// any name.
class path_finder : public kolm::file::finder {
 public:
  explicit path_finder(std::string dir) : m_dir(std::move(dir)) {}
  // The caller owns the copy and must delete it.
  finder* copy() const override { return new path_finder(m_dir); }
  bool find(const std::string& name, std::string& path) override {
    path = m_dir + "/" + name;
    return true;
  }

 private:
  std::string m_dir;
};

TEST(finder, CopyGivesTheSameKind) {
  path_finder f("/d");
  kolm::file::finder* c = f.copy();
  std::string p;
  EXPECT_TRUE(c->find("n", p));
  EXPECT_EQ(p, "/d/n");
  delete c;
}

}  // namespace
