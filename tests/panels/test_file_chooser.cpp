// The file chooser over private directories: the patterns offered, the files
// listed in order, the "empty" item, a directory named twice or holding a
// ":" in its name, one that cannot be listed and its message, the labels,
// choosing a file, copies and class answers.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "panel_parts.hpp"
#include "panels/file_list.hpp"
#include "panels/tarn/file_chooser.hpp"
#include "support/files.hpp"
#include "support/fonts.hpp"

using tarn::sg::file_chooser;
using strings = std::vector<std::string>;

namespace {

strings labels(const file_chooser& c) {
  strings r;
  for (const kolm::sg::list_item& i : c.items.values()) r.push_back(i.labels.empty() ? "" : i.labels[0]);
  return r;
}

// Chooses the item as the list's button would: copies of its callbacks in order.
int choose(file_chooser& c, std::size_t index) {
  kolm::sg::cbks list(c.items.values().at(index).cbks);  // the item list may change meanwhile
  return pw::test::run_copies(list);
}

// An owner callback that records the chooser's value when it runs.
class owner_cbk : public kolm::sg::cbk {
 public:
  owner_cbk(file_chooser& c, strings* seen) : m_chooser(&c), m_seen(seen) {}
  int action() override {
    m_seen->push_back(m_chooser->value.value());
    return 1;
  }
  kolm::sg::cbk* copy() const override { return new owner_cbk(*this); }

 private:
  file_chooser* m_chooser;
  strings* m_seen;
};

class chooser : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(s.path().empty());
    ASSERT_TRUE(s.write("a.jpg", ""));
    ASSERT_TRUE(s.write("b.png", ""));
    ASSERT_TRUE(s.write("c.png", ""));
  }
  pw::test::temp_dir s;
  std::ostringstream out;
};

}  // namespace

TEST_F(chooser, no_pattern_leaves_the_list_empty) {
  file_chooser c;
  c.dirs.add(s.path());
  c.initialize(out);
  EXPECT_TRUE(c.items.values().empty());
  EXPECT_EQ(out.str(), "");
}

TEST_F(chooser, one_pattern_lists_its_files_at_once_and_choosing_sets_the_path_then_runs_the_owner) {
  file_chooser c;
  c.exts.add(".jpg");
  c.dirs.add(s.path());
  strings seen;
  c.cbks.add(new owner_cbk(c, &seen));
  c.initialize(out);
  ASSERT_EQ(labels(c), strings{"a.jpg"});
  EXPECT_EQ(c.items.values()[0].cbks.callbacks().size(), 2u);
  EXPECT_EQ(choose(c, 0), 1);  // the path callback asks for no redraw, the owner's does
  EXPECT_EQ(c.value.value(), s.file("a.jpg"));
  EXPECT_EQ(seen, strings{s.file("a.jpg")});
  EXPECT_EQ(labels(c), strings{"a.jpg"});  // the items stay
}

TEST_F(chooser, two_patterns_are_offered_first) {
  file_chooser c;
  c.exts = strings{".jpg", ".png"};
  c.dirs.add(s.path());
  c.initialize(out);
  EXPECT_EQ(labels(c), (strings{".jpg", ".png"}));
  EXPECT_EQ(choose(c, 1), 1);
  strings files = labels(c);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (strings{"b.png", "c.png"}));
  EXPECT_EQ(c.start_item, 0u);
}

TEST_F(chooser, the_star_lists_every_entry_but_dot_and_dot_dot) {
  ASSERT_TRUE(s.mkdir("sub"));
  file_chooser c;
  c.exts.add("*");
  c.dirs.add(s.path());
  c.initialize(out);
  strings files = labels(c);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (strings{"a.jpg", "b.png", "c.png", "sub"}));
}

// The same directory under four names is listed once, under its first name.
TEST_F(chooser, a_directory_named_twice_is_listed_once) {
  ASSERT_EQ(::symlink(s.path().c_str(), s.file("link").c_str()), 0);
  file_chooser c;
  c.exts.add(".jpg");
  c.dirs = strings{s.path(), s.path(), s.path() + "/", s.path() + "/.", s.file("link")};
  c.initialize(out);
  ASSERT_EQ(labels(c), strings{"a.jpg"});
  choose(c, 0);
  EXPECT_EQ(c.value.value(), s.file("a.jpg"));
}

// The chooser lists only what it finds in the directories it was given: a
// ":" in a directory's name does not split it into two directories.
TEST_F(chooser, a_colon_in_a_directory_name_does_not_split_it) {
  ASSERT_TRUE(s.mkdir("x:y"));
  ASSERT_TRUE(s.write("x:y/inside.png", ""));
  ASSERT_TRUE(s.mkdir("y"));
  ASSERT_TRUE(s.write("y/outside.png", ""));
  std::vector<std::string> files;
  EXPECT_TRUE(kolm::list_files(out, strings{s.file("x:y")}, ".png", files));
  EXPECT_EQ(files, strings{s.file("x:y") + "/inside.png"});
  EXPECT_EQ(out.str(), "");
}

TEST_F(chooser, no_match_gives_empty_whose_press_starts_again) {
  file_chooser c;
  c.exts = strings{".gif", ".png"};
  c.dirs.add(s.path());
  c.initialize(out);
  choose(c, 0);
  ASSERT_EQ(labels(c), strings{"empty"});
  EXPECT_EQ(choose(c, 0), 1);
  EXPECT_EQ(labels(c), (strings{".gif", ".png"}));
  EXPECT_EQ(c.value.value(), "");
}

TEST_F(chooser, other_paths_are_skipped_and_an_unreadable_directory_has_its_line) {
  file_chooser c;
  c.exts.add(".png");
  c.dirs = strings{s.file("a.jpg"), s.file("missing"), "", s.path()};
  c.initialize(out);
  EXPECT_EQ(labels(c).size(), 2u);
  EXPECT_EQ(out.str(), "");

  // no descriptor left for opendir. The sanitizer's type check of the
  // stream needs descriptors the first time it meets a type, so it meets it
  // here first.
  out << "x" << std::endl;
  out.str("");
  const int lowest_free = ::dup(0);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  struct rlimit saved, tight;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  tight = saved;
  tight.rlim_cur = rlim_t(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  c.initialize(out);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(labels(c), strings{"empty"});
  EXPECT_EQ(out.str(), "kolm::get_files : can't get entries of directory \"" + s.path() + "\".\n");
}

// File names are data: a name that a shell would run is stored as it is,
// and choosing it runs nothing.
TEST_F(chooser, a_name_a_shell_would_run_is_only_stored) {
  const std::string name = "$(touch pwned);`touch pwned2`.png";
  ASSERT_TRUE(s.write(name, ""));
  file_chooser c;
  c.exts.add(name);
  c.dirs.add(s.path());
  c.initialize(out);
  ASSERT_EQ(labels(c), strings{name});
  choose(c, 0);
  EXPECT_EQ(c.value.value(), s.path() + "/" + name);
  EXPECT_FALSE(pw::test::exists("pwned"));
  EXPECT_FALSE(pw::test::exists(s.file("pwned")));
  EXPECT_FALSE(pw::test::exists("pwned2"));
}

TEST(file_chooser_callback, labels_and_unknown_code) {
  std::ostringstream out;
  file_chooser c;
  c.exts.add("");
  file_chooser::_cbk set(1, c, out, "C:\\data\\x.png");
  EXPECT_EQ(set.action(), 0);
  EXPECT_EQ(c.value.value(), "C:\\data\\x.png");
  file_chooser::_cbk odd(7, c, out, "");
  EXPECT_EQ(odd.action(), 0);
  EXPECT_EQ(out.str(), "tarn::sg::file_chooser::_cbk::action : unknown action\n");
  std::unique_ptr<kolm::sg::cbk> copied(set.copy());
  auto* d = dynamic_cast<file_chooser::_cbk*>(copied.get());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->code(), 1);
  EXPECT_EQ(d->chooser, &c);
  EXPECT_EQ(d->text, "C:\\data\\x.png");
  EXPECT_NE(copied->cast("kolm::sg::acbk"), nullptr);
}

TEST_F(chooser, labels_are_the_part_after_the_last_slash_or_backslash) {
  ASSERT_TRUE(s.write("dos\\name.png", ""));
  file_chooser c;
  c.exts.add("name");
  c.dirs.add(s.path());
  c.initialize(out);
  EXPECT_EQ(labels(c), strings{"name.png"});
}

TEST_F(chooser, copy_lays_out_and_answers_its_classes) {
  pw::test::build_fonts fonts;
  ASSERT_TRUE(fonts.ok());
  file_chooser c;
  c.exts.add(".png");
  c.dirs.add(s.path());
  c.value = "v";
  strings seen;
  c.cbks.add(new owner_cbk(c, &seen));
  c.initialize(out);
  std::unique_ptr<kolm::sg::node> n(c.copy());
  file_chooser* d = kolm::cast<kolm::sg::node, file_chooser>(*n);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->exts.values(), strings{".png"});
  EXPECT_EQ(d->dirs.values(), strings{s.path()});
  EXPECT_EQ(d->value.value(), "v");
  EXPECT_EQ(d->cbks.callbacks().size(), 1u);
  EXPECT_EQ(labels(*d), labels(c));
  pw::test::traverse(*d, out);
  EXPECT_EQ(d->item_refs.children().size(), 2u);  // one button per file

  struct row {
    const char* name;
    bool answered;
  };
  const row rows[] = {{"tarn::sg::file_chooser", true},
                      {"tarn::sg::list", true},
                      {"kolm::sg::base_list", true},
                      {"kolm::sg::node", true},
                      {"tarn::sg::numeric", false}};
  for (const row& r : rows) EXPECT_EQ(c.cast(r.name) != nullptr, r.answered) << r.name;
  EXPECT_EQ(c.s_cls(), "tarn::sg::file_chooser");
  // the list's fields, then exts, dirs, value
  const std::size_t n_fields = c.fields().size();
  ASSERT_EQ(n_fields, 16u);
  EXPECT_EQ(c.fields()[13], &c.exts);
  EXPECT_EQ(c.fields()[14], &c.dirs);
  EXPECT_EQ(c.fields()[15], &c.value);
}
