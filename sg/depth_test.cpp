/*
 * Passes the flag to the back end, then records it in the traversal state.
 */
#include "sg/depth_test.hpp"

#include "sg/render_action.hpp"

namespace kolm {
namespace sg {

void depth_test::render(render_action& action) {
  action.set_depth_test(on.value());
  action.current().depth_test = on.value();
}

}  // namespace sg
}  // namespace kolm
