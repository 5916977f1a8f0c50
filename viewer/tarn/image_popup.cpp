#include "viewer/tarn/image_popup.hpp"

#include <cstddef>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/line.hpp"
#include "core/mat4.hpp"
#include "core/plane.hpp"
#include "core/vec.hpp"
#include "panels/tarn/colors.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/event_dispatcher.hpp"
#include "sg/group.hpp"
#include "sg/search_action.hpp"
#include "style/style_colormap.hpp"

namespace tarn {
namespace cbk {

namespace {

sg::image* as_image(kolm::sg::node* n) { return n ? static_cast<sg::image*>(n->cast(sg::image::s_class())) : nullptr; }

}  // namespace

// image_popup ////////////////////////////////////////////////////////////

image_popup::image_popup(sg::gui_viewer& a_viewer, int a_code)
    : kolm::cbk::popup(a_code, sg::image::s_class()), viewer(&a_viewer), chooser(nullptr) {
  set_single_shot(false);
  set_active(true);
}

void image_popup::add_items(kolm::sg::list& a_list) const {
  image_popup* back = new image_popup(*viewer, image_popup_back_color);
  back->node = node;
  a_list.add("set back color", back, false);
  image_popup* probe = new image_popup(*viewer, image_popup_probe);
  probe->node = node;
  a_list.add("show pixel", probe, false);
}

int image_popup::action() {
  sg::gui_viewer& v = *viewer;
  const int c = code();
  // the chooser may have been dropped from the panel stack (and deleted)
  // before this copy of its Ok runs
  if (c == image_popup_apply_color && !v.on_panel_stack(chooser)) return 0;
  if (!find_again(v.out(), v.scene_selection, node)) return image_gone();
  sg::image* img = as_image(node);
  if (!img) {
    v.map_warn("node is not a sg::image", true);
    return 1;
  }
  switch (c) {
    case image_popup_back_color: return open_chooser();
    case image_popup_apply_color: return apply_color(*img);
    case image_popup_probe:
      v.popup_switch.which = 1;
      image_manip::set_manip(v, v.scene_selection, *img, v.verbose);
      return 1;
    default: return 0;
  }
}

// The image is gone: the interface still answers the choice.
int image_popup::image_gone() {
  switch (code()) {
    case image_popup_back_color:
    case image_popup_probe: viewer->popup_switch.which = 1; return 1;
    case image_popup_apply_color: viewer->hide_main_menu(); return 1;
    default: return 0;
  }
}

int image_popup::open_chooser() {
  sg::gui_viewer& v = *viewer;
  v.popup_switch.which = 1;
  auto panel = std::make_unique<sg::colors>();
  panel->back_color = v.back_color;
  panel->front_color = v.front_color;
  panel->border_color = v.border_color;
  panel->arm_color = v.arm_color;
  panel->text_height_factor = 0.5f;
  image_popup* ok = new image_popup(v, image_popup_apply_color);
  ok->node = node;
  ok->chooser = panel.get();
  panel->cbks.add(ok);
  v.panel_stack.push_back(std::move(panel));
  v.gui_changed.touch();
  v.show_main_menu();
  return 1;
}

int image_popup::apply_color(sg::image& a_image) {
  float r, g, b;
  if (kolm::entries_color<float>(chooser->value.value(), r, g, b)) a_image.back_color = kolm::colorf(r, g, b);
  viewer->hide_main_menu();
  return 1;
}

// image_manip ////////////////////////////////////////////////////////////

image_manip::image_manip(sg::gui_viewer& a_viewer, sg::image& a_image)
    : kolm::sg::ecbk(0), viewer(&a_viewer), image(&a_image) {
  set_single_shot(false);
  set_active(true);
}

bool image_manip::set_manip(sg::gui_viewer& a_viewer, kolm::sg::node& a_head, kolm::sg::node& a_node, bool verbose) {
  sg::image* img = as_image(&a_node);
  if (!img) return false;
  kolm::sg::search_action search(a_viewer.out());
  const std::vector<kolm::sg::node*>& path = kolm::sg::find_path(search, a_head, &a_node, verbose);

  // the nearest dispatcher before the node, then before each ancestor
  kolm::sg::event_dispatcher* found = nullptr;
  const kolm::sg::node* child = &a_node;
  for (std::size_t k = path.size() >= 2 ? path.size() - 1 : 0; k-- > 0 && !found;) {
    kolm::sg::group* parent = static_cast<kolm::sg::group*>(path[k]->cast(kolm::sg::group::s_class()));
    if (!parent) break;
    const std::vector<kolm::sg::node*>& children = parent->children();
    bool passed = false;
    for (std::size_t i = children.size(); i-- > 0;) {
      if (!passed) {
        passed = children[i] == child;
        continue;
      }
      found = static_cast<kolm::sg::event_dispatcher*>(children[i]->cast(kolm::sg::event_dispatcher::s_class()));
      if (found) break;
    }
    child = parent;
  }
  if (!found) {
    a_viewer.warn("no event_dispatcher found", true);
    return false;
  }
  if (verbose) {
    a_viewer.out() << "tarn::cbk::image_manip::set_manip :"
                   << " action_set_manip : found event_dispatcher." << std::endl;
  }
  if (found->cbks().empty()) {
    found->add_callback(new image_manip(a_viewer, *img));
    img->show_frame = true;
  } else {
    found->cbks().clear();
    img->show_frame = false;
  }
  return true;
}

namespace {

kolm::vec3f mul_point(const kolm::mat4f& m, float x, float y, float z, float w) {
  m.mul_4f(x, y, z, w);
  return kolm::vec3f(x, y, z);
}

// The pointer ray in the image's own frame: start S, unit direction D. False
// when the matrices give none (a projection that does not invert is said).
bool pointer_ray(std::ostream& out, const kolm::sg::state& st, const kolm::sg::move_event& me, kolm::vec3f& S,
                 kolm::vec3f& D) {
  const kolm::mat4f& P = st.proj;
  const kolm::mat4f& M = st.model;
  kolm::mat4f PM = P * M;
  kolm::mat4f inv;
  if (!PM.invert(inv)) {
    out << "tarn::cbk::image_manip::action :"
        << " can't convert screen to world coordinates." << std::endl;
    return false;
  }
  const float u = (float(me.x()) / float(st.ww) - 0.5f) * 2.0f;
  const float w = (float(me.y()) / float(st.wh) - 0.5f) * 2.0f;
  if (st.camera_ortho) {
    S = mul_point(inv, u, w, -1.0f, 1.0f);
    D = mul_point(inv, u, w, 0.0f, 1.0f) - S;
  } else {
    kolm::mat4f minv;
    if (!M.invert(minv)) return false;
    const kolm::vec3f& c = st.camera_position;
    S = mul_point(minv, c[0], c[1], c[2], 1.0f);
    // the point under the pointer on the near plane, in clip coordinates
    // (n u, n v, -n, n): its fourth coordinate is n, not 1
    const float n = st.camera_znear;
    kolm::vec3f Q = mul_point(inv, n * u, n * w, -n, n);
    D = Q - S;
  }
  D.normalize();
  return true;
}

enum class probe_hit { none, outside, inside };

// Where the ray meets the image's texture: none when there is no texture to
// read (or no meeting), else inside with the texel's byte offset, or outside.
probe_hit texel_at(const sg::image& a_image, const kolm::vec3f& S, const kolm::vec3f& D, std::size_t& offset) {
  const kolm::img<unsigned char>& tex = a_image.get_texture_img();
  const unsigned int tw = tex.width(), th = tex.height(), bpp = tex.bpp();
  if (!tw || !th || !bpp || !tex.buffer()) return probe_hit::none;
  // A texture of power-of-two sources shares the source's pixels: once the
  // source was replaced, and until the next rebuild, they may be gone.
  const kolm::img<unsigned char>& src = a_image.img.value();
  if (!tex.owner() && (tex.buffer() != src.buffer() || tex.size() > src.size())) return probe_hit::none;
  const float hh = a_image.height.value() / 2.0f;
  const float hw = hh * float(tw) / float(th);
  kolm::plane<float> plane(kolm::vec3f(hw, -hh, 0.0f), kolm::vec3f(hw, hh, 0.0f), kolm::vec3f(-hw, hh, 0.0f));
  const float k = D.dot(plane.normal());
  if (k == 0.0f) return probe_hit::none;
  const float t = (plane.distance() - S.dot(plane.normal())) / k;
  const kolm::vec3f hit = S + D * t;

  const float fc = ((hit[0] * float(tw)) / hw + float(tw)) * 0.5f;
  const float fr = ((hit[1] * float(th)) / hh + float(th)) * 0.5f;
  // Truncated towards zero, as integers; a value outside (-1, side), or
  // not a number, lies outside the texture whatever the conversion.
  if (!(fc > -1.0f && fc < float(tw) && fr > -1.0f && fr < float(th))) return probe_hit::outside;
  const long column = long(fc), row = long(fr);
  if (column < 0 || row < 0 || column >= long(tw) || row >= long(th)) return probe_hit::outside;
  offset = (std::size_t(column) + std::size_t(row) * tw) * bpp;
  return offset + bpp <= tex.size() ? probe_hit::inside : probe_hit::outside;
}

// the texel's bytes as fractions of 255, separated by spaces
std::string texel_text(const kolm::img<unsigned char>& tex, std::size_t offset) {
  std::ostringstream s;
  const unsigned char* p = tex.buffer() + offset;
  for (unsigned int i = 0; i < tex.bpp(); ++i) {
    if (i) s << " ";
    s << float(p[i]) / 255.0f;
  }
  return s.str();
}

}  // namespace

int image_manip::action() {
  const kolm::sg::event* e = cur_event();
  kolm::sg::event_action* act = cur_action();
  if (!e || !act) return 0;
  const kolm::sg::move_event* me = static_cast<const kolm::sg::move_event*>(e->cast(kolm::sg::move_event::s_class()));
  if (!me) return 0;
  sg::gui_viewer& v = *viewer;
  // a refresh or a "delete" may have freed the image since the probe was set
  if (!kolm::cbk::popup::find_again(v.out(), v.scene_selection, image)) return 0;
  const kolm::sg::state& st = act->current();
  if (!st.ww || !st.wh) return 0;
  kolm::vec3f S, D;
  if (!pointer_ray(v.out(), st, *me, S, D)) return 0;
  std::size_t offset = 0;
  const probe_hit hit = texel_at(*image, S, D, offset);
  if (hit == probe_hit::none) return 0;
  v.console.set_label(hit == probe_hit::inside ? texel_text(image->get_texture_img(), offset) : "not in image");
  v.console_switch.which = 0;
  act->set_done(true);
  return 0;
}

}  // namespace cbk
}  // namespace tarn
