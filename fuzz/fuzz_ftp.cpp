// Feeds any bytes as a server's control connection to the FTP client's reply
// reader, through a connected socket pair: replies are read until the
// stream ends, and each passive reply's host and port are taken apart.

#include "core/strings.hpp"
#include "data/ftp.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) std::abort();

  // the peer: the bytes, then end of stream; what the socket's buffer takes
  // goes in at once, the rest from a thread
  size_t sent = 0;
  while (sent < size) {
    ssize_t n = ::send(pair[1], data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  auto rest = [pair, data, size, sent]() {
    size_t done = sent;
    while (done < size) {
      ssize_t n = ::send(pair[1], data + done, size - done, MSG_NOSIGNAL);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::shutdown(pair[1], SHUT_WR);
  };
  std::thread peer;
  if (sent == size)
    rest();
  else
    peer = std::thread(rest);

  kolm::nostream out;
  {
    // the traces too, on every other input
    kolm::net::ftp control(out, size % 2 == 1);
    control.set_wait_ms(2000);
    control.descriptor = pair[0];
    std::string reply;
    // every reply holds at least a CR: the stream runs out before this does
    for (size_t i = 0; i <= size && control.get_answer(reply); i++) {
      std::string host;
      std::uint16_t port = 0;
      kolm::net::ftp::host_port_from_answer(reply, host, port);
    }
    control.close();  // closes pair[0]; a peer still sending stops
  }
  if (peer.joinable()) peer.join();
  ::close(pair[1]);
  return 0;
}
