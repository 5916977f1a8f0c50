// The X11 dispatcher with a session that has no display: events of another
// window are refused, exposure and size changes give the size 0 x 0.

#include <gtest/gtest.h>

#include <sstream>

#include "gui_test_viewer.hpp"
#include "viewer/tarn/gui_dispatcher.hpp"

namespace {

using pw::test::gui_test_viewer;

TEST(dispatcher, WithoutADisplay) {
  std::ostringstream out;
  tarn::X11::session session(out);  // never initialised
  gui_test_viewer v;
  tarn::X11::gui_dispatcher d(session, 7, v);
  EXPECT_EQ(d.window(), Window(7));
  tarn::X11::dispatcher* copy = d.copy();
  EXPECT_EQ(copy->window(), Window(7));
  delete copy;

  XEvent e{};
  e.type = Expose;
  e.xany.window = 8;
  EXPECT_FALSE(d.dispatch(e));
  e.xany.window = 7;
  EXPECT_TRUE(d.dispatch(e));
  EXPECT_EQ(v.ww(), 0u);
  EXPECT_EQ(v.wh(), 0u);
  EXPECT_EQ(v.renders, 1);
  e.type = ConfigureNotify;
  EXPECT_TRUE(d.dispatch(e));  // the same size: no redraw
  EXPECT_EQ(v.renders, 1);

  // button 1 only; the release queues the check of armed buttons first
  e.type = ButtonPress;
  e.xbutton.button = Button3;
  EXPECT_FALSE(d.dispatch(e));
  e.type = ButtonRelease;
  e.xbutton.button = Button1;
  EXPECT_TRUE(d.dispatch(e));
  ASSERT_EQ(v.works().size(), 1u);
  EXPECT_TRUE(v.works()[0]->single_shot());

  e.type = ClientMessage;
  e.xclient.data.l[0] = 12345;
  EXPECT_FALSE(d.dispatch(e));
  e.type = FocusIn;
  EXPECT_FALSE(d.dispatch(e));

  tarn::X11::gui_dispatcher none(session, 0, v);
  EXPECT_FALSE(none.dispatch(e));
}

}  // namespace
