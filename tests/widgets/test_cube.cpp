// The box shape: its triangles, normals and edge segments for given sizes,
// how it draws with and without lighting, picking through its triangles and
// its bounding box.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/vec.hpp"
#include "sg/bbox_action.hpp"
#include "sg/camera.hpp"
#include "sg/pick_action.hpp"
#include "support/recording_render.hpp"
#include "widgets/cube.hpp"

namespace {

using kolm::vec3f;
using pw::test::recording_render;
using pw::test::render_call;
namespace sg = kolm::sg;

vec3f vertex(const float* a, int i) { return vec3f(a[3 * i], a[3 * i + 1], a[3 * i + 2]); }

void expect_vec(const vec3f& got, const vec3f& want, const std::string& what) {
  EXPECT_FLOAT_EQ(got[0], want[0]) << what;
  EXPECT_FLOAT_EQ(got[1], want[1]) << what;
  EXPECT_FLOAT_EQ(got[2], want[2]) << what;
}

// A 200 x 200 window under an orthographic camera showing x and y from -1 to
// 1: scene point (x, y) is the pixel ((x + 1) * 100, (y + 1) * 100); the pick
// area is the 4 x 4 pixels that the selection node asks for.
sg::pick_action pick_at(std::ostream& out, float x, float y, bool stop_at_first) {
  const float px = (x + 1) * 100, py = (y + 1) * 100;
  sg::pick_action a(out, 200, 200, px - 2, px + 2, py - 2, py + 2);
  a.set_stop_at_first(stop_at_first);
  sg::ortho camera;
  camera.height = 2.0f;
  camera.position = vec3f(0, 0, 5);
  camera.pick(a);
  return a;
}

sg::node* picked(std::ostream& out, sg::node& n, float x, float y) {
  sg::pick_action a = pick_at(out, x, y, true);
  n.pick(a);
  return a.picked_node();
}

sg::cube box(float w, float h, float d) {
  sg::cube c;
  c.width = w;
  c.height = h;
  c.depth = d;
  return c;
}

TEST(cube, names_and_copy) {
  sg::cube c = box(2, 3, 4);
  EXPECT_EQ(c.s_cls(), "kolm::sg::cube");
  EXPECT_EQ(c.cast("kolm::sg::cube"), &c);
  EXPECT_EQ(c.cast("kolm::sg::node"), &c);
  EXPECT_EQ(c.cast("kolm::sg::matrix"), nullptr);
  std::unique_ptr<sg::node> n(c.copy());
  sg::cube* k = static_cast<sg::cube*>(n->cast("kolm::sg::cube"));
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->width.value(), 2.0f);
  EXPECT_EQ(k->height.value(), 3.0f);
  EXPECT_EQ(k->depth.value(), 4.0f);
  EXPECT_TRUE(k->width.touched());
  ASSERT_EQ(k->fields().size(), 3u);
  EXPECT_EQ(k->fields()[0], &k->width);
  EXPECT_EQ(k->fields()[2], &k->depth);
}

TEST(cube, default_box_first_triangle_and_segment) {
  sg::cube c;
  const float* xyzs = nullptr;
  const float* nms = nullptr;
  c._tris(xyzs, nms);
  for (int i = 0; i < 108; ++i) EXPECT_EQ(std::abs(xyzs[i]), 0.5f) << i;
  expect_vec(vertex(xyzs, 0), vec3f(0.5f, -0.5f, 0.5f), "a");
  expect_vec(vertex(xyzs, 1), vec3f(0.5f, 0.5f, 0.5f), "b");
  expect_vec(vertex(xyzs, 2), vec3f(-0.5f, 0.5f, 0.5f), "c");
  for (int i = 0; i < 3; ++i) expect_vec(vertex(nms, i), vec3f(0, 0, 1), "front normal");
  const float* lines = nullptr;
  c._lines(lines);
  expect_vec(vertex(lines, 0), vec3f(0.5f, -0.5f, 0.5f), "first segment start");
  expect_vec(vertex(lines, 1), vec3f(0.5f, 0.5f, 0.5f), "first segment end");
}

// For several sizes: every triangle lies in its face, faces the way of its
// normal (counter-clockwise seen from outside), the faces come in the order
// front, back, right, left, top, bottom, and the two triangles of a face are
// (a, b, c) and (c, d, a).
TEST(cube, triangles_are_counter_clockwise_from_outside_in_face_order) {
  const std::array<vec3f, 6> normals = {vec3f(0, 0, 1),  vec3f(0, 0, -1), vec3f(1, 0, 0),
                                        vec3f(-1, 0, 0), vec3f(0, 1, 0),  vec3f(0, -1, 0)};
  for (const vec3f& size : {vec3f(1, 1, 1), vec3f(2, 4, 6), vec3f(0.5f, 3, 0.25f)}) {
    sg::cube c = box(size[0], size[1], size[2]);
    const vec3f half = size * 0.5f;
    const float* xyzs = nullptr;
    const float* nms = nullptr;
    c._tris(xyzs, nms);
    for (int f = 0; f < 6; ++f) {
      const vec3f& n = normals[std::size_t(f)];
      for (int t = 0; t < 2; ++t) {
        const int i = 6 * f + 3 * t;
        const vec3f a = vertex(xyzs, i), b = vertex(xyzs, i + 1), cc = vertex(xyzs, i + 2);
        for (int v = 0; v < 3; ++v) expect_vec(vertex(nms, i + v), n, "normal of face " + std::to_string(f));
        const vec3f cross = (b - a).cross(cc - a);
        EXPECT_GT(cross.dot(n), 0.0f) << "face " << f << " triangle " << t;
        for (const vec3f& p : {a, b, cc}) {
          // on the face's plane, at the box's corners
          for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(std::abs(p[k]), half[k]);
          EXPECT_FLOAT_EQ(p.dot(n), vec3f(half[0] * n[0], half[1] * n[1], half[2] * n[2]).dot(n));
        }
      }
      // (a, b, c) then (c, d, a)
      expect_vec(vertex(xyzs, 6 * f + 3), vertex(xyzs, 6 * f + 2), "c repeated");
      expect_vec(vertex(xyzs, 6 * f + 5), vertex(xyzs, 6 * f), "a repeated");
    }
  }
}

// 24 segments: each of the 12 edges twice, each segment on one face, the
// faces in the order front, back, left, right, top, bottom.
TEST(cube, lines_draw_every_edge_twice_left_before_right) {
  sg::cube c = box(2, 4, 6);
  const float* lines = nullptr;
  c._lines(lines);
  const std::array<vec3f, 6> faces = {vec3f(0, 0, 3), vec3f(0, 0, -3), vec3f(-1, 0, 0),
                                      vec3f(1, 0, 0), vec3f(0, 2, 0),  vec3f(0, -2, 0)};
  std::map<std::tuple<float, float, float, float, float, float>, int> edges;
  for (int s = 0; s < 24; ++s) {
    vec3f a = vertex(lines, 2 * s), b = vertex(lines, 2 * s + 1);
    const vec3f& face = faces[std::size_t(s / 4)];
    for (int k = 0; k < 3; ++k) {
      if (face[k] != 0) {
        EXPECT_EQ(a[k], face[k]) << "segment " << s;
        EXPECT_EQ(b[k], face[k]) << "segment " << s;
      }
    }
    // a - b, b - c, c - d, d - a: the last end is the first start of the face
    if (s % 4 == 3) expect_vec(b, vertex(lines, 2 * (s - 3)), "loop closed");
    if (std::make_tuple(b[0], b[1], b[2]) < std::make_tuple(a[0], a[1], a[2])) std::swap(a, b);
    ++edges[std::make_tuple(a[0], a[1], a[2], b[0], b[1], b[2])];
  }
  EXPECT_EQ(edges.size(), 12u);
  for (const auto& e : edges) EXPECT_EQ(e.second, 2);
}

// The arrays are shared by every box and refilled by each call: drawing,
// picking and measuring allocate nothing.
TEST(cube, arrays_are_process_wide_and_refilled_for_the_box_at_hand) {
  sg::cube a = box(1, 1, 1), b = box(4, 4, 4);
  const float *ta = nullptr, *na = nullptr, *tb = nullptr, *nb = nullptr, *la = nullptr, *lb = nullptr;
  a._tris(ta, na);
  EXPECT_EQ(ta[0], 0.5f);
  b._tris(tb, nb);
  EXPECT_EQ(ta, tb);
  EXPECT_EQ(na, nb);
  EXPECT_EQ(ta[0], 2.0f);
  a._lines(la);
  b._lines(lb);
  EXPECT_EQ(la, lb);
  EXPECT_NE(la, ta);
  EXPECT_EQ(lb[0], 2.0f);
}

TEST(cube, unlit_draws_black_edges_then_faces_behind_them_in_the_current_colour) {
  std::ostringstream out;
  recording_render r(out, 100, 100);
  r.current().lighting = false;
  r.current().color = {{0.2f, 0.4f, 0.6f, 0.5f}};
  r.current().line_width = 3.0f;
  sg::cube c = box(2, 4, 6);
  c.render(r);
  const std::vector<std::string> want = {"color4f", "line_width", "draw_vertex_array",       "polygon_offset",
                                         "color4f", "line_width", "draw_normal_vertex_array"};
  ASSERT_EQ(r.names(), want);
  const std::vector<render_call>& calls = r.calls();
  EXPECT_EQ(calls[0].args, (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(calls[1].args, (std::vector<float>{1}));
  EXPECT_EQ(calls[2].mode(), 1u);
  EXPECT_EQ(calls[2].count(), 144u);
  EXPECT_FLOAT_EQ(calls[2].array[3 * 47 + 2], 3.0f);
  EXPECT_TRUE(calls[3].state.polygon_offset);
  EXPECT_EQ(calls[4].args, (std::vector<float>{0.2f, 0.4f, 0.6f, 0.5f}));
  EXPECT_EQ(calls[5].args, (std::vector<float>{3}));
  EXPECT_EQ(calls[6].mode(), 4u);
  EXPECT_EQ(calls[6].count(), 108u);
  ASSERT_EQ(calls[6].extra.size(), 108u);
  EXPECT_EQ(calls[6].extra[0], 0.0f);
  EXPECT_EQ(calls[6].extra[2], 1.0f);
  // the switch stays on until a separator restores the state
  EXPECT_TRUE(r.current().polygon_offset);
}

TEST(cube, lit_draws_only_the_shaded_faces) {
  std::ostringstream out;
  recording_render r(out, 100, 100);
  r.current().lighting = true;
  sg::cube c;
  c.render(r);
  ASSERT_EQ(r.names(), (std::vector<std::string>{"draw_normal_vertex_array"}));
  EXPECT_FALSE(r.current().polygon_offset);
}

TEST(cube, picked_through_its_triangles_in_both_modes) {
  std::ostringstream out;
  sg::cube c = box(0.5f, 0.5f, 0.5f);
  EXPECT_EQ(picked(out, c, 0.2f, -0.2f), &c);
  EXPECT_EQ(picked(out, c, 0.4f, 0.0f), nullptr);

  sg::pick_action a = pick_at(out, -0.2f, 0.1f, false);
  a.set_done(true);  // cleared before the split
  c.pick(a);
  EXPECT_FALSE(a.done());
  ASSERT_EQ(a.picks().size(), 1u);
  EXPECT_EQ(a.picks()[0].node(), &c);
  EXPECT_FALSE(a.picks()[0].zs().empty());

  sg::pick_action miss = pick_at(out, 0.6f, 0.6f, false);
  c.pick(miss);
  EXPECT_TRUE(miss.picks().empty());
}

TEST(cube, bounding_box_is_the_box_degenerate_sizes_included) {
  struct row {
    vec3f size;
    vec3f max;
  };
  for (const row& r : {row{vec3f(2, 4, 6), vec3f(1, 2, 3)}, row{vec3f(0, 1, 0), vec3f(0, 0.5f, 0)},
                       row{vec3f(-2, 1, 1), vec3f(1, 0.5f, 0.5f)}}) {
    std::ostringstream out;
    sg::bbox_action a(out, 0, 0);
    sg::cube c = box(r.size[0], r.size[1], r.size[2]);
    c.bbox(a);
    ASSERT_FALSE(a.box().is_empty());
    expect_vec(a.box().mx(), r.max, "max");
    expect_vec(a.box().mn(), -r.max, "min");
  }
}

}  // namespace
