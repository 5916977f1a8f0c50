#include "viewer/tarn/gui_viewer.hpp"

namespace tarn {
namespace sg {

int gui_viewer::open_params_form() { return 1; }
int gui_viewer::apply_params_form(entries*) { return 1; }
int gui_viewer::open_camera_kind_form() { return 1; }
int gui_viewer::open_camera_editor(entries*) { return 1; }
int gui_viewer::apply_camera_editor(entries*) { return 1; }

}  // namespace sg
}  // namespace tarn
