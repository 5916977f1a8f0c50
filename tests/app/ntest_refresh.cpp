// The status-image refresh against a real nginx on 127.0.0.1:80 of a private
// network namespace (and against peers of our own on that port): the image
// in the scene and its camera fitted to the window, each failure with its
// warning and the old image kept, the private local file always removed.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <memory>

#include "core/dir.hpp"
#include "panels/tarn/entries.hpp"
#include "pagewatch_test_app.hpp"
#include "support/files.hpp"
#include "support/plain_images.hpp"
#include "support/image_fixtures.hpp"
#include "support/nginx_server.hpp"
#include "support/temp_dir.hpp"

namespace {

using pw::test::pagewatch_test_app;
using pw::test::scoped_url;

// the names in a directory
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> out;
  if (FILE* p = ::popen(("ls -A " + dir).c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof(line), p)) {
      std::string s(line);
      if (!s.empty() && s.back() == '\n') s.pop_back();
      out.push_back(s);
    }
    ::pclose(p);
  }
  return out;
}

class Refresh : public ::testing::Test {
 protected:
  void SetUp() override {
    auto dir = [this](const std::string& d) {
      std::string p = www.file(d);
      ASSERT_EQ(::mkdir(p.c_str(), 0755), 0);
    };
    for (const char* d : {"wide", "tall", "square", "jpeg", "corrupt", "huge"}) dir(d);
    ASSERT_TRUE(pw::test::write_plain_png(www.file("wide/orv1.png"), 1000, 500, 50, 50, 50));
    ASSERT_TRUE(pw::test::write_plain_png(www.file("tall/orv1.png"), 500, 1000, 50, 50, 50));
    ASSERT_TRUE(pw::test::write_plain_png(www.file("square/orv1.png"), 512, 512, 50, 50, 50));
    ASSERT_TRUE(pw::test::write_plain_jpeg(www.file("jpeg/orv1.png"), 64, 64, 50, 50, 50));
    pw::test::write_file(www.file("corrupt/orv1.png"), "\x89PNG\r\n\x1a\n" + pw::test::random_bytes(300, 5));
    pw::test::write_bytes(www.file("huge/orv1.png"), pw::test::png_claiming(9000, 9000));
    server.reset(new pw::test::nginx_server(www.path(), 80, "    access_log " + www.file("access.log") + ";"));
    ASSERT_TRUE(server->running()) << server->error();
  }
  pw::test::temp_dir www, tmp;
  std::unique_ptr<pw::test::nginx_server> server;
};

TEST_F(Refresh, TheImageFillsTheViewAsTheWindowsAspectSays) {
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
  };
  for (const row& r : rows) {
    scoped_url url(std::string("http://127.0.0.1/") + r.dir + "/orv1.png");
    pagewatch_test_app a(tmp.path(), r.ww, r.wh);
    tarn::cbk::orv1::refresh(a);
    EXPECT_TRUE(a.warnings().empty()) << r.dir << ": " << a.messages();
    EXPECT_TRUE(a.evd_is(""));
    tarn::sg::image* im = a.status_image();
    ASSERT_NE(im, nullptr) << r.dir;
    EXPECT_TRUE(im->expand.value());
    EXPECT_FALSE(im->touched());
    EXPECT_EQ(im->get_texture_img().width(), r.texture_w) << r.dir;
    EXPECT_EQ(im->get_texture_img().height(), r.texture_h) << r.dir;
    EXPECT_NEAR(a.camera_height(), r.camera_height, 1e-4) << r.dir;
    EXPECT_TRUE(a.params.plane_viewer);
    EXPECT_EQ(a.menu_switch.which.value(), 1);
    EXPECT_TRUE(names_in(tmp.path()).empty()) << r.dir;
  }
}

TEST_F(Refresh, EachRefreshReplacesTheImageAndClearIsUndoneByTheNext) {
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
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

TEST_F(Refresh, FailuresWarnAndKeepTheImage) {
  struct row {
    const char* path;
    const char* warning;
  } rows[] = {
      {"/missing/orv1.png", "kolm::net::http::fetch failed"},
      {"/jpeg/orv1.png", "file is not a png."},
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
    scoped_url url(std::string("http://127.0.0.1") + r.path);
    tarn::cbk::orv1::refresh(a);
    EXPECT_EQ(a.warnings(), std::vector<std::string>{r.warning}) << r.path;
    EXPECT_EQ(a.status_image(), kept) << r.path;
    EXPECT_EQ(a.camera, cam) << r.path;
    EXPECT_TRUE(names_in(tmp.path()).empty()) << r.path;
  }
}

TEST_F(Refresh, UrlAndDirectoryFailures) {
  struct row {
    const char* url;
    std::string tmp;
    const char* warning;
  } rows[] = {
      {"http://127.0.0.1", "", "kolm::net::http::parse failed"},
      {"https://127.0.0.1/square/orv1.png", "", "kolm::net::http::parse failed"},
      {"http://127.0.0.1/square/orv1.png", "", "no out dir."},
  };
  for (const row& r : rows) {
    scoped_url url(r.url);
    pagewatch_test_app a(r.tmp);
    tarn::cbk::orv1::refresh(a);
    EXPECT_EQ(a.warnings(), std::vector<std::string>{r.warning}) << r.url;
    EXPECT_FALSE(a.evd_is("")) << r.url;
  }
}

TEST_F(Refresh, APlantedLinkNeverReceivesTheDownload) {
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
  EXPECT_EQ(names_in(tmp.path()).size(), 3u);
}

TEST_F(Refresh, TheTimerRefreshesAtItsPeriodUntilStop) {
  scoped_url url("http://127.0.0.1/square/orv1.png");
  pagewatch_test_app a(tmp.path());
  tarn::cbk::orv1 start(0, a);
  start.action();
  tarn::sg::entries* form = static_cast<tarn::sg::entries*>(a.panel_stack.back()->cast(tarn::sg::entries::s_class()));
  ASSERT_NE(form, nullptr);
  form->values.set_value(0, "1");
  kolm::sg::cbk* ok = form->cbks.callbacks().front()->copy();
  ok->action();
  delete ok;
  auto requests = [this] {
    std::string log = pw::test::read_file(www.file("access.log"));
    int n = 0;
    for (std::size_t p = log.find("GET /square/orv1.png"); p != std::string::npos;
         p = log.find("GET /square/orv1.png", p + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(requests(), 1);
  // the main loop's passes, waiting as it does between them
  auto t0 = std::chrono::steady_clock::now();
  while (requests() < 3 && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10)) {
    a.do_works();
    int64_t us = a.time_to_next_pass();
    ASSERT_GE(us, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(us));
  }
  auto s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(requests(), 3);
  EXPECT_GT(s, 1.9);
  EXPECT_LT(s, 3.5);
  EXPECT_GE(a.renders, 2);
  tarn::cbk::orv1 stop(2, a);
  stop.action();
  a.do_works();
  EXPECT_EQ(a.time_to_next_pass(), -1);
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

// no server on port 80: eleven attempts a second apart
TEST(RefreshWithoutServer, ARefusedConnectionWarnsStart) {
  pw::test::temp_dir tmp;
  scoped_url url("http://127.0.0.1/pagewatch/orv1.png");
  pagewatch_test_app a(tmp.path());
  auto t0 = std::chrono::steady_clock::now();
  tarn::cbk::orv1::refresh(a);
  auto s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(a.warnings(), std::vector<std::string>{"kolm::net::http::start failed"});
  EXPECT_GT(s, 9.5);
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

// A server on port 80 that answers a byte at a time, each well within the
// wait of a receive: only the bound on the whole download ends it.
TEST(RefreshWithoutServer, ATricklingServerEndsWithinTheBound) {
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
  unsigned int saved = tarn::cbk::orv1::download_bound_ms();
  tarn::cbk::orv1::download_bound_ms() = 2000;
  pw::test::temp_dir tmp;
  scoped_url url("http://127.0.0.1/pagewatch/orv1.png");
  pagewatch_test_app a(tmp.path());
  auto t0 = std::chrono::steady_clock::now();
  tarn::cbk::orv1::refresh(a);
  auto s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  tarn::cbk::orv1::download_bound_ms() = saved;
  stop = true;
  peer.join();
  ::close(l);
  EXPECT_EQ(a.warnings(), std::vector<std::string>{"kolm::net::http::fetch failed"});
  EXPECT_GT(s, 1.8);
  EXPECT_LT(s, 4.0);
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

}  // namespace
