#include "widgets/move_manip.hpp"

#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "core/box3.hpp"
#include "core/mat4.hpp"
#include "core/vec.hpp"
#include "sg/bbox_action.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/search_action.hpp"
#include "widgets/cube.hpp"

namespace kolm {
namespace cbk {

namespace {

const float k_turn = 6.2831855f;

// The group at group_index of the manipulator's path. An unset index warns
// "bad gdix"; an index beyond the path or naming no group warns no_group.
sg::group* manip_group(sg::alert& a_alert, const sg::cube_manip& m, const char* no_group) {
  const int32_t k = m.group_index;
  if (k < 0) {
    a_alert.warn("bad gdix", true);
    return nullptr;
  }
  sg::group* g = nullptr;
  if (std::size_t(k) < m.path.size() && m.path[std::size_t(k)]) {
    g = static_cast<sg::group*>(m.path[std::size_t(k)]->cast(sg::group::s_class()));
  }
  if (!g) a_alert.warn(no_group, true);
  return g;
}

std::unique_ptr<sg::matrix> plain_matrix(const sg::cube_manip& m) {
  auto p = std::make_unique<sg::matrix>();
  p->mtx = m.mtx.value();
  return p;
}

// The position of a_child among the children, or their count when absent.
std::size_t child_index(const std::vector<sg::node*>& children, const sg::node* a_child) {
  std::size_t i = 0;
  while (i < children.size() && children[i] != a_child) ++i;
  return i;
}

std::vector<sg::node*> path_to(std::ostream& out, sg::node& root, sg::node& a_node, bool verbose) {
  sg::search_action action(out);
  return sg::find_path(action, root, &a_node, verbose);
}

// The drag seen from the state of the press: d from the old pointer position
// on the near plane to the new one in world coordinates, and I the length of
// the pointer's move as a share of the window's diagonal. false when the state
// cannot give them (a state without a window size would turn every step into
// NaNs in mtx).
bool drag_step(const sg::state& S, const sg::move_event& me, vec3f& d, float& I) {
  if (S.ww == 0 || S.wh == 0) return false;
  mat4f A(S.proj);
  A.mul_mtx(S.model);
  mat4f B;
  if (!A.invert(B)) return false;

  const int x = me.x(), y = me.y();
  const int old_x = me.old_x(), old_y = me.old_y();
  float nx = (float(old_x) / float(S.ww) - 0.5f) * 2.0f;
  float ny = (float(old_y) / float(S.wh) - 0.5f) * 2.0f;
  float nz = -1.0f;
  if (!S.camera_ortho) {
    nx *= S.camera_znear;
    ny *= S.camera_znear;
    nz = -S.camera_znear;
  }
  B.mul_3f(nx, ny, nz);
  const vec3f p0(nx, ny, nz);
  float x1 = 0, y1 = 0, z1 = 0;
  if (!S.screen2wc(x, y, x1, y1, z1)) return false;
  d = vec3f(x1, y1, z1) - p0;

  const float px = float(x - old_x), py = float(y - old_y);
  const float wwf = float(S.ww), whf = float(S.wh);
  I = std::sqrt(px * px + py * py) / std::sqrt(wwf * wwf + whf * whf);
  return true;
}

// A corner handle at t scales: up when the drag goes away from the centre.
void scale_by_corner(mat4f& mtx, const vec3f& t, const vec3f& d, float I) {
  vec3f dir(t);
  dir.normalize();
  const float s = d.dot(dir) >= 0.0f ? std::exp(5.0f * I) : std::exp(-5.0f * I);
  mtx.mul_scale(s, s, s);
}

// An edge handle (8 to 19) at t turns about the axis along its edge, the way
// the drag goes round it.
void turn_by_edge(mat4f& mtx, int index, const vec3f& t, const vec3f& d, float I) {
  vec3f u, axis;
  if (index == 8 || index == 9 || index == 12 || index == 13) {
    u = vec3f(0.0f, -t[2], t[1]);
    axis = vec3f(1.0f, 0.0f, 0.0f);
  } else if (index == 10 || index == 11 || index == 14 || index == 15) {
    u = vec3f(t[2], 0.0f, -t[0]);
    axis = vec3f(0.0f, 1.0f, 0.0f);
  } else {
    u = vec3f(-t[1], t[0], 0.0f);
    axis = vec3f(0.0f, 0.0f, 1.0f);
  }
  u.normalize();
  const float a = d.dot(u) >= 0.0f ? k_turn * I : -k_turn * I;
  float r[16];
  mat4f::_set_rotate(axis[0], axis[1], axis[2], a, r);
  mtx._mul_mtx(r);
}

// A face handle (20 to 25) moves by length along the drag within its face's
// plane.
void move_by_face(mat4f& mtx, int index, const vec3f& d, float length) {
  vec3f v;
  if (index == 20 || index == 21) {
    v = vec3f(0.0f, d[1], d[2]);
  } else if (index == 22 || index == 23) {
    v = vec3f(d[0], 0.0f, d[2]);
  } else {
    v = vec3f(d[0], d[1], 0.0f);
  }
  v.normalize();
  v *= length;
  mat4f tr;
  tr.set_translate(v[0], v[1], v[2]);
  mtx.mul_mtx(tr);
}

}  // namespace

int move_manip::action() {
  if (code() == 1) return press();
  if (code() == 2) return drag();
  return 0;
}

int move_manip::press() {
  sg::node* picked = cur_node();
  if (!picked) return 0;
  sg::cube* box = static_cast<sg::cube*>(picked->cast(sg::cube::s_class()));
  if (!box) return 0;
  std::vector<sg::node*> path = path_to(*m_out, *m_root, *picked, m_verbose);
  for (std::size_t i = path.size(); i-- > 0;) {
    sg::cube_manip* m = static_cast<sg::cube_manip*>(path[i]->cast(sg::cube_manip::s_class()));
    if (!m) continue;
    m->set_active_node(box);
    sg::event_action* a = cur_action();
    if (a) {
      m->saved_state = a->picked();
      a->set_done(true);
    }
    return 0;
  }
  // an ordinary box of the scene: the press goes on
  return 0;
}

int move_manip::drag() {
  const sg::event* evt = cur_event();
  if (!evt) return 0;
  const sg::move_event* me = static_cast<const sg::move_event*>(evt->cast(sg::move_event::s_class()));
  if (!me) return 0;
  sg::node* n = cur_node();
  if (!n) return 0;
  sg::cube_manip* m = static_cast<sg::cube_manip*>(n->cast(sg::cube_manip::s_class()));
  if (!m) return 0;
  sg::cube* h = m->active_node;
  if (!h || !h->cast(sg::cube::s_class())) return 0;

  vec3f d;
  float I = 0;
  if (!drag_step(m->saved_state, *me, d, I)) return 0;

  std::map<const sg::cube*, sg::matrix*>::const_iterator it = m->handle_matrices.find(h);
  if (it != m->handle_matrices.end()) {
    const mat4f& hm = it->second->mtx.value();
    const vec3f t(hm[12], hm[13], hm[14]);
    const float W = m->width.value(), H = m->height.value(), D = m->depth.value();
    const float O = std::sqrt(W * W + H * H + D * D);
    mat4f& mtx = m->mtx.value();  // in place: the handles are not rebuilt during a drag
    const int index = m->handle_index(h);
    if (index >= 0 && index < 8) {
      scale_by_corner(mtx, t, d, I);
    } else if (index >= 8 && index < 20) {
      turn_by_edge(mtx, index, t, d, I);
    } else if (index >= 20) {
      move_by_face(mtx, index, d, I * O * 3.0f);
    }
  }
  sg::event_action* a = cur_action();
  if (a) a->set_done(true);
  return 0;
}

// edit operations ///////////////////////////////////////////////////////////

sg::cube_manip* move_manip::is_maniped(std::ostream& out, const std::vector<sg::node*>& path, sg::node& a_node,
                                       bool verbose) {
  if (path.size() >= 2) {
    const sg::node* child = &a_node;
    for (std::size_t k = path.size() - 1; k-- > 0;) {
      sg::node* pk = path[k];
      sg::group* g = pk ? static_cast<sg::group*>(pk->cast(sg::group::s_class())) : nullptr;
      if (!g) break;
      const std::vector<sg::node*>& children = g->children();
      bool met = false;
      for (std::size_t i = children.size(); i-- > 0;) {
        sg::node* c = children[i];
        if (!met) {
          if (c == child) met = true;
          continue;
        }
        sg::cube_manip* m = static_cast<sg::cube_manip*>(c->cast(sg::cube_manip::s_class()));
        if (!m) continue;
        if (!m->path.empty() && m->path.back() == &a_node) {
          if (verbose) out << "is_maniped : cube_manip found" << std::endl;
          return m;
        }
        if (verbose) out << "is_maniped : node mismatch" << std::endl;
        return nullptr;
      }
      child = g;
    }
  }
  if (verbose) out << "is_maniped : group of cube_manip not found" << std::endl;
  return nullptr;
}

bool move_manip::_set_manip(sg::alert& a_alert, std::ostream& out, sg::node& a_root, sg::node&, sg::group& a_group,
                            sg::matrix*& a_matrix, const std::vector<sg::node*>& path, int32_t group_index,
                            bool verbose) {
  sg::bbox_action action(out, 0, 0);

  std::vector<sg::node*>& children = a_group.children();
  const std::size_t at = child_index(children, a_matrix);
  if (!a_matrix || at == children.size()) {
    a_alert.warn("can't find matrix in group", true);
    return false;
  }
  {
    // measured from the identity: in the frame of the nodes after the matrix
    sg::group after;
    after.children().assign(children.begin() + std::ptrdiff_t(at + 1), children.end());
    after.bbox(action);
    after.children().clear();  // not owned here
  }
  if (action.cur() != 0) {
    out << "bad bbox_action end." << std::endl;
    return false;
  }
  const box3f& box = action.box();
  const vec3f& mn = box.mn();
  const vec3f& mx = box.mx();
  const float dx = mx[0] - mn[0];
  const float dy = mx[1] - mn[1];
  const float dz = mx[2] - mn[2];
  if (box.is_empty() || !(dx > 0.0f) || !(dy > 0.0f)) {
    out << "empty bbox." << std::endl;
    a_alert.warn("empty bounding box", true);
    return false;
  }
  if (verbose) {
    out << "kolm::cbk::move_manip::action :"
        << " bbox :" << std::endl;
    box.dump(out);
  }

  auto owned = std::make_unique<sg::cube_manip>();
  sg::cube_manip* m = owned.get();
  m->mtx = a_matrix->mtx.value();
  m->initial_matrix = a_matrix->mtx.value();
  m->path = path;
  m->group_index = group_index;
  m->center = vec3f((mn[0] + mx[0]) * 0.5f, (mn[1] + mx[1]) * 0.5f, (mn[2] + mx[2]) * 0.5f);
  m->width = 1.1f * dx;
  m->height = 1.1f * dy;
  // a flat object (an image) gets a depth from its diagonal
  m->depth = dz > 0.0f ? 1.1f * dz : 1.1f * 0.1f * std::sqrt(dx * dx + dy * dy);
  m->move_cbks.add(new move_manip(2, a_alert, out, a_root, verbose, m));

  a_group.replace(a_matrix, std::move(owned), true);
  a_matrix = nullptr;
  return true;
}

bool move_manip::toggle_manip(sg::alert& a_alert, std::ostream& out, sg::node& root, sg::node& a_node, bool verbose) {
  std::vector<sg::node*> path = path_to(out, root, a_node, verbose);
  sg::cube_manip* m = is_maniped(out, path, a_node, verbose);
  if (m) {
    sg::group* g = manip_group(a_alert, *m, "unexpected container");
    if (!g) return false;
    if (g->replace(m, plain_matrix(*m), true)) return true;
    a_alert.warn("replace in group failed", true);
    return false;
  }
  if (path.empty()) return false;

  sg::group* g = nullptr;
  sg::matrix* x = nullptr;
  int k = -1;
  if (sg::rfind<sg::matrix, sg::group>(path, &a_node, g, x, k)) {
    if (verbose) {
      out << "kolm::cbk::move_manip::toggle_manip :"
          << " found matrix" << std::endl;
    }
    return _set_manip(a_alert, out, *path.back(), a_node, *g, x, path, k, verbose);
  }
  a_alert.warn("no node matrix found", true);
  return false;
}

bool move_manip::manip_higher(sg::alert& a_alert, std::ostream& out, sg::node& root, sg::node& a_node, bool verbose,
                              bool to_top) {
  std::vector<sg::node*> path = path_to(out, root, a_node, verbose);
  sg::cube_manip* m = is_maniped(out, path, a_node, verbose);
  if (!m) {
    a_alert.warn("not under a manip", true);
    return false;
  }
  sg::group* mg = manip_group(a_alert, *m, "can't find manip group");
  if (!mg) return false;
  std::unique_ptr<sg::matrix> plain = plain_matrix(*m);
  sg::matrix* p = plain.get();
  if (!mg->replace(m, std::move(plain), false)) {
    a_alert.warn("replace in group failed", true);
    return false;
  }
  // out of its group: the manipulator is ours now
  std::unique_ptr<sg::cube_manip> taken(m);
  // the manipulator's path down to its group, then the plain matrix node
  std::vector<sg::node*> q(m->path.begin(), m->path.begin() + std::ptrdiff_t(m->group_index) + 1);
  q.push_back(p);

  sg::group* g = nullptr;
  sg::matrix* x = nullptr;
  int k = -1;
  bool found = false;
  if (!to_top) {
    found = sg::rfind<sg::matrix, sg::group>(q, p, g, x, k);
  } else {
    const sg::node* current = p;
    sg::group* lg = nullptr;
    sg::matrix* lx = nullptr;
    int lk = -1;
    while (sg::rfind<sg::matrix, sg::group>(q, current, lg, lx, lk)) {
      q.resize(std::size_t(lk) + 1);
      q.push_back(lx);
      current = lx;
      g = lg;
      x = lx;
      k = lk;
      found = true;
    }
  }
  if (!found) {
    a_alert.warn("no node matrix found", true);
    // the manipulator back in its place, the plain matrix node deleted
    mg->replace(p, std::move(taken), true);
    return false;
  }
  // The old manipulator goes whatever happens next: its plain matrix node
  // keeps the transform it reached.
  return _set_manip(a_alert, out, root, a_node, *g, x, m->path, k, verbose);
}

bool move_manip::manip_up(sg::alert& a_alert, std::ostream& out, sg::node& root, sg::node& a_node, bool verbose) {
  return manip_higher(a_alert, out, root, a_node, verbose, false);
}

bool move_manip::manip_top(sg::alert& a_alert, std::ostream& out, sg::node& root, sg::node& a_node, bool verbose) {
  return manip_higher(a_alert, out, root, a_node, verbose, true);
}

bool move_manip::delete_maniped(sg::alert& a_alert, std::ostream& out, sg::node& root, sg::node& a_node, bool verbose) {
  std::vector<sg::node*> path = path_to(out, root, a_node, verbose);
  sg::cube_manip* m = is_maniped(out, path, a_node, verbose);
  if (m) {
    sg::group* g = manip_group(a_alert, *m, "can't find manip group");
    if (!g) return false;
    std::vector<sg::node*>& children = g->children();
    const std::size_t at = child_index(children, m);
    if (at == children.size()) {
      a_alert.warn("remove_from failed", true);
      return false;
    }
    // out of the group first, then deleted in order
    std::vector<sg::node*> gone(children.begin() + std::ptrdiff_t(at), children.end());
    children.erase(children.begin() + std::ptrdiff_t(at), children.end());
    kolm::clear(gone);
    return true;
  }
  sg::group* g = sg::container<sg::group>(path);
  if (!g) {
    a_alert.warn("parent not found", true);
    return false;
  }
  if (g->remove(&a_node)) return true;
  a_alert.warn("remove in group failed", true);
  return false;
}

}  // namespace cbk
}  // namespace kolm
