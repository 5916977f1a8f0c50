#include "viewer/tarn/gui_viewer.hpp"

namespace tarn {
namespace sg {

// A warning is a one-item list on top of the panel stack; pressing the item
// (action 3) pops it, so warnings stack up and go latest first.
void gui_viewer::map_warn(const std::string& message, bool warning) {
  show_main_menu();
  list* panel = new list;
  panel->back_color = warning ? warn_back_color : warn_ok_color;
  panel->border_color = warn_border_color;
  panel->front_color = warn_front_color;
  panel->marked_color = dir_color;
  panel->arm_color = arm_color;
  panel->text_height_factor = 0.5f;
  panel->add(message, create_gui_cbk(3), false);
  panel_stack.push_back(panel);
  gui_changed.touch();
}

void gui_viewer::warn(const std::string& message, bool warning) { map_warn(message, warning); }

}  // namespace sg
}  // namespace tarn
