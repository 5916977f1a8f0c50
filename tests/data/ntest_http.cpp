// The HTTP client against a real nginx on port 80 and against a scripted
// server for the answers nginx never gives, in a private network namespace.
#include "data/http.hpp"

#include "support/files.hpp"
#include "support/nginx_server.hpp"
#include "support/scripted_server.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using pw::test::exists;
using pw::test::read_file;
using pw::test::script;
using pw::test::scripted_server;
using pw::test::write_file;

// Builds n reproducible bytes from a linear congruential generator with a fixed start value, so
// two calls with the same n agree and a shorter result is a prefix of a longer one. The unsigned
// arithmetic wraps modulo 2^32 by definition. The top byte of x is taken because the low bits of
// such a generator repeat after very short cycles.
std::string pattern(std::size_t n) {
  std::string s;
  s.reserve(n);
  unsigned int x = 12345;
  for (std::size_t i = 0; i < n; i++) {
    x = x * 1103515245u + 12345u;
    s += static_cast<char>(x >> 24);
  }
  return s;
}

// The live heap of the whole process, and its peak, while armed: the
// sanitizers' allocator reports every allocation and free to these hooks.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
// The free hook is handed just a pointer, so on_free asks the allocator for the size of the block
// through this call.
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void*);

// The state is static because the hooks are plain function pointers and carry no object. Two
// watches alive at once would share and reset the same counters, so keep to one at a time. The
// counters are atomic since other threads of the process may allocate while the watch is armed.
struct heap_watch {
  static std::atomic<bool> armed;
  static std::atomic<long long> live;
  static std::atomic<long long> peak;
  // The addition yields the new live total in one atomic step. The loop then raises peak: a failed
  // compare_exchange_weak reloads p, so it ends either with this total stored or with one at least
  // as high already there. With live 100 and peak 120, an allocation of 50 gives now 150 and peak
  // becomes 150; an allocation of 10 gives 110 and leaves peak alone.
  static void on_malloc(const volatile void*, std::size_t n) {
    if (!armed) return;
    long long now = live += static_cast<long long>(n);
    long long p = peak;
    while (now > p && !peak.compare_exchange_weak(p, now)) {
    }
  }
  // A block allocated before arming can be freed while armed, so live is the change since arming
  // and not a total. It may go below zero, hence the signed type.
  static void on_free(const volatile void* ptr) {
    if (armed && ptr) live -= static_cast<long long>(__sanitizer_get_allocated_size(ptr));
  }
  static bool install() {
    // The static initialiser registers the hooks once per process, however many watches are made.
    // They stay registered afterwards, and armed alone decides whether they count.
    static const bool ok = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
    return ok;
  }
  // The counters are cleared before arming, so the hooks start from zero. If the hooks could not
  // be registered, armed stays false, which the test using the watch takes as its reason to skip.
  heap_watch() {
    live = 0;
    peak = 0;
    armed = install();
  }
  // Disarming in the destructor also covers a test that returns early out of the watched scope.
  ~heap_watch() { armed = false; }
};
std::atomic<bool> heap_watch::armed{false};
std::atomic<long long> heap_watch::live{0};
std::atomic<long long> heap_watch::peak{0};
#endif

// ------------------------------------------------------------------ nginx

struct with_nginx : ::testing::Test {
  // Declared before server and therefore destroyed after it, so the folder outlives the server
  // object that serves it.
  pw::test::temp_dir root;
  // Kept apart from the served folder, so that a test can list it and find whatever a fetch left
  // behind.
  pw::test::temp_dir local;
  std::unique_ptr<pw::test::nginx_server> server;
  std::ostringstream out;

  // The documents have 6 bytes, none and 1 MiB (1 << 20 = 1048576). The folder dir is there to be
  // asked for without its trailing slash. A fatal failure in SetUp keeps the test body from
  // running, so the tests may rely on a running server.
  void SetUp() override {
    write_file(root.file("small.txt"), "hello\n");
    write_file(root.file("empty.txt"), "");
    write_file(root.file("big.bin"), pattern(1 << 20));
    ::mkdir(root.file("dir").c_str(), 0755);
    write_file(root.file("dir/index.html"), "index\n");
    server.reset(new pw::test::nginx_server(root.path()));
    ASSERT_TRUE(server->running()) << server->error();
  }

  // Uses a new client and connection for each call. The host is assigned separately because
  // connect takes the address to reach while client.host fills the Host line of the request; other
  // tests give the two different values. An answered fetch leaves the connection open, so closing
  // it is done here. A failed connect returns false before any request is made.
  bool fetch(const std::string& host, const std::string& path, const std::string& file, bool verbose = false) {
    kolm::net::http client(out, verbose);
    if (!client.connect(host, 80, 10, 1)) return false;
    client.host = host;
    bool ok = client.fetch(path, file);
    client.close();
    return ok;
  }
};

TEST_F(with_nginx, fetches_documents_exactly) {
  for (const char* name : {"small.txt", "empty.txt", "big.bin"}) {
    std::string file = local.file(name);
    EXPECT_TRUE(fetch("127.0.0.1", std::string("/") + name, file)) << out.str();
    // The comparison sits inside EXPECT_TRUE so that a mismatch in big.bin reports the name and
    // does not print a megabyte of bytes.
    EXPECT_TRUE(read_file(file) == read_file(root.file(name))) << name;
  }
  // The client is not verbose here, and a successful fetch then prints nothing, not even for the
  // empty document.
  EXPECT_EQ(out.str(), "");
  // nothing but the documents is left beside them
  EXPECT_EQ(pw::test::folder_entries(local.path()).size(), 3u);
}

TEST_F(with_nginx, host_names_are_resolved) {
  EXPECT_TRUE(fetch("localhost", "/small.txt", local.file("s"))) << out.str();
  EXPECT_EQ(read_file(local.file("s")), "hello\n");
}

TEST_F(with_nginx, a_relative_local_name_lands_in_the_current_directory) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
  ASSERT_EQ(::chdir(local.path().c_str()), 0);
  // The current directory belongs to the whole process, so the result is only stored here and
  // checked after the way back. An assertion that left the test in between would leave later tests
  // in a folder that is about to be removed.
  bool ok = fetch("127.0.0.1", "/small.txt", "here.txt");
  ASSERT_EQ(::chdir(cwd), 0);
  EXPECT_TRUE(ok) << out.str();
  // Comparing the full listing checks the name and also that no second file was left in the
  // current directory.
  EXPECT_EQ(pw::test::folder_entries(local.path()), std::vector<std::string>{"here.txt"});
}

TEST_F(with_nginx, other_statuses_print_the_answer_and_write_nothing) {
  struct row {
    std::string host, path, line, body;
  };
  const row rows[] = {
      {"127.0.0.1", "/missing.png", " received a 404 message. Document \"/missing.png\" not found.", "404 Not Found"},
      {"127.0.0.1", "/dir", " received a 301 message. Document \"/dir\" moved.", "301 Moved Permanently"},
      {"bad/host", "/small.txt", " received a 400 message. \"/small.txt\" is a bad request.", "400 Bad Request"},
  };
  for (const row& r : rows) {
    std::ostringstream o;
    kolm::net::http client(o, false);
    ASSERT_TRUE(client.connect("127.0.0.1", 80, 0, 0));
    client.host = r.host;
    EXPECT_FALSE(client.fetch(r.path, local.file("x")));
    std::string text = o.str();
    // These two lines must match exactly. The page of nginx is then searched from head.size() on,
    // so a match has to come from the printed body and not from the status line above it.
    std::string head = "kolm::net::http::fetch :" + r.line + "\nkolm::net::http::fetch : full message :\n";
    EXPECT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_NE(text.find(r.body, head.size()), std::string::npos) << text;
    EXPECT_TRUE(pw::test::folder_entries(local.path()).empty());
  }
}

TEST_F(with_nginx, a_failed_fetch_keeps_the_previous_file) {
  write_file(local.file("keep"), "old");
  EXPECT_FALSE(fetch("127.0.0.1", "/missing", local.file("keep")));
  // The old content together with the single entry shows that the target was not truncated and
  // that no partial file stayed beside it.
  EXPECT_EQ(read_file(local.file("keep")), "old");
  EXPECT_EQ(pw::test::folder_entries(local.path()).size(), 1u);
}

TEST_F(with_nginx, a_planted_link_is_replaced_not_followed) {
  write_file(local.file("victim"), "precious");
  // The link occupies the very name the fetch will write to. Opening that name for writing would
  // follow the link and overwrite victim.
  ASSERT_EQ(::symlink(local.file("victim").c_str(), local.file("image.png").c_str()), 0);
  EXPECT_TRUE(fetch("127.0.0.1", "/small.txt", local.file("image.png"))) << out.str();
  EXPECT_EQ(read_file(local.file("victim")), "precious");
  struct stat st;
  // lstat describes the name itself. stat would follow a link to victim and report a regular file
  // in either case.
  ASSERT_EQ(::lstat(local.file("image.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(read_file(local.file("image.png")), "hello\n");
}

TEST_F(with_nginx, a_full_disk_is_a_failure_that_leaves_nothing) {
  // a tiny file system of our own, in a mount namespace of our own
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "no private mount namespace here";
  // The mounts were made private first, so this one does not propagate out of the new namespace.
  // 64 KiB holds a sixteenth of the 1 MiB document, so the writing has to fail part way. nginx was
  // started in SetUp, before the unshare, and does not see this mount.
  if (::mount("tmpfs", local.path().c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount tmpfs";
  bool ok = fetch("127.0.0.1", "/big.bin", local.file("big.bin"));
  // Listed before the unmount: afterwards the path shows the folder underneath the tmpfs, and the
  // check for leftovers would pass whatever had been left.
  std::vector<std::string> left = pw::test::folder_entries(local.path());
  ::umount(local.path().c_str());
  EXPECT_FALSE(ok);
  EXPECT_NE(out.str().find("kolm::net::http::fetch :can't write local file \"" + local.file("big.bin") + "\"\n"),
            std::string::npos)
      << out.str();
  EXPECT_TRUE(left.empty());
}

TEST_F(with_nginx, a_missing_target_folder_fails_with_the_write_line) {
  // Two folder levels are absent, and the client is expected to report that and not to create
  // them.
  std::string file = local.file("no/such/folder.png");
  EXPECT_FALSE(fetch("127.0.0.1", "/small.txt", file));
  EXPECT_EQ(out.str(), "kolm::net::http::fetch :can't write local file \"" + file + "\"\n");
}

TEST_F(with_nginx, verbose_trace_and_reconnection) {
  kolm::net::http client(out, true);
  ASSERT_TRUE(client.connect("127.0.0.1", 80, 0, 0));
  // Set once for both fetches: the host survives close and the second connect.
  client.host = "127.0.0.1";
  ASSERT_TRUE(client.fetch("/small.txt", local.file("a")));
  EXPECT_NE(client.descriptor, -1);  // the caller closes
  client.close();
  ASSERT_TRUE(client.connect("127.0.0.1", 80, 0, 0));
  ASSERT_TRUE(client.fetch("/big.bin", local.file("b")));
  std::string text = out.str();
  // The pieces are looked up independently in the text of both fetches, so their order is not
  // checked. The first stops at the opening quote because the local path differs from run to run.
  // Length 6 belongs to "hello\n" and 1048576 to big.bin from the second connection.
  for (const char* line : {
           "kolm::net::http::fetch : fetch \"/small.txt\" to be put in \"",
           "kolm::net::http::fetch : send_command : \"GET /small.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: "
           "pagewatch/" PAGEWATCH_VERSION "\r\nConnection: close\r\n\r\n\"\n",
           "kolm::base_socket::get_data : found content-length 6\n",
           "kolm::http::get_data : begin document found.\n",
           "kolm::base_socket::get_data : finish.\n",
           "kolm::net::http::fetch : received first line \"HTTP/1.1 200 OK\".\n",
           "kolm::net::http::fetch : OK.\nkolm::net::http::fetch : document length 6\n",
           "kolm::net::http::fetch : document length 1048576\n",
       })
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(read_file(local.file("b")), read_file(root.file("big.bin")));
}

// ------------------------------------------------------------ scripted peer

struct with_script : ::testing::Test {
  pw::test::temp_dir local;
  std::ostringstream out;

  // plays one answer to one request; the client waits at most 200 ms
  bool fetch(const script& s, const std::string& path = "/a/b.png", bool verbose = false) {
    scripted_server server({s});
    kolm::net::http client(out, verbose);
    // Short, so that the scripts that stall end in a timeout quickly instead of holding up the
    // whole table.
    client.set_wait_ms(200);
    if (!client.connect("127.0.0.1", server.port(), 0, 0)) return false;
    // Differs from the address connected to, which lets a test see that the Host line comes from
    // this field.
    client.host = "example";
    bool ok = client.fetch(path, local.file("doc"));
    // Copied out because the server goes away with this call. After a failed connect the member
    // keeps what an earlier call stored.
    requests = server.requests();
    return ok;
  }
  std::vector<std::string> requests;
};

TEST_F(with_script, the_request_is_exactly_a_get_with_a_host_an_agent_and_close) {
  EXPECT_TRUE(fetch(script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")));
  ASSERT_EQ(requests.size(), 1u);
  // The request is compared whole, so an added field, another order of fields or a missing blank
  // line fails the test.
  EXPECT_EQ(requests[0], "GET /a/b.png HTTP/1.1\r\nHost: example\r\nUser-Agent: pagewatch/" PAGEWATCH_VERSION
                         "\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(read_file(local.file("doc")), "ok");
}

TEST_F(with_script, answers_nginx_never_gives) {
  const std::string fetch_p = "kolm::net::http::fetch :";
  const std::string data_p = "kolm::base_socket::get_data :";
  const std::string failed = "kolm::net::http::get_answer : get_data failed.\n";
  // A failure inside get_data shows as two lines, its own and then the one of get_answer. The
  // strings that end in failed all describe that path.
  const std::string too_long = data_p + " answer header larger than 4096 bytes.\n" + failed;
  // One line, printed by fetch itself, because the header was read and parsed without error and
  // just the size is refused. The limit is 256 * 1024 * 1024 = 268435456 bytes.
  const std::string capped = fetch_p + " answer larger than 268435456 bytes.\n";
  const std::string sscanf = data_p + " sscanf error.\n" + failed;
  // recv returns 0 when the peer has closed its side, which is a failure here because the answer
  // was not complete yet.
  const std::string closed = data_p + " recv : returned 0.\n" + failed;
  const std::string ok200 = "HTTP/1.1 200 OK\r\n";
  struct row {
    const char* name;
    script answer;
    bool ok;
    std::string document;  // when ok
    // The complete output expected from a client that is not verbose; it is empty for the rows
    // that succeed.
    std::string lines;
  };
  // A stall after a complete document proves that the client stops at the length, since waiting
  // for more would time out. Without a length the close ends the body, so those scripts must
  // close. Chunk sizes are hexadecimal: "3;a=b" and "A ; x" give 3 + 10 = 13 bytes, and "10"
  // announces 16 of which 5 arrive. 4294967296 parses and fails on the cap, while 2^64 already
  // fails in parsing. In the 500 row the escape byte becomes '?', and its 4-byte start leaves 512
  // - 4 = 508 letters. The NUL row shows the text up to the NUL.
  const row rows[] = {
      {"one byte at a time",
       script().read_request().send_bytewise("HTTP/1.1 200 OK\r\nServer: x\r\nContent-Length: 5\r\n\r\nhello"), true,
       "hello", ""},
      {"empty document", script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"), true, "", ""},
      {"more than announced", script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA"),
       true, "hello", ""},
      {"HTTP/1.0", script().read_request().send("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello"), true, "hello",
       ""},
      {"another reason phrase", script().read_request().send("HTTP/1.1 200 Fine\r\nContent-Length: 2\r\n\r\nok"), true,
       "ok", ""},
      {"no phrase at all", script().read_request().send("HTTP/1.0 200\r\nContent-Length: 2\r\n\r\nok"), true, "ok", ""},
      {"bare line feeds", script().read_request().send("HTTP/1.1 200 OK\nContent-Length: 2\n\nok"), true, "ok", ""},
      {"lower-case length", script().read_request().send("HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\nhello").stall(),
       true, "hello", ""},
      {"length in a long body",
       script().read_request().send("HTTP/1.1 200 OK\r\nCONTENT-LENGTH:5000\r\n\r\n" + std::string(5000, 'x')).stall(),
       true, std::string(5000, 'x'), ""},
      {"a field that only mentions the length",
       script().read_request().send(ok200 + "X-Note: Content-Length: 5\r\nContent-Length: 10\r\n\r\n0123456789"), true,
       "0123456789", ""},
      {"equal duplicates", script().read_request().send(ok200 + "Content-Length: 2\r\nContent-Length: 2\r\n\r\nok"),
       true, "ok", ""},
      {"differing duplicates",
       script().read_request().send(ok200 + "Content-Length: 5\r\nContent-Length: 20\r\n\r\nhello"), false, "", sscanf},
      {"a list", script().read_request().send(ok200 + "Content-Length: 5, 20\r\n\r\nhello"), false, "", sscanf},
      {"hexadecimal", script().read_request().send(ok200 + "Content-Length: 0x10\r\n\r\nhello"), false, "", sscanf},
      {"blanks around the digits", script().read_request().send(ok200 + "Content-Length: \t 0005 \r\n\r\nhello"), true,
       "hello", ""},
      {"a tail after the digits", script().read_request().send(ok200 + "Content-Length: 0005; x\r\n\r\nhello"), false,
       "", sscanf},
      {"a plus", script().read_request().send(ok200 + "Content-Length: +5\r\n\r\nhello"), false, "", sscanf},
      {"-1", script().read_request().send(ok200 + "Content-Length: -1\r\n\r\n"), false, "", sscanf},
      {"empty", script().read_request().send(ok200 + "Content-Length:\r\n\r\n"), false, "", sscanf},
      {"far past 2^64", script().read_request().send(ok200 + "Content-Length: 100000000000000000000005\r\n\r\nhello"),
       false, "", sscanf},
      {"2^64", script().read_request().send(ok200 + "Content-Length: 18446744073709551616\r\n\r\nhello"), false, "",
       sscanf},
      {"past the size cap",
       script().read_request().send(ok200 + "Content-Length: 4294967296\r\n\r\n" + std::string(1000, 'z')), false, "",
       capped},
      {"no length: the close ends the body", script().read_request().send(ok200 + "Server: x\r\n\r\nall of it").close(),
       true, "all of it", ""},
      {"no length, nothing", script().read_request().send(ok200 + "\r\n").close(), true, "", ""},
      {"chunked", script().read_request().send(ok200 + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"),
       true, "hello", ""},
      {"chunked with extensions and trailers",
       script().read_request().send_bytewise(ok200 +
                                             "Transfer-Encoding: Chunked\r\n\r\n3;a=b\r\nabc\r\nA ; x\r\n0123456789\r\n"
                                             "0;last\r\nX-Sum: 1\r\nX-More: 2\r\n\r\n"),
       true, "abc0123456789", ""},
      {"chunked wins over a length",
       script().read_request().send(ok200 +
                                    "Content-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n"),
       true, "ok", ""},
      {"chunked, bad size",
       script().read_request().send(ok200 + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n"), false, "",
       data_p + " bad chunked framing : bad chunk size.\n" + failed},
      {"chunked, a size past 15 hex digits",
       script().read_request().send(ok200 + "Transfer-Encoding: chunked\r\n\r\n1000000000000000\r\nx"), false, "",
       data_p + " bad chunked framing : chunk size too large.\n" + failed},
      {"chunked, longer than its size",
       script().read_request().send(ok200 + "Transfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n0\r\n\r\n"), false, "",
       data_p + " bad chunked framing : chunk longer than its size.\n" + failed},
      {"chunked, short", script().read_request().send(ok200 + "Transfer-Encoding: chunked\r\n\r\n10\r\nhello").close(),
       false, "", closed},
      {"chunked, no last chunk",
       script().read_request().send(ok200 + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n").close(), false, "",
       closed},
      {"another transfer coding",
       script().read_request().send(ok200 + "Transfer-Encoding: gzip, chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"), false,
       "", data_p + " transfer coding gzip, chunked not supported.\n" + failed},
      {"an interim answer first",
       script().read_request().send("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"),
       true, "ok", ""},
      {"header past 4096 bytes",
       script().read_request().send(ok200 + "X-Pad: " + std::string(5000, 'p') + "\r\nContent-Length: 5\r\n\r\nhello"),
       false, "", too_long},
      {"no blank line within 4096 bytes",
       script().read_request().send(ok200 + "Content-Length: 5\r\nX-Pad: " + std::string(5000, 'p')), false, "",
       too_long},
      {"fewer than announced, then close",
       script().read_request().send(ok200 + "Content-Length: 100\r\n\r\n" + std::string(60, 'y')), false, "", closed},
      {"a stall", script().read_request().send(ok200 + "Content-Length: 100\r\n\r\nabc").stall(), false, "",
       data_p + " recv :  error : 110 : Connection timed out.\n" + failed},
      {"a stall before any byte", script().read_request().stall(), false, "",
       data_p + " recv :  error : 110 : Connection timed out.\n" + failed},
      {"301",
       script().read_request().send("HTTP/1.1 301 Moved Permanently\r\nLocation: /c\r\nContent-Type: text/plain\r\n"
                                    "Content-Length: 5\r\n\r\nmoved"),
       false, "",
       fetch_p + " received a 301 message. Document \"/a/b.png\" moved.\n" + fetch_p + " full message :\nmoved\n"},
      {"404 in text",
       script().read_request().send("HTTP/1.1 404 Not Found\r\nContent-Type: text/html; charset=utf-8\r\n"
                                    "Content-Length: 4\r\n\r\ngone"),
       false, "",
       fetch_p + " received a 404 message. Document \"/a/b.png\" not found.\n" + fetch_p + " full message :\ngone\n"},
      {"404 of another phrase, in JSON",
       script().read_request().send("HTTP/1.0 404 Nope\r\nContent-Type: application/problem+json\r\n\r\n{}").close(),
       false, "",
       fetch_p + " received a 404 message. Document \"/a/b.png\" not found.\n" + fetch_p + " full message :\n{}\n"},
      {"404 of bytes: the body is not shown",
       script().read_request().send("HTTP/1.1 404 Not Found\r\nContent-Type: image/png\r\nContent-Length: 4\r\n\r\n"
                                    "\x89PNG"),
       false, "",
       fetch_p + " received a 404 message. Document \"/a/b.png\" not found.\n" + fetch_p + " full message :\n"},
      {"404 without a type: not shown",
       script().read_request().send("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"), false, "",
       fetch_p + " received a 404 message. Document \"/a/b.png\" not found.\n" + fetch_p + " full message :\n"},
      {"500, a long text shows its first 512 bytes, control bytes masked",
       script()
           .read_request()
           .send("HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\n\r\n\x1b[2J" +
                 std::string(1000, 'e'))
           .close(),
       false, "",
       fetch_p + " first line \"HTTP/1.1 500 Internal Server Error\" not treated.\n" + fetch_p +
           " full message :\n?[2J" + std::string(508, 'e') + "\n"},
      {"400 with a NUL in its body",
       script().read_request().send(
           std::string("HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\nContent-Length: "
                       "5\r\n\r\nbad") +
           std::string(1, '\0') + "x"),
       false, "",
       fetch_p + " received a 400 message. \"/a/b.png\" is a bad request.\n" + fetch_p + " full message :\nbad\n"},
      {"304 without a conditional request",
       script().read_request().send("HTTP/1.1 304 Not Modified\r\nContent-Length: 0\r\n\r\n"), false, "",
       fetch_p + " first line \"HTTP/1.1 304 Not Modified\" not treated.\n" + fetch_p + " full message :\n"},
      {"not HTTP", script().read_request().send("SSH-2.0-OpenSSH\r\n\r\n").close(), false, "",
       fetch_p + " first line \"SSH-2.0-OpenSSH\" not treated.\n" + fetch_p + " full message :\n"},
      {"closed at once", script().read_request().close(), false, "", closed},
  };
  for (const row& r : rows) {
    // The stream and the folder are shared by the rows. Without this and the unlink, a row would
    // be judged by the output or the document of the one before it.
    out.str("");
    ::unlink(local.file("doc").c_str());
    bool ok = fetch(r.answer);
    EXPECT_EQ(ok, r.ok) << r.name;
    // Equality, not a search, so an extra message fails a row as much as a missing one.
    EXPECT_EQ(out.str(), r.lines) << r.name;
    if (r.ok) {
      EXPECT_EQ(read_file(local.file("doc")), r.document) << r.name;
      EXPECT_EQ(pw::test::folder_entries(local.path()).size(), 1u) << r.name;
    } else {
      // This also covers the rows where part of the body did arrive, such as 60 of 100 announced
      // bytes: a partial document must not stay under its name or beside it.
      EXPECT_TRUE(pw::test::folder_entries(local.path()).empty()) << r.name;
    }
  }
}

TEST_F(with_script, receives_ask_4096_bytes_then_at_most_65536) {
  std::string body = pattern(200000);
  // The header takes 43 bytes, so the answer is 200043 bytes long. After a first receive of 4096,
  // the remaining 195947 need at least three more of at most 65536.
  std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  ASSERT_TRUE(fetch(script().read_request().send(answer), "/big", true)) << out.str();
  EXPECT_EQ(read_file(local.file("doc")), body);
  std::istringstream lines(out.str());
  std::string line;
  std::vector<long> sizes;
  // The verbose trace prints the byte count right after this prefix. std::stol reads the leading
  // digits and throws if there are none, so a receive error, which prints the same prefix followed
  // by text, would end the test.
  const std::string recv = "kolm::base_socket::get_data : recv : ";
  while (std::getline(lines, line)) {
    if (line.rfind(recv, 0) == 0) sizes.push_back(std::stol(line.substr(recv.size())));
  }
  ASSERT_FALSE(sizes.empty());
  // A full first block, which the long answer can fill, shows the size asked for while the header
  // is still being looked for.
  EXPECT_EQ(sizes[0], 4096);
  long total = 0;
  for (long s : sizes) {
    EXPECT_LE(s, 65536);
    total += s;
  }
  // The sum has to equal header plus body, so the client read the answer to its last byte and the
  // trace left out no receive.
  EXPECT_EQ(total, static_cast<long>(answer.size()));
}

TEST_F(with_script, a_document_streams_to_its_file_its_memory_does_not_grow_with_it) {
#if defined(__SANITIZE_ADDRESS__)
  // 32 MiB, which is 32 times the limit checked below, so holding the document in memory even once
  // could not pass unnoticed.
  const std::size_t size = 32u << 20;
  std::string body = pattern(size);
  script answer =
      script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n" + body);
  scripted_server server({answer});
  // Drops this copy of the answer before the watch starts. The hooks see the whole process, so a
  // large block freed while armed would lower live and hide growth in the client.
  answer = script();
  kolm::net::http client(out, false);
  ASSERT_TRUE(client.connect("127.0.0.1", server.port(), 0, 0));
  client.host = "example";
  bool ok = false;
  long long peak = 0;
  {
    // The watch covers the fetch and nothing else. It has to end before the comparison below,
    // because read_file brings the whole 32 MiB into memory.
    heap_watch watch;
    if (!heap_watch::armed) GTEST_SKIP() << "no allocator hooks here";
    ok = client.fetch("/big", local.file("doc"));
    peak = heap_watch::peak;
  }
  ASSERT_TRUE(ok) << out.str();
  EXPECT_TRUE(read_file(local.file("doc")) == body);
  // a receive block, the header and the file's buffer; never the document
  EXPECT_LT(peak, 1 << 20);
#else
  GTEST_SKIP() << "the heap is watched through the sanitizers' allocator";
#endif
}

TEST_F(with_script, a_small_answer_takes_one_receive) {
  ASSERT_TRUE(fetch(script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"), "/e", true));
  std::string text = out.str();
  std::size_t n = 0;
  // Counts the receive lines of the verbose trace. The header fits into the first 4096 bytes and
  // announces no body, so a second receive would mean that the client waits for data that is not
  // coming.
  for (std::size_t p = text.find(" recv : "); p != std::string::npos; p = text.find(" recv : ", p + 1)) n++;
  EXPECT_EQ(n, 1u) << text;
}

TEST_F(with_script, refused_requests_send_nothing) {
  struct row {
    std::string host, path, line;
  };
  // An empty host is refused without a message, the others with a line naming the host or the
  // path. The path with a NUL is built with its length, 4, because a plain C string would end at
  // "/a" and be a valid path.
  const row rows[] = {
      {"", "/a", ""},
      {"example", "/a\r\nX-Evil: 1", "kolm::net::http::fetch : control character in the path.\n"},
      {"example\r\nX-Evil: 1", "/a", "kolm::net::http::fetch : control character in the host.\n"},
      {"example", std::string("/a\0b", 4), "kolm::net::http::fetch : control character in the path.\n"},
      {"ex\tample", "/a", "kolm::net::http::fetch : control character in the host.\n"},
  };
  for (const row& r : rows) {
    scripted_server server({script().read_request()});
    std::ostringstream o;
    kolm::net::http client(o, false);
    ASSERT_TRUE(client.connect("127.0.0.1", server.port(), 0, 0));
    client.host = r.host;
    EXPECT_FALSE(client.fetch(r.path, local.file("doc")));
    EXPECT_EQ(o.str(), r.line);
    client.close();  // ends the server's read
    // The server must be finished before its record is read. The empty request then shows that not
    // even a part of the request was sent before the refusal.
    ASSERT_TRUE(server.wait_done());
    EXPECT_EQ(server.requests()[0], "");
    EXPECT_FALSE(exists(local.file("doc")));
  }
}

TEST_F(with_script, an_unconnected_client_fails_to_send) {
  kolm::net::http client(out, false);
  // Needed to get as far as sending: an empty host would be refused earlier and print nothing.
  client.host = "example";
  EXPECT_FALSE(client.fetch("/a", local.file("doc")));
  EXPECT_EQ(out.str(), "kolm::net::http::fetch : send_buffer failed.\n");
}

TEST_F(with_script, a_receive_error_disconnects_an_answer_does_not) {
  {
    // The stall keeps the server's side open after the complete answer, so the descriptor is
    // checked on a connection that the peer has not ended.
    scripted_server server(
        {script().read_request().send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n").stall()});
    kolm::net::http client(out, false);
    ASSERT_TRUE(client.connect("127.0.0.1", server.port(), 0, 0));
    client.host = "example";
    EXPECT_FALSE(client.fetch("/a", local.file("doc")));
    EXPECT_NE(client.descriptor, -1);
  }
  {
    // Here the peer closes without a byte of answer. The client treats that as a receive error and
    // gives up its descriptor, which then reads -1.
    scripted_server server({script().read_request().close()});
    kolm::net::http client(out, false);
    ASSERT_TRUE(client.connect("127.0.0.1", server.port(), 0, 0));
    client.host = "example";
    EXPECT_FALSE(client.fetch("/a", local.file("doc")));
    EXPECT_EQ(client.descriptor, -1);
  }
}

}  // namespace
