// The image node's rebuild and first frame for a 4096 x 4096 RGB image,
// against a bare glTexImage2D of the same final texture and one textured
// quad, both in a full frame on the same window (clear, draw, glFinish).
//
// Needs DISPLAY (the bench command gives each benchmark a private Xvfb).

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

#include "core/img.hpp"
#include "sg/color.hpp"
#include "sg/group.hpp"
#include "sg/tarn/viewer.hpp"
#include "support/x11_gl_window.hpp"
#include "widgets/tarn/image.hpp"

namespace {

const unsigned W = 512;
const unsigned H = 512;
const unsigned S = 4096;

pw::bench::x11_gl_window& the_window() {
  static pw::bench::x11_gl_window w("bench_image_node", W, H);
  return w;
}

// an owning RGB picture with some structure in it
kolm::img<unsigned char> picture(unsigned w, unsigned h) {
  unsigned char* b = new unsigned char[std::size_t(w) * h * 3];
  for (unsigned y = 0; y < h; ++y) {
    unsigned char* row = b + std::size_t(y) * w * 3;
    for (unsigned x = 0; x < w; ++x) {
      row[3 * x] = static_cast<unsigned char>(x);
      row[3 * x + 1] = static_cast<unsigned char>(y);
      row[3 * x + 2] = static_cast<unsigned char>(x ^ y);
    }
  }
  return kolm::img<unsigned char>(w, h, 3, b, true);
}

bool window_or_skip(benchmark::State& state) {
  if (the_window().ok()) return true;
  state.SkipWithError(("no window: " + the_window().messages()).c_str());
  return false;
}

// The node shown by a viewer; each iteration touches the image field (as a
// new picture does) and draws one frame: the texture image is rebuilt, the
// texture uploaded and the rectangle drawn.
void BM_image_node_rebuild_and_first_frame(benchmark::State& state) {
  if (!window_or_skip(state)) return;
  std::ostringstream out;
  tarn::sg::viewer viewer(out, W, H);
  kolm::sg::separator* sep = new kolm::sg::separator;
  kolm::sg::color* white = new kolm::sg::color;
  white->rgb = kolm::colorf(1, 1, 1);
  sep->add(white);
  tarn::sg::image* node = new tarn::sg::image;
  node->img = picture(S, S);
  node->height = 2;
  sep->add(node);
  viewer.root().add(sep);
  viewer.render();  // warm: the first upload of the run
  for (auto _ : state) {
    node->img.touch();
    viewer.render();
  }
  if (node->get_texture_img().width() != S || !node->get_texture_id() || !out.str().empty()) {
    state.SkipWithError(("the node did not show the texture: " + out.str()).c_str());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(S) * S * 3);
}
BENCHMARK(BM_image_node_rebuild_and_first_frame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame by hand: a new texture name, glTexImage2D of the 4096 x 4096
// RGB picture, linear filters, one textured quad, the name given back.
void BM_bare_teximage_and_quad(benchmark::State& state) {
  if (!window_or_skip(state)) return;
  kolm::img<unsigned char> pic = picture(S, S);
  const float quad[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  const float uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  auto frame = [&]() {
    glViewport(0, 0, W, H);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, S, S, 0, GL_RGB, GL_UNSIGNED_BYTE, pic.buffer());
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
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
    glDeleteTextures(1, &id);
  };
  frame();  // warm
  for (auto _ : state) frame();
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("OpenGL error");
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(S) * S * 3);
}
BENCHMARK(BM_bare_teximage_and_quad)->Unit(benchmark::kMillisecond)->UseRealTime();

// A picture that needs its texture image made: 4000 x 3000 cropped to its
// centred 2048 x 2048 part, for comparison with the shared case above.
void BM_image_node_cropped_rebuild_and_first_frame(benchmark::State& state) {
  if (!window_or_skip(state)) return;
  std::ostringstream out;
  tarn::sg::viewer viewer(out, W, H);
  tarn::sg::image* node = new tarn::sg::image;
  node->img = picture(4000, 3000);
  viewer.root().add(node);
  viewer.render();
  for (auto _ : state) {
    node->img.touch();
    viewer.render();
  }
  if (node->get_texture_img().width() != 2048 || !out.str().empty()) state.SkipWithError(out.str().c_str());
}
BENCHMARK(BM_image_node_cropped_rebuild_and_first_frame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
