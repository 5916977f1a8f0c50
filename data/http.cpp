#include "data/http.hpp"

#include "core/strings.hpp"
#include "core/tmpname.hpp"

#include <cstdio>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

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

// Writes the document under a temporary name created exclusively beside the
// local file and renames it onto the local name once it is wholly written and
// closed: a failed or cut download never leaves a partial file, and a link
// planted under the local name is replaced, not followed.
bool write_local(const std::string& local, const char* data, std::uint64_t size) {
  std::string::size_type slash = local.rfind('/');
  std::string dir = slash == std::string::npos ? std::string(".") : local.substr(0, slash + 1);
  std::string temp;
  int fd = -1;
  if (!kolm::create_tmpfile(dir, ".kolm_http_", ".part", temp, &fd)) return false;
  FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  bool ok = true;
  if (size && std::fwrite(data, static_cast<std::size_t>(size), 1, file) != 1) ok = false;
  if (std::fflush(file) != 0) ok = false;
  if (std::fclose(file) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), local.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

http::~http() {
  host.clear();
  close();
}

bool http::get_data(char*& buffer, std::uint64_t& length, char*& doc_begin) {
  buffer = nullptr;
  length = 0;
  doc_begin = nullptr;
  if (descriptor == -1) return false;

  static const char s_content_length[] = "Content-Length: ";
  static const char s_blank_line[] = "\r\n\r\n";

  // Received bytes go straight into the answer, which grows geometrically
  // (copying everything on each block would be quadratic) and always keeps
  // one spare byte after the bytes received.
  char* data = nullptr;
  std::uint64_t size = 0;
  std::uint64_t capacity = 0;

  std::uint64_t expected = 4096;
  std::uint64_t request = 4096;
  bool have_length = false;
  std::uint64_t content_length = 0;
  std::uint64_t scan = 0;     // start of the next line to look at
  std::uint64_t search = 0;   // where the blank line may start
  bool have_begin = false;
  std::uint64_t begin = 0;

  auto fail = [&]() {
    disconnect();
    delete[] data;
    return false;
  };

  while (true) {
    std::uint64_t needed = size + request + 1;
    if (needed > capacity) {
      std::uint64_t want = capacity * 2;
      if (have_begin) {
        // the whole answer at once when its size is known and sane: no
        // further copies; a larger claim keeps growing with what arrives
        if (expected + 1 <= s_one_step_max || want > expected + 1) want = expected + 1;
      }
      if (want < needed) want = needed;
      char* bigger = new (std::nothrow) char[want];
      if (!bigger) {
        out << s_get_data << " out of memory." << std::endl;
        return fail();
      }
      advise_large(bigger, want);
      if (size) std::memcpy(bigger, data, size);
      delete[] data;
      data = bigger;
      capacity = want;
    }

    const ssize_t n = receive(data + size, static_cast<std::size_t>(request));
    if (n < 0) {
      out << s_get_data << " recv : " << serror() << std::endl;
      return fail();
    }
    if (n == 0) {
      out << s_get_data << " recv : returned 0." << std::endl;
      return fail();
    }
    if (verbose) out << s_get_data << " recv : " << n << std::endl;
    size += static_cast<std::uint64_t>(n);
    const char* end = data + size;

    // Lines end at a CR; one whose CR is still to come waits for the next block.
    while (!have_length) {
      const char* line = data + scan;
      const char* cr = static_cast<const char*>(std::memchr(line, '\r', static_cast<std::size_t>(end - line)));
      if (!cr) break;
      const char* key = find_bytes(line, cr, s_content_length, sizeof(s_content_length) - 1);
      if (key) {
        std::string rest(key + sizeof(s_content_length) - 1, cr);
        unsigned int value = 0;
        if (std::sscanf(rest.c_str(), "%u", &value) != 1) {
          out << s_get_data << " sscanf error." << std::endl;
          return fail();
        }
        if (verbose) out << s_get_data << " found content-length " << value << std::endl;
        have_length = true;
        content_length = value;
        search = static_cast<std::uint64_t>(cr - data);
      }
      scan = static_cast<std::uint64_t>(cr - data) + 1;
    }

    if (have_length && !have_begin) {
      const char* blank = find_bytes(data + search, end, s_blank_line, 4);
      if (blank) {
        have_begin = true;
        begin = static_cast<std::uint64_t>(blank - data) + 4;
        if (verbose) out << "kolm::http::get_data :" << " begin document found." << std::endl;
        expected = begin + content_length;
      } else if (size >= 3 && size - 3 > search) {
        search = size - 3;
      }
    }

    if (size >= expected) {
      if (verbose) out << s_get_data << " finish." << std::endl;
      if (!have_begin) {
        out << s_get_data << " finished but begin of document not found." << std::endl;
        return fail();
      }
      buffer = data;
      length = expected;
      doc_begin = data + begin;
      return true;
    }
    std::uint64_t left = expected - size;
    request = left > 65536 ? 65536 : left;
  }
}

bool http::get_answer(std::string& first_line, char*& buffer, std::uint64_t& length, char*& doc_begin,
                      char*& doc_end) {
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
    out << "kolm::http::fetch :" << " strange answer end<beg_doc." << std::endl;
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

  std::string first_line;
  char* buffer = nullptr;
  std::uint64_t length = 0;
  char* doc_begin = nullptr;
  char* doc_end = nullptr;
  if (!get_answer(first_line, buffer, length, doc_begin, doc_end)) return false;

  if (verbose) out << s_fetch << " received first line " << sout(first_line) << "." << std::endl;

  std::uint64_t doc_length = static_cast<std::uint64_t>(doc_end - doc_begin);
  if (first_line == "HTTP/1.1 200 OK") {
    if (verbose) {
      out << s_fetch << " OK." << std::endl;
      out << s_fetch << " document length " << doc_length << std::endl;
    }
    bool written = write_local(local, doc_begin, doc_length);
    delete[] buffer;
    if (!written) {
      out << s_fetch << "can't write local file " << sout(local) << std::endl;
      return false;
    }
    if (verbose) out << s_fetch << " write local file " << sout(local) << " ok." << std::endl;
    return true;
  }

  *doc_end = 0;  // the spare byte
  std::string text(doc_begin);
  delete[] buffer;
  if (first_line == "HTTP/1.1 301 Moved Permanently") {
    out << s_fetch << " received a 301 message." << " Document " << sout(path) << " moved." << std::endl;
  } else if (first_line == "HTTP/1.1 404 Not Found") {
    out << s_fetch << " received a 404 message." << " Document " << sout(path) << " not found." << std::endl;
  } else if (first_line == "HTTP/1.1 400 Bad Request") {
    out << s_fetch << " received a 400 message." << " " << sout(path) << " is a bad request." << std::endl;
  } else {
    out << s_fetch << " first line " << sout(first_line) << " not treated." << std::endl;
  }
  out << s_fetch << " full message :" << std::endl;
  out << text << std::endl;
  return false;
}

}  // namespace net
}  // namespace kolm
