/*
 * Picks the proxy for a URL from environment variables and builds the credentials to send to it.
 * choose_proxy takes the setting for the target's scheme, lets no_proxy_matches veto it by host,
 * then normalises and parses what remains. It returns true with choice.use false for a direct
 * connection, so callers must look at both the result and that flag.
 */
#include "data/proxy.hpp"

#include "data/http_framing.hpp"

#include <cstdlib>

namespace kolm {
namespace net {

namespace {

// the first of the variables that is set and not empty
std::string env(const char* first, const char* second) {
  for (const char* name : {first, second}) {
    // A null name stands for no second variable; one that is set but empty falls through to the
    // next.
    if (!name) continue;
    const char* v = std::getenv(name);
    if (v && *v) return v;
  }
  return std::string();
}

// an entry without its port and brackets
std::string entry_host(std::string e) {
  if (!e.empty() && e[0] == '[') {
    std::string::size_type close = e.find(']');
    return close == std::string::npos ? e.substr(1) : e.substr(1, close - 1);
  }
  // A single colon introduces a port, while two or more mean a bare IPv6 address, which stays
  // whole: "host:80" gives "host", "::1" is unchanged.
  std::string::size_type colon = e.find(':');
  if (colon != std::string::npos && e.find(':', colon + 1) == std::string::npos) e.erase(colon);
  return e;
}

}  // namespace

std::string base64(const std::string& bytes) {
  static const char s_table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += s_table[v >> 18 & 63];
    out += s_table[v >> 12 & 63];
    out += s_table[v >> 6 & 63];
    out += s_table[v & 63];
  }
  // One byte left over gives two characters and "==", two give three and "=": "M" becomes "TQ=="
  // and "Ma" becomes "TWE=".
  if (i + 1 == bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += s_table[v >> 18 & 63];
    out += s_table[v >> 12 & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += s_table[v >> 18 & 63];
    out += s_table[v >> 12 & 63];
    out += s_table[v >> 6 & 63];
    out += '=';
  }
  return out;
}

bool no_proxy_matches(const std::string& list, const std::string& host) {
  const std::string h = lower_ascii(host);
  std::string::size_type b = 0;
  while (b <= list.size()) {
    std::string::size_type e = list.find_first_of(", ", b);
    if (e == std::string::npos) e = list.size();
    std::string item = lower_ascii(trim_blanks(list.substr(b, e - b)));
    b = e + 1;
    if (item.empty()) continue;
    if (item == "*") return true;
    item = entry_host(item);
    while (!item.empty() && item[0] == '.') item.erase(0, 1);
    while (!item.empty() && item.back() == '.') item.pop_back();
    if (item.empty()) continue;
    if (h == item) return true;
    if (h.size() > item.size() && h.compare(h.size() - item.size(), item.size(), item) == 0 &&
        h[h.size() - item.size() - 1] == '.')
      return true;
  }
  return false;
}

bool choose_proxy(const url& target, proxy_choice& choice, std::string& reason) {
  // Resetting first means that each early return, failures included, leaves use false and no
  // values from an earlier call.
  choice = proxy_choice();
  std::string setting = target.scheme == "https" ? env("https_proxy", "HTTPS_PROXY") : env("http_proxy", nullptr);
  setting = trim_blanks(setting);
  if (setting.empty()) return true;
  if (no_proxy_matches(env("no_proxy", "NO_PROXY"), target.host)) return true;
  // a proxy given without a scheme is an http one, as curl takes it
  if (setting.find("://") == std::string::npos) setting = "http://" + setting;
  if (setting.compare(0, 7, "http://") != 0) {
    reason = "proxy " + url_without_password(setting) + " is not an http:// proxy";
    return false;
  }
  std::string::size_type start = 7;
  std::string::size_type slash = setting.find('/', start);
  if (slash == std::string::npos) setting += "/";
  url p;
  std::string why;
  if (!parse_url(setting, p, why)) {
    reason = "proxy " + url_without_password(setting) + " does not parse (" + why + ")";
    return false;
  }
  choice.use = true;
  choice.host = p.host;
  // Without an explicit port 1080 applies, not the port 80 usual for http URLs.
  choice.port = p.explicit_port ? p.port : 1080;
  if (p.has_user) choice.authorization = "Basic " + base64(p.user + ":" + p.password);
  choice.shown = host_port(p.host, choice.port);
  return true;
}

}  // namespace net
}  // namespace kolm
