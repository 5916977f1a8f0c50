// The application object: its directories, font path, colour tables, help
// topics, style and FTP site files and the interface style it takes.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "app/tarn/app_main.hpp"
#include "support/files.hpp"
#include "support/xvfb_env.hpp"

namespace {

// Checks what constructing the application object leaves behind: its public members, the
// TARN_FONT_PATH variable, the colours taken from style files and the FTP site list. Input files
// have to be written before the object is made, since the tests read the results straight after
// the constructor with no further call. The test_app subclass supplies an empty redraw and a null
// home menu, so the panel stack starts empty. The fixture takes TARN_FONT_PATH out of the
// environment before each test and puts it back afterwards, because the constructor changes that
// process-wide variable.
class test_app : public tarn::app::main {
 public:
  // The data directory goes in twice, as the second and the fourth argument, which is why
  // out_dir() is expected to equal data.path().
  test_app(std::ostream& out, const std::string& data, const std::string& res, bool verbose = false)
      : tarn::app::main(out, data, res, data, "/tmp", verbose, 0) {}
  void win_render() override {}
  kolm::sg::node* create_home_menu() override { return nullptr; }
};

// The interface colour is red and the scene colour blue, so a test using this text can tell which
// of the two styles a value came from.
const char* s_style_gui_red =
    "<styles><style name=\"gui\"><back_color>1 0 0</back_color></style>"
    "<style name=\"scene\"><screen_color>0 0 1</screen_color></style></styles>\n";
const char* s_style_gui_green = "<styles><style name=\"gui\"><back_color>0 1 0</back_color></style></styles>\n";

class app_main : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* f = std::getenv("TARN_FONT_PATH");
    // getenv() gives null for an unset variable but a pointer to "" for an empty one; the flag
    // keeps the two apart so that TearDown() restores exactly what was there.
    had_font_path = f != nullptr;
    // Copied before the unsetenv() below, which may invalidate the pointer getenv() returned.
    if (f) font_path = f;
    ::unsetenv("TARN_FONT_PATH");
  }
  void TearDown() override {
    if (had_font_path) {
      ::setenv("TARN_FONT_PATH", font_path.c_str(), 1);
    } else {
      ::unsetenv("TARN_FONT_PATH");
    }
  }
  pw::test::temp_dir res, data;
  std::ostringstream out;
  bool had_font_path = false;
  std::string font_path;
};

TEST_F(app_main, MembersAndDirectoriesAfterConstruction) {
  test_app a(out, data.path(), res.path());
  EXPECT_EQ(a.res_dir, res.path());
  EXPECT_EQ(a.data_dir, data.path());
  EXPECT_EQ(a.out_dir(), data.path());
  EXPECT_EQ(a.tmp_dir, "/tmp");
  EXPECT_FALSE(a.start_dir.empty());
  EXPECT_EQ(a.app_name, "Pagewatch");
  EXPECT_EQ(a.app_version, "1.0.0");
  EXPECT_EQ(a.web_cache.dir, "/tmp");
  EXPECT_EQ(a.styles.colormaps.count("default"), 1u);
  EXPECT_EQ(a.styles.colormaps["default"].size(), 65u);
  EXPECT_EQ(a.styles.colormaps.count("ROOT"), 1u);
  EXPECT_TRUE(a.ftp_sites.ftps.empty());
  // The addresses are compared: opener() must hand out the member itself, not some other opener.
  EXPECT_EQ(&a.opener(), &a.file_opener);
  EXPECT_EQ(a.file_opener.max_bytes, 0u);
  EXPECT_EQ(a.file_opener.extensions,
            (std::vector<std::string>{".aida", ".root", ".csv", ".tnt", ".hiptxt", ".jpg", ".png", "*"}));
  EXPECT_TRUE(a.panel_stack.empty());
  EXPECT_EQ(out.str(), "");
}

TEST_F(app_main, NineHelpTopicsWithTheirLineCounts) {
  test_app a(out, data.path(), res.path());
  struct row {
    const char* title;
    unsigned int lines;
  } rows[] = {{"description", 20}, {"usage", 20},        {"web", 5},    {"files", 56}, {"examples", 7},
              {"top menu", 15},    {"camera panel", 25}, {"styles", 4}, {"fits", 7}};
  // Fatal on a mismatch, because the loop below indexes nine entries.
  ASSERT_EQ(a.help_topics.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(a.help_topics[i].first, rows[i].title);
    unsigned int n = 0;
    // The function returns the lines and writes their number into n, which starts at 0 for each
    // topic.
    const char** lines = a.help_topics[i].second(n);
    EXPECT_EQ(n, rows[i].lines) << rows[i].title;
    ASSERT_NE(lines, nullptr);
  }
}

TEST_F(app_main, FontPathGetsTheResourceThenTheDataDirectory) {
  {
    test_app a(out, "D", "R");
    // The resource directory comes first and the data directory second, joined with a colon.
    EXPECT_STREQ(std::getenv("TARN_FONT_PATH"), "R:D");
  }
  ::setenv("TARN_FONT_PATH", "A:R", 1);
  test_app a(out, "D", "R");
  // R is already in the path and is not added again; only D is appended, so "A:R" becomes "A:R:D".
  EXPECT_STREQ(std::getenv("TARN_FONT_PATH"), "A:R:D");
}

TEST_F(app_main, StyleFilesOfBothDirectoriesTheLaterWinning) {
  // Each row lists the files put in the two directories and the interface colour expected from
  // them. In the last row both directories hold the capitalised name, red in the resource
  // directory and green in the data one, and green must remain.
  struct row {
    const char* what;
    std::vector<std::pair<std::string, std::string>> res_files, data_files;
    kolm::colorf back;
  } rows[] = {
      {"lower case only", {{"pagewatch.style", s_style_gui_red}}, {}, kolm::colorf(1, 0, 0)},
      {"both names: only the capitalised one",
       {{"Pagewatch.style", s_style_gui_green}, {"pagewatch.style", s_style_gui_red}},
       {},
       kolm::colorf(0, 1, 0)},
      {"the data directory wins",
       {{"Pagewatch.style", s_style_gui_red}},
       {{"Pagewatch.style", s_style_gui_green}},
       kolm::colorf(0, 1, 0)},
  };
  for (const row& r : rows) {
    // Fresh directories for each row, so that a file written for one row cannot be found by the
    // next.
    pw::test::temp_dir rd, dd;
    for (const auto& f : r.res_files) pw::test::write_file(rd.file(f.first), f.second);
    for (const auto& f : r.data_files) pw::test::write_file(dd.file(f.first), f.second);
    test_app a(out, dd.path(), rd.path());
    EXPECT_EQ(a.back_color, r.back) << r.what;
  }
}

TEST_F(app_main, SceneScreenColourFromTheSceneStyle) {
  pw::test::write_file(res.file("Pagewatch.style"), s_style_gui_red);
  test_app a(out, data.path(), res.path());
  EXPECT_EQ(a.params.scene_screen_color, kolm::colorf(0, 0, 1));
  test_app b(out, "", "");
  // The blue taken by the first object must not carry over: this one shows white.
  EXPECT_EQ(b.params.scene_screen_color, kolm::colorf(1, 1, 1));
}

// The light grey 0.97 label colour appears only when "gui" is an alias of gui_Apple_black_on_white
// and that style sets no label_back_color. A label colour in the style wins, and an alias to
// another name keeps the default orange.
TEST_F(app_main, AliasOfGuiToTheAppleStyleLightensTheLabels) {
  struct row {
    const char* what;
    std::string file;
    kolm::colorf label;
  } rows[] = {
      {"alias, no label colour",
       "<styles><alias name=\"gui\">gui_Apple_black_on_white</alias>"
       "<style name=\"gui_Apple_black_on_white\"><back_color>1 1 1</back_color></style></styles>",
       kolm::colorf(0.97f, 0.97f, 0.97f)},
      {"alias, a label colour of its own",
       "<styles><alias name=\"gui\">gui_Apple_black_on_white</alias>"
       "<style name=\"gui_Apple_black_on_white\"><label_back_color>0 0 1</label_back_color></style></styles>",
       kolm::colorf(0, 0, 1)},
      {"another target",
       "<styles><alias name=\"gui\">other</alias><style name=\"other\"><back_color>1 1 1</back_color></style>"
       "</styles>",
       kolm::colorf(0.996109f, 0.644541f, 0.0f)},
  };
  for (const row& r : rows) {
    pw::test::temp_dir rd;
    pw::test::write_file(rd.file("Pagewatch.style"), r.file);
    test_app a(out, data.path(), rd.path());
    EXPECT_EQ(a.label_back_color, r.label) << r.what;
  }
}

TEST_F(app_main, VerbosePrintsTheStyles) {
  pw::test::write_file(res.file("Pagewatch.style"), s_style_gui_red);
  test_app a(out, data.path(), res.path(), true);
  EXPECT_TRUE(pw::test::contains(out.str(), "/// gui\n")) << out.str();
  EXPECT_TRUE(pw::test::contains(out.str(), " back_color 1 0 0\n"));
}

TEST_F(app_main, FtpSiteFilesWithoutALowerCaseFallback) {
  const std::string ftps =
      "<ftps><ftp><host>h</host><user>u</user><pass>p</pass><dir>/d</dir><active>no</active></ftp></ftps>\n";
  pw::test::write_file(res.file("pagewatch.ftp"), ftps);
  {
    test_app a(out, data.path(), res.path());
    // The lower-case name is not looked up for site files, unlike pagewatch.style, so the list
    // stays empty although the file is well formed.
    EXPECT_TRUE(a.ftp_sites.ftps.empty());
  }
  pw::test::write_file(data.file("Pagewatch.ftp"), ftps);
  test_app a(out, data.path(), res.path());
  // One site, not two: the lower-case file is still in the resource directory and still ignored.
  EXPECT_EQ(a.ftp_sites.ftps.size(), 1u);
}

TEST_F(app_main, StyleAndSiteFilesThatAreNoRegularFileAreRefused) {
  // FIFOs without a writer used to block the start for ever
  ASSERT_EQ(::mkfifo(res.file("Pagewatch.style").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(res.file("Pagewatch.ftp").c_str(), 0600), 0);
  // A directory under the capitalised name, beside a regular lower-case file that would turn the
  // interface red. A red back_color at the end would mean that the refused entry had let the
  // lower-case file through.
  ASSERT_EQ(::mkdir(data.file("Pagewatch.style").c_str(), 0700), 0);
  pw::test::write_file(data.file("pagewatch.style"), s_style_gui_red);
  test_app a(out, data.path(), res.path());
  for (const std::string& p : {res.file("Pagewatch.style"), data.file("Pagewatch.style"), res.file("Pagewatch.ftp")}) {
    EXPECT_NE(out.str().find("parse_file : can't get signature of " + p + ": not a regular file.\n"), std::string::npos)
        << out.str();
  }
  // a name that is there takes the place of the lower-case one
  EXPECT_NE(a.back_color, kolm::colorf(1, 0, 0));
  EXPECT_TRUE(a.ftp_sites.ftps.empty());
}

}  // namespace
