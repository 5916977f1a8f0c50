// The pixel helper itself: where (0, 0) is, which way y runs, which component
// is which, and that it fails where it should.
#include <gtest/gtest.h>

#include "support/gl_window.hpp"
#include "support/xvfb_env.hpp"
#include "support/pixels.hpp"

#include <GL/gl.h>

namespace {

using pw::test::color_near;
using pw::test::pixels;
using pw::test::region_near;
using pw::test::rgb;

const rgb blue{0, 0, 1};
const rgb red{1, 0, 0};
const rgb green{0, 1, 0};

// A 64 x 48 window: blue background, a red rectangle over the columns 10..29
// and the rows 5..19 counted from the bottom, one green pixel at (60, 44).
// Away from every axis of symmetry, so a flip or a swap shows.
void draw_scene(unsigned w, unsigned h) {
  glViewport(0, 0, GLsizei(w), GLsizei(h));
  glDisable(GL_DEPTH_TEST);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, w, 0, h, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1, 0, 0);
  glRectf(10, 5, 30, 20);
  glColor3f(0, 1, 0);
  glRectf(60, 44, 61, 45);
  glFinish();
}

void check_scene(const pixels& p) {
  ASSERT_EQ(p.width(), 64u);
  ASSERT_EQ(p.height(), 48u);
  // the four corner pixels of the rectangle, and the whole of it
  EXPECT_TRUE(color_near(p, 10, 5, red));
  EXPECT_TRUE(color_near(p, 29, 5, red));
  EXPECT_TRUE(color_near(p, 10, 19, red));
  EXPECT_TRUE(color_near(p, 29, 19, red));
  EXPECT_TRUE(region_near(p, 10, 5, 20, 15, red));
  // one pixel beyond each side
  EXPECT_TRUE(color_near(p, 9, 5, blue));
  EXPECT_TRUE(color_near(p, 30, 19, blue));
  EXPECT_TRUE(color_near(p, 10, 4, blue));
  EXPECT_TRUE(color_near(p, 29, 20, blue));
  // mirrored places (y flipped: 48 - 1 - 5 = 42) are background
  EXPECT_TRUE(color_near(p, 10, 42, blue));
  EXPECT_TRUE(color_near(p, 10, 28, blue));
  // the lone green pixel: green is the second component
  EXPECT_TRUE(color_near(p, 60, 44, green));
  EXPECT_TRUE(color_near(p, 60, 3, blue));
  EXPECT_TRUE(color_near(p, 3, 44, blue));
  EXPECT_TRUE(color_near(p, 0, 0, blue));
  EXPECT_TRUE(color_near(p, 63, 47, blue));
}

TEST(pixels, gl_read_back_counts_y_from_the_bottom) {
  pw::test::gl_window w(64, 48);
  ASSERT_TRUE(w.ok()) << w.messages();
  draw_scene(w.width(), w.height());
  check_scene(pixels::from_gl(0, 0, 64, 48));
}

TEST(pixels, gl_read_back_of_a_part_starts_at_its_corner) {
  pw::test::gl_window w(64, 48);
  ASSERT_TRUE(w.ok()) << w.messages();
  draw_scene(w.width(), w.height());
  pixels p = pixels::from_gl(8, 4, 4, 3);
  ASSERT_EQ(p.width(), 4u);
  ASSERT_EQ(p.height(), 3u);
  // window (10, 5) is (2, 1) of the part
  EXPECT_TRUE(color_near(p, 2, 1, red));
  EXPECT_TRUE(color_near(p, 1, 1, blue));
  EXPECT_TRUE(color_near(p, 2, 0, blue));
  EXPECT_TRUE(region_near(p, 2, 1, 2, 2, red));
}

TEST(pixels, screen_image_after_swap_matches_the_gl_read_back) {
  pw::test::gl_window w(64, 48);
  ASSERT_TRUE(w.ok()) << w.messages();
  draw_scene(w.width(), w.height());
  pixels gl = pixels::from_gl(0, 0, 64, 48);
  w.swap();
  pixels screen = pixels::from_window(w.display(), w.window());
  check_scene(screen);
  EXPECT_EQ(gl.bytes(), screen.bytes());
}

// Without GL: the X server's own drawing, whose y runs from the top.
TEST(pixels, screen_image_is_turned_over_to_count_y_from_the_bottom) {
  ASSERT_FALSE(pw::test::use_fixture_display().empty());
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  int screen = DefaultScreen(d);
  Window win = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, 40, 30, 0, 0, 0);
  XSelectInput(d, win, ExposureMask);
  XMapWindow(d, win);
  XEvent ev;
  ASSERT_TRUE(pw::test::wait_event(d, win, Expose, ev));
  GC gc = XCreateGC(d, win, 0, nullptr);
  XWindowAttributes wa;
  XGetWindowAttributes(d, win, &wa);
  XSetForeground(d, gc, wa.visual->red_mask);
  // X rectangle at the top-left corner: x 2..5, y 1..3 from the top
  XFillRectangle(d, win, gc, 2, 1, 4, 3);
  XSync(d, False);
  pixels p = pixels::from_window(d, win);
  XFreeGC(d, gc);
  XDestroyWindow(d, win);
  XCloseDisplay(d);
  ASSERT_EQ(p.width(), 40u);
  ASSERT_EQ(p.height(), 30u);
  // rows 1..3 from the top are rows 28..26 from the bottom
  EXPECT_EQ(pw::test::flip_y(30, 1), 28);
  EXPECT_EQ(pw::test::flip_y(30, 28), 1);
  EXPECT_TRUE(region_near(p, 2, 26, 4, 3, red));
  EXPECT_TRUE(color_near(p, 2, 29, rgb{0, 0, 0}));
  EXPECT_TRUE(color_near(p, 2, 25, rgb{0, 0, 0}));
  EXPECT_TRUE(color_near(p, 2, 1, rgb{0, 0, 0}));
}

TEST(pixels, comparisons_fail_where_they_should) {
  pw::test::gl_window w(64, 48);
  ASSERT_TRUE(w.ok()) << w.messages();
  draw_scene(w.width(), w.height());
  pixels p = pixels::from_gl(0, 0, 64, 48);
  EXPECT_FALSE(color_near(p, 10, 5, blue));
  EXPECT_FALSE(color_near(p, 9, 5, red));
  // outside the image
  EXPECT_FALSE(color_near(p, 64, 0, blue));
  EXPECT_FALSE(color_near(p, 0, -1, blue));
  EXPECT_FALSE(region_near(p, 60, 40, 5, 2, blue));
  EXPECT_FALSE(region_near(p, 0, 0, 0, 1, blue));
  // a region reaching one pixel past the rectangle fails and names the count
  ::testing::AssertionResult r = region_near(p, 10, 5, 21, 15, red);
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("15 of 315 pixels"), std::string::npos) << r.message();
  EXPECT_NE(std::string(r.message()).find("first (30, 5)"), std::string::npos) << r.message();
  // tolerance: 0.5 red is within 0.5 of red and not within 0.4
  EXPECT_TRUE(color_near(p, 10, 5, rgb{0.5f, 0, 0}, 0.5f));
  EXPECT_FALSE(color_near(p, 10, 5, rgb{0.5f, 0, 0}, 0.4f));
}

}
