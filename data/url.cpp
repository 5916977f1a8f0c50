/*
 * Takes http and https URLs apart and builds them again. parse_url refuses blanks, then peels the
 * text from the outside in: scheme and path, user info, host and last the port, where each step
 * leaves the next one less of the authority and gives a reason when it fails. resolve_reference
 * turns a redirect's Location into a full URL text and sends it through parse_url, so it meets the
 * same checks.
 */
#include "data/url.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace kolm {
namespace net {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool percent_decode(const std::string& in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); i++) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // Both digits must lie inside the text: "%41" has them and gives 4 * 16 + 1 = 65, an "A",
    // while "%4" at the end is refused.
    if (i + 2 >= in.size()) return false;
    int h = hex_value(in[i + 1]);
    int l = hex_value(in[i + 2]);
    if (h < 0 || l < 0) return false;
    out += static_cast<char>(h * 16 + l);
    i += 2;
  }
  return true;
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

}  // namespace

// A colon in the host marks an IPv6 address, bracketed to set it apart from the port: "::1" and 80
// give "[::1]:80".
std::string host_port(const std::string& host, unsigned int port) {
  std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return h + ":" + std::to_string(port);
}

std::string url::host_text() const { return ipv6 ? "[" + host + "]" : host; }

std::string url::authority() const {
  // A port equal to the default is left out even when the URL spelled it out.
  if (port == default_port()) return host_text();
  return host_text() + ":" + std::to_string(port);
}

std::string url::shown() const {
  std::string s = scheme + "://";
  if (has_user) s += user + "@";
  return s + authority() + path;
}

std::string url::absolute() const { return scheme + "://" + authority() + path; }

namespace {

// Runs on the whole text before it is split, so no part can hold a raw space or line break.
// Escapes are decoded later, so "%20" in a user name still becomes a space.
bool no_blank_or_control(const std::string& text, std::string& reason) {
  for (unsigned char c : text) {
    if (c <= 32 || c == 127) {
      reason = "blank or control character in the URL";
      return false;
    }
  }
  return true;
}

// scheme://authority/path: the authority is left in auth, the path (without
// its fragment) in u.path
bool split_url(const std::string& text, url& u, std::string& auth, std::string& reason) {
  std::string::size_type sep = text.find("://");
  if (sep == std::string::npos) {
    reason = "not an http or https URL";
    return false;
  }
  u.scheme = text.substr(0, sep);
  if (u.scheme != "http" && u.scheme != "https") {
    reason = "not an http or https URL";
    return false;
  }
  const std::string::size_type start = sep + 3;
  std::string::size_type slash = text.find('/', start);
  std::string::size_type query = text.find_first_of("?#", start);
  if (slash == std::string::npos || (query != std::string::npos && query < slash)) {
    reason = "no \"/\" after the host";
    return false;
  }
  auth = text.substr(start, slash - start);
  u.path = text.substr(slash);
  // a fragment is the reader's own, never sent
  std::string::size_type hash = u.path.find('#');
  if (hash != std::string::npos) u.path.erase(hash);
  return true;
}

// takes user[:password]@ off the front of auth
bool parse_user_info(std::string& auth, url& u, std::string& reason) {
  // The last "@" ends the user info and the first colon in it ends the name, so "u:p:q@h" gives
  // user "u", password "p:q" and leaves "h". Both are decoded only after the split, so an escaped
  // colon does not cut the name.
  std::string::size_type at = auth.rfind('@');
  if (at == std::string::npos) return true;
  std::string info = auth.substr(0, at);
  auth = auth.substr(at + 1);
  std::string::size_type colon = info.find(':');
  std::string raw_user = info.substr(0, colon);
  u.has_user = true;
  if (!percent_decode(raw_user, u.user)) {
    reason = "bad percent escape in the user name";
    return false;
  }
  if (colon != std::string::npos) {
    u.has_password = true;
    if (!percent_decode(info.substr(colon + 1), u.password)) {
      reason = "bad percent escape in the password";
      return false;
    }
  }
  return true;
}

// [address] or [address]:port
bool parse_ipv6_host(const std::string& auth, url& u, bool& has_port, std::string& port_text, std::string& reason) {
  std::string::size_type close = auth.find(']');
  if (close == std::string::npos) {
    reason = "no \"]\" after the IPv6 address";
    return false;
  }
  // parse_url calls this only when auth starts with "[". For "[::1]:8080" close is 4, the host is
  // the 3 characters "::1" and the rest is ":8080".
  u.host = auth.substr(1, close - 1);
  u.ipv6 = true;
  in6_addr a;
  if (u.host.empty() || ::inet_pton(AF_INET6, u.host.c_str(), &a) != 1) {
    reason = "bad IPv6 address";
    return false;
  }
  std::string rest = auth.substr(close + 1);
  if (rest.empty()) return true;
  if (rest[0] != ':') {
    reason = "text after the IPv6 address";
    return false;
  }
  has_port = true;
  port_text = rest.substr(1);
  return true;
}

// name or name:port
bool parse_name_host(const std::string& auth, url& u, bool& has_port, std::string& port_text, std::string& reason) {
  // An IPv6 address without brackets is cut at its first colon and fails later: "fe80::1" gives
  // the host "fe80" and the port text ":1", which parse_port refuses. An empty host passes here
  // and is refused by parse_url.
  std::string::size_type colon = auth.find(':');
  u.host = auth.substr(0, colon);
  if (colon != std::string::npos) {
    has_port = true;
    port_text = auth.substr(colon + 1);
  }
  for (char c : u.host) {
    if (!is_name_char(c)) {
      reason = "bad character in the host name";
      return false;
    }
  }
  return true;
}

bool parse_port(const std::string& port_text, unsigned int& port, std::string& reason) {
  unsigned long v = 0;
  // Five digits at most keep v within 99999, so the sum cannot overflow before the range check. An
  // empty text, as after "h:", is refused too.
  if (port_text.empty() || port_text.size() > 5) {
    reason = "bad port";
    return false;
  }
  for (char c : port_text) {
    if (c < '0' || c > '9') {
      reason = "bad port";
      return false;
    }
    v = v * 10 + static_cast<unsigned long>(c - '0');
  }
  if (v < 1 || v > 65535) {
    reason = "port out of 1-65535";
    return false;
  }
  port = static_cast<unsigned int>(v);
  return true;
}

}  // namespace

bool parse_url(const std::string& text, url& u, std::string& reason) {
  // Starts from a fresh url so that nothing of an earlier parse remains; after a failure u may be
  // partly filled.
  u = url();
  std::string auth;
  if (!no_blank_or_control(text, reason) || !split_url(text, u, auth, reason)) return false;
  if (!parse_user_info(auth, u, reason)) return false;
  std::string port_text;
  bool has_port = false;
  const bool host_ok = !auth.empty() && auth[0] == '[' ? parse_ipv6_host(auth, u, has_port, port_text, reason)
                                                       : parse_name_host(auth, u, has_port, port_text, reason);
  if (!host_ok) return false;
  if (u.host.empty()) {
    reason = "no host";
    return false;
  }
  u.port = u.default_port();
  if (has_port) {
    if (!parse_port(port_text, u.port, reason)) return false;
    u.explicit_port = true;
  }
  return true;
}

std::string url_without_password(const std::string& text) {
  std::string::size_type sep = text.find("://");
  std::string::size_type start = sep == std::string::npos ? 0 : sep + 3;
  std::string::size_type end = text.find_first_of("/?#", start);
  if (end == std::string::npos) end = text.size();
  std::string::size_type at = text.rfind('@', end);
  if (at == std::string::npos || at < start) return text;
  std::string::size_type colon = text.find(':', start);
  if (colon == std::string::npos || colon > at) return text;
  return text.substr(0, colon) + text.substr(at);
}

bool resolve_reference(const url& from, const std::string& location, url& to, std::string& reason) {
  std::string text;
  if (location.compare(0, 7, "http://") == 0 || location.compare(0, 8, "https://") == 0) {
    text = location;
  } else if (location.compare(0, 2, "//") == 0) {
    text = from.scheme + ":" + location;
  } else if (!location.empty() && location[0] == '/') {
    text = from.scheme + "://" + from.authority() + location;
  } else if (!location.empty() && location[0] == '?') {
    text = from.scheme + "://" + from.authority() + from.path.substr(0, from.path.find('?')) + location;
  } else {
    // The query goes first, because it may hold slashes of its own: "/a/b?c=/d" becomes "/a/b",
    // then "/a/", and the location "x" gives "/a/x".
    std::string dir = from.path.substr(0, from.path.find('?'));
    dir.resize(dir.rfind('/') + 1);
    text = from.scheme + "://" + from.authority() + dir + location;
  }
  // text is complete by now and from is not read again, so to may be the same object as from.
  if (!parse_url(text, to, reason)) return false;
  // credentials come from the request, never from a server's Location
  to.has_user = to.has_password = false;
  to.user.clear();
  to.password.clear();
  return true;
}

}  // namespace net
}  // namespace kolm
