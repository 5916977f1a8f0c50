#include "data/tarn/tls.hpp"

#include "data/socket_transport.hpp"
#include "data/transport.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tarn {
namespace net {

namespace {

using kolm::net::io_limits;
using kolm::net::wait_fd;

// ---------------------------------------------------------------------------
// A socket BIO of our own: OpenSSL's writes with write(2), which raises
// SIGPIPE on a peer that has gone; send(2) with MSG_NOSIGNAL cannot.

// what the BIO works on: the descriptor, and whether the peer has closed
// it (the TLS layer asks, to tell a cut answer from a socket error)
struct socket_state {
  int fd = -1;
  bool eof = false;
};

int bio_write(BIO* bio, const char* bytes, int size) {
  BIO_clear_retry_flags(bio);
  auto* state = static_cast<socket_state*>(BIO_get_data(bio));
  ssize_t n;
  do {
    n = ::send(state->fd, bytes, static_cast<std::size_t>(size), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n < 0 && kolm::net::would_block(errno)) BIO_set_retry_write(bio);
  return static_cast<int>(n);
}

int bio_read(BIO* bio, char* into, int size) {
  BIO_clear_retry_flags(bio);
  auto* state = static_cast<socket_state*>(BIO_get_data(bio));
  ssize_t n;
  do {
    n = ::recv(state->fd, into, static_cast<std::size_t>(size), 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0 && kolm::net::would_block(errno)) BIO_set_retry_read(bio);
  if (n == 0) state->eof = true;
  return static_cast<int>(n);
}

int bio_puts(BIO* bio, const char* text) { return bio_write(bio, text, static_cast<int>(std::strlen(text))); }

long bio_ctrl(BIO* bio, int command, long, void*) {
  switch (command) {
    // the TLS layer flushes after each record; nothing is buffered here
    case BIO_CTRL_FLUSH: return 1;
    case BIO_CTRL_EOF: return static_cast<socket_state*>(BIO_get_data(bio))->eof ? 1 : 0;
    default: return 0;
  }
}

int bio_create(BIO* bio) {
  BIO_set_init(bio, 1);
  return 1;
}

int bio_destroy(BIO*) { return 1; }

BIO_METHOD* socket_method() {
  static BIO_METHOD* method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "pagewatch socket");
    if (!m) return m;
    BIO_meth_set_write(m, bio_write);
    BIO_meth_set_read(m, bio_read);
    BIO_meth_set_puts(m, bio_puts);
    BIO_meth_set_ctrl(m, bio_ctrl);
    BIO_meth_set_create(m, bio_create);
    BIO_meth_set_destroy(m, bio_destroy);
    return m;
  }();
  return method;
}

// ---------------------------------------------------------------------------
// The limits checked without waiting (waits are kolm::net::wait_fd's): -1
// with errno ETIMEDOUT or ECANCELED when the exchange is over.
// The cancel descriptor costs a system call, so a transfer that never has to
// wait looks at it once per cancel_every only (last: when it last did).
const std::chrono::milliseconds cancel_every(5);

int check_limits(const io_limits& limits, std::chrono::steady_clock::time_point* last = nullptr) {
  const auto now = std::chrono::steady_clock::now();
  if (limits.has_deadline && now >= limits.deadline) {
    errno = ETIMEDOUT;
    return -1;
  }
  if (limits.cancel_fd >= 0) {
    if (last) {
      if (now - *last < cancel_every) return 0;
      *last = now;
    }
    if (kolm::net::cancelled(limits)) {
      errno = ECANCELED;
      return -1;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Contexts, one per set of extra trusted certificates, and the sessions of
// the servers reached through each, for resumption. Both are shared by every
// fetching thread under one mutex.

struct openssl_free {
  void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
  void operator()(SSL* p) const { SSL_free(p); }
  void operator()(SSL_SESSION* p) const { SSL_SESSION_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
};
template <class T>
using openssl_ptr = std::unique_ptr<T, openssl_free>;

struct bundle {
  std::string file;
  std::once_flag once;
};

struct context {
  openssl_ptr<SSL_CTX> ctx;
  // read by the context's store: lives as long
  bundle system_bundle;
  // "host port" -> the last session of that server
  std::map<std::string, openssl_ptr<SSL_SESSION>> sessions;
  context() = default;
  context(const context&) = delete;
  context& operator=(const context&) = delete;
  ~context() {
    // the sessions before the context they came from
    sessions.clear();
    ctx.reset();
  }
};

std::mutex s_mutex;
// most recently used first; a handful at most. Never destroyed: the
// library cleans itself up at exit, maybe before static destructors run.
std::list<std::pair<std::string, std::shared_ptr<context>>>& s_contexts =
    *new std::list<std::pair<std::string, std::shared_ptr<context>>>;
const std::size_t s_max_contexts = 8;
const std::size_t s_max_sessions = 64;
const std::size_t s_read_buffer = std::size_t(64) * 1024;
// the most one SSL_read or SSL_write is asked for (their sizes are int)
const std::size_t s_max_chunk = 0x40000000;
int s_ex_index = -1;

class tls_transport;

int new_session(SSL* ssl, SSL_SESSION* session);

std::string error_text(unsigned long e) {
  const char* reason = ERR_reason_error_string(e);
  if (reason) return reason;
  char buffer[256];
  ERR_error_string_n(e, buffer, sizeof(buffer));
  return buffer;
}

// the newest error of the queue in words, the queue emptied; empty when none
std::string queued_error() {
  unsigned long last = 0;
  unsigned long e;
  while ((e = ERR_get_error()) != 0) last = e;
  return last ? error_text(last) : std::string();
}

// The bundle file of the system's certificates is read whole (some 140
// certificates, tens of ms), so only on the first issuer that neither the
// extra certificates nor the hashed folder hold: a private CA's chain, or
// a public one the folder holds, never needs it.
int bundle_by_subject(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name, X509_OBJECT* ret) {
  auto* b = static_cast<bundle*>(X509_LOOKUP_get_method_data(lookup));
  if (!b || type != X509_LU_X509) return 0;
  std::call_once(b->once, [&] {
    ERR_set_mark();
    X509_load_cert_file(lookup, b->file.c_str(), X509_FILETYPE_PEM);
    ERR_pop_to_mark();
  });
  X509_STORE* store = X509_LOOKUP_get_store(lookup);
  int found = 0;
  if (X509_STORE_lock(store)) {
    X509_OBJECT* o = X509_OBJECT_retrieve_by_subject(X509_STORE_get0_objects(store), type, name);
    X509* cert = o ? X509_OBJECT_get0_X509(o) : nullptr;
    // the store keeps its reference; the caller takes one of its own
    if (cert && X509_OBJECT_set1_X509(ret, cert)) {
      X509_free(cert);
      found = 1;
    }
    X509_STORE_unlock(store);
  }
  return found;
}

X509_LOOKUP_METHOD* bundle_method() {
  static X509_LOOKUP_METHOD* method = [] {
    X509_LOOKUP_METHOD* m = X509_LOOKUP_meth_new("pagewatch bundle on demand");
    if (m) X509_LOOKUP_meth_set_get_by_subject(m, bundle_by_subject);
    return m;
  }();
  return method;
}

// The system's trusted certificates where the library's defaults (or the
// environment's SSL_CERT_DIR and SSL_CERT_FILE) name them: the hashed
// folder, looked up per issuer, then the bundle file on demand.
bool load_system_store(context& c) {
  X509_STORE* store = SSL_CTX_get_cert_store(c.ctx.get());
  const char* dir = std::getenv(X509_get_default_cert_dir_env());
  X509_LOOKUP* by_dir = X509_STORE_add_lookup(store, X509_LOOKUP_hash_dir());
  if (!by_dir || X509_LOOKUP_add_dir(by_dir, dir ? dir : X509_get_default_cert_dir(), X509_FILETYPE_PEM) != 1)
    return false;
  const char* file = std::getenv(X509_get_default_cert_file_env());
  c.system_bundle.file = file ? file : X509_get_default_cert_file();
  X509_LOOKUP* by_file = bundle_method() ? X509_STORE_add_lookup(store, bundle_method()) : nullptr;
  if (!by_file) return false;
  X509_LOOKUP_set_method_data(by_file, &c.system_bundle);
  return true;
}

// the extra trusted certificates, PEM text; false when it holds none
bool add_pem_certificates(SSL_CTX* ctx, const std::string& ca_pem, std::string& reason) {
  openssl_ptr<BIO> bio(BIO_new_mem_buf(ca_pem.data(), static_cast<int>(ca_pem.size())));
  if (!bio) {
    reason = "cannot read the CA certificates: " + queued_error();
    return false;
  }
  X509_STORE* store = SSL_CTX_get_cert_store(ctx);
  int count = 0;
  while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    // a certificate the system store holds already is no error
    X509_STORE_add_cert(store, cert);
    X509_free(cert);
    ++count;
  }
  bio.reset();
  // the loop ends on the "no start line" of the end of the text
  ERR_clear_error();
  if (count == 0) {
    reason = "no PEM certificate in the CA file";
    return false;
  }
  return true;
}

std::shared_ptr<context> make_context(const std::string& ca_pem, std::string& reason) {
  ERR_clear_error();
  auto c = std::make_shared<context>();
  c->ctx.reset(SSL_CTX_new(TLS_client_method()));
  SSL_CTX* ctx = c->ctx.get();
  if (!ctx) {
    reason = "cannot make a TLS context: " + queued_error();
    return nullptr;
  }
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // whole socket buffers per read, not a record header and then its body
  SSL_CTX_set_read_ahead(ctx, 1);
  SSL_CTX_set_default_read_buffer_len(ctx, s_read_buffer);
  // sessions are kept here, per server, not in OpenSSL's own cache
  SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
  SSL_CTX_sess_set_new_cb(ctx, new_session);
  if (!load_system_store(*c)) {
    reason = "cannot load the system's certificates: " + queued_error();
    return nullptr;
  }
  if (!ca_pem.empty() && !add_pem_certificates(ctx, ca_pem, reason)) return nullptr;
  return c;
}

std::shared_ptr<context> get_context(const std::string& ca_pem, std::string& reason) {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (s_ex_index < 0) s_ex_index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  for (auto i = s_contexts.begin(); i != s_contexts.end(); ++i) {
    if (i->first == ca_pem) {
      s_contexts.splice(s_contexts.begin(), s_contexts, i);
      return i->second;
    }
  }
  auto c = make_context(ca_pem, reason);
  if (!c) return c;
  s_contexts.emplace_front(ca_pem, c);
  // a context still in use lives on in its sessions' transports
  if (s_contexts.size() > s_max_contexts) s_contexts.pop_back();
  return c;
}

bool is_ip(const std::string& host) {
  unsigned char address[16];
  return ::inet_pton(AF_INET, host.c_str(), address) == 1 || ::inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// "host port" of the peer: the same name on another port is another server
std::string session_key(const std::string& host, int fd) {
  sockaddr_storage a;
  socklen_t len = sizeof(a);
  unsigned int port = 0;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    if (a.ss_family == AF_INET) port = ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
    if (a.ss_family == AF_INET6) port = ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port);
  }
  return host + " " + std::to_string(port);
}

class tls_transport : public kolm::net::transport {
 public:
  tls_transport(std::shared_ptr<context> c, int fd, std::string key)
      : m_context(std::move(c)), m_fd(fd), m_key(std::move(key)) {}

  ~tls_transport() override {
    if (m_ssl) {
      // close_notify once, without waiting for the peer's
      if (m_connected && !m_broken) {
        ERR_clear_error();
        SSL_shutdown(m_ssl.get());
      }
      m_ssl.reset();
      ERR_clear_error();
    }
    if (m_flags >= 0) ::fcntl(m_fd, F_SETFL, m_flags);
  }
  tls_transport(const tls_transport&) = delete;
  tls_transport& operator=(const tls_transport&) = delete;

  bool start(const kolm::net::tls_request& request, std::string& reason) {
    if (!make_nonblocking(reason) || !make_session(reason)) return false;
    std::string host = request.host;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty()) {
      reason = "no host name to check the certificate against";
      return false;
    }
    if (!set_peer_name(host)) {
      reason = "cannot check the certificate for " + host;
      return false;
    }
    resume_session();
    if (!handshake(request.limits, reason)) return false;
    m_connected = true;
    if (request.verbose && request.out) {
      *request.out << "tarn::net::tls : " << SSL_get_version(m_ssl.get()) << " " << SSL_get_cipher_name(m_ssl.get())
                   << ", certificate verified for " << host
                   << (SSL_session_reused(m_ssl.get()) ? ", session resumed" : "") << "." << std::endl;
    }
    return true;
  }

  ssize_t send_some(const char* bytes, std::size_t size, const io_limits& limits) override {
    if (size == 0) return 0;
    if (m_broken) return gone();
    const int chunk = static_cast<int>(size > s_max_chunk ? s_max_chunk : size);
    for (;;) {
      if (check_limits(limits, &m_cancel_checked) < 0) return fail_limits(errno, "send");
      ERR_clear_error();
      const int r = SSL_write(m_ssl.get(), bytes, chunk);
      if (r > 0) return r;
      if (!retry(SSL_get_error(m_ssl.get(), r), limits, "send")) return -1;
    }
  }

  ssize_t receive_some(char* into, std::size_t size, const io_limits& limits) override {
    if (size == 0) return 0;
    if (m_deferred) {
      // the failure met after the bytes given last time
      errno = m_deferred;
      m_deferred = 0;
      return -1;
    }
    if (m_broken) return gone();
    const int chunk = static_cast<int>(size > s_max_chunk ? s_max_chunk : size);
    int got = 0;
    for (;;) {
      if (check_limits(limits, &m_cancel_checked) < 0) return fail_limits(errno, "receive");
      ERR_clear_error();
      const int r = SSL_read(m_ssl.get(), into, chunk);
      if (r > 0) {
        got = r;
        break;
      }
      const int e = SSL_get_error(m_ssl.get(), r);
      if (e == SSL_ERROR_ZERO_RETURN) return 0;
      if (!retry(e, limits, "receive")) return -1;
    }
    // one record per read: fill the buffer from what has arrived already
    while (got < chunk && SSL_has_pending(m_ssl.get())) {
      ERR_clear_error();
      const int r = SSL_read(m_ssl.get(), into + got, chunk - got);
      if (r > 0) {
        got += r;
        continue;
      }
      const int e = SSL_get_error(m_ssl.get(), r);
      if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE && e != SSL_ERROR_ZERO_RETURN) {
        // the bytes first, the failure on the next call
        retry(e, limits, "receive");
        m_deferred = errno;
      }
      break;
    }
    return got;
  }

  std::string failure() const override { return m_failure; }

  // keeps a session the server gave for the next connection to it
  void keep(SSL_SESSION* session) {
    std::lock_guard<std::mutex> lock(s_mutex);
    auto& sessions = m_context->sessions;
    auto i = sessions.find(m_key);
    if (i != sessions.end()) {
      i->second.reset(session);
      return;
    }
    if (sessions.size() >= s_max_sessions) sessions.erase(sessions.begin());
    sessions.emplace(m_key, openssl_ptr<SSL_SESSION>(session));
  }

 private:
  // the handshake waits within the limits as reads and writes do
  bool make_nonblocking(std::string& reason) {
    m_flags = ::fcntl(m_fd, F_GETFL);
    if (m_flags < 0 || ::fcntl(m_fd, F_SETFL, m_flags | O_NONBLOCK) < 0) {
      reason = std::string("cannot make the socket non-blocking: ") + std::strerror(errno);
      m_flags = -1;
      return false;
    }
    return true;
  }

  // the session over our own socket BIO
  bool make_session(std::string& reason) {
    ERR_clear_error();
    m_ssl.reset(SSL_new(m_context->ctx.get()));
    openssl_ptr<BIO> bio(socket_method() ? BIO_new(socket_method()) : nullptr);
    if (!m_ssl || !bio) {
      bio.reset();
      reason = "cannot make a TLS session: " + queued_error();
      return false;
    }
    m_socket.fd = m_fd;
    BIO_set_data(bio.get(), &m_socket);
    // the session owns the BIO from here on
    BIO* b = bio.release();
    SSL_set_bio(m_ssl.get(), b, b);
    SSL_set_ex_data(m_ssl.get(), s_ex_index, this);
    return true;
  }

  // what the certificate must name: an address (no SNI for one), or a
  // host name, also sent as SNI
  bool set_peer_name(const std::string& host) {
    X509_VERIFY_PARAM* param = SSL_get0_param(m_ssl.get());
    if (is_ip(host)) return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0) == 1 &&
           SSL_set_tlsext_host_name(m_ssl.get(), host.c_str()) == 1;
  }

  // offers the last session of this server, if one is kept
  void resume_session() {
    std::lock_guard<std::mutex> lock(s_mutex);
    auto i = m_context->sessions.find(m_key);
    if (i == m_context->sessions.end()) return;
    SSL_set_session(m_ssl.get(), i->second.get());
    // a TLS 1.3 ticket is for one use; a TLS 1.2 session stays
    if (SSL_SESSION_get_protocol_version(i->second.get()) >= TLS1_3_VERSION) m_context->sessions.erase(i);
  }

  bool handshake(const io_limits& limits, std::string& reason) {
    for (;;) {
      if (check_limits(limits) < 0) {
        reason = limit_words(errno, "handshake");
        return false;
      }
      ERR_clear_error();
      const int r = SSL_connect(m_ssl.get());
      if (r == 1) return true;
      const int e = SSL_get_error(m_ssl.get(), r);
      if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
        m_broken = true;
        reason = handshake_failure(e);
        return false;
      }
      if (wait_fd(m_fd, e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, limits) < 0) {
        reason = limit_words(errno, "handshake");
        m_broken = true;
        return false;
      }
    }
  }

  // why SSL_connect failed with e, the certificate's verdict first
  std::string handshake_failure(int e) {
    const long verified = SSL_get_verify_result(m_ssl.get());
    std::string queued = queued_error();
    const int error = errno;
    if (verified != X509_V_OK)
      return std::string("certificate verify failed: ") + X509_verify_cert_error_string(verified);
    if (!queued.empty()) return queued;
    if (e == SSL_ERROR_SYSCALL && error != 0) return std::string("TLS handshake: ") + std::strerror(error);
    return "the server closed the connection during the TLS handshake";
  }

  static std::string limit_words(int error, const char* what) {
    if (error == ETIMEDOUT) return std::string("timed out during the TLS ") + what;
    if (error == ECANCELED) return std::string("cancelled during the TLS ") + what;
    return std::string("TLS ") + what + ": " + std::strerror(error);
  }

  ssize_t fail_limits(int error, const char* what) {
    m_failure = limit_words(error, what);
    errno = error;
    return -1;
  }

  ssize_t gone() {
    errno = EPIPE;
    return -1;
  }

  // after a failed read or write: waits and gives true to try again, or
  // gives false with errno and the failure set
  bool retry(int e, const io_limits& limits, const char* what) {
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
      if (wait_fd(m_fd, e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, limits) < 0) {
        const int error = errno;
        fail_limits(error, what);
        return false;
      }
      return true;
    }
    const int error = errno;
    m_broken = true;
    const std::string queued = queued_error();
    if (!queued.empty()) {
      // a close without close_notify: the answer may be cut short
      m_failure = "TLS " + std::string(what) + ": " + queued;
      errno = ECONNRESET;
    } else if (e == SSL_ERROR_SYSCALL && error != 0) {
      m_failure = "TLS " + std::string(what) + ": " + std::strerror(error);
      errno = error;
    } else {
      m_failure = "TLS " + std::string(what) + ": the connection broke";
      errno = ECONNRESET;
    }
    return false;
  }

  std::shared_ptr<context> m_context;
  int m_fd;
  std::string m_key;
  int m_flags = -1;
  // before m_ssl, whose BIO reads it until the end
  socket_state m_socket;
  openssl_ptr<SSL> m_ssl;
  bool m_connected = false;
  bool m_broken = false;
  int m_deferred = 0;
  std::chrono::steady_clock::time_point m_cancel_checked;
  std::string m_failure;
};

int new_session(SSL* ssl, SSL_SESSION* session) {
  auto* t = static_cast<tls_transport*>(SSL_get_ex_data(ssl, s_ex_index));
  if (!t || !SSL_SESSION_is_resumable(session)) return 0;
  t->keep(session);
  // the reference is ours now
  return 1;
}

std::unique_ptr<kolm::net::transport> make_tls(const kolm::net::tls_request& request, std::string& reason) {
  reason.clear();
  auto c = get_context(request.ca_pem, reason);
  if (!c) return nullptr;
  auto t = std::make_unique<tls_transport>(c, request.fd, session_key(request.host, request.fd));
  if (!t->start(request, reason)) return nullptr;
  return t;
}

}  // namespace

void install_tls() { kolm::net::set_tls_factory(make_tls); }

}  // namespace net
}  // namespace tarn
