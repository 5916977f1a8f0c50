#ifndef PW_TEST_PROGRAM_WINDOW_HPP
#define PW_TEST_PROGRAM_WINDOW_HPP

// The program's window as a user drives it, for the tests and benchmarks that
// run bin/pagewatch: found by its name, pressed with real clicks (xdotool),
// read back from the X server. Points are window pixels counted from the TOP,
// as xdotool counts them.

// before Xlib: its None and Bool macros break gtest's templates
#include "pixels.hpp"

#include <X11/Xlib.h>

#include <functional>
#include <string>

namespace pw::test {

// the colour of the home menu's items, and of the form's value once set
extern const rgb menu_orange;

// X errors about a window that went between a query and the next request
// about it are ignored from now on (Xlib's default would end the process)
void ignore_x_errors();

// the newest top-level window with that name, or 0
Window find_top_window(Display* display, const std::string& name);
// true once no top-level window has that name (a stopped program's window goes
// with its connection), false after ms
bool wait_no_window(Display* display, const std::string& name, int ms = 10000);
// the newest window with that name once it is viewable, or 0 after ms or as
// soon as alive() is false
Window wait_viewable_window(Display* display, const std::string& name, int ms, const std::function<bool()>& alive);

// a real click at (x, y) of the window
bool click_window(Window window, int x, int y);
// polls the window's image until the pixel (x, y) has the colour (within
// 0.05); the last image read
pixels wait_window_pixel(Display* display, Window window, int x, int y, const rgb& colour, int ms = 10000);

// On the home menu of a 700 x 990 window: "start", then the period's digits
// on the keypad (none: the form's own value), then the form's Ok. Each step
// waits for the panel it leads to; false, with the step that failed in why.
bool press_start(Display* display, Window window, const std::string& digits, std::string& why);

}

#endif
