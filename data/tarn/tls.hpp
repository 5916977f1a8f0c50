#ifndef TARN_DATA_TLS_HPP
#define TARN_DATA_TLS_HPP

// HTTPS for the HTTP client: registers the TLS transport factory.

namespace tarn {
namespace net {

// Registers the TLS transport with kolm's client; call once at start-up,
// before any https fetch.
void install_tls();

}  // namespace net
}  // namespace tarn

#endif
