/*
 * Holds one TLS factory pointer for the process, atomic so that threads may set and read it at
 * once.
 */
#include "data/transport.hpp"

#include <atomic>

namespace kolm {
namespace net {

namespace {
std::atomic<tls_factory> s_factory{nullptr};
}

void set_tls_factory(tls_factory factory) { s_factory.store(factory); }
tls_factory get_tls_factory() { return s_factory.load(); }

}  // namespace net
}  // namespace kolm
