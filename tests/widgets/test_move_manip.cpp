// Pointer input on a manipulator, driven through the scene's selection node
// and the event action with set window sizes: a press on a handle activates
// it, drag steps scale (corners, by exp(+-5 I)), rotate about the edge's axis
// (edges, by +-2 pi I) or translate parallel to the face (faces, by 3 I times
// the box's diagonal), I being the pointer travel over the window diagonal;
// the release ends the drag without reaching the release callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/mat4.hpp"
#include "core/qrot.hpp"
#include "core/vec.hpp"
#include "sg/camera.hpp"
#include "sg/cbk.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/group.hpp"
#include "sg/matrix.hpp"
#include "support/recording_alert.hpp"
#include "widgets/cube.hpp"
#include "widgets/cube_manip.hpp"
#include "widgets/move_manip.hpp"
#include "widgets/selection.hpp"

namespace {

using kolm::mat4f;
using kolm::vec3f;
using kolm::cbk::move_manip;
namespace sg = kolm::sg;

const float pi = 3.14159265f;

mat4f translation(float x, float y, float z) {
  mat4f t;
  t.set_translate(x, y, z);
  return t;
}
mat4f scaling(float s) {
  mat4f m;
  m.set_scale(s, s, s);
  return m;
}
mat4f rotation(const vec3f& axis, float a) {
  mat4f m;
  m.set_rotate(axis[0], axis[1], axis[2], a);
  return m;
}

::testing::AssertionResult near(const mat4f& got, const mat4f& want, float tol = 2e-5f) {
  for (std::size_t i = 0; i < 16; ++i) {
    if (std::abs(got[i] - want[i]) > tol) {
      std::ostringstream o;
      o << "element " << i << " is " << got[i] << ", want " << want[i] << "\ngot\n" << got << "want\n" << want;
      return ::testing::AssertionFailure() << o.str();
    }
  }
  return ::testing::AssertionSuccess();
}

// Counts its runs; placed after the press callback and in the release list.
class counter : public sg::ecbk {
 public:
  explicit counter(int* runs) : sg::ecbk(0), m_runs(runs) {}
  counter(const counter&) = default;
  int action() override {
    ++*m_runs;
    return 0;
  }
  sg::cbk* copy() const override { return new counter(*this); }

 private:
  int* m_runs;
};

// The scene of the plots viewer in small: a selection holding an
// orthographic camera of height 2 at distance 5 from the origin, a matrix node
// and a unit box, with the press callback in the press list. The matrix node
// is turned into a manipulator by toggle_manip, so the handle box is 1.1 wide
// around the box. The window is ww x wh; wh / 2 pixels make one scene unit.
struct scene {
  scene(unsigned a_ww, unsigned a_wh, const mat4f& frame_value, const kolm::rotf& orientation = kolm::rotf())
      : ww(a_ww), wh(a_wh) {
    camera = new sg::ortho;
    camera->height = 2.0f;
    camera->orientation = orientation;
    camera->position = camera->direction() * -5.0f;
    sel.add(camera);
    sg::matrix* frame = new sg::matrix;
    frame->mtx = frame_value;
    sel.add(frame);
    object = new sg::cube;
    sel.add(object);
    sel.down_cbks.add(new move_manip(1, alert, out, sel, false));
    sel.down_cbks.add(new counter(&presses_passed));
    sel.up_cbks.add(new counter(&releases_passed));
    bool made = move_manip::toggle_manip(alert, out, sel, *object, false);
    manip = made ? static_cast<sg::cube_manip*>(sel.children()[1]->cast("kolm::sg::cube_manip")) : nullptr;
  }

  bool send(const sg::event& e) {
    sg::event_action a(out, ww, wh, e);
    sel.event(a);
    return a.done();
  }
  bool press(int x, int y) { return send(sg::down_event(x, y)); }
  bool drag(int x0, int y0, int x1, int y1) { return send(sg::move_event(x1, y1, x0, y0, true)); }
  bool release(int x, int y) { return send(sg::up_event(x, y)); }

  // the window pixel of a scene point seen through the camera (the frame
  // matrix applied by the caller)
  int px(const vec3f& p) const { return int(std::lround(ww / 2.0 + p.dot(camera->side()) * (wh / 2.0))); }
  int py(const vec3f& p) const { return int(std::lround(wh / 2.0 + p.dot(camera->up()) * (wh / 2.0))); }
  // the displacement in the scene of a pointer travel, on the near plane
  vec3f travel(int dx, int dy) const { return (camera->side() * float(dx) + camera->up() * float(dy)) * (2.0f / wh); }
  float share(int dx, int dy) const {
    return std::sqrt(float(dx * dx + dy * dy)) / std::sqrt(float(ww * ww + wh * wh));
  }

  unsigned ww, wh;
  std::ostringstream out;
  pw::test::recording_alert alert;
  sg::selection sel;
  sg::ortho* camera = nullptr;
  sg::cube* object = nullptr;
  sg::cube_manip* manip = nullptr;
  int presses_passed = 0;
  int releases_passed = 0;
};

// An oblique view that sees the +x, +y and +z sides of the box.
kolm::rotf oblique() {
  kolm::rotf q = kolm::rotf(vec3f(0, 1, 0), 0.5f) * kolm::rotf(vec3f(1, 0, 0), -0.4f);
  return q;
}

TEST(move_manip, the_made_manipulator_encloses_the_box) {
  scene s(300, 400, translation(-0.2f, 0, 0));
  ASSERT_NE(s.manip, nullptr) << s.out.str();
  EXPECT_TRUE(s.alert.messages.empty());
  EXPECT_FLOAT_EQ(s.manip->width.value(), 1.1f);
  EXPECT_FLOAT_EQ(s.manip->height.value(), 1.1f);
  EXPECT_FLOAT_EQ(s.manip->depth.value(), 1.1f);
  EXPECT_EQ(s.manip->center.value(), vec3f(0, 0, 0));
  EXPECT_EQ(s.manip->mtx.value(), translation(-0.2f, 0, 0));
  ASSERT_EQ(s.manip->move_cbks.callbacks().size(), 1u);
  const move_manip* d = static_cast<const move_manip*>(s.manip->move_cbks.callbacks()[0]);
  EXPECT_EQ(d->code(), 2);
  EXPECT_EQ(d->manip(), s.manip);
  EXPECT_FALSE(d->single_shot());
  EXPECT_TRUE(d->active());
  EXPECT_EQ(d->s_cls(), "kolm::sg::cbk");
}

TEST(move_manip, press_on_a_handle_activates_it_and_keeps_the_picked_state) {
  scene s(300, 400, translation(-0.2f, 0, 0));
  ASSERT_NE(s.manip, nullptr);
  // corner 0 at (0.55, 0.55, 0.55) after the frame's shift: pixel (220, 310)
  EXPECT_TRUE(s.press(220, 310));
  EXPECT_EQ(s.manip->active_node, &s.manip->box_handles[0]);
  EXPECT_EQ(s.presses_passed, 0);
  EXPECT_FLOAT_EQ(s.manip->handle_colors[&s.manip->box_handles[0]]->rgb.value()[0], 0.824231f);
  const sg::state& st = s.manip->saved_state;
  EXPECT_EQ(st.ww, 300u);
  EXPECT_EQ(st.wh, 400u);
  EXPECT_TRUE(st.camera_ortho);
  // the state at the handle: the frame, the centre and the corner's place
  EXPECT_NEAR(st.model[12], -0.2f + 0.55f, 1e-6);
  EXPECT_NEAR(st.model[13], 0.55f, 1e-6);
  EXPECT_NEAR(st.model[14], 0.55f, 1e-6);

  // a press on another handle moves the activation
  EXPECT_TRUE(s.press(150, 310));  // edge 8, along x on top of the front
  EXPECT_EQ(s.manip->active_node, &s.manip->box_handles[8]);
  EXPECT_FLOAT_EQ(s.manip->handle_colors[&s.manip->box_handles[0]]->rgb.value()[0], 0.410163f);
}

TEST(move_manip, press_on_a_plain_box_of_the_scene_goes_on) {
  scene s(300, 400, translation(-0.2f, 0, 0));
  ASSERT_NE(s.manip, nullptr);
  // the unit box at (-0.1, 0.25) of the manipulator's frame, away from handles
  EXPECT_FALSE(s.press(130, 250));
  EXPECT_EQ(s.manip->active_node, nullptr);
  EXPECT_EQ(s.presses_passed, 1);
  // nothing under the pointer: no callback at all
  EXPECT_FALSE(s.press(5, 5));
  EXPECT_EQ(s.presses_passed, 1);
}

// Corner 0 dragged by a quarter of the window diagonal (125 of 500 pixels):
// outward scales by exp(1.25), inward by exp(-1.25), multiplied on the right.
TEST(move_manip, corner_drag_scales_by_exp_of_five_times_the_travel) {
  struct row {
    int dx, dy;
    float s;
  };
  for (const row& r : {row{75, 100, std::exp(1.25f)}, row{-75, -100, std::exp(-1.25f)}, row{125, 0, std::exp(1.25f)},
                       row{0, -125, std::exp(-1.25f)}}) {
    SCOPED_TRACE(std::to_string(r.dx) + " " + std::to_string(r.dy));
    scene s(300, 400, translation(-0.2f, 0, 0));
    ASSERT_NE(s.manip, nullptr);
    ASSERT_TRUE(s.press(220, 310));
    EXPECT_TRUE(s.drag(220, 310, 220 + r.dx, 310 + r.dy));
    EXPECT_TRUE(near(s.manip->mtx.value(), translation(-0.2f, 0, 0) * scaling(r.s)));
    EXPECT_FALSE(s.manip->mtx.touched());
    // every step is measured from the press: a second step compounds
    EXPECT_TRUE(s.drag(220 + r.dx, 310 + r.dy, 220 + 2 * r.dx, 310 + 2 * r.dy));
    EXPECT_TRUE(near(s.manip->mtx.value(), translation(-0.2f, 0, 0) * scaling(r.s * r.s), 1e-4f));
  }
}

// Edge handles turn about their own axis by 2 pi I; the sign follows the
// pointer's travel along the way the handle would move.
TEST(move_manip, edge_drag_rotates_about_the_edge_axis) {
  struct row {
    int x, y;  // the press, on the handle
    int dx, dy;
    int index;
    vec3f axis;
    float angle;
  };
  const row rows[] = {
      // edge 8 (top front, along x): down turns +, half the diagonal a half turn
      {150, 310, 0, -125, 8, vec3f(1, 0, 0), pi / 2},
      {150, 310, 0, 125, 8, vec3f(1, 0, 0), -pi / 2},
      {150, 310, 0, -250, 8, vec3f(1, 0, 0), pi},
      // edge 11 (right front, along y): rightwards turns +
      {220, 200, 125, 0, 11, vec3f(0, 1, 0), pi / 2},
      {220, 200, -50, 0, 11, vec3f(0, 1, 0), -2 * pi * 50 / 500},
      // edge 9 (bottom front): up turns it towards the top, the other way
      {150, 90, 0, 125, 9, vec3f(1, 0, 0), -pi / 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE("edge " + std::to_string(r.index) + " by " + std::to_string(r.dx) + " " + std::to_string(r.dy));
    scene s(300, 400, translation(-0.2f, 0, 0));
    ASSERT_NE(s.manip, nullptr);
    ASSERT_TRUE(s.press(r.x, r.y));
    ASSERT_EQ(s.manip->active_node, &s.manip->box_handles[r.index]);
    EXPECT_TRUE(s.drag(r.x, r.y, r.x + r.dx, r.y + r.dy));
    EXPECT_TRUE(near(s.manip->mtx.value(), translation(-0.2f, 0, 0) * rotation(r.axis, r.angle)));
    EXPECT_TRUE(s.release(r.x + r.dx, r.y + r.dy));
  }
}

// Seen from an oblique camera, so that a drag has a component along every
// axis: a z edge turns about z, and each face moves in its own plane by
// 3 I |(W, H, D)| along the travel without the face's normal component.
TEST(move_manip, oblique_view_edge_rotation_and_face_translations) {
  const float diag = std::sqrt(3 * 1.1f * 1.1f);
  struct row {
    vec3f at;  // the handle's centre
    int index;
    int zero;  // the axis left out of the translation, -1 for the edge
  };
  const row rows[] = {
      {vec3f(0.55f, 0.55f, 0), 16, -1},
      {vec3f(0.5555f, 0, 0), 21, 0},
      {vec3f(0, 0.5555f, 0), 23, 1},
      {vec3f(0, 0, 0.5555f), 25, 2},
  };
  for (const row& r : rows) {
    for (const std::pair<int, int>& t : {std::make_pair(40, -30), std::make_pair(-20, 45)}) {
      SCOPED_TRACE("handle " + std::to_string(r.index) + " by " + std::to_string(t.first) + " " +
                   std::to_string(t.second));
      mat4f id;
      id.set_identity();
      scene s(400, 300, id, oblique());
      ASSERT_NE(s.manip, nullptr);
      const vec3f dir = s.camera->direction();
      ASSERT_LT(dir[0], 0);
      ASSERT_LT(dir[1], 0);
      ASSERT_LT(dir[2], 0);
      const int x = s.px(r.at), y = s.py(r.at);
      ASSERT_TRUE(s.press(x, y));
      ASSERT_EQ(s.manip->active_node,
                r.index < 20 ? &s.manip->box_handles[r.index] : &s.manip->face_handles[r.index - 20]);
      EXPECT_TRUE(s.drag(x, y, x + t.first, y + t.second));
      const vec3f d = s.travel(t.first, t.second);
      const float I = s.share(t.first, t.second);
      mat4f want;
      if (r.zero < 0) {
        vec3f u(-0.55f, 0.55f, 0);
        want = rotation(vec3f(0, 0, 1), (d.dot(u) >= 0 ? 1 : -1) * 2 * pi * I);
      } else {
        vec3f v = d;
        v[std::size_t(r.zero)] = 0;
        v.normalize();
        v *= I * diag * 3;
        want = translation(v[0], v[1], v[2]);
        EXPECT_EQ(s.manip->mtx.value()[12 + r.zero], 0.0f);
      }
      EXPECT_TRUE(near(s.manip->mtx.value(), want));
    }
  }
}

// Through a perspective camera the press state's near distance enters the
// conversion; the sign still follows the travel along the corner's way out.
TEST(move_manip, corner_drag_through_a_perspective_camera) {
  for (int sign : {1, -1}) {
    pw::test::recording_alert alert;
    std::ostringstream out;
    sg::selection sel;
    sg::perspective* camera = new sg::perspective;  // 45 degrees, at distance 5
    camera->position = vec3f(0, 0, 5);
    sel.add(camera);
    sel.add(new sg::matrix);
    sg::cube* object = new sg::cube;
    sel.add(object);
    sel.down_cbks.add(new move_manip(1, alert, out, sel, false));
    ASSERT_TRUE(move_manip::toggle_manip(alert, out, sel, *object, false));
    sg::cube_manip* m = static_cast<sg::cube_manip*>(sel.children()[1]->cast("kolm::sg::cube_manip"));
    ASSERT_NE(m, nullptr);
    // corner 0 at (0.55, 0.55, 0.55): 0.55 / (4.45 tan(22.5 degrees)) of the half window
    const int at = int(std::lround(200 * (1 + 0.55 / (4.45 * std::tan(pi / 8)))));
    {
      sg::down_event down(at, at);
      sg::event_action a(out, 400, 400, down);
      sel.event(a);
      ASSERT_TRUE(a.done());
    }
    ASSERT_EQ(m->active_node, &m->box_handles[0]);
    EXPECT_FALSE(m->saved_state.camera_ortho);
    sg::move_event move(at + sign * 50, at + sign * 50, at, at, true);
    sg::event_action a(out, 400, 400, move);
    sel.event(a);
    EXPECT_TRUE(a.done());
    const float I = std::sqrt(2.0f * 50 * 50) / std::sqrt(2.0f * 400 * 400);
    mat4f id;
    id.set_identity();
    EXPECT_TRUE(near(m->mtx.value(), id * scaling(std::exp(sign * 5 * I))));
  }
}

TEST(move_manip, a_step_without_travel_changes_nothing_but_is_taken) {
  for (const std::pair<int, int>& at : {std::make_pair(220, 310), std::make_pair(150, 310), std::make_pair(110, 200)}) {
    scene s(300, 400, translation(-0.2f, 0, 0));
    ASSERT_NE(s.manip, nullptr);
    ASSERT_TRUE(s.press(at.first, at.second));
    ASSERT_NE(s.manip->active_node, nullptr);
    EXPECT_TRUE(s.drag(at.first, at.second, at.first, at.second));
    EXPECT_EQ(s.manip->mtx.value(), translation(-0.2f, 0, 0));
  }
}

TEST(move_manip, release_ends_the_drag_and_reaches_the_release_list_only_when_idle) {
  scene s(300, 400, translation(-0.2f, 0, 0));
  ASSERT_NE(s.manip, nullptr);
  ASSERT_TRUE(s.press(220, 310));
  EXPECT_TRUE(s.release(220, 310));
  EXPECT_EQ(s.manip->active_node, nullptr);
  EXPECT_EQ(s.releases_passed, 0);
  EXPECT_FLOAT_EQ(s.manip->handle_colors[&s.manip->box_handles[0]]->rgb.value()[0], 0.410163f);
  // idle: the release over a handle or the box goes to the release list
  EXPECT_FALSE(s.release(220, 310));
  EXPECT_EQ(s.releases_passed, 1);
  // and a drag while idle changes nothing
  EXPECT_FALSE(s.drag(220, 310, 300, 390));
  EXPECT_EQ(s.manip->mtx.value(), translation(-0.2f, 0, 0));
}

// The drag callback run directly with states it cannot use.
TEST(move_manip, drag_gives_up_without_a_usable_press_state) {
  sg::cube_manip m;
  pw::test::recording_alert alert;
  std::ostringstream out;
  m.move_cbks.add(new move_manip(2, alert, out, m, false, &m));
  m.update_sg();
  m.reset_touched();
  m.set_active_node(&m.box_handles[0]);
  const mat4f before = m.mtx.value();
  sg::move_event move(60, 60, 50, 50, true);

  // no window size in the saved state
  {
    sg::event_action a(out, 100, 100, move);
    m.event(a);
    EXPECT_FALSE(a.done());
  }
  // a singular projection
  m.saved_state.ww = 100;
  m.saved_state.wh = 100;
  {
    sg::event_action a(out, 100, 100, move);
    m.event(a);
    EXPECT_FALSE(a.done());
  }
  EXPECT_EQ(m.mtx.value(), before);

  // not a move event, or not a manipulator as the node: nothing either
  sg::down_event down(1, 1);
  sg::event_action a(out, 100, 100, down);
  kolm::sg::ecbk::exec_event_cbks(m.move_cbks.callbacks(), down, &a, &m);
  sg::cube plain;
  kolm::sg::ecbk::exec_event_cbks(m.move_cbks.callbacks(), move, &a, &plain);
  EXPECT_FALSE(a.done());
  EXPECT_EQ(m.mtx.value(), before);
  EXPECT_TRUE(alert.messages.empty());
  EXPECT_TRUE(out.str().empty());
}

TEST(move_manip, copies_share_the_pointers) {
  sg::cube_manip m;
  sg::group root;
  pw::test::recording_alert alert;
  std::ostringstream out;
  move_manip c(1, alert, out, root, true, &m);
  std::unique_ptr<sg::cbk> k(c.copy());
  const move_manip* d = static_cast<const move_manip*>(k.get());
  EXPECT_EQ(d->code(), 1);
  EXPECT_EQ(&d->alert(), &alert);
  EXPECT_EQ(&d->out(), &out);
  EXPECT_EQ(&d->root(), &root);
  EXPECT_TRUE(d->verbose());
  EXPECT_EQ(d->manip(), &m);
  EXPECT_EQ(k->cast("kolm::sg::ecbk"), k.get());
}

}  // namespace
