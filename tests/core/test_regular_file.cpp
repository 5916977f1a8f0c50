#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/regular_file.hpp"
#include "support/temp_dir.hpp"

namespace {

// A FIFO with no writer would block an ordinary open for ever; a directory
// or a device would be read as garbage. Only regular files open.
TEST(regular_file, only_regular_files_open_and_nothing_blocks) {
  pw::test::temp_dir dir;
  dir.write("a.txt", "user:secret\n");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(dir.file("a.txt").c_str(), dir.file("link").c_str()), 0);
  struct row {
    std::string path;
    bool opens;
    std::string reason;
  };
  const row rows[] = {
      {dir.file("a.txt"), true, ""},
      {dir.file("link"), true, ""},  // a link to a regular file is that file
      {dir.file("fifo"), false, "not a regular file"},
      {dir.path(), false, "not a regular file"},
      {"/dev/zero", false, "not a regular file"},
      {dir.file("missing"), false, "No such file or directory"},
  };
  for (const row& r : rows) {
    std::string reason;
    int fd = kolm::open_regular_file(r.path, reason);
    EXPECT_EQ(fd >= 0, r.opens) << r.path;
    EXPECT_EQ(reason, r.reason) << r.path;
    if (fd >= 0) ::close(fd);
    FILE* f = kolm::fopen_regular_file(r.path, reason);
    EXPECT_EQ(f != nullptr, r.opens) << r.path;
    if (f) std::fclose(f);
  }
}

TEST(regular_file, read_whole_file_within_its_bound) {
  pw::test::temp_dir dir;
  dir.write("a.txt", "0123456789");
  std::string content, reason;
  EXPECT_TRUE(kolm::read_regular_file(dir.file("a.txt"), 10, content, reason));
  EXPECT_EQ(content, "0123456789");
  EXPECT_FALSE(kolm::read_regular_file(dir.file("a.txt"), 9, content, reason));
  EXPECT_EQ(reason, "larger than 9 bytes");
  EXPECT_TRUE(content.empty());
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(kolm::read_regular_file(dir.file("fifo"), 10, content, reason));
  EXPECT_EQ(reason, "not a regular file");
}

}  // namespace
