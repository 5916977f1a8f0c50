// Scene traversal cost per node for growing scenes, and the costs of the
// structural operations (adding and removing children, registering fields,
// copying nodes) over sizes, to see that none of them goes quadratic. The
// *_vs_floor runs time a traversal and the floor alternately in one loop over
// one scene and check what each saw.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include "core/mat4.hpp"
#include "sg/bbox_action.hpp"
#include "sg/camera.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/field.hpp"
#include "sg/group.hpp"
#include "sg/light.hpp"
#include "sg/line_set.hpp"
#include "sg/matrix.hpp"
#include "sg/normal.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/vertices.hpp"

namespace {

namespace sg = kolm::sg;

// Draws nothing: only the traversal and the nodes' own work are measured.
class noop_render : public sg::render_action {
 public:
  noop_render(std::ostream& out, unsigned int ww, unsigned int wh) : sg::render_action(out, ww, wh) {}
  void draw_vertex_array(unsigned char, unsigned int count, const float* xyzs) override { sink(count, xyzs); }
  void draw_vertex_array_xy(unsigned char, unsigned int count, const float* xys) override { sink(count, xys); }
  void draw_color_vertex_array(unsigned char, unsigned int count, const float* xyzs, const float*) override {
    sink(count, xyzs);
  }
  void draw_normal_vertex_array(unsigned char, unsigned int count, const float* xyzs, const float*) override {
    sink(count, xyzs);
  }
  unsigned long drawn() const { return m_sum; }
  void color4f(float, float, float, float) override {}
  void line_width(float) override {}
  void point_size(float) override {}
  void polygon_offset() override {}
  void front_face_ccw() override {}
  void front_face_cw() override {}
  void normal(float, float, float) override {}
  void set_depth_test(bool) override {}
  void load_proj_matrix(const kolm::mat4f&) override {}
  void load_model_matrix(const kolm::mat4f&) override {}
  unsigned int max_lights() override { return 8; }
  void enable_light(unsigned int, float, float, float, float, float, float, float) override {}
  void set_lighting(bool) override {}
  void set_cull_face(bool) override {}
  void restore_state(unsigned int) override {}
  bool gen_textures() const override { return false; }
  sg::gl_manager& gl_manager() override { return m_textures; }

 private:
  void sink(unsigned int count, const float* a) {
    m_sum += count;
    if (count) benchmark::DoNotOptimize(a[0]);
  }
  class no_textures : public sg::gl_manager {
   public:
    bool gen_texture(unsigned int&) override { return false; }
    void delete_texture(unsigned int) override {}
    void to_be_deleted(unsigned int) override {}
  };
  no_textures m_textures;
  unsigned long m_sum = 0;
};

// A scene of about n nodes, built as a viewer scene is: a camera and a head
// light, then separators of ten objects each; an object is a separator with
// a transform, a colour, a draw style and a shape (a filled quad, an outline
// or a line set). Returns the number of nodes made.
std::size_t build_scene(sg::group& root, std::size_t n) {
  std::size_t made = 0;
  auto* cam = new sg::ortho;
  cam->height = 200;
  cam->position = kolm::vec3f(0, 0, 10);
  cam->zfar = 100;
  root.add(cam);
  root.add(new sg::head_light);
  made += 2;
  std::size_t k = 0;
  while (made < n) {
    auto* block = new sg::separator;
    root.add(block);
    made++;
    for (int j = 0; j < 10 && made < n; j++, k++) {
      auto* obj = new sg::separator;
      auto* m = new sg::matrix;
      kolm::mat4f t;
      t.set_identity();
      t.mul_translate(float(k % 100) - 50, float((k / 100) % 100) - 50, 0);
      m->mtx = t;
      auto* c = new sg::color;
      c->rgb = kolm::colorf(float(k % 7) / 7, 0.5f, 0.5f);
      auto* ds = new sg::draw_style;
      ds->style = sg::draw_style::lines;
      obj->add(m);
      obj->add(c);
      obj->add(ds);
      if (k % 3 == 2) {
        auto* ls = new sg::line_set;
        ls->xyzs.add({0, 0, 0, 0.4f, 0, 0, 0.4f, 0.4f, 0});
        obj->add(ls);
      } else {
        auto* v = new sg::vertices;
        v->mode = (k % 3 == 0) ? 6 : 3;
        v->add(0, 0, 0);
        v->add(0.4f, 0, 0);
        v->add(0.4f, 0.4f, 0);
        v->add(0, 0.4f, 0);
        obj->add(v);
      }
      block->add(obj);
      made += 5;
    }
  }
  return made;
}

void set_per_node(benchmark::State& state, std::size_t nodes) {
  state.counters["nodes"] = double(nodes);
  // seconds per node, shown as ns with the SI prefix "n"
  state.counters["per_node"] =
      benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(static_cast<int64_t>(nodes));
}

void BM_render(benchmark::State& state) {
  sg::group root;
  // heap bytes the scene takes: what a traversal has to bring into the caches
  const std::size_t heap_before = mallinfo2().uordblks;
  std::size_t nodes = build_scene(root, std::size_t(state.range(0)));
  state.counters["heap_per_node"] = double(mallinfo2().uordblks - heap_before) / double(nodes);
  std::ostringstream out;
  for (auto _ : state) {
    noop_render a(out, 700, 990);
    // the viewer renders the children of its root one after the other
    for (sg::node* child : root.children()) child->render(a);
    benchmark::DoNotOptimize(a.cur());
  }
  set_per_node(state, nodes);
}

void BM_pick(benchmark::State& state) {
  sg::group root;
  std::size_t nodes = build_scene(root, std::size_t(state.range(0)));
  std::ostringstream out;
  for (auto _ : state) {
    // collect mode over an area in an empty corner: every shape is tested
    sg::pick_action a(out, 700, 990, 1, 5, 1, 5);
    a.set_stop_at_first(false);
    root.pick(a);
    benchmark::DoNotOptimize(a.picks().size());
  }
  set_per_node(state, nodes);
}

void BM_bbox(benchmark::State& state) {
  sg::group root;
  std::size_t nodes = build_scene(root, std::size_t(state.range(0)));
  std::ostringstream out;
  for (auto _ : state) {
    kolm::vec3f mn, mx;
    kolm::mnmx(out, root, mn, mx);
    benchmark::DoNotOptimize(mn);
  }
  set_per_node(state, nodes);
}

// The floor under every traversal: reading each node of the scene once
// (its touched flags), in traversal order, through a flat list of pointers.
// Its cost per node rises with the scene's size exactly as far as the
// scene leaves the processor caches.
void collect(sg::node* n, std::vector<sg::node*>& out) {
  out.push_back(n);
  if (auto* g = static_cast<sg::group*>(n->cast(sg::group::s_class()))) {
    for (sg::node* c : g->children()) collect(c, out);
  }
}

void BM_visit_floor(benchmark::State& state) {
  sg::group root;
  std::size_t nodes = build_scene(root, std::size_t(state.range(0)));
  std::vector<sg::node*> all;
  for (sg::node* c : root.children()) collect(c, all);
  for (auto _ : state) {
    std::size_t touched = 0;
    for (sg::node* n : all) touched += n->touched() ? 1 : 0;
    benchmark::DoNotOptimize(touched);
  }
  set_per_node(state, nodes);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// The render traversal and the floor, alternately on the same scene: the
// floor must meet every node built, and every render must draw as much as
// the first.
void BM_render_vs_floor(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  sg::group root;
  std::size_t nodes = build_scene(root, std::size_t(state.range(0)));
  std::vector<sg::node*> all;
  for (sg::node* c : root.children()) collect(c, all);
  std::ostringstream out;
  unsigned long first_drawn = 0;
  bool same = true;
  std::vector<double> floor_ns, render_ns;
  for (auto _ : state) {
    const auto t0 = clock::now();
    std::size_t touched = 0;
    for (sg::node* n : all) touched += n->touched() ? 1 : 0;
    benchmark::DoNotOptimize(touched);
    const auto t1 = clock::now();
    noop_render a(out, 700, 990);
    for (sg::node* child : root.children()) child->render(a);
    benchmark::DoNotOptimize(a.cur());
    const auto t2 = clock::now();
    if (!first_drawn) first_drawn = a.drawn();
    same = same && a.drawn() == first_drawn;
    floor_ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / double(nodes));
    render_ns.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / double(nodes));
  }
  if (all.size() != nodes || !same || !first_drawn || !out.str().empty()) {
    state.SkipWithError("the traversals did not see the whole scene");
    return;
  }
  const double f = median(floor_ns), r = median(render_ns);
  state.counters["nodes"] = double(nodes);
  state.counters["floor_ns_per_node"] = f;
  state.counters["render_ns_per_node"] = r;
  state.counters["ratio"] = f > 0 ? r / f : 0;
}

BENCHMARK(BM_render_vs_floor)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_visit_floor)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_render)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_pick)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_bbox)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();

// Building a group of n children one add at a time, then emptying it.
void BM_group_add_then_clear(benchmark::State& state) {
  const std::size_t n = std::size_t(state.range(0));
  for (auto _ : state) {
    sg::group g;
    for (std::size_t i = 0; i < n; i++) g.add(new sg::normal);
    g.clear();
    benchmark::DoNotOptimize(g.children().size());
  }
  set_per_node(state, n);
}

// One add and one remove of the last child on a group holding n children.
void BM_group_add_remove_one(benchmark::State& state) {
  const std::size_t n = std::size_t(state.range(0));
  sg::group g;
  for (std::size_t i = 0; i < n; i++) g.add(new sg::normal);
  for (auto _ : state) {
    auto* child = new sg::normal;
    g.add(child);
    g.remove(child);
  }
  state.SetComplexityN(static_cast<int64_t>(n));
}

// Removing every child one at a time, first child first. remove finds the
// child from the front and closes the gap, so each call costs the group's
// size: emptying a big group this way is quadratic, where clear is linear.
void BM_group_remove_each_front(benchmark::State& state) {
  const std::size_t n = std::size_t(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    sg::group g;
    for (std::size_t i = 0; i < n; i++) g.add(new sg::normal);
    state.ResumeTiming();
    while (!g.children().empty()) g.remove(g.children().front());
  }
  set_per_node(state, n);
}

// A node that registers n fields.
class many_fields : public sg::node {
 public:
  explicit many_fields(std::size_t n) : m_fields(n) {
    for (sg::sf<float>& f : m_fields) add_field(&f);
  }
  many_fields(const many_fields& from) : sg::node(from), m_fields(from.m_fields) {
    for (sg::sf<float>& f : m_fields) add_field(&f);
  }
  sg::node* copy() const override { return new many_fields(*this); }
  const std::string& s_cls() const override { return s_class(); }

 private:
  std::vector<sg::sf<float>> m_fields;
};

void BM_register_fields(benchmark::State& state) {
  const std::size_t n = std::size_t(state.range(0));
  for (auto _ : state) {
    many_fields node(n);
    benchmark::DoNotOptimize(node.fields().size());
    node.reset_touched();
    benchmark::DoNotOptimize(node.touched());
  }
  set_per_node(state, n);
}

void BM_copy_node_with_fields(benchmark::State& state) {
  const std::size_t n = std::size_t(state.range(0));
  many_fields node(n);
  for (auto _ : state) {
    sg::node* c = node.copy();
    benchmark::DoNotOptimize(c);
    delete c;
  }
  set_per_node(state, n);
}

// Deep copy of a scene of n nodes.
void BM_copy_scene(benchmark::State& state) {
  sg::group root;
  std::size_t nodes = build_scene(root, std::size_t(state.range(0)));
  for (auto _ : state) {
    sg::node* c = root.copy();
    benchmark::DoNotOptimize(c);
    delete c;
  }
  set_per_node(state, nodes);
}

// Copy of a shape holding n vertices.
void BM_copy_vertices(benchmark::State& state) {
  const std::size_t n = std::size_t(state.range(0));
  sg::vertices v;
  for (std::size_t i = 0; i < n; i++) v.add(float(i), 0, 0);
  for (auto _ : state) {
    sg::node* c = v.copy();
    benchmark::DoNotOptimize(c);
    delete c;
  }
  set_per_node(state, n);
}

BENCHMARK(BM_group_add_then_clear)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_group_add_remove_one)->Arg(100)->Arg(10000)->Arg(100000)->Complexity();
BENCHMARK(BM_group_remove_each_front)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_register_fields)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_copy_node_with_fields)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_copy_scene)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_copy_vertices)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
