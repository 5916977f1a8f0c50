// The status-image refresh against a real nginx on 127.0.0.1:80 of a private
// network namespace (and against peers of our own on that port): the image
// in the scene and its camera fitted to the window, each failure in the
// banner with the old image kept and, after three, marked stale; the
// download on its worker, its result taken as the program's loop takes it;
// the private local file always removed. The refresh clock is a manual one:
// periods pass when a test says so, and the tests assert the order of
// events, not times.

#include <gtest/gtest.h>
#include <sys/time.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "core/dir.hpp"
#include "panels/tarn/entries.hpp"
#include "pagewatch_test_app.hpp"
#include "support/files.hpp"
#include "support/plain_images.hpp"
#include "support/image_fixtures.hpp"
#include "support/manual_clock.hpp"
#include "support/nginx_server.hpp"
#include "support/scripted_listener.hpp"
#include "support/temp_dir.hpp"

namespace {

using pw::test::pagewatch_test_app;
using pw::test::scoped_url;

bool starts_with(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// the refresh's bounds for the scope: retries without their second, and a
// download bound of its own
class scoped_bounds {
 public:
  explicit scoped_bounds(unsigned int download_ms = 30000)
      : m_retry(tarn::cbk::orv1::retry_wait_ms()), m_download(tarn::cbk::orv1::download_bound_ms()) {
    tarn::cbk::orv1::retry_wait_ms() = 1;
    tarn::cbk::orv1::download_bound_ms() = download_ms;
  }
  ~scoped_bounds() {
    tarn::cbk::orv1::retry_wait_ms() = m_retry;
    tarn::cbk::orv1::download_bound_ms() = m_download;
  }

 private:
  unsigned int m_retry, m_download;
};

// "start", the period typed, Ok: as a person does it
void start_with(pagewatch_test_app& a, const std::string& secs) {
  tarn::cbk::orv1 start(tarn::cbk::orv1::show_period_form, a);
  start.action();
  tarn::sg::entries* form = static_cast<tarn::sg::entries*>(a.panel_stack.back()->cast(tarn::sg::entries::s_class()));
  ASSERT_NE(form, nullptr);
  form->values.set_value(0, secs);
  kolm::sg::cbk* ok = form->cbks.callbacks().front()->copy();
  ok->action();
  delete ok;
}

// one period passes: the timer's check fires on the next pass
void next_period(pagewatch_test_app& a, pw::test::manual_clock& clock, unsigned int ms) {
  clock.advance_ms(ms + 1);
  a.do_works();
}

// A listener on 127.0.0.1:80 whose connections are accepted and never
// answered, until it goes.
class stalling_server {
 public:
  stalling_server() {
    m_ok = m_listener.start(80, 16, [this](int, std::size_t) {
      ++m_accepted;
      m_listener.hold();
      return false;
    });
  }
  bool ok() const { return m_ok; }
  int accepted() const { return m_accepted; }

 private:
  std::atomic<int> m_accepted{0};
  bool m_ok = false;
  pw::test::scripted_listener m_listener;
};

class refresh : public ::testing::Test {
 protected:
  void SetUp() override {
    auto dir = [this](const std::string& d) {
      std::string p = www.file(d);
      ASSERT_EQ(::mkdir(p.c_str(), 0755), 0);
    };
    for (const char* d : {"wide", "tall", "square", "jpeg", "html", "corrupt", "huge"}) dir(d);
    ASSERT_TRUE(pw::test::write_plain_png(www.file("wide/orv1.png"), 1000, 500, 50, 50, 50));
    ASSERT_TRUE(pw::test::write_plain_png(www.file("tall/orv1.png"), 500, 1000, 50, 50, 50));
    ASSERT_TRUE(pw::test::write_plain_png(www.file("square/orv1.png"), 512, 512, 50, 50, 50));
    ASSERT_TRUE(pw::test::write_plain_jpeg(www.file("jpeg/orv1.png"), 64, 64, 50, 50, 50));
    pw::test::write_file(www.file("html/orv1.png"), "<html><body>not here</body></html>\n");
    pw::test::write_file(www.file("corrupt/orv1.png"), "\x89PNG\r\n\x1a\n" + pw::test::random_bytes(300, 5));
    pw::test::write_bytes(www.file("huge/orv1.png"), pw::test::png_claiming(9000, 9000));
    // a 10,000-character URL is a request line nginx takes, and any name
    // under /long/ is the square image
    server.reset(new pw::test::nginx_server(www.path(), 80,
                                            "    access_log " + www.file("access.log") +
                                                ";\n    large_client_header_buffers 4 64k;\n"
                                                "    location /long/ { try_files /square/orv1.png =404; }"));
    ASSERT_TRUE(server->running()) << server->error();
  }
  // the requests nginx has logged for a path
  int requests(const std::string& path) {
    std::string log = pw::test::read_file(www.file("access.log"));
    int n = 0;
    const std::string get = "GET " + path + " ";
    for (std::size_t p = log.find(get); p != std::string::npos; p = log.find(get, p + 1)) ++n;
    return n;
  }
  // nginx logs a request once it has answered it: waited for with a deadline
  bool logged(pagewatch_test_app& a, const std::string& path, int n) {
    return a.pump_until([&] { return requests(path) >= n; });
  }

  pw::test::temp_dir www, tmp;
  std::unique_ptr<pw::test::nginx_server> server;
  scoped_bounds bounds;
  pw::test::manual_clock clock{1000000};
  pw::test::scoped_refresh_clock scoped_clock{clock};
};

TEST_F(refresh, TheImageFillsTheViewAsTheWindowsAspectSays) {
  struct row {
    const char* dir;
    unsigned int ww, wh;
    unsigned int texture_w, texture_h;
    float camera_height;
  } rows[] = {
      // H = 500 / 512; a = 0.7071 < b = 2: widened to H x b / a
      {"wide", 700, 990, 1024, 512, (500.0f / 512.0f) * 2.0f / (700.0f / 990.0f)},
      // H = 1000 / 1024; a > b = 0.5: as high as the image
      {"tall", 700, 990, 512, 1024, 1000.0f / 1024.0f},
      {"square", 990, 700, 512, 512, 1.0f},
      // a webcam's JPEG is shown as a PNG is
      {"jpeg", 700, 700, 64, 64, 1.0f},
  };
  for (const row& r : rows) {
    scoped_url url(std::string("http://127.0.0.1/") + r.dir + "/orv1.png");
    pagewatch_test_app a(tmp.path(), r.ww, r.wh);
    tarn::cbk::orv1::refresh(a);
    EXPECT_TRUE(a.warnings().empty()) << r.dir << ": " << a.messages();
    EXPECT_EQ(a.banner_text(), "") << r.dir;
    EXPECT_TRUE(a.evd_is(""));
    tarn::sg::image* im = a.status_image();
    ASSERT_NE(im, nullptr) << r.dir;
    EXPECT_TRUE(im->expand.value());
    EXPECT_FALSE(im->touched());
    EXPECT_EQ(im->get_texture_img().width(), r.texture_w) << r.dir;
    EXPECT_EQ(im->get_texture_img().height(), r.texture_h) << r.dir;
    EXPECT_NEAR(a.camera_height(), r.camera_height, 1e-4) << r.dir;
    EXPECT_TRUE(a.params.plane_viewer);
    // a refresh of its own leaves the menu where it is
    EXPECT_EQ(a.menu_switch.which.value(), 0);
    EXPECT_TRUE(pw::test::folder_entries(tmp.path()).empty()) << r.dir;
  }
}

TEST_F(refresh, EachRefreshReplacesTheImageAndClearIsUndoneByTheNext) {
  scoped_url url("http://127.0.0.1/wide/orv1.png");
  pagewatch_test_app a(tmp.path());
  tarn::cbk::orv1::refresh(a);
  tarn::sg::image* first = a.status_image();
  ASSERT_NE(first, nullptr);
  tarn::cbk::orv1::refresh(a);
  EXPECT_EQ(a.dynamic_sep.children().size(), 1u);
  ASSERT_NE(a.status_image(), nullptr);
  a.clear_scene();
  EXPECT_FALSE(a.evd_is(""));
  tarn::cbk::orv1::refresh(a);
  EXPECT_TRUE(a.evd_is(""));
  EXPECT_NE(a.status_image(), nullptr);
  EXPECT_TRUE(pw::test::folder_entries(tmp.path()).empty());
}

// The last good image stays, the banner says what failed and how old the
// image is, and no panel is pushed: nothing piles up however long it lasts.
TEST_F(refresh, FailuresGoToTheBannerAndKeepTheImage) {
  struct row {
    const char* path;
    const char* warning;
  } rows[] = {
      {"/missing/orv1.png", "kolm::net::http::fetch failed"},
      {"/html/orv1.png", "file is not a png."},
      {"/corrupt/orv1.png", "can't read file"},
      {"/huge/orv1.png", "can't read file"},
  };
  for (const row& r : rows) {
    pagewatch_test_app a(tmp.path());
    {
      scoped_url good("http://127.0.0.1/square/orv1.png");
      tarn::cbk::orv1::refresh(a);
    }
    tarn::sg::image* kept = a.status_image();
    ASSERT_NE(kept, nullptr);
    kolm::sg::base_camera* cam = a.camera;
    const std::size_t panels = a.panel_stack.size();
    clock.advance_ms(4 * 60 * 1000 + 500);
    scoped_url url(std::string("http://127.0.0.1") + r.path);
    tarn::cbk::orv1::refresh(a);
    const std::string b = a.banner_warning();
    EXPECT_TRUE(starts_with(b, r.warning)) << b;
    EXPECT_NE(b.find("; image from "), std::string::npos) << b;
    EXPECT_NE(b.find(", 4 min ago"), std::string::npos) << b;
    EXPECT_TRUE(a.warnings().empty()) << r.path;
    EXPECT_EQ(a.panel_stack.size(), panels) << r.path;
    EXPECT_EQ(a.status_image(), kept) << r.path;
    EXPECT_EQ(a.camera, cam) << r.path;
    // 4 min without a good image at the period of 20 s
    EXPECT_TRUE(a.stale_marked()) << r.path;
    EXPECT_TRUE(pw::test::folder_entries(tmp.path()).empty()) << r.path;
  }
}

TEST_F(refresh, UrlAndDirectoryFailures) {
  struct row {
    const char* url;
    std::string tmp;
    const char* warning;
  } rows[] = {
      {"http://127.0.0.1", "", "kolm::net::http::parse failed"},
      {"ftp://127.0.0.1/square/orv1.png", "", "kolm::net::http::parse failed"},
      {"http://127.0.0.1/square/orv1.png", "", "no out dir."},
  };
  for (const row& r : rows) {
    scoped_url url(r.url);
    pagewatch_test_app a(r.tmp);
    tarn::cbk::orv1::refresh(a);
    EXPECT_TRUE(starts_with(a.banner_warning(), r.warning)) << r.url << ": " << a.banner_text();
    EXPECT_TRUE(a.warnings().empty()) << r.url;
    EXPECT_FALSE(a.evd_is("")) << r.url;
  }
}

TEST_F(refresh, APlantedLinkNeverReceivesTheDownload) {
  scoped_url url("http://127.0.0.1/square/orv1.png");
  pagewatch_test_app a(tmp.path());
  pw::test::write_file(www.file("victim"), "keep");
  // every name the first refreshes of this process would take
  std::vector<std::string> links;
  for (int i = 0; i < 3; ++i) {
    char name[64];
    std::snprintf(name, sizeof(name), "pagewatch_%d_%03d_orv1.png", int(::getpid()), i);
    links.push_back(tmp.file(name));
    ASSERT_EQ(::symlink(www.file("victim").c_str(), links.back().c_str()), 0);
  }
  tarn::cbk::orv1::refresh(a);
  EXPECT_NE(a.status_image(), nullptr);
  EXPECT_EQ(pw::test::read_file(www.file("victim")), "keep");
  EXPECT_EQ(pw::test::folder_entries(tmp.path()).size(), 3u);
}

// A URL whose last name alone is 10,000 characters: the local name keeps
// only the end of it, so the refresh works.
TEST_F(refresh, AVeryLongUrlStillRefreshes) {
  scoped_url url("http://127.0.0.1/long/" + std::string(10000, 'x') + ".png");
  pagewatch_test_app a(tmp.path());
  tarn::cbk::orv1::refresh(a);
  EXPECT_EQ(a.banner_text(), "") << a.messages();
  EXPECT_NE(a.status_image(), nullptr);
  EXPECT_TRUE(pw::test::folder_entries(tmp.path()).empty());
}

// The download runs on the worker; the loop takes its result through the
// posted works; each period starts the next, until "stop".
TEST_F(refresh, TheTimerRefreshesAtItsPeriodUntilStop) {
  scoped_url url("http://127.0.0.1/square/orv1.png");
  pagewatch_test_app a(tmp.path());
  start_with(a, "1");
  EXPECT_TRUE(tarn::cbk::orv1::busy(a));
  // said while the first download is under way, instead of a blank window
  EXPECT_EQ(a.banner_text(), "fetching http://127.0.0.1/square/orv1.png");
  EXPECT_FALSE(a.banner_is_warning());
  ASSERT_TRUE(a.wait_refresh());
  EXPECT_EQ(a.banner_text(), "");
  ASSERT_NE(a.status_image(), nullptr);
  EXPECT_EQ(a.menu_switch.which.value(), 1);
  ASSERT_TRUE(logged(a, "/square/orv1.png", 1));
  for (int n = 2; n <= 3; ++n) {
    next_period(a, clock, 1000);
    EXPECT_TRUE(tarn::cbk::orv1::busy(a)) << n;
    ASSERT_TRUE(a.wait_refresh()) << n;
    ASSERT_TRUE(logged(a, "/square/orv1.png", n)) << n;
  }
  EXPECT_GE(a.renders, 1);
  tarn::cbk::orv1 stop(tarn::cbk::orv1::stop_refresh, a);
  EXPECT_EQ(stop.action(), 1);
  EXPECT_EQ(a.banner_text(), "stopped");
  // periods after "stop" start nothing
  for (int i = 0; i < 3; ++i) {
    next_period(a, clock, 1000);
    EXPECT_FALSE(tarn::cbk::orv1::busy(a));
  }
  clock.advance_ms(tarn::cbk::orv1::stop_notice_ms);
  a.do_works();
  a.do_works();
  EXPECT_EQ(a.banner_text(), "");
  EXPECT_EQ(a.time_to_next_pass(), -1);
  EXPECT_TRUE(pw::test::folder_entries(tmp.path()).empty());
}

// What SIGUSR1 asks for: a download at once while refreshing is on, none
// while one is under way or after "stop".
TEST_F(refresh, RefreshNowDownloadsAtOnceOnlyWhileOn) {
  scoped_url url("http://127.0.0.1/square/orv1.png");
  pagewatch_test_app a(tmp.path());
  tarn::cbk::orv1::refresh_now(a);
  EXPECT_FALSE(tarn::cbk::orv1::busy(a));
  tarn::cbk::orv1::start(a, 0);
  EXPECT_EQ(a.timer_periods(), std::vector<unsigned int>{20000});
  const tarn::cbk::refresh_job* first = a.status_refresh->job.get();
  ASSERT_NE(first, nullptr);
  tarn::cbk::orv1::refresh_now(a);
  EXPECT_EQ(a.status_refresh->job.get(), first);
  ASSERT_TRUE(a.wait_refresh());
  tarn::cbk::orv1::refresh_now(a);
  EXPECT_TRUE(tarn::cbk::orv1::busy(a));
  ASSERT_TRUE(a.wait_refresh());
  ASSERT_TRUE(logged(a, "/square/orv1.png", 2));
  tarn::cbk::orv1::stop(a);
  EXPECT_FALSE(tarn::cbk::orv1::running(a));
  tarn::cbk::orv1::refresh_now(a);
  EXPECT_FALSE(tarn::cbk::orv1::busy(a));
}

// Three failed periods in a row mark the image stale; the banner stays and
// says how old the image is; the next good image takes both away. The panel
// stack never grows.
TEST_F(refresh, ThreeFailedPeriodsMarkTheImageStaleAndAGoodOneClearsIt) {
  pagewatch_test_app a(tmp.path());
  {
    scoped_url good("http://127.0.0.1/square/orv1.png");
    start_with(a, "2");
    ASSERT_TRUE(a.wait_refresh());
  }
  tarn::sg::image* kept = a.status_image();
  ASSERT_NE(kept, nullptr);
  const std::size_t panels = a.panel_stack.size();
  {
    scoped_url bad("http://127.0.0.1/missing/orv1.png");
    for (int i = 1; i <= 3; ++i) {
      // half a period each: the count of failures decides, not the time
      clock.advance_ms(1000);
      a.do_works();
      tarn::cbk::orv1::refresh_now(a);
      ASSERT_TRUE(a.wait_refresh()) << i;
      EXPECT_TRUE(starts_with(a.banner_warning(), "kolm::net::http::fetch failed")) << a.banner_text();
      EXPECT_NE(a.banner_text().find("; image from "), std::string::npos) << a.banner_text();
      EXPECT_EQ(a.stale_marked(), i == 3) << i;
      EXPECT_EQ(a.status_image(), kept) << i;
      EXPECT_EQ(a.panel_stack.size(), panels) << i;
    }
    // shown while the scene is, not over the menu
    EXPECT_EQ(a.stale_switch.which.value(), 0);
    a.show_main_menu();
    EXPECT_EQ(a.stale_switch.which.value(), 1);
    a.hide_main_menu();
    EXPECT_EQ(a.stale_switch.which.value(), 0);
  }
  scoped_url good("http://127.0.0.1/square/orv1.png");
  next_period(a, clock, 2000);
  ASSERT_TRUE(a.wait_refresh());
  EXPECT_EQ(a.banner_text(), "");
  EXPECT_FALSE(a.stale_marked());
  EXPECT_EQ(a.stale_switch.which.value(), 1);
}

// Only the first image of a "start" hides the menu: a menu or a panel the
// person opened later stays where it is.
TEST_F(refresh, ALaterRefreshLeavesAnOpenMenuOpen) {
  scoped_url url("http://127.0.0.1/square/orv1.png");
  pagewatch_test_app a(tmp.path());
  start_with(a, "1");
  ASSERT_TRUE(a.wait_refresh());
  EXPECT_EQ(a.menu_switch.which.value(), 1);
  a.activate_meta_zone();
  ASSERT_EQ(a.menu_switch.which.value(), 0);
  tarn::cbk::orv1 open(tarn::cbk::orv1::show_period_form, a);
  open.action();
  const std::size_t panels = a.panel_stack.size();
  for (int i = 0; i < 2; ++i) {
    next_period(a, clock, 1000);
    ASSERT_TRUE(a.wait_refresh());
  }
  ASSERT_TRUE(logged(a, "/square/orv1.png", 3));
  EXPECT_EQ(a.menu_switch.which.value(), 0);
  EXPECT_EQ(a.panel_stack.size(), panels);
}

// A new image of the same size keeps the person's pan and zoom; a new size
// is fitted again.
TEST_F(refresh, TheCameraIsKeptForTheSameSizeAndFittedForANewOne) {
  pagewatch_test_app a(tmp.path(), 990, 700);
  {
    scoped_url url("http://127.0.0.1/square/orv1.png");
    tarn::cbk::orv1::refresh(a);
  }
  kolm::sg::ortho* cam = pw::test::as<kolm::sg::ortho>(a.camera);
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->height.value(), 1.0f);
  // the person zooms in and pans
  cam->height = 0.25f;
  cam->position = kolm::vec3f(0.1f, 0.2f, cam->position.value()[2]);
  {
    scoped_url url("http://127.0.0.1/square/orv1.png");
    tarn::cbk::orv1::refresh(a);
  }
  EXPECT_EQ(a.camera, cam);
  EXPECT_FLOAT_EQ(cam->height.value(), 0.25f);
  EXPECT_FLOAT_EQ(cam->position.value()[0], 0.1f);
  {
    scoped_url url("http://127.0.0.1/wide/orv1.png");
    tarn::cbk::orv1::refresh(a);
  }
  EXPECT_NE(a.status_image(), nullptr);
  // H = 500 / 512; a = 1.414 < b = 2: widened
  EXPECT_NEAR(a.camera_height(), (500.0f / 512.0f) * 2.0f / (990.0f / 700.0f), 1e-4);
}

// An answer the client tells unchanged (a 304, or the same bytes) is not
// decoded again: the node stays, and it counts as a good refresh.
TEST_F(refresh, AnUnchangedImageIsNotDecodedAgainAndCountsAsGood) {
  scoped_url url("http://127.0.0.1/square/orv1.png");
  pagewatch_test_app a(tmp.path());
  tarn::cbk::orv1::refresh(a);
  tarn::sg::image* first = a.status_image();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(a.status_refresh, nullptr);
  if (a.status_refresh->etag.empty() && a.status_refresh->last_modified.empty() && !a.status_refresh->have_body)
    GTEST_SKIP() << "the HTTP client gives neither validators nor a body hash";
  {
    scoped_url bad("http://127.0.0.1/missing/orv1.png");
    tarn::cbk::orv1::refresh(a);
  }
  ASSERT_FALSE(a.banner_text().empty());
  tarn::cbk::orv1::refresh(a);
  EXPECT_EQ(a.status_image(), first);
  EXPECT_EQ(a.banner_text(), "");
  EXPECT_TRUE(pw::test::folder_entries(tmp.path()).empty());
}

// A download that stalls for three periods marks the image stale by time.
TEST(refresh_stalled, ThreePeriodsWithoutAGoodImageMarkItStale) {
  pw::test::temp_dir www, tmp;
  ASSERT_TRUE(pw::test::write_plain_png(www.file("orv1.png"), 64, 64, 50, 50, 50));
  pw::test::manual_clock clock(1000000);
  pw::test::scoped_refresh_clock scoped_clock(clock);
  scoped_bounds bounds(1500);
  pagewatch_test_app a(tmp.path());
  {
    pw::test::nginx_server server(www.path(), 80);
    ASSERT_TRUE(server.running()) << server.error();
    scoped_url url("http://127.0.0.1/orv1.png");
    start_with(a, "1");
    ASSERT_TRUE(a.wait_refresh());
    ASSERT_NE(a.status_image(), nullptr);
  }
  stalling_server stall;
  ASSERT_TRUE(stall.ok());
  scoped_url url("http://127.0.0.1/orv1.png");
  next_period(a, clock, 1000);
  ASSERT_TRUE(tarn::cbk::orv1::busy(a));
  next_period(a, clock, 1000);
  EXPECT_FALSE(a.stale_marked());
  next_period(a, clock, 1000);
  // three periods since the good image, the download still under way
  EXPECT_TRUE(tarn::cbk::orv1::busy(a));
  EXPECT_TRUE(a.stale_marked());
  EXPECT_NE(a.status_image(), nullptr);
  tarn::cbk::orv1::stop(a);
}

// A server that takes the download and holds it, on a clock of the test's own.
struct refresh_held : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(stall.ok()); }
  pw::test::temp_dir tmp;
  pw::test::manual_clock clock{1000000};
  pw::test::scoped_refresh_clock scoped_clock{clock};
  scoped_bounds bounds{1500};
  stalling_server stall;
  scoped_url url{"http://127.0.0.1/pagewatch/orv1.png"};
};

// A period that comes while a download is under way starts no second one;
// "stop" abandons it at once and its local file is gone at once.
TEST_F(refresh_held, NoSecondDownloadAndStopAbandonsAtOnce) {
  pagewatch_test_app a(tmp.path());
  start_with(a, "1");
  ASSERT_TRUE(tarn::cbk::orv1::busy(a));
  ASSERT_NE(a.status_refresh, nullptr);
  const tarn::cbk::refresh_job* job = a.status_refresh->job.get();
  const std::uint64_t next = a.status_refresh->next_id;
  EXPECT_EQ(pw::test::folder_entries(tmp.path()).size(), 1u);
  ASSERT_TRUE(a.pump_until([&] { return stall.accepted() >= 1; }));
  for (int i = 0; i < 3; ++i) {
    next_period(a, clock, 1000);
    EXPECT_EQ(a.status_refresh->job.get(), job) << i;
    EXPECT_EQ(a.status_refresh->next_id, next) << i;
  }
  EXPECT_EQ(stall.accepted(), 1);
  tarn::cbk::orv1 stop(tarn::cbk::orv1::stop_refresh, a);
  stop.action();
  EXPECT_FALSE(tarn::cbk::orv1::busy(a));
  EXPECT_TRUE(pw::test::folder_entries(tmp.path()).empty());
  EXPECT_EQ(a.banner_text(), "stopped");
  EXPECT_TRUE(tarn::cbk::orv1::running(a) == false);
  // the abandoned download ends in its own time; its result is not shown
  ASSERT_TRUE(a.pump_until([&] { return a.status_refresh->abandoned.empty(); }));
  EXPECT_EQ(a.banner_text(), "stopped");
  EXPECT_EQ(a.status_image(), nullptr);
  EXPECT_TRUE(pw::test::folder_entries(tmp.path()).empty());
}

// The viewer going, as when the program ends, abandons the download under
// way, waits for its worker and leaves no local file.
TEST_F(refresh_held, TheViewerGoingEndsTheDownloadAndLeavesNoFile) {
  {
    pagewatch_test_app a(tmp.path());
    start_with(a, "1");
    ASSERT_TRUE(tarn::cbk::orv1::busy(a));
    ASSERT_TRUE(a.pump_until([&] { return stall.accepted() >= 1; }));
    EXPECT_EQ(pw::test::folder_entries(tmp.path()).size(), 1u);
  }
  EXPECT_TRUE(pw::test::folder_entries(tmp.path()).empty());
}

// no server on port 80: eleven refused attempts, without their second apart
TEST(refresh_without_server, ARefusedConnectionWarnsStart) {
  pw::test::temp_dir tmp;
  scoped_bounds bounds;
  scoped_url url("http://127.0.0.1/pagewatch/orv1.png");
  pagewatch_test_app a(tmp.path());
  tarn::cbk::orv1::refresh(a);
  EXPECT_TRUE(starts_with(a.banner_warning(), "kolm::net::http::start failed")) << a.banner_text();
  EXPECT_TRUE(pw::test::folder_entries(tmp.path()).empty());
}

// A server on port 80 that answers a byte at a time, each well within the
// wait of a receive: only the bound on the whole download ends it.
TEST(refresh_without_server, ATricklingServerEndsWithinTheBound) {
  int l = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(l, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(80);
  ASSERT_EQ(::bind(l, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ASSERT_EQ(::listen(l, 4), 0);
  std::atomic<bool> stop{false};
  std::thread peer([&] {
    int c = ::accept(l, nullptr, nullptr);
    if (c < 0) return;
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
    for (std::size_t i = 0; !stop; ++i) {
      char b = i < answer.size() ? answer[i] : 'x';
      if (::send(c, &b, 1, MSG_NOSIGNAL) != 1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::close(c);
  });
  scoped_bounds bounds(2000);
  pw::test::temp_dir tmp;
  scoped_url url("http://127.0.0.1/pagewatch/orv1.png");
  pagewatch_test_app a(tmp.path());
  tarn::cbk::orv1::refresh(a);
  stop = true;
  peer.join();
  ::close(l);
  EXPECT_TRUE(starts_with(a.banner_warning(), "kolm::net::http::fetch failed")) << a.banner_text();
  EXPECT_TRUE(pw::test::folder_entries(tmp.path()).empty());
}

}  // namespace

namespace {

// Each decode fills the pixels of the image shown before the last one
// again: a refresh of a steady size allocates no new image buffer.
TEST_F(refresh, ASameSizeImageIsDecodedIntoThePixelsOfTheOneBefore) {
  scoped_url url("http://127.0.0.1/square/orv1.png");
  pagewatch_test_app a(tmp.path());
  std::vector<const unsigned char*> buffers;
  for (int shade : {10, 20, 30}) {
    ASSERT_TRUE(pw::test::write_plain_png(www.file("square/orv1.png"), 512, 512, shade, shade, shade));
    // nginx's validators are the time in seconds and the size: another
    // time for each, or it answers 304
    const struct timeval times[2] = {{1000000 + shade, 0}, {1000000 + shade, 0}};
    ASSERT_EQ(::utimes(www.file("square/orv1.png").c_str(), times), 0);
    tarn::cbk::orv1::refresh(a);
    ASSERT_NE(a.status_image(), nullptr) << shade;
    const kolm::img<unsigned char>& shown = a.status_image()->img.value();
    ASSERT_EQ(shown.width(), 512u);
    EXPECT_EQ(shown.buffer()[0], shade);
    buffers.push_back(shown.buffer());
  }
  EXPECT_NE(buffers[1], buffers[0]);
  EXPECT_EQ(buffers[2], buffers[0]);
}

}  // namespace
