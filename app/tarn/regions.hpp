#ifndef TARN_APP_REGIONS_HPP
#define TARN_APP_REGIONS_HPP

// The layout dialog of a plots grid: a menu of layout and clearing steps, the
// list of region indices and the grid form. show_menu (queued by the grid's
// popup) shows the menu; every other step is the copy of a menu item's, a
// region item's or the form's callback, run once.
//
// The grid, the viewer and the form are not owned. Nothing tells a step that
// its grid was deleted while the dialog stayed on the panel stack, so every
// step that uses the grid finds it again from the scene root first; a grid
// that is gone is "no plots given".

#include "sg/cbk.hpp"

namespace tarn {
namespace sg {
class entries;
class list;
class plots;
class plots_viewer;
}  // namespace sg

namespace cbk {

class regions : public kolm::sg::acbk {
 public:
  enum {
    show_menu = 0,
    show_region_list = 1,
    set_current = 2,
    current_to_one = 3,
    show_grid_form = 4,
    apply_grid_form = 5,
    toggle_current_border = 6,
    create_plots = 7,
    clear_bins = 8,
    clear_points = 9,
    clear_functions = 10,
    clear_current = 11,
    clear_plots = 12
  };

  int action() override;
  kolm::sg::cbk* copy() const override { return new regions(*this); }
  ~regions() override {}

  regions(int a_code, sg::plots_viewer& a_viewer, sg::plots* a_plots, sg::entries* a_form = nullptr,
          unsigned int a_index = 0)
      : kolm::sg::acbk(a_code), viewer(&a_viewer), plots(a_plots), form(a_form), index(a_index) {}
  regions(const regions&) = default;

  sg::plots_viewer* viewer;  // not owned
  sg::plots* plots;          // not owned; null means the viewer's scene plots
  sg::entries* form;         // not owned: the panel stack holds the grid form
  unsigned int index;        // the region of set_current

 private:
  regions& operator=(const regions&) = delete;
  // the grid of this step, still in the scene, or null after "no plots given"
  sg::plots* resolve();
  // a new list with the interface colours
  sg::list* new_list() const;
  // hides the main menu; 1
  int close();
  // the steps, each with its result
  int open_menu();
  int open_region_list(sg::plots& grid);
  int open_grid_form(sg::plots& grid);
  int apply_form();
  // a step on the grid, found again
  int on_grid(sg::plots& grid);
};

}  // namespace cbk
}  // namespace tarn

#endif
