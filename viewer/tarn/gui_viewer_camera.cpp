/*
 * Makes the viewer's camera, turns it from orthographic to perspective and back, and maps window
 * pixels to interface units. reset_camera writes the values kept in camera_init into the live
 * camera, so pointers to that node stay valid; swap_camera_kind makes a new node instead and
 * renews camera_init from it. Both then store the kind in params, where the forms read it. The
 * interface is 2 units high whatever the window, and its width follows the aspect ratio.
 */
#include "viewer/tarn/gui_viewer.hpp"

#include <cmath>
#include <memory>

namespace tarn {
namespace sg {

namespace {

// named only: this system builds no camera of that kind
const std::string& s_lrbt() {
  static const std::string s_v("kolm::sg::lrbt");
  return s_v;
}

bool is_ortho(const kolm::sg::node& n) { return n.cast(kolm::sg::ortho::s_class()) || n.cast(s_lrbt()); }
bool is_perspective(const kolm::sg::node& n) {
  return n.cast(kolm::sg::perspective::s_class()) || n.cast(kolm::sg::frustum::s_class());
}

template <class F>
void assign(F& to, const F& from) {
  to = from.value();  // touched only when the value changes
}

void assign_base(kolm::sg::base_camera& to, const kolm::sg::base_camera& from) {
  assign(to.znear, from.znear);
  assign(to.zfar, from.zfar);
  assign(to.position, from.position);
  assign(to.orientation, from.orientation);
  assign(to.dx, from.dx);
  assign(to.da, from.da);
  assign(to.ds, from.ds);
  assign(to.focal, from.focal);
}

}  // namespace

kolm::sg::base_camera* gui_viewer::create_camera(kolm::sg::camera_type type, float size, float near_distance) {
  if (type == kolm::sg::camera_ortho) {
    kolm::sg::ortho* c = new kolm::sg::ortho;
    c->height = size;
    c->znear = near_distance;
    return c;
  }
  if (type == kolm::sg::camera_perspective) {
    kolm::sg::perspective* c = new kolm::sg::perspective;
    // Size is the height of the view at the near distance, so half of it over that distance is the
    // tangent of half the angle: size 2 at distance 1 gives 2 * atan(1), a quarter turn.
    c->height_angle = 2.0f * std::atan(size / 2.0f / near_distance);
    c->znear = near_distance;
    return c;
  }
  return nullptr;
}

kolm::sg::base_camera* gui_viewer::create_2D_camera(float h) {
  // The near distance is h as well. With h = 10 the near plane is at 10, the far one at 1000, and
  // the camera at z = 100 with a focal of 100, which puts the focal point on the plane z = 0.
  kolm::sg::base_camera* c = create_camera(kolm::sg::camera_ortho, h, h);
  if (!c) return nullptr;
  c->zfar = 100.0f * h;
  c->position = kolm::vec3f(0.0f, 0.0f, 10.0f * h);
  c->orientation = kolm::rotf();
  c->focal = 10.0f * h;
  c->dx = h / 100.0f;
  return c;
}

std::unique_ptr<kolm::sg::base_camera> gui_viewer::copy_camera(const kolm::sg::base_camera& from) {
  std::unique_ptr<kolm::sg::node> copy(from.copy());
  // Until the check has passed the copy belongs to the unique_ptr, so a null copy or a node that
  // is no camera ends here without a leak.
  if (!copy || !copy->cast(kolm::sg::base_camera::s_class())) return nullptr;
  return std::unique_ptr<kolm::sg::base_camera>(
      static_cast<kolm::sg::base_camera*>(copy.release()->cast(kolm::sg::base_camera::s_class())));
}

namespace {

// 0 orthographic, 1 perspective, 2 none or another kind
int camera_kind(const kolm::sg::base_camera* c) {
  if (c && is_ortho(*c)) return 0;
  if (c && is_perspective(*c)) return 1;
  return 2;
}

}  // namespace

void gui_viewer::_set_params_camera() { params.camera_kind = camera_kind(camera); }

void gui_viewer::reset_camera() {
  // Values are copied only between cameras of the same kind. With a different or missing
  // camera_init the camera stays as it is and just its kind is refreshed.
  if (camera && camera_init) {
    kolm::sg::ortho* o = static_cast<kolm::sg::ortho*>(camera->cast(kolm::sg::ortho::s_class()));
    kolm::sg::ortho* oi = static_cast<kolm::sg::ortho*>(camera_init->cast(kolm::sg::ortho::s_class()));
    kolm::sg::perspective* p = static_cast<kolm::sg::perspective*>(camera->cast(kolm::sg::perspective::s_class()));
    kolm::sg::perspective* pi =
        static_cast<kolm::sg::perspective*>(camera_init->cast(kolm::sg::perspective::s_class()));
    if (o && oi) {
      assign_base(*o, *oi);
      assign(o->height, oi->height);
    } else if (p && pi) {
      assign_base(*p, *pi);
      assign(p->height_angle, pi->height_angle);
    }
  }
  _set_params_camera();
}

bool gui_viewer::swap_camera_kind() {
  if (!camera) return false;
  kolm::sg::base_camera* c = nullptr;
  if (kolm::sg::perspective* p = static_cast<kolm::sg::perspective*>(camera->cast(kolm::sg::perspective::s_class()))) {
    kolm::sg::ortho* o = new kolm::sg::ortho;
    // Keeps the height seen at the focal distance, so the object in focus keeps its size: a focal
    // of 10 and an angle of 90 degrees give a height of 20, and the other branch turns 20 at focal
    // 10 back into 90 degrees.
    o->height = 2.0f * p->focal.value() * std::tan(p->height_angle.value() / 2.0f);
    c = o;
  } else if (kolm::sg::ortho* o = static_cast<kolm::sg::ortho*>(camera->cast(kolm::sg::ortho::s_class()))) {
    kolm::sg::perspective* np = new kolm::sg::perspective;
    np->height_angle = 2.0f * std::atan2(o->height.value() / 2.0f, o->focal.value());
    c = np;
  } else {
    m_out << "tarn::sg::gui_viewer::swap_camera_kind :"
          << " camera not ortho and not perspective." << std::endl;
    return false;
  }
  // This also carries the focal over, which the conversion back depends on.
  assign_base(*c, *camera);
  // the old node stays in the scene: the caller replaces it
  camera = c;
  _set_params_camera();
  // From here a reset returns to the view at the moment of the swap. A caller that may have to
  // undo the swap must save camera_init first, as change_camera_kind does.
  camera_init = copy_camera(*c);
  return true;
}

// A window without width or height has no aspect: the interface is laid out
// square then, so that no size is infinite or NaN.
void gui_viewer::get_screen_wcw_wch(float height, unsigned int, unsigned int, float& wcw, float& wch, float& x,
                                    float& y, float& aspect) const {
  aspect = (m_ww && m_wh) ? float(m_ww) / float(m_wh) : 1.0f;
  wch = height;
  wcw = height * aspect;
  x = 0.0f;
  y = 0.0f;
}

void gui_viewer::get_gui_wcw_wch(float& wcw, float& wch, float& x, float& y, float& aspect) const {
  get_screen_wcw_wch(2.0f, 0, 0, wcw, wch, x, y, aspect);
}

void gui_viewer::get_gui_all_wcw_wch(float& wcw, float& wch) const {
  wcw = (m_ww && m_wh) ? 2.0f * float(m_ww) / float(m_wh) : 2.0f;
  wch = 2.0f;
}

void gui_viewer::screen_to_gui(int x, int y, float& gx, float& gy) const {
  if (!m_ww || !m_wh) {
    gx = 0.0f;
    gy = 0.0f;
    return;
  }
  float a = float(m_ww) / float(m_wh);
  // Pixel 0 falls on the left edge -a and pixel m_ww on the right edge a. In an 800 x 400 window a
  // is 2, so x = 600 gives 1 and y = 100 gives -0.5.
  gx = float(x) * 2.0f * a / float(m_ww) - a;
  gy = float(y) * 2.0f / float(m_wh) - 1.0f;
}

}  // namespace sg
}  // namespace tarn
