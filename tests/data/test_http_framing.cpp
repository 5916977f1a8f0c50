// The chunked body decoder and the answer header parser, apart from any
// socket: every case fed whole and one byte at a time.
#include "data/http_framing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using kolm::net::chunk_decoder;

// What one run of decode leaves behind. state starts as more, so an empty wire, which never enters
// the feeding loop, reports that more is wanted.
struct decoded {
  chunk_decoder::state state = chunk_decoder::state::more;
  std::string body;
  std::string error;
  std::size_t used = 0;  // of the last piece
};

// wire fed in pieces of at most piece bytes, until the decoder stops asking
decoded decode(const std::string& wire, std::size_t piece) {
  chunk_decoder d;
  decoded r;
  // Returning true keeps the decoder going. The data is appended because one chunk may reach the
  // sink over several calls, as when the wire comes a byte at a time.
  auto sink = [&](const char* p, std::size_t n) {
    r.body.append(p, n);
    return true;
  };
  // Feeding ends at the first state other than more, so a decoder that is done or has failed gets
  // no further input. piece must not be 0 for a non-empty wire, or at would never advance.
  for (std::size_t at = 0; at < wire.size() && r.state == chunk_decoder::state::more; at += piece) {
    const std::size_t n = std::min(piece, wire.size() - at);
    // Each call overwrites used, so it measures the whole input only when the wire went in as one
    // piece.
    r.state = d.feed(wire.data() + at, n, r.used, sink);
  }
  r.error = d.error();
  return r;
}

TEST(chunk_decoder, a_table_of_bodies_whole_and_byte_by_byte) {
  using st = chunk_decoder::state;
  // body is compared for bad rows too, since data ahead of the fault has already been delivered by
  // then.
  struct row {
    const char* name;
    std::string wire;
    st state;
    std::string body;   // what reached the sink
    std::string error;  // for bad
  };
  // Two rows are less plain than their names. 1000000000000000 in hex is 2^60, which would fit in
  // 64 bits but is still refused as too large. In "data past its size" the two announced bytes,
  // "he", are delivered before the third turns up where a line end is due.
  const row rows[] = {
      {"one chunk", "5\r\nhello\r\n0\r\n\r\n", st::done, "hello", ""},
      {"hex sizes of both cases", "3\r\nabc\r\na\r\n0123456789\r\nA\r\n0123456789\r\n0\r\n\r\n", st::done,
       "abc01234567890123456789", ""},
      {"extensions", "5;name=value\r\nhello\r\n0 ; x\r\n\r\n", st::done, "hello", ""},
      {"bare line feeds", "5\nhello\n0\n\n", st::done, "hello", ""},
      {"trailers", "2\r\nok\r\n0\r\nX-A: 1\r\nX-B: 2\r\n\r\n", st::done, "ok", ""},
      {"trailers ended by bare line feeds", "2\r\nok\r\n0\r\nX-A: 1\n\n", st::done, "ok", ""},
      {"not complete yet", "5\r\nhel", st::more, "hel", ""},
      {"no last chunk yet", "5\r\nhello\r\n", st::more, "hello", ""},
      {"no size", "\r\n", st::bad, "", "bad chunk size"},
      {"a size of no hex digit", "zz\r\n", st::bad, "", "bad chunk size"},
      {"a size followed by a letter", "5x\r\nhello", st::bad, "", "bad chunk size"},
      {"16 hex digits", "1000000000000000\r\n", st::bad, "", "chunk size too large"},
      {"CR without LF after the size", "5\rhello", st::bad, "", "bad chunk size line"},
      {"data past its size", "2\r\nhello\r\n", st::bad, "he", "chunk longer than its size"},
      {"CR then no LF after the data", "2\r\nok\rX", st::bad, "ok", "chunk longer than its size"},
      {"an extension too long", "5;" + std::string(4096, 'x') + "\r\n", st::bad, "", "chunk extension too long"},
      {"CR then no LF in the trailers", "0\r\nX: 1\rY", st::bad, "", "bad trailer line"},
      {"trailers too long", "0\r\n" + std::string(65537, 'x'), st::bad, "", "trailers too long"},
  };
  for (const row& r : rows) {
    // Both runs must agree, so the decoder has to keep its place between calls, even inside a size
    // or between CR and LF. Each wire here is longer than one byte, so a piece of 1 can only mean
    // the second run.
    for (std::size_t piece : {r.wire.size(), std::size_t(1)}) {
      const decoded got = decode(r.wire, piece);
      const std::string what = std::string(r.name) + (piece == 1 ? ", byte by byte" : ", whole");
      EXPECT_EQ(got.state, r.state) << what;
      EXPECT_EQ(got.body, r.body) << what;
      EXPECT_EQ(got.error, r.error) << what;
    }
  }
}

TEST(chunk_decoder, the_end_leaves_what_follows_unused_and_a_sink_may_stop) {
  const std::string wire = "2\r\nok\r\n0\r\n\r\nnext";
  const decoded got = decode(wire, wire.size());
  EXPECT_EQ(got.state, chunk_decoder::state::done);
  EXPECT_EQ(got.used, wire.size() - 4);

  chunk_decoder d;
  std::size_t used = 0;
  std::string seen;
  // Returning false stops the decoder at the first delivery. The bytes handed over still count as
  // used: 3 for the size line plus 2 for "ok" gives 5.
  const auto st = d.feed(wire.data(), wire.size(), used, [&](const char* p, std::size_t n) {
    seen.append(p, n);
    return false;
  });
  EXPECT_EQ(st, chunk_decoder::state::stopped);
  EXPECT_EQ(seen, "ok");
  EXPECT_EQ(used, 5u);
}

TEST(answer_head, a_table_of_headers) {
  using kolm::net::answer_head;
  using kolm::net::head_error;
  using framing = answer_head::framing;
  struct row {
    const char* name;
    std::string head;
    head_error error;
    int status;
    framing body;
    std::uint64_t length;
    std::string why;
  };
  // Repeated Content-Length fields pass when equal, but a list in one field is refused, even "3,
  // 3". content_length may be set when it does not frame the body: it stays 5 beside chunked, and
  // keeps the first value, 3, when two fields differ. 18446744073709551616 is 2^64, one past the
  // largest 64-bit value.
  const row rows[] = {
      {"a length", "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n", head_error::none, 200, framing::length, 12, ""},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n", head_error::none, 200, framing::chunked, 0, ""},
      {"chunked wins over a length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n",
       head_error::none, 200, framing::chunked, 5, ""},
      {"neither: to the close", "HTTP/1.0 404 Not Found\nServer: x\n", head_error::none, 404, framing::close, 0, ""},
      {"equal lengths twice", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\ncontent-length: 3\r\n", head_error::none, 200,
       framing::length, 3, ""},
      {"differing lengths", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n", head_error::bad_length,
       200, framing::close, 3, "differing Content-Length fields"},
      {"a length list", "HTTP/1.1 200 OK\r\nContent-Length: 3, 3\r\n", head_error::bad_length, 200, framing::close, 0,
       "bad Content-Length 3, 3"},
      {"a length past 64 bits", "HTTP/1.1 200 OK\r\nContent-Length: 18446744073709551616\r\n", head_error::bad_length,
       200, framing::close, 0, "bad Content-Length 18446744073709551616"},
      {"another coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n", head_error::bad_coding, 200,
       framing::close, 0, "transfer coding gzip, chunked not supported"},
      {"chunked twice", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, chunked\r\n", head_error::bad_coding, 200,
       framing::close, 0, "transfer coding chunked, chunked not supported"},
  };
  for (const row& r : rows) {
    answer_head h;
    std::string why;
    EXPECT_EQ(kolm::net::parse_head(r.head.data(), r.head.size(), h, why), r.error) << r.name;
    // The status is checked on failing rows as well: a bad length or coding still leaves the 200
    // of the first line in place.
    EXPECT_EQ(h.status, r.status) << r.name;
    EXPECT_EQ(h.body, r.body) << r.name;
    EXPECT_EQ(h.content_length, r.length) << r.name;
    EXPECT_EQ(why, r.why) << r.name;
  }
}

TEST(answer_head, folded_fields_and_lines_without_a_name) {
  // The indented line continues Location, its line break and blanks becoming one space. The next
  // three lines have no colon, an empty name and a name with a space; they are dropped without
  // failing the parse, so two fields remain.
  const std::string text =
      "HTTP/1.1 301 Moved\r\nLocation: /a\r\n  /b\r\nno colon\r\n: x\r\nBad Name: y\r\nETag: \"e\"\r\n";
  kolm::net::answer_head h;
  std::string why;
  ASSERT_EQ(kolm::net::parse_head(text.data(), text.size(), h, why), kolm::net::head_error::none);
  EXPECT_EQ(h.version_minor, 1);
  EXPECT_EQ(h.phrase, "Moved");
  EXPECT_EQ(h.field("location"), "/a /b");
  // Names are looked up without regard to case, and the quotes stay part of the value.
  EXPECT_EQ(h.field("ETAG"), "\"e\"");
  EXPECT_FALSE(h.has_field("Bad Name"));
  ASSERT_EQ(h.fields.size(), 2u);
}

}  // namespace
