#include "sg/alert.hpp"

namespace kolm {
namespace sg {

alert::~alert() {}

}  // namespace sg
}  // namespace kolm
