// Feeds any bytes as a server's answer to the HTTP client, through a
// connected socket pair, and lets it write the document into a private
// folder.

#include "core/strings.hpp"
#include "data/http.hpp"
#include "fuzz/private_dir.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::private_dir dir("http");
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) std::abort();

  // the peer: the answer, then end of stream; what the socket's buffer
  // takes goes in at once, the rest from a thread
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
    kolm::net::http client(out, false);
    client.set_wait_ms(2000);
    client.descriptor = pair[0];
    client.host = "fuzz.example";
    std::string doc = dir.dir + "/doc";
    if (client.fetch("/status.png", doc)) std::remove(doc.c_str());
    client.close();  // closes pair[0]; a peer still sending stops
  }
  if (peer.joinable()) peer.join();
  ::close(pair[1]);
  return 0;
}
