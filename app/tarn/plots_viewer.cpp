/*
 * Builds the event-display scene and keeps its current camera, light and member separators in
 * step. evd_set_display is the way in: it calls evd_create_sg when the titled scene is not there,
 * then takes the camera from the 3D separator. Later camera changes go through evd_replace_camera,
 * which relies on the child order laid down by evd_create_sg. The scene refers to member nodes, so
 * clear_scene has to empty the member separators itself, and the destructor clears the scene
 * before those members go.
 */
#include "app/tarn/plots_viewer.hpp"

#include <memory>

#include "app/tarn/orv1.hpp"
#include "plot/infos.hpp"
#include "sg/color.hpp"
#include "sg/event_dispatcher.hpp"
#include "sg/noderef.hpp"
#include "sg/normal.hpp"
#include "widgets/move_manip.hpp"
#include "widgets/tarn/image.hpp"

namespace tarn {
namespace sg {

namespace {

// Gives null when the node is of another class; n itself must not be null.
kolm::sg::infos* as_infos(kolm::sg::node* n) {
  return static_cast<kolm::sg::infos*>(n->cast(kolm::sg::infos::s_class()));
}
kolm::sg::separator* as_separator(kolm::sg::node* n) {
  return static_cast<kolm::sg::separator*>(n->cast(kolm::sg::separator::s_class()));
}
kolm::sg::base_camera* as_camera(kolm::sg::node* n) {
  return static_cast<kolm::sg::base_camera*>(n->cast(kolm::sg::base_camera::s_class()));
}

// the 3D separator of an event-display scene with at least one child, or null
kolm::sg::separator* sep_3D(kolm::sg::group& scene) {
  // Three children are the least a complete scene has: title, 3D separator, screen separator.
  // Callers may use children().front() on the result without a check.
  const std::vector<kolm::sg::node*>& nodes = scene.children();
  if (nodes.size() < 3 || !as_infos(nodes[0])) return nullptr;
  kolm::sg::separator* sep = as_separator(nodes[1]);
  if (!sep || sep->children().empty()) return nullptr;
  return sep;
}

// each child deleted once it is out of the list, the first first
void empty(kolm::sg::separator& sep) {
  std::vector<kolm::sg::node*>& nodes = sep.children();
  // Erasing from the vector drops just the pointer; the unique_ptr deletes the node at the end of
  // each pass.
  while (!nodes.empty()) {
    std::unique_ptr<kolm::sg::node> n(nodes.front());
    nodes.erase(nodes.begin());
  }
}

}  // namespace

plots_viewer::plots_viewer(std::ostream& out, unsigned int width, unsigned int height, bool a_verbose)
    : gui_viewer(out, width, height, a_verbose), plots_node(nullptr) {
  head_light.color = kolm::colorf(1.0f, 1.0f, 1.0f);
  head_light.direction = kolm::vec3f(0.0f, 0.0f, -1.0f);
  head_light.on = true;
  scene_matrix.mtx.value().set_identity();
}

plots_viewer::~plots_viewer() {
  // its thread posts to this viewer's queue: it ends while the queue lives
  status_refresh.reset();
  // the scene refers to the members: it goes first
  scene_selection.clear();
}

bool plots_viewer::evd_is(const std::string& title) const {
  const std::vector<kolm::sg::node*>& nodes = scene_selection.children();
  if (nodes.size() < 2) return false;
  kolm::sg::infos* t = as_infos(nodes[0]);
  // A title node without strings counts as no match, which also keeps front() off an empty list.
  if (!t || t->strings.values().empty()) return false;
  return t->strings.values().front() == title;
}

void plots_viewer::evd_create_sg(float r, const std::string& title) {
  // Runs before anything is added, so the member separators are empty when the new scene refers to
  // them.
  clear_scene();

  scene_selection.down_cbks.add(new kolm::cbk::move_manip(1, *this, out(), scene_selection, verbose));
  add_scene_popup_cbk();
  scene_selection.verbose = verbose;

  scene_selection.emplace<kolm::sg::infos>().strings.add(title);
  kolm::sg::separator& sep = scene_selection.emplace<kolm::sg::separator>();

  kolm::sg::base_camera* c = create_camera(kolm::sg::camera_perspective, 0.1f * r, 0.1f * r);
  if (!c) {
    // Removes the half-built scene, title included, so that evd_is does not take it for a finished
    // one and a later evd_set_display builds again.
    clear_scene();
    map_warn("create_3D_camera failed.", true);
    return;
  }
  // The view scales with r: for r = 1000 the far plane is at 10000, the camera at z = 2000 with
  // its focal point 2000 away, at the origin, and dx is 20.
  c->zfar = 10.0f * r;
  c->position = kolm::vec3f(0.0f, 0.0f, 2.0f * r);
  c->focal = 2.0f * r;
  c->dx = 2.0f * r / 100.0f;
  // Has to be the first child: evd_set_display and evd_replace_camera take the front of this
  // separator as the camera.
  sep.add(c);

  head_light.color = kolm::colorf(1.0f, 1.0f, 1.0f);
  head_light.direction = kolm::vec3f(1.0f, -1.0f, -10.0f);
  head_light.on = params.light_on;
  sep.emplace<kolm::sg::noderef>(head_light);

  scene_matrix.mtx.value().set_identity();
  // set_identity writes through the reference that value() returns, so the field is marked as
  // changed by hand.
  scene_matrix.mtx.touch();
  sep.emplace<kolm::sg::noderef>(scene_matrix);
  sep.emplace<kolm::sg::noderef>(static_sep);
  sep.emplace<kolm::sg::noderef>(dynamic_sep);

  make_current_camera(*c);
  light = &head_light;
  head_light.on = params.light_on;

  kolm::sg::separator& screen = scene_selection.emplace<kolm::sg::separator>();
  if (kolm::sg::base_camera* c2 = create_2D_camera(1.0f)) screen.add(c2);
  screen.emplace<kolm::sg::noderef>(screen_sep);
}

void plots_viewer::evd_set_display() {
  if (!evd_is("")) evd_create_sg(1000.0f, "");
  // Null after a failed build, in which case the current camera is left alone.
  if (kolm::sg::separator* sep = sep_3D(scene_selection)) {
    if (kolm::sg::base_camera* c = as_camera(sep->children().front())) make_current_camera(*c);
  }
  light = &head_light;
  head_light.on = params.light_on;
  params.plane_viewer = false;
}

bool plots_viewer::evd_replace_camera(kolm::sg::base_camera* a_camera) {
  kolm::sg::separator* sep = sep_3D(scene_selection);
  if (!sep || !a_camera) return false;
  // The front child is the old camera, and sep_3D has made sure there is one. The new camera
  // becomes current right after, so that the viewer's camera pointer does not stay on the replaced
  // node.
  sep->replace(sep->children().front(), a_camera, true);
  make_current_camera(*a_camera);
  return true;
}

void plots_viewer::make_current_camera(kolm::sg::base_camera& c) {
  camera = &c;
  _set_params_camera();
  // A copy, so that moving the scene's camera later does not alter the starting view.
  camera_init = copy_camera(c);
}

void plots_viewer::use_2D_camera(float height) {
  std::unique_ptr<kolm::sg::base_camera> c(create_2D_camera(height));
  // the scene owns it from a replacement on
  if (c && evd_replace_camera(c.get())) static_cast<void>(c.release());
}

image& plots_viewer::add_image_node(kolm::sg::group& sep) {
  // White and opaque. These nodes precede the image, which lands at index 4 of a fresh separator;
  // another node put before it would shift the position the refresh relies on.
  kolm::sg::color& c = sep.emplace<kolm::sg::color>();
  c.rgb = kolm::colorf(1.0f, 1.0f, 1.0f);
  c.transparency = 0.0f;
  sep.emplace<kolm::sg::normal>();
  sep.emplace<kolm::sg::matrix>();
  sep.emplace<kolm::sg::event_dispatcher>();
  return sep.emplace<image>();
}

float plots_viewer::image_camera_height(const image& node, unsigned int h) {
  float height = node.height.value();
  unsigned int th = node.get_texture_img().height();
  // With a node height of 1, 768 image rows and a 1024-row texture, the result is 0.75. A texture
  // of 0 rows never gets here, since h is unsigned, so there is no division by zero.
  if (h < th) height = height * float(h) / float(th);
  return height;
}

void plots_viewer::clear_scene() {
  // Deleting the scene's nodes would remove the references but leave what these members hold. A
  // grid in static_sep is deleted here, hence plots_node is reset below.
  empty(static_sep);
  empty(dynamic_sep);
  empty(screen_sep);
  plots_node = nullptr;
  // no image left to mark
  set_stale_mark(false);
  gui_viewer::clear_scene();
}

}  // namespace sg
}  // namespace tarn
