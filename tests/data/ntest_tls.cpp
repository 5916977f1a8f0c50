// The TLS transport on its own: real nginx servers with certificates of a
// throwaway CA on 127.0.0.1 and [::1], and a scripted peer that never speaks,
// in a private network namespace.
#include "data/tarn/tls.hpp"
#include "data/transport.hpp"

#include "support/files.hpp"
#include "support/nginx_server.hpp"
#include "support/scripted_server.hpp"
#include "support/temp_dir.hpp"
#include "support/test_ca.hpp"

#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kolm::net::io_limits;
using kolm::net::tls_request;
using kolm::net::transport;
using pw::test::test_ca;

// Fixed numbers work because the servers run in a private network namespace, where no other
// program holds these ports.
const unsigned short plain_port = 8080;
const unsigned short tls_port = 8443;

// a TCP connection to address:port (IPv4 or IPv6 literal), or -1
int connect_to(const std::string& address, unsigned short port) {
  sockaddr_storage a;
  std::memset(&a, 0, sizeof(a));
  socklen_t len;
  auto* a4 = reinterpret_cast<sockaddr_in*>(&a);
  auto* a6 = reinterpret_cast<sockaddr_in6*>(&a);
  // inet_pton accepts only address literals, so a host name matches neither branch and gives -1
  // without a lookup. The length has to follow the family, since the two structures differ in
  // size.
  if (::inet_pton(AF_INET, address.c_str(), &a4->sin_addr) == 1) {
    a4->sin_family = AF_INET;
    a4->sin_port = htons(port);
    len = sizeof(*a4);
  } else if (::inet_pton(AF_INET6, address.c_str(), &a6->sin6_addr) == 1) {
    a6->sin6_family = AF_INET6;
    a6->sin6_port = htons(port);
    len = sizeof(*a6);
  } else {
    return -1;
  }
  // With SOCK_CLOEXEC, programs started by the test do not inherit the connection. An inherited
  // copy would keep it open after the test had closed its own.
  int fd = ::socket(a.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), len) < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// one descriptor, closed at the end of the scope
struct socket_fd {
  int fd;
  explicit socket_fd(int f) : fd(f) {}
  // In the tests the holder is declared before the transport that uses its descriptor. Destruction
  // runs in reverse, so the session ends while the socket is still open.
  ~socket_fd() {
    if (fd >= 0) ::close(fd);
  }
};

struct pipe_fds {
  int fd[2] = {-1, -1};
  // A constructor cannot use the ASSERT macros, as they return from the function. After a failed
  // pipe both entries stay -1 and the destructor skips them.
  pipe_fds() { EXPECT_EQ(::pipe(fd), 0); }
  ~pipe_fds() {
    for (int f : fd) {
      if (f >= 0) ::close(f);
    }
  }
};

using pw::test::authority;

// Sets two separate bounds: wait_ms for a single wait, where 0 means none, and a fixed point in
// time 30 seconds from this call that covers all operations using these limits.
io_limits bounded(unsigned int wait_ms) {
  io_limits l;
  l.wait_ms = wait_ms;
  l.has_deadline = true;
  l.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  return l;
}

// The transport may take only part of the bytes, so the loop goes on from where it stopped. A
// result of 0 counts as a failure too, which rules out an endless loop.
bool send_all(transport& t, const std::string& bytes, const io_limits& limits) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = t.send_some(bytes.data() + sent, bytes.size() - sent, limits);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// the whole answer up to the peer's close; false on a failure
bool receive_all(transport& t, std::string& answer, const io_limits& limits) {
  // Bytes are appended, so the caller starts with an empty string. After a failure the answer
  // keeps what came before it, which the test on closing without the TLS close relies on.
  char buffer[4096];
  for (;;) {
    ssize_t n = t.receive_some(buffer, sizeof(buffer), limits);
    if (n == 0) return true;
    if (n < 0) return false;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
}

// a session's request on fd for host, trusting the test CA, with 10 s waits
tls_request trusted_request(int fd, const std::string& host = "localhost") {
  tls_request r;
  r.fd = fd;
  r.host = host;
  r.ca_pem = authority().ca_pem();
  // The deadline starts here and not at the first send, so the handshake, the request and the
  // answer share the same 30 seconds.
  r.limits = bounded(10000);
  return r;
}

std::string get(const std::string& path, const std::string& host) {
  // An IPv6 address needs brackets in the Host field: "::1" becomes "[::1]", while "[::1]" and
  // "localhost" stay as they are. The first character is read only after a colon was found, so an
  // empty host is no problem.
  const bool bare_ipv6 = host.find(':') != std::string::npos && host[0] != '[';
  const std::string field = bare_ipv6 ? "[" + host + "]" : host;
  // The request asks the server to close after its answer, because receive_all reads until the
  // close.
  return "GET " + path + " HTTP/1.1\r\nHost: " + field + "\r\nConnection: close\r\n\r\n";
}

struct with_tls_server : ::testing::Test {
  // Declared before the server, the folder is destroyed after it, so the server does not lose its
  // files while it runs.
  pw::test::temp_dir root;
  std::unique_ptr<pw::test::nginx_server> server;
  std::ostringstream out;

  static void SetUpTestSuite() { tarn::net::install_tls(); }

  // Starts no server: each test calls serve with the certificate and protocols it needs.
  void SetUp() override {
    ASSERT_TRUE(authority().ok()) << authority().error();
    ASSERT_NE(kolm::net::get_tls_factory(), nullptr);
    pw::test::write_file(root.file("x.txt"), "over tls\n");
  }

  void serve(const test_ca::pair& cert, const std::string& protocols = "TLSv1.2 TLSv1.3") {
    // what the client said, for the name and resumption checks
    const std::string extra = pw::test::nginx_tls(tls_port, cert, protocols) +
                              "location = /sni { return 200 \"sni=$ssl_server_name\\n\"; }\n"
                              "location = /reused { return 200 \"reused=$ssl_session_reused\\n\"; }\n";
    server.reset(new pw::test::nginx_server(root.path(), plain_port, extra));
    ASSERT_TRUE(server->running()) << server->error();
    // the helper waits for the plain port; nginx opens the others just after
    for (const char* address : {"127.0.0.1", "::1"}) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      int fd;
      // Each address gets up to 10 seconds. The connection only proves that the port is open and
      // is closed again without a handshake.
      while ((fd = connect_to(address, tls_port)) < 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
      ASSERT_GE(fd, 0) << address << " does not answer";
      ::close(fd);
    }
  }

  // connects, makes the session and GETs path; the reason of a failure
  std::string fetch(const std::string& address, const std::string& host, bool extra_ca, const std::string& path,
                    std::string& answer, bool verbose = false) {
    socket_fd s(connect_to(address, tls_port));
    if (s.fd < 0) return std::string("cannot connect: ") + std::strerror(errno);
    tls_request r = trusted_request(s.fd, host);
    // Without the extra CA only the system's store is left to vouch for the server.
    if (!extra_ca) r.ca_pem.clear();
    r.out = &out;
    r.verbose = verbose;
    std::string reason;
    std::unique_ptr<transport> t = kolm::net::get_tls_factory()(r, reason);
    if (!t) {
      // An empty string means success to the callers, so a failure that left no reason must be
      // given some text here.
      if (reason.empty()) return "no reason given";
      return reason;
    }
    // The prefixes tell the stage of a failure; a handshake failure comes back above as the bare
    // reason.
    if (!send_all(*t, get(path, host), r.limits)) return "send: " + t->failure();
    if (!receive_all(*t, answer, r.limits)) return "receive: " + t->failure();
    return "";
  }
};

// ------------------------------------------------------------ the table

using cert_kind = test_ca::kind;

struct tls_case {
  const char* name;
  cert_kind cert;
  const char* address;
  const char* host;
  bool extra_ca;
  const char* protocols;
  const char* failure;  // a part of the reason, or nullptr for a success
};

const char* const modern = "TLSv1.2 TLSv1.3";

// system_store_only uses the good certificate but withholds the test CA, so it fails with the same
// words as unknown_ca. Each of the other failing rows expects the words of its own cause.
const tls_case tls_cases[] = {
    {"name", cert_kind::good, "127.0.0.1", "localhost", true, modern, nullptr},
    {"name_in_any_case", cert_kind::good, "127.0.0.1", "LocalHost", true, modern, nullptr},
    {"second_name", cert_kind::good, "::1", "pagewatch.test", true, modern, nullptr},
    {"ipv4_address", cert_kind::good, "127.0.0.1", "127.0.0.1", true, modern, nullptr},
    {"ipv6_address", cert_kind::good, "::1", "::1", true, modern, nullptr},
    {"bracketed_ipv6_address", cert_kind::good, "::1", "[::1]", true, modern, nullptr},
    {"tls_1_2_only_server", cert_kind::good, "127.0.0.1", "localhost", true, "TLSv1.2", nullptr},
    {"another_name", cert_kind::other_name, "127.0.0.1", "localhost", true, modern,
     "certificate verify failed: hostname mismatch"},
    {"address_not_in_certificate", cert_kind::name_only, "127.0.0.1", "127.0.0.1", true, modern,
     "certificate verify failed: IP address mismatch"},
    {"other_address", cert_kind::good, "127.0.0.1", "127.0.0.2", true, modern,
     "certificate verify failed: IP address mismatch"},
    {"expired", cert_kind::expired, "127.0.0.1", "localhost", true, modern,
     "certificate verify failed: certificate has expired"},
    {"unknown_ca", cert_kind::unknown_ca, "127.0.0.1", "localhost", true, modern,
     "certificate verify failed: unable to get local issuer certificate"},
    {"system_store_only", cert_kind::good, "127.0.0.1", "localhost", false, modern,
     "certificate verify failed: unable to get local issuer certificate"},
    {"self_signed", cert_kind::self_signed, "127.0.0.1", "localhost", true, modern,
     "certificate verify failed: self-signed certificate"},
    {"tls_1_1_only_server", cert_kind::good, "127.0.0.1", "localhost", true, "TLSv1.1", "protocol version"},
};

// GoogleTest finds this overload through the type's namespace and prints the row's name where it
// would otherwise dump the bytes of the structure.
void PrintTo(const tls_case& c, std::ostream* os) { *os << c.name; }

// Takes the server fixture as its test base and adds only the access to the row, so the shared
// setup runs for each row.
struct tls_table : with_tls_server, ::testing::WithParamInterface<tls_case> {};

TEST_P(tls_table, verifies_the_server) {
  const tls_case& c = GetParam();
  serve(authority().of(c.cert), c.protocols);
  std::string answer;
  const std::string reason = fetch(c.address, c.host, c.extra_ca, "/x.txt", answer);
  if (!c.failure) {
    EXPECT_EQ(reason, "");
    // The status line "HTTP/1.1 200 OK" has 15 characters; what follows it is left open.
    EXPECT_EQ(answer.compare(0, 15, "HTTP/1.1 200 OK"), 0) << answer;
    EXPECT_TRUE(pw::test::contains(answer, "\r\n\r\nover tls\n")) << answer;
  } else {
    EXPECT_TRUE(pw::test::contains(reason, c.failure)) << reason;
    // A server that fails verification must not have delivered a single byte of an answer.
    EXPECT_EQ(answer, "");
  }
  EXPECT_EQ(out.str(), "");
}

// The row names become parts of test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(cases, tls_table, ::testing::ValuesIn(tls_cases),
                         [](const ::testing::TestParamInfo<tls_case>& i) { return std::string(i.param.name); });

// ------------------------------------------------------------ the session

TEST_F(with_tls_server, sends_the_name_but_never_an_address) {
  serve(authority().good());
  std::string answer;
  ASSERT_EQ(fetch("127.0.0.1", "pagewatch.test", true, "/sni", answer), "");
  EXPECT_TRUE(pw::test::contains(answer, "\r\n\r\nsni=pagewatch.test\n")) << answer;
  // fetch appends to the answer, so the first one has to go, or its text would still be searched.
  answer.clear();
  ASSERT_EQ(fetch("127.0.0.1", "127.0.0.1", true, "/sni", answer), "");
  // nginx leaves the variable empty when the client sent no server name. TLS allows only host
  // names there, not addresses.
  EXPECT_TRUE(pw::test::contains(answer, "\r\n\r\nsni=\n")) << answer;
}

TEST_F(with_tls_server, resumes_sessions_per_server_name) {
  serve(authority().good());
  std::string first, second, third;
  // The answer is read to its end here. With TLS 1.3 the data for resuming arrives after the
  // handshake, so a connection dropped earlier might leave nothing to resume.
  ASSERT_EQ(fetch("127.0.0.1", "localhost", true, "/reused", first), "");
  ASSERT_EQ(fetch("127.0.0.1", "localhost", true, "/reused", second, true), "");
  // another name on the same server is another session
  ASSERT_EQ(fetch("127.0.0.1", "pagewatch.test", true, "/reused", third), "");
  EXPECT_TRUE(pw::test::contains(first, "reused=.\n")) << first;
  // nginx writes "r" for a resumed session and "." for a new one. The third request uses the same
  // address and server, so only the changed name can explain its new session.
  EXPECT_TRUE(pw::test::contains(second, "reused=r\n")) << second;
  EXPECT_TRUE(pw::test::contains(third, "reused=.\n")) << third;
  EXPECT_TRUE(pw::test::contains(out.str(), "certificate verified for localhost, session resumed.")) << out.str();
}

TEST_F(with_tls_server, serves_several_threads_at_once) {
  serve(authority().good());
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([this, i, &good] {
      for (int k = 0; k < 5; ++k) {
        std::string answer;
        // two CA sets, two names: contexts and sessions shared and not
        const std::string host = i % 2 ? "localhost" : "pagewatch.test";
        socket_fd s(connect_to("127.0.0.1", tls_port));
        tls_request r = trusted_request(s.fd, host);
        // A trailing newline changes the CA text but not its certificates. Together with the host,
        // the four threads cover the four combinations: threads 0 and 1 share one text, 2 and 3
        // the other, and odd threads use localhost.
        r.ca_pem += i < 2 ? "" : "\n";
        std::string reason;
        std::unique_ptr<transport> t = kolm::net::get_tls_factory()(r, reason);
        if (t && send_all(*t, get("/x.txt", host), r.limits) && receive_all(*t, answer, r.limits) &&
            pw::test::contains(answer, "over tls\n"))
          ++good;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  // Four threads make five requests each, and only a request that succeeded from handshake to body
  // is counted.
  EXPECT_EQ(good, 20);
}

TEST_F(with_tls_server, carries_a_large_body_intact) {
  // These 5242880 bytes need at least 320 TLS records, as one record carries no more than 16384,
  // so the body has to be put together from many reads.
  const std::string body = pw::test::random_bytes(5 << 20, 7);
  pw::test::write_file(root.file("big.bin"), body);
  serve(authority().good());
  std::string answer;
  ASSERT_EQ(fetch("127.0.0.1", "localhost", true, "/big.bin", answer), "");
  const std::size_t start = answer.find("\r\n\r\n");
  ASSERT_NE(start, std::string::npos);
  // The body starts 4 characters after the blank line was found. On a mismatch only the size is
  // printed, not five megabytes.
  EXPECT_TRUE(answer.compare(start + 4, std::string::npos, body) == 0) << answer.size();
}

// the system's store where the environment names it: a bundle file, read
// only when an issuer is missing, and a hashed folder
TEST_F(with_tls_server, trusts_the_system_store) {
  serve(authority().good());
  // An empty folder takes the place of the hashed one, so trust can come only from the bundle
  // file.
  pw::test::temp_dir empty;
  std::string answer;
  ::setenv("SSL_CERT_DIR", empty.path().c_str(), 1);
  ::setenv("SSL_CERT_FILE", authority().ca_file().c_str(), 1);
  EXPECT_EQ(fetch("127.0.0.1", "localhost", false, "/x.txt", answer), "");
  EXPECT_TRUE(pw::test::contains(answer, "over tls\n")) << answer;
}

TEST_F(with_tls_server, trusts_a_hashed_system_folder) {
  serve(authority().good());
  pw::test::temp_dir hashed;
  ASSERT_EQ(::symlink(authority().ca_file().c_str(), hashed.file("ca.pem").c_str()), 0);
  // OpenSSL looks certificates up in a folder by a name made from the subject's hash. The rehash
  // command creates those links; ca.pem alone would not be found. The bundle path set below does
  // not exist, so the folder has to do the work.
  ASSERT_EQ(std::system(("openssl rehash " + hashed.path() + " >/dev/null 2>&1").c_str()), 0);
  std::string answer;
  ::setenv("SSL_CERT_DIR", hashed.path().c_str(), 1);
  ::setenv("SSL_CERT_FILE", "/nonexistent/bundle.pem", 1);
  EXPECT_EQ(fetch("127.0.0.1", "localhost", false, "/x.txt", answer), "");
  EXPECT_TRUE(pw::test::contains(answer, "over tls\n")) << answer;
}

TEST_F(with_tls_server, a_bad_ca_bundle_is_refused) {
  serve(authority().good());
  socket_fd s(connect_to("127.0.0.1", tls_port));
  ASSERT_GE(s.fd, 0);
  tls_request r;
  r.fd = s.fd;
  r.host = "localhost";
  r.ca_pem = "not a certificate\n";
  std::string reason;
  // The failure comes through the return value and the reason. A CA text without certificates is
  // not quietly replaced by the system's store.
  EXPECT_EQ(kolm::net::get_tls_factory()(r, reason), nullptr);
  EXPECT_EQ(reason, "no PEM certificate in the CA file");
}

TEST_F(with_tls_server, receives_within_the_limits) {
  serve(authority().good());
  socket_fd s(connect_to("127.0.0.1", tls_port));
  ASSERT_GE(s.fd, 0);
  tls_request r = trusted_request(s.fd);
  std::string reason;
  std::unique_ptr<transport> t = kolm::net::get_tls_factory()(r, reason);
  ASSERT_NE(t, nullptr) << reason;
  // no request: the server says nothing more
  char buffer[64];
  // Cleared first, so that the value checked afterwards comes from this call.
  errno = 0;
  EXPECT_EQ(t->receive_some(buffer, sizeof(buffer), bounded(100)), -1);
  EXPECT_EQ(errno, ETIMEDOUT);
  EXPECT_EQ(t->failure(), "timed out during the TLS receive");
  pipe_fds cancel;
  ASSERT_EQ(::write(cancel.fd[1], "x", 1), 1);
  // With a wait of 0 only the 30 second deadline and the pipe can end the call. The byte is
  // already in the pipe, so the cancel is what ends it.
  io_limits cancelled = bounded(0);
  cancelled.cancel_fd = cancel.fd[0];
  errno = 0;
  EXPECT_EQ(t->receive_some(buffer, sizeof(buffer), cancelled), -1);
  EXPECT_EQ(errno, ECANCELED);
  EXPECT_EQ(t->failure(), "cancelled during the TLS receive");
  // the session still works within new limits
  ASSERT_TRUE(send_all(*t, get("/x.txt", "localhost"), r.limits));
  std::string answer;
  EXPECT_TRUE(receive_all(*t, answer, r.limits)) << t->failure();
  EXPECT_TRUE(pw::test::contains(answer, "over tls\n")) << answer;
}

TEST_F(with_tls_server, a_server_gone_gives_an_error_not_sigpipe) {
  serve(authority().good());
  socket_fd s(connect_to("127.0.0.1", tls_port));
  ASSERT_GE(s.fd, 0);
  tls_request r = trusted_request(s.fd);
  std::string reason;
  std::unique_ptr<transport> t = kolm::net::get_tls_factory()(r, reason);
  ASSERT_NE(t, nullptr) << reason;
  server.reset();
  // the first writes may still reach the closed socket; one after its reset
  // would raise SIGPIPE through write(2) and end this program
  const std::string block(16384, 'x');
  ssize_t n = 0;
  // Up to 1000 blocks of 16384 bytes are tried, about 16 MB, and the loop stops at the first
  // negative result.
  for (int i = 0; i < 1000 && n >= 0; ++i) n = t->send_some(block.data(), block.size(), r.limits);
  EXPECT_EQ(n, -1);
  // Which of the two errors appears depends on whether the reset is met during the write or was
  // taken before it.
  EXPECT_TRUE(errno == EPIPE || errno == ECONNRESET) << std::strerror(errno);
  EXPECT_NE(t->failure(), "");
}

// ------------------------------------------------- how the peer closes

// A TLS server of a few lines in a thread: one connection, one answer, then
// a close with or without the TLS close (close_notify) before it.
class one_answer_server {
 public:
  // The socket listens before the thread starts, so the port is known on return and a client can
  // connect before accept runs. The certificate paths are copied into the thread, which may
  // outlive the argument.
  one_answer_server(const test_ca::pair& cert, bool close_notify) {
    m_listen = pw::test::listen_loopback(m_port);
    m_thread = std::thread([this, cert, close_notify] { serve(cert, close_notify); });
  }
  ~one_answer_server() {
    // The join comes first, as the thread still uses the listening socket. It waits until a client
    // has come and been served, so each server needs one connection.
    m_thread.join();
    if (m_listen >= 0) ::close(m_listen);
  }
  unsigned short port() const { return m_port; }

 private:
  void serve(const test_ca::pair& cert, bool close_notify) {
    const int fd = ::accept(m_listen, nullptr, nullptr);
    if (fd < 0) return;
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (ctx && SSL_CTX_use_certificate_file(ctx, cert.cert.c_str(), SSL_FILETYPE_PEM) == 1 &&
        SSL_CTX_use_PrivateKey_file(ctx, cert.key.c_str(), SSL_FILETYPE_PEM) == 1) {
      SSL* ssl = SSL_new(ctx);
      SSL_set_fd(ssl, fd);
      if (SSL_accept(ssl) == 1) {
        std::string request;
        char buffer[1024];
        int n;
        // A request may arrive in several pieces, so reading goes on until the blank line, or
        // until the client closes or fails.
        while (request.find("\r\n\r\n") == std::string::npos && (n = SSL_read(ssl, buffer, sizeof(buffer))) > 0)
          request.append(buffer, static_cast<std::size_t>(n));
        // framed by the close only
        const std::string answer = "HTTP/1.0 200 OK\r\n\r\nthe whole body\n";
        SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
        // SSL_shutdown sends the close_notify message. Without it the client sees only the end of
        // the TCP stream.
        if (close_notify) SSL_shutdown(ssl);
      }
      SSL_free(ssl);
    }
    SSL_CTX_free(ctx);
    ::close(fd);
  }

  unsigned short m_port = 0;
  int m_listen = -1;
  std::thread m_thread;
};

// a body ended by the close is whole only with the TLS close: without it
// the end may be an attacker's cut
TEST_F(with_tls_server, a_close_without_the_tls_close_is_a_failure) {
  for (bool close_notify : {true, false}) {
    // The peer is declared first and so destroyed last, after the client's session and socket. Its
    // thread therefore cannot be kept waiting by a client that is still open.
    one_answer_server peer(authority().good(), close_notify);
    ASSERT_NE(peer.port(), 0);
    socket_fd s(pw::test::connect_loopback(peer.port()));
    ASSERT_GE(s.fd, 0);
    tls_request r = trusted_request(s.fd);
    std::string reason;
    std::unique_ptr<transport> t = kolm::net::get_tls_factory()(r, reason);
    ASSERT_NE(t, nullptr) << reason;
    ASSERT_TRUE(send_all(*t, get("/", "localhost"), r.limits));
    std::string answer;
    const bool whole = receive_all(*t, answer, r.limits);
    EXPECT_TRUE(pw::test::contains(answer, "the whole body\n")) << answer;
    // The body arrives in both rounds; only the result of the final receive tells a complete
    // answer from one that may have been cut.
    EXPECT_EQ(whole, close_notify) << t->failure();
    if (!close_notify) {
      EXPECT_EQ(errno, ECONNRESET);
      EXPECT_TRUE(pw::test::contains(t->failure(), "unexpected eof")) << t->failure();
    }
  }
}

// ------------------------------------------------------- a silent peer

struct with_silent_peer : ::testing::Test {
  static void SetUpTestSuite() { tarn::net::install_tls(); }
  pw::test::scripted_server peer{{pw::test::script().stall()}};

  void SetUp() override { ASSERT_NE(peer.port(), 0); }

  // true while the peer holds the connection: nothing to read, no close
  static bool still_open(int fd) {
    // With a timeout of 0 the poll returns at once. Data, a hangup or a descriptor already closed
    // on this side would each make it return 1, so true also shows that the factory left the
    // caller's socket open.
    pollfd p;
    p.fd = fd;
    p.events = POLLIN;
    p.revents = 0;
    return ::poll(&p, 1, 0) == 0;
  }
};

TEST_F(with_silent_peer, the_handshake_ends_within_its_wait) {
  socket_fd s(pw::test::connect_loopback(peer.port()));
  ASSERT_GE(s.fd, 0);
  tls_request r;
  r.fd = s.fd;
  r.host = "localhost";
  // No deadline is set, so this wait alone bounds the handshake.
  r.limits.wait_ms = 200;
  std::string reason;
  EXPECT_EQ(kolm::net::get_tls_factory()(r, reason), nullptr);
  EXPECT_EQ(reason, "timed out during the TLS handshake");
  // the wait ended it, not the peer
  EXPECT_EQ(peer.accepted(), 1u);
  EXPECT_TRUE(still_open(s.fd));
}

TEST_F(with_silent_peer, the_handshake_ends_past_the_deadline) {
  socket_fd s(pw::test::connect_loopback(peer.port()));
  ASSERT_GE(s.fd, 0);
  tls_request r;
  r.fd = s.fd;
  r.host = "localhost";
  // The opposite case: a single wait has no limit, and only the deadline, 100 ms from now, can end
  // the handshake.
  r.limits.wait_ms = 0;
  r.limits.has_deadline = true;
  r.limits.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  std::string reason;
  EXPECT_EQ(kolm::net::get_tls_factory()(r, reason), nullptr);
  EXPECT_EQ(reason, "timed out during the TLS handshake");
  EXPECT_TRUE(still_open(s.fd));
}

TEST_F(with_silent_peer, a_cancel_abandons_the_handshake) {
  socket_fd s(pw::test::connect_loopback(peer.port()));
  ASSERT_GE(s.fd, 0);
  pipe_fds cancel;
  tls_request r;
  r.fd = s.fd;
  r.host = "localhost";
  // no bound but the cancel
  r.limits.wait_ms = 0;
  r.limits.cancel_fd = cancel.fd[0];
  std::atomic<bool> cancelled{false};
  std::thread canceller([&] {
    // once the peer holds the connection
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (peer.accepted() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    // Set before the byte is written, so that a handshake ended by the cancel is sure to find it
    // true.
    cancelled = true;
    EXPECT_EQ(::write(cancel.fd[1], "x", 1), 1);
  });
  std::string reason;
  std::unique_ptr<transport> t = kolm::net::get_tls_factory()(r, reason);
  // Read before the join. Afterwards the flag would be true in any case and would no longer show
  // that the handshake had waited for the cancel.
  const bool after_cancel = cancelled;
  canceller.join();
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(reason, "cancelled during the TLS handshake");
  EXPECT_TRUE(after_cancel);
  EXPECT_TRUE(still_open(s.fd));
}

}  // namespace
