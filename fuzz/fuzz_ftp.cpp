// Feeds any bytes as a server's control connection to the FTP client's reply
// reader, through a connected socket pair: replies are read until the
// stream ends, and each passive reply's host and port are taken apart.

#include "core/strings.hpp"
#include "data/ftp.hpp"
#include "fuzz/socket_peer.hpp"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::socket_peer peer(data, size);

  kolm::nostream out;
  {
    // the traces too, on every other input
    kolm::net::ftp control(out, size % 2 == 1);
    control.set_wait_ms(2000);
    control.descriptor = peer.descriptor();
    std::string reply;
    // every reply holds at least a CR: the stream runs out before this does
    for (size_t i = 0; i <= size && control.get_answer(reply); i++) {
      std::string host;
      std::uint16_t port = 0;
      kolm::net::ftp::host_port_from_answer(reply, host, port);
    }
    control.close();  // closes its end; a peer still sending stops
  }
  return 0;
}
