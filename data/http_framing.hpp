#ifndef KOLM_DATA_HTTP_FRAMING_HPP
#define KOLM_DATA_HTTP_FRAMING_HPP

// What the HTTP client reads an answer with, apart from any socket: the
// header as fields, the body's framing (length, chunks or close) and the
// hash that tells an unchanged document.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kolm {
namespace net {

struct answer_head {
  std::string status_line;
  int version_minor = -1;  // HTTP/1.x; -1 when the line is not an HTTP/1.0 or 1.1 status line
  int status = 0;
  std::string phrase;
  std::vector<std::pair<std::string, std::string>> fields;  // names as sent, values trimmed

  enum class framing { length, chunked, close };
  framing body = framing::close;
  std::uint64_t content_length = 0;

  // the value of the first field of that name (any case), or empty
  std::string field(const std::string& name) const;
  bool has_field(const std::string& name) const;
};

// ASCII text of headers, settings and files: letters in lower case; the
// text without the blanks around it
std::string lower_ascii(std::string s);
std::string trim_blanks(const std::string& s, const char* blanks = " \t");

enum class head_error { none, bad_length, bad_coding };

// Parses the header (status line and fields, without the blank line),
// lines ended by CR LF or LF. Content-Length is digits only and fits 64
// bits; differing duplicates and lists are bad_length. Transfer-Encoding
// other than chunked alone is bad_coding. The status line itself never
// fails here: version_minor tells.
head_error parse_head(const char* data, std::size_t size, answer_head& head, std::string& why);

// Where the header ends: the index after its blank line, or 0 while it has
// not arrived in size bytes.
std::size_t head_end(const char* data, std::size_t size);

// A fast 64-bit hash of a byte stream fed in pieces of any size; the same
// bytes give the same value however they were cut.
class stream_hash {
 public:
  void add(const char* data, std::size_t size);
  std::uint64_t value() const;

 private:
  void mix(std::uint64_t word);
  std::uint64_t m_state = 0x9e3779b97f4a7c15ull;
  std::uint64_t m_count = 0;
  unsigned char m_tail[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  std::size_t m_tail_size = 0;
};

// Decodes a chunked body fed in pieces: sizes in hex (at most 15 digits),
// extensions ignored, trailers skipped. feed hands each piece of data to
// the sink (a callable taking const char*, std::size_t and returning false
// to stop) and says whether more is wanted.
class chunk_decoder {
 public:
  enum class state { more, done, bad, stopped };
  template <class Sink>
  state feed(const char* data, std::size_t size, std::size_t& used, Sink&& sink);
  const std::string& error() const { return m_error; }

 private:
  enum class part { size, extension, size_lf, data, data_cr, data_lf, trailer, trailer_lf, end };
  // one byte of framing (not of data), by the part it belongs to
  bool frame_byte(char c);
  bool size_byte(char c);
  bool extension_byte(char c);
  bool data_cr_byte(char c);
  bool trailer_byte(char c);
  bool trailer_lf_byte(char c);
  void trailer_line_end();
  void next_chunk();
  bool size_line_end();
  bool bad(const char* why);
  part m_part = part::size;
  std::uint64_t m_left = 0;
  unsigned int m_digits = 0;
  std::size_t m_line = 0;      // bytes of the current size or trailer line
  std::size_t m_trailers = 0;  // bytes of all trailers
  std::string m_error;
};

template <class Sink>
chunk_decoder::state chunk_decoder::feed(const char* data, std::size_t size, std::size_t& used, Sink&& sink) {
  used = 0;
  while (used < size) {
    if (m_part == part::end) return state::done;
    if (m_part == part::data) {
      std::size_t n = size - used;
      if (static_cast<std::uint64_t>(n) > m_left) n = static_cast<std::size_t>(m_left);
      if (!sink(data + used, n)) {
        used += n;
        return state::stopped;
      }
      used += n;
      m_left -= n;
      if (!m_left) m_part = part::data_cr;
      continue;
    }
    if (!frame_byte(data[used++])) return state::bad;
  }
  return m_part == part::end ? state::done : state::more;
}

}  // namespace net
}  // namespace kolm

#endif
