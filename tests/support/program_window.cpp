/*
 * Drives a program's window from outside: it is found by name among the root window's children,
 * clicked through xdotool and judged by pixels read back from the X server. The waits are polling
 * loops with steady_clock deadlines, so a slow program gets time and a stuck one ends in a result
 * the caller must test. press_start chains clicks and pixel waits into one walk through menu, form
 * and keypad.
 */
#include "program_window.hpp"

#include <X11/Xutil.h>

#include <chrono>
#include <thread>

#include "private_xvfb.hpp"

namespace pw::test {

const rgb menu_orange{0.996109f, 0.644541f, 0.0f};

namespace {

using clock_type = std::chrono::steady_clock;

const rgb s_white{1, 1, 1};

int ignore(Display*, XErrorEvent*) { return 0; }

bool near(const pixels& p, int x, int y, const rgb& c) {
  // The empty test comes first, so that no pixel is looked up when no image was read.
  return !p.empty() && color_near(p, x, flip_y(p.height(), y), c, 0.05f);
}

}  // namespace

void ignore_x_errors() { XSetErrorHandler(ignore); }

// Walks the stacking order from the top down and stops at the first match, so of two windows with
// the same name the upper one is returned.
Window find_top_window(Display* display, const std::string& name) {
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &n)) return 0;
  // children come bottom first
  for (unsigned int i = n; i-- > 0 && !found;) {
    char* text = nullptr;
    if (XFetchName(display, children[i], &text) && text) {
      if (name == text) found = children[i];
      XFree(text);
    }
  }
  if (children) XFree(children);
  return found;
}

bool wait_no_window(Display* display, const std::string& name, int ms) {
  auto deadline = clock_type::now() + std::chrono::milliseconds(ms);
  while (find_top_window(display, name)) {
    if (clock_type::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

Window wait_viewable_window(Display* display, const std::string& name, int ms, const std::function<bool()>& alive) {
  auto deadline = clock_type::now() + std::chrono::milliseconds(ms);
  while (clock_type::now() < deadline) {
    Window w = find_top_window(display, name);
    XWindowAttributes a;
    if (w && XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable) return w;
    // Asked only after the lookup, so a window that is already viewable is returned without
    // calling alive().
    if (!alive()) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

bool click_window(Window window, int x, int y) {
  return run_program({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y),
                      "click", "1"}) == 0;
}

// A timeout also returns the last image, so the caller has to check the pixel again, as
// press_start does through near(). With ms at 0 the image stays empty.
pixels wait_window_pixel(Display* display, Window window, int x, int y, const rgb& colour, int ms) {
  auto deadline = clock_type::now() + std::chrono::milliseconds(ms);
  pixels p;
  while (clock_type::now() < deadline) {
    p = pixels::from_window(display, window);
    if (near(p, x, y, colour)) return p;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return p;
}

bool press_start(Display* display, Window window, const std::string& digits, std::string& why) {
  // where a panel differs from the one before: the form's value cell is
  // white, the keypad's result line too, the form's value orange again
  auto step = [&](int x, int y, int px, int py, const rgb& c, const char* what) {
    // Set before the attempt, so that a false return leaves the text of the failed step in place.
    why = what;
    return click_window(window, x, y) && near(wait_window_pixel(display, window, px, py, c), px, py, c);
  };
  why = "no home menu";
  if (!near(wait_window_pixel(display, window, 350, 198, menu_orange), 350, 198, menu_orange)) return false;
  if (!step(350, 198, 450, 190, s_white, "no period form after start")) return false;
  if (!digits.empty()) {
    if (!step(470, 190, 300, 190, s_white, "no keypad after the form's value")) return false;
    for (char c : digits) {
      // 7 8 9 / 4 5 6 / 1 2 3 rows, 0 below 1
      int k = c - '0';
      // 7 gives column 0, row 0 and a click at (233, 272); 5 gives column 1, row 1 at (350, 355);
      // 0 has its own case, column 0, row 3 at (233, 521).
      int col = k == 0 ? 0 : (k - 1) % 3;
      int row = k == 0 ? 3 : 2 - (k - 1) / 3;
      why = "a digit's click failed";
      if (!click_window(window, 233 + col * 117, 272 + row * 83)) return false;
    }
    if (!step(466, 602, 300, 190, menu_orange, "the keypad's Ok gave no period back")) return false;
  }
  why = "the form's Ok click failed";
  if (!click_window(window, 200, 272)) return false;
  why.clear();
  return true;
}

}
