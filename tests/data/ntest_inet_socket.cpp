// TCP sockets against real peers on the loopback of a private network
// namespace.
#include "data/inet_socket.hpp"

#include "support/scripted_server.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using pw::test::script;
using pw::test::scripted_server;

// Matches may overlap, because each search resumes one character after the start of the last hit:
// "aa" is counted twice in "aaa".
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) n++;
  return n;
}

// A listening socket of our own on an ephemeral port of 127.0.0.1.
struct listener {
  // The port stays 0 unless bind, listen and getsockname all succeed, so tests assert on the port
  // and need no other error check. The address is bound with port 0, which lets the kernel choose,
  // and getsockname then overwrites the structure with the real number.
  explicit listener(int backlog = 4) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && ::listen(fd, backlog) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin_port);
  }
  ~listener() { ::close(fd); }
  int fd = -1;
  unsigned short port = 0;
};

// A plain client connected to port of 127.0.0.1.
int plain_connect(unsigned short port) {
  // The caller owns the returned descriptor and has to close it; -1 means that the connection was
  // not made and nothing is left open.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(inet_socket, connect_on_a_connected_socket_does_nothing) {
  scripted_server server({script().stall()});
  ASSERT_NE(server.port(), 0);
  std::ostringstream out;
  kolm::net::inet_socket s(out, false);
  ASSERT_TRUE(s.connect("127.0.0.1", server.port(), 0, 0));
  int fd = s.descriptor;
  // The second call names a host that cannot resolve, so any real attempt would fail and log. A
  // true result, an unchanged descriptor and an empty log together show that the call returned
  // before the lookup.
  EXPECT_TRUE(s.connect("no-such-host.invalid", 1, 0, 0));
  EXPECT_EQ(s.descriptor, fd);
  EXPECT_EQ(out.str(), "");
}

TEST(inet_socket, unresolved_host_fails_before_any_attempt) {
  std::ostringstream out;
  kolm::net::inet_socket s(out, true);
  EXPECT_FALSE(s.connect("no-such-host.invalid", 80, 3, 0));
  EXPECT_EQ(s.descriptor, -1);
  // Searching backwards from position 0 can only match at the start of the text, so a result of 0
  // is a prefix test. The resolver's own wording follows the prefix and is left unchecked.
  EXPECT_EQ(out.str().rfind("kolm::net::inet_addr : for \"no-such-host.invalid\" gethostbyname() :  error : ", 0), 0u)
      << out.str();
  // Three retries were allowed, yet there is one line: a failed lookup is final and is not
  // repeated.
  EXPECT_EQ(count_of(out.str(), "\n"), 1) << out.str();
}

TEST(inet_socket, host_name_resolves_through_the_resolver) {
  scripted_server server({script().stall()});
  std::ostringstream out;
  kolm::net::inet_socket s(out, false);
  EXPECT_TRUE(s.connect("localhost", server.port(), 0, 0)) << out.str();
}

TEST(inet_socket, refused_connection_is_retried_then_given_up) {
  // nothing listens on port 1 of the private loopback
  struct row {
    bool verbose;
    unsigned int retries;
    // The first attempt is not a retry but logs the same line, so a verbose socket writes retries
    // + 1 of them: 2 retries give 3 lines, and 0 retries still give 1.
    int retry_lines;
  };
  for (const row& r : {row{true, 2, 3}, row{false, 2, 0}, row{true, 0, 1}}) {
    std::ostringstream out;
    kolm::net::inet_socket s(out, r.verbose);
    EXPECT_FALSE(s.connect("127.0.0.1", 1, r.retries, 0));
    EXPECT_EQ(s.descriptor, -1);
    std::string text = out.str();
    EXPECT_EQ(count_of(text, " connect() :  error : 111 : Connection refused. Retry...\n"), r.retry_lines) << text;
    // This closing line is expected in each row, including the one with verbose off. Only the line
    // per attempt depends on that flag.
    std::string last = " connect to 127.0.0.1 with port 1. Max trials done. Can't connect.\n";
    // The size has to be checked first, since the subtraction below would wrap around for a text
    // shorter than the expected ending.
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;
    EXPECT_EQ(text.rfind("kolm::inet_socket:::connect : on host : ", 0), 0u) << text;
  }
}

// true when loopback is the only interface: the private namespace the test
// runs in, never the host's, whose routes the test must not touch
bool only_loopback() {
  // The array ends with an entry whose index is 0 and has to go back through if_freenameindex.
  // When the list cannot be had, the answer is false, so the test that changes routes is skipped.
  struct if_nameindex* list = ::if_nameindex();
  if (!list) return false;
  bool only = true;
  for (struct if_nameindex* i = list; i->if_index != 0; i++) {
    if (std::string(i->if_name) != "lo") only = false;
  }
  ::if_freenameindex(list);
  return only;
}

// runs a program with its arguments, no shell; true when it exits with 0
bool run(std::vector<const char*> argv) {
  // execvp needs a null pointer after the last argument. The vector was passed by value, so the
  // caller's list does not change.
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // Only the child's error output is dropped, so a failing command leaves no message in the test
    // log. If exec fails, the child leaves through _exit, which does not flush stdio buffers
    // copied from the parent or run its exit handlers.
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 2);
    ::execvp(argv[0], const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait before the child has ended, so EINTR starts it again.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal counts as a failure, and so does a program that could not be
  // started, which ends with 127.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(inet_socket, unreachable_network_fails_at_the_first_attempt) {
  // a loopback address without a route, in this test's own namespace only
  if (!only_loopback()) GTEST_SKIP() << "not in a private network namespace";
  ASSERT_TRUE(run({"ip", "route", "add", "unreachable", "127.1.2.3/32", "table", "local"}));
  std::ostringstream out;
  kolm::net::inet_socket s(out, true);
  // Ten retries are allowed, but unlike a refusal this error ends the call at once: the checks
  // below find neither a retry line nor the line about used-up trials.
  EXPECT_FALSE(s.connect("127.1.2.3", 80, 10, 1));
  EXPECT_NE(out.str().find(" connect to 127.1.2.3 with port 80 connect() :  error : 113 : No route to host.\n"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(out.str().find("Retry"), std::string::npos);
  EXPECT_EQ(out.str().find("Max trials"), std::string::npos);
}

TEST(inet_socket, connect_attempt_is_bounded) {
  // a listener with a full accept queue drops further SYNs: the attempt hangs
  listener l(0);
  ASSERT_NE(l.port, 0);
  // Linux still queues one finished connection with a backlog of 0. This client takes that place,
  // and since nobody accepts it, the queue stays full for the rest of the test.
  int first = plain_connect(l.port);
  ASSERT_GE(first, 0);
  std::ostringstream out;
  kolm::net::inet_socket s(out, false);
  // The bound has to be set before connect, because it limits the attempt itself. Without it the
  // kernel would go on resending the SYN for far longer than a test can wait.
  s.set_wait_ms(200);
  bool ok = s.connect("127.0.0.1", l.port, 5, 0);
  ::close(first);
  EXPECT_FALSE(ok);
  EXPECT_NE(out.str().find("connect() :  error : 110 : Connection timed out."), std::string::npos) << out.str();
  EXPECT_EQ(s.descriptor, -1);
}

TEST(inet_socket, fetch_upto_char_keeps_only_up_to_the_byte) {
  scripted_server server({script().send("ab\r\ncd\r\n").read_request().send("z\r")});
  std::ostringstream out;
  kolm::net::inet_socket s(out, false);
  ASSERT_TRUE(s.connect("127.0.0.1", server.port(), 0, 0));
  char* buffer = nullptr;
  std::uint64_t count = 0;
  // The buffer is allocated by the call and belongs to the caller, who releases it with delete[].
  // The count includes the searched byte, so "ab" and the CR make 3.
  ASSERT_TRUE(s.fetch_upto_char('\r', buffer, count, 65536)) << out.str();
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(std::string(buffer, 3), "ab\r");
  delete[] buffer;
  // The scripted peer is waiting in read_request; this blank line lets it go on to send "z\r".
  // Sending before the second fetch is therefore needed, or both sides would wait for each other.
  ASSERT_TRUE(s.send_buffer("\r\n\r\n", 4));
  // the LF and the second line are gone: the next call waits for new bytes
  ASSERT_TRUE(s.fetch_upto_char('\r', buffer, count, 65536)) << out.str();
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(std::string(buffer, 2), "z\r");
  delete[] buffer;
  EXPECT_EQ(out.str(), "");
}

TEST(inet_socket, fetch_upto_char_across_many_small_blocks) {
  std::string line(10000, 'x');
  scripted_server server({script().send(line + "\n")});
  std::ostringstream out;
  kolm::net::inet_socket s(out, false);
  ASSERT_TRUE(s.connect("127.0.0.1", server.port(), 0, 0));
  char* buffer = nullptr;
  std::uint64_t count = 0;
  // With blocks of 7 bytes, the 10001 bytes take at least 1429 receives: 1428 full ones make 9996,
  // and 5 bytes remain. The result must be joined across all of them without a gap.
  ASSERT_TRUE(s.fetch_upto_char('\n', buffer, count, 7));
  EXPECT_EQ(count, line.size() + 1);
  EXPECT_EQ(std::string(buffer, count), line + "\n");
  delete[] buffer;
}

TEST(inet_socket, fetch_upto_char_fails_when_the_peer_closes_or_stalls) {
  {
    scripted_server server({script().send("no end")});
    std::ostringstream out;
    kolm::net::inet_socket s(out, false);
    ASSERT_TRUE(s.connect("127.0.0.1", server.port(), 0, 0));
    // Both outputs start with values that a failing call has to replace. The pointer is not a real
    // allocation, so the test would notice if it were left in place, and after a failure the
    // caller has nothing to release.
    char* buffer = reinterpret_cast<char*>(1);
    std::uint64_t count = 7;
    EXPECT_FALSE(s.fetch_upto_char('\r', buffer, count, 65536));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(count, 0u);
    // An orderly close by the peer makes recv return 0, which is no system error; the message
    // therefore reports the return value and carries no error number.
    EXPECT_EQ(out.str(), "kolm::base_socket::fetch_upto_char : recv : returned 0.\n");
  }
  {
    scripted_server server({script().send("no end").stall()});
    std::ostringstream out;
    kolm::net::inet_socket s(out, false);
    // The same setting that bounds a connection attempt also bounds each receive. The peer sends
    // "no end" without a CR and then holds the connection, so after 200 ms of silence the call
    // gives up.
    s.set_wait_ms(200);
    ASSERT_TRUE(s.connect("127.0.0.1", server.port(), 0, 0));
    char* buffer = nullptr;
    std::uint64_t count = 0;
    EXPECT_FALSE(s.fetch_upto_char('\r', buffer, count, 65536));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(out.str(), "kolm::base_socket::fetch_upto_char : recv :  error : 110 : Connection timed out.\n");
    EXPECT_EQ(s.descriptor, -1);  // disconnected itself
  }
}

TEST(inet_socket, fetch_upto_end_writes_everything_until_close) {
  std::string data;
  // 7 and 251 share no factor, so the pattern runs through all values from 0 to 250 before it
  // repeats, zero bytes and line ends included. Its period of 251 does not divide 65536, so a
  // block lost or written twice would shift the data and show up. The 300000 bytes also exceed
  // four blocks of 65536, which hold 262144.
  for (int i = 0; i < 300000; i++) data += static_cast<char>(i * 7 % 251);
  pw::test::temp_dir dir;
  // The empty string is the edge case where the peer closes without sending: the transfer still
  // succeeds, and the count goes from 99 to 0.
  for (const std::string& bytes : {std::string(), data}) {
    scripted_server server({script().send(bytes)});
    std::ostringstream out;
    kolm::net::inet_socket s(out, false);
    ASSERT_TRUE(s.connect("127.0.0.1", server.port(), 0, 0));
    FILE* f = std::fopen(dir.file("end").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::uint64_t count = 99;
    EXPECT_TRUE(s.fetch_upto_end(f, count, 65536)) << out.str();
    // The file is closed before it is read back, because bytes may still sit in the stdio buffer
    // until then.
    std::fclose(f);
    EXPECT_EQ(count, bytes.size());
    FILE* r = std::fopen(dir.file("end").c_str(), "rb");
    std::string back;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), r)) > 0) back.append(buf, n);
    std::fclose(r);
    // Comparing inside EXPECT_TRUE keeps a failure from printing 300000 binary bytes.
    EXPECT_TRUE(back == bytes);
    EXPECT_EQ(out.str(), "");
  }
}

TEST(inet_socket, fetch_upto_end_gives_up_on_a_stalled_peer) {
  scripted_server server({script().send("part").stall()});
  std::ostringstream out;
  kolm::net::inet_socket s(out, false);
  s.set_wait_ms(200);
  ASSERT_TRUE(s.connect("127.0.0.1", server.port(), 0, 0));
  pw::test::temp_dir dir;
  FILE* f = std::fopen(dir.file("end").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::uint64_t count = 99;
  EXPECT_FALSE(s.fetch_upto_end(f, count, 65536));
  std::fclose(f);
  // Four bytes did arrive before the stall, but a transfer that times out reports a count of 0.
  // This differs from a stop asked for by fetch_cbk, where the count is kept.
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(out.str(), "kolm::base_socket::fetch_upto_end(FILE) : recv :  error : 110 : Connection timed out.\n");
  EXPECT_EQ(s.descriptor, -1);
}

// A peer that sends one byte every 50 ms keeps every receive alive: only the
// deadline over all of them ends the transfer.
TEST(inet_socket, deadline_ends_a_trickling_peer) {
  listener l;
  ASSERT_NE(l.port, 0);
  // Shared between the two threads: the test sets it, and the peer looks at it before each byte.
  std::atomic<bool> stop{false};
  std::thread peer([&] {
    int c = ::accept(l.fd, nullptr, nullptr);
    if (c < 0) return;
    while (!stop) {
      // The client disconnects while this loop may still be running. MSG_NOSIGNAL turns the
      // resulting SIGPIPE into an error return, which ends the loop.
      if (::send(c, "x", 1, MSG_NOSIGNAL) != 1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::close(c);
  });
  std::ostringstream out;
  kolm::net::inet_socket s(out, false);
  // One second is well above the 50 ms between two bytes, so this bound cannot end the transfer
  // while the peer keeps its pace. That leaves the 600 ms deadline as the cause.
  s.set_wait_ms(1000);
  ASSERT_TRUE(s.connect("127.0.0.1", l.port, 0, 0));
  s.set_deadline_ms(600);
  pw::test::temp_dir dir;
  FILE* f = std::fopen(dir.file("end").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::uint64_t count = 0;
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(s.fetch_upto_end(f, count, 65536));
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  std::fclose(f);
  // The flag is set before the join so that the peer's loop ends even if its sends were still
  // succeeding.
  stop = true;
  peer.join();
  // The deadline starts when it is set, a little before t0, so slightly less than 600 ms may be
  // measured. The lower limit of 500 leaves room for that, and the upper one for a slow machine.
  EXPECT_GE(ms, 500);
  EXPECT_LT(ms, 1500);
  EXPECT_TRUE(out.str().find("Connection timed out") != std::string::npos) << out.str();
}

// stops after the first block
struct stopping_socket : kolm::net::inet_socket {
  using inet_socket::inet_socket;
  // Returning false asks the running transfer to stop. The value passed in is kept so that the
  // test can compare it with the count the transfer reports.
  bool fetch_cbk(std::uint64_t received) override {
    seen = received;
    return false;
  }
  std::uint64_t seen = 0;
};

TEST(inet_socket, fetch_cbk_false_stops_fetch_upto_end) {
  scripted_server server({script().send("0123456789").stall()});
  std::ostringstream out;
  stopping_socket s(out, false);
  ASSERT_TRUE(s.connect("127.0.0.1", server.port(), 0, 0));
  pw::test::temp_dir dir;
  FILE* f = std::fopen(dir.file("part").c_str(), "wb");
  std::uint64_t count = 0;
  EXPECT_FALSE(s.fetch_upto_end(f, count, 65536));
  std::fclose(f);
  // TCP may deliver the ten bytes in pieces, so the size of the first block is not fixed. The test
  // asks only that something came and that the callback was told the same number.
  EXPECT_GT(count, 0u);
  EXPECT_EQ(count, s.seen);
  EXPECT_EQ(out.str(), "kolm::base_socket::fetch_upto_end(FILE) : fetch_cbk returns false, stop recv data.\n");
}

TEST(inet_socket, send_to_a_closed_peer_fails_without_sigpipe) {
  // With SIGPIPE ignored, a send that raises the signal would go unnoticed. The default action
  // makes such a send end the whole test program.
  std::signal(SIGPIPE, SIG_DFL);  // the default would end the process
  scripted_server server({script().read_request().reset()});
  std::ostringstream out;
  kolm::net::inet_socket s(out, false);
  ASSERT_TRUE(s.connect("127.0.0.1", server.port(), 0, 0));
  ASSERT_TRUE(s.send_buffer("\r\n\r\n", 4));
  ASSERT_TRUE(server.wait_done());
  // take the reset, so that the next send meets a connection already gone
  pollfd p{s.descriptor, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  char c;
  // This receive takes the pending reset error off the socket. The next send then reports a broken
  // pipe (32) and not the reset itself, which is what makes the exact message below predictable.
  ASSERT_LT(::recv(s.descriptor, &c, 1, 0), 0);
  std::string big(16 << 20, 'x');
  EXPECT_FALSE(s.send_buffer(big.data(), big.size()));
  EXPECT_EQ(out.str(), "kolm::base_socket::send_buffer : send :  error : 32 : Broken pipe.\n");
  EXPECT_EQ(s.descriptor, -1);
}

TEST(inet_socket, send_buffer_edges) {
  std::ostringstream out;
  kolm::net::inet_socket s(out, false);
  // Sending nothing succeeds even without a connection, while a single byte fails. Neither case
  // writes to the log.
  EXPECT_TRUE(s.send_buffer("", 0));
  EXPECT_FALSE(s.send_buffer("x", 1));
  EXPECT_EQ(out.str(), "");
}

TEST(inet_socket, close_writes_nothing_unconnected_or_after_a_reset) {
  std::ostringstream out;
  kolm::net::inet_socket s(out, false);
  s.close();
  EXPECT_EQ(out.str(), "");
  scripted_server server({script().read_request().reset()});
  ASSERT_TRUE(s.connect("127.0.0.1", server.port(), 0, 0));
  ASSERT_TRUE(s.send_buffer("\r\n\r\n", 4));
  ASSERT_TRUE(server.wait_done());
  pollfd p{s.descriptor, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);  // the reset has arrived
  // The peer has already reset the connection, so this close meets a dead socket. It still has to
  // drop the descriptor and must not report the peer's reset as an error of its own.
  s.close();
  EXPECT_EQ(s.descriptor, -1);
  EXPECT_EQ(out.str(), "");
}

// The data pointer has to lead to a bind_info that lives until bind returns. Returning true
// accepts the address; refuse_bind below shows the other answer.
bool record_bind(const kolm::net::inet_socket::bind_info& info, void* data) {
  *static_cast<kolm::net::inet_socket::bind_info*>(data) = info;
  return true;
}
bool refuse_bind(const kolm::net::inet_socket::bind_info&, void*) { return false; }

TEST(inet_socket, bind_port_zero_reports_the_chosen_port) {
  std::ostringstream out;
  kolm::net::inet_socket s(out, true);
  kolm::net::inet_socket::bind_info info{};
  s.bind_cbk = record_bind;
  s.bind_data = &info;
  ASSERT_TRUE(s.bind("127.0.0.1", 0, 0, 0, true)) << out.str();
  EXPECT_NE(info.port, 0u);
  // The same port is given in both byte orders: net_port as the network has it and port as the
  // host counts it. The address is in network order too.
  EXPECT_EQ(ntohs(info.net_port), info.port);
  EXPECT_EQ(info.address, htonl(INADDR_LOOPBACK));
  std::string text = out.str();
  EXPECT_NE(text.find("kolm::inet_socket:::bind : host : \"127.0.0.1\".\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" on host : 127.0.0.1 getsockname() : port " + std::to_string(info.port) + ".\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" bind ok for port " + std::to_string(info.port) + ". Socket is "), std::string::npos) << text;
  // it listens
  int c = plain_connect(static_cast<unsigned short>(info.port));
  // The kernel completes the connection into the listen queue, so this works although nobody calls
  // accept.
  EXPECT_GE(c, 0);
  if (c >= 0) ::close(c);
}

TEST(inet_socket, bind_refused_by_its_callback_or_a_busy_port) {
  {
    std::ostringstream out;
    kolm::net::inet_socket s(out, false);
    s.bind_cbk = refuse_bind;
    // The port is valid and free, so only the callback's false makes bind fail. The descriptor
    // must be given up as well.
    EXPECT_FALSE(s.bind("127.0.0.1", 0, 0, 0, false));
    EXPECT_EQ(s.descriptor, -1);
  }
  listener busy;
  std::ostringstream out;
  kolm::net::inet_socket s(out, false);
  // The listener above holds the port for the whole block, so both attempts fail.
  EXPECT_FALSE(s.bind("127.0.0.1", busy.port, 1, 0, false));
  std::string p = std::to_string(busy.port);
  // One retry gives one retry line here, because the last failure goes straight to the closing
  // line. In connect the last failed attempt logs a retry line too. These lines appear although
  // verbose is off.
  EXPECT_EQ(out.str(), "kolm::inet_socket:::bind : on host : 127.0.0.1 with port " + p +
                           " bind() : Address already in use : retry...\n"
                           "kolm::inet_socket:::bind : on host : 127.0.0.1 with port " +
                           p + ". Max trials done. Cannot use port " + p + ".\n");
}

bool stop_at_once(void*) { return false; }
// Returning true keeps a polling accept going. The data pointer must lead to an int that outlives
// the accept call.
bool count_calls(void* data) {
  ++*static_cast<int*>(data);
  return true;
}

TEST(inet_socket, polling_accept_ends_without_a_socket_when_told) {
  kolm::net::inet_socket l(std::cout, false);
  ASSERT_TRUE(l.bind("127.0.0.1", 0, 0, 0, true));
  std::ostringstream out;
  kolm::net::inet_socket s(out, true);
  s.accept_cbk = stop_at_once;
  // Being told to stop is no failure: accept returns true without a socket. A caller therefore has
  // to look at the descriptor as well as at the result.
  EXPECT_TRUE(s.accept(l.descriptor, false));
  EXPECT_EQ(s.descriptor, -1);
  EXPECT_NE(out.str().find(" accept exit without a socket.\n"), std::string::npos) << out.str();
  // Polling must leave the listener blocking for its other users. A failed fcntl gives -1, which
  // has this bit set, so it would fail the check too.
  EXPECT_EQ(::fcntl(l.descriptor, F_GETFL) & O_NONBLOCK, 0);
}

TEST(inet_socket, polling_and_blocking_accept_take_a_connection) {
  kolm::net::inet_socket::bind_info info{};
  kolm::net::inet_socket l(std::cout, false);
  l.bind_cbk = record_bind;
  l.bind_data = &info;
  ASSERT_TRUE(l.bind("127.0.0.1", 0, 0, 0, true));
  for (bool blocking : {false, true}) {
    // The client connects before accept is called, so a connection is already queued in both modes
    // and the blocking round cannot hang.
    int c = plain_connect(static_cast<unsigned short>(info.port));
    ASSERT_GE(c, 0);
    std::ostringstream out;
    kolm::net::inet_socket s(out, false);
    int calls = 0;
    s.accept_cbk = count_calls;
    s.accept_data = &calls;
    EXPECT_TRUE(s.accept(l.descriptor, blocking)) << out.str();
    ASSERT_NE(s.descriptor, -1);
    // The accepted socket must be blocking whichever way it was taken, as must the listener after
    // the call.
    EXPECT_EQ(::fcntl(s.descriptor, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(::fcntl(l.descriptor, F_GETFL) & O_NONBLOCK, 0);
    ASSERT_EQ(::send(c, "hi\n", 3, MSG_NOSIGNAL), 3);
    char* buffer = nullptr;
    std::uint64_t count = 0;
    EXPECT_TRUE(s.fetch_upto_char('\n', buffer, count, 16));
    EXPECT_EQ(count, 3u);
    delete[] buffer;
    ::close(c);
    EXPECT_EQ(out.str(), "");
  }
}

TEST(inet_socket, host_name_is_the_system_one) {
  std::ostringstream out;
  std::string name;
  ASSERT_TRUE(kolm::net::host_name(out, name));
  // Linux limits host names to 64 characters, so 512 bytes hold the name with its terminating
  // zero.
  char buf[512];
  ASSERT_EQ(::gethostname(buf, sizeof(buf)), 0);
  EXPECT_EQ(name, std::string(buf));
}

}  // namespace

namespace {

// A listening socket of our own on an ephemeral port of [::1].
struct listener6 {
  // As with the IPv4 listener, a port of 0 tells the test that a step failed, for instance on a
  // system without IPv6.
  listener6() {
    fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    socklen_t len = sizeof(a);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && ::listen(fd, 4) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin6_port);
  }
  ~listener6() { ::close(fd); }
  int fd = -1;
  unsigned short port = 0;
};

// Tells by the peer's address which family a connection really uses. An unconnected descriptor
// gives -1.
int family_of(int fd) {
  sockaddr_storage s{};
  socklen_t len = sizeof(s);
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&s), &len) != 0) return -1;
  return s.ss_family;
}

TEST(inet_socket, connects_to_ipv6_addresses) {
  listener6 l;
  ASSERT_NE(l.port, 0);
  std::ostringstream out;
  kolm::net::inet_socket s(out, false);
  ASSERT_TRUE(s.connect("::1", l.port, 0, 0)) << out.str();
  EXPECT_EQ(family_of(s.descriptor), AF_INET6);
  EXPECT_EQ(out.str(), "");
}

// A name with an IPv6 and an IPv4 address, from an /etc/hosts of this
// test's own mount namespace.
bool dual_stack_name(const pw::test::temp_dir& dir) {
  // The mounts are made private before anything is mounted, or the bind mount could spread to the
  // namespace this one was copied from. Both steps need privileges; without them the result is
  // false and the test is skipped.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  // This file hides the real one completely, so localhost has to be listed again.
  if (!dir.write("hosts", "::1 dual.test\n127.0.0.1 dual.test\n127.0.0.1 localhost\n")) return false;
  return ::mount(dir.file("hosts").c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) == 0;
}

TEST(inet_socket, every_address_of_a_name_is_tried_in_each_round) {
  pw::test::temp_dir dir;
  if (!dual_stack_name(dir)) GTEST_SKIP() << "no private mount namespace here";
  {
    // [::1] refuses, 127.0.0.1 takes it: no pause, one round
    scripted_server server({script().stall()});
    std::ostringstream out;
    kolm::net::inet_socket s(out, true);
    std::string reason;
    // The pause between rounds is ten minutes. If connect_ms paused between the two addresses of
    // one round, and not only between rounds, this test would stall.
    ASSERT_TRUE(s.connect_ms("dual.test", server.port(), 3, 600000, reason)) << out.str();
    EXPECT_EQ(family_of(s.descriptor), AF_INET);
    EXPECT_EQ(count_of(out.str(), " Retry...\n"), 1) << out.str();
  }
  {
    // both refuse: rounds of two attempts each, then the last line
    std::ostringstream out;
    kolm::net::inet_socket s(out, true);
    std::string reason;
    EXPECT_FALSE(s.connect_ms("dual.test", 1, 2, 0, reason));
    // Two retries make three rounds, and each round tries both addresses: 3 x 2 = 6 lines.
    EXPECT_EQ(count_of(out.str(), " Retry...\n"), 6) << out.str();
    EXPECT_EQ(count_of(out.str(), "Max trials done. Can't connect.\n"), 1) << out.str();
    EXPECT_EQ(reason, "cannot connect to dual.test:1 (connection refused)");
  }
}

TEST(inet_socket, a_failed_lookup_gives_the_resolver_words) {
  std::ostringstream out;
  kolm::net::inet_socket s(out, false);
  std::string reason;
  // Ten retries with ten-minute pauses would never fit in a test, so the call must give up at the
  // lookup.
  EXPECT_FALSE(s.connect_ms("nohost.invalid", 80, 10, 600000, reason));
  EXPECT_EQ(reason.rfind("name lookup failed for nohost.invalid (", 0), 0u) << reason;
  EXPECT_EQ(out.str().rfind("kolm::net::inet_addr : for \"nohost.invalid\" gethostbyname() :  error : -", 0), 0u)
      << out.str();
}

TEST(inet_socket, a_cancel_descriptor_ends_waits_at_once) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  // The byte is not read by the test, so the pipe stays readable and can serve as the cancel
  // signal for both blocks below.
  ASSERT_EQ(::write(p[1], "x", 1), 1);
  {
    // a stalled peer with no wait bound of its own
    scripted_server server({script().stall()});
    std::ostringstream out;
    kolm::net::inet_socket s(out, false);
    ASSERT_TRUE(s.connect("127.0.0.1", server.port(), 0, 0));
    s.set_wait_ms(0);
    // The cancel is set only after connecting, because the pipe is already readable and the
    // connection attempt could be cancelled too.
    s.set_cancel_fd(p[0]);
    char* buffer = nullptr;
    std::uint64_t count = 0;
    EXPECT_FALSE(s.fetch_upto_char('\n', buffer, count, 16));
    EXPECT_NE(out.str().find(" error : 125 : Operation canceled."), std::string::npos) << out.str();
  }
  {
    // the pause between refused rounds
    std::ostringstream out;
    kolm::net::inet_socket s(out, false);
    s.set_cancel_fd(p[0]);
    std::string reason;
    // Port 1 refuses at once, so without the cancel the call would sit in its first ten-minute
    // pause.
    EXPECT_FALSE(s.connect_ms("127.0.0.1", 1, 10, 600000, reason));
    EXPECT_EQ(reason, "cancelled");
  }
  ::close(p[0]);
  ::close(p[1]);
}

// A name server on 127.0.0.1:53 that takes queries and never answers, from
// a resolv.conf of this test's own mount namespace.
struct silent_name_server {
  int fd = -1;
  bool ok = false;
  // Each early return leaves ok false, and the test is then skipped. Only a successful bind to
  // port 53, the last step, sets it.
  explicit silent_name_server(const pw::test::temp_dir& dir) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    // One attempt of 3 seconds means the lookup would end by itself with a resolver error. The
    // cancel has to come earlier for the test to see its own error.
    if (!dir.write("resolv.conf", "nameserver 127.0.0.1\noptions timeout:3 attempts:1\n")) return;
    if (!dir.write("hosts", "127.0.0.1 localhost\n")) return;
    if (::mount(dir.file("resolv.conf").c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) return;
    if (::mount(dir.file("hosts").c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0) return;
    fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(53);
    ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
  }
  ~silent_name_server() { ::close(fd); }
  // true once a query has come
  bool queried() {
    // Polling leaves the query unread in the socket's queue, and no answer is sent. The wait ends
    // after 10 seconds if no query comes.
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 10000) > 0;
  }
};

TEST(inet_socket, a_cancel_abandons_a_name_lookup_that_hangs) {
  pw::test::temp_dir dir;
  silent_name_server dns(dir);
  if (!dns.ok) GTEST_SKIP() << "no private mount namespace or port 53 here";
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  std::ostringstream out;
  std::string reason;
  bool ok = true;
  // The thread writes out, reason and ok by reference, and the test reads them only after the
  // join. The socket itself lives and ends inside the thread.
  std::thread t([&] {
    kolm::net::inet_socket s(out, false);
    s.set_cancel_fd(p[0]);
    ok = s.connect_ms("status.example", 80, 10, 0, reason);
  });
  // the order of events: the query reaches the server, then the cancel
  ASSERT_TRUE(dns.queried());
  ASSERT_EQ(::write(p[1], "x", 1), 1);
  t.join();
  EXPECT_FALSE(ok);
  EXPECT_EQ(reason, "cancelled");
  EXPECT_EQ(out.str(),
            "kolm::net::inet_addr : for \"status.example\" gethostbyname() :  error : 125 : Operation canceled.\n");
  ::close(p[0]);
  ::close(p[1]);
}

}  // namespace
