#ifndef KOLM_DATA_HTTP_HPP
#define KOLM_DATA_HTTP_HPP

// One HTTP/1.1 GET into a local file. The request carries Host, User-Agent
// and "Connection: close", and where given Authorization and the
// validators of a conditional request. The answer's header is read as
// fields within its first 4096 bytes; the body is framed by its
// Content-Length, by chunks, or by the close of the connection. Any 200 of
// HTTP/1.0 or 1.1 is a success. The bytes go through a transport: the bare
// socket, or a TLS session set by the caller.

#include "data/inet_socket.hpp"
#include "data/transport.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kolm {
namespace net {

class http : public inet_socket {
 public:
  // What one exchange sends beyond the plain request, and its bounds.
  struct options {
    std::string target;               // the request target when not the path (absolute form through a proxy)
    std::string authorization;        // the header's value, never shown
    std::string proxy_authorization;  // the same, for a proxy
    std::string if_none_match;
    std::string if_modified_since;
    std::uint64_t max_bytes = std::uint64_t(256) << 20;  // larger bodies fail
    // a redirect with a Location is handed back (true) for the caller to follow
    bool follow_redirects = false;
    std::function<void(std::uint64_t received, std::uint64_t total)> progress;
  };
  // What the exchange found.
  struct outcome {
    int status = 0;
    std::string status_line;
    std::string phrase;
    std::string location;
    std::string etag;
    std::string last_modified;
    std::string content_type;
    std::uint64_t length = 0;  // bytes written
    std::uint64_t hash = 0;    // of those bytes
    std::string reason;        // a failure in plain words
    bool cancelled = false;
    bool timed_out = false;
  };

 public:
  void disconnect() override;
  ~http() override;

 public:
  http(std::ostream& out, bool verbose) : inet_socket(out, verbose) {}

  // path as it goes on the request line ("/..."). True when the status was
  // 200 and the file holds exactly the document. The document streams to a
  // private temporary file beside the local one, renamed onto it once
  // complete: on failure nothing is left and an existing file is kept.
  bool fetch(const std::string& path, const std::string& local);
  // The same with options. Also true, with nothing written, for a 304 to a
  // conditional request and, with follow_redirects, for a redirect that
  // names a Location (outcome.status tells).
  bool fetch(const std::string& path, const std::string& local, const options& opts, outcome& result);

  // The whole answer, the header as received then the decoded document;
  // the caller owns buffer (delete[]). It has one spare byte after length.
  bool get_answer(std::string& first_line, char*& buffer, std::uint64_t& length, char*& doc_begin, char*& doc_end);
  bool get_data(char*& buffer, std::uint64_t& length, char*& doc_begin);

  // Asks the proxy this socket is connected to for a tunnel to authority
  // (host:port): true once it answered 200; reason otherwise.
  bool tunnel(const std::string& authority, const std::string& proxy_authorization, std::string& reason);

  // The transport the exchange goes through (a TLS session over this
  // socket's descriptor); null for the bare socket. It goes before the
  // descriptor is closed.
  void set_transport(std::unique_ptr<transport> t) { m_transport = std::move(t); }
  // closes the transport, then the socket
  void close();

  // the longest answer header
  static std::size_t max_head() { return 4096; }

  // the statuses the client tells apart
  static constexpr int status_switching_protocols = 101;
  static constexpr int status_ok = 200;
  static constexpr int status_no_content = 204;
  static constexpr int status_moved_permanently = 301;
  static constexpr int status_found = 302;
  static constexpr int status_see_other = 303;
  static constexpr int status_not_modified = 304;
  static constexpr int status_temporary_redirect = 307;
  static constexpr int status_permanent_redirect = 308;
  static constexpr int status_bad_request = 400;
  static constexpr int status_not_found = 404;

 public:
  std::string host;

 private:
  struct reader;
  std::unique_ptr<transport> m_transport;
};

}  // namespace net
}  // namespace kolm

#endif
