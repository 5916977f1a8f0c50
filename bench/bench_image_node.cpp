// The image node's rebuild and first frame, against the same frame by hand:
// the viewer's frame set-up, the same texture made from the same source
// with plain loops, one glTexImage2D, one textured quad, glFinish. Both run
// alternately in one loop on the same window, each giving back its previous
// texture before it makes the next (as the node does), and both must draw
// the same pixel in the middle of the window, the one the source has there.
//
// Three sources: 4096 x 4096 RGB, which the node shares as it is, and
// 4000 x 3000 RGB, which it cuts to its centred 2048 x 2048 part or, with
// expand, centres on a 4096 x 4096 canvas filled with the back colour.
//
// Needs DISPLAY (the bench command gives each benchmark a private Xvfb).

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/img.hpp"
#include "sg/color.hpp"
#include "sg/group.hpp"
#include "sg/tarn/viewer.hpp"
#include "support/gl_window.hpp"
#include "support/memory_images.hpp"
#include "support/pixels.hpp"
#include "widgets/tarn/image.hpp"

namespace {

const unsigned W = 512;
const unsigned H = 512;

pw::test::gl_window& the_window() {
  static pw::test::gl_window w(W, H, "bench_image_node", pw::test::display_from::environment);
  return w;
}

// smooth gradients, so that the linear filter gives the middle texel's own
// colour to within a step or two
pw::test::pixel at(unsigned x, unsigned y) {
  return {static_cast<unsigned char>(x / 16), static_cast<unsigned char>(y / 12), 128, 255};
}

// What the node's texture is made of, by hand: the centred power-of-two cut,
// or the source centred on a power-of-two canvas of the border colour.
struct by_hand {
  const kolm::img<unsigned char>& src;
  bool expand;
  unsigned tw = 0, th = 0;

  by_hand(const kolm::img<unsigned char>& s, bool e) : src(s), expand(e) {
    tw = unsigned(expand ? kolm::img<unsigned char>::pow2_above(src.width())
                         : kolm::img<unsigned char>::pow2_below(src.width()));
    th = unsigned(expand ? kolm::img<unsigned char>::pow2_above(src.height())
                         : kolm::img<unsigned char>::pow2_below(src.height()));
  }
  bool shared() const { return tw == src.width() && th == src.height(); }
  // a new buffer of tw x th RGB pixels (not cleared first: every byte is
  // written), or the source's own when it fits
  const unsigned char* make(std::unique_ptr<unsigned char[]>& keep) const {
    if (shared()) return src.buffer();
    const size_t row = size_t(tw) * 3, src_row = size_t(src.width()) * 3;
    keep.reset(new unsigned char[size_t(tw) * th * 3]);
    if (expand) {
      // each canvas row: the border colour (the node's default back colour,
      // white) beside the source row, or the border alone
      std::vector<unsigned char> border(row);
      for (size_t i = 0; i < row; i += 3) border[i] = border[i + 1] = border[i + 2] = 255;
      const size_t x0 = (tw - src.width()) / 2, y0 = (th - src.height()) / 2;
      const size_t left = x0 * 3, right = row - left - src_row;
      for (size_t y = 0; y < th; y++) {
        unsigned char* to = &keep[y * row];
        if (y < y0 || y >= y0 + src.height()) {
          std::memcpy(to, border.data(), row);
          continue;
        }
        std::memcpy(to, border.data(), left);
        std::memcpy(to + left, src.buffer() + (y - y0) * src_row, src_row);
        std::memcpy(to + left + src_row, border.data(), right);
      }
    } else {
      const size_t x0 = (src.width() - tw) / 2, y0 = (src.height() - th) / 2;
      for (size_t y = 0; y < th; y++) std::memcpy(&keep[y * row], src.buffer() + (y0 + y) * src_row + x0 * 3, row);
    }
    return keep.get();
  }
};

// The viewer's frame, by hand: its OpenGL defaults, the clear, the texture
// (the previous one given back first), the quad, glFinish.
void bare_frame(const by_hand& texture, GLuint& id) {
  glEnable(GL_NORMALIZE);
  glShadeModel(GL_FLAT);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glFrontFace(GL_CCW);
  glEnable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_TEXTURE_2D);
  glViewport(0, 0, W, H);
  glClearColor(1, 1, 1, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  if (id) glDeleteTextures(1, &id);
  std::unique_ptr<unsigned char[]> keep;
  const unsigned char* pixels = texture.make(keep);
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, GLsizei(texture.tw), GLsizei(texture.th), 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

  const float quad[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  const float uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, quad);
  glTexCoordPointer(2, GL_FLOAT, 0, uv);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFinish();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

std::string to_text(const pw::test::rgb& c) { return pw::test::to_string(c); }

bool near(const pw::test::rgb& a, const pw::test::rgb& b, float tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

pw::test::rgb middle_pixel() { return pw::test::pixels::from_gl(0, 0, W, H).at(W / 2, H / 2); }

// The node shown by a viewer; each iteration touches the image field (as a
// new picture does) and draws one frame, then the bare frame draws the same.
void paired(benchmark::State& state, unsigned sw, unsigned sh, bool expand) {
  if (!the_window().ok()) {
    state.SkipWithError(("no window: " + the_window().messages()).c_str());
    return;
  }
  const kolm::img<unsigned char> src = pw::test::make_image(sw, sh, 3, at);
  const by_hand texture(src, expand);
  std::ostringstream out;
  GLuint bare_id = 0;
  std::vector<double> node_ms, bare_ms;
  pw::test::rgb node_px{}, bare_px{};
  {
    tarn::sg::viewer viewer(out, W, H);
    kolm::sg::separator* sep = new kolm::sg::separator;
    kolm::sg::color* white = new kolm::sg::color;
    white->rgb = kolm::colorf(1, 1, 1);
    sep->add(white);
    tarn::sg::image* node = new tarn::sg::image;
    node->img = kolm::img<unsigned char>(src.width(), src.height(), 3, const_cast<unsigned char*>(src.buffer()), false);
    node->expand = expand;
    node->height = 2;  // the square texture fills the window, as the bare quad does
    sep->add(node);
    viewer.root().add(sep);
    // warm both: the first upload of the run, and the pixels to compare
    viewer.render();
    node_px = middle_pixel();
    bare_frame(texture, bare_id);
    bare_px = middle_pixel();
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
      const auto t0 = clock::now();
      node->img.touch();
      viewer.render();
      const auto t1 = clock::now();
      bare_frame(texture, bare_id);
      const auto t2 = clock::now();
      node_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      bare_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    if (node->get_texture_img().width() != texture.tw || node->get_texture_img().height() != texture.th ||
        !node->get_texture_id()) {
      state.SkipWithError("the node did not make the texture the bare frame makes");
      return;
    }
  }
  glDeleteTextures(1, &bare_id);
  // the texel under the middle of the window, in the source
  const pw::test::pixel s = at(sw / 2, sh / 2);
  const pw::test::rgb want{s[0] / 255.f, s[1] / 255.f, s[2] / 255.f};
  if (!out.str().empty() || glGetError() != GL_NO_ERROR) {
    state.SkipWithError(("the frames wrote: " + out.str()).c_str());
  } else if (!near(node_px, bare_px, 1.5f / 255) || !near(node_px, want, 3.5f / 255)) {
    state.SkipWithError(
        ("middle pixel: node " + to_text(node_px) + ", bare " + to_text(bare_px) + ", source " + to_text(want))
            .c_str());
  }
  const double n = median(node_ms), b = median(bare_ms);
  state.counters["node_ms"] = n;
  state.counters["bare_ms"] = b;
  state.counters["ratio"] = b > 0 ? n / b : 0;
  state.counters["texture"] = double(texture.tw);
}

void BM_image_node_4096_shared_vs_bare(benchmark::State& s) { paired(s, 4096, 4096, false); }
void BM_image_node_4000x3000_cut_vs_bare(benchmark::State& s) { paired(s, 4000, 3000, false); }
void BM_image_node_4000x3000_enlarged_vs_bare(benchmark::State& s) { paired(s, 4000, 3000, true); }

}  // namespace

BENCHMARK(BM_image_node_4096_shared_vs_bare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_image_node_4000x3000_cut_vs_bare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_image_node_4000x3000_enlarged_vs_bare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
