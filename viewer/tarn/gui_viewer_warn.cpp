#include "viewer/tarn/gui_viewer.hpp"

#include <memory>
#include <utility>

namespace tarn {
namespace sg {

bool gui_viewer::is_warning_panel(const kolm::sg::node& node) {
  const list* l = static_cast<const list*>(node.cast(list::s_class()));
  if (!l || l->items.values().size() != 1) return false;
  const std::vector<kolm::sg::cbk*>& cbks = l->items.values()[0].cbks.callbacks();
  if (cbks.size() != 1 || !cbks[0]) return false;
  // the viewer's action callback declares no class name of its own
  const gui_cbk* c = dynamic_cast<const gui_cbk*>(cbks[0]);
  return c && c->code() == kolm::sg::action_dismiss;
}

// A warning is a one-item list on top of the panel stack; pressing the item
// (action_dismiss) pops it. A new warning takes the place of one already on top:
// failures that repeat must not pile up panels that only a person pops.
void gui_viewer::map_warn(const std::string& message, bool warning) {
  show_main_menu();
  auto panel = std::make_unique<list>();
  panel->back_color = warning ? warn_back_color : warn_ok_color;
  panel->border_color = warn_border_color;
  panel->front_color = warn_front_color;
  panel->marked_color = dir_color;
  panel->arm_color = arm_color;
  panel->text_height_factor = 0.5f;
  panel->add(message, create_gui_cbk(kolm::sg::action_dismiss), false);
  if (!panel_stack.empty() && panel_stack.back() && is_warning_panel(*panel_stack.back())) delete_top_panel();
  panel_stack.push_back(std::move(panel));
  gui_changed.touch();
}

void gui_viewer::warn(const std::string& message, bool warning) { map_warn(message, warning); }

}  // namespace sg
}  // namespace tarn
