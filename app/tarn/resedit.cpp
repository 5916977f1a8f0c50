/*
 * Shows the current plotter's style in a form and writes the form back to the plotter. open()
 * pushes the form, whose callback is a second resedit that has the code apply_form and knows the
 * form. apply() then goes one of two ways: for the style "none" it sets the single settings, and
 * for a named style it applies that one from the database and puts a fresh form in place of the
 * old. resolve() must run before new_form(), since it stores the grid that the new callback is
 * given.
 */
#include "app/tarn/resedit.hpp"

#include "app/plots_forms.hpp"
#include "app/tarn/plots_viewer.hpp"
#include "core/strings.hpp"
#include "panels/tarn/entries.hpp"
#include "plot/tarn/plots.hpp"
#include "plot/tarn/plotter.hpp"

namespace tarn {
namespace cbk {

void resedit::get_styles(std::vector<std::string>& a_names) const {
  a_names.clear();
  a_names.push_back(s_none());
  for (const kolm::xml::styles::named_style& s : viewer->styles.named_styles) {
    for (const kolm::xml::styles::style_item& item : s.second) {
      if (item.first == "tag" && item.second == "plotter_style") {
        a_names.push_back(s.first);
        // One matching tag is enough; going on could list the same style twice.
        break;
      }
    }
  }
}

void resedit::add_plotter_entries(sg::plotter& p, sg::entries& f) {
  // The form's values are later read by position, so the order of these rows must agree with
  // read_plotter_settings.
  f.add_bool("grid.visible", p.grid_style.visible.value());
  f.add_bool("infos.visible", p.infos_style.visible.value());
  f.add_color("background.back_color", p.background_style.back_color.value());
  const std::vector<std::string> modelings = p.bins_modelings(0);
  // The first modeling on offer is the one preselected, or an empty text if there is none.
  f.add_opts("bins[0].modeling", modelings.empty() ? std::string() : modelings.front(), modelings);
  kolm::sg::style& bins = p.bins_style(0);
  f.add_color("bins[0].color", bins.color.value());
  f.add_opts("bins[0].painting", kolm::sg::painting_word(int(bins.painting.value())), kolm::sg::painting_words());
  kolm::sg::style& func = p.func_style(0);
  f.add_color("func[0].color", func.color.value());
  f.add_float("func[0].line_width", func.line_width.value());
}

sg::plotter* resedit::resolve() {
  sg::plots* grid = viewer->find_plots(plots);
  sg::plotter* p = grid ? sg::plots_viewer::current_plotter(*grid) : nullptr;
  if (!p) {
    viewer->map_warn("no plots given", true);
    return nullptr;
  }
  plots = grid;
  return p;
}

sg::entries* resedit::new_form(sg::plotter& p, bool a_reset, const std::string& a_style) {
  sg::entries* f = new sg::entries;
  viewer->set_colors(*f);
  // This row and the style row below must stay first, because apply() reads them as values[0] and
  // values[1].
  f->add_bool("overall->reset", a_reset);
  std::vector<std::string> names;
  get_styles(names);
  f->add_opts("overall style", a_style, names);
  add_plotter_entries(p, *f);
  f->cbks.add(new resedit(apply_form, *viewer, plots, f));
  return f;
}

int resedit::open() {
  sg::plotter* p = resolve();
  if (!p) return 1;
  viewer->panel_stack.emplace_back(new_form(*p, true, s_none()));
  viewer->gui_changed.touch();
  viewer->show_main_menu();
  return 1;
}

int resedit::apply() {
  sg::plotter* p = resolve();
  if (!p) return 1;
  // the form is read only while the panel stack still holds it
  if (!viewer->on_panel_stack(form)) return 1;
  const std::vector<std::string>& values = form->values.values();
  bool reset;
  // The size is tested first, so that values[0] and values[1] exist when they are read.
  if (values.size() < 2 || !kolm::to(values[0], reset)) {
    viewer->map_warn("not a boolean", true);
    return 1;
  }
  const std::string style = values[1];
  if (style == s_none()) {
    kolm::sg::plotter_settings s;
    std::string warning;
    const unsigned int steps = kolm::sg::read_plotter_settings(values, s, warning);
    // steps tells how many settings could be read, counted from the first. If it is 3, steps 0, 1
    // and 2 are applied, and the warning after the loop explains why the rest were not.
    for (unsigned int step = 0; step < steps; ++step) {
      switch (step) {
        case kolm::sg::settings_grid: p->grid_style.visible = s.grid_visible; break;
        case kolm::sg::settings_infos: p->infos_style.visible = s.infos_visible; break;
        case kolm::sg::settings_background: p->background_style.back_color = s.back_color; break;
        case kolm::sg::settings_bins: {
          kolm::sg::style& bins = p->bins_style(0);
          bins.color = s.bins_color;
          bins.modeling = s.bins_modeling;
          // The painting is kept as it was unless the form gave one that could be set.
          if (s.bins_painting_set) bins.painting = s.bins_painting;
          break;
        }
        case kolm::sg::settings_func_color: p->func_style(0).color = s.func_color; break;
        case kolm::sg::settings_func_width: p->func_style(0).line_width = s.func_line_width; break;
      }
      sg::plots_viewer::touch_plotter(*p);
    }
    if (steps < kolm::sg::settings_steps) {
      viewer->map_warn(warning, true);
      return 1;
    }
    viewer->hide_main_menu();
    return 1;
  }
  // The reset has to come before the named style, or it would wipe out what the style has just
  // set.
  if (reset) p->reset_style(false);
  viewer->style_from_res(style, *p);
  sg::plots_viewer::touch_plotter(*p);
  // Built after the style was applied, so its rows show the plotter's new values.
  sg::entries* fresh = new_form(*p, reset, style);
  // the old form goes: this callback's copy must not read it afterwards
  if (!viewer->panel_stack.empty()) viewer->panel_stack.pop_back();
  form = nullptr;
  viewer->panel_stack.emplace_back(fresh);
  viewer->gui_changed.touch();
  viewer->hide_main_menu();
  return 1;
}

int resedit::action() {
  if (code() == open_form) return open();
  if (code() == apply_form) return apply();
  return 1;
}

}  // namespace cbk
}  // namespace tarn
