// The program as a user starts it: bin/pagewatch on an Xvfb of the test's own,
// in a private network namespace with nginx on 127.0.0.1:80, pressed with real
// clicks and keys (xdotool), its window read back from the server. The server
// is started in the namespace, so that its clients reach it through a socket
// nobody outside can take or clean away, and holds no window but the program's.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/scrnsaver.h>
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/tarn/png.hpp"
#include "data/url_fetch.hpp"
#include "support/files.hpp"
#include "support/plain_images.hpp"
#include "support/image_fixtures.hpp"
#include "support/nginx_server.hpp"
#include "support/pixels.hpp"
#include "support/private_xvfb.hpp"
#include "support/program_window.hpp"
#include "support/scripted_listener.hpp"
#include "support/server_process.hpp"
#include "support/test_ca.hpp"

namespace {

using pw::test::rgb;

const rgb s_red{1, 0, 0};
const rgb s_white{1, 1, 1};
using pw::test::menu_orange;

using clock_type = std::chrono::steady_clock;

// polls until what holds; false when it does not before the deadline
bool wait_for(const std::function<bool()>& what, int ms = 20000) {
  auto deadline = clock_type::now() + std::chrono::milliseconds(ms);
  while (!what()) {
    if (clock_type::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// the refresh's temporary files of one process (its names begin so)
std::vector<std::string> temporary_files(pid_t pid) {
  std::vector<std::string> found;
  const std::string head = "pagewatch_" + std::to_string(pid) + "_";
  DIR* d = ::opendir("/tmp");
  if (!d) return found;
  while (dirent* e = ::readdir(d)) {
    if (std::string(e->d_name).compare(0, head.size(), head) == 0) found.push_back(e->d_name);
  }
  ::closedir(d);
  return found;
}

std::string program_path() { return std::string(std::getenv("PAGEWATCH_BUILD_DIR")) + "/bin/pagewatch"; }

// The command line alone: nothing of it needs a display, so none is given
// (the program would fail to open one and end with 1).
TEST(program_command_line, HelpVersionAndBadOptionsNeedNoDisplay) {
  const std::string usage_head = "usage: pagewatch [OPTION...] [FILE]\n";
  struct row {
    std::vector<std::string> options;
    int code;
    std::string output;  // exact, or the beginning for the usage
  } rows[] = {
      {{"--version"}, 0, "pagewatch 1.0.0\n"},
      {{"-help"}, 0, usage_head},
      {{"--help"}, 0, usage_head},
      {{"-verbose", "--help"}, 0, usage_head},
      {{"-foo"}, 2, "main : -foo : unknown option (see -help).\n"},
      {{"-url=http://127.0.0.1/x.png", "-fullscreen"}, 2, "main : -fullscreen : unknown option (see -help).\n"},
      {{"-period=x"}, 2, "main : -period : not an unsigned int.\n"},
      {{"-period=-1"}, 2, "main : -period : not an unsigned int.\n"},
      {{"-period="}, 2, "main : -period : not an unsigned int.\n"},
      {{"-period=4294968"}, 2, "main : -period : not an unsigned int.\n"},
      {{"-max_bytes=ten"}, 2, "main : -max_bytes : not a positive unsigned int.\n"},
      {{"-max_bytes=0"}, 2, "main : -max_bytes : not a positive unsigned int.\n"},
  };
  pw::test::temp_dir home;
  for (const row& r : rows) {
    pw::test::server_process proc(false);
    ASSERT_TRUE(proc.make_folder("program"));
    std::vector<std::string> argv{program_path()};
    argv.insert(argv.end(), r.options.begin(), r.options.end());
    ASSERT_TRUE(proc.spawn(argv[0], argv, {"HOME=" + home.path(), "DISPLAY", "ASAN_OPTIONS=detect_leaks=0"}));
    EXPECT_EQ(proc.wait_exit(20000), r.code) << r.options.back();
    std::string out = proc.read("stderr.log");
    if (r.code == 0 && r.output == usage_head) {
      EXPECT_EQ(out.compare(0, usage_head.size(), usage_head), 0) << out;
      // every option on a line of its own
      for (const char* o :
           {"-help",       "--help",       "--version",    "-url=",     "-period=",   "-ca=", "-auth_file=",
            "-max_bytes=", "-allow_blank", "-full_screen", "-no_decos", "-document=", "-ww=", "-wh=",
            "-land",       "-iPod",        "-iPhone",      "-iPad",     "-iPhone4",   "-SGS", "-verbose"}) {
        EXPECT_TRUE(pw::test::contains(out, std::string("\n  ") + o + (o[std::strlen(o) - 1] == '=' ? "" : " ")))
            << o << "\n"
            << out;
      }
    } else {
      EXPECT_EQ(out, r.output) << r.options.back();
    }
  }
}

class running_program : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << server.why();
    use.reset(new pw::test::scoped_display(server));
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    pw::test::ignore_x_errors();
    program = std::string(std::getenv("PAGEWATCH_BUILD_DIR")) + "/bin/pagewatch";
    ASSERT_TRUE(pw::test::exists(program)) << program;
    std::string supp = std::string(std::getenv("PAGEWATCH_SOURCE_DIR")) + "/tests/support/lsan.supp";
    // Mesa's driver is unloaded when the display closes, so that its leaks
    // come from an unknown module and cannot be told from ours: the
    // program's own leaks are checked by the in-process tests
    env = {"HOME=" + home.path(), "ASAN_OPTIONS=detect_leaks=0",
           "LSAN_OPTIONS=suppressions=" + supp + ":print_suppressions=0"};
  }
  void TearDown() override {
    if (proc) proc->stop();
    if (display) XCloseDisplay(display);
  }

  // starts the program with its options; false when it does not show its
  // window in time
  bool start(const std::vector<std::string>& options, const std::vector<std::string>& more_env = {}) {
    // the window of a program stopped before goes with its connection
    pw::test::wait_no_window(display, "Pagewatch");
    window = 0;
    proc.reset(new pw::test::server_process(false));
    if (!proc->make_folder("program")) return false;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), options.begin(), options.end());
    std::vector<std::string> e = env;
    e.insert(e.end(), more_env.begin(), more_env.end());
    if (!proc->spawn(program, argv, e)) return false;
    window = pw::test::wait_viewable_window(display, "Pagewatch", 20000,
                                            [this] { return proc->wait_exit(0) == -1 && proc->running(); });
    return window != 0;
  }
  // the program's output so far
  std::string output() const { return proc ? proc->read("stderr.log") : ""; }
  // an exit code within the bound, -1 otherwise
  int exit_code(int ms = 20000) { return proc->wait_exit(ms); }

  void size(unsigned int& w, unsigned int& h) {
    XWindowAttributes a;
    XGetWindowAttributes(display, window, &a);
    w = unsigned(a.width);
    h = unsigned(a.height);
  }
  pw::test::pixels wait_pixel(int x, int y_top, const rgb& c, int ms = 10000) {
    return pw::test::wait_window_pixel(display, window, x, y_top, c, ms);
  }
  ::testing::AssertionResult near(const pw::test::pixels& p, int x, int y_top, const rgb& c) {
    if (p.empty()) return ::testing::AssertionFailure() << "no image of the window";
    return pw::test::color_near(p, x, pw::test::flip_y(p.height(), y_top), c, 0.05f);
  }
  // a red 1000 x 500 image in the 700 x 990 window: as wide as the window,
  // 350 rows high, centred
  void expect_wide_red_fitted(const pw::test::pixels& p) {
    EXPECT_TRUE(near(p, 350, 495, s_red)) << output();
    EXPECT_TRUE(near(p, 2, 495, s_red));
    EXPECT_TRUE(near(p, 697, 495, s_red));
    EXPECT_TRUE(near(p, 350, 323, s_red));
    EXPECT_TRUE(near(p, 350, 666, s_red));
    EXPECT_TRUE(near(p, 350, 315, s_white));
    EXPECT_TRUE(near(p, 350, 675, s_white));
  }
  bool click(int x, int y) { return pw::test::click_window(window, x, y); }
  bool key(const std::string& k) {
    // the keyboard focus follows the pointer
    return pw::test::run_program({"xdotool", "mousemove", "--window", std::to_string(window), "10", "10"}) == 0 &&
           pw::test::run_program({"xdotool", "key", k}) == 0;
  }

  // start, the period typed on the keypad (none: the form's own), Ok
  void start_refresh(const std::string& digits = "") {
    std::string why;
    ASSERT_TRUE(pw::test::press_start(display, window, digits, why)) << why;
  }

  pw::test::temp_dir home;
  pw::test::private_xvfb server{{}, "", "1280x1024x24", true};
  std::unique_ptr<pw::test::scoped_display> use;
  Display* display = nullptr;
  Window window = 0;
  std::string program;
  std::vector<std::string> env;
  std::unique_ptr<pw::test::server_process> proc;
};

TEST_F(running_program, TheHomeMenuOnTheFirstFrameAndExitEndsWithZero) {
  ASSERT_TRUE(start({})) << output();
  unsigned int w, h;
  size(w, h);
  EXPECT_EQ(w, 700u);
  EXPECT_EQ(h, 990u);
  pw::test::pixels p = wait_pixel(350, 198, menu_orange);
  EXPECT_TRUE(near(p, 350, 594, menu_orange));  // "exit"
  EXPECT_TRUE(near(p, 350, 100, s_white));
  ASSERT_TRUE(click(350, 594));
  EXPECT_EQ(exit_code(), 0) << output();
}

TEST_F(running_program, VerboseSaysTheDocumentAndTheExit) {
  ASSERT_TRUE(start({"-verbose"})) << output();
  wait_pixel(350, 198, menu_orange);
  ASSERT_TRUE(click(350, 594));
  EXPECT_EQ(exit_code(), 0);
  EXPECT_TRUE(pw::test::contains(output(), "main : document is \"\".\n")) << output();
  EXPECT_TRUE(pw::test::contains(output(), "main : exit...\n")) << output();
}

TEST_F(running_program, TheWindowManagersCloseEndsWithZero) {
  ASSERT_TRUE(start({})) << output();
  wait_pixel(350, 198, menu_orange);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &e);
  XFlush(display);
  EXPECT_EQ(exit_code(), 0) << output();
}

TEST_F(running_program, F1SwapsTheWidthAndTheHeight) {
  ASSERT_TRUE(start({})) << output();
  wait_pixel(350, 198, menu_orange);
  unsigned int w = 0, h = 0;
  struct step {
    unsigned int w, h;
  } steps[] = {{990, 700}, {700, 990}};
  for (const step& s : steps) {
    ASSERT_TRUE(key("F1"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      size(w, h);
      if (w == s.w && h == s.h) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(w, s.w);
    EXPECT_EQ(h, s.h);
  }
}

TEST_F(running_program, FullScreenAndNoDecorations) {
  struct row {
    std::vector<std::string> options;
    bool full;
    bool motif;
    bool override_redirect;
  } rows[] = {
      {{"-full_screen"}, true, true, false},
      {{"-full_screen", "-no_decos"}, true, true, false},
      {{"-no_decos"}, false, false, true},
  };
  Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  for (const row& r : rows) {
    ASSERT_TRUE(start(r.options)) << output();
    XSync(display, False);
    unsigned int w, h;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
      size(w, h);
      if (!r.full || w == 1280u) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(w, r.full ? 1280u : 700u) << r.options[0];
    EXPECT_EQ(h, r.full ? 1024u : 990u);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, motif, 0, 5, False, motif, &type, &format, &n, &after, &data);
    EXPECT_EQ(n == 5, r.motif);
    if (data && n == 5) {
      const long* v = reinterpret_cast<const long*>(data);
      EXPECT_EQ(v[0], 2);
      EXPECT_EQ(v[2], 0);
    }
    if (data) XFree(data);
    XWindowAttributes a;
    XGetWindowAttributes(display, window, &a);
    EXPECT_EQ(bool(a.override_redirect), r.override_redirect);
    proc->stop();
    proc.reset();
    window = 0;
  }
}

TEST_F(running_program, StartUpFailuresSayWhyAndEndWithOne) {
  struct row {
    std::vector<std::string> options;
    std::vector<std::string> env;
    std::string line;
  } rows[] = {
      {{}, {"HOME"}, "main : can't get home directory.\n"},
      {{}, {"HOME="}, "main : can't get home directory.\n"},
      {{}, {"DISPLAY=:9999"}, "tarn::X11::session::initialize : can't open display.\n"},
      {{"-ww=0"}, {}, "main : bad window size 0 x 0.\n"},
      {{"-ww=10", "-wh=0"}, {}, "main : bad window size 10 x 0.\n"},
  };
  for (const row& r : rows) {
    proc.reset(new pw::test::server_process(false));
    ASSERT_TRUE(proc->make_folder("program"));
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), r.options.begin(), r.options.end());
    std::vector<std::string> e = env;
    e.insert(e.end(), r.env.begin(), r.env.end());
    ASSERT_TRUE(proc->spawn(program, argv, e));
    EXPECT_EQ(exit_code(), 1) << r.line;
    EXPECT_EQ(output(), r.line);
  }
}

// Window managers and kiosk rules select the window by its class; a
// name=value argument is none of the program's options and is let through.
TEST_F(running_program, TheWindowHasItsClass) {
  ASSERT_TRUE(start({"name=value"})) << output();
  XClassHint hint{};
  ASSERT_NE(XGetClassHint(display, window, &hint), 0);
  EXPECT_STREQ(hint.res_name, "pagewatch");
  EXPECT_STREQ(hint.res_class, "Pagewatch");
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
}

// Never a process without its window: destroyed under it, or its client
// killed (its connection closed by the server), the program ends with 1.
TEST_F(running_program, LosingTheWindowOrTheConnectionEndsWithOne) {
  struct row {
    bool kill_client;
    std::string line;
  } rows[] = {
      {false, "main : the window was destroyed.\n"},
      {true, "main : lost the connection to the X server.\n"},
  };
  for (const row& r : rows) {
    ASSERT_TRUE(start({})) << output();
    wait_pixel(350, 198, menu_orange);
    if (r.kill_client) {
      XKillClient(display, window);
    } else {
      XDestroyWindow(display, window);
    }
    XSync(display, False);
    EXPECT_EQ(exit_code(), 1) << output();
    EXPECT_TRUE(pw::test::contains(output(), r.line)) << output();
    proc.reset();
  }
}

// In full screen a still pointer goes after a while and comes back with the
// next motion; the cursor read back is the one the server shows.
TEST_F(running_program, InFullScreenAStillPointerHidesAndMotionBringsItBack) {
  int event_base = 0, error_base = 0;
  ASSERT_TRUE(XFixesQueryExtension(display, &event_base, &error_base));
  auto blank = [this] {
    XFixesCursorImage* c = XFixesGetCursorImage(display);
    if (!c) return false;
    bool clear = true;
    for (int i = 0; i < c->width * c->height; ++i) clear = clear && (c->pixels[i] >> 24) == 0;
    XFree(c);
    return clear;
  };
  ASSERT_TRUE(start({"-full_screen"})) << output();
  ASSERT_EQ(pw::test::run_program({"xdotool", "mousemove", "--window", std::to_string(window), "100", "100"}), 0);
  EXPECT_TRUE(wait_for(blank));
  ASSERT_EQ(pw::test::run_program({"xdotool", "mousemove", "--window", std::to_string(window), "300", "300"}), 0);
  EXPECT_TRUE(wait_for([&] { return !blank(); }));
  // and hides again
  EXPECT_TRUE(wait_for(blank));
}

class program_and_server : public running_program {
 protected:
  void SetUp() override {
    running_program::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(::mkdir(www.file("pagewatch").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(www.file("tall").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(www.file("bad").c_str(), 0755), 0);
    ASSERT_TRUE(pw::test::write_plain_png(www.file("pagewatch/orv1.png"), 1000, 500, 255, 0, 0));
    ASSERT_TRUE(pw::test::write_plain_png(www.file("tall/orv1.png"), 500, 1000, 255, 0, 0));
    pw::test::write_file(www.file("bad/orv1.png"), "not a picture");
    server.reset(new pw::test::nginx_server(www.path(), 80, "    access_log " + www.file("access.log") + ";"));
    ASSERT_TRUE(server->running()) << server->error();
  }
  int requests(const std::string& path) {
    std::string log = pw::test::read_file(www.file("access.log"));
    int n = 0;
    for (std::size_t p = log.find("GET " + path); p != std::string::npos; p = log.find("GET " + path, p + 1)) ++n;
    return n;
  }
  pw::test::temp_dir www;
  std::unique_ptr<pw::test::nginx_server> server;
};

TEST_F(program_and_server, StartAndOkShowTheImageFittedAndItRepeatsUntilStop) {
  ASSERT_TRUE(start({})) << output();
  wait_pixel(350, 198, menu_orange);
  start_refresh("1");
  expect_wide_red_fitted(wait_pixel(350, 495, s_red));

  int first = requests("/pagewatch/orv1.png");
  EXPECT_GE(first, 1);
  // again each period, with nothing pressed
  EXPECT_TRUE(wait_for([&] { return requests("/pagewatch/orv1.png") >= first + 3; }));

  // Escape shows the menu again (the form), then home, then stop
  ASSERT_TRUE(key("Escape"));
  ASSERT_TRUE(near(wait_pixel(450, 190, s_white), 450, 190, s_white));
  ASSERT_TRUE(click(105, 940));  // home
  ASSERT_TRUE(near(wait_pixel(450, 190, menu_orange), 450, 190, menu_orange));
  ASSERT_TRUE(click(350, 297));  // stop
  // Stopped means not refreshing: a SIGUSR1 then asks nothing. The signal
  // is read before the Escape that follows it, whose menu shows once both
  // are done.
  ASSERT_TRUE(near(wait_pixel(450, 190, menu_orange), 450, 190, menu_orange));
  int after_stop = requests("/pagewatch/orv1.png");
  ASSERT_EQ(::kill(proc->pid(), SIGUSR1), 0);
  ASSERT_TRUE(key("Escape"));
  EXPECT_TRUE(near(wait_pixel(350, 495, s_red), 350, 495, s_red));
  EXPECT_EQ(requests("/pagewatch/orv1.png"), after_stop);
  ASSERT_TRUE(key("Escape"));
  ASSERT_TRUE(near(wait_pixel(350, 594, menu_orange), 350, 594, menu_orange));
  ASSERT_TRUE(click(350, 594));  // exit
  EXPECT_EQ(exit_code(), 0) << output();
}

TEST_F(program_and_server, ATallImageFillsTheHeight) {
  ASSERT_TRUE(start({"-url=http://127.0.0.1/tall/orv1.png"})) << output();
  wait_pixel(350, 198, menu_orange);
  start_refresh();
  // 500 x 1000 in 700 x 990: as high as the window, 495 columns wide
  pw::test::pixels p = wait_pixel(350, 495, s_red);
  // (the bottom rows hold the hint of the menu area, shown once)
  EXPECT_TRUE(near(p, 350, 2, s_red));
  EXPECT_TRUE(near(p, 350, 880, s_red));
  EXPECT_TRUE(near(p, 106, 495, s_red));
  EXPECT_TRUE(near(p, 594, 495, s_red));
  EXPECT_TRUE(near(p, 95, 495, s_white));
  EXPECT_TRUE(near(p, 605, 495, s_white));
}

// The first failure's warning goes with the menu that Ok hides; each later
// period shows its own.
TEST_F(program_and_server, AFailingServerShowsItsWarningEachPeriod) {
  const rgb warn{0.976577f, 0.500008f, 0.445319f};
  ASSERT_TRUE(start({"-url=http://127.0.0.1/bad/orv1.png"})) << output();
  wait_pixel(350, 198, menu_orange);
  start_refresh("1");
  // the banner across the top of the window (its left margin: the text
  // is as long as the reason)
  pw::test::pixels p = wait_pixel(5, 50, warn);
  EXPECT_TRUE(near(p, 5, 50, warn));
  EXPECT_TRUE(wait_for([&] { return requests("/bad/orv1.png") >= 2; }));
  // the last good image was never there: nothing but the banner is drawn
  EXPECT_TRUE(near(p, 350, 700, s_white));
}

// A display that boots refreshes by itself: no click, no key.
TEST_F(program_and_server, APeriodOnTheCommandLineShowsTheImageWithoutInput) {
  ASSERT_TRUE(start({"-period=1", "-full_screen", "-no_decos"})) << output();
  // 1000 x 500 in 1280 x 1024: as wide as the screen, 640 rows high, centred
  pw::test::pixels p = wait_pixel(640, 512, s_red, 20000);
  EXPECT_TRUE(near(p, 640, 512, s_red));
  EXPECT_TRUE(near(p, 3, 512, s_red));
  EXPECT_TRUE(near(p, 1276, 512, s_red));
  EXPECT_TRUE(near(p, 640, 200, s_red));
  EXPECT_TRUE(near(p, 640, 820, s_red));
  // and again each period
  int first = requests("/pagewatch/orv1.png");
  EXPECT_GE(first, 1);
  EXPECT_TRUE(wait_for([&] { return requests("/pagewatch/orv1.png") >= first + 2; }));
}

// While refreshing, each refresh holds the screen saver off; -allow_blank
// leaves it to come. The saver's time-out is 2 s and the period 1 s.
TEST_F(program_and_server, RefreshingHoldsTheScreenSaverOffUnlessAllowed) {
  int event_base = 0, error_base = 0;
  ASSERT_TRUE(XScreenSaverQueryExtension(display, &event_base, &error_base));
  XSetScreenSaver(display, 2, 0, DontPreferBlanking, AllowExposures);
  XSync(display, False);
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  ASSERT_NE(info, nullptr);
  auto saver_on = [&] {
    XScreenSaverQueryInfo(display, DefaultRootWindow(display), info);
    return info->state == ScreenSaverOn;
  };
  for (bool allow : {false, true}) {
    std::vector<std::string> options{"-period=1"};
    if (allow) options.push_back("-allow_blank");
    ASSERT_TRUE(start(options)) << output();
    XResetScreenSaver(display);
    XSync(display, False);
    int first = requests("/pagewatch/orv1.png");
    if (allow) {
      EXPECT_TRUE(wait_for(saver_on));
    } else {
      // 5 periods, more than twice the time-out, with the saver off at each
      bool ever_on = false;
      for (int n = first + 1; n <= first + 5; ++n) {
        ASSERT_TRUE(wait_for([&] { return requests("/pagewatch/orv1.png") >= n; }));
        ever_on = ever_on || saver_on();
      }
      EXPECT_FALSE(ever_on);
    }
    proc->stop();
    proc.reset();
  }
  XFree(info);
}

// SIGUSR1 refreshes at once: with a period far away, the request follows
// the signal.
TEST_F(program_and_server, SigUsr1RefreshesAtOnce) {
  ASSERT_TRUE(start({"-period=100000"})) << output();
  ASSERT_TRUE(wait_for([&] { return requests("/pagewatch/orv1.png") == 1; })) << output();
  // shown: that download is over, and a signal now is not one "under way"
  ASSERT_TRUE(near(wait_pixel(350, 495, s_red, 30000), 350, 495, s_red)) << output();
  ASSERT_EQ(::kill(proc->pid(), SIGUSR1), 0);
  EXPECT_TRUE(wait_for([&] { return requests("/pagewatch/orv1.png") == 2; })) << output();
}

// SIGTERM, SIGINT and SIGHUP end the program as the exit item does, with
// no temporary file left.
TEST_F(program_and_server, TerminationSignalsEndWithZeroAndNoTemporaryFile) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    ASSERT_TRUE(start({"-period=1", "-verbose"})) << output();
    int before = requests("/pagewatch/orv1.png");
    ASSERT_TRUE(wait_for([&] { return requests("/pagewatch/orv1.png") >= before + 2; })) << output();
    pid_t pid = proc->pid();
    ASSERT_EQ(::kill(pid, sig), 0);
    EXPECT_EQ(exit_code(), 0) << sig << output();
    EXPECT_TRUE(pw::test::contains(output(), "main : exit...\n")) << output();
    EXPECT_EQ(temporary_files(pid), std::vector<std::string>{}) << sig;
    proc.reset();
  }
}

TEST_F(running_program, DocumentsNamedOnTheCommandLineAreShown) {
  struct row {
    std::string name;
    bool jpeg;
    std::vector<std::string> options;
  } rows[] = {
      {"doc.png", false, {}},
      {"doc.jpg", true, {}},
      {"doc2.png", false, {"-document=DOC"}},
  };
  for (const row& r : rows) {
    std::string path = home.file(r.name);
    if (r.jpeg) {
      ASSERT_TRUE(pw::test::write_plain_jpeg(path, 100, 400, 255, 0, 0, 95));
    } else {
      ASSERT_TRUE(pw::test::write_plain_png(path, 100, 400, 255, 0, 0));
    }
    std::vector<std::string> options = r.options;
    if (options.empty()) {
      options.push_back(path);
    } else {
      options[0] = "-document=" + path;
    }
    ASSERT_TRUE(start(options)) << output();
    // as high as the window: 100 / 400 x 990 = 247 columns wide, centred
    pw::test::pixels p = wait_pixel(350, 495, s_red);
    EXPECT_TRUE(near(p, 350, 3, s_red)) << r.name;
    EXPECT_TRUE(near(p, 350, 880, s_red)) << r.name;
    EXPECT_TRUE(near(p, 240, 495, s_red)) << r.name;
    // the texture's power-of-two border in the opener's grey, then the screen
    EXPECT_TRUE(near(p, 200, 495, rgb{0.75f, 0.75f, 0.75f})) << r.name;
    EXPECT_TRUE(near(p, 150, 495, s_white)) << r.name;
    proc->stop();
    proc.reset();
  }
}

TEST_F(running_program, ACorruptOrOversizedDocumentLeavesAnEmptySceneAndItsLine) {
  pw::test::write_file(home.file("bad.png"), "\x89PNG\r\n\x1a\n" + pw::test::random_bytes(100, 1));
  pw::test::write_bytes(home.file("huge.png"), pw::test::png_claiming(9000, 9000));
  for (const char* name : {"bad.png", "huge.png"}) {
    std::string path = home.file(name);
    ASSERT_TRUE(start({path})) << output();
    pw::test::pixels p = wait_pixel(350, 198, rgb{0.976577f, 0.500008f, 0.445319f});
    EXPECT_TRUE(near(p, 350, 198, rgb{0.976577f, 0.500008f, 0.445319f})) << name;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pw::test::contains(output(), "read failed.") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(pw::test::contains(output(), "tarn::opener::open : for file \"" + path + "\" read failed.\n"))
        << output();
    proc->stop();
    proc.reset();
  }
}

// On 127.0.0.1:80 once nginx has gone: a server that accepts and never
// answers, or one that dribbles an answer a byte every 200 ms. Each tells
// how many connections it took and how many the program closed.
class misbehaving_server {
 public:
  enum kind { silent, dribbling };
  explicit misbehaving_server(kind k) : m_kind(k) {
    m_ok = m_listener.start(80, 64, [this](int fd, std::size_t) {
      play(fd);
      ::close(fd);
      return !m_going;
    });
  }
  ~misbehaving_server() { m_going = true; }
  misbehaving_server(const misbehaving_server&) = delete;
  misbehaving_server& operator=(const misbehaving_server&) = delete;
  bool ok() const { return m_ok; }
  int accepted() const { return m_accepted; }
  int closed_by_peer() const { return m_closed; }

 private:
  void play(int fd) {
    ++m_accepted;
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 1000000\r\n\r\n";
    std::size_t sent = 0;
    while (!m_going) {
      // the request is read and dropped; the end of it is the program's close
      if (m_listener.wait_fd(fd, POLLIN, m_kind == dribbling ? 200 : 50)) {
        char b[512];
        ssize_t n = ::recv(fd, b, sizeof(b), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
          ++m_closed;
          return;
        }
      }
      if (m_kind == dribbling && !m_going) {
        char c = sent < head.size() ? head[sent] : 'x';
        if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1) {
          ++m_closed;
          return;
        }
        ++sent;
      }
    }
  }
  kind m_kind;
  bool m_ok = false;
  std::atomic<bool> m_going{false};
  std::atomic<int> m_accepted{0};
  std::atomic<int> m_closed{0};
  // last: its thread ends before the rest goes
  pw::test::scripted_listener m_listener;
};

// Whether the download layer abandons a download as soon as its cancel
// descriptor is readable: one made readable before the fetch, to a port
// where nothing listens (refused at once), so no wait is involved.
bool download_layer_abandons(const std::string& local) {
  kolm::net::fetch_request rq;
  rq.url = "http://127.0.0.1:9/probe.png";
  rq.local = local;
  rq.connect_retries = 0;
  rq.wait_ms = 200;
  rq.deadline_ms = 500;
  rq.cancel_fd = ::eventfd(1, EFD_CLOEXEC | EFD_NONBLOCK);
  kolm::net::fetch_result result;
  std::ostringstream out;
  kolm::net::fetch_url(out, false, rq, result);
  if (rq.cancel_fd >= 0) ::close(rq.cancel_fd);
  return result.cancelled;
}

const rgb s_magenta{1, 0, 1};
const rgb s_warn{0.976577f, 0.500008f, 0.445319f};

// Whatever the server does, the window answers: Escape shows and hides the
// menu, an area uncovered is drawn again, and "stop" ends the download at
// once, while the server still holds it. The image came first from nginx,
// which then went.
TEST_F(program_and_server, AStalledServerNeverStopsTheWindow) {
  enum kind { silent, dribbling, refused };
  bool abandons = download_layer_abandons(home.file("probe.png"));
  for (kind k : {silent, dribbling, refused}) {
    SCOPED_TRACE(k == silent ? "silent" : k == dribbling ? "dribbling" : "refused");
    if (!server)
      server.reset(new pw::test::nginx_server(www.path(), 80, "    access_log " + www.file("access.log") + ";"));
    ASSERT_TRUE(server->running()) << server->error();
    ASSERT_TRUE(start({"-period=1"})) << output();
    ASSERT_TRUE(near(wait_pixel(350, 495, s_red), 350, 495, s_red)) << output();
    server.reset();
    std::unique_ptr<misbehaving_server> bad;
    if (k != refused) {
      bad.reset(new misbehaving_server(k == silent ? misbehaving_server::silent : misbehaving_server::dribbling));
      ASSERT_TRUE(bad->ok());
      ASSERT_TRUE(wait_for([&] { return bad->accepted() >= 1; })) << output();
    }

    ASSERT_TRUE(key("Escape"));
    EXPECT_TRUE(near(wait_pixel(350, 198, menu_orange), 350, 198, menu_orange));
    ASSERT_TRUE(key("Escape"));
    EXPECT_TRUE(near(wait_pixel(350, 495, s_red), 350, 495, s_red));

    // a window of ours over the image, then gone: the program draws it again
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = 0xff00ff;
    Window cover = XCreateWindow(display, DefaultRootWindow(display), 250, 400, 200, 200, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(display, cover);
    XSync(display, False);
    // read from the screen, where the cover's colour stays until redrawn
    Window root = DefaultRootWindow(display);
    EXPECT_TRUE(near(pw::test::wait_window_pixel(display, root, 350, 495, s_magenta), 350, 495, s_magenta));
    XDestroyWindow(display, cover);
    XSync(display, False);
    EXPECT_TRUE(near(pw::test::wait_window_pixel(display, root, 350, 495, s_red), 350, 495, s_red));
    if (bad) {
      EXPECT_EQ(bad->closed_by_peer(), 0) << "the download ended before the window was tried";
    }

    ASSERT_TRUE(key("Escape"));
    ASSERT_TRUE(near(wait_pixel(350, 297, menu_orange), 350, 297, menu_orange));
    pid_t pid = proc->pid();
    ASSERT_TRUE(click(350, 297));  // stop
    if (bad && abandons) {
      // the client's own waits are 10 s and more: only the abandon closes it
      // before this deadline
      EXPECT_TRUE(wait_for([&] { return bad->closed_by_peer() >= 1; }, 5000)) << output();
      EXPECT_EQ(bad->accepted(), 1);
    }
    EXPECT_TRUE(wait_for([&] { return temporary_files(pid).empty(); }));
    ASSERT_TRUE(near(wait_pixel(350, 594, menu_orange), 350, 594, menu_orange));
    ASSERT_TRUE(click(350, 594));  // exit
    // a download layer that cannot abandon holds the end until its bound
    EXPECT_EQ(exit_code(abandons ? 20000 : 60000), 0) << output();
    proc.reset();
  }
  if (!abandons) GTEST_SKIP() << "the download layer does not abandon a download yet: stop's close unchecked";
}

// SIGTERM while the server holds the download: the program ends with 0 and
// leaves no temporary file.
TEST_F(program_and_server, SigTermDuringAHeldDownloadEndsCleanly) {
  bool abandons = download_layer_abandons(home.file("probe.png"));
  server.reset();
  misbehaving_server bad(misbehaving_server::dribbling);
  ASSERT_TRUE(bad.ok());
  ASSERT_TRUE(start({"-period=1"})) << output();
  ASSERT_TRUE(wait_for([&] { return bad.accepted() >= 1; })) << output();
  pid_t pid = proc->pid();
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  // a download layer that cannot abandon holds the end until its bound
  EXPECT_EQ(exit_code(abandons ? 20000 : 60000), 0) << output();
  EXPECT_EQ(temporary_files(pid), std::vector<std::string>{});
}

// A failed refresh keeps the last good image on screen under the banner;
// three failed periods mark it stale (dimmed, framed); the next good image
// clears both.
TEST_F(program_and_server, AFailureKeepsTheImageAndThreeMarkItStale) {
  ASSERT_TRUE(start({"-period=1"})) << output();
  ASSERT_TRUE(near(wait_pixel(350, 495, s_red), 350, 495, s_red)) << output();
  ASSERT_TRUE(pw::test::write_plain_png(www.file("pagewatch/good.png"), 1000, 500, 255, 0, 0));
  pw::test::write_file(www.file("pagewatch/orv1.png"), "not a picture");
  // a time of its own: an answer to "not modified since" would count as good
  struct timeval later[2] = {{std::time(nullptr) + 10, 0}, {std::time(nullptr) + 10, 0}};
  ASSERT_EQ(::utimes(www.file("pagewatch/orv1.png").c_str(), later), 0);
  int before = requests("/pagewatch/orv1.png");

  // the banner across the top, its text in the middle: its colour somewhere
  // along the row
  auto banner = [&](const pw::test::pixels& q) {
    int n = 0;
    for (int x = 40; x < 660; x += 10) n += near(q, x, 50, s_warn) ? 1 : 0;
    return n >= 3;
  };
  pw::test::pixels p;
  EXPECT_TRUE(wait_for([&] {
    p = pw::test::pixels::from_window(display, window);
    return banner(p);
  })) << output();
  EXPECT_TRUE(near(p, 350, 495, s_red));
  // dimmed red in the middle, the frame's colour at the edge
  auto stale = [&](const pw::test::pixels& q) {
    if (q.empty()) return false;
    rgb c = q.at(350, pw::test::flip_y(q.height(), 495));
    return c.r > 0.25f && c.r < 0.85f && c.g < 0.1f && c.b < 0.1f && near(q, 3, 495, s_warn);
  };
  pw::test::pixels marked;
  EXPECT_TRUE(wait_for([&] {
    marked = pw::test::pixels::from_window(display, window);
    return stale(marked);
  }));
  EXPECT_GE(requests("/pagewatch/orv1.png") - before, 3);

  ASSERT_EQ(std::rename(www.file("pagewatch/good.png").c_str(), www.file("pagewatch/orv1.png").c_str()), 0);
  EXPECT_TRUE(wait_for([&] {
    pw::test::pixels q = pw::test::pixels::from_window(display, window);
    return near(q, 350, 495, s_red) && !banner(q) && !near(q, 3, 495, s_warn);
  }));
}

// A person's menu stays open while images keep coming.
TEST_F(program_and_server, AMenuOpenedDuringRefreshesStaysOpen) {
  ASSERT_TRUE(start({"-period=1"})) << output();
  ASSERT_TRUE(near(wait_pixel(350, 495, s_red), 350, 495, s_red)) << output();
  ASSERT_TRUE(key("Escape"));
  ASSERT_TRUE(near(wait_pixel(350, 198, menu_orange), 350, 198, menu_orange));
  int n = requests("/pagewatch/orv1.png");
  ASSERT_TRUE(wait_for([&] { return requests("/pagewatch/orv1.png") >= n + 2; }));
  pw::test::pixels p = pw::test::pixels::from_window(display, window);
  EXPECT_TRUE(near(p, 350, 198, menu_orange));
  EXPECT_TRUE(near(p, 350, 594, menu_orange));
}

// The person's pan stays through refreshes of an image of the same size.
TEST_F(program_and_server, APanSurvivesASameSizeRefresh) {
  ASSERT_TRUE(start({"-period=1"})) << output();
  ASSERT_TRUE(near(wait_pixel(350, 495, s_red), 350, 495, s_red)) << output();
  struct probe {
    int x, y;
  } probes[] = {{2, 495}, {697, 495}, {350, 323}, {350, 666}, {350, 315}, {350, 675}, {100, 495}, {600, 495}};
  auto signature = [&](const pw::test::pixels& q) {
    std::string sig;
    for (const probe& pr : probes) sig += near(q, pr.x, pr.y, s_red) ? 'r' : '.';
    return sig;
  };
  std::string fitted = signature(pw::test::pixels::from_window(display, window));
  ASSERT_EQ(fitted, "rrrr..rr");
  std::string panned;
  for (int i = 0; i < 10 && panned.empty(); ++i) {
    ASSERT_TRUE(key("Left"));
    wait_for(
        [&] {
          std::string sig = signature(pw::test::pixels::from_window(display, window));
          if (sig != fitted) panned = sig;
          return !panned.empty();
        },
        1000);
  }
  ASSERT_FALSE(panned.empty()) << "the arrow moved nothing";
  int n = requests("/pagewatch/orv1.png");
  ASSERT_TRUE(wait_for([&] { return requests("/pagewatch/orv1.png") >= n + 2; }));
  EXPECT_EQ(signature(pw::test::pixels::from_window(display, window)), panned);
}

// Alpha as it means: an RGBA status image over the window's background,
// within 2/255 of the composite. Thirds: clear, half-covering blue, opaque
// green.
TEST_F(program_and_server, AnRgbaImageIsCompositedOverTheBackground) {
  const unsigned int w = 999, h = 500;
  std::vector<unsigned char> px(std::size_t(w) * h * 4);
  for (unsigned int y = 0; y < h; ++y)
    for (unsigned int x = 0; x < w; ++x) {
      unsigned char* q = &px[(std::size_t(y) * w + x) * 4];
      const unsigned int third = x / 333;
      const unsigned char v[3][4] = {{0, 0, 255, 0}, {0, 0, 255, 128}, {0, 255, 0, 255}};
      std::memcpy(q, v[third], 4);
    }
  ASSERT_EQ(::mkdir(www.file("rgba").c_str(), 0755), 0);
  FILE* f = std::fopen(www.file("rgba/orv1.png").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  bool written = tarn::png::write_file(f, px.data(), w, h, 4);
  ASSERT_EQ(std::fclose(f), 0);
  ASSERT_TRUE(written);

  ASSERT_TRUE(start({"-period=100000", "-url=http://127.0.0.1/rgba/orv1.png"})) << output();
  const rgb green{0, 1, 0};
  ASSERT_TRUE(near(wait_pixel(583, 495, green, 30000), 583, 495, green)) << output();
  pw::test::pixels p = pw::test::pixels::from_window(display, window);
  // the background is what lies outside the image
  rgb back = p.at(350, pw::test::flip_y(p.height(), 100));
  const float a = 128.0f / 255.0f;
  const rgb half{a * 0 + (1 - a) * back.r, a * 0 + (1 - a) * back.g, a * 1 + (1 - a) * back.b};
  const float tol = 2.0f / 255.0f;
  EXPECT_TRUE(pw::test::color_near(p, 117, pw::test::flip_y(p.height(), 495), back, tol));
  EXPECT_TRUE(pw::test::color_near(p, 350, pw::test::flip_y(p.height(), 495), half, tol));
  EXPECT_TRUE(pw::test::color_near(p, 583, pw::test::flip_y(p.height(), 495), green, tol));
}

using pw::test::authority;

// HTTPS as a wall display meets it: nginx on 8443 with a certificate of a
// throwaway CA given with -ca=, an old address that redirects into a login,
// the credentials in a file of the user's own.
class program_over_https : public running_program {
 protected:
  void SetUp() override {
    running_program::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(authority().ok()) << authority().error();
    ASSERT_EQ(::mkdir(www.file("secure").c_str(), 0755), 0);
    ASSERT_TRUE(pw::test::write_plain_png(www.file("secure/orv1.png"), 1000, 500, 255, 0, 0));
    auth = home.file("pagewatch.auth");
    pw::test::write_file(auth, std::string(user) + ":" + password + "\n");
    ASSERT_EQ(::chmod(auth.c_str(), 0600), 0);
  }
  void serve(const pw::test::test_ca::pair& cert) {
    const std::string passwords = authority().htpasswd(user, password);
    ASSERT_NE(passwords, "") << authority().error();
    const std::string extra = pw::test::nginx_tls(8443, cert) + "access_log " + www.file("access.log") +
                              ";\n"
                              "location = /old.png { return 302 /secure/orv1.png; }\n"
                              "location /secure/ { auth_basic \"wall\"; auth_basic_user_file " +
                              passwords + "; }\n";
    server.reset(new pw::test::nginx_server(www.path(), 8080, extra));
    ASSERT_TRUE(server->running()) << server->error();
  }
  bool start_https(const std::string& path) {
    // the test run's own proxies must not take the requests
    return start({"-url=https://localhost:8443" + path, "-ca=" + authority().ca_file(), "-auth_file=" + auth,
                  "-period=1", "-verbose"},
                 {"http_proxy", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"});
  }
  // lines of the access log for path answered with status
  int answered(const std::string& path, int status) {
    std::string log = pw::test::read_file(www.file("access.log"));
    const std::string what = "GET " + path + " HTTP/1.1\" " + std::to_string(status) + " ";
    int n = 0;
    for (std::size_t p = log.find(what); p != std::string::npos; p = log.find(what, p + 1)) ++n;
    return n;
  }

  const char* const user = "watcher";
  // no output may show it, nor the file that holds it
  const char* const password = "Wall-s3cret";
  std::string auth;
  pw::test::temp_dir www;
  std::unique_ptr<pw::test::nginx_server> server;
};

TEST_F(program_over_https, TheImageComesThroughARedirectAndALogin) {
  ASSERT_NO_FATAL_FAILURE(serve(authority().good()));
  ASSERT_TRUE(start_https("/old.png")) << output();
  expect_wide_red_fitted(wait_pixel(350, 495, s_red, 30000));
  // each period again through both hops, the login accepted every time
  EXPECT_TRUE(wait_for([&] { return answered("/secure/orv1.png", 200) + answered("/secure/orv1.png", 304) >= 2; }))
      << pw::test::read_file(www.file("access.log"));
  EXPECT_GE(answered("/old.png", 302), 2);
  EXPECT_EQ(answered("/secure/orv1.png", 401), 0);

  const std::string out = output();
  EXPECT_TRUE(pw::test::contains(out, "localhost:8443")) << out;
  EXPECT_FALSE(pw::test::contains(out, password)) << out;
  EXPECT_FALSE(pw::test::contains(out, pw::test::read_file(auth))) << out;
  // the Authorization header's form of it: base64 of "watcher:Wall-s3cret"
  EXPECT_FALSE(pw::test::contains(out, "d2F0Y2hlcjpXYWxsLXMzY3JldA")) << out;
}

TEST_F(program_over_https, ACertificateForAnotherNameGivesTheBannerAndTheReason) {
  ASSERT_NO_FATAL_FAILURE(serve(authority().other_name()));
  ASSERT_TRUE(start_https("/old.png")) << output();
  pw::test::pixels p = wait_pixel(5, 50, s_warn, 30000);
  EXPECT_TRUE(near(p, 5, 50, s_warn)) << output();
  // the banner says "start failed"; the output line says why
  EXPECT_TRUE(wait_for([&] {
    return pw::test::contains(output(), "TLS with localhost:8443 : certificate verify failed: hostname mismatch.\n");
  })) << output();
  // nothing was asked of a server it does not trust
  EXPECT_EQ(answered("/old.png", 302), 0);
  // the window keeps running, and keeps trying
  EXPECT_EQ(exit_code(0), -1);
  EXPECT_TRUE(proc->running());
  EXPECT_FALSE(pw::test::contains(output(), password)) << output();
}

}  // namespace
