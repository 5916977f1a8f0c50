/*
 * Puts this layer's home menu on an emptied panel stack when the application object is built. The
 * list pairs each label and icon with a callback: two drive the status-image refresh, the others
 * clear the scene, reset the camera and exit.
 */
#include "app/tarn/pagewatch.hpp"

#include "app/tarn/orv1.hpp"
#include "sg/works.hpp"

namespace Pagewatch {

main::main(std::ostream& a_out, const std::string& a_data_dir, const std::string& a_res_dir,
           const std::string& a_out_dir, const std::string& a_tmp_dir, bool a_verbose, unsigned int a_max_bytes)
    : tarn::app::main(a_out, a_data_dir, a_res_dir, a_out_dir, a_tmp_dir, a_verbose, a_max_bytes) {
  // While the base constructor runs, a virtual call cannot reach this class's create_home_menu, so
  // panels left from that stage are dropped before this menu goes in.
  clear_panels();
  // this layer's menu: a layer above is not made yet
  if (kolm::sg::node* menu = main::create_home_menu()) panel_stack.emplace_back(menu);
  gui_changed.touch();
}

kolm::sg::node* main::create_home_menu() {
  tarn::sg::list* l = new tarn::sg::list;
  l->back_color = back_color;
  l->border_color = border_color;
  l->front_color = front_color;
  l->marked_color = dir_color;
  l->arm_color = arm_color;
  l->text_height_factor = 0.5f;
  list_add(*l, "start", "forward.jpg", new tarn::cbk::orv1(tarn::cbk::orv1::show_period_form, *this));
  list_add(*l, "stop", "close.jpg", new tarn::cbk::orv1(tarn::cbk::orv1::stop_refresh, *this));
  list_add(*l, "clear", "edit_clear.jpg", create_gui_cbk(kolm::sg::action_clear_scene));
  list_add(*l, "reset", "edit_undo.jpg", create_gui_cbk(kolm::sg::action_reset_camera));
  list_add(*l, "exit", "application_exit.jpg", new kolm::cbk::exit(*this));
  return l;
}

}  // namespace Pagewatch
