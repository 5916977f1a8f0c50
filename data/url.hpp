#ifndef KOLM_DATA_URL_HPP
#define KOLM_DATA_URL_HPP

// http:// and https:// URLs: [user[:password]@]host[:port]/path[?query],
// the host a name, a dotted IPv4 address or a bracketed IPv6 address.

#include <string>

namespace kolm {
namespace net {

struct url {
  std::string scheme;  // "http" or "https"
  bool has_user = false;
  bool has_password = false;
  std::string user;      // percent-decoded
  std::string password;  // percent-decoded
  std::string host;      // without brackets
  bool ipv6 = false;     // the host was bracketed
  unsigned int port = 0;
  bool explicit_port = false;
  std::string path;  // from the first "/" on, query included, as given

  unsigned int default_port() const { return scheme == "https" ? 443u : 80u; }
  // host, with brackets for IPv6
  std::string host_text() const;
  // what the Host header carries: the host, then the port when it is not
  // the scheme's default
  std::string authority() const;
  // scheme://[user@]host[:port]path: without the password
  std::string shown() const;
  // scheme://host[:port]path: what goes to a proxy, no user information
  std::string absolute() const;
};

// False with reason in plain words ("no \"/\" after the host", ...).
bool parse_url(const std::string& text, url& u, std::string& reason);

// A redirect's Location, absolute ("https://..."), scheme-relative
// ("//host/..."), absolute-path, query-only or relative to from's folder;
// the result carries no user information.
bool resolve_reference(const url& from, const std::string& location, url& to, std::string& reason);

// The text with the password of its user information taken out, for
// lines and warnings; works on text that does not parse too.
std::string url_without_password(const std::string& text);

// host:port for messages and CONNECT, brackets for IPv6
std::string host_port(const std::string& host, unsigned int port);

}  // namespace net
}  // namespace kolm

#endif
