// The viewer base drawing real frames on the fixture's Xvfb: defaults, clear
// colour, the shared traversal of the top-level nodes, the end-of-frame work
// (textures, errors, unbalanced traversals), size events and ownership.
#include <gtest/gtest.h>

#include "sg/event.hpp"
#include "sg/event_action.hpp"
#include "sg/render_action.hpp"
#include "sg/tarn/viewer.hpp"
#include "support/gl_window.hpp"
#include "support/pixels.hpp"

#include <GL/gl.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pw::test::color_near;
using pw::test::pixels;
using pw::test::region_near;

// Width and height differ, so a mix-up of the two shows in the viewport, pixel and size checks.
// The window and the viewers that draw frames share them, so one read covers a whole frame.
const unsigned W = 64;
const unsigned H = 48;

// A top-level node whose render and event run the given functions and whose
// destruction is logged.
struct probe : kolm::sg::node {
  // The log is the test's own and must outlive the node, as the destructor still writes to it. A
  // copy points to the same log and adds its own delete line.
  probe(std::vector<std::string>& log, std::string name) : log(&log), name(std::move(name)) {}
  ~probe() override { log->push_back("delete " + name); }
  kolm::sg::node* copy() const override { return new probe(*this); }
  const std::string& s_cls() const override {
    static const std::string n = "probe";
    return n;
  }
  void render(kolm::sg::render_action& a) override {
    log->push_back("render " + name);
    if (on_render) on_render(a);
  }
  void event(kolm::sg::event_action& a) override {
    // The cast gives null when the event is not a size event; the line then leaves out the old and
    // new sizes.
    const auto* e = static_cast<const kolm::sg::size_event*>(a.event().cast(kolm::sg::size_event::s_class()));
    std::ostringstream s;
    s << "event " << name;
    if (e) s << " " << e->old_width() << "x" << e->old_height() << " -> " << e->width() << "x" << e->height();
    // The action carries its own size beside the event's, so one log line shows whether the two
    // agree.
    s << " action " << a.ww() << "x" << a.wh();
    log->push_back(s.str());
    // Marking the action done ends the walk over the top-level nodes, so the nodes after this one
    // log nothing.
    if (takes) a.set_done(true);
  }
  std::vector<std::string>* log;
  std::string name;
  std::function<void(kolm::sg::render_action&)> on_render;
  bool takes = false;
};

class logging_viewer : public tarn::sg::viewer {
 public:
  logging_viewer(std::ostream& out, unsigned w, unsigned h, std::vector<std::string>& log)
      : tarn::sg::viewer(out, w, h), log(log) {}
  // Logs how many texture ids wait for deletion at this point of the frame, then runs the test's
  // hook. A count of 1 here with an empty queue after render() shows that the deletion comes
  // later.
  void after_render() override {
    std::ostringstream s;
    s << "after_render queued " << texture_manager().to_delete().size();
    log.push_back(s.str());
    if (hook) hook();
  }
  std::vector<std::string>& log;
  std::function<void()> hook;
};

kolm::mat4f pixel_projection() { return pw::test::pixel_projection(W, H); }

// Two triangles, 6 vertices of 3 floats: the 18 counts floats, not vertices. With x0 < x1 and y0 <
// y1 both run counter-clockwise, which the viewer's back-face culling needs to let them through.
void draw_rect(kolm::sg::render_action& a, float x0, float y0, float x1, float y1, float z) {
  const float xyz[] = {x0, y0, z, x1, y0, z, x1, y1, z, x0, y0, z, x1, y1, z, x0, y1, z};
  a.draw_vertex_array(GL_TRIANGLES, 18, xyz);
}

using pw::test::gl_enabled;

class viewer_test : public ::testing::Test {
 protected:
  // The window is a member, so it is already open here; a fatal failure keeps the test body from
  // running without it.
  void SetUp() override { ASSERT_TRUE(w.ok()) << w.messages(); }
  // Call it after render() and before any swap, since a swap leaves the back buffer's contents
  // undefined.
  pixels read() { return pixels::from_gl(0, 0, W, H); }
  pw::test::gl_window w{W, H};
  std::vector<std::string> log;
  std::ostringstream out;
};

TEST_F(viewer_test, frame_sets_the_defaults_and_clears_to_the_clear_colour) {
  logging_viewer v(out, W, H, log);
  EXPECT_EQ(v.clear_color().r(), 1.0f);
  EXPECT_EQ(v.clear_color().g(), 1.0f);
  EXPECT_EQ(v.clear_color().b(), 1.0f);
  // OpenGL the other way round before the frame
  glDisable(GL_NORMALIZE);
  // Some expected values are also OpenGL's initial ones, such as lighting off and
  // counter-clockwise front faces. Without these opposite settings their checks would pass even if
  // render() set nothing.
  glShadeModel(GL_SMOOTH);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glFrontFace(GL_CW);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_TEXTURE_2D);
  glViewport(3, 3, 5, 5);
  // Scales left on both matrices: the identity checks below hold only if the frame replaces the
  // matrices instead of multiplying onto them.
  glMatrixMode(GL_PROJECTION);
  glScalef(2, 2, 2);
  glMatrixMode(GL_MODELVIEW);
  glScalef(3, 3, 3);

  v.clear_color() = kolm::colorf(0, 0.5f, 1);
  v.render();
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(gl_enabled(GL_NORMALIZE));
  GLint i = 0;
  glGetIntegerv(GL_SHADE_MODEL, &i);
  EXPECT_EQ(i, GL_FLAT);
  EXPECT_TRUE(gl_enabled(GL_COLOR_MATERIAL));
  EXPECT_TRUE(gl_enabled(GL_BLEND));
  glGetIntegerv(GL_BLEND_SRC, &i);
  EXPECT_EQ(i, GL_SRC_ALPHA);
  glGetIntegerv(GL_BLEND_DST, &i);
  EXPECT_EQ(i, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_TRUE(gl_enabled(GL_DEPTH_TEST));
  EXPECT_FALSE(gl_enabled(GL_LIGHTING));
  glGetIntegerv(GL_FRONT_FACE, &i);
  EXPECT_EQ(i, GL_CCW);
  EXPECT_TRUE(gl_enabled(GL_CULL_FACE));
  EXPECT_FALSE(gl_enabled(GL_POLYGON_OFFSET_FILL));
  EXPECT_FALSE(gl_enabled(GL_TEXTURE_2D));
  GLint vp[4] = {0};
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(std::vector<GLint>(vp, vp + 4), (std::vector<GLint>{0, 0, GLint(W), GLint(H)}));
  float m[16];
  const std::vector<float> id = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  EXPECT_EQ(std::vector<float>(m, m + 16), id);
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(std::vector<float>(m, m + 16), id);
  float clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[3], 0.0f);
  pixels p = read();
  EXPECT_TRUE(region_near(p, 0, 0, W, H, {0, 0.5f, 1}));
  // and on screen after the swap
  w.swap();
  // Reads the X window itself, so this covers the swap as well as the drawing.
  EXPECT_TRUE(region_near(pixels::from_window(w.display(), w.window()), 0, 0, W, H, {0, 0.5f, 1}));
}

TEST_F(viewer_test, top_level_nodes_draw_in_order_and_share_one_state) {
  logging_viewer v(out, W, H, log);
  auto* camera = new probe(log, "camera");
  // Sets the red only in the recorded state, not in OpenGL; the next node has to pass it on with
  // color4f.
  camera->on_render = [](kolm::sg::render_action& a) {
    // as a camera does: into the stack level, the state and the back end
    a.projection_matrix() = pixel_projection();
    a.update_current_matrices();
    a.load_proj_matrix(a.current().proj);
    a.load_model_matrix(a.current().model);
    a.current().color = {1, 0, 0, 1};
  };
  auto* first = new probe(log, "first");
  first->on_render = [](kolm::sg::render_action& a) {
    // the state recorded by the node before: its colour and its camera
    const auto& c = a.current().color;
    a.color4f(c[0], c[1], c[2], c[3]);
    draw_rect(a, 10, 5, 30, 20, 0);
  };
  auto* second = new probe(log, "second");
  second->on_render = [](kolm::sg::render_action& a) {
    a.color4f(0, 1, 0, 1);
    // nearer than the first: the depth test is on
    draw_rect(a, 20, 10, 40, 30, 0.5f);
    draw_rect(a, 20, 10, 40, 30, -0.5f);
  };
  v.root().add(camera);
  v.root().add(first);
  v.root().add(second);
  v.clear_color() = kolm::colorf(0, 0, 1);
  v.render();
  EXPECT_EQ(out.str(), "");
  pixels p = read();
  // The first rectangle covers x 10 to 30 and y 5 to 20, the second x 20 to 40 and y 10 to 30,
  // upper edges excluded. So (19, 19) is the last red column, (20, 10) lies in the overlap and is
  // green, (39, 29) is the second's last pixel and (41, 30) shows the blue clear colour.
  EXPECT_TRUE(color_near(p, 10, 5, {1, 0, 0}));
  EXPECT_TRUE(color_near(p, 19, 19, {1, 0, 0}));
  EXPECT_TRUE(color_near(p, 20, 10, {0, 1, 0}));
  EXPECT_TRUE(color_near(p, 39, 29, {0, 1, 0}));
  EXPECT_TRUE(color_near(p, 41, 30, {0, 0, 1}));
  EXPECT_EQ(log, (std::vector<std::string>{"render camera", "render first", "render second", "after_render queued 0"}));
}

TEST_F(viewer_test, zero_size_draws_nothing_and_reports_nothing) {
  logging_viewer v(out, 0, H, log);
  v.root().add(new probe(log, "node"));
  // Red differs from the viewer's white default, so a frame that cleared anyway would show.
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(0x7fff);  // an error pending before the frame
  v.render();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(out.str(), "");
  // The old error is still pending: an empty viewer returns before it drops earlier errors. The
  // empty log shows that after_render is skipped too.
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
  EXPECT_TRUE(region_near(read(), 0, 0, W, H, {1, 0, 0}));
  logging_viewer flat(out, W, 0, log);
  flat.render();
  EXPECT_TRUE(log.empty());
}

// Three frames: one with a stale error, one whose node raises an error, and one without that node.
// Only the second may print, so the text must appear once. The code is printed in hexadecimal, and
// a stream left that way would turn the 10 below into "a".
TEST_F(viewer_test, errors_before_the_frame_are_dropped_and_errors_in_it_reported_once) {
  logging_viewer v(out, W, H, log);
  glEnable(0x7fff);
  v.render();
  EXPECT_EQ(out.str(), "");
  auto* bad = new probe(log, "bad");
  bad->on_render = [](kolm::sg::render_action&) { glEnd(); };  // GL_INVALID_OPERATION
  v.root().add(bad);
  v.render();
  v.root().clear();
  v.render();
  EXPECT_EQ(out.str(), "tarn::sg::viewer::render : we have gl errors :\n502\n");
  // the shared stream is left decimal
  out << 10;
  EXPECT_EQ(out.str(), "tarn::sg::viewer::render : we have gl errors :\n502\n10");
}

TEST_F(viewer_test, unbalanced_frame_is_reported_and_finished) {
  logging_viewer v(out, W, H, log);
  unsigned texture = 0;
  ASSERT_TRUE(v.texture_manager().gen_texture(texture));
  // A generated id counts as a texture for glIsTexture only once it has been bound, so it is bound
  // and released before the check.
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindTexture(GL_TEXTURE_2D, 0);
  ASSERT_TRUE(glIsTexture(texture));
  v.texture_manager().to_be_deleted(texture);
  v.hook = [&] { EXPECT_TRUE(glIsTexture(texture)) << "deleted before after_render"; };
  auto* pusher = new probe(log, "pusher");
  // Pushes without a pop, so the traversal ends at level 1 instead of 0. The next node sees that
  // level, as all nodes share one action.
  pusher->on_render = [](kolm::sg::render_action& a) {
    a.push_matrices();
    a.color4f(1, 1, 0, 1);
  };
  auto* drawer = new probe(log, "drawer");
  drawer->on_render = [](kolm::sg::render_action& a) {
    EXPECT_EQ(a.cur(), 1);
    a.projection_matrix() = pixel_projection();
    a.update_current_matrices();
    a.load_proj_matrix(a.current().proj);
    draw_rect(a, 0, 0, 8, 8, 0);
  };
  v.root().add(pusher);
  v.root().add(drawer);
  v.render();
  EXPECT_EQ(out.str(), "tarn::sg::viewer : bad gl_action end.\n");
  EXPECT_EQ(log, (std::vector<std::string>{"render pusher", "render drawer", "after_render queued 1"}));
  // The report does not cut the frame short: the queued texture still existed in the hook and is
  // gone once render() returns.
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_TRUE(v.texture_manager().to_delete().empty());
  // the frame was finished: what the nodes drew is there
  EXPECT_TRUE(region_near(read(), 0, 0, 8, 8, {1, 1, 0}));
}

TEST_F(viewer_test, gen_textures_reaches_one_frame_then_is_cleared) {
  logging_viewer v(out, W, H, log);
  std::vector<bool> seen;
  auto* n = new probe(log, "n");
  n->on_render = [&](kolm::sg::render_action& a) {
    seen.push_back(a.gen_textures());
    // The cast brings both sides to the same base type, so the addresses can be compared.
    EXPECT_EQ(&a.gl_manager(), static_cast<kolm::sg::gl_manager*>(&v.texture_manager()));
  };
  v.root().add(n);
  EXPECT_FALSE(v.gen_textures());
  v.render();
  // The accessor returns a reference. The flag set here reaches the second frame only, as render()
  // resets it: false, true, false.
  v.gen_textures() = true;
  v.render();
  EXPECT_FALSE(v.gen_textures());
  v.render();
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

TEST_F(viewer_test, set_size_sends_a_size_event_until_a_node_takes_it) {
  logging_viewer v(out, W, H, log);
  auto* a = new probe(log, "a");
  auto* b = new probe(log, "b");
  auto* c = new probe(log, "c");
  v.root().add(a);
  v.root().add(b);
  v.root().add(c);
  // The viewer stores the new size before it sends the event, so the action already has 100x50
  // while the event still carries the old 64x48.
  v.set_size(100, 50);
  EXPECT_EQ(v.ww(), 100u);
  EXPECT_EQ(v.wh(), 50u);
  EXPECT_EQ(log,
            (std::vector<std::string>{"event a 64x48 -> 100x50 action 100x50", "event b 64x48 -> 100x50 action 100x50",
                                      "event c 64x48 -> 100x50 action 100x50"}));
  log.clear();
  // the same size again still sends the event; b takes it, c does not see it
  b->takes = true;
  v.set_size(100, 50);
  EXPECT_EQ(log, (std::vector<std::string>{"event a 100x50 -> 100x50 action 100x50",
                                           "event b 100x50 -> 100x50 action 100x50"}));
  EXPECT_EQ(out.str(), "");
  // The base viewer has no cursor to change and answers false for both shapes.
  EXPECT_FALSE(v.set_cursor_shape(tarn::sg::viewer::cursor_x));
  EXPECT_FALSE(v.set_cursor_shape(tarn::sg::viewer::cursor_default));
}

// A plain TEST without the fixture, so no window is opened. The inner scope destroys the viewer
// before the log is compared, and the log is declared outside it because the nodes write to it as
// they go.
TEST(viewer, destructor_deletes_every_top_level_node_once_first_to_last) {
  std::vector<std::string> log;
  std::ostringstream out;
  {
    tarn::sg::viewer v(out, 10, 10);
    v.root().add(new probe(log, "one"));
    v.root().add(new probe(log, "two"));
    v.root().add(new probe(log, "three"));
    // queued ids are dropped without OpenGL (no context here)
    v.texture_manager().to_be_deleted(5);
    EXPECT_TRUE(v.out_dir().empty());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"delete one", "delete two", "delete three"}));
}

}
