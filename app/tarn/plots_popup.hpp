#ifndef TARN_APP_PLOTS_POPUP_HPP
#define TARN_APP_PLOTS_POPUP_HPP

// The popup items of a plots grid: its border, the layout dialog, the style
// editor of the current plotter, clearing that plotter, making the grid the
// scene plots, and deleting it. The application registers one provider for
// "tarn::sg::plots"; the scene popup sets the picked grid and asks it for
// the items.

#include <string>

#include "viewer/popup.hpp"

namespace tarn {
namespace sg {
class plots_viewer;
}

namespace cbk {

class plots_popup : public kolm::cbk::popup {
 public:
  // the action codes: the provider's, then its items' in list order
  enum {
    provider = 0,
    toggle_border = 1,
    show_layout = 2,
    edit_current = 3,
    clear_current = 4,
    as_scene_plots = 5,
    delete_plots = 6
  };

  int action() override;
  kolm::sg::cbk* copy() const override { return new plots_popup(*this); }
  ~plots_popup() override {}
  void add_items(kolm::sg::list& a_list) const override;

  plots_popup(int a_code, sg::plots_viewer& a_viewer) : kolm::cbk::popup(a_code, s_plots()), viewer(&a_viewer) {}
  plots_popup(const plots_popup&) = default;

  // the class served
  static const std::string& s_plots();

  sg::plots_viewer* viewer;  // not owned

 private:
  plots_popup& operator=(const plots_popup&) = delete;
};

}  // namespace cbk
}  // namespace tarn

#endif
