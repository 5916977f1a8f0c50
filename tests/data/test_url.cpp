// The URL parser, the password-free text of a URL, and the proxy rule.
#include "data/proxy.hpp"
#include "data/url.hpp"

#include <gtest/gtest.h>

namespace {

TEST(url, a_table_of_urls) {
  struct row {
    const char* text;
    bool ok;
    const char* scheme;
    const char* user;
    const char* password;
    const char* host;
    bool ipv6;
    unsigned int port;
    const char* path;
    const char* authority;  // the Host header, or the reason when not ok
  };
  const row rows[] = {
      {"http://host/x.png", true, "http", "", "", "host", false, 80, "/x.png", "host"},
      {"http://127.0.0.1:8080/x.png", true, "http", "", "", "127.0.0.1", false, 8080, "/x.png", "127.0.0.1:8080"},
      {"https://host/a/b?c=d&e", true, "https", "", "", "host", false, 443, "/a/b?c=d&e", "host"},
      {"https://host:443/", true, "https", "", "", "host", false, 443, "/", "host"},
      {"http://host:443/", true, "http", "", "", "host", false, 443, "/", "host:443"},
      {"https://host:80/", true, "https", "", "", "host", false, 80, "/", "host:80"},
      {"http://[::1]:8080/x", true, "http", "", "", "::1", true, 8080, "/x", "[::1]:8080"},
      {"http://[::1]/x", true, "http", "", "", "::1", true, 80, "/x", "[::1]"},
      {"http://[fe80::1:2]:1/x", true, "http", "", "", "fe80::1:2", true, 1, "/x", "[fe80::1:2]:1"},
      {"http://user@host/x", true, "http", "user", "", "host", false, 80, "/x", "host"},
      {"http://user:pass@host:65535/x", true, "http", "user", "pass", "host", false, 65535, "/x", "host:65535"},
      {"http://us%40er:p%3Aa%25ss@host/x", true, "http", "us@er", "p:a%ss", "host", false, 80, "/x", "host"},
      {"http://a:b@c@host/x", true, "http", "a", "b@c", "host", false, 80, "/x", "host"},
      {"http://host/x%20y#frag", true, "http", "", "", "host", false, 80, "/x%20y", "host"},
      {"http://Host.Example-1.org/x", true, "http", "", "", "Host.Example-1.org", false, 80, "/x",
       "Host.Example-1.org"},
      // refusals
      {"http://host", false, "", "", "", "", false, 0, "", "no \"/\" after the host"},
      {"http://host?x=/y", false, "", "", "", "", false, 0, "", "no \"/\" after the host"},
      {"ftp://host/x", false, "", "", "", "", false, 0, "", "not an http or https URL"},
      {"HTTP://host/x", false, "", "", "", "", false, 0, "", "not an http or https URL"},
      {"host/x", false, "", "", "", "", false, 0, "", "not an http or https URL"},
      {"", false, "", "", "", "", false, 0, "", "not an http or https URL"},
      {"http:///x", false, "", "", "", "", false, 0, "", "no host"},
      {"http://user:pw@/x", false, "", "", "", "", false, 0, "", "no host"},
      {"http://host:0/x", false, "", "", "", "", false, 0, "", "port out of 1-65535"},
      {"http://host:65536/x", false, "", "", "", "", false, 0, "", "port out of 1-65535"},
      {"http://host:99999999/x", false, "", "", "", "", false, 0, "", "bad port"},
      {"http://host:/x", false, "", "", "", "", false, 0, "", "bad port"},
      {"http://host:8a/x", false, "", "", "", "", false, 0, "", "bad port"},
      {"http://host:-1/x", false, "", "", "", "", false, 0, "", "bad port"},
      {"http://::1/x", false, "", "", "", "", false, 0, "", "no host"},
      {"http://[::1/x", false, "", "", "", "", false, 0, "", "no \"]\" after the IPv6 address"},
      {"http://[::g]/x", false, "", "", "", "", false, 0, "", "bad IPv6 address"},
      {"http://[]/x", false, "", "", "", "", false, 0, "", "bad IPv6 address"},
      {"http://[::1]x/x", false, "", "", "", "", false, 0, "", "text after the IPv6 address"},
      {"http://ho st/x", false, "", "", "", "", false, 0, "", "blank or control character in the URL"},
      {"http://host/x\r\nX-Evil: 1", false, "", "", "", "", false, 0, "", "blank or control character in the URL"},
      {"http://ho%41st/x", false, "", "", "", "", false, 0, "", "bad character in the host name"},
      {"http://u%4:p@host/x", false, "", "", "", "", false, 0, "", "bad percent escape in the user name"},
      {"http://u:p%zz@host/x", false, "", "", "", "", false, 0, "", "bad percent escape in the password"},
  };
  for (const row& r : rows) {
    kolm::net::url u;
    std::string reason;
    const bool ok = kolm::net::parse_url(r.text, u, reason);
    ASSERT_EQ(ok, r.ok) << r.text << ": " << reason;
    if (!ok) {
      EXPECT_EQ(reason, r.authority) << r.text;
      continue;
    }
    EXPECT_EQ(u.scheme, r.scheme) << r.text;
    EXPECT_EQ(u.user, r.user) << r.text;
    EXPECT_EQ(u.password, r.password) << r.text;
    EXPECT_EQ(u.host, r.host) << r.text;
    EXPECT_EQ(u.ipv6, r.ipv6) << r.text;
    EXPECT_EQ(u.port, r.port) << r.text;
    EXPECT_EQ(u.path, r.path) << r.text;
    EXPECT_EQ(u.authority(), r.authority) << r.text;
  }
}

TEST(url, shown_without_the_password) {
  struct row {
    const char* text;
    const char* shown;
  };
  const row rows[] = {
      {"http://user:secret@host:81/x", "http://user@host:81/x"},
      {"https://user@host/x", "https://user@host/x"},
      {"https://host/x?a=b:c@d", "https://host/x?a=b:c@d"},
      {"http://u:se:cr@et@host/x", "http://u@host/x"},
      {"http://u:secret@host", "http://u@host"},  // does not parse: still hidden
      {"gopher://u:secret@host/", "gopher://u@host/"},
  };
  for (const row& r : rows) EXPECT_EQ(kolm::net::url_without_password(r.text), r.shown) << r.text;
  kolm::net::url u;
  std::string reason;
  ASSERT_TRUE(kolm::net::parse_url("http://u:secret@[::1]:8080/p?q", u, reason));
  EXPECT_EQ(u.shown(), "http://u@[::1]:8080/p?q");
  EXPECT_EQ(u.absolute(), "http://[::1]:8080/p?q");
}

TEST(proxy, no_proxy_rule) {
  struct row {
    const char* list;
    const char* host;
    bool match;
  };
  const row rows[] = {
      {"", "host", false},
      {"*", "anything.example", true},
      {"host", "host", true},
      {"HOST", "host", true},
      {"host", "HOST", true},
      {"host", "otherhost", false},
      {"example.org", "www.example.org", true},
      {".example.org", "www.example.org", true},
      {".example.org", "example.org", true},
      {"example.org", "badexample.org", false},
      {"a, b ,example.org", "x.example.org", true},
      {"a,b", "c", false},
      {"host:8080", "host", true},
      {"127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "127.0.0.10", false},
      {"[::1]", "::1", true},
      {"::1", "::1", true},
      {"*.example.org", "www.example.org", false},
  };
  for (const row& r : rows)
    EXPECT_EQ(kolm::net::no_proxy_matches(r.list, r.host), r.match) << r.list << " / " << r.host;
}

TEST(proxy, base64_of_credentials) {
  EXPECT_EQ(kolm::net::base64(""), "");
  EXPECT_EQ(kolm::net::base64("f"), "Zg==");
  EXPECT_EQ(kolm::net::base64("fo"), "Zm8=");
  EXPECT_EQ(kolm::net::base64("foo"), "Zm9v");
  EXPECT_EQ(kolm::net::base64("Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

}  // namespace
