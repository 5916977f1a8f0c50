#ifndef TARN_APP_RESEDIT_HPP
#define TARN_APP_RESEDIT_HPP

// The style editor of the current plotter of a plots grid. open_form (queued
// by the grid's popup) opens the editor form: a whole plotter style of the
// style database, or eight single settings. apply_form, run by the form's Ok,
// applies it; a chosen style replaces the form by one showing the new values.
//
// The grid, the viewer and the form are not owned; each step finds the grid
// again from the scene root and warns "no plots given" when it is gone.

#include <string>
#include <vector>

#include "sg/cbk.hpp"

namespace tarn {
namespace sg {
class entries;
class plots;
class plots_viewer;
class plotter;
}  // namespace sg

namespace cbk {

class resedit : public kolm::sg::acbk {
 public:
  static const std::string& s_none() {
    static const std::string s_v("none");
    return s_v;
  }

  // the action codes
  enum { open_form = 0, apply_form = 1 };

  int action() override;
  kolm::sg::cbk* copy() const override { return new resedit(*this); }
  ~resedit() override {}

  resedit(int a_code, sg::plots_viewer& a_viewer, sg::plots* a_plots, sg::entries* a_form = nullptr)
      : kolm::sg::acbk(a_code), viewer(&a_viewer), plots(a_plots), form(a_form) {}
  resedit(const resedit&) = default;

  // rows 2 to 9 of the form, with the plotter's values
  void add_plotter_entries(sg::plotter& a_plotter, sg::entries& a_form);
  // "none", then the plotter styles of the viewer's database
  void get_styles(std::vector<std::string>& a_names) const;

  sg::plots_viewer* viewer;  // not owned
  sg::plots* plots;          // not owned; null means the viewer's scene plots
  sg::entries* form;         // not owned: the panel stack holds the editor form

 private:
  resedit& operator=(const resedit&) = delete;
  // the current plotter of the grid, or null after "no plots given"
  sg::plotter* resolve();
  // a new editor form showing reset, the style and the plotter's values
  sg::entries* new_form(sg::plotter& a_plotter, bool a_reset, const std::string& a_style);
  int open();
  int apply();
};

}  // namespace cbk
}  // namespace tarn

#endif
