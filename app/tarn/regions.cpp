/*
 * Runs the steps of the layout dialog, chosen by the action code. action() handles the menu, the
 * creation of a grid and the grid form itself, and sends the other steps through resolve(), which
 * finds the grid again, to on_grid(). A step that opens a panel pushes it on the viewer's panel
 * stack and touches gui_changed, while a step that ends the dialog returns through close(). Each
 * list item gets its own regions object with code, viewer, grid and index, so the dialog's state
 * travels in these objects.
 */
#include "app/tarn/regions.hpp"

#include <memory>
#include <string>
#include <vector>

#include "app/plots_forms.hpp"
#include "app/tarn/plots_viewer.hpp"
#include "panels/tarn/entries.hpp"
#include "plot/tarn/plots.hpp"
#include "widgets/tarn/list.hpp"

namespace tarn {
namespace cbk {

namespace {

// Deletes the data sources of the plotter that are of one of the two
// classes, first every one of the first class, then of the second, in list
// order; null entries stay. The plotter is touched after a pass that
// removed one.
void clear_kind(sg::plotter& p, const std::string& first, const std::string& second) {
  // Pointers to the names spare a copy of each string per pass.
  for (const std::string* name : {&first, &second}) {
    bool removed = false;
    std::vector<std::unique_ptr<kolm::sg::plottable>>& list = p.plottables;
    for (auto it = list.begin(); it != list.end();) {
      if (*it && (*it)->cast(*name)) {
        // Erasing the entry deletes the data source at once. erase returns the entry that follows,
        // so only the other branch steps forward.
        it = list.erase(it);
        removed = true;
      } else {
        ++it;
      }
    }
    if (removed) sg::plots_viewer::touch_plotter(p);
  }
}

// the data sources that a clearing step of the menu deletes
void clear_data(sg::plotter& p, int code) {
  static const struct {
    int code;
    const char* first;
    const char* second;
  } s_kinds[] = {{regions::clear_bins, "kolm::sg::bins1D", "kolm::sg::bins2D"},
                 {regions::clear_points, "kolm::sg::points2D", "kolm::sg::points3D"},
                 {regions::clear_functions, "kolm::sg::func1D", "kolm::sg::func2D"}};
  for (const auto& k : s_kinds) {
    // A code that is not in the table clears nothing.
    if (k.code == code) clear_kind(p, k.first, k.second);
  }
}

}  // namespace

sg::plots* regions::resolve() {
  sg::plots* grid = viewer->find_plots(plots);
  if (!grid) {
    viewer->map_warn("no plots given", true);
    return nullptr;
  }
  // A step that began with a null grid now names the one found, and a later use of this object
  // looks for that same grid.
  plots = grid;
  return grid;
}

sg::list* regions::new_list() const {
  // The caller has to give the list to the panel stack, which then holds it.
  sg::list* l = new sg::list;
  l->back_color = viewer->back_color;
  l->front_color = viewer->front_color;
  l->marked_color = viewer->dir_color;
  l->arm_color = viewer->arm_color;
  l->border_color = viewer->border_color;
  l->text_height_factor = 0.5f;
  return l;
}

int regions::close() {
  viewer->hide_main_menu();
  return 1;
}

// the menu of every step, each item a copy of this step with its code
int regions::open_menu() {
  sg::list* l = new_list();
  static const struct {
    const char* label;
    int code;
  } s_items[] = {
      {"create sg::plots", create_plots}, {"set current", show_region_list},        {"set grid", show_grid_form},
      {"current to one", current_to_one}, {"toggle border", toggle_current_border}, {"clear bins", clear_bins},
      {"clear points", clear_points},     {"clear functions", clear_functions},     {"clear", clear_current},
      {"clear plots", clear_plots}};
  // plots may still be null here, since the menu opens without looking for a grid. The items carry
  // the null on, and each resolves it when it runs.
  for (const auto& item : s_items) l->add(item.label, new regions(item.code, *viewer, plots), false);
  viewer->panel_stack.emplace_back(l);
  viewer->gui_changed.touch();
  viewer->show_main_menu();
  return 1;
}

int regions::open_region_list(sg::plots& grid) {
  unsigned int n;
  if (!kolm::sg::grid_regions(grid.cols.value(), grid.rows.value(), n)) {
    // The zero counts are tested first, which leaves the last message for a refusal where both
    // counts are at least 1.
    viewer->map_warn(grid.cols.value() == 0   ? "number of cols must be >=1"
                     : grid.rows.value() == 0 ? "number of rows must be >=1"
                                              : "not an unsigned int",
                     true);
    return 1;
  }
  sg::list* l = new_list();
  // The label and the index carried by the item are the same number: with 6 regions the list runs
  // from 0 to 5.
  for (unsigned int i = 0; i < n; ++i)
    l->add(std::to_string(i), new regions(set_current, *viewer, &grid, nullptr, i), false);
  viewer->panel_stack.emplace_back(l);
  viewer->gui_changed.touch();
  viewer->show_main_menu();
  return 1;
}

int regions::open_grid_form(sg::plots& grid) {
  sg::entries* f = new sg::entries;
  // The form's values are later read as a plain list, so the order cols, rows, clear must agree
  // with read_grid_form. The rows start at 1, 1 and false, whatever the grid has now.
  f->add_uint("cols", 1);
  f->add_uint("rows", 1);
  f->add_bool("clear", false);
  f->cbks.add(new regions(apply_grid_form, *viewer, &grid, f));
  viewer->set_colors(*f);
  viewer->panel_stack.emplace_back(f);
  viewer->gui_changed.touch();
  return 1;
}

int regions::apply_form() {
  // the form is read only while the panel stack still holds it
  if (!viewer->on_panel_stack(form)) return 1;
  unsigned int cols, rows;
  bool clear;
  std::string warning;
  // A value that cannot be read leaves the grid unchanged and the form open, so that the user can
  // correct it.
  if (!kolm::sg::read_grid_form(form->values.values(), cols, rows, clear, warning)) {
    viewer->map_warn(warning, true);
    return 1;
  }
  sg::plots* grid = resolve();
  if (!grid) return 1;
  // The flag is passed inverted: cols 2, rows 3 and clear ticked become set_regions(2, 3, false).
  grid->set_regions(cols, rows, !clear);
  return close();
}

int regions::on_grid(sg::plots& grid) {
  switch (code()) {
    case show_region_list: return open_region_list(grid);
    case set_current:
      if (grid.regions_sep.children().empty()) grid.update_sg();
      // The grid may have shrunk since the list was made. If the item for region 5 was listed for
      // 6 regions and 4 are left, the current region stays as it is and the dialog just closes.
      if (index < grid.regions_sep.children().size()) {
        grid.current_index = index;
        grid.update_current_border();
      }
      return close();
    case current_to_one: grid.current_to_one(); return close();
    case show_grid_form: return open_grid_form(grid);
    // The menu stays open here, so the border can be toggled again at once.
    case toggle_current_border: grid.current_border = !grid.current_border.value(); return 1;
    case clear_bins:
    case clear_points:
    case clear_functions:
      // Without a current plotter nothing is cleared, but the dialog still closes.
      if (sg::plotter* p = sg::plots_viewer::current_plotter(grid)) clear_data(*p, code());
      return close();
    case clear_current:
      if (sg::plotter* p = sg::plots_viewer::current_plotter(grid)) sg::plots_viewer::clear_plotter(*p);
      return close();
    case clear_plots: grid.clear(); return close();
    default: return 1;
  }
}

int regions::action() {
  switch (code()) {
    // The menu and the creation step come before resolve(), because both must work while the scene
    // has no grid.
    case show_menu: return open_menu();
    case create_plots: viewer->evd_get_plots(); return close();
    case apply_grid_form: return apply_form();
    default: break;
  }
  // an unknown code does nothing; every other step acts on the grid
  if (code() < show_menu || code() > clear_plots) return 1;
  sg::plots* grid = resolve();
  if (!grid) return 1;
  return on_grid(*grid);
}

}  // namespace cbk
}  // namespace tarn
