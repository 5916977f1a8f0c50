#include "app/tarn/plots_viewer.hpp"
#include "viewer/tarn/popup.hpp"

namespace tarn {
namespace sg {

// A release over a scene object in picking mode opens its popup list.
void plots_viewer::add_scene_popup_cbk() { scene_selection.up_cbks.add(new cbk::popup(0, *this)); }

}  // namespace sg
}  // namespace tarn
