// Any text as a URL, as a redirect's Location against a parsed URL, and as
// a no_proxy list: the parser either refuses it with a reason or gives a
// URL whose parts hold what the grammar allows.

#include "data/proxy.hpp"
#include "data/url.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kolm::net::url u;
  std::string reason;
  if (kolm::net::parse_url(text, u, reason)) {
    if (u.host.empty() || u.port < 1 || u.port > 65535 || u.path.empty() || u.path[0] != '/') std::abort();
    if (u.scheme != "http" && u.scheme != "https") std::abort();
    // what is shown never carries the password
    std::string shown = kolm::net::url_without_password(text);
    shown = shown.substr(0, shown.find('/', shown.find("://") + 3));
    const std::size_t at = shown.rfind('@');
    const std::size_t colon = shown.find(':', shown.find("://") + 3);
    if (u.has_password && at != std::string::npos && colon < at) std::abort();
    // what a proxy and the Host header get parses again to the same place
    kolm::net::url again;
    if (!kolm::net::parse_url(u.absolute(), again, reason)) std::abort();
    if (again.host != u.host || again.port != u.port || again.path != u.path) std::abort();
    kolm::net::url to;
    kolm::net::resolve_reference(u, text.substr(text.size() / 2), to, reason);
  } else if (reason.empty()) {
    std::abort();
  }
  kolm::net::url base;
  if (kolm::net::parse_url("http://user:pw@status.example:81/dir/img.png?q", base, reason)) {
    kolm::net::url to;
    if (kolm::net::resolve_reference(base, text, to, reason) && (to.has_user || to.has_password)) std::abort();
  }
  kolm::net::no_proxy_matches(text, "status.example");
  kolm::net::no_proxy_matches("example,.org", text);
  return 0;
}
