// The texts of the status-image refresh.

#include <gtest/gtest.h>

#include "app/status_image.hpp"

namespace {

TEST(StatusImage, UrlSplitsIntoHostAndPath) {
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

TEST(StatusImage, FileNameIsAfterTheLastSeparator) {
  struct row {
    std::string path, name;
  } rows[] = {
      {"/pagewatch/orv1.png", "orv1.png"}, {"/a\\b.png", "b.png"}, {"a\\b/c", "c"}, {"plain", "plain"}, {"/dir/", ""}};
  for (const row& r : rows) EXPECT_EQ(kolm::url_file_name(r.path), r.name) << r.path;
}

TEST(StatusImage, PeriodTexts) {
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

}  // namespace
