/*
 * Carries settings between a named style, the viewer and an editable form. Style values are read
 * into the viewer's members, and its colours can then be copied onto a form. Another function
 * fills the form from the parameters, and labs_vals_2_params takes label and text pairs back,
 * updating whatever depends on a changed value. Filling and reading use the same gui_params name
 * functions, so the labels match.
 */
#include "viewer/tarn/gui_viewer.hpp"

#include "core/strings.hpp"
#include "panels/tarn/entries.hpp"

namespace tarn {
namespace sg {

void gui_viewer::set_gui_style(const std::string& style) {
  // a value that is absent or unreadable leaves the member as it is
  styles.res_color(style, "screen_color", params.gui_screen_color);
  // Each row ties a style key to the member it fills, so a further colour needs only a new row.
  const std::pair<const char*, kolm::colorf*> colors[] = {
      {"back_color", &back_color},
      {"front_color", &front_color},
      {"dir_color", &dir_color},
      {"arm_color", &arm_color},
      {"border_color", &border_color},
      {"text_back_color", &text_back_color},
      {"text_front_color", &text_front_color},
      {"text_border_color", &text_border_color},
      {"warn_back_color", &warn_back_color},
      {"warn_ok_color", &warn_ok_color},
      {"warn_front_color", &warn_front_color},
      {"warn_border_color", &warn_border_color},
  };
  for (const auto& c : colors) styles.res_color(style, c.first, *c.second);
  styles.res_value(style, "image_buttons", params.image_buttons);
  styles.res_value(style, "list_visible_items", params.list_visible_items);
  styles.res_color(style, "label_back_color", label_back_color);
}

void gui_viewer::set_colors(entries& form) const {
  form.back_color = back_color;
  form.border_color = border_color;
  form.front_color = front_color;
  form.arm_color = arm_color;
  form.label_back_color = label_back_color;
  form.text_height_factor = 0.5f;
}

// Each label added here needs a branch in labs_vals_2_params, which otherwise rejects it as
// unknown and stops reading.
void params2entries(const kolm::sg::gui_params& params, entries& form, bool wall_screen_app) {
  typedef kolm::sg::gui_params P;
  form.add_bool(P::s_auto_hide_scene(), params.auto_hide_scene);
  form.add_bool(P::s_image_buttons(), params.image_buttons);
  form.add_bool(P::s_plane_viewer(), params.plane_viewer);
  form.add_bool(P::s_light_on(), params.light_on);
  form.add_bool(P::s_solid(), params.solid);
  form.add_bool(P::s_image_expand(), params.image_expand);
  form.add_float(P::s_node_height(), params.node_height);
  form.add_color(P::s_scene_screen_color(), params.scene_screen_color);
  form.add_float(P::s_console_scale(), params.console_scale);
  if (wall_screen_app) form.add_bool(P::s_camera_tiled(), params.camera_tiled);
}

bool gui_viewer::labs_vals_2_params(const std::vector<std::pair<std::string, std::string>>& values) {
  typedef kolm::sg::gui_params P;
  // a boolean of the form, else the warning "not a boolean"
  auto boolean = [this](const std::string& text, bool& value) {
    if (kolm::to(text, value)) return true;
    map_warn_nab();
    return false;
  };
  // Pairs are applied one by one, with no rollback: if the third is rejected, the first two stay
  // in effect and the rest are not read.
  for (const std::pair<std::string, std::string>& pair : values) {
    const std::string& label = pair.first;
    const std::string& text = pair.second;
    bool b = false;
    float f = 0.0f;
    if (label == P::s_scene_screen_color()) {
      std::vector<std::string> words;
      kolm::words(text, " ", false, words);
      float r = 0, g = 0, bl = 0;
      // The count is tested first, so the three indexed words exist. A fourth word is accepted but
      // not parsed: "0.2 0.4 0.6 1" stores just the first three numbers.
      if ((words.size() != 3 && words.size() != 4) || !kolm::to(words[0], r) || !kolm::to(words[1], g) ||
          !kolm::to(words[2], bl)) {
        map_warn("get color failed", true);
        return false;
      }
      params.scene_screen_color = kolm::colorf(r, g, bl);
      // The clear colour follows at once only while menu_switch is at 1; otherwise just the
      // parameter changes.
      if (menu_switch.which.value() == 1) m_clear_color = params.scene_screen_color;
    } else if (label == P::s_auto_hide_scene()) {
      if (!boolean(text, b)) return false;
      // The switch is set only on a real change, so submitting an unedited form leaves
      // scene_switch where it was.
      if (b != params.auto_hide_scene) {
        params.auto_hide_scene = b;
        scene_switch.which = b ? 1 : 0;
      }
    } else if (label == P::s_image_buttons()) {
      if (!boolean(text, b)) return false;
      // The comparison must come before the assignment, or the change would go unnoticed and
      // gui_changed would not be touched.
      if (b != params.image_buttons) gui_changed.touch();
      params.image_buttons = b;
    } else if (label == P::s_plane_viewer()) {
      if (!boolean(text, b)) return false;
      if (b != params.plane_viewer) gui_changed.touch();
      params.plane_viewer = b;
    } else if (label == P::s_light_on()) {
      if (!boolean(text, b)) return false;
      // There may be no light; the parameter is stored either way.
      if (b != params.light_on && light) light->on = b;
      params.light_on = b;
    } else if (label == P::s_solid()) {
      if (!boolean(text, b)) return false;
      params.solid = b;
    } else if (label == P::s_image_expand()) {
      if (!boolean(text, b)) return false;
      params.image_expand = b;
    } else if (label == P::s_node_height()) {
      if (!to(text, f)) return false;
      // Zero and negative heights become 1, so "-2" stores 1.
      if (f != params.node_height) params.node_height = f > 0.0f ? f : 1.0f;
    } else if (label == P::s_console_scale()) {
      if (!to(text, f)) return false;
      // The typed value is compared before it is corrected: 0 entered over a scale of 1 stores 1
      // again and still touches gui_changed.
      if (f != params.console_scale) {
        params.console_scale = f > 0.0f ? f : 1.0f;
        gui_changed.touch();
      }
    } else if (label == P::s_camera_tiled()) {
      if (!boolean(text, b)) return false;
      params.camera_tiled = b;
    } else {
      map_warn("unknow param " + label, true);
      return false;
    }
  }
  return true;
}

}  // namespace sg
}  // namespace tarn
