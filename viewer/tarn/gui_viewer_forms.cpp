/*
 * Opens the parameter and camera forms on the panel stack and writes their rows back. A form's
 * callback carries an action and a pointer to the form, from which the apply methods read the
 * text. Camera rows are found by position, so the order in which open_camera_editor adds them must
 * match the indices in apply_camera_editor. Choosing another kind in the first camera form
 * replaces the camera in the scene before the editor is filled.
 */
#include "viewer/tarn/gui_viewer.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "panels/tarn/entries.hpp"
#include "sg/search_action.hpp"

namespace tarn {
namespace sg {

namespace {

const float deg = 0.017453292f;  // radians per degree

// the row's value text, "" past the rows
std::string row_value(const entries& form, std::size_t index) {
  const std::vector<std::string>& v = form.values.values();
  return index < v.size() ? v[index] : std::string();
}

}  // namespace

int gui_viewer::open_params_form() {
  auto form = std::make_unique<entries>();
  form->label_width_factor = 0.7f;
  params2entries(params, *form, is_wall_screen_app());
  // The callback keeps a plain pointer to the form. It stays good after the move below, which
  // hands over ownership without moving the object.
  form->cbks.add(new gui_cbk(*this, kolm::sg::action_apply_params, form.get()));
  set_colors(*form);
  panel_stack.push_back(std::move(form));
  gui_changed.touch();
  return 1;
}

int gui_viewer::apply_params_form(entries* form) {
  if (!form) return 1;
  std::vector<std::pair<std::string, std::string>> pairs;
  const std::vector<std::string>& labels = form->labels.values();
  // Labels and values are paired by index; a label without a value gets an empty text.
  for (std::size_t i = 0; i < labels.size(); ++i) pairs.push_back(std::make_pair(labels[i], row_value(*form, i)));
  labs_vals_2_params(pairs);
  return 1;
}

int gui_viewer::open_camera_kind_form() {
  // Kind 2 is no camera, or one that is neither orthographic nor perspective, so there is nothing
  // to choose between.
  if (params.camera_kind == 2) {
    map_warn("no camera", true);
    return 1;
  }
  auto form = std::make_unique<entries>();
  form->title = "camera";
  set_colors(*form);
  form->add_opts("kind", params.camera_kind_2s(),
                 {kolm::sg::gui_params::s_camera_ortho(), kolm::sg::gui_params::s_camera_perspective()});
  form->cbks.add(new gui_cbk(*this, kolm::sg::action_camera_editor, form.get()));
  panel_stack.push_back(std::move(form));
  gui_changed.touch();
  // the "edit" button sits on the camera panel, shown while the menu is hidden
  show_main_menu();
  return 1;
}

bool gui_viewer::change_camera_kind() {
  kolm::sg::search_action search(m_out);
  // The search must come before the swap: it looks for the node that camera points to, and the
  // swap makes camera point to a node outside the scene.
  std::vector<kolm::sg::node*> path = kolm::sg::find_path(search, scene_selection, camera, verbose);
  kolm::sg::group* parent = kolm::sg::container<kolm::sg::group>(path);
  if (!parent) {
    map_warn("search of camera parent failed.", true);
    return false;
  }
  kolm::sg::base_camera* old = camera;
  // The swap overwrites camera_init, so a copy is kept to bring back if the scene refuses the new
  // camera.
  std::unique_ptr<kolm::sg::base_camera> old_init = camera_init ? copy_camera(*camera_init) : nullptr;
  // A failed swap returns before it changes any member, so there is nothing to undo here.
  if (!swap_camera_kind()) {
    map_warn("swap camera kind failed", true);
    return false;
  }
  // the new camera is nobody's until the scene takes it in the old one's place
  std::unique_ptr<kolm::sg::base_camera> fresh(camera);
  if (!parent->replace(old, fresh.get(), true)) {
    // it goes, and the old one comes back
    fresh.reset();
    camera = old;
    camera_init = std::move(old_init);
    // The swap had stored the new kind in params; this sets it back to that of the old camera.
    _set_params_camera();
    map_warn("replace camera failed", true);
    return false;
  }
  camera = fresh.release();  // the scene's now
  return true;
}

int gui_viewer::open_camera_editor(entries* kind_form) {
  if (!camera) {
    map_warn("no camera found.", true);
    return 1;
  }
  // Row 0 holds the chosen kind. The camera is changed only if that differs from the present one,
  // and without a kind form the editor opens directly.
  if (kind_form && row_value(*kind_form, 0) != params.camera_kind_2s() && !change_camera_kind()) return 1;

  auto form = std::make_unique<entries>();
  form->title = "camera";
  set_colors(*form);
  // Bound only now, since the change of kind above may have put another node in camera.
  kolm::sg::base_camera& c = *camera;
  form->add_float("x", c.position.value()[0]);
  form->add_float("y", c.position.value()[1]);
  form->add_float("z", c.position.value()[2]);
  form->add_float("near", c.znear.value());
  form->add_float("far", c.zfar.value());
  form->add_float("focal", c.focal.value());
  form->add_float("dx", c.dx.value());
  // Angles are kept in radians and shown in degrees: 1.5707963 is shown as 90, and applying the
  // form multiplies by deg again.
  form->add_float("da (deg)", c.da.value() / deg);
  form->add_float("ds (for zoom)", c.ds.value());
  // Row 9 has one of three meanings. apply_camera_editor repeats these tests in the same order to
  // know which one it reads.
  if (is_wall_screen_app()) {
    form->add_float("zoom out", 1.0f);
  } else if (kolm::sg::ortho* o = static_cast<kolm::sg::ortho*>(c.cast(kolm::sg::ortho::s_class()))) {
    form->add_float("height", o->height.value());
  } else if (kolm::sg::perspective* p = static_cast<kolm::sg::perspective*>(c.cast(kolm::sg::perspective::s_class()))) {
    form->add_float("height angle (deg)", p->height_angle.value() / deg);
  } else {
    map_warn("unhandled camera type", true);
    return 1;
  }
  form->cbks.add(new gui_cbk(*this, kolm::sg::action_apply_camera, form.get()));
  panel_stack.push_back(std::move(form));
  gui_changed.touch();
  return 1;
}

int gui_viewer::apply_camera_editor(entries* form) {
  if (!camera) {
    map_warn("no camera found.", true);
    return 1;
  }
  if (!form) return 1;
  kolm::sg::base_camera& c = *camera;
  // each row in turn; a failure leaves the rows before it applied
  auto positive = [this](float v) {
    // A NaN is refused as well, because it compares false with everything.
    if (v > 0.0f) return true;
    map_warn("must be >0", true);
    return false;
  };
  float x, y, z;
  // The three coordinates are parsed before the position is set, so it changes as a whole or not
  // at all.
  if (!to(row_value(*form, 0), x) || !to(row_value(*form, 1), y) || !to(row_value(*form, 2), z)) return 1;
  c.position = kolm::vec3f(x, y, z);
  float v;
  if (!to(row_value(*form, 3), v) || !positive(v)) return 1;
  c.znear = v;
  if (!to(row_value(*form, 4), v) || !positive(v)) return 1;
  // Compared with the near value just stored from this form, not the earlier one; equal values are
  // refused, so near 5 with far 5 fails.
  if (v <= c.znear.value()) {
    map_warn("far must be > near", true);
    return 1;
  }
  c.zfar = v;
  if (!to(row_value(*form, 5), v) || !positive(v)) return 1;
  c.focal = v;
  if (!to(row_value(*form, 6), v) || !positive(v)) return 1;
  c.dx = v;
  if (!to(row_value(*form, 7), v) || !positive(v)) return 1;
  c.da = v * deg;
  if (!to(row_value(*form, 8), v) || !positive(v)) return 1;
  c.ds = v;
  if (!to(row_value(*form, 9), v) || !positive(v)) return 1;
  if (is_wall_screen_app()) {
    c.zoom(v);
  } else if (kolm::sg::ortho* o = static_cast<kolm::sg::ortho*>(c.cast(kolm::sg::ortho::s_class()))) {
    o->height = v;
  } else if (kolm::sg::perspective* p = static_cast<kolm::sg::perspective*>(c.cast(kolm::sg::perspective::s_class()))) {
    p->height_angle = v * deg;
  }
  // Reached only when the rows were accepted; the returns above leave the menu open so that the
  // value can be corrected.
  hide_main_menu();
  return 1;
}

}  // namespace sg
}  // namespace tarn
