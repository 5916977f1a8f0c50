/*
 * Runs one GET over a connected socket or the transport set on the client, and delivers the answer
 * as a local file or as one allocated buffer. fetch checks the caller's text, builds and sends the
 * request, then gives the same link to a reader. read_head must run first there, because the body
 * calls depend on the parsed fields and on body bytes that arrived along with the header.
 * read_body then pulls the rest as the framing demands and passes it to a sink, which stores it
 * and may stop the transfer. A failed send or receive closes the connection, so the client has to
 * connect again before another exchange.
 */
#include "data/http.hpp"

#include "core/strings.hpp"
#include "core/tmpname.hpp"
#include "data/http_framing.hpp"
#include "data/socket_transport.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

namespace kolm {
namespace net {

namespace {

// These prefixes name a step of the exchange, not the function that prints them: the reader writes
// its lines under all three.
const char s_fetch[] = "kolm::net::http::fetch :";
const char s_get_data[] = "kolm::base_socket::get_data :";
const char s_get_answer[] = "kolm::net::http::get_answer :";

// The loop variable is unsigned so that bytes from 128 up, as in UTF-8, are not taken for negative
// values below 32. Tab counts as a control character here; an empty text passes.
bool has_control_char(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 32 || c == 127) return true;
  }
  return false;
}

// The temporary file a document goes to, created exclusively beside the
// local file and renamed onto the local name once it is wholly written and
// closed: a failed or cut download never leaves a partial file, and a link
// planted under the local name is replaced, not followed.
class local_file {
 public:
  explicit local_file(const std::string& local) : m_local(local) {}
  // Every early return in receive_document relies on this to remove the temporary file. After a
  // successful commit m_temp is empty, so the renamed document stays.
  ~local_file() { discard(); }
  local_file(const local_file&) = delete;
  local_file& operator=(const local_file&) = delete;

  bool create() {
    // The slash is kept: "out/a.html" gives "out/", "/a.html" gives "/", and a bare "a.html" gives
    // ".". Staying in the target's own directory matters because rename cannot move a file to
    // another file system.
    std::string::size_type slash = m_local.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : m_local.substr(0, slash + 1);
    int fd = -1;
    if (!kolm::create_tmpfile(dir, ".kolm_http_", ".part", m_temp, &fd)) return false;
    m_file = ::fdopen(fd, "wb");
    // Without a stream the descriptor still belongs to this function, so it is closed and the file
    // removed here. Clearing m_temp keeps discard from unlinking the same name a second time.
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
    // fwrite returns 0 for a size of zero, which would look like an error, hence the test of size
    // first. m_ok is never set back to true, so one failed write also makes the later commit
    // refuse the file.
    if (size && std::fwrite(data, size, 1, m_file) != 1) m_ok = false;
    return m_ok;
  }
  // closes and renames; false (and nothing left) when any step failed
  bool commit() {
    if (!m_file) return false;
    // Writes are buffered, so a full disk may show only at the flush or the close; both results
    // must be known before the rename puts the file in place. The pointer is cleared even when
    // fclose fails, since the stream may not be used again.
    if (std::fflush(m_file) != 0) m_ok = false;
    if (std::fclose(m_file) != 0) m_ok = false;
    m_file = nullptr;
    if (m_ok && std::rename(m_temp.c_str(), m_local.c_str()) != 0) m_ok = false;
    // After the rename the temporary name no longer exists, and emptying m_temp leaves discard
    // nothing to unlink. After a failure the name is still set and discard removes the file.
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

// what fits a line of text: a body's start when its type says text
bool textual(const std::string& content_type) {
  // Parameters are cut off first: "text/html ; charset=utf-8" becomes "text/html " and the loop
  // below trims the blank. Without a semicolon find gives npos and substr keeps the whole value.
  std::string t = lower_ascii(content_type.substr(0, content_type.find(';')));
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  // Compares the end of the type, so structured names such as "application/ld+json" count as text
  // too. The length test comes first because the subtraction would wrap round for a type shorter
  // than the suffix.
  auto ends = [&](const char* e) {
    std::size_t n = std::strlen(e);
    return t.size() >= n && t.compare(t.size() - n, n, e) == 0;
  };
  return t.compare(0, 5, "text/") == 0 || ends("/json") || ends("+json") || ends("/xml") || ends("+xml");
}

// at most 512 bytes up to the first NUL, control characters but line ends
// and tabs shown as '?' (a body must not drive the terminal)
std::string shown_text(const std::string& body) {
  std::string t = body.substr(0, std::min<std::size_t>(body.size(), 512));
  const std::string::size_type nul = t.find('\0');
  if (nul != std::string::npos) t.erase(nul);
  for (char& c : t) {
    unsigned char u = static_cast<unsigned char>(c);
    if ((u < 32 && c != '\n' && c != '\t' && c != '\r') || u == 127) c = '?';
  }
  return t;
}

// 304 is in the same range but is not a redirect; fetch treats it separately.
bool is_redirect(int status) {
  return status == http::status_moved_permanently || status == http::status_found || status == http::status_see_other ||
         status == http::status_temporary_redirect || status == http::status_permanent_redirect;
}

// CR or LF in any would let the caller's text add header lines
bool request_text_ok(std::ostream& out, const std::string& target, const std::string& host, const http::options& opts,
                     std::string& reason) {
  if (has_control_char(target)) {
    out << s_fetch << " control character in the path." << std::endl;
    reason = "control character in the path";
    return false;
  }
  if (has_control_char(host)) {
    out << s_fetch << " control character in the host." << std::endl;
    reason = "control character in the host";
    return false;
  }
  // The message names neither the header nor its value, as two of these four are credentials that
  // must not reach the trace.
  for (const std::string* v :
       {&opts.authorization, &opts.proxy_authorization, &opts.if_none_match, &opts.if_modified_since}) {
    if (has_control_char(*v)) {
      out << s_fetch << " control character in a header." << std::endl;
      reason = "control character in a header";
      return false;
    }
  }
  return true;
}

// The GET request, and the same with its secrets masked for the trace.
void make_request(const std::string& target, const std::string& host, const http::options& opts, std::string& request,
                  std::string& shown) {
  // Adds the line to both strings, so the trace has the same lines as the request. A secret is
  // shown as four asterisks whatever its length; a new header that carries a credential must pass
  // true.
  auto add = [&](const std::string& name, const std::string& value, bool secret) {
    request += name + ": " + value + "\r\n";
    shown += name + ": " + (secret ? std::string("****") : value) + "\r\n";
  };
  request = "GET " + target + " HTTP/1.1\r\n";
  shown = request;
  add("Host", host, false);
  add("User-Agent", std::string("pagewatch/") + PAGEWATCH_VERSION, false);
  // Asks the server to close after its answer, which is what ends a body that has neither a length
  // nor chunks.
  add("Connection", "close", false);
  if (!opts.authorization.empty()) add("Authorization", opts.authorization, true);
  if (!opts.proxy_authorization.empty()) add("Proxy-Authorization", opts.proxy_authorization, true);
  if (!opts.if_none_match.empty()) add("If-None-Match", opts.if_none_match, false);
  if (!opts.if_modified_since.empty()) add("If-Modified-Since", opts.if_modified_since, false);
  request += "\r\n";
  shown += "\r\n";
}

bool send_request(http& client, transport& link, const std::string& request, http::outcome& result) {
  const io_limits lim = client.limits();
  // send_some may take only part of the request, so the loop goes on from the first unsent byte. A
  // return of 0 counts as failure, since going on without progress could loop forever.
  for (std::size_t sent = 0; sent < request.size();) {
    ssize_t n = link.send_some(request.data() + sent, request.size() - sent, lim);
    if (n <= 0) {
      // Copied at once, because writing to the stream may change errno and the tests below depend
      // on it.
      const int e = errno;
      client.out << "kolm::base_socket::send_buffer :"
                 << " send : " << serror() << std::endl;
      client.out << s_fetch << " send_buffer failed." << std::endl;
      result.cancelled = e == ECANCELED;
      result.timed_out = e == ETIMEDOUT;
      // Must be asked before disconnect: that call destroys the client's transport, and link may
      // refer to that very object.
      std::string f = link.failure();
      result.reason = result.cancelled   ? "cancelled"
                      : result.timed_out ? "timed out"
                      : !f.empty()       ? f
                                         : "send failed (" + error_words(e) + ")";
      client.disconnect();
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// What a status other than 200 is told with, beyond its first line.
struct status_note {
  int status;
  // The two texts stand on either side of the path and bring their own spaces: a 404 for /a reads
  // roughly "received a 404 message. Document /a not found."
  const char* before_path;
  const char* after_path;
};
// A status without an entry here is reported by its first line as "not treated".
const status_note s_status_notes[] = {
    {http::status_moved_permanently, " Document ", " moved."},
    {http::status_not_found, " Document ", " not found."},
    {http::status_bad_request, " ", " is a bad request."},
};

}  // namespace

// One answer being read through the transport: the header into a buffer
// of at most 4096 bytes, then the body by its framing into a sink.
struct http::reader {
  http& client;
  // May refer to the transport the client owns, which disconnect destroys. After a failure that
  // closed the connection, link must not be used again.
  transport& link;
  io_limits limits;
  std::vector<char> head;  // bytes received for the header (and the first body bytes)
  // Length of the header with its closing blank line, set by read_head. What lies in head from
  // here to its end is the start of the body.
  std::size_t head_size = 0;
  answer_head fields;
  std::string reason;
  bool cancelled = false;
  bool timed_out = false;
  bool closed = false;  // the peer closed

  reader(http& c, transport& t) : client(c), link(t), limits(c.limits()) {}

  std::ostream& out() { return client.out; }

  // one receive: >0, 0 (closed: line written when not expected), -1 (line written)
  ssize_t receive(char* into, std::size_t size, bool close_ends) {
    ssize_t n = link.receive_some(into, size, limits);
    if (n < 0) {
      const int e = errno;
      out() << s_get_data << " recv : " << serror() << std::endl;
      if (e == ECANCELED) {
        cancelled = true;
        reason = "cancelled";
      } else if (e == ETIMEDOUT) {
        timed_out = true;
        reason = "timed out";
      } else {
        // The transport's own words are preferred to those of errno, and are fetched before the
        // disconnect below can destroy it.
        std::string f = link.failure();
        reason = f.empty() ? "receive failed (" + error_words(e) + ")" : f;
      }
      client.disconnect();
      return -1;
    }
    if (n == 0) {
      closed = true;
      // With close_ends the close is the normal end of the body, so no reason is set and the
      // connection is left to the caller. Otherwise bytes were still due and the answer counts as
      // cut.
      if (!close_ends) {
        out() << s_get_data << " recv : returned 0." << std::endl;
        reason = "connection closed before the answer was complete";
        client.disconnect();
      }
      return 0;
    }
    if (client.verbose) out() << s_get_data << " recv : " << n << std::endl;
    return n;
  }

  // Collects bytes until head_end finds the end of the header, then parses it. On success fields,
  // head and head_size are set for read_body; on failure reason is set and the connection is
  // closed.
  bool read_head() {
    std::size_t have = 0;
    head.resize(max_head());
    while (true) {
      std::size_t end = head_end(head.data(), have);
      if (!end) {
        // Tested only after the search for the end, so a header of exactly 4096 bytes is still
        // accepted. It also prevents a receive of size 0, whose result could be taken for a close
        // by the peer.
        if (have >= max_head()) {
          out() << s_get_data << " answer header larger than " << max_head() << " bytes." << std::endl;
          reason = "answer header larger than " + std::to_string(max_head()) + " bytes";
          client.disconnect();
          return false;
        }
        ssize_t n = receive(head.data() + have, max_head() - have, false);
        if (n <= 0) return false;
        have += static_cast<std::size_t>(n);
        continue;
      }
      std::string why;
      head_error e = parse_head(head.data(), end, fields, why);
      if (e != head_error::none) {
        // A bad length gets a fixed text in the trace, with the details only when verbose; reason
        // carries the details in both cases.
        out() << s_get_data << (e == head_error::bad_length ? " sscanf error." : " " + why + ".") << std::endl;
        if (client.verbose && e == head_error::bad_length) out() << s_get_data << " " << why << "." << std::endl;
        reason = why;
        client.disconnect();
        return false;
      }
      // 101 is left out because no further answer follows it. For the others, with 300 bytes held
      // and an interim header of 25, the remaining 275 move to the front. They are searched again
      // before any receive, as the real header may already be among them.
      if (fields.status >= 100 && fields.status < 200 && fields.status != status_switching_protocols) {
        // an interim answer: the real one follows
        std::memmove(head.data(), head.data() + end, have - end);
        have -= end;
        continue;
      }
      // Drops the unused end of the buffer, so that head.size() tells how much body came along:
      // 900 bytes received with a header of 300 leave 600 body bytes at offset 300.
      head.resize(have);
      head_size = end;
      if (client.verbose && fields.body == answer_head::framing::length)
        out() << s_get_data << " found content-length " << fields.content_length << std::endl;
      if (client.verbose)
        out() << "kolm::http::get_data :"
              << " begin document found." << std::endl;
      return true;
    }
  }

  // The body, by its framing, to sink(const char*, size_t) -> bool (false
  // stops: the sink says why). Status without a body (204, 304) has none.
  enum class end { complete, failed, stopped };
  template <class Sink>
  end read_body(Sink&& sink, std::size_t block_size = 65536) {
    const bool no_body = fields.status == status_no_content || fields.status == status_not_modified;
    const char* first = head.data() + head_size;
    std::size_t first_size = head.size() - head_size;
    std::vector<char> block;
    if (no_body) return finish();
    if (fields.body == answer_head::framing::length) {
      std::uint64_t left = fields.content_length;
      // Bytes beyond the announced length are not passed on: with a length of 500 and 600 bytes at
      // hand, the sink gets 500 and the loop does not run.
      std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(first_size, left));
      if (n && !sink(first, n)) return end::stopped;
      left -= n;
      while (left) {
        if (block.empty()) block.resize(block_size);
        // Never asks for more than the body still holds, so the subtraction from left cannot go
        // below zero.
        std::size_t ask = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
        ssize_t r = receive(block.data(), ask, false);
        if (r <= 0) return end::failed;
        if (!sink(block.data(), static_cast<std::size_t>(r))) return end::stopped;
        left -= static_cast<std::uint64_t>(r);
      }
      return finish();
    }
    if (fields.body == answer_head::framing::chunked) {
      // The decoder lives outside the loop because a chunk, or its size line, may be split between
      // two receives. The first round feeds what came with the header, later ones each new block.
      chunk_decoder d;
      const char* p = first;
      std::size_t size = first_size;
      while (true) {
        std::size_t used = 0;
        // With no body bytes behind the header there is nothing to feed, and the state is set to
        // more so that the loop goes on to receive.
        chunk_decoder::state st = size ? d.feed(p, size, used, sink) : chunk_decoder::state::more;
        if (st == chunk_decoder::state::done) return finish();
        if (st == chunk_decoder::state::stopped) return end::stopped;
        if (st == chunk_decoder::state::bad) {
          out() << s_get_data << " bad chunked framing : " << d.error() << "." << std::endl;
          reason = "bad chunked framing (" + d.error() + ")";
          client.disconnect();
          return end::failed;
        }
        if (block.empty()) block.resize(block_size);
        ssize_t r = receive(block.data(), block.size(), false);
        if (r <= 0) return end::failed;
        p = block.data();
        size = static_cast<std::size_t>(r);
      }
    }
    // ends at the close of the connection
    if (first_size && !sink(first, first_size)) return end::stopped;
    while (true) {
      if (block.empty()) block.resize(block_size);
      // Here alone close_ends is true: a return of 0 completes the body instead of failing it.
      ssize_t r = receive(block.data(), block.size(), true);
      if (r < 0) return end::failed;
      if (r == 0) return finish();
      if (!sink(block.data(), static_cast<std::size_t>(r))) return end::stopped;
    }
  }

  end finish() {
    if (client.verbose) out() << s_get_data << " finish." << std::endl;
    return end::complete;
  }

  // false, with why the answer could not be read
  bool failed(outcome& result) const {
    // Returns false so that a caller can copy the reasons and leave in one statement.
    result.reason = reason;
    result.cancelled = cancelled;
    result.timed_out = timed_out;
    return false;
  }

  // fetch calls this before it judges the status, so the outcome describes the answer even when
  // fetch returns false. report_other also needs content_type from here.
  void fill(outcome& result) const {
    result.status = fields.status;
    result.status_line = fields.status_line;
    result.phrase = fields.phrase;
    result.location = fields.field("Location");
    result.etag = fields.field("ETag");
    result.last_modified = fields.field("Last-Modified");
    result.content_type = fields.field("Content-Type");
  }

  bool too_big(const options& opts, outcome& result) {
    out() << s_fetch << " answer larger than " << opts.max_bytes << " bytes." << std::endl;
    result.reason = "answer larger than " + std::to_string(opts.max_bytes) + " bytes";
    // The rest of the body is still unread, and a later exchange on this connection would take it
    // for its own answer.
    client.disconnect();
    return false;
  }

  bool cannot_write(const std::string& local, outcome& result) {
    out() << s_fetch << "can't write local file " << sout(local) << std::endl;
    result.reason = "cannot write " + local;
    return false;
  }

  // A 200's body into local, within opts.max_bytes.
  bool receive_document(const std::string& local, const options& opts, outcome& result) {
    // An announced length over the limit is refused before a file is created or a body byte is
    // received. The other framings can be checked only as the bytes arrive.
    if (fields.body == answer_head::framing::length && fields.content_length > opts.max_bytes)
      return too_big(opts, result);
    local_file file(local);
    if (!file.create()) return cannot_write(local, result);
    stream_hash hash;
    std::uint64_t written = 0;
    // 0 tells the progress callback that the size is not known in advance.
    const std::uint64_t total = fields.body == answer_head::framing::length ? fields.content_length : 0;
    bool write_failed = false;
    bool over = false;
    end e = read_body([&](const char* p, std::size_t n) {
      // Checked before the write, so the file never grows past the limit. With a limit of 1000 and
      // 900 written, a block of 100 is taken and one of 101 stops the transfer.
      if (written + n > opts.max_bytes) {
        over = true;
        return false;
      }
      if (!file.write(p, n)) {
        write_failed = true;
        return false;
      }
      hash.add(p, n);
      written += n;
      if (opts.progress) opts.progress(written, total);
      return true;
    });
    // Both flags come before the test of e: read_body only reports that the sink stopped, and
    // failed would then copy an empty reason.
    if (over) return too_big(opts, result);
    if (write_failed) return cannot_write(local, result);
    if (e != end::complete) {
      out() << s_get_answer << " get_data failed." << std::endl;
      return failed(result);
    }
    if (client.verbose) {
      out() << "kolm::net::http::get_answer : length " << head_size + written << std::endl;
      out() << s_fetch << " received first line " << sout(fields.status_line) << "." << std::endl;
      out() << s_fetch << " OK." << std::endl;
      out() << s_fetch << " document length " << written << std::endl;
    }
    // length and hash are filled in only after the rename, so they describe a file that is in
    // place under its local name.
    if (!file.commit()) return cannot_write(local, result);
    result.length = written;
    result.hash = hash.value();
    if (client.verbose) out() << s_fetch << " write local file " << sout(local) << " ok." << std::endl;
    return true;
  }

  // Another status: its body's start, to be shown when it is text. Nothing
  // past 64 KiB is read, and a body that fails to come is shown as it is.
  bool report_other(const std::string& path, outcome& result) {
    const bool http1 = fields.version_minor >= 0;
    std::string body;
    if (fields.status != status_not_modified) {
      // The result is ignored on purpose: the status already makes this a failure, and the body
      // only adds to the message.
      read_body([&](const char* p, std::size_t n) {
        // Takes only what still fits: with 65000 bytes held, a block of 1000 adds 536 and the sink
        // then stops the reading.
        body.append(p, std::min<std::size_t>(n, 65536 - body.size()));
        return body.size() < 65536;
      });
    }
    if (client.verbose) {
      out() << "kolm::net::http::get_answer : length " << head_size + body.size() << std::endl;
      out() << s_fetch << " received first line " << sout(fields.status_line) << "." << std::endl;
    }
    // A negative version_minor marks an answer that is not HTTP. Its code becomes 0, which matches
    // no note, so its first line is shown instead.
    const int code = http1 ? fields.status : 0;
    const status_note* note = nullptr;
    for (const status_note& n : s_status_notes) {
      if (n.status == code) note = &n;
    }
    if (note) {
      out() << s_fetch << " received a " << code << " message." << note->before_path << sout(path) << note->after_path
            << std::endl;
    } else {
      out() << s_fetch << " first line " << sout(fields.status_line) << " not treated." << std::endl;
    }
    out() << s_fetch << " full message :" << std::endl;
    if (textual(result.content_type)) out() << shown_text(body) << std::endl;
    if (!http1) {
      result.reason = "not an HTTP answer";
    } else {
      result.reason =
          "server answered " + std::to_string(fields.status) + (fields.phrase.empty() ? "" : " " + fields.phrase);
    }
    return false;
  }
};

http::~http() {
  host.clear();
  close();
}

// The reader and the send loops close through this call, which therefore has to drop the transport
// as well as the socket.
void http::disconnect() { close(); }

void http::close() {
  m_transport.reset();
  inet_socket::close();
}

bool http::get_data(char*& buffer, std::uint64_t& length, char*& doc_begin) {
  buffer = nullptr;
  length = 0;
  doc_begin = nullptr;
  if (descriptor == -1 && !m_transport) return false;
  socket_transport plain(descriptor);
  // The cast gives both arms the same type, transport. plain is built even when unused, and must
  // outlive the reader that may refer to it.
  reader r(*this, m_transport ? *m_transport : static_cast<transport&>(plain));
  if (!r.read_head()) return false;
  // 268435456 bytes, counted over the decoded body without the header; the whole document is held
  // in memory here.
  const std::uint64_t cap = std::uint64_t(256) << 20;
  std::string body;
  bool too_big = false;
  reader::end e = r.read_body([&](const char* p, std::size_t n) {
    if (body.size() + n > cap) {
      too_big = true;
      return false;
    }
    body.append(p, n);
    return true;
  });
  if (too_big) {
    out << s_get_data << " answer larger than " << cap << " bytes." << std::endl;
    disconnect();
    return false;
  }
  if (e != reader::end::complete) return false;
  const std::uint64_t total = r.head_size + body.size();
  char* data = new (std::nothrow) char[total + 1];
  if (!data) {
    out << s_get_data << " out of memory." << std::endl;
    return false;
  }
  // Only the header is copied from head. Body bytes that arrived with it have already gone through
  // the sink and are in body, so they are not doubled.
  std::memcpy(data, r.head.data(), r.head_size);
  if (!body.empty()) std::memcpy(data + r.head_size, body.data(), body.size());
  // The spare byte ends the buffer as a C string and is not counted in length.
  data[total] = 0;
  buffer = data;
  length = total;
  doc_begin = data + r.head_size;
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
  // Frees the buffer on the early returns below; release hands it to the caller only once the
  // first line has been found.
  std::unique_ptr<char[]> owned(data);
  if (!size) {
    out << s_get_answer << " get nothing from server." << std::endl;
    return false;
  }
  if (verbose) out << "kolm::net::http::get_answer : length " << size << std::endl;
  const char* eol = static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(begin - data)));
  if (!eol) {
    out << s_get_answer << " first line end not found." << std::endl;
    return false;
  }
  // Drops the CR of a CRLF line end and accepts a bare LF as well. The test against data avoids
  // reading before the buffer when the LF is its first byte.
  const char* line_end = eol > data && eol[-1] == '\r' ? eol - 1 : eol;
  first_line.assign(data, static_cast<std::size_t>(line_end - data));
  buffer = owned.release();
  length = size;
  doc_begin = begin;
  doc_end = data + size;
  return true;
}

bool http::tunnel(const std::string& authority, const std::string& proxy_authorization, std::string& reason) {
  static const char s_tunnel[] = "kolm::net::http::tunnel :";
  reason.clear();
  if (has_control_char(authority) || has_control_char(proxy_authorization)) {
    reason = "control character in the host";
    return false;
  }
  std::string request = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\nUser-Agent: pagewatch/" +
                        PAGEWATCH_VERSION + "\r\n";
  if (!proxy_authorization.empty()) request += "Proxy-Authorization: " + proxy_authorization + "\r\n";
  request += "\r\n";
  if (verbose) out << s_tunnel << " CONNECT " << sout(authority) << std::endl;
  // Uses the bare socket even when a transport is set, since the proxy must accept the tunnel
  // before a TLS session can run through it.
  socket_transport plain(descriptor);
  const io_limits lim = limits();
  for (std::size_t sent = 0; sent < request.size();) {
    ssize_t n = plain.send_some(request.data() + sent, request.size() - sent, lim);
    if (n <= 0) {
      const int e = errno;
      out << s_tunnel << " send : " << serror() << std::endl;
      reason = e == ECANCELED ? "cancelled" : e == ETIMEDOUT ? "timed out" : "send failed (" + error_words(e) + ")";
      disconnect();
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  reader r(*this, plain);
  if (!r.read_head()) {
    reason = r.reason;
    return false;
  }
  // Any status from 200 to 299 opens the tunnel, as the division keeps only the hundreds: 407
  // gives 4 and is refused, with the proxy's phrase in reason.
  if (r.fields.version_minor < 0 || r.fields.status / 100 != 2) {
    out << s_tunnel << " proxy answered " << sout(r.fields.status_line) << "." << std::endl;
    reason = r.fields.version_minor < 0 ? "the proxy's answer is not HTTP"
                                        : "proxy answered " + std::to_string(r.fields.status) +
                                              (r.fields.phrase.empty() ? "" : " " + r.fields.phrase);
    disconnect();
    return false;
  }
  return true;
}

// The default options follow no redirects, so a 301 or 302 fails here. The outcome is dropped, and
// the cause is told only through out.
bool http::fetch(const std::string& path, const std::string& local) {
  options o;
  outcome r;
  return fetch(path, local, o, r);
}

bool http::fetch(const std::string& path, const std::string& local, const options& opts, outcome& result) {
  result = outcome();
  if (host.empty()) return false;
  // A separate target changes only the request line; messages about the answer's status still name
  // path.
  const std::string& target = opts.target.empty() ? path : opts.target;
  if (!request_text_ok(out, target, host, opts, result.reason)) return false;
  if (verbose) out << s_fetch << " fetch " << sout(target) << " to be put in " << sout(local) << "." << std::endl;
  std::string request;
  std::string shown;
  make_request(target, host, opts, request, shown);
  if (verbose) out << s_fetch << " send_command : " << sout(shown) << std::endl;

  if (descriptor == -1 && !m_transport) {
    out << s_fetch << " send_buffer failed." << std::endl;
    result.reason = "not connected";
    return false;
  }
  socket_transport plain(descriptor);
  transport& link = m_transport ? *m_transport : static_cast<transport&>(plain);
  if (!send_request(*this, link, request, result)) return false;

  reader r(*this, link);
  if (!r.read_head()) {
    out << s_get_answer << " get_data failed." << std::endl;
    return r.failed(result);
  }
  r.fill(result);
  const answer_head& h = r.fields;
  const bool http1 = h.version_minor >= 0;
  const bool conditional = !opts.if_none_match.empty() || !opts.if_modified_since.empty();
  // A 304 is a success only if a validator was sent. Without one the caller has no earlier copy to
  // fall back on, and the answer goes to report_other as a failure.
  if (http1 && h.status == status_not_modified && conditional) {
    if (verbose) out << s_fetch << " received first line " << sout(h.status_line) << "." << std::endl;
    if (verbose) out << s_fetch << " not modified." << std::endl;
    return true;
  }
  // A redirect without a Location gives the caller nowhere to go, so it falls through to
  // report_other.
  if (http1 && opts.follow_redirects && is_redirect(h.status) && !result.location.empty()) {
    if (verbose) out << s_fetch << " received first line " << sout(h.status_line) << "." << std::endl;
    return true;
  }
  if (http1 && h.status == status_ok) return r.receive_document(local, opts, result);
  return r.report_other(path, result);
}

}  // namespace net
}  // namespace kolm
