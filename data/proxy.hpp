#ifndef KOLM_DATA_PROXY_HPP
#define KOLM_DATA_PROXY_HPP

// Which proxy a URL goes through, by curl's rule: http_proxy (lower case
// only) for http, https_proxy or HTTPS_PROXY for https, and no proxy for the
// hosts that no_proxy or NO_PROXY lists.

#include "data/url.hpp"

#include <string>

namespace kolm {
namespace net {

struct proxy_choice {
  bool use = false;
  std::string host;
  unsigned int port = 1080;
  std::string authorization;  // Proxy-Authorization value from its user information, or empty
  std::string shown;          // host:port, for lines
};

// no_proxy's rule: a comma-separated list of host names and domain
// suffixes (with or without a leading dot), matched without case and
// without a port; "*" matches every host.
bool no_proxy_matches(const std::string& list, const std::string& host);

// The proxy for target from the environment; false with reason when the
// proxy setting does not parse.
bool choose_proxy(const url& target, proxy_choice& choice, std::string& reason);

// RFC 4648 base64, for Basic credentials
std::string base64(const std::string& bytes);

}  // namespace net
}  // namespace kolm

#endif
