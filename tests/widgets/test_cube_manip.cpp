// The manipulator node: where its 26 handles are and how big, the rebuild
// when a field is touched, the active handle's colour, copies, and how the
// traversals see it (drawn and reached through mtx, picked as its handles,
// searched into, measured without its handles).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/mat4.hpp"
#include "core/vec.hpp"
#include "sg/bbox_action.hpp"
#include "sg/camera.hpp"
#include "sg/cbk.hpp"
#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/group.hpp"
#include "sg/noderef.hpp"
#include "sg/pick_action.hpp"
#include "sg/search_action.hpp"
#include "support/recording_render.hpp"
#include "widgets/cube.hpp"
#include "widgets/cube_manip.hpp"

namespace {

using kolm::mat4f;
using kolm::vec3f;
using pw::test::recording_render;
using pw::test::render_call;
namespace sg = kolm::sg;

// Expected red, green and blue of an idle handle. The defaults test compares it exactly, so its
// digits must match the widget's own constant.
const float dimgrey = 0.410163f;
// Expected colour of the active handle. It differs from dimgrey in red too, so the tests can tell
// the two states apart by that component alone.
const float lightgrey = 0.824231f;

// One expected handle: where its box sits and its full width, height and depth, not half sides.
struct handle_row {
  vec3f position;  // relative to the centre
  vec3f size;
};

// The handles of a manipulator of size (2, 4, 6): corners at (+-1, +-2, +-3)
// sized 0.08 of each side, edges 0.92 along and 0.04 across, faces 0.01 thick
// and 0.0736 wide.
const handle_row k_table[26] = {
    {vec3f(1, 2, 3), vec3f(0.16f, 0.32f, 0.48f)},      {vec3f(-1, 2, 3), vec3f(0.16f, 0.32f, 0.48f)},
    {vec3f(1, -2, 3), vec3f(0.16f, 0.32f, 0.48f)},     {vec3f(1, 2, -3), vec3f(0.16f, 0.32f, 0.48f)},
    {vec3f(-1, -2, 3), vec3f(0.16f, 0.32f, 0.48f)},    {vec3f(-1, 2, -3), vec3f(0.16f, 0.32f, 0.48f)},
    {vec3f(1, -2, -3), vec3f(0.16f, 0.32f, 0.48f)},    {vec3f(-1, -2, -3), vec3f(0.16f, 0.32f, 0.48f)},
    {vec3f(0, 2, 3), vec3f(1.84f, 0.16f, 0.24f)},      {vec3f(0, -2, 3), vec3f(1.84f, 0.16f, 0.24f)},
    {vec3f(-1, 0, 3), vec3f(0.08f, 3.68f, 0.24f)},     {vec3f(1, 0, 3), vec3f(0.08f, 3.68f, 0.24f)},
    {vec3f(0, 2, -3), vec3f(1.84f, 0.16f, 0.24f)},     {vec3f(0, -2, -3), vec3f(1.84f, 0.16f, 0.24f)},
    {vec3f(-1, 0, -3), vec3f(0.08f, 3.68f, 0.24f)},    {vec3f(1, 0, -3), vec3f(0.08f, 3.68f, 0.24f)},
    {vec3f(1, 2, 0), vec3f(0.08f, 0.16f, 5.52f)},      {vec3f(1, -2, 0), vec3f(0.08f, 0.16f, 5.52f)},
    {vec3f(-1, 2, 0), vec3f(0.08f, 0.16f, 5.52f)},     {vec3f(-1, -2, 0), vec3f(0.08f, 0.16f, 5.52f)},
    {vec3f(-1, 0, 0), vec3f(0.02f, 0.2944f, 0.4416f)}, {vec3f(1, 0, 0), vec3f(0.02f, 0.2944f, 0.4416f)},
    {vec3f(0, -2, 0), vec3f(0.1472f, 0.04f, 0.4416f)}, {vec3f(0, 2, 0), vec3f(0.1472f, 0.04f, 0.4416f)},
    {vec3f(0, 0, -3), vec3f(0.1472f, 0.2944f, 0.06f)}, {vec3f(0, 0, 3), vec3f(0.1472f, 0.2944f, 0.06f)},
};

// Maps the flat numbers 0 to 25 used by the tests and by handle_index to the two arrays: 0 to 19
// are corners and edges, 20 to 25 faces, so 23 is face_handles[3]. The number is not checked
// against that range.
sg::cube& handle(sg::cube_manip& m, int i) { return i < 20 ? m.box_handles[i] : m.face_handles[i - 20]; }

// Gives the size k_table is written for. The three sides differ so that swapped axes show up, and
// the centre is off the origin so that a forgotten centre translation does too. It sets fields and
// builds nothing; update_sg or a traversal must follow.
void size_manip(sg::cube_manip& m) {
  m.center = vec3f(1, 1, 1);
  m.width = 2.0f;
  m.height = 4.0f;
  m.depth = 6.0f;
}

// The offsets land in elements 12, 13 and 14 of the matrix, which is where the tests below read
// positions back.
mat4f translation(float x, float y, float z) {
  mat4f t;
  t.set_translate(x, y, z);
  return t;
}

// the extent of a vertex array on each axis
vec3f extent(const std::vector<float>& xyzs) {
  // The limits start beyond any coordinate used here, so the first vertex replaces both. An empty
  // array would give a negative extent, not zero.
  vec3f mn(1e30f, 1e30f, 1e30f), mx(-1e30f, -1e30f, -1e30f);
  for (std::size_t i = 0; i + 2 < xyzs.size(); i += 3) {
    for (std::size_t k = 0; k < 3; ++k) {
      mn[k] = std::min(mn[k], xyzs[i + k]);
      mx[k] = std::max(mx[k], xyzs[i + k]);
    }
  }
  // Full side lengths wherever the box lies: x from -0.08 to 0.08 gives 0.16, which compares
  // directly with the size column of k_table.
  return mx - mn;
}

TEST(cube_manip, defaults_names_and_fields) {
  sg::cube_manip m;
  EXPECT_EQ(m.s_cls(), "kolm::sg::cube_manip");
  EXPECT_EQ(m.cast("kolm::sg::cube_manip"), &m);
  // The expected pointer is converted to the base first, because cast has to answer with the
  // address of the matrix part of the object.
  EXPECT_EQ(m.cast("kolm::sg::matrix"), static_cast<sg::matrix*>(&m));
  EXPECT_EQ(m.cast("kolm::sg::node"), &m);
  EXPECT_EQ(m.cast("kolm::sg::group"), nullptr);
  // The expected identity is set explicitly; a default mat4f is what initial_matrix is compared
  // with further down, not mtx.
  mat4f id;
  id.set_identity();
  EXPECT_EQ(m.mtx.value(), id);
  EXPECT_EQ(m.center.value(), vec3f(0, 0, 0));
  EXPECT_EQ(m.width.value(), 1.0f);
  EXPECT_EQ(m.height.value(), 1.0f);
  EXPECT_EQ(m.depth.value(), 1.0f);
  EXPECT_EQ(m.handle_color.value(), kolm::colorf(dimgrey, dimgrey, dimgrey));
  EXPECT_EQ(m.active_color.value(), kolm::colorf(lightgrey, lightgrey, lightgrey));
  // mtx first, then the six fields in order
  const std::vector<sg::field*> want = {&m.mtx,   &m.center,       &m.width,       &m.height,
                                        &m.depth, &m.handle_color, &m.active_color};
  // The sizes must agree before the loop indexes both lists. Comparing addresses checks the
  // registration order as well as the presence of the fields.
  ASSERT_EQ(m.fields().size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(m.fields()[i], want[i]) << i;
  EXPECT_EQ(m.initial_matrix, mat4f());
  EXPECT_TRUE(m.path.empty());
  EXPECT_EQ(m.group_index, -1);
  EXPECT_EQ(m.active_node, nullptr);
  // The constructor builds no handles: the tree is empty and the switch stands at -1 until the
  // first rebuild fills them and sets which to 0.
  EXPECT_TRUE(m.handle_sep.children().empty());
  EXPECT_TRUE(m.face_switch.children().empty());
  EXPECT_EQ(m.face_switch.which.value(), -1);
  EXPECT_TRUE(m.move_cbks.empty());
}

TEST(cube_manip, rebuild_places_and_sizes_all_26_handles) {
  sg::cube_manip m;
  size_manip(m);
  m.update_sg();
  // centre translation, colour, 20 handle separators, the switch reference
  ASSERT_EQ(m.handle_sep.children().size(), 23u);
  // Child 0 holds the centre alone. The handle matrices stay relative to it, so moving the centre
  // concerns one translation and not 26.
  sg::matrix* c = static_cast<sg::matrix*>(m.handle_sep.children()[0]->cast("kolm::sg::matrix"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->mtx.value(), translation(1, 1, 1));
  // The six face handles hang below face_switch, a member of the manipulator, so the tree reaches
  // it through a reference node. It is the last child, at index 22 after the centre, the colour
  // and 20 separators.
  sg::noderef* r = static_cast<sg::noderef*>(m.handle_sep.children()[22]->cast("kolm::sg::noderef"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(&r->referenced(), &m.face_switch);
  ASSERT_EQ(m.face_switch.children().size(), 2u);
  // Child 0 of the switch carries the six face handles and child 1 is empty, so the value of which
  // decides whether the faces are part of the scene.
  EXPECT_EQ(static_cast<sg::group*>(m.face_switch.children()[0])->children().size(), 6u);
  EXPECT_TRUE(static_cast<sg::group*>(m.face_switch.children()[1])->children().empty());
  EXPECT_EQ(m.face_switch.which.value(), 0);
  EXPECT_EQ(m.handle_matrices.size(), 26u);
  EXPECT_EQ(m.handle_colors.size(), 26u);

  for (int i = 0; i < 26; ++i) {
    SCOPED_TRACE("handle " + std::to_string(i));
    sg::cube& h = handle(m, i);
    // handle_index must be the inverse of handle(), with the faces counted on from 20.
    EXPECT_EQ(m.handle_index(&h), i);
    // The sizes are products of a side and a factor, hence the tolerance. Handle 8 runs along x:
    // 0.92 * 2 = 1.84 by 0.04 * 4 = 0.16 by 0.04 * 6 = 0.24. Handle 20 is a face: 0.01 * 2 = 0.02
    // by 0.0736 * 4 = 0.2944 by 0.0736 * 6 = 0.4416.
    EXPECT_NEAR(h.width.value(), k_table[i].size[0], 1e-6);
    EXPECT_NEAR(h.height.value(), k_table[i].size[1], 1e-6);
    EXPECT_NEAR(h.depth.value(), k_table[i].size[2], 1e-6);
    // Checked before the map is indexed, since operator[] would insert a null pointer for an
    // unknown box and the next line would follow it.
    ASSERT_EQ(m.handle_matrices.count(&h), 1u);
    const mat4f& t = m.handle_matrices[&h]->mtx.value();
    // The centre (1, 1, 1) must not appear here, as it is already in child 0 of handle_sep; adding
    // it twice would shift the drawn handles.
    EXPECT_FLOAT_EQ(t[12], k_table[i].position[0]);
    EXPECT_FLOAT_EQ(t[13], k_table[i].position[1]);
    EXPECT_FLOAT_EQ(t[14], k_table[i].position[2]);
    EXPECT_EQ(m.handle_colors[&h]->rgb.value(), kolm::colorf(dimgrey, dimgrey, dimgrey));
  }
  EXPECT_EQ(m.handle_index(nullptr), -1);
  sg::cube other;
  // A box is recognised by its address, so a cube that is not one of the 26 gives -1, as null
  // does.
  EXPECT_EQ(m.handle_index(&other), -1);
}

// Drawn: each handle box in dimgrey at centre + position in the frame after
// mtx, with its size; handle 0 of the example at (2, 3, 4).
TEST(cube_manip, renders_handles_through_mtx_where_the_table_says) {
  sg::cube_manip m;
  size_manip(m);
  m.mtx = translation(10, 0, 0);
  std::ostringstream out;
  recording_render r(out, 100, 100);
  // The model stack starts from the identity, so the translations read below come from mtx, the
  // centre and the handle alone.
  r.models()[0].set_identity();
  r.update_current_matrices();
  m.render(r);
  // No update_sg was called: render itself rebuilds the touched manipulator and clears the marks.
  EXPECT_FALSE(m.touched());
  // the model matrix after mtx is loaded before the handles
  ASSERT_FALSE(r.calls().empty());
  EXPECT_EQ(r.calls()[0].name, "load_model_matrix");
  EXPECT_EQ(r.calls()[0].matrix, translation(10, 0, 0));
  // A cube makes one such call for its faces, while its edges go through draw_vertex_array, so
  // counting this name counts boxes.
  std::vector<render_call> faces = r.calls_named("draw_normal_vertex_array");
  ASSERT_EQ(faces.size(), 26u);
  for (int i = 0; i < 26; ++i) {
    SCOPED_TRACE("handle " + std::to_string(i));
    const render_call& f = faces[std::size_t(i)];
    // Three translations add up. For handle 1 at (-1, 2, 3) that is x = 10 + 1 - 1 = 10, y = 1 + 2
    // = 3 and z = 1 + 3 = 4.
    EXPECT_NEAR(f.state.model[12], 10 + 1 + k_table[i].position[0], 1e-5);
    EXPECT_NEAR(f.state.model[13], 1 + k_table[i].position[1], 1e-5);
    EXPECT_NEAR(f.state.model[14], 1 + k_table[i].position[2], 1e-5);
    // The recorded array holds the corners in the box's own frame, so it yields the size, while
    // the model matrix yields the place.
    const vec3f e = extent(f.array);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(e[k], k_table[i].size[k], 1e-5);
    EXPECT_FLOAT_EQ(f.state.color[0], dimgrey);
    EXPECT_FLOAT_EQ(f.state.color[3], 1.0f);
  }
  EXPECT_NEAR(faces[0].state.model[12] - 10, 2, 1e-6);
  EXPECT_NEAR(faces[0].state.model[13], 3, 1e-6);
  EXPECT_NEAR(faces[0].state.model[14], 4, 1e-6);
  // the nodes after the manipulator are drawn through mtx
  EXPECT_EQ(r.current().model, translation(10, 0, 0));
}

TEST(cube_manip, a_size_of_zero_or_below_shows_no_handle) {
  for (int axis = 0; axis < 3; ++axis) {
    sg::cube_manip m;
    // The handles are built first, so finding none afterwards shows that the bad size removed them
    // and not that they never existed.
    m.update_sg();
    ASSERT_EQ(m.handle_matrices.size(), 26u);
    (axis == 0 ? m.width : axis == 1 ? m.height : m.depth) = axis == 2 ? -1.0f : 0.0f;
    std::ostringstream out;
    recording_render r(out, 100, 100);
    m.render(r);
    // One bad side is enough to drop all 26 handles. The maps must empty together with the tree,
    // since their entries refer to nodes built with it.
    EXPECT_TRUE(m.handle_sep.children().empty());
    EXPECT_TRUE(m.handle_matrices.empty());
    EXPECT_TRUE(m.handle_colors.empty());
    // Asks for draws and not for calls, because loading mtx is itself a call.
    EXPECT_TRUE(r.draws().empty());
  }
}

TEST(cube_manip, rebuilds_only_when_a_field_is_touched) {
  sg::cube_manip m;
  std::ostringstream out;
  // picking does not build: before any other traversal there is nothing
  sg::pick_action p(out, 100, 100, 48, 52, 48, 52);
  m.pick(p);
  EXPECT_TRUE(m.handle_sep.children().empty());

  recording_render r(out, 100, 100);
  m.render(r);
  // The address of child 5 marks the current tree: a render that builds nothing leaves this very
  // node in place.
  const sg::node* first = m.handle_sep.children()[5];
  m.render(r);
  EXPECT_EQ(m.handle_sep.children()[5], first);
  // an unchanged value touches nothing
  m.width = 1.0f;
  m.render(r);
  EXPECT_EQ(m.handle_sep.children()[5], first);

  // each traversal that rebuilds: render, event, search; mtx counts too
  m.width = 3.0f;
  sg::down_event down(0, 0);
  sg::event_action e(out, 100, 100, down);
  m.event(e);
  EXPECT_FALSE(m.touched());
  // Handle 8 is an edge along x, so its width follows the new side: 0.92 * 3 = 2.76.
  EXPECT_NEAR(m.box_handles[8].width.value(), 0.92f * 3, 1e-6);
  // The handles do not depend on mtx, yet touching it marks the manipulator, and the search has to
  // clear that mark.
  m.mtx = translation(1, 0, 0);
  sg::search_action s(out);
  m.search(s);
  EXPECT_FALSE(m.touched());
}

TEST(cube_manip, one_active_handle_in_the_active_colour) {
  sg::cube_manip m;
  m.update_sg();
  // Looks the colour node up at each call, so it also reads the right node after a rebuild. The
  // handles must have been built, as a missing entry would be a null pointer.
  auto colour = [&](int i) { return m.handle_colors[&handle(m, i)]->rgb.value()[0]; };
  m.set_active_node(&m.box_handles[5]);
  EXPECT_EQ(m.active_node, &m.box_handles[5]);
  EXPECT_FLOAT_EQ(colour(5), lightgrey);
  // Activating handle 7 must also give handle 5 its idle colour back; the loop checks all 26 to
  // catch a handle left lit.
  m.set_active_node(&m.box_handles[7]);
  for (int i = 0; i < 26; ++i) EXPECT_FLOAT_EQ(colour(i), i == 7 ? lightgrey : dimgrey) << i;
  // Going from a box to a face crosses the two arrays: face_handles[3] is number 20 + 3 = 23.
  m.set_active_node(&m.face_handles[3]);
  EXPECT_FLOAT_EQ(colour(23), lightgrey);
  EXPECT_FLOAT_EQ(colour(7), dimgrey);

  // a rebuild keeps the active handle but gives it the handle colour
  m.height = 2.0f;
  std::ostringstream out;
  recording_render r(out, 100, 100);
  m.render(r);
  EXPECT_EQ(m.active_node, &m.face_handles[3]);
  EXPECT_FLOAT_EQ(colour(23), dimgrey);

  // a box without a colour node is not recoloured, but becomes active
  sg::cube stranger;
  m.set_active_node(&stranger);
  EXPECT_EQ(m.active_node, &stranger);
  for (int i = 0; i < 26; ++i) EXPECT_FLOAT_EQ(colour(i), dimgrey) << i;
  // Also lets go of stranger, which is destroyed before the manipulator, so that no pointer to it
  // stays behind.
  m.set_active_node(nullptr);
  EXPECT_EQ(m.active_node, nullptr);
}

// A test callback that records the node and the event kind it ran with.
class recorder : public sg::ecbk {
 public:
  explicit recorder(std::vector<std::string>* log) : sg::ecbk(0), m_log(log) {}
  recorder(const recorder&) = default;
  // Logs one line per run, such as "move kolm::sg::cube_manip". Event and node are tested for null
  // first, so a callback run without them logs "other null" and does not crash.
  int action() override {
    std::string kind = cur_event() && cur_event()->cast(sg::move_event::s_class()) ? "move" : "other";
    m_log->push_back(kind + " " + (cur_node() ? cur_node()->s_cls() : "null"));
    return 0;
  }
  // The clone writes to the same log, since the default copy constructor copies the pointer.
  sg::cbk* copy() const override { return new recorder(*this); }

 private:
  // Borrowed from the test. The log must be declared before the manipulator that holds the
  // callback, so that it is destroyed later.
  std::vector<std::string>* m_log;
};

TEST(cube_manip, events_while_idle_go_on_and_while_dragging_run_move_cbks) {
  std::vector<std::string> log;
  sg::cube_manip m;
  m.move_cbks.add(new recorder(&log));
  std::ostringstream out;
  sg::move_event move(10, 10, 5, 5, true);
  sg::up_event up(10, 10);
  sg::down_event down(10, 10);
  {
    // Each event gets a fresh action, so a done mark from one step cannot reach the next.
    sg::event_action a(out, 100, 100, move);
    m.event(a);
    EXPECT_FALSE(a.done());
    EXPECT_TRUE(log.empty());
  }
  // Setting the active node by hand starts the drag without a pick; a non-null active_node is what
  // makes the manipulator handle moves.
  m.set_active_node(&m.box_handles[2]);
  {
    sg::event_action a(out, 100, 100, down);
    m.event(a);
    EXPECT_FALSE(a.done());
    // A press during a drag neither ends it nor is consumed.
    EXPECT_EQ(m.active_node, &m.box_handles[2]);
  }
  {
    sg::event_action a(out, 100, 100, move);
    m.event(a);
    // Exactly one entry: the idle move and the press ran nothing. The callback sees the
    // manipulator as its node, not the handle being dragged.
    EXPECT_EQ(log, (std::vector<std::string>{"move kolm::sg::cube_manip"}));
  }
  {
    sg::event_action a(out, 100, 100, up);
    m.event(a);
    // The release ends the drag and is taken, so nodes after the manipulator do not act on it.
    EXPECT_TRUE(a.done());
    EXPECT_EQ(m.active_node, nullptr);
  }
}

// A copy keeps the matrix and the callbacks, starts idle and builds its own
// handles; it keeps initial_matrix, so a reset of the copy gives back the
// matrix the original started with, not an all-zero one.
TEST(cube_manip, copy_keeps_values_and_initial_matrix_and_builds_its_own_handles) {
  std::vector<std::string> log;
  sg::cube_manip m;
  size_manip(m);
  m.mtx = translation(0, 5, 0);
  m.initial_matrix = translation(0, 2, 0);
  m.move_cbks.add(new recorder(&log));
  // These values are markers without meaning as a path; they differ from the defaults, so a member
  // the copy forgets is noticed.
  m.path = {&m, &m};
  m.group_index = 0;
  m.saved_state.ww = 123;
  std::ostringstream out;
  recording_render r(out, 100, 100);
  m.render(r);
  // With handles built and one active in the original, the idle and empty copy checked below is a
  // real difference.
  m.set_active_node(&m.box_handles[1]);

  std::unique_ptr<sg::node> n(m.copy());
  sg::cube_manip* c = static_cast<sg::cube_manip*>(n->cast("kolm::sg::cube_manip"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->mtx.value(), translation(0, 5, 0));
  EXPECT_EQ(c->width.value(), 2.0f);
  EXPECT_EQ(c->center.value(), vec3f(1, 1, 1));
  // The render cleared the marks of the original, but the copy must start with all fields touched,
  // or its first traversal would build no handles.
  for (const sg::field* f : c->fields()) EXPECT_TRUE(f->touched());
  EXPECT_EQ(c->fields().size(), 7u);
  EXPECT_EQ(c->move_cbks.callbacks().size(), 1u);
  // The callback is duplicated through recorder::copy, so the two lists do not share one object.
  EXPECT_NE(c->move_cbks.callbacks()[0], m.move_cbks.callbacks()[0]);
  EXPECT_EQ(c->saved_state.ww, 123u);
  // The path is copied as plain pointers: it still names the nodes of the original, not those of
  // the copy.
  EXPECT_EQ(c->path, m.path);
  EXPECT_EQ(c->group_index, 0);
  EXPECT_EQ(c->initial_matrix, translation(0, 2, 0));
  EXPECT_EQ(c->active_node, nullptr);
  EXPECT_TRUE(c->handle_sep.children().empty());
  EXPECT_TRUE(c->face_switch.children().empty());
  EXPECT_TRUE(c->handle_matrices.empty());

  recording_render rc(out, 100, 100);
  c->render(rc);
  EXPECT_EQ(rc.calls_named("draw_normal_vertex_array").size(), 26u);
  // The maps are keyed by box address, so the copy's map must know its own boxes and none of the
  // original's.
  EXPECT_EQ(c->handle_matrices.count(&c->box_handles[0]), 1u);
  EXPECT_EQ(c->handle_matrices.count(&m.box_handles[0]), 0u);
  // the reset of the scene popup
  c->mtx = c->initial_matrix;
  EXPECT_EQ(c->mtx.value(), translation(0, 2, 0));
}

TEST(cube_manip, a_path_to_a_handle_passes_through_its_manipulator) {
  sg::group root;
  sg::cube_manip* m = new sg::cube_manip;
  root.add(m);
  sg::cube* object = new sg::cube;
  root.add(object);
  std::ostringstream out;
  sg::search_action s(out);
  // Nothing has been built yet, so the search must rebuild the manipulator before it can reach a
  // handle.
  std::vector<sg::node*> path = sg::find_path(s, root, &m->box_handles[3], false);
  // The exact depth below handle_sep is left open; four nodes are enough for the indexes used
  // next.
  ASSERT_GE(path.size(), 4u);
  EXPECT_EQ(path[0], &root);
  EXPECT_EQ(path[1], m);
  EXPECT_EQ(path[2], &m->handle_sep);
  EXPECT_EQ(path.back(), &m->box_handles[3]);
  // This path leads through the reference node and the switch, so it fails if the search does not
  // follow either of them.
  path = sg::find_path(s, root, &m->face_handles[5], false);
  ASSERT_GE(path.size(), 4u);
  EXPECT_EQ(path[1], m);
  EXPECT_EQ(path.back(), &m->face_handles[5]);
  path = sg::find_path(s, root, m, false);
  EXPECT_EQ(path, (std::vector<sg::node*>{&root, m}));

  // collecting boxes finds the 26 handles and the object
  sg::search_action all(out);
  all.set_what(0);
  all.set_class_name("kolm::sg::cube");
  root.search(all);
  // 20 box handles, 6 face handles and the object make 27. The object comes last because it was
  // added to root after the manipulator.
  EXPECT_EQ(all.objs().size(), 27u);
  EXPECT_EQ(all.objs().back(), object);
}

TEST(cube_manip, bounding_box_applies_mtx_and_leaves_the_handles_out) {
  sg::group g;
  sg::cube_manip* m = new sg::cube_manip;
  m->mtx = translation(3, 0, 0);
  m->width = 10.0f;
  g.add(m);
  g.add(new sg::cube);
  std::ostringstream out;
  recording_render r(out, 100, 100);
  m->render(r);  // handles built
  sg::bbox_action a(out, 0, 0);
  a.models()[0].set_identity();
  g.bbox(a);
  // The unit cube spans -0.5 to 0.5 and is shifted by mtx to 2.5 to 3.5 in x. Had the handles
  // counted, their corners at 3 - 5 and 3 + 5, each 0.8 wide, would stretch the box from -2.4 to
  // 8.4.
  EXPECT_EQ(a.box().mn(), vec3f(2.5f, -0.5f, -0.5f));
  EXPECT_EQ(a.box().mx(), vec3f(3.5f, 0.5f, 0.5f));
}

// Picking: the nearest-hit mode reports the handle box, stop-at-first the
// manipulator itself.
TEST(cube_manip, picked_as_its_handles) {
  sg::cube_manip m;
  std::ostringstream out;
  recording_render r(out, 200, 200);
  m.render(r);
  // Maps a scene point to a pick area of 4 x 4 pixels, as (0, 0) to the pixels around (100, 100).
  // The camera has to be picked first, because it sets the matrices the manipulator is then picked
  // under.
  auto pick_at = [&](float x, float y, bool stop) {
    const float px = (x + 1) * 100, py = (y + 1) * 100;
    sg::pick_action a(out, 200, 200, px - 2, px + 2, py - 2, py + 2);
    a.set_stop_at_first(stop);
    sg::ortho camera;
    camera.height = 2.0f;
    camera.position = vec3f(0, 0, 5);
    camera.pick(a);
    m.pick(a);
    return a;
  };
  // the +z face handle in the middle, nearer than the -z one behind it
  sg::pick_action all = pick_at(0, 0, false);
  ASSERT_EQ(all.picks().size(), 2u);
  std::vector<sg::node*> nodes = {all.picks()[0].node(), all.picks()[1].node()};
  // The order of the two hits is not fixed here, so the handles are looked up in the list.
  EXPECT_NE(std::find(nodes.begin(), nodes.end(), &m.face_handles[5]), nodes.end());
  EXPECT_NE(std::find(nodes.begin(), nodes.end(), &m.face_handles[4]), nodes.end());

  sg::pick_action first = pick_at(0, 0, true);
  EXPECT_EQ(first.picked_node(), &m);
  // between the handles: nothing
  sg::pick_action none = pick_at(0.25f, 0.25f, false);
  EXPECT_TRUE(none.picks().empty());
}

}  // namespace
