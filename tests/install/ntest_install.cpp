// The program installed as a user installs it: `cmake --install` of the
// package's Release build into a scratch prefix, its layout, and the installed
// program started from there on an Xvfb of the test's own against nginx on
// 127.0.0.1:80 of the test's network namespace.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "install/package_build.hpp"
#include "support/files.hpp"
#include "support/nginx_server.hpp"
#include "support/pixels.hpp"
#include "support/plain_images.hpp"
#include "support/private_xvfb.hpp"
#include "support/program_window.hpp"
#include "support/server_process.hpp"
#include "support/temp_dir.hpp"

namespace {

using pw::test::rgb;

bool is_dir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool is_file(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
std::string link_target(const std::string& p) {
  char buf[4096];
  ssize_t n = ::readlink(p.c_str(), buf, sizeof(buf));
  return n > 0 ? std::string(buf, std::size_t(n)) : "";
}
// width and height of a PNG file from its header, 0 when it is none
unsigned png_side(const std::string& path, bool height) {
  pw::test::bytes b = pw::test::read_bytes(path);
  if (b.size() < 24 || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return 0;
  std::size_t at = height ? 20 : 16;
  return unsigned(b[at]) << 24 | unsigned(b[at + 1]) << 16 | unsigned(b[at + 2]) << 8 | unsigned(b[at + 3]);
}
std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names = pw::test::folder_entries(dir);
  std::sort(names.begin(), names.end());
  return names;
}
// the value of a variable of the build's cache
std::string cache_value(const std::string& build, const std::string& name) {
  std::string cache = pw::test::read_file(build + "/CMakeCache.txt");
  std::size_t at = cache.find("\n" + name + ":");
  if (at == std::string::npos) return "";
  std::size_t eq = cache.find('=', at), end = cache.find('\n', at + 1);
  return cache.substr(eq + 1, end - eq - 1);
}

class installed : public ::testing::Test {
 protected:
  // installs the build into the scratch prefix; false (with the output) when
  // that failed
  ::testing::AssertionResult install(const std::string& build) {
    pw::test::command_result r = pw::test::run_command({"/usr/bin/cmake", "--install", build, "--prefix", prefix});
    if (r.code != 0) return ::testing::AssertionFailure() << r.output;
    return ::testing::AssertionSuccess();
  }
  std::string at(const std::string& name) const { return prefix + "/" + name; }

  pw::test::temp_dir scratch{"install"};
  std::string prefix = scratch.file("p");
};

TEST_F(installed, TheLayoutUnderAScratchPrefix) {
  PW_PACKAGE_BUILD_OR_SKIP(build);
  ASSERT_TRUE(install(build));
  // FHS folders only: no res/ beside bin/
  EXPECT_EQ(entries(prefix), (std::vector<std::string>{"bin", "share"}));
  EXPECT_FALSE(pw::test::exists(at("res")));
  EXPECT_EQ(::access(at("bin/pagewatch").c_str(), X_OK), 0);
  EXPECT_EQ(entries(at("share")), (std::vector<std::string>{"applications", "doc", "icons", "man", "pagewatch"}));

  for (const char* f :
       {"share/pagewatch/forward.jpg", "share/pagewatch/close.jpg", "share/pagewatch/edit_clear.jpg",
        "share/pagewatch/edit_undo.jpg", "share/pagewatch/application_exit.jpg", "share/applications/pagewatch.desktop",
        "share/man/man1/pagewatch.1.gz", "share/doc/pagewatch/README.md", "share/doc/pagewatch/copyright",
        "share/doc/pagewatch/changelog.gz", "share/doc/pagewatch/examples/pagewatch.service"})
    EXPECT_TRUE(is_file(at(f))) << f;
  for (const char* gz : {"share/man/man1/pagewatch.1.gz", "share/doc/pagewatch/changelog.gz"}) {
    pw::test::bytes b = pw::test::read_bytes(at(gz));
    EXPECT_TRUE(b.size() > 2 && b[0] == 0x1f && b[1] == 0x8b) << gz;
  }
  for (unsigned size : {48u, 64u, 128u, 256u}) {
    std::string icon =
        at("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/pagewatch.png");
    EXPECT_EQ(png_side(icon, false), size) << icon;
    EXPECT_EQ(png_side(icon, true), size) << icon;
  }
  // the fonts are the system's: links, absolute outside /usr
  for (const pw::test::font_link& f : pw::test::font_links()) {
    std::string link = at(std::string("share/pagewatch/") + f.name);
    EXPECT_EQ(link_target(link), f.system_file) << link;
    EXPECT_TRUE(pw::test::exists(f.system_file));
  }
}

TEST_F(installed, WithoutItsResourcesTheProgramNamesThePlacesTriedAndEndsWithOne) {
  PW_PACKAGE_BUILD_OR_SKIP(build);
  std::string configured = cache_value(build, "PAGEWATCH_DATA_DIR_USED");
  ASSERT_FALSE(configured.empty());
  if (is_dir(configured)) GTEST_SKIP() << configured << " exists on this machine";
  ASSERT_TRUE(install(build));
  ASSERT_EQ(::rename(at("share/pagewatch").c_str(), at("share/pagewatch.off").c_str()), 0);
  pw::test::temp_dir home("home");
  // started by its path, and by its bare name through PATH (as a desktop
  // entry starts it)
  struct start {
    std::string argv0;
    std::vector<std::string> env;
  } starts[] = {
      {at("bin/pagewatch"), {}},
      {"pagewatch", {"PATH=/nowhere:" + at("bin") + ":/usr/bin:/bin"}},
  };
  for (const start& s : starts) {
    std::vector<std::string> env{"HOME=" + home.path(), "DISPLAY=:9999"};
    env.insert(env.end(), s.env.begin(), s.env.end());
    pw::test::command_result r = pw::test::run_command({s.argv0}, env, 120000, at("bin/pagewatch"));
    EXPECT_EQ(r.code, 1) << s.argv0;
    EXPECT_EQ(r.output, "main : can't find the resource directory (tried " + prefix + "/bin/../res, " + prefix +
                            "/bin/../share/pagewatch, " + configured + ").\n")
        << s.argv0;
  }
}

// A style file of the installed resource folder paints the scene's screen
// blue: the program read its resources from share/pagewatch.
TEST_F(installed, TheInstalledProgramTakesItsResourcesFromShareAndShowsTheImage) {
  PW_PACKAGE_BUILD_OR_SKIP(build);
  ASSERT_TRUE(install(build));
  pw::test::write_file(at("share/pagewatch/Pagewatch.style"),
                       "<styles><style name=\"scene\"><screen_color>0 0 1</screen_color></style></styles>\n");

  pw::test::temp_dir www("www");
  ASSERT_TRUE(www.mkdir("pagewatch"));
  ASSERT_TRUE(pw::test::write_plain_png(www.file("pagewatch/orv1.png"), 1000, 500, 255, 0, 0));
  pw::test::nginx_server server(www.path());
  ASSERT_TRUE(server.running()) << server.error();

  pw::test::private_xvfb x({}, "", "1280x1024x24", true);
  ASSERT_TRUE(x.ok()) << x.why();
  pw::test::scoped_display use(x);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  pw::test::ignore_x_errors();

  pw::test::temp_dir home("home");
  pw::test::server_process program(false);
  ASSERT_TRUE(program.make_folder("program"));
  ASSERT_TRUE(program.spawn(at("bin/pagewatch"), {at("bin/pagewatch"), "-url=http://127.0.0.1/pagewatch/orv1.png"},
                            {"HOME=" + home.path()}));
  Window window = pw::test::wait_viewable_window(display, "Pagewatch", 20000,
                                                 [&] { return program.wait_exit(0) == -1 && program.running(); });
  ASSERT_NE(window, 0u) << program.read("stderr.log");
  std::string why;
  ASSERT_TRUE(pw::test::press_start(display, window, "1", why)) << why << "\n" << program.read("stderr.log");
  // 1000 x 500 fitted to 700 x 990: rows 320 to 670, the screen around it
  const rgb red{1, 0, 0}, blue{0, 0, 1};
  pw::test::pixels p = pw::test::wait_window_pixel(display, window, 350, 495, red);
  ASSERT_FALSE(p.empty());
  EXPECT_TRUE(pw::test::color_near(p, 350, pw::test::flip_y(p.height(), 495), red, 0.05f));
  EXPECT_TRUE(pw::test::color_near(p, 350, pw::test::flip_y(p.height(), 300), blue, 0.05f));
  program.stop();
  XCloseDisplay(display);
}

}  // namespace
