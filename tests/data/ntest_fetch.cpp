// fetch_url, the refresh's whole road, against real peers on the loopback
// of a private network namespace: nginx on non-default ports of 127.0.0.1
// and [::1] (basic authentication, redirect chains, validators), Debian's
// tinyproxy started here with a private configuration, and the scripted
// server for what those never do.
#include "data/url_fetch.hpp"

#include "data/socket_transport.hpp"
#include "data/transport.hpp"

#include "support/env_guard.hpp"
#include "support/files.hpp"
#include "support/nginx_server.hpp"
#include "support/scripted_server.hpp"
#include "support/server_process.hpp"
#include "support/tinyproxy_server.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace {

using kolm::net::fetch_request;
using kolm::net::fetch_result;
using pw::test::contains;
using pw::test::env_guard;
using pw::test::exists;
using pw::test::read_file;
using pw::test::script;
using pw::test::scripted_server;
using pw::test::write_file;
typedef fetch_result::failure failure;

// no proxy setting of the test's environment leaks into a case
struct no_proxies {
  env_guard a{"http_proxy", nullptr}, b{"HTTP_PROXY", nullptr}, c{"https_proxy", nullptr}, d{"HTTPS_PROXY", nullptr},
      e{"no_proxy", nullptr}, f{"NO_PROXY", nullptr};
};

// a program's standard output, no shell
std::string run_output(const std::vector<std::string>& argv) {
  int p[2];
  if (::pipe(p) != 0) return "";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(p[1], 1);
    ::close(p[0]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(p[1]);
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = ::read(p[0], buf, sizeof(buf))) > 0) text.append(buf, static_cast<std::size_t>(n));
  ::close(p[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// a request of the test's own bounds: no case waits a second per retry
fetch_request quick(const std::string& url, const std::string& local) {
  fetch_request r;
  r.url = url;
  r.local = local;
  r.wait_ms = 5000;
  r.retry_wait_ms = 0;
  r.deadline_ms = 20000;
  return r;
}

// ------------------------------------------------------------------ nginx

const char s_user[] = "watcher";
const char s_password[] = "s3cr:t@pw";  // ':' and '@' go percent-escaped in a URL
const char s_password_escaped[] = "s3cr%3At%40pw";

struct with_nginx : ::testing::Test {
  no_proxies clean;
  pw::test::temp_dir root{"fetch-root"};
  pw::test::temp_dir local{"fetch-local"};
  std::unique_ptr<pw::test::nginx_server> server;
  std::ostringstream out;
  std::string big;

  void SetUp() override {
    write_file(root.file("small.txt"), "hello\n");
    big = pw::test::random_bytes(300000, 7);
    write_file(root.file("big.bin"), big);
    ::mkdir(root.file("private").c_str(), 0755);
    write_file(root.file("private/p.txt"), "private\n");
    const std::string hash = run_output({"openssl", "passwd", "-apr1", s_password});
    ASSERT_EQ(hash.rfind("$apr1$", 0), 0u) << hash;
    write_file(root.file("htpasswd"), std::string(s_user) + ":" + hash + "\n");
    std::string extra =
        "    listen [::1]:8080;\n"
        "    absolute_redirect off;\n"
        "    location /private/ { auth_basic \"status\"; auth_basic_user_file " +
        root.file("htpasswd") +
        "; }\n"
        "    location = /r1 { return 301 /r2; }\n"
        "    location = /r2 { return 302 r3; }\n"
        "    location = /r3 { return 303 http://localhost:8080/r4; }\n"
        "    location = /r4 { return 307 //127.0.0.1:8080/r5; }\n"
        "    location = /r5 { return 308 /small.txt; }\n"
        "    location = /r0 { return 301 /r1; }\n"
        "    location = /loop { return 302 /loop; }\n"
        "    location = /to-private { return 302 /private/p.txt; }\n"
        "    location = /broken { return 302 \"http://[::1/x\"; }\n";
    server.reset(new pw::test::nginx_server(root.path(), 8080, extra));
    ASSERT_TRUE(server->running()) << server->error();
  }
};

TEST_F(with_nginx, ports_addresses_and_names) {
  for (const char* url :
       {"http://127.0.0.1:8080/small.txt", "http://[::1]:8080/small.txt", "http://localhost:8080/small.txt"}) {
    fetch_result r;
    std::string file = local.file("s.txt");
    ::unlink(file.c_str());
    ASSERT_TRUE(kolm::net::fetch_url(out, false, quick(url, file), r)) << url << ": " << r.reason << out.str();
    EXPECT_EQ(read_file(file), "hello\n") << url;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.failed, failure::none);
    EXPECT_EQ(r.length, 6u);
    EXPECT_EQ(r.content_type, "application/octet-stream");
    EXPECT_FALSE(r.etag.empty());
    EXPECT_FALSE(r.last_modified.empty());
    EXPECT_EQ(r.shown_url, url);
  }
  EXPECT_EQ(out.str(), "");
}

TEST_F(with_nginx, the_hash_tells_the_same_bytes_and_progress_counts_them) {
  fetch_request q = quick("http://127.0.0.1:8080/big.bin", local.file("a"));
  std::uint64_t last = 0, total = 0;
  int calls = 0;
  q.progress = [&](std::uint64_t received, std::uint64_t all) {
    EXPECT_GE(received, last);
    last = received;
    total = all;
    calls++;
  };
  fetch_result a, b, c;
  ASSERT_TRUE(kolm::net::fetch_url(out, false, q, a)) << a.reason;
  EXPECT_TRUE(read_file(local.file("a")) == big);
  EXPECT_EQ(last, big.size());
  EXPECT_EQ(total, big.size());
  EXPECT_GT(calls, 1);
  q.progress = nullptr;
  q.local = local.file("b");
  ASSERT_TRUE(kolm::net::fetch_url(out, false, q, b)) << b.reason;
  EXPECT_EQ(a.body_hash, b.body_hash);
  EXPECT_EQ(a.length, b.length);
  q.url = "http://127.0.0.1:8080/small.txt";
  ASSERT_TRUE(kolm::net::fetch_url(out, false, q, c)) << c.reason;
  EXPECT_NE(a.body_hash, c.body_hash);
}

TEST_F(with_nginx, an_unchanged_document_is_a_304_that_writes_nothing) {
  fetch_result first;
  ASSERT_TRUE(kolm::net::fetch_url(out, false, quick("http://127.0.0.1:8080/big.bin", local.file("x")), first));
  struct row {
    const char* name;
    std::string etag, last_modified;
    bool not_modified;
  };
  const row rows[] = {
      {"the etag", first.etag, "", true},
      {"the date", "", first.last_modified, true},
      {"both", first.etag, first.last_modified, true},
      {"another etag", "\"other\"", "", false},
  };
  for (const row& r : rows) {
    std::string file = local.file("again");
    ::unlink(file.c_str());
    fetch_request q = quick("http://127.0.0.1:8080/big.bin", file);
    q.etag = r.etag;
    q.last_modified = r.last_modified;
    fetch_result got;
    ASSERT_TRUE(kolm::net::fetch_url(out, false, q, got)) << r.name << ": " << got.reason;
    EXPECT_EQ(got.not_modified, r.not_modified) << r.name;
    EXPECT_EQ(got.status, r.not_modified ? 304 : 200) << r.name;
    EXPECT_EQ(exists(file), !r.not_modified) << r.name;
    EXPECT_EQ(got.etag, first.etag) << r.name;
  }
}

TEST_F(with_nginx, basic_authentication_from_the_url_or_the_auth_file) {
  const std::string url = "http://127.0.0.1:8080/private/p.txt";
  const std::string with_user =
      std::string("http://") + s_user + ":" + s_password_escaped + "@127.0.0.1:8080/private/p.txt";
  pw::test::temp_dir secrets{"fetch-secrets"};
  write_file(secrets.file("good"), std::string(s_user) + ":" + s_password + "\n");
  write_file(secrets.file("wrong"), std::string(s_user) + ":nope\n");
  write_file(secrets.file("open"), std::string(s_user) + ":" + s_password + "\n");
  write_file(secrets.file("junk"), "no colon here\n");
  ::chmod(secrets.file("good").c_str(), 0600);
  ::chmod(secrets.file("wrong").c_str(), 0600);
  ::chmod(secrets.file("junk").c_str(), 0600);
  ::chmod(secrets.file("open").c_str(), 0644);
  ASSERT_EQ(::mkfifo(secrets.file("fifo").c_str(), 0600), 0);
  struct row {
    const char* name;
    std::string url, auth_file;
    bool ok;
    failure failed;
    std::string reason;
    bool open_line;  // the line about a file others may read
  };
  const row rows[] = {
      {"no credentials", url, "", false, failure::fetch, "server answered 401 Unauthorized", false},
      {"in the URL", with_user, "", true, failure::none, "", false},
      {"in the auth file", url, secrets.file("good"), true, failure::none, "", false},
      {"the URL wins", with_user, secrets.file("wrong"), true, failure::none, "", false},
      {"a wrong password", url, secrets.file("wrong"), false, failure::fetch, "server answered 401 Unauthorized",
       false},
      {"an auth file others may read", url, secrets.file("open"), true, failure::none, "", true},
      {"an auth file of neither form", url, secrets.file("junk"), false, failure::start,
       "the auth file " + secrets.file("junk") + " holds neither user:password nor Bearer TOKEN", false},
      {"no auth file", url, secrets.file("none"), false, failure::start,
       "cannot read the auth file " + secrets.file("none") + " (No such file or directory)", false},
      {"a FIFO for an auth file", url, secrets.file("fifo"), false, failure::start,
       "cannot read the auth file " + secrets.file("fifo") + " (not a regular file)", false},
  };
  for (const row& r : rows) {
    for (bool verbose : {false, true}) {
      std::ostringstream o;
      fetch_request q = quick(r.url, local.file("p.txt"));
      q.auth_file = r.auth_file;
      fetch_result got;
      EXPECT_EQ(kolm::net::fetch_url(o, verbose, q, got), r.ok) << r.name << ": " << got.reason << o.str();
      EXPECT_EQ(got.failed, r.failed) << r.name;
      EXPECT_EQ(got.reason, r.reason) << r.name;
      if (r.ok) {
        EXPECT_EQ(read_file(local.file("p.txt")), "private\n") << r.name;
      }
      EXPECT_EQ(contains(o.str(), "may be read by group or others"), r.open_line) << r.name << o.str();
      // no secret in any output, verbose traces included
      for (const std::string& secret :
           {std::string(s_password), std::string(s_password_escaped), std::string("d2F0Y2hlcjpzM2NyOnRAcHc=")}) {
        EXPECT_FALSE(contains(o.str(), secret)) << r.name << o.str();
        EXPECT_FALSE(contains(got.reason, secret)) << r.name;
        EXPECT_FALSE(contains(got.shown_url, secret)) << r.name;
      }
      if (verbose && r.ok) {
        EXPECT_TRUE(contains(o.str(), "Authorization: ****")) << o.str();
      }
    }
  }
}

TEST_F(with_nginx, redirect_chains) {
  struct row {
    const char* path;
    bool ok;
    std::string reason;
    std::string line;
  };
  const row rows[] = {
      {"/r1", true, "", ""},  // five hops: absolute path, relative, absolute, scheme-relative, 308
      {"/r0", false, "more than 5 redirects", "kolm::net::http::fetch : redirect 6 refused: at most 5 hops.\n"},
      {"/loop", false, "more than 5 redirects", "kolm::net::http::fetch : redirect 6 refused: at most 5 hops.\n"},
      {"/broken", false, "bad redirect Location (no \"]\" after the IPv6 address)", " : no \"]\" after the IPv6"},
  };
  for (const row& r : rows) {
    std::ostringstream o;
    fetch_result got;
    std::string file = local.file("r.txt");
    EXPECT_EQ(kolm::net::fetch_url(o, false, quick(std::string("http://127.0.0.1:8080") + r.path, file), got), r.ok)
        << r.path << ": " << got.reason << o.str();
    EXPECT_EQ(got.reason, r.reason) << r.path;
    if (r.ok) {
      EXPECT_EQ(read_file(file), "hello\n");
    } else {
      EXPECT_EQ(got.failed, failure::fetch);
      EXPECT_TRUE(contains(o.str(), r.line)) << o.str();
      EXPECT_FALSE(exists(file));
    }
    ::unlink(file.c_str());
  }
}

TEST_F(with_nginx, credentials_follow_a_redirect_on_the_same_host_and_port_only) {
  // same host and port: the login goes on
  fetch_result got;
  std::string to_private = std::string("http://") + s_user + ":" + s_password_escaped + "@127.0.0.1:8080/to-private";
  ASSERT_TRUE(kolm::net::fetch_url(out, false, quick(to_private, local.file("p")), got)) << got.reason;
  // another port: it does not
  scripted_server other({script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")});
  scripted_server hop({script().read_request().send(
      "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(other.port()) + "/there\r\n\r\n")});
  fetch_request q = quick(
      std::string("http://") + s_user + ":" + s_password_escaped + "@127.0.0.1:" + std::to_string(hop.port()) + "/here",
      local.file("o"));
  ASSERT_TRUE(kolm::net::fetch_url(out, false, q, got)) << got.reason;
  ASSERT_TRUE(other.wait_done());
  EXPECT_TRUE(contains(hop.requests()[0], "\r\nAuthorization: Basic ")) << hop.requests()[0];
  EXPECT_FALSE(contains(other.requests()[0], "Authorization")) << other.requests()[0];
  EXPECT_EQ(
      other.requests()[0].rfind("GET /there HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(other.port()) + "\r\n", 0),
      0u)
      << other.requests()[0];
}

TEST_F(with_nginx, other_statuses_and_the_size_cap) {
  struct row {
    std::string url;
    std::uint64_t max_bytes;
    failure failed;
    std::string reason;
  };
  const row rows[] = {
      {"http://127.0.0.1:8080/missing.png", 1000, failure::fetch, "server answered 404 Not Found"},
      {"http://127.0.0.1:8080/big.bin", 1000, failure::fetch, "answer larger than 1000 bytes"},
      {"http://127.0.0.1:8080/big.bin", 299999, failure::fetch, "answer larger than 299999 bytes"},
  };
  for (const row& r : rows) {
    fetch_request q = quick(r.url, local.file("c"));
    q.max_bytes = r.max_bytes;
    fetch_result got;
    EXPECT_FALSE(kolm::net::fetch_url(out, false, q, got));
    EXPECT_EQ(got.failed, r.failed);
    EXPECT_EQ(got.reason, r.reason);
    EXPECT_TRUE(pw::test::folder_entries(local.path()).empty());
  }
  fetch_request q = quick("http://127.0.0.1:8080/big.bin", local.file("c"));
  q.max_bytes = big.size();
  fetch_result got;
  EXPECT_TRUE(kolm::net::fetch_url(out, false, q, got)) << got.reason;
}

// ------------------------------------------------------ failures to start

TEST(fetch_url, failures_before_any_answer) {
  no_proxies clean;
  pw::test::temp_dir local;
  struct row {
    std::string url;
    failure failed;
    std::string reason;
  };
  const row rows[] = {
      {"http://127.0.0.1:1/x.png", failure::start, "cannot connect to 127.0.0.1:1 (connection refused)"},
      {"http://[::1]:1/x.png", failure::start, "cannot connect to [::1]:1 (connection refused)"},
      {"http://nohost.invalid/x.png", failure::start, "name lookup failed for nohost.invalid ("},
      {"https://127.0.0.1:1/x.png", failure::start, "cannot connect to 127.0.0.1:1 (connection refused)"},
      {"http://127.0.0.1:8080", failure::parse, "no \"/\" after the host"},
      {"ftp://127.0.0.1/x", failure::parse, "not an http or https URL"},
      {"http://u:secret@127.0.0.1:99999/x", failure::parse, "port out of 1-65535"},
  };
  for (const row& r : rows) {
    std::ostringstream out;
    fetch_request q = quick(r.url, local.file("x"));
    q.connect_retries = 2;
    fetch_result got;
    EXPECT_FALSE(kolm::net::fetch_url(out, true, q, got)) << r.url;
    EXPECT_EQ(got.failed, r.failed) << r.url;
    EXPECT_EQ(got.reason.substr(0, r.reason.size()), r.reason) << r.url;
    EXPECT_FALSE(got.cancelled);
    EXPECT_FALSE(contains(out.str(), "secret")) << out.str();
    EXPECT_FALSE(contains(got.shown_url, "secret"));
    if (r.failed == failure::parse) {
      EXPECT_TRUE(contains(out.str(), ": " + r.reason + ".\n")) << out.str();
    }
    if (r.reason.find("refused") != std::string::npos) {
      // three rounds, one pause-free retry line per refused attempt
      std::size_t n = 0;
      for (std::size_t p = out.str().find("Retry..."); p != std::string::npos; p = out.str().find("Retry...", p + 1))
        n++;
      EXPECT_EQ(n, 3u) << out.str();
    }
  }
}

TEST(fetch_url, https_without_a_tls_transport) {
  no_proxies clean;
  scripted_server server({script().read_request()});
  pw::test::temp_dir local;
  std::ostringstream out;
  fetch_result got;
  EXPECT_FALSE(kolm::net::fetch_url(
      out, false, quick("https://127.0.0.1:" + std::to_string(server.port()) + "/x", local.file("x")), got));
  EXPECT_EQ(got.failed, failure::start);
  EXPECT_EQ(got.reason, "no TLS support");
}

// ------------------------------------------------------------ scripted peer

struct with_script : ::testing::Test {
  no_proxies clean;
  pw::test::temp_dir local;
  std::ostringstream out;
};

TEST_F(with_script, the_request_carries_exactly_its_fields) {
  scripted_server server({script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")});
  const std::string port = std::to_string(server.port());
  fetch_request q = quick("http://me:pw@127.0.0.1:" + port + "/a/b.png?x=1", local.file("doc"));
  q.etag = "\"abc\"";
  q.last_modified = "Sun, 27 Dec 2026 06:00:00 GMT";
  fetch_result got;
  ASSERT_TRUE(kolm::net::fetch_url(out, false, q, got)) << got.reason;
  EXPECT_EQ(server.requests()[0],
            "GET /a/b.png?x=1 HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                "\r\nUser-Agent: pagewatch/" PAGEWATCH_VERSION
                "\r\nConnection: close\r\nAuthorization: Basic bWU6cHc=\r\n"
                "If-None-Match: \"abc\"\r\nIf-Modified-Since: Sun, 27 Dec 2026 06:00:00 GMT\r\n\r\n");
  EXPECT_EQ(got.shown_url, "http://me@127.0.0.1:" + port + "/a/b.png?x=1");
}

TEST_F(with_script, a_bearer_token_from_the_auth_file) {
  scripted_server server({script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")});
  write_file(local.file("token"), "Bearer abc.def\n");
  ::chmod(local.file("token").c_str(), 0600);
  fetch_request q = quick("http://127.0.0.1:" + std::to_string(server.port()) + "/x", local.file("doc"));
  q.auth_file = local.file("token");
  fetch_result got;
  ASSERT_TRUE(kolm::net::fetch_url(out, false, q, got)) << got.reason;
  EXPECT_TRUE(contains(server.requests()[0], "\r\nAuthorization: Bearer abc.def\r\n")) << server.requests()[0];
  EXPECT_EQ(out.str(), "");
}

TEST_F(with_script, framings_and_failures_as_the_refresh_sees_them) {
  struct row {
    const char* name;
    script answer;
    bool ok;
    std::string document;
    std::string reason;
  };
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const row rows[] = {
      {"chunked", script().read_request().send(ok + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"), true,
       "abc", ""},
      {"HTTP/1.0, ended by close", script().read_request().send("HTTP/1.0 200 OK\r\n\r\nall").close(), true, "all", ""},
      {"chunked, bad size", script().read_request().send(ok + "Transfer-Encoding: chunked\r\n\r\nxyz\r\n"), false, "",
       "bad chunked framing (bad chunk size)"},
      {"chunked, short", script().read_request().send(ok + "Transfer-Encoding: chunked\r\n\r\n9\r\nabc").close(), false,
       "", "connection closed before the answer was complete"},
      {"chunked past the cap",
       script().read_request().send(ok + "Transfer-Encoding: chunked\r\n\r\n400\r\n" + std::string(1024, 'c') +
                                    "\r\n0\r\n\r\n"),
       false, "", "answer larger than 1000 bytes"},
      {"close-framed past the cap", script().read_request().send(ok + "\r\n" + std::string(2000, 'c')).close(), false,
       "", "answer larger than 1000 bytes"},
      {"lying length", script().read_request().send(ok + "Content-Length: 50\r\n\r\nshort").close(), false, "",
       "connection closed before the answer was complete"},
      {"duplicate lengths", script().read_request().send(ok + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nab"),
       false, "", "differing Content-Length fields"},
      {"huge header", script().read_request().send(ok + "X: " + std::string(8000, 'h') + "\r\n\r\n"), false, "",
       "answer header larger than 4096 bytes"},
      {"stalled", script().read_request().send(ok + "Content-Length: 9\r\n\r\nabc").stall(), false, "", "timed out"},
      {"redirect without a Location", script().read_request().send("HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n"),
       false, "", "server answered 302 Found"},
      {"500", script().read_request().send("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"), false,
       "", "server answered 500 Internal Server Error"},
  };
  for (const row& r : rows) {
    scripted_server server({r.answer});
    fetch_request q = quick("http://127.0.0.1:" + std::to_string(server.port()) + "/x", local.file("doc"));
    q.max_bytes = 1000;
    q.wait_ms = 300;
    fetch_result got;
    std::ostringstream o;
    EXPECT_EQ(kolm::net::fetch_url(o, false, q, got), r.ok) << r.name << ": " << got.reason << o.str();
    EXPECT_EQ(got.reason, r.reason) << r.name;
    if (r.ok) {
      EXPECT_EQ(read_file(local.file("doc")), r.document) << r.name;
      ::unlink(local.file("doc").c_str());
    } else {
      EXPECT_EQ(got.failed, failure::fetch) << r.name;
    }
    EXPECT_TRUE(pw::test::folder_entries(local.path()).empty()) << r.name;
  }
}

TEST_F(with_script, a_deadline_ends_a_dribbling_answer) {
  // a peer that keeps sending, one byte at a time, never ending
  std::string endless = "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n";
  for (int i = 0; i < 2000; i++) endless += std::string(1000, 'd');
  scripted_server server({script().read_request().send_bytewise(endless)});
  fetch_request q = quick("http://127.0.0.1:" + std::to_string(server.port()) + "/x", local.file("doc"));
  q.deadline_ms = 300;
  fetch_result got;
  EXPECT_FALSE(kolm::net::fetch_url(out, false, q, got));
  EXPECT_EQ(got.reason, "timed out");
  EXPECT_EQ(got.failed, failure::fetch);
  EXPECT_TRUE(pw::test::folder_entries(local.path()).empty());
}

// a pipe written once the event has happened: the fetch must notice it
struct cancel_pipe {
  int fd[2] = {-1, -1};
  cancel_pipe() {
    if (::pipe2(fd, O_CLOEXEC) != 0) fd[0] = fd[1] = -1;
  }
  ~cancel_pipe() {
    ::close(fd[0]);
    ::close(fd[1]);
  }
  void fire() { (void)!::write(fd[1], "x", 1); }
};

TEST_F(with_script, cancel_during_a_stalled_body_leaves_nothing) {
  scripted_server server(
      {script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial").stall()});
  cancel_pipe cancel;
  fetch_request q = quick("http://127.0.0.1:" + std::to_string(server.port()) + "/x", local.file("doc"));
  q.cancel_fd = cancel.fd[0];
  q.wait_ms = 0;  // no bound of its own: only the cancel ends it
  q.deadline_ms = 0;
  // the order of events: the first body bytes arrive, then the cancel
  std::atomic<bool> received{false};
  q.progress = [&](std::uint64_t n, std::uint64_t) {
    if (n) received = true;
  };
  fetch_result got;
  bool ok = true;
  std::thread t([&] { ok = kolm::net::fetch_url(out, false, q, got); });
  while (!received) std::this_thread::yield();
  cancel.fire();
  t.join();
  EXPECT_FALSE(ok);
  EXPECT_TRUE(got.cancelled);
  EXPECT_EQ(got.reason, "cancelled");
  EXPECT_TRUE(pw::test::folder_entries(local.path()).empty());
}

TEST_F(with_script, cancel_ends_the_retry_pause_and_the_connect) {
  cancel_pipe cancel;
  cancel.fire();
  fetch_request q = quick("http://127.0.0.1:1/x", local.file("doc"));
  q.retry_wait_ms = 600000;
  q.cancel_fd = cancel.fd[0];
  fetch_result got;
  EXPECT_FALSE(kolm::net::fetch_url(out, false, q, got));
  EXPECT_TRUE(got.cancelled);
  EXPECT_EQ(got.reason, "cancelled");
}

TEST_F(with_script, the_deadline_covers_the_pauses_between_rounds) {
  fetch_request q = quick("http://127.0.0.1:1/x", local.file("doc"));
  q.retry_wait_ms = 600000;
  q.deadline_ms = 200;
  fetch_result got;
  EXPECT_FALSE(kolm::net::fetch_url(out, false, q, got));
  EXPECT_EQ(got.failed, failure::start);
  EXPECT_EQ(got.reason, "timed out");
  EXPECT_FALSE(got.cancelled);
}

TEST_F(with_script, a_refused_connection_takes_eleven_rounds) {
  fetch_request q = quick("http://127.0.0.1:1/x", local.file("doc"));
  q.connect_retries = 10;
  q.retry_wait_ms = 50;
  fetch_result got;
  std::ostringstream o;
  EXPECT_FALSE(kolm::net::fetch_url(o, true, q, got));
  EXPECT_EQ(got.reason, "cannot connect to 127.0.0.1:1 (connection refused)");
  std::size_t n = 0;
  for (std::size_t p = o.str().find("Retry..."); p != std::string::npos; p = o.str().find("Retry...", p + 1)) n++;
  EXPECT_EQ(n, 11u);
  EXPECT_TRUE(contains(o.str(), "Max trials done. Can't connect.")) << o.str();
}

// -------------------------------------------------------------- tinyproxy

using pw::test::tinyproxy_server;

TEST_F(with_script, http_goes_through_the_proxy_that_http_proxy_names) {
  tinyproxy_server proxy(3128, {}, tinyproxy_server::via::named);
  ASSERT_TRUE(proxy.running()) << proxy.error();
  struct row {
    const char* name;
    const char* http_proxy;
    const char* upper_proxy;
    const char* no_proxy;
    const char* upper_no_proxy;
    bool through;
  };
  const row rows[] = {
      {"http_proxy", "http://127.0.0.1:3128", nullptr, nullptr, nullptr, true},
      {"without a scheme", "127.0.0.1:3128", nullptr, nullptr, nullptr, true},
      {"HTTP_PROXY is not read", nullptr, "http://127.0.0.1:3128", nullptr, nullptr, false},
      {"no_proxy names the host", "http://127.0.0.1:3128", nullptr, "example.org,127.0.0.1", nullptr, false},
      {"NO_PROXY with a port", "http://127.0.0.1:3128", nullptr, nullptr, "127.0.0.1:9", false},
      {"no_proxy *", "http://127.0.0.1:3128", nullptr, "*", nullptr, false},
      {"no_proxy of another host", "http://127.0.0.1:3128", nullptr, "localhost,.example.org", nullptr, true},
  };
  for (const row& r : rows) {
    env_guard a("http_proxy", r.http_proxy), b("HTTP_PROXY", r.upper_proxy), c("no_proxy", r.no_proxy),
        d("NO_PROXY", r.upper_no_proxy);
    scripted_server server({script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")});
    fetch_request q = quick("http://127.0.0.1:" + std::to_string(server.port()) + "/p?q=1", local.file("doc"));
    fetch_result got;
    ASSERT_TRUE(kolm::net::fetch_url(out, false, q, got)) << r.name << ": " << got.reason << proxy.log();
    EXPECT_EQ(read_file(local.file("doc")), "ok");
    ASSERT_TRUE(server.wait_done());
    // tinyproxy names itself in the request it passes on
    EXPECT_EQ(contains(server.requests()[0], "tinyproxy"), r.through) << r.name << server.requests()[0];
    EXPECT_EQ(server.requests()[0].rfind("GET /p?q=1 HTTP/1.", 0), 0u) << server.requests()[0];
  }
}

TEST_F(with_script, a_proxy_gets_the_absolute_form_and_its_own_credentials) {
  // the scripted server plays the proxy, to show what a proxy receives
  scripted_server proxy({script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")});
  const std::string setting = "http://pu:pp@127.0.0.1:" + std::to_string(proxy.port());
  env_guard a("http_proxy", setting.c_str());
  fetch_request q = quick("http://me:pw@status.example:8081/img.png", local.file("doc"));
  fetch_result got;
  ASSERT_TRUE(kolm::net::fetch_url(out, false, q, got)) << got.reason;
  EXPECT_EQ(proxy.requests()[0],
            "GET http://status.example:8081/img.png HTTP/1.1\r\nHost: status.example:8081\r\n"
            "User-Agent: pagewatch/" PAGEWATCH_VERSION
            "\r\nConnection: close\r\nAuthorization: Basic bWU6cHc=\r\n"
            "Proxy-Authorization: Basic cHU6cHA=\r\n\r\n");
}

TEST_F(with_script, https_goes_through_a_connect_tunnel) {
  scripted_server origin({script().read_request(), script().read_request()});
  tinyproxy_server proxy(3129, {static_cast<unsigned short>(origin.port())});
  ASSERT_TRUE(proxy.running()) << proxy.error();
  struct row {
    const char* variable;
    std::string url;
    std::string reason;
  };
  const std::string target = "https://127.0.0.1:" + std::to_string(origin.port()) + "/x";
  const row rows[] = {
      // the tunnel is up; this build has no TLS transport to go on with
      {"https_proxy", target, "no TLS support"},
      {"HTTPS_PROXY", target, "no TLS support"},
      {"https_proxy", "https://127.0.0.1:1/x", "proxy answered "},
  };
  for (const row& r : rows) {
    env_guard a(r.variable, "http://127.0.0.1:3129");
    fetch_result got;
    std::ostringstream o;
    EXPECT_FALSE(kolm::net::fetch_url(o, false, quick(r.url, local.file("doc")), got));
    EXPECT_EQ(got.failed, failure::start);
    EXPECT_EQ(got.reason.substr(0, r.reason.size()), r.reason) << got.reason << o.str();
  }
  EXPECT_EQ(origin.accepted(), 2u);
}

// ------------------------------------------------ the https road's seam

// What the road hands the TLS factory, seen through a pass-through session:
// the certificate checks themselves belong to the TLS transport's tests;
// these hold the road around it (names, CA bytes, tunnels, refusals).
struct seen_tls {
  int calls = 0;
  std::string host;
  std::string ca_pem;
  bool fail = false;
};
seen_tls g_tls;

std::unique_ptr<kolm::net::transport> pass_through(const kolm::net::tls_request& r, std::string& reason) {
  g_tls.calls++;
  g_tls.host = r.host;
  g_tls.ca_pem = r.ca_pem;
  if (g_tls.fail) {
    reason = "certificate verify failed: self-signed certificate";
    return nullptr;
  }
  return std::unique_ptr<kolm::net::transport>(new kolm::net::socket_transport(r.fd));
}

struct with_tls_seam : with_script {
  void SetUp() override {
    g_tls = seen_tls();
    kolm::net::set_tls_factory(pass_through);
  }
  void TearDown() override { kolm::net::set_tls_factory(nullptr); }
};

TEST_F(with_tls_seam, the_session_gets_the_origin_name_and_the_ca_bytes) {
  scripted_server server({script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")});
  write_file(local.file("ca.pem"), "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
  const std::string port = std::to_string(server.port());
  fetch_request q = quick("https://localhost:" + port + "/s.png", local.file("doc"));
  q.ca_file = local.file("ca.pem");
  fetch_result got;
  ASSERT_TRUE(kolm::net::fetch_url(out, false, q, got)) << got.reason << out.str();
  EXPECT_EQ(read_file(local.file("doc")), "ok");
  EXPECT_EQ(g_tls.calls, 1);
  EXPECT_EQ(g_tls.host, "localhost");
  EXPECT_EQ(g_tls.ca_pem, read_file(local.file("ca.pem")));
  EXPECT_EQ(server.requests()[0].rfind("GET /s.png HTTP/1.1\r\nHost: localhost:" + port + "\r\n", 0), 0u)
      << server.requests()[0];
}

TEST_F(with_tls_seam, failures_of_the_session_and_of_its_ca_file) {
  scripted_server server({script().read_request(), script().read_request()});
  const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/s.png";
  ASSERT_EQ(::mkfifo(local.file("fifo").c_str(), 0600), 0);
  {
    fetch_request q = quick(url, local.file("doc"));
    q.ca_file = local.file("fifo");
    fetch_result got;
    EXPECT_FALSE(kolm::net::fetch_url(out, false, q, got));
    EXPECT_EQ(got.failed, failure::start);
    EXPECT_EQ(got.reason, "cannot read the CA file " + local.file("fifo") + " (not a regular file)");
    EXPECT_EQ(g_tls.calls, 0);
  }
  {
    g_tls.fail = true;
    std::ostringstream o;
    fetch_result got;
    EXPECT_FALSE(kolm::net::fetch_url(o, false, quick(url, local.file("doc")), got));
    EXPECT_EQ(got.failed, failure::start);
    EXPECT_EQ(got.reason, "certificate verify failed: self-signed certificate");
    EXPECT_EQ(o.str(), "kolm::net::fetch_url : TLS with 127.0.0.1:" + std::to_string(server.port()) +
                           " : certificate verify failed: self-signed certificate.\n");
  }
  EXPECT_FALSE(exists(local.file("doc")));
}

TEST_F(with_tls_seam, a_redirect_from_https_to_http_is_refused) {
  scripted_server plain({script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nno")});
  scripted_server secure({script().read_request().send("HTTP/1.1 301 Moved Permanently\r\nLocation: http://127.0.0.1:" +
                                                       std::to_string(plain.port()) + "/s.png\r\n\r\n")});
  fetch_result got;
  std::ostringstream o;
  EXPECT_FALSE(kolm::net::fetch_url(
      o, false, quick("https://127.0.0.1:" + std::to_string(secure.port()) + "/s.png", local.file("doc")), got));
  EXPECT_EQ(got.failed, failure::fetch);
  EXPECT_EQ(got.reason, "redirect from https to http refused");
  EXPECT_EQ(plain.accepted(), 0u);
  EXPECT_TRUE(contains(o.str(), " redirect from https to \"http://127.0.0.1:")) << o.str();
  EXPECT_FALSE(exists(local.file("doc")));
}

TEST_F(with_tls_seam, https_through_tinyproxy_reaches_the_origin_in_a_tunnel) {
  scripted_server origin({script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")});
  tinyproxy_server proxy(3130, {static_cast<unsigned short>(origin.port())});
  ASSERT_TRUE(proxy.running()) << proxy.error();
  env_guard a("https_proxy", "http://127.0.0.1:3130");
  const std::string port = std::to_string(origin.port());
  fetch_request q = quick("https://me:pw@127.0.0.1:" + port + "/s.png", local.file("doc"));
  fetch_result got;
  ASSERT_TRUE(kolm::net::fetch_url(out, false, q, got)) << got.reason << out.str() << proxy.log();
  EXPECT_EQ(read_file(local.file("doc")), "ok");
  EXPECT_EQ(g_tls.host, "127.0.0.1");
  // what the origin got came through the tunnel untouched: origin form, our
  // credentials, no mark of the proxy
  EXPECT_EQ(origin.requests()[0], "GET /s.png HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                                      "\r\nUser-Agent: pagewatch/" PAGEWATCH_VERSION
                                      "\r\nConnection: close\r\nAuthorization: Basic bWU6cHc=\r\n\r\n");
}

}  // namespace
