// The .deb made by ./make.sh package: its control fields, lintian, and what it
// unpacks to in a scratch root (dpkg-deb -x): the man page (mandoc), the
// desktop entry (desktop-file-validate), the kiosk unit (systemd-analyze, its
// ExecStart pointed at the unpacked program) and the program's version.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "install/package_build.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace {

class package : public ::testing::Test {
 protected:
  void SetUp() override {
    build = pw::test::package_build_dir();
    if (HasFailure()) return;
    if (build.empty()) GTEST_SKIP() << "no package build: ./make.sh package makes build/package";
    deb = build + "/pagewatch_" PAGEWATCH_VERSION "_amd64.deb";
    ASSERT_TRUE(pw::test::exists(deb)) << deb;
  }
  // the deb unpacked into the scratch root
  void unpack() {
    pw::test::command_result r = pw::test::run_command({"/usr/bin/dpkg-deb", "-x", deb, root.path()});
    ASSERT_EQ(r.code, 0) << r.output;
  }
  std::string at(const std::string& name) const { return root.path() + "/" + name; }

  std::string build, deb;
  pw::test::temp_dir root{"root"};
};

TEST_F(package, ControlFields) {
  struct field {
    const char* name;
    std::vector<std::string> has;
  } fields[] = {
      {"Package", {"pagewatch"}},
      {"Version", {PAGEWATCH_VERSION}},
      {"Architecture", {"amd64"}},
      {"Section", {"x11"}},
      {"Maintainer", {"<", "@", ">"}},
      // the binary's own, and the fonts it links to
      {"Depends", {"fonts-liberation2", "fonts-stix", "libc6", "libx11-6", "libpng16-16"}},
      {"Description", {"status image", "\n "}},
  };
  for (const field& f : fields) {
    pw::test::command_result r = pw::test::run_command({"/usr/bin/dpkg-deb", "-f", deb, f.name});
    ASSERT_EQ(r.code, 0) << r.output;
    for (const std::string& s : f.has) EXPECT_TRUE(pw::test::contains(r.output, s)) << f.name << ": " << r.output;
  }
}

// errors fail; the warnings and notes it leaves are shown
TEST_F(package, LintianReportsNoErrors) {
  pw::test::command_result r = pw::test::run_command({"/usr/bin/lintian", "--info", deb}, {}, 240000);
  std::istringstream lines(r.output);
  std::string line, errors;
  while (std::getline(lines, line)) {
    if (line.rfind("E: ", 0) == 0) errors += line + "\n";
    if (line.rfind("W: ", 0) == 0 || line.rfind("I: ", 0) == 0) std::cout << "lintian: " << line << "\n";
  }
  EXPECT_EQ(errors, "");
  EXPECT_EQ(r.code, 0) << r.output;
}

TEST_F(package, TheManPageHasNoMandocWarnings) {
  unpack();
  std::string page = at("usr/share/man/man1/pagewatch.1.gz");
  ASSERT_TRUE(pw::test::exists(page));
  pw::test::command_result r = pw::test::run_command({"/usr/bin/mandoc", "-T", "lint", "-W", "warning", page});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output, "");
  // the one version, in the page's header
  r = pw::test::run_command({"/usr/bin/mandoc", "-T", "ascii", page});
  EXPECT_TRUE(pw::test::contains(r.output, "pagewatch " PAGEWATCH_VERSION)) << r.output;
}

TEST_F(package, TheDesktopEntryValidates) {
  unpack();
  std::string entry = at("usr/share/applications/pagewatch.desktop");
  pw::test::command_result r = pw::test::run_command({"/usr/bin/desktop-file-validate", entry});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output, "");
  EXPECT_TRUE(pw::test::contains(pw::test::read_file(entry), "\nIcon=pagewatch\n"));
  EXPECT_TRUE(pw::test::exists(at("usr/share/icons/hicolor/48x48/apps/pagewatch.png")));
}

// with ExecStart on the unpacked program, and the unpacked man page for its
// Documentation line
TEST_F(package, TheKioskUnitVerifies) {
  unpack();
  std::string unit = pw::test::read_file(at("usr/share/doc/pagewatch/examples/pagewatch.service"));
  const std::string exec = "ExecStart=/usr/bin/pagewatch ";
  std::size_t p = unit.find(exec);
  ASSERT_NE(p, std::string::npos) << unit;
  unit.replace(p, exec.size(), "ExecStart=" + at("usr/bin/pagewatch") + " ");
  for (const char* option : {" -full_screen", " -no_decos", " -period=", " -url="})
    EXPECT_TRUE(pw::test::contains(unit, option)) << option;
  EXPECT_TRUE(pw::test::contains(unit, "\nRestart=on-failure\n"));
  EXPECT_TRUE(pw::test::contains(unit, "\nAfter=graphical-session.target\n"));
  pw::test::temp_dir units("units");
  pw::test::write_file(units.file("pagewatch.service"), unit);
  ASSERT_TRUE(units.mkdir("run"));
  pw::test::command_result r = pw::test::run_command(
      {"/usr/bin/systemd-analyze", "--user", "verify", units.file("pagewatch.service")},
      {"XDG_RUNTIME_DIR=" + units.file("run"), "HOME=" + units.path(), "MANPATH=" + at("usr/share/man")});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output, "");
}

TEST_F(package, TheUnpackedProgramSaysItsVersionWithoutADisplay) {
  unpack();
  pw::test::command_result r = pw::test::run_command({at("usr/bin/pagewatch"), "--version"}, {"DISPLAY"});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output, "pagewatch " PAGEWATCH_VERSION "\n");
}

// relative links, so that they hold in any root the package is unpacked in
TEST_F(package, TheFontsAreRelativeLinksToTheSystemsFiles) {
  unpack();
  for (const pw::test::font_link& f : pw::test::font_links()) {
    std::string link = at(std::string("usr/share/pagewatch/") + f.name);
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0) << link;
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    char buf[4096];
    ssize_t n = ::readlink(link.c_str(), buf, sizeof(buf));
    ASSERT_GT(n, 0);
    // from usr/share/pagewatch/ to usr/share/fonts/...
    EXPECT_EQ(std::string(buf, std::size_t(n)),
              std::string("../") + (f.system_file + std::string("/usr/share/").size()));
  }
}

}  // namespace
