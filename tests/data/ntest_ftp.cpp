// The FTP client against a real vsftpd on port 21 of a private network
// namespace, in active and passive mode, and against a scripted server for
// the replies a real one does not send.
#include "data/ftp.hpp"

#include "support/files.hpp"
#include "support/scripted_ftp.hpp"
#include "support/vsftpd_server.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using pw::test::contains;
using pw::test::exists;
using pw::test::ftp_script;
using pw::test::random_bytes;
using pw::test::read_file;
using pw::test::scripted_ftp;

// ---------------------------------------------------------------- vsftpd

class ftp_vsftpd : public ::testing::Test {
 protected:
  void SetUp() override {
    content = random_bytes(300000, 7);
    pw::test::vsftpd_server::put_file(root.path(), "pub/data.bin", content);
    pw::test::vsftpd_server::put_file(root.path(), "pub/empty.txt", "");
    server.reset(new pw::test::vsftpd_server(root.path()));
    ASSERT_TRUE(server->running()) << server->error();
  }

  // connected and logged in as anonymous
  bool login(kolm::net::ftp& control) {
    std::string reply;
    if (!control.connect("127.0.0.1", 21, 0, 0)) return false;
    if (!control.get_answer(reply) || reply.compare(0, 3, "220") != 0) return false;
    if (!control.send_command("USER anonymous", reply) || reply.compare(0, 3, "331") != 0) return false;
    return control.send_command("PASS ", reply) && reply.compare(0, 3, "230") == 0;
  }

  pw::test::temp_dir root;
  pw::test::temp_dir local;
  std::string content;
  std::unique_ptr<pw::test::vsftpd_server> server;
};

TEST_F(ftp_vsftpd, fetches_a_binary_file_in_both_modes) {
  for (bool active : {true, false}) {
    std::ostringstream out;
    kolm::net::ftp control(out, false);
    ASSERT_TRUE(login(control)) << out.str() << server->log();
    std::string path = local.file(active ? "active.bin" : "passive.bin");
    EXPECT_TRUE(control.fetch_file("/pub/data.bin", path, 65536, active)) << out.str() << server->log();
    EXPECT_TRUE(read_file(path) == content) << "active " << active;
    EXPECT_EQ(out.str(), "");
    // the control connection is still in step
    std::string reply;
    ASSERT_TRUE(control.send_command("NOOP", reply));
    EXPECT_EQ(reply.substr(0, 3), "200") << reply;
    control.close();
  }
  std::string log = server->log();
  EXPECT_TRUE(contains(log, "PORT 127,0,0,1,")) << log;
  EXPECT_TRUE(contains(log, "PASV")) << log;
}

TEST_F(ftp_vsftpd, empty_file_and_missing_file) {
  std::ostringstream out;
  kolm::net::ftp control(out, false);
  ASSERT_TRUE(login(control)) << out.str();
  std::string empty = local.file("empty.txt");
  EXPECT_TRUE(control.fetch_file("/pub/empty.txt", empty, 65536, false)) << out.str();
  EXPECT_TRUE(exists(empty));
  EXPECT_EQ(read_file(empty), "");

  std::string missing = local.file("missing.bin");
  EXPECT_FALSE(control.fetch_file("/pub/none.bin", missing, 65536, true));
  EXPECT_EQ(out.str(), "kolm::ftp::fetch_file : failed to open file \"/pub/none.bin\".\n");
  EXPECT_TRUE(exists(missing));
  EXPECT_EQ(read_file(missing), "");
}

// a derived control connection sees the progress of its transfers
class counting_ftp : public kolm::net::ftp {
 public:
  counting_ftp(std::ostream& out, std::uint64_t a_stop_at) : kolm::net::ftp(out, false), stop_at(a_stop_at) {}
  bool fetch_cbk(std::uint64_t count) override {
    calls++;
    last = count;
    return !stop_at || count < stop_at;
  }
  std::uint64_t stop_at;
  int calls = 0;
  std::uint64_t last = 0;
};

TEST_F(ftp_vsftpd, the_data_connection_reports_progress_to_its_owner) {
  std::ostringstream out;
  counting_ftp control(out, 0);
  ASSERT_TRUE(login(control));
  EXPECT_TRUE(control.fetch_file("/pub/data.bin", local.file("a.bin"), 4096, false)) << out.str();
  EXPECT_GT(control.calls, 1);
  EXPECT_EQ(control.last, content.size());

  std::ostringstream out2;
  counting_ftp stopper(out2, 100000);
  ASSERT_TRUE(login(stopper));
  EXPECT_FALSE(stopper.fetch_file("/pub/data.bin", local.file("b.bin"), 4096, true));
  EXPECT_TRUE(contains(out2.str(), "fetch_cbk returns false, stop recv data.")) << out2.str();
  EXPECT_TRUE(contains(out2.str(), "kolm::ftp::fetch_file : fetch_upto_end failed.")) << out2.str();
}

TEST_F(ftp_vsftpd, verbose_traces_mask_the_password) {
  std::ostringstream out;
  kolm::net::ftp control(out, true);
  std::string reply;
  ASSERT_TRUE(control.connect("127.0.0.1", 21, 0, 0));
  ASSERT_TRUE(control.get_answer(reply));
  ASSERT_TRUE(control.send_command("USER anonymous", reply));
  ASSERT_TRUE(control.send_command("PASS s3cr3t-word", reply));
  EXPECT_TRUE(contains(out.str(), "send_command : \"PASS ****\"\n")) << out.str();
  EXPECT_FALSE(contains(out.str(), "s3cr3t")) << out.str();
  EXPECT_TRUE(contains(out.str(), "send_command : \"USER anonymous\"\n")) << out.str();
}

// ---------------------------------------------------------------- scripted

// greeting, USER and PASS as a server would play them
ftp_script logged_in() { return ftp_script().reply("220 hello").expect().reply("331 pass").expect().reply("230 in"); }

bool login(kolm::net::ftp& control, unsigned short port) {
  std::string reply;
  return control.connect("127.0.0.1", port, 0, 0) && control.get_answer(reply) &&
         control.send_command("USER anonymous", reply) && control.send_command("PASS ", reply);
}

TEST(ftp_scripted, multi_line_replies_are_read_whole_and_later_replies_stay_in_step) {
  // all in one send: nothing after the first line end may be lost
  scripted_ftp server({ftp_script()
                           .send("220-Welcome\r\n220-230 not an end\r\n220 ready\r\n")
                           .expect()
                           .send("331-Please\r\n  give\r\n331 a password\r\n200 early\r\n")
                           .expect()
                           .reply("230 in")
                           .expect()
                           .reply("200 noop")});
  ASSERT_NE(server.port(), 0);
  std::ostringstream out;
  kolm::net::ftp control(out, false);
  std::string reply;
  ASSERT_TRUE(control.connect("127.0.0.1", server.port(), 0, 0));
  ASSERT_TRUE(control.get_answer(reply));
  EXPECT_EQ(reply, "220-Welcome\n220-230 not an end\n220 ready");
  ASSERT_TRUE(control.send_command("USER anonymous", reply));
  EXPECT_EQ(reply, "331-Please\n  give\n331 a password");
  // the reply that came early is the next one
  ASSERT_TRUE(control.get_answer(reply));
  EXPECT_EQ(reply, "200 early");
  ASSERT_TRUE(control.send_command("PASS ", reply));
  EXPECT_EQ(reply, "230 in");
  ASSERT_TRUE(control.send_command("NOOP", reply));
  EXPECT_EQ(reply, "200 noop");
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(server.raw(), "USER anonymous\r\nPASS \r\nNOOP\r\n");
}

TEST(ftp_scripted, a_new_connection_drops_what_the_old_one_left_unread) {
  // the second connection usually gets the descriptor number of the first
  scripted_ftp server({ftp_script().send("220 first\r\n220 left over\r\n").close(), ftp_script().reply("220 second")});
  ASSERT_NE(server.port(), 0);
  std::ostringstream out;
  kolm::net::ftp control(out, false);
  std::string reply;
  ASSERT_TRUE(control.connect("127.0.0.1", server.port(), 0, 0));
  ASSERT_TRUE(control.get_answer(reply));
  EXPECT_EQ(reply, "220 first");
  control.close();
  ASSERT_TRUE(control.connect("127.0.0.1", server.port(), 0, 0));
  ASSERT_TRUE(control.get_answer(reply));
  EXPECT_EQ(reply, "220 second");
  EXPECT_EQ(out.str(), "");
}

TEST(ftp_scripted, a_reply_is_cut_at_a_nul_byte_and_a_bare_cr_ends_a_line) {
  scripted_ftp server({ftp_script().send(std::string("220 a\0b\r\n", 9)).send("200 x\r").send("\n200 y\r\n")});
  std::ostringstream out;
  kolm::net::ftp control(out, false);
  std::string reply;
  ASSERT_TRUE(control.connect("127.0.0.1", server.port(), 0, 0));
  ASSERT_TRUE(control.get_answer(reply));
  EXPECT_EQ(reply, "220 a");
  ASSERT_TRUE(control.get_answer(reply));
  EXPECT_EQ(reply, "200 x");
  ASSERT_TRUE(control.get_answer(reply));
  EXPECT_EQ(reply, "200 y");
}

TEST(ftp_scripted, a_silent_server_fails_within_the_wait) {
  scripted_ftp server({ftp_script().stall()});
  std::ostringstream out;
  kolm::net::ftp control(out, false);
  control.set_wait_ms(200);
  std::string reply = "old";
  ASSERT_TRUE(control.connect("127.0.0.1", server.port(), 0, 0));
  EXPECT_FALSE(control.get_answer(reply));
  EXPECT_EQ(reply, "");
  EXPECT_TRUE(contains(out.str(), "kolm::base_socket::fetch_upto_char : recv :  error : ")) << out.str();
  EXPECT_TRUE(contains(out.str(), "\nfetch_upto_char failed.\n")) << out.str();
}

TEST(ftp_scripted, a_server_that_closes_mid_reply_fails) {
  scripted_ftp server({ftp_script().send("220-first\r\n220-sec").close()});
  std::ostringstream out;
  kolm::net::ftp control(out, false);
  std::string reply;
  ASSERT_TRUE(control.connect("127.0.0.1", server.port(), 0, 0));
  EXPECT_FALSE(control.get_answer(reply));
  EXPECT_EQ(reply, "");
  EXPECT_EQ(out.str(), "kolm::base_socket::fetch_upto_char : recv : returned 0.\nfetch_upto_char failed.\n");
}

TEST(ftp_scripted, endless_replies_are_cut_off) {
  std::string no_line_end(1100 * 1024, 'a');
  std::string many_lines = "220-start\r\n";
  while (many_lines.size() < 1100 * 1024) many_lines += "220-more of the same\r\n";
  struct row {
    const char* name;
    std::string bytes;
    const char* line;
  };
  const row rows[] = {
      {"no line end", "220 " + no_line_end, "kolm::base_socket::fetch_upto_char : no line end in "},
      {"no last line", many_lines, "kolm::base_socket::fetch_upto_char : reply longer than 1048576 bytes.\n"},
  };
  for (const row& r : rows) {
    scripted_ftp server({ftp_script().send(r.bytes).stall()});
    std::ostringstream out;
    kolm::net::ftp control(out, false);
    std::string reply;
    ASSERT_TRUE(control.connect("127.0.0.1", server.port(), 0, 0));
    EXPECT_FALSE(control.get_answer(reply)) << r.name;
    EXPECT_EQ(reply, "") << r.name;
    EXPECT_TRUE(contains(out.str(), r.line)) << r.name << ": " << out.str();
    EXPECT_TRUE(contains(out.str(), "fetch_upto_char failed.\n")) << r.name;
    EXPECT_EQ(control.descriptor, -1) << r.name;
  }
}

TEST(ftp_scripted, commands_with_a_line_end_are_not_sent) {
  scripted_ftp server({logged_in().expect().reply("200 noop")});
  std::ostringstream out;
  kolm::net::ftp control(out, false);
  ASSERT_TRUE(login(control, server.port()));
  std::string reply;
  EXPECT_FALSE(control.send_command("NOOP\r\nDELE x", reply));
  EXPECT_FALSE(control.send_command("RETR a\nb", reply));
  EXPECT_TRUE(contains(out.str(), "kolm::ftp::send_command : command \"NOOP\r\nDELE x\" holds a line end.\n"))
      << out.str();
  ASSERT_TRUE(control.send_command("NOOP", reply));
  EXPECT_EQ(reply, "200 noop");
  EXPECT_EQ(server.raw(), "USER anonymous\r\nPASS \r\nNOOP\r\n");
}

// One passive fetch of "/f" against a script; the reply after TYPE I is 200.
struct passive_case {
  const char* name;
  ftp_script after_retr;  // what the server does once RETR came
  bool ok;
  const char* line;  // expected in the output
  const char* content;
};

TEST(ftp_scripted, passive_transfers_count_only_with_a_preliminary_and_a_final_reply) {
  std::vector<passive_case> cases = {
      {"complete", ftp_script().reply("150 here").data("abc").reply("226 done"), true, "", "abc"},
      {"250 also ends", ftp_script().reply("125 here").data("xyz").reply("250 ok"), true, "", "xyz"},
      {"425", ftp_script().reply("425 Can't open data connection."), false,
       "kolm::ftp::fetch_file : for cmd \"RETR /f\", received a \"425 Can't open data connection.\"\n", ""},
      {"426", ftp_script().reply("150 here").data("ab").reply("426 Connection closed; transfer aborted."), false,
       "kolm::ftp::fetch_file : for cmd \"RETR /f\", received a \"426 Connection closed; transfer aborted.\"\n", "ab"},
      {"550", ftp_script().reply("550 No such file."), false, "kolm::ftp::fetch_file : failed to open file \"/f\".\n",
       ""},
      // a zero-byte transfer still waits for the final word
      {"empty then 426", ftp_script().reply("150 here").data("").reply("426 aborted"), false,
       "kolm::ftp::fetch_file : for cmd \"RETR /f\", received a \"426 aborted\"\n", ""},
      {"empty", ftp_script().reply("150 here").data("").reply("226 done"), true, "", ""},
      {"multi-line final", ftp_script().reply("150 here").data("m").send("226-stats\r\n226 done\r\n"), true, "", "m"},
  };
  for (passive_case& c : cases) {
    ftp_script s = logged_in().expect().pasv("127,0,0,1").expect().reply("200 type").expect();
    for (const auto& st : c.after_retr.steps) s.steps.push_back(st);
    s.expect().reply("200 noop");
    scripted_ftp server({s});
    pw::test::temp_dir dir;
    std::ostringstream out;
    kolm::net::ftp control(out, false);
    ASSERT_TRUE(login(control, server.port())) << c.name;
    std::string path = dir.file("f");
    EXPECT_EQ(control.fetch_file("/f", path, 65536, false), c.ok) << c.name << ": " << out.str();
    EXPECT_EQ(out.str(), c.line) << c.name;
    EXPECT_TRUE(exists(path)) << c.name;
    EXPECT_EQ(read_file(path), c.content) << c.name;
    std::string reply;
    if (c.ok) {
      ASSERT_TRUE(control.send_command("NOOP", reply)) << c.name;
      EXPECT_EQ(reply, "200 noop") << c.name;
    }
    std::vector<std::string> cmds = server.commands();
    ASSERT_GE(cmds.size(), 5u) << c.name;
    EXPECT_EQ(cmds[2], "PASV");
    EXPECT_EQ(cmds[3], "TYPE I");
    EXPECT_EQ(cmds[4], "RETR /f");
  }
}

TEST(ftp_scripted, passive_data_goes_to_the_control_peer_not_the_host_the_server_names) {
  scripted_ftp server({logged_in()
                           .expect()
                           .pasv("127,0,0,9")
                           .expect()
                           .reply("200 type")
                           .expect()
                           .reply("150 x")
                           .data("ok")
                           .reply("226 done")});
  pw::test::temp_dir dir;
  std::ostringstream out;
  kolm::net::ftp control(out, true);
  ASSERT_TRUE(login(control, server.port()));
  EXPECT_TRUE(control.fetch_file("/f", dir.file("f"), 65536, false)) << out.str();
  EXPECT_EQ(read_file(dir.file("f")), "ok");
  EXPECT_EQ(server.data_peers(), std::vector<std::string>{"127.0.0.1"});
  EXPECT_TRUE(contains(out.str(), "kolm::ftp::fetch_file : server host 127.0.0.9 server port \"")) << out.str();
  EXPECT_TRUE(contains(out.str(), "kolm::ftp::fetch_file : connected to server.\n")) << out.str();
  EXPECT_TRUE(contains(out.str(), "\nstart transfer...\n")) << out.str();
  EXPECT_TRUE(contains(out.str(), "\nend transfer. Got 2 bytes.\n")) << out.str();
}

TEST(ftp_scripted, passive_refusals) {
  struct row {
    const char* name;
    const char* reply;
    const char* line;
  };
  const row rows[] = {
      {"not 227", "502 no passive", "kolm::ftp::fetch_file : for cmd \"PASV\", received a \"502 no passive\"\n"},
      {"five numbers", "227 Entering Passive Mode (127,0,0,1,4).",
       "kolm::ftp::fetch_file : can't get port from \"227 Entering Passive Mode (127,0,0,1,4).\"\n"},
      {"bad port byte", "227 (127,0,0,1,x,1)", "kolm::ftp::fetch_file : can't get port from \"227 (127,0,0,1,x,1)\"\n"},
  };
  for (const row& r : rows) {
    scripted_ftp server({logged_in().expect().reply(r.reply).expect().reply("200 noop")});
    pw::test::temp_dir dir;
    std::ostringstream out;
    kolm::net::ftp control(out, false);
    ASSERT_TRUE(login(control, server.port()));
    EXPECT_FALSE(control.fetch_file("/f", dir.file("f"), 65536, false)) << r.name;
    EXPECT_EQ(out.str(), r.line) << r.name;
    std::string reply;
    ASSERT_TRUE(control.send_command("NOOP", reply));
    EXPECT_EQ(reply, "200 noop");
  }
}

TEST(ftp_scripted, active_mode_names_the_control_end_and_takes_data_from_the_peer_only) {
  {
    scripted_ftp server({logged_in()
                             .expect()
                             .reply("200 port")
                             .expect()
                             .reply("200 type")
                             .expect()
                             .reply("150 x")
                             .data("act")
                             .reply("226 done")});
    pw::test::temp_dir dir;
    std::ostringstream out;
    kolm::net::ftp control(out, false);
    ASSERT_TRUE(login(control, server.port()));
    EXPECT_TRUE(control.fetch_file("/f", dir.file("f"), 65536, true)) << out.str();
    EXPECT_EQ(read_file(dir.file("f")), "act");
    std::vector<std::string> cmds = server.commands();
    ASSERT_EQ(cmds.size(), 5u);
    EXPECT_EQ(cmds[2].rfind("PORT 127,0,0,1,", 0), 0u) << cmds[2];
    EXPECT_EQ(cmds[3], "TYPE I");
    EXPECT_EQ(cmds[4], "RETR /f");
    EXPECT_EQ(out.str(), "");
  }
  {
    // a connection from another address is refused; the wait is bounded
    scripted_ftp server({logged_in()
                             .expect()
                             .reply("200 port")
                             .expect()
                             .reply("200 type")
                             .expect()
                             .reply("150 x")
                             .data("evil", "127.0.0.2")
                             .stall()});
    pw::test::temp_dir dir;
    std::ostringstream out;
    kolm::net::ftp control(out, false);
    control.set_wait_ms(300);
    ASSERT_TRUE(login(control, server.port()));
    EXPECT_FALSE(control.fetch_file("/f", dir.file("f"), 65536, true));
    EXPECT_TRUE(server.data_ok());
    EXPECT_EQ(out.str(),
              "kolm::ftp::fetch_file : data connection from \"127.0.0.2\" refused.\n"
              "kolm::ftp::fetch_dir : data.accept() failed.\n");
    EXPECT_EQ(read_file(dir.file("f")), "");
  }
  {
    // a server that never connects back
    scripted_ftp server(
        {logged_in().expect().reply("200 port").expect().reply("200 type").expect().reply("150 x").stall()});
    pw::test::temp_dir dir;
    std::ostringstream out;
    kolm::net::ftp control(out, false);
    control.set_wait_ms(200);
    ASSERT_TRUE(login(control, server.port()));
    EXPECT_FALSE(control.fetch_file("/f", dir.file("f"), 65536, true));
    EXPECT_EQ(out.str(), "kolm::ftp::fetch_dir : data.accept() failed.\n");
  }
  {
    scripted_ftp server({logged_in().expect().reply("500 PORT not understood").expect().reply("200 noop")});
    pw::test::temp_dir dir;
    std::ostringstream out;
    kolm::net::ftp control(out, false);
    ASSERT_TRUE(login(control, server.port()));
    EXPECT_FALSE(control.fetch_file("/f", dir.file("f"), 65536, true));
    std::string cmd = server.commands().at(2);
    EXPECT_EQ(out.str(), "kolm::ftp::fetch_file : for cmd \"" + cmd + "\", received a \"500 PORT not understood\"\n");
  }
}

TEST(ftp_scripted, fetch_file_needs_a_local_file_and_a_connection) {
  std::ostringstream out;
  kolm::net::ftp control(out, false);
  EXPECT_FALSE(control.fetch_file("/f", "/no/such/dir/f", 65536, false));
  EXPECT_EQ(out.str(), "");
  pw::test::temp_dir dir;
  EXPECT_FALSE(control.fetch_file("/f", dir.file("f"), 65536, false));
  EXPECT_EQ(out.str(), "kolm::ftp::fetch_file : control connection not connected.\n");
}

}  // namespace
