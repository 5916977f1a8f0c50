/*
 * Turns a window pixel back into a world point by inverting proj x model.
 */
#include "sg/state.hpp"

namespace kolm {
namespace sg {

bool state::screen2wc(int x, int y, float& wx, float& wy, float& wz) const {
  mat4f m(proj);
  m.mul_mtx(model);
  mat4f inv;
  if (!m.invert(inv)) {
    wx = wy = wz = 0.0f;
    return false;
  }
  // Pixels map to -1..1: with ww 800, x 0 gives -1 and x 600 gives 0.5.
  float nx = (float(x) / float(ww) - 0.5f) * 2.0f;
  float ny = (float(y) / float(wh) - 0.5f) * 2.0f;
  float nz = -1.0f;
  if (!camera_ortho) {
    nx *= camera_znear;
    ny *= camera_znear;
    nz = -camera_znear;
  }
  inv.mul_3f(nx, ny, nz);
  wx = nx;
  wy = ny;
  wz = nz;
  return true;
}

}  // namespace sg
}  // namespace kolm
