/*
 * Works out the framing of an HTTP answer from bytes already in memory. head_end tells where the
 * header stops; parse_head cuts that header into lines, fills the status and the fields, and from
 * these picks how the body ends. For a chunked body, chunk_decoder is a state machine: feed passes
 * data to the sink and framing bytes to frame_byte, and m_part carries the position from one piece
 * to the next. stream_hash works apart from both, and holds back an unfinished word between calls
 * so that cuts do not change its value.
 */
#include "data/http_framing.hpp"

#include <cstring>

namespace kolm {
namespace net {

namespace {

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); i++) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// digits only, 64 bits, checked
bool read_u64(const std::string& text, std::uint64_t& value) {
  value = 0;
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_digit(c)) return false;
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, since unsigned arithmetic would wrap silently. With value
    // 1844674407370955161 a next digit 5 passes and gives exactly UINT64_MAX; a 6 lowers the limit
    // to 1844674407370955160 and fails.
    if (value > (UINT64_MAX - d) / 10) return false;
    value = value * 10 + d;
  }
  return true;
}

void parse_status(const std::string& line, answer_head& head) {
  // Kept before the checks, so a line of another shape can still be shown while version_minor
  // stays -1 and status 0.
  head.status_line = line;
  // HTTP/1.x SP 3DIGIT [SP phrase]
  if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || (line[7] != '0' && line[7] != '1') || line[8] != ' ' ||
      !is_digit(line[9]) || !is_digit(line[10]) || !is_digit(line[11]))
    return;
  // A fourth digit is refused here: "HTTP/1.1 2000" has a 0 where the space must be.
  if (line.size() > 12 && line[12] != ' ') return;
  head.version_minor = line[7] - '0';
  head.status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
  // Index 13 is past the space, so "HTTP/1.1 200" with or without a trailing space gives an empty
  // phrase.
  head.phrase = line.size() > 13 ? line.substr(13) : std::string();
}

}  // namespace

std::string lower_ascii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string trim_blanks(const std::string& s, const char* blanks) {
  const std::string::size_type b = s.find_first_not_of(blanks);
  // Text of blanks alone ends here; below, find_last_not_of is sure to find something, at b or
  // later.
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// An absent field and one sent with an empty value both give an empty string; has_field tells them
// apart.
std::string answer_head::field(const std::string& name) const {
  for (const auto& f : fields) {
    if (same_name(f.first, name)) return f.second;
  }
  return std::string();
}

bool answer_head::has_field(const std::string& name) const {
  for (const auto& f : fields) {
    if (same_name(f.first, name)) return true;
  }
  return false;
}

std::size_t head_end(const char* data, std::size_t size) {
  std::size_t line = 0;
  for (std::size_t i = 0; i < size; i++) {
    if (data[i] != '\n') continue;
    std::size_t len = i - line;
    if (len && data[i - 1] == '\r') len--;
    // An empty line at the very start does not count, as line is still 0 there. For A CR LF CR LF,
    // the LF at 2 moves line to 3, the LF at 4 leaves length 0 once its CR is taken off, and 5 is
    // returned.
    if (len == 0 && line > 0) return i + 1;
    line = i + 1;
  }
  return 0;
}

namespace {

// lines ended by CR LF or LF, trailing empty ones dropped
std::vector<std::string> head_lines(const char* data, std::size_t size) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= size; i++) {
    // The extra turn at i == size ends a last line that has no LF; testing i first keeps
    // data[size] from being read.
    if (i == size || data[i] == '\n') {
      std::size_t len = i - start;
      if (len && data[start + len - 1] == '\r') len--;
      if (i < size || len) lines.emplace_back(data + start, len);
      start = i + 1;
    }
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void parse_fields(const std::vector<std::string>& lines, answer_head& head) {
  for (std::size_t i = 1; i < lines.size(); i++) {
    const std::string& l = lines[i];
    if (l.empty()) break;
    if (l[0] == ' ' || l[0] == '\t') {
      // an old folded continuation: part of the field before
      if (!head.fields.empty())
        head.fields.back().second = trim_blanks(head.fields.back().second + " " + trim_blanks(l));
      continue;
    }
    std::size_t colon = l.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    std::string name = l.substr(0, colon);
    // A blank in or after the name drops the line: "Content-Length : 5" does not become a field,
    // so parse_head takes no length from it.
    if (name.find_first_of(" \t") != std::string::npos) continue;
    head.fields.emplace_back(name, trim_blanks(l.substr(colon + 1)));
  }
}

// one Content-Length field; every one must give the same number
head_error add_length(const std::string& value, bool& have_length, answer_head& head, std::string& why) {
  std::uint64_t v = 0;
  if (!read_u64(value, v)) {
    why = "bad Content-Length " + value;
    return head_error::bad_length;
  }
  // Repeats of the same number pass. A list such as "5, 5" has already failed in read_u64, because
  // a comma is not a digit.
  if (have_length && v != head.content_length) {
    why = "differing Content-Length fields";
    return head_error::bad_length;
  }
  have_length = true;
  head.content_length = v;
  return head_error::none;
}

// one Transfer-Encoding field: only chunked, once
head_error add_codings(const std::string& value, bool& chunked, std::string& why) {
  std::string codings = lower_ascii(value);
  std::size_t b = 0;
  // With <= an empty value or a trailing comma yields one empty item, which is skipped, and b then
  // steps past the end.
  while (b <= codings.size()) {
    std::size_t e = codings.find(',', b);
    if (e == std::string::npos) e = codings.size();
    std::string c = trim_blanks(codings.substr(b, e - b));
    if (!c.empty()) {
      // The flag belongs to parse_head and lives across fields, so a second chunked fails whether
      // it comes in the same field or in a later one.
      if (c != "chunked" || chunked) {
        why = "transfer coding " + value + " not supported";
        return head_error::bad_coding;
      }
      chunked = true;
    }
    b = e + 1;
  }
  return head_error::none;
}

}  // namespace

head_error parse_head(const char* data, std::size_t size, answer_head& head, std::string& why) {
  // Nothing stays from an earlier answer. After an error return the parsed fields remain in head,
  // and body is still close.
  head = answer_head();
  why.clear();
  const std::vector<std::string> lines = head_lines(data, size);
  if (lines.empty()) return head_error::none;
  parse_status(lines[0], head);
  parse_fields(lines, head);

  bool have_length = false;
  bool chunked = false;
  for (const auto& f : head.fields) {
    head_error e = head_error::none;
    if (same_name(f.first, "Content-Length")) {
      e = add_length(f.second, have_length, head, why);
    } else if (same_name(f.first, "Transfer-Encoding")) {
      e = add_codings(f.second, chunked, why);
    }
    if (e != head_error::none) return e;
  }
  // Chunked outranks a length when both were sent. content_length keeps its number even then, so
  // look at body before using it.
  if (chunked) {
    head.body = answer_head::framing::chunked;
  } else if (have_length) {
    head.body = answer_head::framing::length;
  } else {
    head.body = answer_head::framing::close;
  }
  return head_error::none;
}

// ------------------------------------------------------------ stream_hash

void stream_hash::mix(std::uint64_t w) {
  // Odd multipliers, the xor-shift and the rotation (27 + 37 = 64 bits) can each be undone, so for
  // a given word two different states stay different.
  w *= 0xff51afd7ed558ccdull;
  w ^= w >> 32;
  m_state ^= w;
  m_state = (m_state << 27 | m_state >> 37) * 0x9fb21c651e98df25ull + 0x27d4eb2f165667c5ull;
}

void stream_hash::add(const char* data, std::size_t size) {
  m_count += size;
  // Between calls m_tail holds 0 to 7 bytes. After 3 bytes, a piece of 10 gives 5 to complete the
  // word and leaves 5 in the tail: the same words as 13 bytes at once.
  if (m_tail_size) {
    while (m_tail_size < 8 && size) {
      m_tail[m_tail_size++] = static_cast<unsigned char>(*data++);
      size--;
    }
    if (m_tail_size < 8) return;
    std::uint64_t w;
    std::memcpy(&w, m_tail, 8);
    mix(w);
    m_tail_size = 0;
  }
  while (size >= 8) {
    std::uint64_t w;
    // Copied rather than read through a cast pointer, because data may have any alignment.
    std::memcpy(&w, data, 8);
    mix(w);
    data += 8;
    size -= 8;
  }
  while (size) {
    m_tail[m_tail_size++] = static_cast<unsigned char>(*data++);
    size--;
  }
}

std::uint64_t stream_hash::value() const {
  // Finishing happens on a copy, so add can go on after the value was read.
  stream_hash h = *this;
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < h.m_tail_size; i++) w |= static_cast<std::uint64_t>(h.m_tail[i]) << (8 * i);
  // The byte count tells apart tails that differ in trailing zero bytes: "a" and "a" plus a zero
  // byte give the same w, but counts 1 and 2 put in 8 and 16.
  h.mix(w ^ (m_count << 3));
  std::uint64_t v = h.m_state;
  v ^= v >> 33;
  v *= 0xc4ceb9fe1a85ec53ull;
  v ^= v >> 33;
  return v;
}

// ---------------------------------------------------------- chunk_decoder

namespace {

const unsigned int s_max_size_digits = 15;  // a size in hex fits 60 bits
const std::size_t s_max_extension = 4096;   // bytes of one size line's extensions
const std::size_t s_max_trailers = 65536;   // bytes of all trailers

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// feed handles data and end itself before it calls this, so those two cases just complete the
// switch.
bool chunk_decoder::frame_byte(char c) {
  switch (m_part) {
    case part::size: return size_byte(c);
    case part::extension: return extension_byte(c);
    case part::size_lf: return c == '\n' ? size_line_end() : bad("bad chunk size line");
    case part::data_cr: return data_cr_byte(c);
    case part::data_lf:
      if (c != '\n') return bad("chunk longer than its size");
      next_chunk();
      return true;
    case part::trailer: return trailer_byte(c);
    case part::trailer_lf: return trailer_lf_byte(c);
    case part::data:
    case part::end: return true;
  }
  return true;
}

bool chunk_decoder::bad(const char* why) {
  m_error = why;
  return false;
}

bool chunk_decoder::size_byte(char c) {
  const int v = hex_digit(c);
  if (v >= 0) {
    // Leading zeros count too. Within 15 digits m_left stays below 2^60, so the next line cannot
    // overflow; "1a" goes from 1 to 1 * 16 + 10 = 26.
    if (++m_digits > s_max_size_digits) return bad("chunk size too large");
    m_left = m_left * 16 + static_cast<std::uint64_t>(v);
    return true;
  }
  if (!m_digits) return bad("bad chunk size");
  if (c == ';' || c == ' ' || c == '\t') {
    m_part = part::extension;
    m_line = 0;
    return true;
  }
  if (c == '\r') {
    m_part = part::size_lf;
    return true;
  }
  if (c == '\n') return size_line_end();
  return bad("bad chunk size");
}

bool chunk_decoder::extension_byte(char c) {
  if (++m_line > s_max_extension) return bad("chunk extension too long");
  // After CR the size_lf part accepts nothing but LF, while a bare LF ends the line at once.
  if (c == '\r') m_part = part::size_lf;
  if (c == '\n') return size_line_end();
  return true;
}

// the data's end: CR LF, or a bare LF
bool chunk_decoder::data_cr_byte(char c) {
  if (c == '\r') {
    m_part = part::data_lf;
    return true;
  }
  if (c == '\n') {
    next_chunk();
    return true;
  }
  return bad("chunk longer than its size");
}

bool chunk_decoder::trailer_byte(char c) {
  // This total is not reset at a line's end as m_line is, so many short lines meet the limit just
  // as one long line does.
  if (++m_trailers > s_max_trailers) return bad("trailers too long");
  if (c == '\r') {
    m_part = part::trailer_lf;
    return true;
  }
  if (c == '\n') {
    trailer_line_end();
    return true;
  }
  m_line++;
  return true;
}

bool chunk_decoder::trailer_lf_byte(char c) {
  if (c != '\n') return bad("bad trailer line");
  // Must come before trailer_line_end, which may set end; the other way round, end would be
  // overwritten.
  m_part = part::trailer;
  trailer_line_end();
  return true;
}

// an empty line ends the trailers, and the body
void chunk_decoder::trailer_line_end() {
  if (m_line == 0) {
    m_part = part::end;
    return;
  }
  m_line = 0;
}

void chunk_decoder::next_chunk() {
  m_part = part::size;
  m_left = 0;
  // Without this the digits of successive chunks would add up and run into the digit limit.
  m_digits = 0;
}

// size 0 is the last chunk: trailers follow
bool chunk_decoder::size_line_end() {
  if (m_left == 0) {
    m_part = part::trailer;
    // An extension on the size line leaves its length in m_line; if that were kept, an empty line
    // right after it would not count as empty.
    m_line = 0;
  } else {
    m_part = part::data;
  }
  return true;
}

}  // namespace net
}  // namespace kolm
