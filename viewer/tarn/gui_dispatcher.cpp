/*
 * Routes the events of one X11 window to the viewer's input methods. dispatch() returns true when
 * it has dealt with an event and false when the caller may still use it, which is how unhandled
 * keys get through. The viewer's touch, motion, arrow and tab methods return true when a frame is
 * needed, and win_render() is then called at once. Size events pass through set_size(), which has
 * the interface rebuilt at the next render().
 */
#include "viewer/tarn/gui_dispatcher.hpp"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "viewer/tarn/gui_viewer.hpp"

namespace tarn {
namespace X11 {

void gui_dispatcher::key_press(XKeyEvent& event, bool& consumed) {
  KeySym key = NoSymbol;
  // The buffer is null with length 0 because only the key symbol is wanted, not the text.
  XLookupString(&event, nullptr, 0, &key, nullptr);
  bool shift = event.state & ShiftMask;
  bool control = event.state & ControlMask;
  consumed = true;
  switch (key) {
    case XK_Left:
    case XK_Right:
    case XK_Up:
    case XK_Down: {
      kolm::sg::key_move k = key == XK_Left    ? kolm::sg::key_left
                             : key == XK_Right ? kolm::sg::key_right
                             : key == XK_Up    ? kolm::sg::key_up
                                               : kolm::sg::key_down;
      if (viewer->do_key(k, shift, control)) viewer->win_render();
      break;
    }
    case XK_Tab:
      if (viewer->do_tab(shift)) viewer->win_render();
      break;
    case XK_ISO_Left_Tab:
      // what X gives for Shift+Tab
      if (viewer->do_tab(true)) viewer->win_render();
      break;
    case XK_Return: viewer->do_return(); break;
    case XK_Escape:
      if (shift) {
        viewer->toggle_param_viewing();
      } else {
        viewer->activate_meta_zone();
      }
      viewer->win_render();
      break;
    default:
      consumed = false;  // F1 and the others are the main loop's
      break;
  }
}

bool gui_dispatcher::dispatch(XEvent& event) {
  if (!win || event.xany.window != win) return false;
  // X counts y from the top, the viewer from the bottom: in a height of 600, an event at y 590
  // becomes 10. The value is signed because a grabbed pointer below the window gives a negative
  // result, such as 600 - 610 = -10.
  int wh = int(viewer->wh());
  switch (event.type) {
    case KeyPress: {
      bool consumed = false;
      key_press(event.xkey, consumed);
      return consumed;
    }
    case ButtonPress:
      if (event.xbutton.button != Button1) return false;
      if (viewer->touch_down(event.xbutton.x, wh - event.xbutton.y)) viewer->win_render();
      return true;
    case ButtonRelease: {
      if (event.xbutton.button != Button1) return false;
      // no button stays armed once the pointer is up
      sg::gui_viewer::check_arms_work* w = new sg::gui_viewer::check_arms_work(*viewer);
      w->set_single_shot(true);
      // In the queue ahead of whatever touch_up() adds for the release.
      viewer->add_work(w);
      if (viewer->touch_up(event.xbutton.x, wh - event.xbutton.y)) viewer->win_render();
      return true;
    }
    case MotionNotify:
      if (event.xmotion.state & Button1Mask) {
        if (viewer->touch_move(event.xmotion.x, wh - event.xmotion.y)) viewer->win_render();
      } else {
        // the pointer may lie outside the window while a grab lasts
        int y = wh - event.xmotion.y;
        // Both signs are tested before the casts, since -1 as unsigned would become a huge
        // coordinate.
        if (event.xmotion.x >= 0 && y >= 0 && viewer->mouse_motion(unsigned(event.xmotion.x), unsigned(y))) {
          viewer->win_render();
        }
      }
      return true;
    case Expose: {
      unsigned int w = 0, h = 0;
      session->window_size(win, w, h);
      viewer->set_size(w, h);
      viewer->win_render();
      return true;
    }
    case ConfigureNotify: {
      unsigned int w = 0, h = 0;
      session->window_size(win, w, h);
      // A window that only moved also sends this event; stopping here spares it a rebuild of the
      // interface.
      if (w == viewer->ww() && h == viewer->wh()) return true;
      viewer->set_size(w, h);
      viewer->win_render();
      return true;
    }
    case ClientMessage:
      if (Atom(event.xclient.data.l[0]) != session->wm_delete_window()) return false;
      // the main loop ends when this comes back
      session->send_exit_steer(win);
      return true;
    default: return false;
  }
}

}  // namespace X11
}  // namespace tarn
