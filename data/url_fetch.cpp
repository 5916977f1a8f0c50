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
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH))) {
    out << s_fetch_url << " the auth file " << sout(path) << " may be read by group or others: chmod 600 it."
        << std::endl;
  }
  std::string line = trim(content.substr(0, content.find('\n')));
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

}  // namespace

bool fetch_url(std::ostream& out, bool verbose, const fetch_request& request, fetch_result& result) {
  result = fetch_result();
  result.shown_url = url_without_password(request.url);
  auto fail = [&](fetch_result::failure f, const std::string& reason) {
    result.failed = f;
    result.reason = reason;
    if (reason == "cancelled") result.cancelled = true;
    return false;
  };

  url current;
  std::string why;
  if (!parse_url(request.url, current, why)) {
    if (verbose) out << s_fetch_url << " " << sout(result.shown_url) << " : " << why << "." << std::endl;
    return fail(fetch_result::failure::parse, why);
  }

  const bool has_deadline = request.deadline_ms != 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.deadline_ms);
  io_limits limits;
  limits.wait_ms = request.wait_ms;
  limits.has_deadline = has_deadline;
  limits.deadline = deadline;
  limits.cancel_fd = request.cancel_fd;

  // the credentials belong to the first URL's host and port only
  const url origin = current;
  std::string authorization;
  if (current.has_user) {
    authorization = "Basic " + base64(current.user + ":" + current.password);
  } else if (!request.auth_file.empty()) {
    if (!read_auth_file(out, request.auth_file, authorization, why)) return fail(fetch_result::failure::start, why);
  }
  bool have_ca = false;
  std::string ca_pem;

  for (unsigned int hop = 0;; hop++) {
    if (cancelled(limits)) return fail(fetch_result::failure::start, "cancelled");
    proxy_choice proxy;
    if (!choose_proxy(current, proxy, why)) {
      out << s_fetch_url << " " << why << "." << std::endl;
      return fail(fetch_result::failure::parse, why);
    }
    const bool https = current.scheme == "https";

    http client(out, verbose);
    client.set_wait_ms(request.wait_ms);
    client.set_deadline(has_deadline, deadline);
    client.set_cancel_fd(request.cancel_fd);
    const std::string connect_host = proxy.use ? proxy.host : current.host;
    const unsigned int connect_port = proxy.use ? proxy.port : current.port;
    if (!client.connect_ms(connect_host, static_cast<int>(connect_port), request.connect_retries, request.retry_wait_ms,
                           why)) {
      if (proxy.use && why.compare(0, 15, "cannot connect ") == 0) why += " (the proxy)";
      return fail(fetch_result::failure::start, why);
    }
    if (https) {
      if (proxy.use && !client.tunnel(host_port(current.host, current.port), proxy.authorization, why))
        return fail(fetch_result::failure::start, why);
      tls_factory factory = get_tls_factory();
      if (!factory) {
        out << s_fetch_url << " no TLS support for " << sout(current.shown()) << "." << std::endl;
        return fail(fetch_result::failure::start, "no TLS support");
      }
      if (!have_ca && !request.ca_file.empty()) {
        std::string r;
        if (!read_regular_file(request.ca_file, std::size_t(16) << 20, ca_pem, r)) {
          why = "cannot read the CA file " + request.ca_file + " (" + r + ")";
          out << s_fetch_url << " " << why << "." << std::endl;
          return fail(fetch_result::failure::start, why);
        }
      }
      have_ca = true;
      tls_request tr;
      tr.fd = client.descriptor;
      tr.host = current.host;
      tr.ca_pem = ca_pem;
      tr.limits = client.limits();
      tr.out = &out;
      tr.verbose = verbose;
      std::string r;
      std::unique_ptr<transport> t = factory(tr, r);
      if (!t) {
        if (cancelled(limits)) return fail(fetch_result::failure::start, "cancelled");
        if (r.empty()) r = "TLS handshake failed";
        out << s_fetch_url << " TLS with " << host_port(current.host, current.port) << " : " << r << "." << std::endl;
        return fail(fetch_result::failure::start, r);
      }
      client.set_transport(std::move(t));
    }

    client.host = current.authority();
    http::options opts;
    if (proxy.use && !https) {
      opts.target = current.absolute();
      opts.proxy_authorization = proxy.authorization;
    }
    if (same_origin(current, origin)) opts.authorization = authorization;
    opts.if_none_match = request.etag;
    opts.if_modified_since = request.last_modified;
    opts.max_bytes = request.max_bytes;
    opts.follow_redirects = true;
    opts.progress = request.progress;
    http::outcome got;
    const bool ok = client.fetch(current.path, request.local, opts, got);
    client.close();
    result.status = got.status;
    result.content_type = got.content_type;
    if (!ok) {
      if (got.cancelled) return fail(fetch_result::failure::fetch, "cancelled");
      return fail(fetch_result::failure::fetch, got.reason.empty() ? "the download failed" : got.reason);
    }
    if (got.status == 304) {
      result.not_modified = true;
      result.etag = got.etag.empty() ? request.etag : got.etag;
      result.last_modified = got.last_modified.empty() ? request.last_modified : got.last_modified;
      return true;
    }
    if (got.status != 200) {
      // a redirect
      if (hop + 1 > s_max_hops) {
        out << "kolm::net::http::fetch :"
            << " redirect " << hop + 1 << " refused: at most " << s_max_hops << " hops." << std::endl;
        return fail(fetch_result::failure::fetch, "more than " + std::to_string(s_max_hops) + " redirects");
      }
      url next;
      if (!resolve_reference(current, got.location, next, why)) {
        out << "kolm::net::http::fetch :"
            << " redirect to " << sout(url_without_password(got.location)) << " : " << why << "." << std::endl;
        return fail(fetch_result::failure::fetch, "bad redirect Location (" + why + ")");
      }
      if (https && next.scheme == "http") {
        out << "kolm::net::http::fetch :"
            << " redirect from https to " << sout(next.shown()) << " refused." << std::endl;
        return fail(fetch_result::failure::fetch, "redirect from https to http refused");
      }
      if (verbose)
        out << s_fetch_url << " redirect " << hop + 1 << " (" << got.status << ") to " << sout(next.shown())
            << std::endl;
      current = next;
      continue;
    }
    result.etag = got.etag;
    result.last_modified = got.last_modified;
    result.length = got.length;
    result.body_hash = got.hash;
    return true;
  }
}

}  // namespace net
}  // namespace kolm
