#include "data/http.hpp"

#include "core/strings.hpp"
#include "core/tmpname.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

namespace kolm {
namespace net {

namespace {

const char s_fetch[] = "kolm::net::http::fetch :";
const char s_get_data[] = "kolm::base_socket::get_data :";
const char s_get_answer[] = "kolm::net::http::get_answer :";

// the largest answer allocated in one step from its announced length
const std::uint64_t s_one_step_max = std::uint64_t(256) << 20;

bool has_control_char(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 32 || c == 127) return true;
  }
  return false;
}

const char* find_bytes(const char* from, const char* end, const char* what, std::size_t n) {
  if (end - from < static_cast<std::ptrdiff_t>(n)) return nullptr;
  return static_cast<const char*>(::memmem(from, static_cast<std::size_t>(end - from), what, n));
}

// Large answers: ask for huge pages, fewer faults on the first touch.
void advise_large(char* p, std::uint64_t n) {
  const std::uintptr_t huge = std::uintptr_t(2) << 20;
  if (n < 4 * huge) return;
  std::uintptr_t b = (reinterpret_cast<std::uintptr_t>(p) + huge - 1) & ~(huge - 1);
  std::uintptr_t e = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(huge - 1);
  if (e > b) ::madvise(reinterpret_cast<void*>(b), e - b, MADV_HUGEPAGE);
}

// The header's length as "%u" reads it (blanks skipped, an optional plus),
// but only when it fits the 32 bits it is read into: a minus sign or a
// longer number would be read as another length.
bool read_length(const std::string& text, unsigned int& value) {
  value = 0;
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) i++;
  if (i < text.size() && text[i] == '+') i++;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  std::uint64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
    v = v * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (v > 0xffffffffu) return false;
  }
  value = static_cast<unsigned int>(v);
  return true;
}

// The temporary file a document goes to, created exclusively beside the
// local file and renamed onto the local name once it is wholly written and
// closed: a failed or cut download never leaves a partial file, and a link
// planted under the local name is replaced, not followed.
class local_file {
 public:
  explicit local_file(const std::string& local) : m_local(local) {}
  ~local_file() { discard(); }
  local_file(const local_file&) = delete;
  local_file& operator=(const local_file&) = delete;

  bool create() {
    std::string::size_type slash = m_local.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : m_local.substr(0, slash + 1);
    int fd = -1;
    if (!kolm::create_tmpfile(dir, ".kolm_http_", ".part", m_temp, &fd)) return false;
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
      ::close(fd);
      ::unlink(m_temp.c_str());
      m_temp.clear();
      return false;
    }
    return true;
  }
  bool write(const char* data, std::size_t size) {
    if (!m_file) return false;
    if (size && std::fwrite(data, size, 1, m_file) != 1) m_ok = false;
    return m_ok;
  }
  // closes and renames; false (and nothing left) when any step failed
  bool commit() {
    if (!m_file) return false;
    if (std::fflush(m_file) != 0) m_ok = false;
    if (std::fclose(m_file) != 0) m_ok = false;
    m_file = nullptr;
    if (m_ok && std::rename(m_temp.c_str(), m_local.c_str()) != 0) m_ok = false;
    if (m_ok) m_temp.clear();
    discard();
    return m_ok;
  }
  void discard() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
  }

 private:
  std::string m_local;
  std::string m_temp;
  FILE* m_file = nullptr;
  bool m_ok = true;
};

}  // namespace

http::~http() {
  host.clear();
  close();
}

// One answer as it arrives: the bytes received, kept in one buffer that
// grows geometrically (copying everything on each block would be quadratic)
// and always keeps one spare byte. With a sink, once the header is complete
// the document goes there block by block and the buffer keeps the head only.
struct http::answer {
  char* data = nullptr;
  std::uint64_t kept = 0;  // bytes in data
  std::uint64_t capacity = 0;
  std::uint64_t size = 0;  // bytes received
  std::uint64_t expected = 4096;
  std::uint64_t request = 4096;
  bool have_length = false;
  std::uint64_t content_length = 0;
  std::uint64_t scan = 0;    // start of the next line to look at
  std::uint64_t search = 0;  // where the blank line may start
  bool have_begin = false;
  std::uint64_t begin = 0;
  local_file* sink = nullptr;
  bool sink_failed = false;
  std::vector<char> block;  // what a sink's blocks are received into

  answer() = default;
  answer(const answer&) = delete;
  answer& operator=(const answer&) = delete;
  ~answer() { delete[] data; }
};

http::step http::receive_block(answer& a) {
  static const char s_content_length[] = "Content-Length: ";
  static const char s_blank_line[] = "\r\n\r\n";

  auto fail = [&]() {
    disconnect();
    delete[] a.data;
    a.data = nullptr;
    a.kept = 0;
    return step::failed;
  };

  if (a.sink && a.have_begin) {
    if (a.block.empty()) a.block.resize(65536);
    const ssize_t n = receive(a.block.data(), static_cast<std::size_t>(a.request));
    if (n < 0) {
      out << s_get_data << " recv : " << serror() << std::endl;
      return fail();
    }
    if (n == 0) {
      out << s_get_data << " recv : returned 0." << std::endl;
      return fail();
    }
    if (verbose) out << s_get_data << " recv : " << n << std::endl;
    const std::uint64_t got = static_cast<std::uint64_t>(n);
    // bytes beyond the announced total are not part of the document
    const std::uint64_t left = a.expected > a.size ? a.expected - a.size : 0;
    if (!a.sink->write(a.block.data(), static_cast<std::size_t>(got < left ? got : left))) {
      a.sink_failed = true;
      return step::failed;
    }
    a.size += got;
  } else {
    std::uint64_t needed = a.kept + a.request + 1;
    if (needed > a.capacity) {
      std::uint64_t want = a.capacity * 2;
      if (a.have_begin) {
        // the whole answer at once when its size is known and sane: no
        // further copies; a larger claim keeps growing with what arrives
        if (a.expected + 1 <= s_one_step_max || want > a.expected + 1) want = a.expected + 1;
      }
      if (want < needed) want = needed;
      char* bigger = new (std::nothrow) char[want];
      if (!bigger) {
        out << s_get_data << " out of memory." << std::endl;
        return fail();
      }
      advise_large(bigger, want);
      if (a.kept) std::memcpy(bigger, a.data, static_cast<std::size_t>(a.kept));
      delete[] a.data;
      a.data = bigger;
      a.capacity = want;
    }

    const ssize_t n = receive(a.data + a.kept, static_cast<std::size_t>(a.request));
    if (n < 0) {
      out << s_get_data << " recv : " << serror() << std::endl;
      return fail();
    }
    if (n == 0) {
      out << s_get_data << " recv : returned 0." << std::endl;
      return fail();
    }
    if (verbose) out << s_get_data << " recv : " << n << std::endl;
    a.kept += static_cast<std::uint64_t>(n);
    a.size += static_cast<std::uint64_t>(n);
    const char* data = a.data;
    const char* end = data + a.kept;

    // Lines end at a CR; one whose CR is still to come waits for the next block.
    while (!a.have_length) {
      const char* line = data + a.scan;
      const char* cr = static_cast<const char*>(std::memchr(line, '\r', static_cast<std::size_t>(end - line)));
      if (!cr) break;
      const char* key = find_bytes(line, cr, s_content_length, sizeof(s_content_length) - 1);
      if (key) {
        unsigned int value = 0;
        if (!read_length(std::string(key + sizeof(s_content_length) - 1, cr), value)) {
          out << s_get_data << " sscanf error." << std::endl;
          return fail();
        }
        if (verbose) out << s_get_data << " found content-length " << value << std::endl;
        a.have_length = true;
        a.content_length = value;
        a.search = static_cast<std::uint64_t>(cr - data);
      }
      a.scan = static_cast<std::uint64_t>(cr - data) + 1;
    }

    if (a.have_length && !a.have_begin) {
      const char* blank = find_bytes(data + a.search, end, s_blank_line, 4);
      if (blank) {
        a.have_begin = true;
        a.begin = static_cast<std::uint64_t>(blank - data) + 4;
        if (verbose)
          out << "kolm::http::get_data :"
              << " begin document found." << std::endl;
        a.expected = a.begin + a.content_length;
      } else if (a.kept >= 3 && a.kept - 3 > a.search) {
        a.search = a.kept - 3;
      }
    }
  }

  if (a.size >= a.expected) {
    if (verbose) out << s_get_data << " finish." << std::endl;
    if (!a.have_begin) {
      out << s_get_data << " finished but begin of document not found." << std::endl;
      return fail();
    }
    return step::complete;
  }
  std::uint64_t left = a.expected - a.size;
  a.request = left > 65536 ? 65536 : left;
  return step::more;
}

bool http::get_data(char*& buffer, std::uint64_t& length, char*& doc_begin) {
  buffer = nullptr;
  length = 0;
  doc_begin = nullptr;
  if (descriptor == -1) return false;
  answer a;
  step s = step::more;
  while (s == step::more) s = receive_block(a);
  if (s != step::complete) return false;
  buffer = a.data;
  length = a.expected;
  doc_begin = a.data + a.begin;
  a.data = nullptr;
  return true;
}

bool http::get_answer(std::string& first_line, char*& buffer, std::uint64_t& length, char*& doc_begin, char*& doc_end) {
  first_line.clear();
  buffer = nullptr;
  length = 0;
  doc_begin = nullptr;
  doc_end = nullptr;
  char* data = nullptr;
  std::uint64_t size = 0;
  char* begin = nullptr;
  if (!get_data(data, size, begin)) {
    out << s_get_answer << " get_data failed." << std::endl;
    return false;
  }
  if (!size) {
    out << s_get_answer << " get nothing from server." << std::endl;
    delete[] data;
    return false;
  }
  if (!begin) {
    out << s_get_answer << " no begin of document." << std::endl;
    delete[] data;
    return false;
  }
  if (verbose) out << "kolm::net::http::get_answer : length " << size << std::endl;
  const char* cr = static_cast<const char*>(std::memchr(data, '\r', static_cast<std::size_t>(size)));
  if (!cr) {
    out << s_get_answer << " first line end not found." << std::endl;
    delete[] data;
    return false;
  }
  char* end = data + size;
  if (end < begin) {
    out << "kolm::http::fetch :"
        << " strange answer end<beg_doc." << std::endl;
    delete[] data;
    return false;
  }
  first_line.assign(data, static_cast<std::size_t>(cr - data));
  buffer = data;
  length = size;
  doc_begin = begin;
  doc_end = end;
  return true;
}

bool http::fetch(const std::string& path, const std::string& local) {
  if (host.empty()) return false;
  // CR or LF in either would let the caller's text add header lines
  if (has_control_char(path)) {
    out << s_fetch << " control character in the path." << std::endl;
    return false;
  }
  if (has_control_char(host)) {
    out << s_fetch << " control character in the host." << std::endl;
    return false;
  }
  if (verbose) out << s_fetch << " fetch " << sout(path) << " to be put in " << sout(local) << "." << std::endl;

  std::string request;
  request.reserve(path.size() + host.size() + 32);
  request += "GET ";
  request += path;
  request += " HTTP/1.1";
  request += "\r\n";
  request += "Host: ";
  request += host;
  request += "\r\n";
  request += "\r\n";
  if (verbose) out << s_fetch << " send_command : " << sout(request) << std::endl;

  if (!send_buffer(request.data(), request.size())) {
    out << s_fetch << " send_buffer failed." << std::endl;
    return false;
  }

  // The header arrives first, into memory; a 200's document then streams
  // to its file block by block, so a fetch's memory does not grow with the
  // document. Any other answer is read whole, as get_answer does, to be shown.
  answer a;
  step s = descriptor == -1 ? step::failed : step::more;
  while (s == step::more && !a.have_begin) s = receive_block(a);
  if (s == step::failed) {
    out << s_get_answer << " get_data failed." << std::endl;
    return false;
  }
  const char* cr = static_cast<const char*>(std::memchr(a.data, '\r', static_cast<std::size_t>(a.begin)));
  std::string first_line(a.data, static_cast<std::size_t>(cr - a.data));  // the length line ends at a CR

  if (first_line == "HTTP/1.1 200 OK") {
    local_file file(local);
    if (!file.create()) {
      out << s_fetch << "can't write local file " << sout(local) << std::endl;
      return false;
    }
    // what came with the header, up to the announced end
    const std::uint64_t head_end = a.kept < a.expected ? a.kept : a.expected;
    bool written = file.write(a.data + a.begin, static_cast<std::size_t>(head_end - a.begin));
    a.sink = &file;
    while (written && s == step::more) s = receive_block(a);
    if (!written || a.sink_failed) {
      out << s_fetch << "can't write local file " << sout(local) << std::endl;
      return false;
    }
    if (s == step::failed) {
      out << s_get_answer << " get_data failed." << std::endl;
      return false;
    }
    if (verbose) {
      out << "kolm::net::http::get_answer : length " << a.expected << std::endl;
      out << s_fetch << " received first line " << sout(first_line) << "." << std::endl;
      out << s_fetch << " OK." << std::endl;
      out << s_fetch << " document length " << a.content_length << std::endl;
    }
    if (!file.commit()) {
      out << s_fetch << "can't write local file " << sout(local) << std::endl;
      return false;
    }
    if (verbose) out << s_fetch << " write local file " << sout(local) << " ok." << std::endl;
    return true;
  }

  while (s == step::more) s = receive_block(a);
  if (s == step::failed) {
    out << s_get_answer << " get_data failed." << std::endl;
    return false;
  }
  if (verbose) {
    out << "kolm::net::http::get_answer : length " << a.expected << std::endl;
    out << s_fetch << " received first line " << sout(first_line) << "." << std::endl;
  }
  a.data[a.expected] = 0;  // the spare byte
  std::string text(a.data + a.begin);
  if (first_line == "HTTP/1.1 301 Moved Permanently") {
    out << s_fetch << " received a 301 message."
        << " Document " << sout(path) << " moved." << std::endl;
  } else if (first_line == "HTTP/1.1 404 Not Found") {
    out << s_fetch << " received a 404 message."
        << " Document " << sout(path) << " not found." << std::endl;
  } else if (first_line == "HTTP/1.1 400 Bad Request") {
    out << s_fetch << " received a 400 message."
        << " " << sout(path) << " is a bad request." << std::endl;
  } else {
    out << s_fetch << " first line " << sout(first_line) << " not treated." << std::endl;
  }
  out << s_fetch << " full message :" << std::endl;
  out << text << std::endl;
  return false;
}

}  // namespace net
}  // namespace kolm
