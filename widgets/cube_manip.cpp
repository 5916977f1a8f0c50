/*
 * Builds and runs the handles of a matrix node that can be dragged. update_sg places the member
 * boxes in a separate handle graph and records the matrix and colour node of each in two maps,
 * which serve to recolour the active handle and to locate it during a drag. Events go to the
 * handles until one becomes active through set_active_node; from then on moves run move_cbks, and
 * the release clears it.
 */
#include "widgets/cube_manip.hpp"

#include "core/strings.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/noderef.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/search_action.hpp"

namespace kolm {
namespace sg {

namespace {

// Position in halves of W, H, D and size in shares of W, H, D of each handle.
struct handle_place {
  float px, py, pz;
  float sx, sy, sz;
};

const float k_c = 0.08f;     // corner
const float k_el = 0.92f;    // edge, along
const float k_ea = 0.04f;    // edge, across
const float k_ft = 0.01f;    // face, thickness
const float k_fw = 0.0736f;  // face, width: 0.08 x 0.92

// The row number, from 0, is the handle index, by which move_manip chooses the kind of change.
// Corner and edge boxes meet end to end: along x an edge reaches 0.46 W from the middle, where the
// corner, 0.08 W wide and centred at 0.5 W, begins. Row 8 with W, H, D = 2, 4, 6 sits at (0, 2, 3)
// and measures 1.84 x 0.16 x 0.24.
const handle_place k_handles[26] = {
    // corners: all +, one - (x, y, z), two - (xy, xz, yz), all -
    {1, 1, 1, k_c, k_c, k_c},
    {-1, 1, 1, k_c, k_c, k_c},
    {1, -1, 1, k_c, k_c, k_c},
    {1, 1, -1, k_c, k_c, k_c},
    {-1, -1, 1, k_c, k_c, k_c},
    {-1, 1, -1, k_c, k_c, k_c},
    {1, -1, -1, k_c, k_c, k_c},
    {-1, -1, -1, k_c, k_c, k_c},
    // edges
    {0, 1, 1, k_el, k_ea, k_ea},
    {0, -1, 1, k_el, k_ea, k_ea},
    {-1, 0, 1, k_ea, k_el, k_ea},
    {1, 0, 1, k_ea, k_el, k_ea},
    {0, 1, -1, k_el, k_ea, k_ea},
    {0, -1, -1, k_el, k_ea, k_ea},
    {-1, 0, -1, k_ea, k_el, k_ea},
    {1, 0, -1, k_ea, k_el, k_ea},
    {1, 1, 0, k_ea, k_ea, k_el},
    {1, -1, 0, k_ea, k_ea, k_el},
    {-1, 1, 0, k_ea, k_ea, k_el},
    {-1, -1, 0, k_ea, k_ea, k_el},
    // faces -x, +x, -y, +y, -z, +z
    {-1, 0, 0, k_ft, k_fw, k_fw},
    {1, 0, 0, k_ft, k_fw, k_fw},
    {0, -1, 0, k_fw, k_ft, k_fw},
    {0, 1, 0, k_fw, k_ft, k_fw},
    {0, 0, -1, k_fw, k_fw, k_ft},
    {0, 0, 1, k_fw, k_fw, k_ft},
};

matrix& add_translation(group& a_group, float x, float y, float z) {
  matrix& m = a_group.emplace<matrix>();
  mat4f t;
  t.set_translate(x, y, z);
  m.mtx = t;
  return m;
}

}  // namespace

cube_manip::cube_manip()
    : center(vec3f(0.0f, 0.0f, 0.0f)),
      width(1.0f),
      height(1.0f),
      depth(1.0f),
      handle_color(colorf(0.410163f, 0.410163f, 0.410163f)),  // "dimgrey"
      active_color(colorf(0.824231f, 0.824231f, 0.824231f)),  // "lightgrey"
      active_node(nullptr),
      group_index(-1) {
  s_fields().add_to(*this);
}

// The active handle is not taken over, as the pointer would name a box of the source.
cube_manip::cube_manip(const cube_manip& from)
    : matrix(from),
      move_cbks(from.move_cbks),
      active_node(nullptr),
      saved_state(from.saved_state),
      // kept, so that a reset of the copy gives back a real matrix
      initial_matrix(from.initial_matrix),
      path(from.path),
      group_index(from.group_index) {
  s_fields().add_copies(*this, from);
}

// Members are destroyed in reverse order of declaration, so the boxes would go before handle_sep,
// whose noderefs point to them. Clearing the graphs first prevents that.
cube_manip::~cube_manip() {
  move_cbks.clear();
  handle_sep.clear();
  face_switch.clear();
}

int cube_manip::handle_index(const node* h) const {
  if (!h) return -1;
  for (int i = 0; i < 20; ++i) {
    if (h == &box_handles[i]) return i;
  }
  for (int i = 0; i < 6; ++i) {
    if (h == &face_handles[i]) return 20 + i;
  }
  return -1;
}

void cube_manip::update_sg() {
  handle_sep.clear();
  // The maps point into the graph just cleared, so they are emptied with it.
  handle_matrices.clear();
  handle_colors.clear();
  const float W = width.value();
  const float H = height.value();
  const float D = depth.value();
  if (!(W > 0.0f) || !(H > 0.0f) || !(D > 0.0f)) return;

  const vec3f& c = center.value();
  add_translation(handle_sep, c[0], c[1], c[2]);
  color& base = handle_sep.emplace<color>();
  base.rgb = handle_color.value();
  base.transparency = 0.0f;

  face_switch.clear();
  group& faces = face_switch.emplace<separator>();
  face_switch.emplace<separator>();

  for (int i = 0; i < 26; ++i) {
    const handle_place& hp = k_handles[i];
    // The boxes are members and outlive a rebuild, which only resizes them, so active_node and the
    // map keys stay valid.
    cube& box = i < 20 ? box_handles[i] : face_handles[i - 20];
    // assigned only when different: the boxes rebuild nothing otherwise
    box.width = hp.sx * W;
    box.height = hp.sy * H;
    box.depth = hp.sz * D;

    // One separator per handle, so that its colour and translation do not reach the next one.
    separator& sep = (i < 20 ? handle_sep : faces).emplace<separator>();
    color& col = sep.emplace<color>();
    col.rgb = handle_color.value();
    matrix* place = &add_translation(sep, hp.px * W * 0.5f, hp.py * H * 0.5f, hp.pz * D * 0.5f);
    sep.emplace<noderef>(box);
    handle_matrices[&box] = place;
    handle_colors[&box] = &col;

    // The switch goes in after the last edge, so the face handles follow the corners and edges in
    // every traversal of the graph.
    if (i == 19) {
      handle_sep.emplace<noderef>(face_switch);
      face_switch.which = 0;
    }
  }
}

void cube_manip::set_active_node(cube* h) {
  if (active_node) {
    std::map<const cube*, color*>::iterator it = handle_colors.find(active_node);
    if (it != handle_colors.end()) it->second->rgb = handle_color.value();
    active_node = nullptr;
  }
  if (h) {
    std::map<const cube*, color*>::iterator it = handle_colors.find(h);
    if (it != handle_colors.end()) it->second->rgb = active_color.value();
  }
  active_node = h;
}

void cube_manip::render(render_action& action) {
  update_if_touched();
  matrix::render(action);
  handle_sep.render(action);
}

void cube_manip::pick(pick_action& action) {
  matrix::pick(action);
  handle_sep.pick(action);
  // Reports the manipulator in place of the box that cube::pick has recorded.
  if (action.stop_at_first() && action.done()) action.set_picked_node(this);
}

void cube_manip::search(search_action& action) {
  node::search(action);
  if (action.done()) return;
  update_if_touched();
  const bool on_path = action.what() == 1 || action.what() == 2;
  if (on_path) action.path().push_back(this);
  handle_sep.search(action);
  if (action.done()) return;
  // Popped only when nothing was found: a finished search keeps this node on the path, where
  // move_manip::press looks for it.
  if (on_path) action.path().pop_back();
}

void cube_manip::event(event_action& action) {
  update_if_touched();
  matrix::event(action);
  if (!active_node) {
    handle_sep.event(action);
    return;
  }
  const sg::event& evt = action.event();
  if (evt.cast(move_event::s_class())) {
    // Passing this as the node lets move_manip::drag get back to the manipulator. Setting done is
    // left to the callback.
    ecbk::exec_event_cbks(move_cbks.callbacks(), evt, &action, this);
    return;
  }
  if (evt.cast(up_event::s_class())) {
    set_active_node(nullptr);
    action.set_done(true);
  }
}

}  // namespace sg
}  // namespace kolm
