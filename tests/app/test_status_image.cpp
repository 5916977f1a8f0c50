// The texts of the status-image refresh.

#include <gtest/gtest.h>

#include "app/status_image.hpp"

namespace {

TEST(status_image, UrlSplitsIntoHostAndPath) {
  struct row {
    std::string url;
    bool ok;
    std::string host, path;
  } rows[] = {
      {"http://127.0.0.1/pagewatch/orv1.png", true, "127.0.0.1", "/pagewatch/orv1.png"},
      {"http://host/", true, "host", "/"},
      {"http:///x", true, "", "/x"},
      {"http://host", false, "", ""},
      {"https://host/x", false, "", ""},
      {"ftp://host/x", false, "", ""},
      {"", false, "", ""},
  };
  for (const row& r : rows) {
    std::string host = "h", path = "p";
    EXPECT_EQ(kolm::split_http_url(r.url, host, path), r.ok) << r.url;
    EXPECT_EQ(host, r.host) << r.url;
    EXPECT_EQ(path, r.path) << r.url;
  }
}

TEST(status_image, FileNameIsAfterTheLastSeparator) {
  struct row {
    std::string path, name;
  } rows[] = {
      {"/pagewatch/orv1.png", "orv1.png"}, {"/a\\b.png", "b.png"}, {"a\\b/c", "c"}, {"plain", "plain"}, {"/dir/", ""}};
  for (const row& r : rows) EXPECT_EQ(kolm::url_file_name(r.path), r.name) << r.path;
}

TEST(status_image, PeriodTexts) {
  struct row {
    std::string text;
    bool ok;
    unsigned int secs;
  } rows[] = {
      {"20", true, 20},
      {"0", true, 0},
      {" 7", true, 7},
      {"4294967", true, 4294967},
      {"", false, 0},
      {"5x", false, 0},
      {"5 ", false, 0},
      {"-", false, 0},
      {"-5", false, 0},
      {"4294968", false, 0},
      {"99999999999999999999", false, 0},
      {"+5", true, 5},
      {"x", false, 0},
      {" ", false, 0},
  };
  for (const row& r : rows) {
    unsigned int s = 99;
    EXPECT_EQ(kolm::period_from_text(r.text, s), r.ok) << '"' << r.text << '"';
    if (r.ok) {
      EXPECT_EQ(s, r.secs) << r.text;
    }
  }
}

TEST(status_image, TheLocalNameIsTheUrlsFileNameCutToItsEnd) {
  const std::string long_name = std::string(10000, 'x') + ".png";
  struct row {
    std::string url, name;
  } rows[] = {
      {"http://127.0.0.1/pagewatch/orv1.png", "orv1.png"},
      {"https://user:pw@host:8443/a/b/cam.jpg?t=1/2#x", "cam.jpg"},
      {"http://host/dir/", ""},
      {"http://host", ""},
      {"http://host/a\\b.png", "b.png"},
      {"http://127.0.0.1/long/" + long_name, long_name.substr(long_name.size() - kolm::local_name_max)},
  };
  for (const row& r : rows) EXPECT_EQ(kolm::local_file_name(r.url), r.name) << r.url.substr(0, 60);
  EXPECT_EQ(kolm::local_file_name("http://h/" + long_name).size(), kolm::local_name_max);
  EXPECT_EQ(kolm::local_file_name("http://h/" + long_name).substr(kolm::local_name_max - 4), ".png");
}

TEST(status_image, TheShownUrlHasNoPassword) {
  struct row {
    std::string url, shown;
  } rows[] = {
      {"http://127.0.0.1/x.png", "http://127.0.0.1/x.png"},
      {"http://user:secret@host/x.png", "http://host/x.png"},
      {"https://a@b@host:1/x.png", "https://host:1/x.png"},
      {"http://host/x@y.png", "http://host/x@y.png"},
      {"bad", "bad"},
  };
  for (const row& r : rows) EXPECT_EQ(kolm::url_without_password(r.url), r.shown) << r.url;
}

TEST(status_image, TheAgeOfTheImageInWords) {
  struct row {
    int64_t seconds;
    std::string text;
  } rows[] = {{-3, "0 s ago"},
              {0, "0 s ago"},
              {59, "59 s ago"},
              {60, "1 min ago"},
              {4 * 60 + 59, "4 min ago"},
              {3599, "59 min ago"},
              {3600, "1 h ago"},
              {2 * 86400 - 1, "47 h ago"},
              {2 * 86400, "2 days ago"}};
  for (const row& r : rows) EXPECT_EQ(kolm::ago_text(r.seconds), r.text) << r.seconds;
  EXPECT_EQ(kolm::image_age_text(12, 3, 5, 4 * 60), "image from 12:03:05, 4 min ago");
  EXPECT_EQ(kolm::image_age_text(0, 0, 0, 0), "image from 00:00:00, 0 s ago");
  // the wall clock's form gives the same shape
  const std::string t = kolm::image_age_text(int64_t(1700000000), 30);
  EXPECT_EQ(t.size(), std::string("image from 12:03:05, 30 s ago").size()) << t;
  EXPECT_EQ(t.compare(0, 11, "image from "), 0) << t;
}

TEST(status_image, TheBannerOfAFailedRefresh) {
  struct row {
    std::string warning, reason, age, text;
  } rows[] = {
      {"kolm::net::http::start failed", "cannot connect to 127.0.0.1:8080 (connection refused)", "",
       "kolm::net::http::start failed: cannot connect to 127.0.0.1:8080 (connection refused)"},
      {"file is not a png.", "the server sent text/html", "image from 12:03:05, 4 min ago",
       "file is not a png.: the server sent text/html; image from 12:03:05, 4 min ago"},
      {"can't read file", "", "image from 12:03:05, 4 min ago", "can't read file; image from 12:03:05, 4 min ago"},
      {"no out dir.", "", "", "no out dir."},
  };
  for (const row& r : rows) EXPECT_EQ(kolm::refresh_banner_text(r.warning, r.reason, r.age), r.text);
}

TEST(status_image, TheCameraShowsTheWholeImage) {
  struct row {
    float height;
    unsigned int ww, wh, w, h;
    float shown;
  } rows[] = {
      {1.0f, 100, 100, 10, 10, 1.0f},    // same aspect
      {1.0f, 200, 100, 10, 10, 1.0f},    // a wider window: the rows fit
      {1.0f, 100, 200, 10, 10, 2.0f},    // a narrower one: the columns fit
      {0.5f, 320, 480, 640, 480, 1.0f},  // a landscape image in a portrait window
      {2.0f, 0, 480, 640, 480, 2.0f},    // no size yet: no aspect to fit
      {2.0f, 320, 0, 640, 480, 2.0f},
  };
  for (const row& r : rows)
    EXPECT_FLOAT_EQ(kolm::whole_image_height(r.height, r.ww, r.wh, r.w, r.h), r.shown)
        << r.ww << " x " << r.wh << ", " << r.w << " x " << r.h;
}

TEST(status_image, TheStaleRule) {
  struct row {
    unsigned int failed;
    int64_t since_good_us;
    unsigned int period_ms;
    bool stale;
  } rows[] = {
      {0, 0, 1000, false},         {2, 2999999, 1000, false},  {3, 0, 1000, true},        {0, 3000000, 1000, true},
      {1, 59999999, 20000, false}, {1, 60000000, 20000, true}, {0, 1000000000, 0, false}, {5, 0, 0, true},
  };
  for (const row& r : rows)
    EXPECT_EQ(kolm::image_is_stale(r.failed, r.since_good_us, r.period_ms), r.stale)
        << r.failed << " " << r.since_good_us << " " << r.period_ms;
}

}  // namespace
