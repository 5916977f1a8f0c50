#include "data/tarn/tls.hpp"

#include "data/transport.hpp"

namespace tarn {
namespace net {

void install_tls() {}

}  // namespace net
}  // namespace tarn
