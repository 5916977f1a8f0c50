// The FTP client's reply parsing and PORT record, which use no connection.
#include "data/ftp.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sstream>

namespace {

// A row passes when the reply holds exactly six fields between '(' and a later ')'. The port is
// the fifth times 256 plus the sixth: 4,1 gives 4 * 256 + 1 = 1025, while 256,1 gives 65537, which
// 16 bits cut to 1.
TEST(ftp, host_port_from_answer_cases) {
  struct row {
    const char* reply;
    bool ok;
    const char* host;
    unsigned port;
  };
  const row rows[] = {
      {"227 Entering Passive Mode (127,0,0,1,4,1).", true, "127.0.0.1", 1025},
      {"227 =(127,0,0,9,0,21)", true, "127.0.0.9", 21},
      // the host pieces are joined unchanged
      {"227 (a,b,c,d,0,1)", true, "a.b.c.d", 1},
      // kept in 16 bits
      {"227 (127,1,2,3,256,1)", true, "127.1.2.3", 1},
      {"227 (127,0,0,1,4)", false, "", 0},
      {"227 (127,0,0,1,4,1,7)", false, "", 0},
      {"227 (127,0,0,1,x,1)", false, "", 0},
      {"227 (127,0,0,1,4,1x)", false, "", 0},
      {"227 (127,0,0,1,,1)", false, "", 0},
      {"227 (127,0,0,1,4,)", false, "", 0},
      {"227 (127,0,0,1,-4,1)", false, "", 0},
      {"227 (127,0,0,1,65536,1)", false, "", 0},
      {"227 127,0,0,1,4,1)", false, "", 0},
      {"227 (127,0,0,1,4,1", false, "", 0},
      {"227 )127,0,0,1,4,1(", false, "", 0},
      {"", false, "", 0},
  };
  for (const row& r : rows) {
    // Neither starting value appears in a failure row, so those rows pass only if a refused reply
    // resets both outputs, to an empty host and port 0.
    std::string host = "old";
    std::uint16_t port = 99;
    EXPECT_EQ(kolm::net::ftp::host_port_from_answer(r.reply, host, port), r.ok) << r.reply;
    EXPECT_EQ(host, r.host) << r.reply;
    EXPECT_EQ(port, r.port) << r.reply;
  }
}

TEST(ftp, data_after_bind_records_address_then_port_in_network_order) {
  kolm::net::inet_socket::bind_info info;
  info.port = 1025;
  // inet_addr already returns network order, so the bytes lie in memory as 127, 1, 2, 3; htons
  // likewise lays 1025 down as 4, 1.
  info.address = ::inet_addr("127.1.2.3");
  info.net_port = htons(1025);
  unsigned char record[6] = {0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(kolm::net::ftp::data_after_bind(info, record));
  const unsigned char expected[6] = {127, 1, 2, 3, 4, 1};
  for (int i = 0; i < 6; i++) EXPECT_EQ(record[i], expected[i]) << i;
}

TEST(ftp, commands_need_a_connection) {
  std::ostringstream out;
  kolm::net::ftp control(out, false);
  std::string reply = "old";
  // An empty command fails without a message, NOOP with one, and both clear the reply. out is not
  // reset between them, so its emptiness has to be checked before the second call.
  EXPECT_FALSE(control.send_command("", reply));
  EXPECT_EQ(reply, "");
  EXPECT_EQ(out.str(), "");
  reply = "old";
  EXPECT_FALSE(control.send_command("NOOP", reply));
  EXPECT_EQ(reply, "");
  EXPECT_EQ(out.str(), "send_buffer failed.\n");
}

}  // namespace
