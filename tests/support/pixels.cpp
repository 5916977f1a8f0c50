/*
 * Reads pixels back from OpenGL or from the X server into one layout, tightly packed RGB bytes
 * with the bottom row first, and compares them with expected colours. Both readers return an empty
 * image when there is nothing to read. The comparisons go through inside() and at(), and report a
 * mismatch as a gtest failure message with the coordinates and the colour found.
 */
#include "pixels.hpp"

#include <GL/gl.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdio>

namespace pw::test {

std::string to_string(const rgb& c) {
  char buf[96];
  // Three decimals are enough to tell neighbouring 8-bit steps apart, as 1/255 is about 0.004.
  std::snprintf(buf, sizeof(buf), "(%.3f, %.3f, %.3f)", double(c.r), double(c.g), double(c.b));
  return buf;
}

pixels pixels::from_gl(int x, int y, unsigned width, unsigned height) {
  pixels p;
  if (!width || !height) return p;
  p.m_width = width;
  p.m_height = height;
  p.m_rgb.assign(size_t(width) * height * 3, 0);
  // With an alignment of 4, a row 5 pixels wide would take 16 bytes instead of 15, which shifts
  // the rows and overruns the packed buffer. The caller's setting is put back after the read.
  GLint pack = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, GLsizei(width), GLsizei(height), GL_RGB, GL_UNSIGNED_BYTE, p.m_rgb.data());
  glPixelStorei(GL_PACK_ALIGNMENT, pack);
  return p;
}

namespace {
// the component of a pixel value under a channel mask, scaled to 0..255
unsigned char channel(unsigned long value, unsigned long mask) {
  // Without this the shift loop below would never find a set bit.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  unsigned long max = mask >> shift;
  unsigned long v = (value & mask) >> shift;
  // Adding max / 2 rounds to the nearest value: 16 in a 5-bit channel gives (4080 + 15) / 31 =
  // 132.
  return static_cast<unsigned char>((v * 255 + max / 2) / max);
}
}

pixels pixels::from_window(Display* display, Window window) {
  pixels p;
  XWindowAttributes wa;
  if (!display || !XGetWindowAttributes(display, window, &wa) || wa.width <= 0 || wa.height <= 0) return p;
  XImage* image = XGetImage(display, window, 0, 0, unsigned(wa.width), unsigned(wa.height), AllPlanes, ZPixmap);
  if (!image) return p;
  p.m_width = unsigned(wa.width);
  p.m_height = unsigned(wa.height);
  p.m_rgb.assign(size_t(p.m_width) * p.m_height * 3, 0);
  // In a window 4 rows high, X row 0 lands in stored row 3 and X row 3 in stored row 0.
  for (unsigned row = 0; row < p.m_height; ++row) {
    // X rows run from the top
    unsigned char* out = p.m_rgb.data() + size_t(p.m_height - 1 - row) * p.m_width * 3;
    for (unsigned col = 0; col < p.m_width; ++col) {
      unsigned long v = XGetPixel(image, int(col), int(row));
      out[col * 3 + 0] = channel(v, wa.visual->red_mask);
      out[col * 3 + 1] = channel(v, wa.visual->green_mask);
      out[col * 3 + 2] = channel(v, wa.visual->blue_mask);
    }
  }
  XDestroyImage(image);
  return p;
}

rgb pixels::at(int x, int y) const {
  // Black here looks the same as a black pixel, so the checks below test inside() first.
  if (!inside(x, y)) return rgb{0, 0, 0};
  const unsigned char* px = m_rgb.data() + (size_t(y) * m_width + unsigned(x)) * 3;
  return rgb{px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
}

namespace {
bool near(const rgb& a, const rgb& b, float tol) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}
}

::testing::AssertionResult color_near(const pixels& image, int x, int y, const rgb& expected, float tol) {
  if (!image.inside(x, y)) {
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is outside the " << image.width() << " x "
                                         << image.height() << " image";
  }
  rgb found = image.at(x, y);
  if (near(found, expected, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << to_string(found) << ", expected "
                                       << to_string(expected) << " within " << tol;
}

::testing::AssertionResult region_near(const pixels& image, int x, int y, unsigned width, unsigned height,
                                       const rgb& expected, float tol) {
  if (!width || !height) return ::testing::AssertionFailure() << "empty region";
  // Two opposite corners are enough for a rectangle. The empty case must be ruled out before,
  // because a width of 0 would put the far corner left of x.
  if (!image.inside(x, y) || !image.inside(x + int(width) - 1, y + int(height) - 1)) {
    return ::testing::AssertionFailure() << "region (" << x << ", " << y << ") " << width << " x " << height
                                         << " is not inside the " << image.width() << " x " << image.height()
                                         << " image";
  }
  unsigned bad = 0;
  int bx = 0, by = 0;
  rgb first{0, 0, 0};
  for (unsigned j = 0; j < height; ++j) {
    for (unsigned i = 0; i < width; ++i) {
      rgb c = image.at(x + int(i), y + int(j));
      if (near(c, expected, tol)) continue;
      // While bad is still 0 this is the first mismatch. Rows are scanned upwards, so it is the
      // leftmost one in the lowest row that differs.
      if (!bad) {
        bx = x + int(i);
        by = y + int(j);
        first = c;
      }
      ++bad;
    }
  }
  if (!bad) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " of " << width * height << " pixels of the region (" << x << ", " << y
                                       << ") " << width << " x " << height << " differ from " << to_string(expected)
                                       << "; first (" << bx << ", " << by << ") is " << to_string(first);
}

}
