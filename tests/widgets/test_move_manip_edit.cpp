// The scene edit operations of the manipulator callback: finding the
// manipulator that drives a node, putting one in place of a matrix node and
// back, moving it up the node's path, deleting, and every warning they give
// (with the warning flag) on a recording alert.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/mat4.hpp"
#include "core/vec.hpp"
#include "sg/bbox_action.hpp"
#include "sg/group.hpp"
#include "sg/matrix.hpp"
#include "sg/search_action.hpp"
#include "sg/vertices.hpp"
#include "support/recording_alert.hpp"
#include "widgets/cube.hpp"
#include "widgets/cube_manip.hpp"
#include "widgets/move_manip.hpp"
#include "widgets/selection.hpp"

namespace {

using kolm::mat4f;
using kolm::vec3f;
using kolm::cbk::move_manip;
using pw::test::recording_alert;
namespace sg = kolm::sg;

// Builds small scenes by hand, runs the static edit functions of move_manip on them, and checks
// the resulting tree, the stored matrices and the warnings. A matrix node acts on the siblings
// after it; a toggle swaps the nearest one above a node for a cube_manip, which records the path
// from the root to that node and the index in that path of the group holding it. The fixtures
// share one alert, one stream and one root between their helpers, so a test that checks messages
// again after some were given clears them first.
mat4f translation(float x, float y, float z) {
  mat4f t;
  t.set_translate(x, y, z);
  return t;
}

// Returns a bare heap node. The tests hand it to a group with add and do not delete it afterwards;
// the one matrix that never joins a group, in set_manip_refusals, is deleted there by hand.
sg::matrix* matrix_of(const mat4f& m) {
  sg::matrix* x = new sg::matrix;
  x->mtx = m;
  return x;
}

// The cube is centred on the origin: box(2, 2, 2) measures from -1 to 1 on each axis, which the
// expected centres below rely on.
sg::cube* box(float w, float h, float d) {
  sg::cube* c = new sg::cube;
  c->width = w;
  c->height = h;
  c->depth = d;
  return c;
}

// The cast goes by class name and gives a void pointer, so the static_cast must name the same
// class as the string. A node of another class gives null, which the tests use as the answer "not
// a manipulator".
sg::cube_manip* as_manip(sg::node* n) { return static_cast<sg::cube_manip*>(n->cast("kolm::sg::cube_manip")); }
// A cast to the matrix class does not by itself rule out a manipulator, hence the second
// condition.
bool is_plain_matrix(sg::node* n) { return n->cast("kolm::sg::matrix") && !as_manip(n); }

// The path runs from the root to the node, both included, and holds neither matrices nor
// manipulators beside it: for the cube in nested it is root, g1, g2, b. The search writes to a
// local stream, so it leaves the fixture's stream alone.
std::vector<sg::node*> path_to(sg::node& root, sg::node& n) {
  std::ostringstream out;
  sg::search_action s(out);
  return sg::find_path(s, root, &n, false);
}

struct edit : ::testing::Test {
  // Declared before root and therefore destroyed after it: the callbacks of manipulators in the
  // scene refer to this very alert, not to a copy.
  recording_alert alert;
  std::ostringstream out;
  sg::selection root;  // the scene selection is the head of every path

  bool toggle(sg::node& n, bool verbose = false) { return move_manip::toggle_manip(alert, out, root, n, verbose); }
  bool up(sg::node& n) { return move_manip::manip_up(alert, out, root, n, false); }
  bool top(sg::node& n) { return move_manip::manip_top(alert, out, root, n, false); }
  bool remove(sg::node& n) { return move_manip::delete_maniped(alert, out, root, n, false); }
  // Searches the path afresh on each call, so the answer follows the scene as it is after an edit.
  sg::cube_manip* driver(sg::node& n) { return move_manip::is_maniped(out, path_to(root, n), n, false); }
  // Checks the warning flag of the recorded messages as well as returning their texts. It does not
  // clear the alert, so a second call would return the earlier texts again.
  std::vector<std::string> warnings() {
    EXPECT_TRUE(alert.all_warnings());
    return alert.texts();
  }
};

TEST_F(edit, move_puts_a_manipulator_in_the_matrix_place_and_back) {
  sg::matrix* x = matrix_of(translation(1, 2, 3));
  root.add(x);
  sg::cube* b = box(2, 4, 6);
  root.add(b);
  ASSERT_TRUE(toggle(*b));
  EXPECT_TRUE(alert.messages.empty());
  ASSERT_EQ(root.children().size(), 2u);
  sg::cube_manip* m = as_manip(root.children()[0]);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->mtx.value(), translation(1, 2, 3));
  EXPECT_EQ(m->initial_matrix, translation(1, 2, 3));
  // The path ends at the node that was toggled, not at the manipulator. Index 0 in it is root, the
  // group where the manipulator now stands.
  EXPECT_EQ(m->path, (std::vector<sg::node*>{&root, b}));
  EXPECT_EQ(m->group_index, 0);
  // sized on the box, before the matrix's own transform
  EXPECT_EQ(m->center.value(), vec3f(0, 0, 0));
  // The handle box is a tenth larger than what was measured: 2 * 1.1 = 2.2, and likewise 4.4 and
  // 6.6.
  EXPECT_FLOAT_EQ(m->width.value(), 2.2f);
  EXPECT_FLOAT_EQ(m->height.value(), 4.4f);
  EXPECT_FLOAT_EQ(m->depth.value(), 6.6f);
  // The manipulator comes with its drag callback already attached; that callback must point back
  // at this manipulator and at the alert passed to toggle.
  ASSERT_EQ(m->move_cbks.callbacks().size(), 1u);
  const move_manip* d = static_cast<const move_manip*>(m->move_cbks.callbacks()[0]);
  EXPECT_EQ(d->code(), 2);
  EXPECT_EQ(d->manip(), m);
  EXPECT_EQ(&d->alert(), &alert);
  EXPECT_EQ(driver(*b), m);

  // the drags' value stays in the plain matrix node
  m->mtx.value()[13] = 7;
  // Element 13 is the y translation, so the plain matrix must come back as (1, 7, 3). A copy of
  // initial_matrix would give (1, 2, 3) and lose the drag.
  ASSERT_TRUE(toggle(*b));
  ASSERT_EQ(root.children().size(), 2u);
  ASSERT_TRUE(is_plain_matrix(root.children()[0]));
  mat4f reached = translation(1, 2, 3);
  reached[13] = 7;
  EXPECT_EQ(static_cast<sg::matrix*>(root.children()[0])->mtx.value(), reached);
  EXPECT_EQ(driver(*b), nullptr);
  EXPECT_TRUE(alert.messages.empty());
}

// Measured from the identity over every node after the matrix: the
// matrix's own transform is left out, the transforms after it count.
TEST_F(edit, the_box_is_centred_on_the_nodes_after_the_matrix) {
  root.add(matrix_of(translation(5, 0, 0)));
  sg::separator* g = new sg::separator;
  root.add(g);
  g->add(matrix_of(translation(1, 1, 1)));
  // With the translation before it this cube spans 0.5 to 1.5 in x, 0 to 2 in y and -0.5 to 2.5 in
  // z, so its centre is (1, 1, 1).
  g->add(box(1, 2, 3));
  sg::vertices* point = new sg::vertices;
  point->mode = 0;
  // The separator has restored the matrix, so this point stays at (1, 1, 1), the centre of the
  // cube, and does not enlarge the box. The toggled node has no size of its own: the sizes below
  // come from its sibling.
  point->add(1, 1, 1);
  root.add(point);
  ASSERT_TRUE(toggle(*point));
  sg::cube_manip* m = as_manip(root.children()[0]);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->center.value(), vec3f(1, 1, 1));
  EXPECT_FLOAT_EQ(m->width.value(), 1.1f);
  EXPECT_FLOAT_EQ(m->height.value(), 2.2f);
  EXPECT_FLOAT_EQ(m->depth.value(), 3.3f);
  EXPECT_EQ(m->mtx.value(), translation(5, 0, 0));
}

TEST_F(edit, a_flat_object_gets_a_depth_from_its_diagonal) {
  root.add(matrix_of(translation(0, 0, 0)));
  sg::vertices* image = new sg::vertices;
  image->mode = 4;
  // The points span a rectangle of 4 by 3 in the plane z = 0, so the measured depth is zero.
  for (const vec3f& p :
       {vec3f(0, 0, 0), vec3f(4, 0, 0), vec3f(4, 3, 0), vec3f(4, 3, 0), vec3f(0, 3, 0), vec3f(0, 0, 0)}) {
    image->add(p[0], p[1], p[2]);
  }
  root.add(image);
  ASSERT_TRUE(toggle(*image));
  sg::cube_manip* m = as_manip(root.children()[0]);
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->width.value(), 4.4f);
  EXPECT_FLOAT_EQ(m->height.value(), 3.3f);
  // The diagonal is sqrt(16 + 9) = 5, and 5 * 0.1 * 1.1 = 0.55. Only the depth is made up this
  // way; a missing width or height is refused, as the later test with lines shows.
  EXPECT_NEAR(m->depth.value(), 0.55f, 1e-6);
  EXPECT_EQ(m->center.value(), vec3f(2, 1.5f, 0));
}

TEST_F(edit, move_without_a_matrix_above_warns_and_changes_nothing) {
  sg::separator* g = new sg::separator;
  root.add(g);
  sg::cube* b = box(1, 1, 1);
  g->add(b);
  EXPECT_FALSE(toggle(*b));
  EXPECT_EQ(warnings(), (std::vector<std::string>{"no node matrix found"}));
  EXPECT_EQ(g->children(), (std::vector<sg::node*>{b}));
  // a node that is not under the root: false without a message
  alert.clear();
  // Lives on the stack and is never added to a group.
  sg::cube outside;
  EXPECT_FALSE(toggle(outside));
  EXPECT_TRUE(alert.messages.empty());
}

TEST_F(edit, an_empty_or_flat_box_after_the_matrix_warns_and_keeps_the_matrix) {
  struct row {
    const char* what;
    sg::node* after;
  };
  sg::vertices* vertical = new sg::vertices;  // no width
  vertical->mode = 1;
  vertical->add(0, 0, 0);
  vertical->add(0, 1, 0);
  sg::vertices* horizontal = new sg::vertices;  // no height
  horizontal->mode = 1;
  horizontal->add(0, 0, 0);
  // Runs in x and z, so it has a width and a depth; the zero height alone is enough for the
  // refusal.
  horizontal->add(1, 0, 1);
  for (const row& r : {row{"nothing to measure", new sg::vertices}, row{"vertical line", vertical},
                       row{"horizontal line", horizontal}}) {
    SCOPED_TRACE(r.what);
    sg::selection scene;
    sg::matrix* x = matrix_of(translation(0, 0, 0));
    scene.add(x);
    scene.add(r.after);
    alert.clear();
    // The stream is shared by the rows and compared as a whole below, so the line from the
    // previous row has to go.
    out.str("");
    // Called directly because the fixture's toggle is bound to root, and each row uses a scene of
    // its own.
    EXPECT_FALSE(move_manip::toggle_manip(alert, out, scene, *r.after, false));
    EXPECT_EQ(warnings(), (std::vector<std::string>{"empty bounding box"}));
    EXPECT_EQ(out.str(), "empty bbox.\n");
    // Compares the pointer: the same matrix node must still be there, not an equal replacement.
    EXPECT_EQ(scene.children()[0], x);
  }
}

TEST_F(edit, a_manipulator_made_for_another_node_is_the_matrix_for_this_one) {
  root.add(matrix_of(translation(0, 1, 0)));
  sg::cube* b1 = box(1, 1, 1);
  sg::cube* b2 = box(1, 1, 1);
  root.add(b1);
  root.add(b2);
  ASSERT_TRUE(toggle(*b1));
  sg::cube_manip* m1 = as_manip(root.children()[0]);
  ASSERT_NE(m1, nullptr);
  // Changes the x translation from 0 to 4, so the checks on m2 can tell the dragged value from the
  // starting one.
  m1->mtx.value()[12] = 4;
  // the nearest manipulator was not made for b2, and the search stops there
  EXPECT_EQ(move_manip::is_maniped(out, path_to(root, *b2), *b2, true), nullptr);
  EXPECT_EQ(out.str(), "is_maniped : node mismatch\n");
  // Since the manipulator does not belong to b2, toggle treats it as the matrix to take over
  // instead of turning it back into a plain one. m1 is replaced by this call and is not used
  // again.
  ASSERT_TRUE(toggle(*b2));
  sg::cube_manip* m2 = as_manip(root.children()[0]);
  ASSERT_NE(m2, nullptr);
  EXPECT_EQ(m2->path.back(), b2);
  EXPECT_EQ(m2->mtx.value()[12], 4.0f);
  // The new manipulator starts from the value the old one had reached, so a reset of m2 returns to
  // x = 4, not to 0.
  EXPECT_EQ(m2->initial_matrix[12], 4.0f);
  EXPECT_EQ(driver(*b2), m2);
  // One place in the group holds one manipulator, so b1 loses its own when b2 takes it over.
  EXPECT_EQ(driver(*b1), nullptr);
  EXPECT_TRUE(alert.messages.empty());
}

TEST_F(edit, is_maniped_traces_and_edge_paths) {
  // the root alone is never manipulated
  EXPECT_EQ(move_manip::is_maniped(out, {&root}, root, true), nullptr);
  EXPECT_EQ(move_manip::is_maniped(out, {}, root, true), nullptr);
  EXPECT_EQ(out.str(), "is_maniped : group of cube_manip not found\nis_maniped : group of cube_manip not found\n");

  // found from a deeper node, through the ancestors
  root.add(matrix_of(translation(0, 0, 0)));
  sg::separator* g = new sg::separator;
  root.add(g);
  sg::cube* b = box(1, 1, 1);
  g->add(b);
  sg::cube_manip* m = new sg::cube_manip;
  // The path can be taken before the manipulator is in the scene: it lists root, g and b, and
  // swapping the matrix beside g does not alter it.
  m->path = path_to(root, *b);
  m->group_index = 0;
  root.replace(root.children()[0], m, true);
  out.str("");
  EXPECT_EQ(move_manip::is_maniped(out, path_to(root, *b), *b, true), m);
  EXPECT_EQ(out.str(), "is_maniped : cube_manip found\n");
  // without verbose nothing is written
  out.str("");
  EXPECT_EQ(move_manip::is_maniped(out, path_to(root, *b), *b, false), m);
  EXPECT_TRUE(out.str().empty());
}

TEST_F(edit, verbose_move_traces_the_matrix_and_the_box) {
  root.add(matrix_of(translation(0, 0, 0)));
  sg::cube* b = box(2, 2, 2);
  root.add(b);
  ASSERT_TRUE(toggle(*b, true));
  const std::string s = out.str();
  EXPECT_NE(s.find("is_maniped : group of cube_manip not found\n"), std::string::npos) << s;
  EXPECT_NE(s.find("kolm::cbk::move_manip::toggle_manip : found matrix\n"), std::string::npos) << s;
  // The trace gives the measured size, without the margin that goes into the manipulator's width.
  EXPECT_NE(s.find("kolm::cbk::move_manip::action : bbox :\n size 2 2 2\n min -1 -1 -1\n max 1 1 1\n"),
            std::string::npos)
      << s;
  // quiet without verbose
  out.str("");
  ASSERT_TRUE(toggle(*b));
  EXPECT_TRUE(out.str().empty()) << out.str();
}

// root: X0, G1 { X1, G2 { X2, B } }
struct nested : edit {
  void SetUp() override {
    x0 = matrix_of(translation(10, 0, 0));
    root.add(x0);
    g1 = new sg::separator;
    root.add(g1);
    x1 = matrix_of(translation(0, 10, 0));
    g1->add(x1);
    g2 = new sg::separator;
    g1->add(g2);
    x2 = matrix_of(translation(1, 0, 0));
    g2->add(x2);
    b = box(2, 2, 2);
    g2->add(b);
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use m without
    // checking it again.
    ASSERT_TRUE(toggle(*b));
    m = as_manip(g2->children()[0]);
    ASSERT_NE(m, nullptr);
    m->mtx.value()[14] = 5;  // as a drag leaves it
  }
  // The value the drag leaves, a translation by (1, 0, 5), built apart from m because m is gone
  // from the scene after a move.
  mat4f reached() const {
    mat4f r = translation(1, 0, 0);
    r[14] = 5;
    return r;
  }
  // x2 is swapped out for m in SetUp, so tests reach that place through g2's children. x0 and x1
  // stay in the scene until up or top takes their place.
  sg::matrix *x0, *x1, *x2;
  sg::separator *g1, *g2;
  sg::cube* b;
  sg::cube_manip* m;
};

TEST_F(nested, up_leaves_the_reached_value_below_and_drives_from_the_next_matrix) {
  // The path stays root, g1, g2, b while the group index falls from 2 to 1, and to 0 with the next
  // call.
  ASSERT_TRUE(up(*b));
  EXPECT_TRUE(alert.messages.empty());
  ASSERT_TRUE(is_plain_matrix(g2->children()[0]));
  EXPECT_EQ(static_cast<sg::matrix*>(g2->children()[0])->mtx.value(), reached());
  sg::cube_manip* m1 = as_manip(g1->children()[0]);
  ASSERT_NE(m1, nullptr);
  EXPECT_EQ(m1->mtx.value(), translation(0, 10, 0));
  EXPECT_EQ(m1->initial_matrix, translation(0, 10, 0));
  EXPECT_EQ(m1->path, (std::vector<sg::node*>{&root, g1, g2, b}));
  EXPECT_EQ(m1->group_index, 1);
  EXPECT_EQ(driver(*b), m1);
  // the handle box encloses everything after X1, through X2's value
  EXPECT_EQ(m1->center.value(), vec3f(1, 0, 5));
  EXPECT_FLOAT_EQ(m1->width.value(), 2.2f);

  // once more: the outermost matrix
  ASSERT_TRUE(up(*b));
  sg::cube_manip* m0 = as_manip(root.children()[0]);
  ASSERT_NE(m0, nullptr);
  EXPECT_EQ(m0->group_index, 0);
  EXPECT_TRUE(is_plain_matrix(g1->children()[0]));
  EXPECT_EQ(driver(*b), m0);

  // and at the top there is nothing further up: it stays
  ASSERT_FALSE(up(*b));
  EXPECT_EQ(warnings(), (std::vector<std::string>{"no node matrix found"}));
  EXPECT_EQ(root.children()[0], m0);
  EXPECT_EQ(driver(*b), m0);
}

TEST_F(nested, top_goes_to_the_outermost_matrix_and_reset_gives_its_value) {
  ASSERT_TRUE(top(*b));
  EXPECT_TRUE(alert.messages.empty());
  sg::cube_manip* m0 = as_manip(root.children()[0]);
  ASSERT_NE(m0, nullptr);
  EXPECT_EQ(m0->group_index, 0);
  EXPECT_EQ(m0->path.back(), b);
  EXPECT_EQ(driver(*b), m0);
  EXPECT_TRUE(is_plain_matrix(g1->children()[0]));
  // Same pointer as before, so top goes straight from index 2 to 0 without putting a manipulator
  // in g1 on the way.
  EXPECT_EQ(g1->children()[0], x1);  // passed over, left as it was
  EXPECT_EQ(static_cast<sg::matrix*>(g2->children()[0])->mtx.value(), reached());
  m0->mtx.value()[0] = 3;
  // Copies the whole matrix back, which undoes the changed element 0 as well as any translation.
  m0->mtx = m0->initial_matrix;  // the popup's reset
  EXPECT_EQ(m0->mtx.value(), translation(10, 0, 0));

  ASSERT_FALSE(top(*b));
  EXPECT_EQ(warnings(), (std::vector<std::string>{"no node matrix found"}));
  EXPECT_EQ(root.children()[0], m0);
}

TEST_F(nested, delete_takes_the_manipulator_and_all_it_drives) {
  ASSERT_TRUE(remove(*b));
  // g2 held the manipulator and the cube, and both go. The emptied separator itself stays in g1
  // beside x1, hence the two children there.
  EXPECT_TRUE(g2->children().empty());
  EXPECT_EQ(g1->children().size(), 2u);
  EXPECT_TRUE(alert.messages.empty());
}

TEST_F(edit, delete_of_a_plain_node_takes_it_alone) {
  root.add(matrix_of(translation(0, 0, 0)));
  sg::cube* b1 = box(1, 1, 1);
  sg::cube* b2 = box(1, 1, 1);
  root.add(b1);
  root.add(b2);
  ASSERT_TRUE(remove(*b1));
  ASSERT_EQ(root.children().size(), 2u);
  EXPECT_EQ(root.children()[1], b2);

  // the root itself, and a node outside, have no parent
  EXPECT_FALSE(remove(root));
  sg::cube outside;
  EXPECT_FALSE(remove(outside));
  EXPECT_EQ(warnings(), (std::vector<std::string>{"parent not found", "parent not found"}));
  EXPECT_EQ(root.children().size(), 2u);
}

TEST_F(edit, up_and_top_on_a_plain_node) {
  root.add(matrix_of(translation(0, 0, 0)));
  sg::cube* b = box(1, 1, 1);
  root.add(b);
  // Up and top need a manipulator that already drives the node; the plain matrix above it is not
  // enough, and they do not create one from it.
  EXPECT_FALSE(up(*b));
  EXPECT_FALSE(top(*b));
  EXPECT_EQ(warnings(), (std::vector<std::string>{"not under a manip", "not under a manip"}));
  EXPECT_TRUE(is_plain_matrix(root.children()[0]));
}

// Manipulators whose records do not fit the scene: each operation gives its
// warning and leaves the scene as it was.
TEST_F(edit, broken_manipulator_records_are_refused) {
  struct row {
    const char* what;
    int group_index;
    bool path_in_other_group;
    // The expected texts stand in the order in which the loop calls the four operations.
    std::vector<std::string> toggle_up_top_delete;
  };
  // The path has two entries. Index 1 gives the cube, which is no group; 7 is past the end; and in
  // the last row index 0 gives a real group that does not contain the manipulator.
  const row rows[] = {
      {"unset group index", -1, false, {"bad gdix", "bad gdix", "bad gdix", "bad gdix"}},
      {"group index on the node",
       1,
       false,
       {"unexpected container", "can't find manip group", "can't find manip group", "can't find manip group"}},
      {"group index beyond the path",
       7,
       false,
       {"unexpected container", "can't find manip group", "can't find manip group", "can't find manip group"}},
      {"group that does not hold it",
       0,
       true,
       {"replace in group failed", "replace in group failed", "replace in group failed", "remove_from failed"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    sg::selection scene;
    sg::separator other;
    scene.add(matrix_of(translation(0, 0, 0)));
    sg::cube_manip* m = new sg::cube_manip;
    scene.add(m);
    sg::cube* b = box(1, 1, 1);
    scene.add(b);
    // Both paths end at b, so the manipulator is still recognised as the one for b and the
    // operations get as far as using the broken group record.
    m->path = r.path_in_other_group ? std::vector<sg::node*>{&other, b} : std::vector<sg::node*>{&scene, b};
    m->group_index = r.group_index;
    alert.clear();
    // The four calls run on one scene without a rebuild, which works because a refused operation
    // leaves the scene unchanged.
    EXPECT_FALSE(move_manip::toggle_manip(alert, out, scene, *b, false));
    EXPECT_FALSE(move_manip::manip_up(alert, out, scene, *b, false));
    EXPECT_FALSE(move_manip::manip_top(alert, out, scene, *b, false));
    EXPECT_FALSE(move_manip::delete_maniped(alert, out, scene, *b, false));
    EXPECT_EQ(warnings(), r.toggle_up_top_delete);
    ASSERT_EQ(scene.children().size(), 3u);
    EXPECT_EQ(scene.children()[1], m);
    EXPECT_EQ(scene.children()[2], b);
  }
}

// Once up has found a matrix above, the old manipulator is gone even when the
// new one cannot be made; its plain matrix node keeps the reached value.
TEST_F(edit, up_that_cannot_make_the_new_manipulator_leaves_the_plain_matrix) {
  root.add(matrix_of(translation(0, 0, 0)));
  sg::separator* g = new sg::separator;
  root.add(g);
  sg::vertices* line = new sg::vertices;  // flat in y: no manipulator can be sized on it
  line->mode = 1;
  line->add(0, 0, 0);
  line->add(1, 0, 0);
  // Built by hand, because toggle would refuse to size a manipulator on this line.
  sg::cube_manip* m = new sg::cube_manip;
  m->mtx = translation(0, 3, 0);
  g->add(m);
  g->add(line);
  m->path = path_to(root, *line);
  m->group_index = 1;
  // Up finds the matrix in root and turns m into a plain matrix in g. The box for the new
  // manipulator is then measured: the line is moved to y = 3 but its height is still 0, so the
  // second step fails.
  EXPECT_FALSE(up(*line));
  EXPECT_EQ(warnings(), (std::vector<std::string>{"empty bounding box"}));
  ASSERT_TRUE(is_plain_matrix(g->children()[0]));
  EXPECT_EQ(static_cast<sg::matrix*>(g->children()[0])->mtx.value(), translation(0, 3, 0));
  EXPECT_TRUE(is_plain_matrix(root.children()[0]));
  EXPECT_EQ(driver(*line), nullptr);
}

// A node whose measuring leaves the matrix stack off level 0.
class unbalanced : public sg::node {
 public:
  static const std::string& s_class() {
    static const std::string s("unbalanced");
    return s;
  }
  sg::node* copy() const override { return new unbalanced; }
  const std::string& s_cls() const override { return s_class(); }
  void bbox(sg::bbox_action& a) override {
    // The missing pop is the point of this class. The two points give a box with a real width and
    // height, so a refusal can come only from the matrix level and not from an empty box.
    a.push_matrices();
    a.add_point(0, 0, 0);
    a.add_point(1, 1, 1);
  }
};

TEST_F(edit, set_manip_refusals) {
  // the matrix is not in the group
  sg::group g;
  sg::cube* b = box(1, 1, 1);
  g.add(b);
  sg::matrix* stray = matrix_of(translation(0, 0, 0));
  // Passed as a variable of its own, so the check afterwards shows that the refused call left it
  // pointing at stray.
  sg::matrix* x = stray;
  EXPECT_FALSE(move_manip::_set_manip(alert, out, root, *b, g, x, {&g, b}, 0, false));
  EXPECT_EQ(warnings(), (std::vector<std::string>{"can't find matrix in group"}));
  EXPECT_EQ(x, stray);
  delete stray;

  // an unbalanced measure: a line on the stream, no warning
  alert.clear();
  sg::group h;
  sg::matrix* y = matrix_of(translation(0, 0, 0));
  h.add(y);
  h.add(new unbalanced);
  sg::matrix* yy = y;
  EXPECT_FALSE(move_manip::_set_manip(alert, out, root, *b, h, yy, {&h, h.children()[1]}, 0, false));
  EXPECT_TRUE(alert.messages.empty());
  // The stream was not cleared after the first refusal, so this exact match also shows that the
  // refusal for the stray matrix wrote nothing there.
  EXPECT_EQ(out.str(), "bad bbox_action end.\n");
  EXPECT_EQ(h.children()[0], y);
}

}  // namespace
