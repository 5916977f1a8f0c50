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
// grid's part and plots_viewer_popups.cpp the scene popup's registration.

#include <string>

#include "sg/camera.hpp"
#include "sg/group.hpp"
#include "sg/light.hpp"
#include "sg/matrix.hpp"
#include "viewer/tarn/gui_viewer.hpp"

namespace tarn {
namespace sg {

class plots;

class plots_viewer : public gui_viewer {
 public:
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

  // the remembered grid; with check, forgotten when no longer in the scene
  plots* scene_plots(bool check);

  kolm::sg::head_light head_light;
  kolm::sg::matrix scene_matrix;
  kolm::sg::separator static_sep;
  kolm::sg::separator dynamic_sep;
  kolm::sg::separator screen_sep;
  plots* plots_node;  // not owned: the separator that holds it owns it

 protected:
  // the scene popup's callback on the scene selection's release list
  void add_scene_popup_cbk();

 private:
  plots_viewer(const plots_viewer&) = delete;
  plots_viewer& operator=(const plots_viewer&) = delete;
};

}  // namespace sg
}  // namespace tarn

#endif
