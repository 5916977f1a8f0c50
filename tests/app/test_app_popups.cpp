// The popup providers the application registers.

#include <gtest/gtest.h>

#include "app/tarn/plots_popup.hpp"
#include "viewer/tarn/image_popup.hpp"
#include "pagewatch_test_app.hpp"

namespace {

// Checks which popup callbacks the application object holds once constructed and in which order,
// the plots one at index 0 and the image one at index 1, both tied to the viewer, active and not
// single-shot.
TEST(app_popups, ThePlotsPopupServesTheGridFirst) {
  pw::test::pagewatch_test_app a;
  ASSERT_FALSE(a.popups.empty());
  const tarn::cbk::plots_popup* p = dynamic_cast<const tarn::cbk::plots_popup*>(a.popups.callbacks()[0]);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->class_name, "tarn::sg::plots");
  EXPECT_EQ(p->code(), 0);
  EXPECT_EQ(p->viewer, &a);
  EXPECT_EQ(p->node, nullptr);
  EXPECT_TRUE(p->active());
  EXPECT_FALSE(p->single_shot());
}

TEST(app_popups, TheImagePopupComesSecond) {
  pw::test::pagewatch_test_app a;
  // Fatal, since index 1 is read next; registering a third provider means changing this count.
  ASSERT_EQ(a.popups.callbacks().size(), 2u);
  const tarn::cbk::image_popup* p = dynamic_cast<const tarn::cbk::image_popup*>(a.popups.callbacks()[1]);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->class_name, "tarn::sg::image");
  EXPECT_EQ(p->viewer, &a);
  EXPECT_TRUE(p->active());
  EXPECT_FALSE(p->single_shot());
}

}  // namespace
