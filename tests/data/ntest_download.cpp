// The download functions and the download cache against real peers in a
// private network namespace: nginx on port 80, vsftpd (or a scripted FTP
// server) on port 21, Debian's wget, and a recording program through
// "KOLM_WGET".
#include "data/cache.hpp"
#include "data/download.hpp"

#include "core/strings.hpp"

#include "support/env_guard.hpp"
#include "support/files.hpp"
#include "support/nginx_server.hpp"
#include "support/scripted_ftp.hpp"
#include "support/scripted_server.hpp"
#include "support/temp_dir.hpp"
#include "support/vsftpd_server.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using pw::test::contains;
using pw::test::env_guard;
using pw::test::exists;
using pw::test::ftp_script;
using pw::test::random_bytes;
using pw::test::read_file;
using pw::test::scripted_ftp;
using pw::test::write_file;

// Moves the whole process into a directory for the length of a scope and back again at its end.
// Needed where a download goes to a bare file name, which is relative to the working directory.
class cwd_guard {
 public:
  explicit cwd_guard(const std::string& dir) {
    char buffer[PATH_MAX];
    // If the current directory cannot be read, m_old stays empty and the destructor stays where it
    // is.
    if (::getcwd(buffer, sizeof(buffer))) m_old = buffer;
    ok = ::chdir(dir.c_str()) == 0;
  }
  ~cwd_guard() {
    // The negation uses the result of chdir; with GCC, a cast to void alone does not silence the
    // unused result warning.
    if (!m_old.empty()) (void)!::chdir(m_old.c_str());
  }
  // A constructor cannot return a failure, so tests read it here before they write relative names
  // into what might be the wrong directory.
  bool ok = false;

 private:
  std::string m_old;
};

// A web root served by nginx on port 80.
class with_nginx : public ::testing::Test {
 protected:
  // The document root is filled before the server starts, and a server that does not come up ends
  // the test here with its own error text.
  void SetUp() override {
    ::mkdir(root.file("a").c_str(), 0755);
    ::mkdir(root.file("dir").c_str(), 0755);
    // The same bytes are served at two paths, which gives the cache tests two URLs with a known
    // content.
    png = random_bytes(200000, 3);
    write_file(root.file("a/b.png"), png);
    write_file(root.file("dir/img.png"), png);
    server.reset(new pw::test::nginx_server(root.path()));
    ASSERT_TRUE(server->running()) << server->error();
  }
  pw::test::temp_dir root;
  // Receives the downloads, apart from the served directory, so a file found here cannot be the
  // original.
  pw::test::temp_dir local;
  std::string png;
  // Declared last and so destroyed first: the server goes before the directory it serves is
  // removed. It is a pointer because it can start only after SetUp has written the files.
  std::unique_ptr<pw::test::nginx_server> server;
};

// ---------------------------------------------------------------- http_file

TEST_F(with_nginx, http_file_saves_the_document_at_the_path) {
  std::ostringstream out;
  std::string path = local.file("got.png");
  EXPECT_TRUE(kolm::web::http_file(out, "http://127.0.0.1/a/b.png", path, true)) << out.str();
  // Compared inside EXPECT_TRUE, which keeps 200000 binary bytes out of a failure message.
  EXPECT_TRUE(read_file(path) == png);
  EXPECT_TRUE(contains(out.str(), "kolm::http_file : host \"127.0.0.1\" path \"/a/b.png\"\n")) << out.str();
  EXPECT_TRUE(contains(out.str(), "kolm::http_file : fetch \"http://127.0.0.1/a/b.png\" end.\n")) << out.str();
}

TEST_F(with_nginx, http_file_refusals_remove_the_local_file_first) {
  struct row {
    const char* url;
    bool silent;
  };
  // A URL without a path, one with an upper-case scheme and one with another scheme are turned
  // away without a message. A document the server does not have was really asked for, so that
  // failure is reported even though verbose is off.
  const row rows[] = {
      {"http://127.0.0.1", true},
      {"HTTP://127.0.0.1/a/b.png", true},
      {"ftp://127.0.0.1/a/b.png", true},
      {"", true},
      {"http://127.0.0.1/a/none.png", false},
  };
  for (const row& r : rows) {
    std::string path = local.file("old.png");
    // Every row starts with an old file in place, so that a caller could mistake it for the
    // download if the refusal left it there.
    write_file(path, "previous");
    std::ostringstream out;
    EXPECT_FALSE(kolm::web::http_file(out, r.url, path, false)) << r.url;
    EXPECT_EQ(out.str().empty(), r.silent) << r.url << ": " << out.str();
    EXPECT_FALSE(exists(path)) << r.url;
  }
}

// ---------------------------------------------------------------- wget_file

std::string write_fake_program(const pw::test::temp_dir& dir) {
  std::string path = dir.file("fake-wget");
  // The loop leaves the last argument in last and the one before it in prev: for "--opt NAME URL",
  // prev is NAME, the file to write. The test ${FAKE_BODY+x} tells an unset body, which makes no
  // file, from an empty one, which makes an empty file. The exit status is 0 unless FAKE_STATUS
  // gives another.
  write_file(path,
             "#!/bin/sh\n"
             "# records its arguments NUL-separated, then does what the test asks\n"
             "printf '%s\\0' \"$@\" > \"$FAKE_RECORD\"\n"
             "prev=''; last=''\n"
             "for a in \"$@\"; do prev=\"$last\"; last=\"$a\"; done\n"
             "if [ -n \"${FAKE_BODY+x}\" ]; then printf '%s' \"$FAKE_BODY\" > \"$prev\"; fi\n"
             "exit \"${FAKE_STATUS:-0}\"\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

std::vector<std::string> recorded(const std::string& path) {
  std::string all = read_file(path);
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t i = 0; i < all.size(); i++) {
    // Each NUL ends one argument, so spaces and line breaks inside an argument survive. The bytes
    // a, NUL, b, NUL give two entries, and anything after the last NUL is dropped.
    if (all[i] == '\0') {
      args.push_back(all.substr(start, i - start));
      start = i + 1;
    }
  }
  return args;
}

// Puts a recording program in the place of wget. The program and its record live in tools and the
// downloads in work, so a test can look for stray files in work without meeting the helper's own.
class fake_wget : public ::testing::Test {
 protected:
  void SetUp() override {
    program = write_fake_program(tools);
    record = tools.file("record");
  }
  pw::test::temp_dir tools;
  pw::test::temp_dir work;
  std::string program;
  std::string record;
};

TEST_F(fake_wget, program_option_name_and_url_arrive_one_by_one_without_a_shell) {
  // Were this passed through a shell, the touch commands would run and create x and y, and the
  // semicolon, pipe and ampersand would split the line.
  const std::string url = "http://h/a b;c$(touch x)`touch y`'q\"|z&.png";
  // The variable holds a command with an option, not just a program path; the two must reach the
  // program as separate steps of the argument list.
  std::string kolm_wget = program + " --opt";
  env_guard w("KOLM_WGET", kolm_wget.c_str());
  env_guard r("FAKE_RECORD", record.c_str());
  env_guard b("FAKE_BODY", "line1\nline2\nline3\n");
  // With no local name given, the file lands in the current directory under a name taken from the
  // URL.
  cwd_guard cwd(work.path());
  ASSERT_TRUE(cwd.ok);
  std::ostringstream out;
  EXPECT_TRUE(kolm::web::wget_file(out, url, "", true)) << out.str();
  const std::string name = "a b;c$(touch x)`touch y`'q\"|z&.png";
  // Exactly three arguments: the option, the part of the URL after its last slash, and the whole
  // URL. The space inside the name has not split it.
  EXPECT_EQ(recorded(record), (std::vector<std::string>{"--opt", name, url}));
  EXPECT_EQ(read_file(work.file(name)), "line1\nline2\nline3\n");
  EXPECT_FALSE(exists(work.file("x")));
  EXPECT_FALSE(exists(work.file("y")));
  // The verbose line joins the command with spaces and quotes it as one text. That is for the
  // reader; the program received the pieces unjoined.
  EXPECT_EQ(out.str(), "kolm::wget_file : call ::system(" + kolm::sout(kolm_wget + " " + name + " " + url) + ") ...\n");
}

TEST_F(fake_wget, local_names_from_the_url) {
  env_guard w("KOLM_WGET", program.c_str());
  env_guard r("FAKE_RECORD", record.c_str());
  env_guard b("FAKE_BODY", "x");
  cwd_guard cwd(work.path());
  struct row {
    const char* url;
    const char* name;  // empty: refused
  };
  // The name starts after the last slash or backslash, whichever comes later, so "a/b\last" gives
  // last. A URL without either is the name itself. An empty name and the directory names . and ..
  // are refused.
  const row rows[] = {
      {"http://h/dir/img.png", "img.png"},
      {"http://h/dir\\win.png", "win.png"},
      {"http:\\\\h\\a/b\\last", "last"},
      {"plain-name", "plain-name"},
      {"http://h/dir/", ""},
      {"http://h/dir/.", ""},
      {"http://h/dir/..", ""},
  };
  // The record of the previous row is removed first, so that its presence shows whether the
  // program ran for this URL.
  for (const row& c : rows) {
    ::unlink(record.c_str());
    std::ostringstream out;
    bool ok = kolm::web::wget_file(out, c.url, "", false);
    if (*c.name) {
      EXPECT_TRUE(ok) << c.url << ": " << out.str();
      EXPECT_EQ(recorded(record), (std::vector<std::string>{c.name, c.url}));
      EXPECT_TRUE(exists(work.file(c.name))) << c.url;
      EXPECT_EQ(out.str(), "") << c.url;
    } else {
      EXPECT_FALSE(ok) << c.url;
      // The refusal comes before the program is started, not after a failed download.
      EXPECT_FALSE(exists(record)) << c.url << ": the program ran";
      EXPECT_EQ(out.str(), "kolm::wget_file : no file name in url " + kolm::sout(c.url) + ".\n");
    }
  }
}

TEST_F(fake_wget, what_the_program_leaves_decides) {
  env_guard w("KOLM_WGET", program.c_str());
  env_guard r("FAKE_RECORD", record.c_str());
  const std::string url = "http://h/page.html";
  const std::string local = work.file("page.html");
  const std::string quoted = kolm::sout(program + " " + local + " " + url);
  struct row {
    const char* name;
    const char* body;  // null: no file made
    const char* status;
    bool ok;
    std::string line;
  };
  // A page counts as missing when the 404 title is on its third line, with LF or CR LF endings.
  // The same title on the fourth line is an ordinary page, and files with fewer lines, even an
  // empty one, are accepted. A non-zero status fails whatever was written.
  const row rows[] = {
      {"page", "<html>\n<head>\n<title>Fine</title>\n", "0", true, ""},
      {"404 third line", "<html>\n<head>\n<title>404 Not Found</title>\n</head>\n", "0", false,
       "kolm::wget_file : url \"http://h/page.html\" not found.\n"},
      {"404 fourth line", "<html>\n<head>\n\n<title>404 Not Found</title>\n", "0", true, ""},
      {"404 CR LF", "<html>\r\n<head>\r\n<title>404 Not Found</title>\r\n", "0", false,
       "kolm::wget_file : url \"http://h/page.html\" not found.\n"},
      {"two lines", "a\nb\n", "0", true, ""},
      {"empty", "", "0", true, ""},
      {"nothing made", nullptr, "0", false, "kolm::wget_file : can't get \"http://h/page.html\".\n"},
      {"partial, failed", "half", "4", false, "kolm::wget_file : call ::system(" + quoted + ") ended with status 4.\n"},
  };
  for (const row& c : rows) {
    // An old file stands at the target. In the row where the program makes nothing, it would pass
    // for the download if it were not removed beforehand.
    write_file(local, "previous");
    // A null body has to leave the variable unset, because the program makes a file as soon as it
    // is set, even to an empty text.
    std::unique_ptr<env_guard> body(new env_guard("FAKE_BODY", c.body));
    env_guard st("FAKE_STATUS", c.status);
    std::ostringstream out;
    EXPECT_EQ(kolm::web::wget_file(out, url, local, false), c.ok) << c.name << ": " << out.str();
    EXPECT_EQ(out.str(), c.line) << c.name;
    // The file is there exactly when the call succeeded; the half-written one of the status 4 row
    // is removed.
    EXPECT_EQ(exists(local), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(read_file(local), c.body) << c.name;
    }
  }
}

TEST_F(fake_wget, programs_that_cannot_run) {
  const std::string local = work.file("f");
  {
    env_guard w("KOLM_WGET", "");
    std::ostringstream out;
    EXPECT_FALSE(kolm::web::wget_file(out, "http://h/f", local, false));
    EXPECT_EQ(out.str(), "kolm::wget_file : call to ::system(" + kolm::sout(local + " http://h/f") + ") failed.\n");
  }
  {
    // A program that cannot be started is reported as a failed call, without a status, which
    // differs from one that ran and ended badly.
    std::string missing = tools.file("no-such-program");
    env_guard w("KOLM_WGET", missing.c_str());
    std::ostringstream out;
    EXPECT_FALSE(kolm::web::wget_file(out, "http://h/f", local, false));
    EXPECT_EQ(out.str(), "kolm::wget_file : call to ::system(" + kolm::sout(missing + " " + local + " http://h/f") +
                             ") failed.\n");
  }
  {
    // an option in place of the URL would change what the program does
    env_guard w("KOLM_WGET", program.c_str());
    env_guard r("FAKE_RECORD", record.c_str());
    std::ostringstream out;
    EXPECT_FALSE(kolm::web::wget_file(out, "--execute=x", local, false));
    // No record means the program was not started at all; the URL was refused on its first
    // character.
    EXPECT_FALSE(exists(record));
    EXPECT_EQ(out.str(), "kolm::wget_file : url \"--execute=x\" begins with a minus sign : refused.\n");
  }
}

TEST_F(with_nginx, wget_file_runs_debian_wget) {
  // Without the variable the built-in command applies, which the verbose line further down shows
  // to be wget with -O before the local name.
  env_guard w("KOLM_WGET", nullptr);
  cwd_guard cwd(local.path());
  ASSERT_TRUE(cwd.ok);
  std::ostringstream out;
  EXPECT_TRUE(kolm::web::wget_file(out, "http://127.0.0.1/dir/img.png", "", false)) << out.str();
  EXPECT_TRUE(read_file(local.file("img.png")) == png);
  EXPECT_EQ(out.str(), "");

  std::ostringstream out2;
  std::string named = local.file("named.png");
  EXPECT_TRUE(kolm::web::wget_file(out2, "http://127.0.0.1/a/b.png", named, true)) << out2.str();
  EXPECT_TRUE(read_file(named) == png);
  EXPECT_EQ(out2.str(), "kolm::wget_file : call ::system(\"wget -O " + named + " http://127.0.0.1/a/b.png\") ...\n");

  // wget answers a 404 with a failure status: nothing is left behind
  std::ostringstream out3;
  std::string missing = local.file("missing.png");
  // wget creates the file named by -O before it knows the answer, so a failure leaves one that has
  // to be removed. Status 8 is its code for an error response from the server.
  EXPECT_FALSE(kolm::web::wget_file(out3, "http://127.0.0.1/a/none.png", missing, false));
  EXPECT_EQ(out3.str(), "kolm::wget_file : call ::system(\"wget -O " + missing +
                            " http://127.0.0.1/a/none.png\") ended with status 8.\n");
  EXPECT_FALSE(exists(missing));
}

// ---------------------------------------------------------------- ftp_file

TEST(ftp_file, fetches_over_a_real_ftp_server_in_active_mode) {
  pw::test::temp_dir root;
  pw::test::temp_dir local;
  std::string content = random_bytes(150000, 5);
  pw::test::vsftpd_server::put_file(root.path(), "pub/f.bin", content);
  pw::test::vsftpd_server server(root.path());
  ASSERT_TRUE(server.running()) << server.error();

  std::ostringstream out;
  std::string path = local.file("f.bin");
  EXPECT_TRUE(kolm::web::ftp_file(out, "ftp://127.0.0.1/pub/f.bin", path, false)) << out.str() << server.log();
  EXPECT_TRUE(read_file(path) == content);
  EXPECT_EQ(out.str(), "");
  // PORT in the server's log proves active mode: the client names its own address and port, and
  // the server connects back. Two more numbers follow the address, the high and low byte of the
  // port.
  EXPECT_TRUE(contains(server.log(), "\"PORT 127,0,0,1,")) << server.log();

  std::ostringstream out2;
  // The login and the data port work as before and just the file is missing, so the message is
  // about opening the file and gives the path without the host.
  EXPECT_FALSE(kolm::web::ftp_file(out2, "ftp://127.0.0.1/pub/none.bin", path, false));
  EXPECT_EQ(out2.str(), "kolm::ftp::fetch_file : failed to open file \"/pub/none.bin\".\n");
}

// after the greeting: the anonymous login, PORT and TYPE accepted, then
// the RETR command read; its answer comes next
ftp_script up_to_retr(ftp_script greeting) {
  // Each expect reads one command and each reply answers it, in the order USER, PASS, PORT, TYPE,
  // RETR. The chain ends on an expect, so the caller must add the answer to RETR.
  return greeting.expect()
      .reply("331 pass")
      .expect()
      .reply("230 in")
      .expect()
      .reply("200 port")
      .expect()
      .reply("200 type")
      .expect();
}

TEST(ftp_file, sends_an_anonymous_login_with_an_empty_password_then_port) {
  // The greeting has two lines: "220-" announces that more follows and "220 " with a space closes
  // it. A client that took the first line as the whole greeting would then read the second as the
  // answer to USER.
  scripted_ftp server(
      {up_to_retr(ftp_script().send("220-hello\r\n220 there\r\n")).reply("150 x").data("payload").reply("226 done")},
      21);
  // The URLs carry no port, so the scripted server must really have got 21 for the fetch to reach
  // it.
  ASSERT_EQ(server.port(), 21);
  pw::test::temp_dir local;
  std::ostringstream out;
  std::string path = local.file("p");
  EXPECT_TRUE(kolm::web::ftp_file(out, "ftp://127.0.0.1/dir/p", path, true)) << out.str();
  EXPECT_EQ(read_file(path), "payload");
  std::string raw = server.raw();
  // rfind with position 0 looks for the text at the very start, so nothing may be sent before
  // USER. The password is empty, but the space after PASS is still there.
  EXPECT_EQ(raw.rfind("USER anonymous\r\nPASS \r\nPORT 127,0,0,1,", 0), 0u) << raw;
  EXPECT_TRUE(contains(raw, "\r\nTYPE I\r\nRETR /dir/p\r\n")) << raw;
  EXPECT_TRUE(contains(out.str(), "kolm::ftp_file : host \"127.0.0.1\" path \"/dir/p\"\n")) << out.str();
  // The verbose output masks the password, even an empty one.
  EXPECT_TRUE(contains(out.str(), "send_command : \"PASS ****\"\n")) << out.str();
  EXPECT_TRUE(contains(out.str(), "kolm::ftp_file : fetch \"ftp://127.0.0.1/dir/p\" end.\n")) << out.str();
}

TEST(ftp_file, refusals_are_silent_and_remove_the_local_file) {
  pw::test::temp_dir local;
  // In turn: no path, an upper-case scheme, another scheme, and one slash where two are needed.
  for (const char* url : {"ftp://127.0.0.1", "FTP://127.0.0.1/a", "http://127.0.0.1/a", "ftp:/127.0.0.1/a"}) {
    std::string path = local.file("old");
    write_file(path, "previous");
    std::ostringstream out;
    EXPECT_FALSE(kolm::web::ftp_file(out, url, path, false)) << url;
    EXPECT_EQ(out.str(), "") << url;
    EXPECT_FALSE(exists(path)) << url;
  }
}

// ------------------------------------------------------------ total bounds

TEST(http_file, takes_ports_and_a_total_bound_ends_a_dribbling_server) {
  // The body promised is 100000000 bytes and the loop supplies 2000 * 1000 = 2000000, so the
  // document cannot complete however long the client waits.
  std::string endless = "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n";
  for (int i = 0; i < 2000; i++) endless += std::string(1000, 'd');
  // Two scripts for two connections, taken in order: the first answers at once, the second sends
  // its answer byte by byte.
  pw::test::scripted_server server(
      {pw::test::script().read_request().send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"),
       pw::test::script().read_request().send_bytewise(endless)});
  pw::test::temp_dir local;
  std::ostringstream out;
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/x";
  EXPECT_TRUE(kolm::web::http_file(out, url, local.file("a"), false)) << out.str();
  EXPECT_EQ(read_file(local.file("a")), "ok");
  // The last argument bounds the whole fetch to 300 ms. A limit on each single receive would not
  // end it, since every byte arrives soon after the one before.
  EXPECT_FALSE(kolm::web::http_file(out, url, local.file("b"), false, 300));
  EXPECT_FALSE(exists(local.file("b")));
  // 110 is the Linux number of ETIMEDOUT, so the bound is reported like a connection that timed
  // out.
  EXPECT_TRUE(contains(out.str(), " recv :  error : 110 : Connection timed out.\n")) << out.str();
}

TEST(http_file, https_goes_the_same_road) {
  pw::test::scripted_server server({pw::test::script().read_request()});
  pw::test::temp_dir local;
  std::ostringstream out;
  // this build registers no TLS transport: the fetch says so
  EXPECT_FALSE(
      kolm::web::http_file(out, "https://127.0.0.1:" + std::to_string(server.port()) + "/x", local.file("a"), false));
  // The https scheme is not refused silently like the unknown ones above; the request gets as far
  // as choosing a transport and fails there with a message.
  EXPECT_TRUE(contains(out.str(), "no TLS support")) << out.str();
}

TEST_F(fake_wget, a_total_bound_stops_a_program_that_hangs) {
  // The variable holds no option here, so the first argument is the local name. exec puts sleep in
  // the place of the shell, which leaves a single process to stop. It would run for 600 s against
  // a bound of 300 ms.
  write_file(tools.file("hang"), "#!/bin/sh\nprintf partial > \"$1\"\nexec sleep 600\n");
  ::chmod(tools.file("hang").c_str(), 0755);
  env_guard w("KOLM_WGET", tools.file("hang").c_str());
  std::ostringstream out;
  const std::string name = work.file("doc");
  EXPECT_FALSE(kolm::web::wget_file(out, "http://h/doc", name, false, 300));
  EXPECT_TRUE(contains(out.str(), ") took more than 300 ms : stopped.\n")) << out.str();
  // The program had already written "partial" before it hung, and that must not stay behind as a
  // document.
  EXPECT_FALSE(exists(name));
}

TEST(ftp_file, a_total_bound_ends_a_stalled_server) {
  // The greeting breaks off in the middle of a line, so the client is still waiting for its end
  // when the bound strikes, before any login.
  scripted_ftp server({ftp_script().send("220-hel").stall()}, 21);
  ASSERT_EQ(server.port(), 21);
  pw::test::temp_dir local;
  std::ostringstream out;
  EXPECT_FALSE(kolm::web::ftp_file(out, "ftp://127.0.0.1/pub/f", local.file("f"), false, 300));
  EXPECT_TRUE(contains(out.str(), "error : 110 : Connection timed out.")) << out.str();
  EXPECT_FALSE(exists(local.file("f")));
}

// ---------------------------------------------------------------- def_func

TEST_F(fake_wget, def_func_goes_from_a_failed_ftp_download_to_http_then_wget) {
  // The login goes through and the server then refuses the RETR with 550, so the ftp attempt fails
  // late and with a message.
  scripted_ftp server({up_to_retr(ftp_script().reply("220 hi")).reply("550 no such file")}, 21);
  ASSERT_EQ(server.port(), 21);
  env_guard w("KOLM_WGET", program.c_str());
  env_guard r("FAKE_RECORD", record.c_str());
  env_guard b("FAKE_BODY", "from the program");
  std::ostringstream out;
  std::string path = work.file("f");
  EXPECT_TRUE(kolm::web::cache::def_func(out, "ftp://127.0.0.1/f", path, false)) << out.str();
  // One line for two failures: ftp_file reports the missing file, while http_file turns an ftp URL
  // away without a word.
  EXPECT_EQ(out.str(), "kolm::ftp::fetch_file : failed to open file \"/f\".\n");
  // The program gets the original ftp URL, since wget can fetch that scheme too.
  EXPECT_EQ(recorded(record), (std::vector<std::string>{path, "ftp://127.0.0.1/f"}));
  EXPECT_EQ(read_file(path), "from the program");
}

TEST_F(with_nginx, def_func_takes_http_first_for_other_urls) {
  env_guard w("KOLM_WGET", "");
  std::ostringstream out;
  std::string path = local.file("x.png");
  EXPECT_TRUE(kolm::web::cache::def_func(out, "http://127.0.0.1/a/b.png", path, false)) << out.str();
  EXPECT_TRUE(read_file(path) == png);
  EXPECT_EQ(out.str(), "");
}

// ---------------------------------------------------------------- caches

int g_downloads = 0;

// Has the shape of a download function the cache accepts. It counts in a global because a plain
// function has nowhere else to keep state, so a test must set the counter to 0 before it relies on
// it.
bool counting_http(std::ostream& out, const std::string& url, const std::string& local, bool verbose) {
  // Counted before the fetch, so a failed download counts as well.
  g_downloads++;
  return kolm::web::http_file(out, url, local, verbose);
}

std::string cache_name(const std::string& dir, int n, const std::string& suffix) {
  char buffer[64];
  // Repeats the naming scheme of the cache: process id, then a counter padded to three digits.
  // Process 42 with n = 1 and suffix .png gives kolm_base_cache_42_001.png.
  std::snprintf(buffer, sizeof(buffer), "kolm_base_cache_%d_%03d", static_cast<int>(::getpid()), n);
  return dir + "/" + buffer + suffix;
}

TEST_F(with_nginx, cache_fetches_a_url_once_and_again_when_its_file_went) {
  g_downloads = 0;
  std::ostringstream out;
  std::string first;
  std::string second;
  std::string other;
  {
    // the directory without its separator, as the application gives it
    kolm::web::cache cache(out, false, local.path(), ".png", counting_http);
    ASSERT_TRUE(cache.fetch("http://127.0.0.1/a/b.png", first)) << out.str();
    EXPECT_EQ(first, cache_name(local.path(), 0, ".png"));
    EXPECT_TRUE(read_file(first) == png);
    ASSERT_TRUE(cache.fetch("http://127.0.0.1/a/b.png", second));
    EXPECT_EQ(second, first);
    // The second request for the same URL was answered from the cache's map, with the same file
    // name and no download.
    EXPECT_EQ(g_downloads, 1);
    ASSERT_TRUE(cache.fetch("http://127.0.0.1/dir/img.png", other));
    // Another URL takes the next number, although the content is the same: the map goes by URL.
    EXPECT_EQ(other, cache_name(local.path(), 1, ".png"));
    EXPECT_EQ(g_downloads, 2);
    EXPECT_EQ(out.str(), "");

    // Removes the file behind the cache's back while the map still lists it.
    ASSERT_EQ(::unlink(first.c_str()), 0);
    std::string again;
    ASSERT_TRUE(cache.fetch("http://127.0.0.1/a/b.png", again));
    // The cache looks for the file before it hands out its name, notices the loss, and downloads
    // once more with a warning.
    EXPECT_EQ(g_downloads, 3);
    EXPECT_TRUE(read_file(again) == png);
    EXPECT_EQ(out.str(),
              "kolm::file::base_cache::fetch : WARNING : for \"http://127.0.0.1/a/b.png\", file in the map no more "
              "here. We fetch again the file.\n");
    // The new download replaces the entry of its URL instead of adding one, so two URLs still make
    // two entries.
    EXPECT_EQ(cache.fetched.size(), 2u);
    // Keeps the name of the latest file, so that the check after the block looks at the one the
    // destructor had to remove.
    first = again;
  }
  // the cache took its files with it
  EXPECT_FALSE(exists(first));
  EXPECT_FALSE(exists(other));
}

TEST_F(with_nginx, cache_failures_leave_no_file) {
  g_downloads = 0;
  std::ostringstream out;
  // Here the directory ends with its separator; both spellings are accepted.
  kolm::web::cache cache(out, false, local.path() + "/", "", counting_http);
  std::string name = "old";
  EXPECT_FALSE(cache.fetch("http://127.0.0.1/a/none.png", name));
  // A failure clears the name, so a caller cannot go on with an old one.
  EXPECT_EQ(name, "");
  EXPECT_TRUE(contains(out.str(), "kolm::file::base_cache::fetch : failed to fetch \"http://127.0.0.1/a/none.png\"\n"))
      << out.str();
  // The name had been reserved for this download; neither a file nor a map entry may remain after
  // the failure.
  EXPECT_FALSE(exists(cache_name(local.path(), 0, "")));
  EXPECT_TRUE(cache.fetched.empty());

  std::ostringstream out2;
  // Without a download function there is nothing to call, and the fetch fails with the same
  // message as a failed download.
  kolm::web::cache none(out2, false, local.path(), "", nullptr);
  name = "old";
  EXPECT_FALSE(none.fetch("http://127.0.0.1/a/b.png", name));
  EXPECT_EQ(name, "");
  EXPECT_EQ(out2.str(), "kolm::file::base_cache::fetch : failed to fetch \"http://127.0.0.1/a/b.png\"\n");
  EXPECT_FALSE(exists(cache_name(local.path(), 0, "")));

  std::ostringstream out3;
  // No file can be created in a directory that does not exist, so the cache fails on the name,
  // before any download.
  kolm::web::cache nowhere(out3, false, local.file("no/such/dir"), "", counting_http);
  name = "old";
  EXPECT_FALSE(nowhere.fetch("http://127.0.0.1/a/b.png", name));
  EXPECT_EQ(name, "");
  EXPECT_EQ(out3.str(), "kolm::file::base_cache::fetch : can't get a tmpname.\n");
}

TEST_F(with_nginx, cache_names_cannot_be_planted) {
  // a dangling link at the first free-looking name: a plain name test would
  // take it and the download would land where the link points
  std::string target = local.file("target");
  ASSERT_EQ(::symlink(target.c_str(), cache_name(local.path(), 0, "").c_str()), 0);
  // The second candidate name is taken by an ordinary file, so both ways of being occupied are
  // covered.
  write_file(cache_name(local.path(), 1, ""), "someone else's");
  std::ostringstream out;
  std::string name;
  {
    kolm::web::cache cache(out, false, local.path(), "", kolm::web::cache::def_func);
    ASSERT_TRUE(cache.fetch("http://127.0.0.1/a/b.png", name)) << out.str();
    // Number 0 is the link and number 1 the foreign file, so the first name the cache can create
    // for itself is number 2.
    EXPECT_EQ(name, cache_name(local.path(), 2, ""));
    EXPECT_TRUE(read_file(name) == png);
  }
  // Nothing was written through the link; a download to name 0 would have created this file.
  EXPECT_FALSE(exists(target));
  // The cache, destroyed by now, neither overwrote nor removed a file it had not made, while its
  // own file is gone.
  EXPECT_EQ(read_file(cache_name(local.path(), 1, "")), "someone else's");
  EXPECT_FALSE(exists(name));
}

}  // namespace
