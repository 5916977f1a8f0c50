#include "app/tarn/app_main.hpp"

namespace tarn {
namespace app {

// The popup providers go into popups here, in this order: the plots popup
// for "tarn::sg::plots", then the image popup for "tarn::sg::image", both
// bound to this viewer. Until those providers exist no popup is offered.
void main::add_popups() {}

}  // namespace app
}  // namespace tarn
