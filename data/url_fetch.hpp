#ifndef KOLM_DATA_URL_FETCH_HPP
#define KOLM_DATA_URL_FETCH_HPP

// One GET of a URL into a local file, the whole road: parsing, the name
// lookup, connecting (with the retries on a refused connection), TLS,
// proxies, redirects, credentials and conditional requests. It blocks, so
// callers that keep a window alive run it on a worker thread and cancel it
// through a descriptor.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace kolm {
namespace net {

struct fetch_request {
  std::string url;                                     // http:// or https://
  std::string local;                                   // the body goes here, renamed onto it once whole
  std::string ca_file;                                 // extra PEM bundle of trusted certificates, or empty
  std::string auth_file;                               // one line "user:password" or "Bearer TOKEN", or empty
  std::uint64_t max_bytes = std::uint64_t(256) << 20;  // larger bodies fail
  unsigned int deadline_ms = 30000;                    // the whole fetch, retries and redirects included
  unsigned int wait_ms = 10000;                        // each wait for the peer
  unsigned int connect_retries = 10;                   // rounds after the first in which every address refused
  unsigned int retry_wait_ms = 1000;                   // between such rounds
  // validators of the document already held; sent when not empty
  std::string etag;
  std::string last_modified;
  int cancel_fd = -1;  // readable: abandon at once, nothing left behind
  // called from the fetching thread as the body arrives; total 0 when unknown
  std::function<void(std::uint64_t received, std::uint64_t total)> progress;
};

struct fetch_result {
  // which of the refresh's warnings a failure gives
  enum class failure { none, parse, start, fetch };
  failure failed = failure::none;
  bool cancelled = false;
  bool not_modified = false;  // a 304: nothing was written
  int status = 0;             // of the last answer
  std::string reason;         // a failure in plain words, without secrets
  std::string content_type;
  std::string etag;
  std::string last_modified;
  std::uint64_t length = 0;     // bytes written to local
  std::uint64_t body_hash = 0;  // of those bytes, to tell an unchanged document
  std::string shown_url;        // the URL without its password, for lines and warnings
};

// True when local holds the document, or on a 304 (not_modified). Every
// failure leaves no file and fills result.failed and result.reason.
bool fetch_url(std::ostream& out, bool verbose, const fetch_request& request, fetch_result& result);

}  // namespace net
}  // namespace kolm

#endif
