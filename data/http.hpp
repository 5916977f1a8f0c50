#ifndef KOLM_DATA_HTTP_HPP
#define KOLM_DATA_HTTP_HPP

// One HTTP/1.1 GET into a local file: a Host header and nothing else, an
// answer header within the first 4096 bytes, the status line compared as a
// whole, the body read to its Content-Length. No redirect, no chunks.

#include "data/inet_socket.hpp"

#include <cstdint>
#include <string>

namespace kolm {
namespace net {

class http : public inet_socket {
 public:
  ~http() override;

 public:
  http(std::ostream& out, bool verbose) : inet_socket(out, verbose) {}

  // path as it goes on the request line ("/..."). True when the status was
  // "HTTP/1.1 200 OK" and the file holds exactly the document. The document
  // streams to a private temporary file beside the local one, renamed onto
  // it once complete: on failure nothing is left and an existing file is
  // kept. Only another status's answer is held in memory, to be shown.
  bool fetch(const std::string& path, const std::string& local);

  // The whole answer; the caller owns buffer (delete[]). It has one spare
  // byte after length.
  bool get_answer(std::string& first_line, char*& buffer, std::uint64_t& length, char*& doc_begin, char*& doc_end);
  bool get_data(char*& buffer, std::uint64_t& length, char*& doc_begin);

 public:
  std::string host;

 private:
  struct answer;
  enum class step { failed, more, complete };
  // one receive more of the answer; failed after the lines are written
  step receive_block(answer& a);
};

}  // namespace net
}  // namespace kolm

#endif
