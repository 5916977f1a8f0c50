// HTTPS end to end through the fetch of a URL: a real nginx on a port of its
// own serving certificates of a throwaway CA, with redirects and a login, and
// Debian's tinyproxy for CONNECT, in a private network namespace.
#include "data/tarn/tls.hpp"
#include "data/url_fetch.hpp"

#include "support/files.hpp"
#include "support/nginx_server.hpp"
#include "support/temp_dir.hpp"
#include "support/test_ca.hpp"
#include "support/tinyproxy_server.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

using kolm::net::fetch_request;
using kolm::net::fetch_result;
using pw::test::contains;
using pw::test::exists;
using pw::test::read_file;
using pw::test::test_ca;

const unsigned short plain_port = 8080;
const unsigned short tls_port = 8443;
const char* const user = "watcher";
// a password no output may show, in any of its forms
const char* const password = "Pw-s3cret%41";
// The URL form ends in %41, the percent code of 'A'. The server's password file is made from this
// decoded form, so a login from the URL works only if the client decodes it.
const char* const password_decoded = "Pw-s3cretA";

using pw::test::authority;

struct with_https : ::testing::Test {
  // Declared before server, so the folder is destroyed after the server object that serves it.
  pw::test::temp_dir root;
  pw::test::temp_dir local;
  std::unique_ptr<pw::test::nginx_server> server;
  std::ostringstream out;

  // Runs once per suite, and https_failures inherits it, so the installation and the clearing of
  // the proxy variables can happen more than once in a process.
  static void SetUpTestSuite() {
    tarn::net::install_tls();
    // the environment of the test run must not send these through a proxy
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY"}) ::unsetenv(name);
  }

  // Starts no server, because the certificate differs between tests: a test calls serve with its
  // choice before it fetches. The 300000 bytes of s.png are the length that the redirect test
  // expects.
  void SetUp() override {
    ASSERT_TRUE(authority().ok()) << authority().error();
    pw::test::write_file(root.file("x.txt"), "over tls\n");
    ::mkdir(root.file("private").c_str(), 0755);
    pw::test::write_file(root.file("private/s.png"), pw::test::random_bytes(300000, 3));
  }

  // Sets up the chain /start, then /hop, then /private/s.png, where the last one asks for the
  // login. An ASSERT that fails in here ends serve but not the calling test, which is marked as
  // failed and runs on. Call it once per test: reset gets the new server, already started on the
  // same ports, before it drops an old one.
  void serve(const test_ca::pair& cert) {
    const std::string passwords = authority().htpasswd(user, password_decoded);
    ASSERT_NE(passwords, "") << authority().error();
    const std::string tls = "https://localhost:" + std::to_string(tls_port);
    const std::string extra = pw::test::nginx_tls(tls_port, cert) +
                              // relative, then absolute on the same host and port, then the login
                              "location = /start { return 302 /hop; }\n"
                              "location = /hop { return 307 " +
                              tls +
                              "/private/s.png; }\n"
                              "location /private/ { auth_basic \"status\"; auth_basic_user_file " +
                              passwords +
                              "; }\n"
                              "location = /to_http { return 302 http://localhost:" +
                              std::to_string(plain_port) + "/x.txt; }\n";
    server.reset(new pw::test::nginx_server(root.path(), plain_port, extra));
    ASSERT_TRUE(server->running()) << server->error();
  }

  // Without extra_ca the ca_file keeps its default, so the throwaway CA is unknown to the client.
  // The deadline is 20 seconds.
  fetch_request request(const std::string& url, bool extra_ca = true) const {
    fetch_request r;
    r.url = url;
    r.local = local.file("got");
    if (extra_ca) r.ca_file = authority().ca_file();
    r.deadline_ms = 20000;
    return r;
  }

  // Fetches with the verbose trace on, so that the search for the password covers as much output
  // as possible. Tests should fetch through this method and not call fetch_url directly, or they
  // lose that check. The stream keeps the text of earlier fetches, which is then searched again.
  bool fetch(const fetch_request& r, fetch_result& result) {
    const bool ok = kolm::net::fetch_url(out, true, r, result);
    // nothing the run shows holds the password
    for (const std::string& shown : {out.str(), result.reason, result.shown_url}) {
      EXPECT_FALSE(contains(shown, password)) << shown;
      EXPECT_FALSE(contains(shown, password_decoded)) << shown;
    }
    return ok;
  }

  std::string url(const std::string& path, bool with_login = false) const {
    return "https://" + std::string(with_login ? std::string(user) + ":" + password + "@" : "") +
           "localhost:" + std::to_string(tls_port) + path;
  }
};

TEST_F(with_https, follows_redirects_to_a_login) {
  serve(authority().good());
  fetch_result result;
  // The login is given with the first URL only, so it has to survive both a relative redirect and
  // an absolute one to the same host and port before nginx asks for it.
  ASSERT_TRUE(fetch(request(url("/start", true)), result)) << result.reason << "\n" << out.str();
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.failed, fetch_result::failure::none);
  EXPECT_TRUE(read_file(local.file("got")) == read_file(root.file("private/s.png")));
  EXPECT_EQ(result.length, 300000u);
}

// the certificate holds both addresses
TEST_F(with_https, reaches_servers_by_address) {
  serve(authority().good());
  for (const char* host : {"127.0.0.1", "[::1]"}) {
    out.str("");
    fetch_result result;
    const std::string u = "https://" + std::string(host) + ":" + std::to_string(tls_port) + "/x.txt";
    EXPECT_TRUE(fetch(request(u), result)) << u << ": " << result.reason << "\n" << out.str();
    EXPECT_EQ(read_file(local.file("got")), "over tls\n") << u;
    // Removed so that the second address cannot pass on the document fetched from the first.
    std::remove(local.file("got").c_str());
  }
}

TEST_F(with_https, takes_the_login_from_an_auth_file) {
  serve(authority().good());
  const std::string auth = local.file("auth");
  // The file holds the decoded password, without percent codes. The newline that ends the line
  // must not become part of it, or the login would fail.
  pw::test::write_file(auth, std::string(user) + ":" + password_decoded + "\n");
  ::chmod(auth.c_str(), 0600);
  fetch_request r = request(url("/start"));
  r.auth_file = auth;
  fetch_result result;
  ASSERT_TRUE(fetch(r, result)) << result.reason << "\n" << out.str();
  EXPECT_TRUE(read_file(local.file("got")) == read_file(root.file("private/s.png")));
}

TEST_F(with_https, a_wrong_login_fails) {
  serve(authority().good());
  // The added x makes the decoded password Pw-s3cretAx. The right one is still contained in it, so
  // the search in fetch would notice this one in the output too.
  const std::string wrong =
      "https://" + std::string(user) + ":" + password + "x@localhost:" + std::to_string(tls_port) + "/private/s.png";
  fetch_result result;
  EXPECT_FALSE(fetch(request(wrong), result));
  EXPECT_EQ(result.status, 401);
  // The 401 arrives over a working TLS connection, so the failure counts as one of the fetch,
  // unlike the certificate failures below, which are failures of the start.
  EXPECT_EQ(result.failed, fetch_result::failure::fetch);
  EXPECT_FALSE(exists(local.file("got")));
}

TEST_F(with_https, an_https_to_http_hop_is_refused) {
  serve(authority().good());
  fetch_result result;
  // The address in the redirect names the plain port of the same host, so it is the change of
  // scheme that has to stop the fetch.
  EXPECT_FALSE(fetch(request(url("/to_http")), result));
  EXPECT_EQ(result.failed, fetch_result::failure::fetch);
  EXPECT_NE(result.reason, "");
  EXPECT_FALSE(exists(local.file("got")));
}

TEST_F(with_https, an_unchanged_document_is_a_304) {
  serve(authority().good());
  fetch_result first;
  ASSERT_TRUE(fetch(request(url("/x.txt")), first)) << first.reason;
  ASSERT_NE(first.etag, "");
  // The first document must go, or the check at the end could not tell whether the 304 wrote a
  // file.
  ASSERT_EQ(std::remove(local.file("got").c_str()), 0);
  fetch_request again = request(url("/x.txt"));
  again.etag = first.etag;
  fetch_result second;
  // A 304 counts as success although no document is written, so a caller has to look at
  // not_modified before it opens the local file.
  ASSERT_TRUE(fetch(again, second)) << second.reason;
  EXPECT_TRUE(second.not_modified);
  EXPECT_EQ(second.status, 304);
  EXPECT_FALSE(exists(local.file("got")));
}

// ------------------------------------------------------------ the proxy

const unsigned short proxy_port = 8888;

// https_proxy for the scope of a test
struct proxy_variable {
  // Set for the whole process. The destructor removes it also when an ASSERT leaves the test
  // early, so later tests connect directly again.
  explicit proxy_variable(const std::string& value) { ::setenv("https_proxy", value.c_str(), 1); }
  ~proxy_variable() { ::unsetenv("https_proxy"); }
};

TEST_F(with_https, goes_through_a_connect_tunnel) {
  serve(authority().good());
  pw::test::tinyproxy_server proxy(proxy_port, {tls_port});
  ASSERT_TRUE(proxy.running()) << proxy.error();
  // Set after the proxy is known to run and before the fetch, which reads the variable.
  proxy_variable through(proxy.url());
  fetch_result result;
  ASSERT_TRUE(fetch(request(url("/start", true)), result)) << result.reason << "\n" << out.str();
  EXPECT_TRUE(read_file(local.file("got")) == read_file(root.file("private/s.png")));
  // every hop went through the tunnel; the proxy never saw the login
  const std::string log = proxy.log();
  EXPECT_TRUE(contains(log, "CONNECT localhost:8443")) << log;
  // Inside the tunnel the proxy sees encrypted bytes. A GET in its log would mean that a request
  // was sent to the proxy in the clear.
  EXPECT_FALSE(contains(log, "GET ")) << log;
  EXPECT_FALSE(contains(log, password_decoded)) << log;
}

TEST_F(with_https, the_origin_is_verified_through_the_tunnel) {
  serve(authority().other_name());
  pw::test::tinyproxy_server proxy(proxy_port, {tls_port});
  ASSERT_TRUE(proxy.running()) << proxy.error();
  proxy_variable through(proxy.url());
  fetch_result result;
  EXPECT_FALSE(fetch(request(url("/x.txt")), result));
  EXPECT_EQ(result.failed, fetch_result::failure::start);
  EXPECT_TRUE(contains(result.reason, "certificate verify failed: hostname mismatch")) << result.reason;
  // The CONNECT in the log shows that the tunnel was asked for, so the name mismatch concerns the
  // certificate of the origin behind the proxy.
  EXPECT_TRUE(contains(proxy.log(), "CONNECT localhost:8443")) << proxy.log();
  EXPECT_FALSE(exists(local.file("got")));
}

// ------------------------------------------------- verification failures

using cert_kind = test_ca::kind;

struct failure_case {
  const char* name;
  cert_kind cert;
  bool ca;  // the test CA given with the request
  const char* host;
  // A part of the expected reason; the test searches for it and does not compare the whole text.
  const char* reason;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// failure_case. It prints the name in place of the raw bytes of the struct.
void PrintTo(const failure_case& c, std::ostream* os) { *os << c.name; }

// The last two rows give the same reason from opposite sides: in one the certificate comes from a
// CA the client was not given, in the other a good certificate meets a client without the CA file.
const failure_case failure_cases[] = {
    {"another_name", cert_kind::other_name, true, "localhost", "certificate verify failed: hostname mismatch"},
    {"address_not_in_certificate", cert_kind::name_only, true, "127.0.0.1",
     "certificate verify failed: IP address mismatch"},
    {"expired", cert_kind::expired, true, "localhost", "certificate verify failed: certificate has expired"},
    {"unknown_ca", cert_kind::unknown_ca, true, "localhost",
     "certificate verify failed: unable to get local issuer certificate"},
    {"no_ca_file", cert_kind::good, false, "localhost",
     "certificate verify failed: unable to get local issuer certificate"},
};

struct https_failures : with_https, ::testing::WithParamInterface<failure_case> {};

TEST_P(https_failures, fail_at_the_start_with_the_reason) {
  const failure_case& c = GetParam();
  serve(authority().of(c.cert));
  fetch_result result;
  // The URL carries the login and starts the redirect chain, so the check in fetch also covers the
  // messages of a failed verification.
  const std::string u =
      "https://" + std::string(user) + ":" + password + "@" + c.host + ":" + std::to_string(tls_port) + "/start";
  EXPECT_FALSE(fetch(request(u, c.ca), result));
  EXPECT_EQ(result.failed, fetch_result::failure::start);
  EXPECT_TRUE(contains(result.reason, c.reason)) << result.reason;
  EXPECT_FALSE(exists(local.file("got")));
}

// The row names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(cases, https_failures, ::testing::ValuesIn(failure_cases),
                         [](const ::testing::TestParamInfo<failure_case>& i) { return std::string(i.param.name); });

}  // namespace
