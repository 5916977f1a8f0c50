// Style files: small XML files read into the style database.
#include "style/tarn/style_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "support/files.hpp"
#include "support/xvfb_env.hpp"

namespace {

using kolm::xml::styles;
// A style is an ordered list of key and value, not a map: the same key may occur more than once,
// and the comparisons below check the order too.
typedef styles::style_t pairs;

// Each test gets its own directory, stream and database. out has to be declared before db, because
// members are built in that order and db writes its messages to it.
struct style_files : ::testing::Test {
  pw::test::temp_dir dir;
  std::ostringstream out;
  styles db{out};

  // Writes the bytes unchanged and returns the full path, which the loader needs since the files
  // lie in the temporary directory.
  std::string file(const std::string& name, const std::string& bytes) {
    std::string p = dir.file(name);
    pw::test::write_file(p, bytes);
    return p;
  }
  bool load(const std::string& bytes, const std::string& name = "a.style") {
    return tarn::xml::load_style_file(db, file(name, bytes));
  }
  // Finds the first style of that name, which matters once copies have stored a name twice. The
  // pointer leads into the database, so it should not be kept across another load.
  const pairs* style(const std::string& name) const {
    for (const auto& s : db.named_styles) {
      if (s.first == name) return &s.second;
    }
    return nullptr;
  }
  // Names in stored order with duplicates kept, so a test can see both where a style was put and
  // how often.
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (const auto& s : db.named_styles) v.push_back(s.first);
    return v;
  }
};

// The alias to "gui" is written after the style and still resolves. An unknown tag with a name,
// here "other", is stored as an alias too.
TEST_F(style_files, aliases_before_styles_wherever_they_stand) {
  ASSERT_TRUE(
      load("<?xml version=\"1.0\"?>\n"
           "<styles version=\"1\">\n"
           "  <style name=\"gui\">\n"
           "    <back_color>0 0 1</back_color>\n"
           "    <image_buttons>true</image_buttons>\n"
           "  </style>\n"
           "  <alias name=\"scene\">gui</alias>\n"
           "  <other name=\"x\">y</other>\n"
           "</styles>\n"));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(db.aliases, (std::vector<styles::alias>{{"scene", "gui"}, {"x", "y"}}));
  ASSERT_NE(style("gui"), nullptr);
  EXPECT_EQ(*style("gui"), (pairs{{"back_color", "0 0 1"}, {"image_buttons", "true"}}));
  bool b = false;
  EXPECT_TRUE(db.res_value("scene", "image_buttons", b));
  EXPECT_TRUE(b);
}

// A name already known keeps its place in the list while its keys are replaced as a whole: s2
// loses its old k and gains j. Aliases behave in the same way, so "a" now points to s2 and stays
// first.
TEST_F(style_files, a_second_file_redefines_in_place) {
  ASSERT_TRUE(
      load("<styles><alias name=\"a\">s1</alias><alias name=\"b\">s2</alias>"
           "<style name=\"s1\"><k>1</k></style><style name=\"s2\"><k>2</k></style>"
           "<style name=\"s3\"><k>3</k></style></styles>",
           "res.style"));
  ASSERT_TRUE(
      load("<styles><style name=\"s2\"><k>22</k><j>x</j></style><style name=\"s3\"></style>"
           "<alias name=\"a\">s2</alias></styles>",
           "doc.style"));
  EXPECT_EQ(db.aliases, (std::vector<styles::alias>{{"a", "s2"}, {"b", "s2"}}));
  EXPECT_EQ(names(), (std::vector<std::string>{"s1", "s2", "s3"}));
  EXPECT_EQ(*style("s2"), (pairs{{"k", "22"}, {"j", "x"}}));
  EXPECT_EQ(*style("s3"), (pairs{{"k", "3"}}));  // an empty style replaces nothing
}

// Line ends and tabs vanish, but the blanks of the indentation stay in the value. That is harmless
// for "    1 0 0", which is split into numbers, and fatal for "    red", which is looked up as a
// name with its four blanks.
TEST_F(style_files, leaf_texts_lose_control_characters_and_keep_blanks) {
  db.colormaps["default"] = kolm::sg::style_default_colormap();
  ASSERT_TRUE(
      load("<styles><style name=\"s\">\n"
           "<named>\n    red\n</named>\n"
           "<numbers>\n    1 0 0\n</numbers>\n"
           "<tabs>a\tb\r\n</tabs>\n"
           "</style></styles>"));
  EXPECT_EQ(*style("s"), (pairs{{"named", "    red"}, {"numbers", "    1 0 0"}, {"tabs", "ab"}}));
  kolm::colorf c(0.5f, 0.5f, 0.5f);
  EXPECT_FALSE(db.res_color("s", "named", c));
  EXPECT_TRUE(db.res_color("s", "numbers", c));
  EXPECT_FLOAT_EQ(c.r(), 1);
}

// An empty name counts as no name, hence two lines for the two aliases. Such entries do not make
// the load fail, and the good style after them is still stored.
TEST_F(style_files, nameless_entries_are_reported_and_skipped) {
  ASSERT_TRUE(
      load("<styles><alias>x</alias><alias name=\"\">x</alias>"
           "<style><k>1</k></style>"
           "<plotter_style><k>1</k></plotter_style>"
           "<style name=\"ok\"><k>1</k></style></styles>"));
  EXPECT_EQ(out.str(),
            "tarn::sg::gui_viewer::load_style : <alias> without name.\n"
            "tarn::sg::gui_viewer::load_style : <alias> without name.\n"
            "tarn::sg::gui_viewer::load_style : <style> without name.\n"
            "tarn::sg::gui_viewer::load_plotter_style : <plotter_style> without name.\n");
  EXPECT_EQ(names(), std::vector<std::string>{"ok"});
  EXPECT_TRUE(db.aliases.empty());
}

// A sub-style is stored as a style of its own under the outer name, a dot and its name. The outer
// style starts with a "tag" entry, so it exists even when empty, whereas the empty sub-style
// "nothing" leaves no trace.
TEST_F(style_files, plotter_styles_and_their_sub_styles) {
  ASSERT_TRUE(
      load("<styles>"
           "<plotter_style name=\"empty\"/>"
           "<plotter_style name=\"F\">"
           "  <title>t</title>"
           "  <style name=\"x_axis\"><modeling>hplot</modeling></style>"
           "  <style name=\"x_axis.line_style\"><color>red</color></style>"
           "  <style name=\"title_style\"><font_size>12</font_size></style>"
           "  <style name=\"nothing\"></style>"
           "  <plotter_style name=\"inner\"><k>v</k></plotter_style>"
           "</plotter_style>"
           "</styles>"));
  // A plotter style inside another is reported and left out, and the outer one is stored all the
  // same.
  EXPECT_EQ(out.str(), "tarn::sg::gui_viewer::load_plotter_style : unexpected tag \"plotter_style\".\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"empty", "F", "F.x_axis", "F.x_axis.line_style", "F.title_style"}));
  EXPECT_EQ(*style("empty"), (pairs{{"tag", "plotter_style"}}));
  EXPECT_EQ(*style("F"), (pairs{{"tag", "plotter_style"}, {"title", "t"}}));
  EXPECT_EQ(*style("F.x_axis.line_style"), (pairs{{"color", "red"}}));
}

// P is put together in the order of the copies, then its own keys, although its line_width is
// written first in the file. The 2 from "base" therefore stands before its own 3. Copying F brings
// its sub-styles along under the new prefix, as P.x_axis and so on.
TEST_F(style_files, copies_come_first_and_own_keys_override_them) {
  const std::string text =
      "<styles>"
      "<style name=\"base\"><color>blue</color><line_width>2</line_width></style>"
      "<plotter_style name=\"F\">"
      "  <title>t</title>"
      "  <style name=\"x_axis\"><modeling>hplot</modeling></style>"
      "  <style name=\"x_axis.line_style\"><color>red</color></style>"
      "  <style name=\"title_style\"><font_size>12</font_size></style>"
      "</plotter_style>"
      "<plotter_style name=\"P\">"
      "  <line_width>3</line_width>"
      "  <copy from=\"base\"/>"
      "  <copy from=\"F\">ignored text</copy>"
      "</plotter_style>"
      "</styles>";
  ASSERT_TRUE(load(text));
  EXPECT_EQ(out.str(), "");
  // The tag appears twice, once copied from F and once as P's own.
  EXPECT_EQ(*style("P"), (pairs{{"color", "blue"},
                                {"line_width", "2"},
                                {"tag", "plotter_style"},
                                {"title", "t"},
                                {"tag", "plotter_style"},
                                {"line_width", "3"}}));
  EXPECT_EQ(*style("P.x_axis"), (pairs{{"modeling", "hplot"}}));
  EXPECT_EQ(*style("P.x_axis.line_style"), (pairs{{"color", "red"}}));
  EXPECT_EQ(*style("P.title_style"), (pairs{{"font_size", "12"}}));
  // the copies are appended again on every load
  ASSERT_TRUE(load(text, "again.style"));
  std::size_t copies = 0;
  for (const std::string& n : names()) copies += n == "P.x_axis";
  EXPECT_EQ(copies, 2u);
  // The first load leaves nine styles. The second replaces the written ones in place and appends
  // the three copied sub-styles of P again, which makes 12.
  EXPECT_EQ(db.named_styles.size(), 12u);
}

// A fault ends the work on that plotter style but not the load, which still returns true. How much
// remains depends on how far it got, so the three styles fail at different points.
TEST_F(style_files, a_faulty_copy_abandons_its_plotter_style) {
  ASSERT_TRUE(
      load("<styles>"
           "<alias name=\"al\">base</alias>"
           "<style name=\"base\"><color>blue</color></style>"
           "<plotter_style name=\"A\"><copy from=\"base\"/><copy/><k>v</k>"
           "  <style name=\"sub\"><k>v</k></style></plotter_style>"
           "<plotter_style name=\"B\"><copy from=\"al\"/><k>v</k></plotter_style>"
           "<plotter_style name=\"C\"><k>v</k>"
           "  <style name=\"one\"><k>1</k></style><style><k>2</k></style>"
           "  <style name=\"three\"><k>3</k></style></plotter_style>"
           "</styles>"));
  EXPECT_EQ(out.str(),
            "tarn::sg::gui_viewer::load_plotter_style : <copy> without from.\n"
            "tarn::sg::gui_viewer::load_plotter_style : <copy> : from \"al\" not found.\n"
            "tarn::sg::gui_viewer::load_plotter_style : <style> without name.\n");
  // what the first copy stored remains
  EXPECT_EQ(names(), (std::vector<std::string>{"base", "A", "C", "C.one"}));
  EXPECT_EQ(*style("A"), (pairs{{"color", "blue"}}));
  EXPECT_EQ(*style("C"), (pairs{{"tag", "plotter_style"}, {"k", "v"}}));
}

// The message column tells two kinds of refusal apart: a text the reader cannot accept is
// reported, while a readable file with the wrong root is turned down silently. The database must
// stay empty in both, even where a complete style came before the fault.
TEST_F(style_files, broken_files_add_nothing) {
  struct row {
    const char* text;
    bool ok;
    bool message;
  };
  const row rows[] = {
      {"<styles><style name=\"s\"><k>1</k>", false, true},                          // not well-formed
      {"<styles><style name=\"s\"><k><j>1</j></k></style></styles>", false, true},  // a leaf in a leaf
      {"<other><k>1</k></other>", false, true},                                     // no enclosing tag
      {"<style name=\"s\"><k>1</k></style>", false, false},                         // a root that is no "styles"
      {"<plotter_style name=\"s\"><k>1</k></plotter_style>", false, false},
      {"\x1f\x8b\x08\x00 compressed", false, true},
  };
  for (const row& r : rows) {
    out.str("");
    EXPECT_EQ(load(r.text), r.ok) << r.text;
    EXPECT_EQ(!out.str().empty(), r.message) << r.text << " : " << out.str();
    EXPECT_TRUE(db.named_styles.empty()) << r.text;
  }
  out.str("");
  EXPECT_FALSE(tarn::xml::load_style_file(db, dir.file("missing.style")));
  EXPECT_NE(out.str(), "");
}

// The variable is set and the file exists in that directory, so the first load can fail only
// because the name is not expanded. The second load proves the file itself is good.
TEST_F(style_files, the_path_is_used_as_it_stands) {
  ::setenv("PW_STYLE_DIR", dir.path().c_str(), 1);
  file("a.style", "<styles><style name=\"s\"><k>1</k></style></styles>");
  EXPECT_FALSE(tarn::xml::load_style_file(db, "$PW_STYLE_DIR/a.style"));
  EXPECT_TRUE(db.named_styles.empty());
  ::unsetenv("PW_STYLE_DIR");
  EXPECT_TRUE(tarn::xml::load_style_file(db, dir.file("a.style")));
  EXPECT_EQ(names(), std::vector<std::string>{"s"});
}

TEST_F(style_files, a_huge_file_is_refused_with_one_line) {
  std::string p = dir.file("huge.style");
  int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "<styles>", 8), 8);
  // Far above the limit of 1048576 bytes, and everything after the first tag reads as zeros. The
  // exact message shows that the size decides, before any parsing.
  ASSERT_EQ(::ftruncate(fd, 300L * 1024 * 1024), 0);  // sparse: no disk space taken
  ::close(fd);
  EXPECT_FALSE(tarn::xml::load_style_file(db, p));
  EXPECT_EQ(out.str(), "tarn::xml::load_style_file : file " + kolm::sout(p) + " is larger than 1048576 bytes.\n");
}

// A refused copy costs only its own plotter style. The count must also pass 1000, which shows that
// the copies ran until the bound and were not turned down early.
TEST_F(style_files, copies_of_copies_stop_at_a_bound) {
  // each round copies every "a." style into "a.q." and "a.r.": their count
  // doubles, so that forty rounds would ask for more than 2^40 styles
  std::string text = "<styles><plotter_style name=\"a\"><style name=\"x\"><k>1</k></style></plotter_style>";
  for (int i = 0; i < 40; ++i)
    text +=
        "<plotter_style name=\"a.q\"><copy from=\"a\"/></plotter_style>"
        "<plotter_style name=\"a.r\"><copy from=\"a\"/></plotter_style>";
  text += "<style name=\"after\"><k>1</k></style></styles>";
  ASSERT_TRUE(load(text));
  EXPECT_LE(db.named_styles.size(), 10000u);
  EXPECT_GT(db.named_styles.size(), 1000u);
  EXPECT_NE(out.str().find("tarn::sg::gui_viewer::load_plotter_style : <copy> : from \"a\" would pass 10000 styles "
                           "or 1000000 keys.\n"),
            std::string::npos);
  EXPECT_NE(style("after"), nullptr);  // the rest of the file is read
}

// Copies of a long value, or of styles with a long name, cost their bytes
// each time: a file well under the size limit asked for gigabytes.
TEST_F(style_files, copies_stop_at_a_bound_on_bytes) {
  // Copied 5000 times this value would need 500 million bytes, while the file stays near 200 kB.
  // The bound of 16777216 bytes is passed after fewer than 170 copies, long before the limits on
  // styles and keys.
  const std::string big(100000, 'v');
  // 4001 bytes, so here the names carry the weight and the values are a single character.
  const std::string long_name = "a" + std::string(4000, 'n');
  std::string values = "<styles><style name=\"base\"><a>" + big + "</a></style><plotter_style name=\"P\">";
  for (int i = 0; i < 5000; ++i) values += "<copy from=\"base\"/>";
  values += "</plotter_style></styles>";
  // a plotter style with a long name and a sub-style, copied into two
  // names each round: the styles double, each with the long name
  std::string names =
      "<styles><plotter_style name=\"" + long_name + "\"><style name=\"x\"><k>1</k></style></plotter_style>";
  for (int i = 0; i < 30; ++i)
    for (const char* to : {".q", ".r"})
      names += "<plotter_style name=\"" + long_name + to + "\"><copy from=\"" + long_name + "\"/></plotter_style>";
  names += "</styles>";
  // A new database for each text keeps the bytes of the first from counting in the second.
  for (const std::string* text : {&values, &names}) {
    styles fresh{out};
    out.str("");
    pw::test::write_file(dir.file("b.style"), *text);
    ASSERT_TRUE(tarn::xml::load_style_file(fresh, dir.file("b.style")));
    EXPECT_NE(out.str().find(" would pass 16777216 bytes.\n"), std::string::npos) << out.str().substr(0, 300);
    // Adds up names, keys and values, as all three take memory. The check allows 48 MiB, three
    // times the bound.
    std::size_t bytes = 0;
    for (const auto& st : fresh.named_styles) {
      bytes += st.first.size();
      for (const auto& p : st.second) bytes += p.first.size() + p.second.size();
    }
    // the bound, and what the plotter style's own store adds again
    EXPECT_LE(bytes, std::size_t(3) * (16u << 20));
  }
}

// Repeating a copy is allowed and appends its keys again: 5000 copies of two keys, then the tag
// and c, make 10002. That stays below the bounds on keys and bytes, so nothing is reported.
TEST_F(style_files, many_copies_of_one_style) {
  std::string text = "<styles><style name=\"base\"><a>1</a><b>2</b></style><plotter_style name=\"P\">";
  for (int i = 0; i < 5000; ++i) text += "<copy from=\"base\"/>";
  text += "<c>3</c></plotter_style></styles>";
  ASSERT_TRUE(load(text));
  ASSERT_NE(style("P"), nullptr);
  EXPECT_EQ(style("P")->size(), 2u * 5000 + 2);
  EXPECT_EQ(style("P")->back(), (styles::style_item{"c", "3"}));
  EXPECT_EQ(out.str(), "");
}

// The text is about 700 kB and thus below the size limit, so it is the nesting that gets refused.
// Stopping at the second level also keeps the depth of the work independent of the file.
TEST_F(style_files, deep_nesting_ends_in_a_message) {
  // elements that are no tags may not nest: the reader stops at the second
  std::string deep = "<styles><style name=\"s\">";
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  deep += "</style></styles>";
  EXPECT_FALSE(load(deep));
  EXPECT_NE(out.str(), "");
  EXPECT_TRUE(db.named_styles.empty());
}

// The kind of file is checked before any byte is read. That matters for the FIFO, where reading
// would wait for a writer, and for /dev/zero, which never ends.
TEST_F(style_files, only_regular_files_are_read) {
  // a FIFO without a writer used to block the load for ever
  std::string fifo = dir.file("fifo.style");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string folder = dir.file("folder.style");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  for (const std::string& p : {fifo, folder, std::string("/dev/zero")}) {
    out.str("");
    EXPECT_FALSE(tarn::xml::load_style_file(db, p)) << p;
    EXPECT_EQ(out.str(), "parse_file : can't get signature of " + p + ": not a regular file.\n");
    EXPECT_TRUE(db.named_styles.empty());
  }
}

}  // namespace
