#ifndef PW_TEST_PIXELS_HPP
#define PW_TEST_PIXELS_HPP

// Pixels read back from a window, for checking colours at points computed from
// the geometry.
//
// Coordinates: x counts from the left column, y from the BOTTOM row, (0, 0)
// is the bottom-left pixel; the same as OpenGL window coordinates and as the
// scene's pointer events. Images read from the X server (whose rows run from
// the top) are turned over to match.
//
// Colours are compared as floats in 0..1 per component, with a tolerance per
// component (an 8-bit step is 1/255).

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace pw::test {

// The X row (counted from the top, as X events and xdotool count) of the row y
// counted from the bottom of a window of that height, and back: the same map.
inline int flip_y(unsigned height, int y) { return int(height) - 1 - y; }

struct rgb {
  float r, g, b;
};

std::string to_string(const rgb& c);

class pixels {
 public:
  pixels() = default;
  // glReadPixels of the current context's read buffer (the back buffer of a
  // double-buffered window until the buffers are swapped)
  static pixels from_gl(int x, int y, unsigned width, unsigned height);
  // the X server's image of the window (what is on screen: the front buffer)
  static pixels from_window(Display* display, Window window);

  unsigned width() const { return m_width; }
  unsigned height() const { return m_height; }
  bool empty() const { return m_width == 0 || m_height == 0; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && unsigned(x) < m_width && unsigned(y) < m_height; }
  // black outside the image
  rgb at(int x, int y) const;
  // the 8-bit components, bottom row first
  const std::vector<unsigned char>& bytes() const { return m_rgb; }

 private:
  unsigned m_width = 0;
  unsigned m_height = 0;
  std::vector<unsigned char> m_rgb;
};

// The pixel (x, y) has the colour within tol on each component.
::testing::AssertionResult color_near(const pixels& image, int x, int y, const rgb& expected,
                                      float tol = 2.0f / 255.0f);
// Every pixel of the rectangle whose bottom-left pixel is (x, y) has the
// colour; the failure names the first pixel that has not and how many differ.
::testing::AssertionResult region_near(const pixels& image, int x, int y, unsigned width, unsigned height,
                                       const rgb& expected, float tol = 2.0f / 255.0f);

}

#endif
