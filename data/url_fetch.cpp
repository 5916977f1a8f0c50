/*
 * Turns one request into a loop of hops, each with a new connection, until a document or a 304
 * arrives or something fails. fetch_url resets the result and hands it to a fetch_run, whose
 * members carry the limits, the credentials and the CA bundle from hop to hop. Within a hop the
 * order is fixed: choose the proxy, connect, open the tunnel and TLS for https, then send the
 * request. A redirect replaces the current URL and the loop goes round again. Failures pass
 * through fail(), which records their kind and reason in the result.
 */
#include "data/url_fetch.hpp"

#include "core/regular_file.hpp"
#include "core/strings.hpp"
#include "data/http.hpp"
#include "data/http_framing.hpp"
#include "data/proxy.hpp"
#include "data/socket_transport.hpp"
#include "data/transport.hpp"
#include "data/url.hpp"

#include <cerrno>
#include <sys/stat.h>

namespace kolm {
namespace net {

namespace {

const char s_fetch_url[] = "kolm::net::fetch_url :";
// Redirects followed, not requests sent: with 5, up to six requests can go out.
const unsigned int s_max_hops = 5;

// a line of the auth file without the blanks around it
std::string trim(const std::string& s) { return trim_blanks(s, " \t\r\n"); }

bool same_origin(const url& a, const url& b) { return lower_ascii(a.host) == lower_ascii(b.host) && a.port == b.port; }

// The Authorization value from the auth file: "user:password" (Basic) or
// "Bearer TOKEN" on its first line.
bool read_auth_file(std::ostream& out, const std::string& path, std::string& value, std::string& reason) {
  std::string content, why;
  if (!read_regular_file(path, 65536, content, why)) {
    reason = "cannot read the auth file " + path + " (" + why + ")";
    out << s_fetch_url << " " << reason << "." << std::endl;
    return false;
  }
  struct stat st;
  // Only a warning: the file is used all the same, and a failing stat merely skips the check.
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH))) {
    out << s_fetch_url << " the auth file " << sout(path) << " may be read by group or others: chmod 600 it."
        << std::endl;
  }
  // Without a newline find gives npos and substr takes the whole content; trimming also removes
  // the \r of a CRLF line.
  std::string line = trim(content.substr(0, content.find('\n')));
  // Tested before the colon, so a token that contains ":" is not taken for user:password. A lone
  // "Bearer " has lost its blank to the trim above, does not match here and, having no colon, ends
  // as an error.
  if (line.compare(0, 7, "Bearer ") == 0 && trim(line.substr(7)).size()) {
    value = "Bearer " + trim(line.substr(7));
    return true;
  }
  if (line.find(':') != std::string::npos) {
    value = "Basic " + base64(line);
    return true;
  }
  reason = "the auth file " + path + " holds neither user:password nor Bearer TOKEN";
  out << s_fetch_url << " " << reason << "." << std::endl;
  return false;
}

// One fetch_url: what every hop shares (the bounds, the credentials of the
// first URL's origin, the CA bundle once read) and the result it fills.
class fetch_run {
 public:
  fetch_run(std::ostream& out, bool verbose, const fetch_request& request, fetch_result& result)
      : m_out(out), m_verbose(verbose), m_request(request), m_result(result) {}
  bool run();

 private:
  enum class hop_end { succeeded, failed, redirected };

  // Returns false so that callers can fail in one statement. The exact text "cancelled" is what
  // sets the flag, so a reason from a lower layer must arrive here unaltered for a cancellation to
  // be recognised.
  bool fail(fetch_result::failure f, const std::string& reason) {
    m_result.failed = f;
    m_result.reason = reason;
    if (reason == "cancelled") m_result.cancelled = true;
    return false;
  }
  hop_end failed(fetch_result::failure f, const std::string& reason) {
    fail(f, reason);
    return hop_end::failed;
  }
  void set_limits();
  bool find_authorization(const url& first);
  hop_end hop(unsigned int number, url& current);
  bool connect(http& client, const url& current, const proxy_choice& proxy);
  bool start_tls(http& client, const url& current, const proxy_choice& proxy);
  bool read_ca();
  http::options options_for(const url& current, const proxy_choice& proxy, bool https) const;
  hop_end redirect(unsigned int number, url& current, const http::outcome& got, bool https);

  std::ostream& m_out;
  const bool m_verbose;
  const fetch_request& m_request;
  fetch_result& m_result;
  io_limits m_limits;
  url m_origin;  // the credentials belong to the first URL's host and port only
  std::string m_authorization;
  // Also set when no CA file was asked for; m_ca_pem is then empty.
  bool m_have_ca = false;
  std::string m_ca_pem;
};

bool fetch_run::run() {
  url current;
  std::string why;
  if (!parse_url(m_request.url, current, why)) {
    if (m_verbose) m_out << s_fetch_url << " " << sout(m_result.shown_url) << " : " << why << "." << std::endl;
    return fail(fetch_result::failure::parse, why);
  }
  set_limits();
  if (!find_authorization(current)) return false;
  // number counts the redirects already followed; redirect() refuses once the limit is reached,
  // which bounds this loop.
  for (unsigned int number = 0;; number++) {
    switch (hop(number, current)) {
      case hop_end::succeeded: return true;
      case hop_end::failed: return false;
      case hop_end::redirected: break;
    }
  }
}

void fetch_run::set_limits() {
  m_limits.wait_ms = m_request.wait_ms;
  m_limits.has_deadline = m_request.deadline_ms != 0;
  // A fixed point in time, computed once, so redirects and retries use up the same allowance
  // instead of renewing it. With deadline_ms 0 this is simply now, and has_deadline keeps it from
  // counting.
  m_limits.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_request.deadline_ms);
  m_limits.cancel_fd = m_request.cancel_fd;
}

bool fetch_run::find_authorization(const url& first) {
  m_origin = first;
  // User information in the URL wins: the auth file is then not even read. A user without a
  // password gives "user:" before the encoding.
  if (first.has_user) {
    m_authorization = "Basic " + base64(first.user + ":" + first.password);
  } else if (!m_request.auth_file.empty()) {
    std::string why;
    if (!read_auth_file(m_out, m_request.auth_file, m_authorization, why))
      return fail(fetch_result::failure::start, why);
  }
  return true;
}

// One request on a connection of its own: a document, a 304, a redirect to
// follow, or a failure.
fetch_run::hop_end fetch_run::hop(unsigned int number, url& current) {
  if (cancelled(m_limits)) return failed(fetch_result::failure::start, "cancelled");
  proxy_choice proxy;
  std::string why;
  if (!choose_proxy(current, proxy, why)) {
    m_out << s_fetch_url << " " << why << "." << std::endl;
    return failed(fetch_result::failure::parse, why);
  }
  const bool https = current.scheme == "https";
  http client(m_out, m_verbose);
  if (!connect(client, current, proxy)) return hop_end::failed;
  if (https && !start_tls(client, current, proxy)) return hop_end::failed;
  client.host = current.authority();
  http::outcome got;
  const bool ok = client.fetch(current.path, m_request.local, options_for(current, proxy, https), got);
  client.close();
  // Copied before the success test, so a failed fetch reports its status too.
  m_result.status = got.status;
  m_result.content_type = got.content_type;
  if (!ok) {
    if (got.cancelled) return failed(fetch_result::failure::fetch, "cancelled");
    return failed(fetch_result::failure::fetch, got.reason.empty() ? "the download failed" : got.reason);
  }
  if (got.status == http::status_not_modified) {
    m_result.not_modified = true;
    // A 304 may leave out the validators; the ones sent are then kept, so the caller can store the
    // result's values either way.
    m_result.etag = got.etag.empty() ? m_request.etag : got.etag;
    m_result.last_modified = got.last_modified.empty() ? m_request.last_modified : got.last_modified;
    return hop_end::succeeded;
  }
  // Any other status of a successful fetch is taken as a redirect, whose Location the next hop
  // requests.
  if (got.status != http::status_ok) return redirect(number, current, got, https);
  m_result.etag = got.etag;
  m_result.last_modified = got.last_modified;
  m_result.length = got.length;
  m_result.body_hash = got.hash;
  return hop_end::succeeded;
}

bool fetch_run::connect(http& client, const url& current, const proxy_choice& proxy) {
  client.set_wait_ms(m_request.wait_ms);
  client.set_deadline(m_limits.has_deadline, m_limits.deadline);
  client.set_cancel_fd(m_request.cancel_fd);
  const std::string connect_host = proxy.use ? proxy.host : current.host;
  const unsigned int connect_port = proxy.use ? proxy.port : current.port;
  std::string why;
  if (!client.connect_ms(connect_host, static_cast<int>(connect_port), m_request.connect_retries,
                         m_request.retry_wait_ms, why)) {
    // Only connection failures get the suffix; "cancelled" must stay as it is for fail() to
    // recognise it.
    if (proxy.use && why.compare(0, 15, "cannot connect ") == 0) why += " (the proxy)";
    return fail(fetch_result::failure::start, why);
  }
  return true;
}

// through the proxy's tunnel when there is one
bool fetch_run::start_tls(http& client, const url& current, const proxy_choice& proxy) {
  std::string why;
  // The tunnel comes before the handshake because TLS is spoken with the site itself, through the
  // proxy. The proxy's credentials go with this CONNECT and are therefore left out of the request
  // inside the tunnel.
  if (proxy.use && !client.tunnel(host_port(current.host, current.port), proxy.authorization, why))
    return fail(fetch_result::failure::start, why);
  tls_factory factory = get_tls_factory();
  if (!factory) {
    m_out << s_fetch_url << " no TLS support for " << sout(current.shown()) << "." << std::endl;
    return fail(fetch_result::failure::start, "no TLS support");
  }
  if (!read_ca()) return false;
  tls_request tr;
  tr.fd = client.descriptor;
  // The site's name even behind a proxy, not the host the socket is connected to.
  tr.host = current.host;
  tr.ca_pem = m_ca_pem;
  tr.limits = client.limits();
  tr.out = &m_out;
  tr.verbose = m_verbose;
  std::string r;
  std::unique_ptr<transport> t = factory(tr, r);
  if (!t) {
    // A cancellation during the handshake replaces whatever reason the factory gave, and prints no
    // line.
    if (cancelled(m_limits)) return fail(fetch_result::failure::start, "cancelled");
    if (r.empty()) r = "TLS handshake failed";
    m_out << s_fetch_url << " TLS with " << host_port(current.host, current.port) << " : " << r << "." << std::endl;
    return fail(fetch_result::failure::start, r);
  }
  client.set_transport(std::move(t));
  return true;
}

// the CA file, read at the first https hop only
bool fetch_run::read_ca() {
  if (!m_have_ca && !m_request.ca_file.empty()) {
    std::string r;
    // At most 16 MiB (16 << 20 bytes).
    if (!read_regular_file(m_request.ca_file, std::size_t(16) << 20, m_ca_pem, r)) {
      const std::string why = "cannot read the CA file " + m_request.ca_file + " (" + r + ")";
      m_out << s_fetch_url << " " << why << "." << std::endl;
      return fail(fetch_result::failure::start, why);
    }
  }
  m_have_ca = true;
  return true;
}

http::options fetch_run::options_for(const url& current, const proxy_choice& proxy, bool https) const {
  http::options opts;
  // A plain http proxy needs the full URL as the request target; through a tunnel the site gets
  // the usual path.
  if (proxy.use && !https) {
    opts.target = current.absolute();
    opts.proxy_authorization = proxy.authorization;
  }
  // Decided afresh for each hop: a redirect to another host goes without the credentials, and one
  // back to the first host and port carries them again.
  if (same_origin(current, m_origin)) opts.authorization = m_authorization;
  opts.if_none_match = m_request.etag;
  opts.if_modified_since = m_request.last_modified;
  opts.max_bytes = m_request.max_bytes;
  opts.follow_redirects = true;
  opts.progress = m_request.progress;
  return opts;
}

// current becomes the Location, within the hop limit and never from https
// down to http
fetch_run::hop_end fetch_run::redirect(unsigned int number, url& current, const http::outcome& got, bool https) {
  // number starts at 0: the fifth redirect has number 4 and passes (5 > 5 is false), the sixth has
  // number 5 and is refused.
  if (number + 1 > s_max_hops) {
    m_out << "kolm::net::http::fetch :"
          << " redirect " << number + 1 << " refused: at most " << s_max_hops << " hops." << std::endl;
    return failed(fetch_result::failure::fetch, "more than " + std::to_string(s_max_hops) + " redirects");
  }
  url next;
  std::string why;
  // Relative Locations resolve against the hop that sent them, not the first URL.
  if (!resolve_reference(current, got.location, next, why)) {
    m_out << "kolm::net::http::fetch :"
          << " redirect to " << sout(url_without_password(got.location)) << " : " << why << "." << std::endl;
    return failed(fetch_result::failure::fetch, "bad redirect Location (" + why + ")");
  }
  // The other direction, http to https, is allowed.
  if (https && next.scheme == "http") {
    m_out << "kolm::net::http::fetch :"
          << " redirect from https to " << sout(next.shown()) << " refused." << std::endl;
    return failed(fetch_result::failure::fetch, "redirect from https to http refused");
  }
  if (m_verbose)
    m_out << s_fetch_url << " redirect " << number + 1 << " (" << got.status << ") to " << sout(next.shown())
          << std::endl;
  current = next;
  return hop_end::redirected;
}

}  // namespace

bool fetch_url(std::ostream& out, bool verbose, const fetch_request& request, fetch_result& result) {
  result = fetch_result();
  // Set before the run, since the line about a URL that does not parse already shows it.
  result.shown_url = url_without_password(request.url);
  return fetch_run(out, verbose, request, result).run();
}

}  // namespace net
}  // namespace kolm
