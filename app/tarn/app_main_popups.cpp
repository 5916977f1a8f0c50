#include "app/tarn/app_main.hpp"
#include "app/tarn/plots_popup.hpp"
#include "viewer/tarn/image_popup.hpp"

namespace tarn {
namespace app {

// The popup providers, in this order: the plots popup for "tarn::sg::plots",
// then the image popup for "tarn::sg::image", both bound to this viewer.
void main::add_popups() {
  popups.add(new cbk::plots_popup(cbk::plots_popup::provider, *this));
  popups.add(new cbk::image_popup(*this));
}

}  // namespace app
}  // namespace tarn
