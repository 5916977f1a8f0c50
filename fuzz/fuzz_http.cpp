// Feeds any bytes as a server's answer to the HTTP client, through a
// connected socket pair, and lets it write the document into a private
// folder.

#include "core/strings.hpp"
#include "data/http.hpp"
#include "fuzz/private_dir.hpp"
#include "fuzz/socket_peer.hpp"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::private_dir dir("http");
  fuzz::socket_peer peer(data, size);

  kolm::nostream out;
  {
    kolm::net::http client(out, false);
    client.set_wait_ms(2000);
    client.descriptor = peer.descriptor();
    client.host = "fuzz.example";
    std::string doc = dir.path() + "/doc";
    if (client.fetch("/status.png", doc)) std::remove(doc.c_str());
    client.close();  // closes its end; a peer still sending stops
  }
  return 0;
}
