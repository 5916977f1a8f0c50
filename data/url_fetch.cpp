#include "data/url_fetch.hpp"

#include "data/http.hpp"

namespace kolm {
namespace net {

namespace {

// first version: http://host/path on port 80 through the plain client
bool split_url(const std::string& url, std::string& host, std::string& path) {
  static const std::string s_http("http://");
  if (url.compare(0, s_http.size(), s_http) != 0) return false;
  std::string::size_type slash = url.find('/', s_http.size());
  if (slash == std::string::npos) return false;
  host = url.substr(s_http.size(), slash - s_http.size());
  path = url.substr(slash);
  return true;
}

}  // namespace

bool fetch_url(std::ostream& out, bool verbose, const fetch_request& request, fetch_result& result) {
  result = fetch_result();
  result.shown_url = request.url;
  std::string host, path;
  if (!split_url(request.url, host, path)) {
    result.failed = fetch_result::failure::parse;
    result.reason = "not an http URL with a path";
    return false;
  }
  http client(out, verbose);
  client.set_wait_ms(request.wait_ms);
  if (!client.connect(host, 80, request.connect_retries, request.retry_wait_ms / 1000)) {
    result.failed = fetch_result::failure::start;
    result.reason = "cannot connect to " + host + ":80";
    return false;
  }
  client.host = host;
  client.set_deadline_ms(request.deadline_ms);
  if (!client.fetch(path, request.local)) {
    result.failed = fetch_result::failure::fetch;
    result.reason = "the download failed";
    return false;
  }
  result.status = 200;
  return true;
}

}  // namespace net
}  // namespace kolm
