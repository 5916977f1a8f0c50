#ifndef TARN_APP_PLOTS_VIEWER_HPP
#define TARN_APP_PLOTS_VIEWER_HPP

// The viewer frame with one fixed scene layout, the event-display scene:
//   title node (kolm::sg::infos, the scene's title)
//   3D separator: camera, then references to head_light, scene_matrix,
//                 static_sep and dynamic_sep
//   screen separator: a 2D camera of height 1, a reference to screen_sep
// The light, the matrix and the three separators are members of the viewer:
// the scene only refers to them, and clear_scene empties them. Opened
// documents and a plots grid go into static_sep, the status image of each
// refresh into dynamic_sep.
//
// plots_viewer.cpp builds the scene; plots_viewer_plots.cpp holds the plots
// grid's part, plots_viewer_styles.cpp the plotter styles of the database
// and plots_viewer_popups.cpp the scene popup's registration.

#include <memory>
#include <string>

#include "sg/camera.hpp"
#include "sg/cbk.hpp"
#include "sg/group.hpp"
#include "sg/light.hpp"
#include "sg/matrix.hpp"
#include "viewer/tarn/gui_viewer.hpp"

namespace tarn {
namespace cbk {
class refresh_state;
}
namespace sg {

class axis;
class image;
class plots;
class plotter;

class plots_viewer : public gui_viewer {
 public:
  // Fits its grid to each new window size and stops the size event there.
  class plots_cbk : public kolm::sg::ecbk {
   public:
    int action() override;
    kolm::sg::cbk* copy() const override { return new plots_cbk(*this); }
    ~plots_cbk() override {}
    plots_cbk(plots_viewer& a_viewer, plots& a_plots) : kolm::sg::ecbk(0), viewer(&a_viewer), grid(&a_plots) {}
    plots_cbk(const plots_cbk&) = default;

    plots_viewer* viewer;  // not owned, not used by the action
    plots* grid;           // not owned; the callback leaves the scene with it

   private:
    plots_cbk& operator=(const plots_cbk&) = delete;
  };

  void clear_scene() override;
  ~plots_viewer() override;

  // the scene plots, created on first use and fitted to the window
  virtual plots* evd_get_plots();
  // a new grid in the scene, owned by the scene
  virtual plots* evd_create_plots();

  plots_viewer(std::ostream& out, unsigned int width, unsigned int height, bool verbose);

  // true when the scene is an event-display scene with that title
  bool evd_is(const std::string& title) const;
  // builds the event-display scene for size r; a failure is a warning
  void evd_create_sg(float r, const std::string& title);
  // the event-display scene shown, its camera the current one
  void evd_set_display();
  // camera in place of the scene camera: on true the scene owns it, on
  // false nothing changed and the caller keeps it
  bool evd_replace_camera(kolm::sg::base_camera* camera);

  // a new 2D camera of that height in place of the scene camera; nothing
  // changes when none is made or the scene has none
  void use_2D_camera(float height);

  // How an opened document and the status image are placed in the scene:
  // appended to sep (a new separator of their own), a white colour, a
  // normal, a matrix, an event dispatcher, then a new image node, returned.
  // The refresh finds its image again as the fifth child.
  static image& add_image_node(kolm::sg::group& sep);
  // the height of a 2D camera that shows all h rows of the node's image:
  // the node's own, less where its texture has more rows than the image
  static float image_camera_height(const image& node, unsigned int h);

  // the remembered grid; with check, forgotten when no longer in the scene
  plots* scene_plots(bool check);

  // A named style of the database and its sub-styles applied; a missing
  // plotter style is reported on the output stream, a missing axis style
  // only in verbose mode, a missing sub-style not at all.
  void style_from_res(const std::string& name, plotter& a_plotter);
  void style_from_res(const std::string& name, axis& a_axis);

  // What the plots dialogs hold by plain pointers, found again before use.
  // true when the node is still under the scene selection root; the node is
  // compared, never read
  bool in_scene(const kolm::sg::node* node);
  // the grid when still in the scene, the remembered grid for null; null
  // when gone, forgetting it when it was the remembered one
  plots* find_plots(plots* grid);
  // deletes the size callbacks of the scene's event dispatchers that fit
  // this grid, once it is gone; the grid is compared, never read
  void remove_plots_cbks(const plots* grid);

  // the plotter of the grid's current region, the grid rebuilt when it has
  // no region yet; null when there is none
  static plotter* current_plotter(plots& grid);
  // every data source of the plotter deleted
  static void clear_plotter(plotter& a_plotter);
  // marks the plotter for a rebuild at its next traversal
  static void touch_plotter(plotter& a_plotter);

  kolm::sg::head_light head_light;
  kolm::sg::matrix scene_matrix;
  kolm::sg::separator static_sep;
  kolm::sg::separator dynamic_sep;
  kolm::sg::separator screen_sep;
  plots* plots_node;  // not owned: the separator that holds it owns it
  // Set by a frame drawn from inside a work, whose return asks for the same
  // frame again: the window binding skips that one request, and clears the
  // mark after each pass of the works.
  bool frame_is_current = false;
  // the status-image refresh of this viewer, made by its first use; ended
  // first when the viewer goes, which stops its worker
  std::unique_ptr<cbk::refresh_state> status_refresh;

 protected:
  // the scene popup's callback on the scene selection's release list
  void add_scene_popup_cbk();
  // the scene's camera as the current one: its parameters taken, a copy
  // kept for the reset
  void make_current_camera(kolm::sg::base_camera& c);

 private:
  plots_viewer(const plots_viewer&) = delete;
  plots_viewer& operator=(const plots_viewer&) = delete;
};

}  // namespace sg
}  // namespace tarn

#endif
