// Feeds any bytes as a server's answer to the HTTP client, through a
// connected socket pair, and lets it write the document into a private
// folder. The first byte picks the road: the plain fetch, the refresh's
// (conditional, following redirects, a small size cap, the Location
// resolved as the next hop would be), or the header and chunk parsers
// alone, fed in pieces whose size the second byte sets.

#include "core/strings.hpp"
#include "data/http.hpp"
#include "data/http_framing.hpp"
#include "data/url.hpp"
#include "fuzz/private_dir.hpp"
#include "fuzz/socket_peer.hpp"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void parsers(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const size_t piece = 1 + data[0] % 64;
  const char* p = reinterpret_cast<const char*>(data + 1);
  size--;
  kolm::net::answer_head head;
  std::string why;
  const size_t end = kolm::net::head_end(p, size);
  kolm::net::parse_head(p, end ? end : size, head, why);
  // the same bytes as a chunked body, in pieces: the decoded bytes and
  // their hash must not depend on where the pieces were cut
  kolm::net::chunk_decoder whole, cut;
  std::string a, b;
  kolm::net::stream_hash ha, hb;
  size_t used = 0;
  auto state_a = whole.feed(p, size, used, [&](const char* d, size_t n) {
    a.append(d, n);
    ha.add(d, n);
    return true;
  });
  auto state_b = kolm::net::chunk_decoder::state::more;
  for (size_t at = 0; at < size && state_b == kolm::net::chunk_decoder::state::more; at += piece) {
    size_t n = size - at < piece ? size - at : piece;
    state_b = cut.feed(p + at, n, used, [&](const char* d, size_t k) {
      b.append(d, k);
      hb.add(d, k);
      return true;
    });
  }
  if (state_a != state_b || a != b || ha.value() != hb.value()) std::abort();
  // a Location as the next hop would take it
  kolm::net::url from, to;
  if (kolm::net::parse_url("https://u:p@fuzz.example:8443/dir/status.png?x", from, why)) {
    std::string location = head.field("Location");
    if (kolm::net::resolve_reference(from, location, to, why) && to.has_password) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::private_dir dir("http");
  if (size < 1) return 0;
  const uint8_t road = data[0] % 3;
  data++;
  size--;
  if (road == 2) {
    parsers(data, size);
    return 0;
  }
  fuzz::socket_peer peer(data, size);
  kolm::nostream out;
  {
    kolm::net::http client(out, false);
    client.set_wait_ms(2000);
    client.descriptor = peer.descriptor();
    client.host = "fuzz.example";
    std::string doc = dir.path() + "/doc";
    if (road == 0) {
      if (client.fetch("/status.png", doc)) std::remove(doc.c_str());
    } else {
      kolm::net::http::options o;
      o.if_none_match = "\"v1\"";
      o.if_modified_since = "Sun, 27 Dec 2026 06:00:00 GMT";
      o.follow_redirects = true;
      o.max_bytes = 100000;
      kolm::net::http::outcome r;
      if (client.fetch("/status.png", doc, o, r)) {
        std::remove(doc.c_str());
        if (r.status != 200 && r.status != 304 && r.location.empty()) std::abort();
        kolm::net::url from, to;
        std::string why;
        if (!r.location.empty() && kolm::net::parse_url("http://fuzz.example/a/b", from, why))
          kolm::net::resolve_reference(from, r.location, to, why);
      }
      if (r.length > o.max_bytes) std::abort();
    }
    client.close();  // closes its end; a peer still sending stops
  }
  return 0;
}
