#include "app/tarn/plots_viewer.hpp"

namespace tarn {
namespace sg {

// The scene popup (a tarn::cbk::popup of kind 0 for this viewer, active and
// not single-shot) goes into scene_selection.up_cbks here; until that
// callback exists a release on the scene opens no popup.
void plots_viewer::add_scene_popup_cbk() {}

}  // namespace sg
}  // namespace tarn
