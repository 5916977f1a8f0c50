// The on-screen keyboard in a real window: a real click on a key types its
// character into the result line, which then shows it in black; a click on
// "ok" runs the owner's callback, which reads the text.

#include <gtest/gtest.h>

#include <string>

#include "panel_window.hpp"
#include "panels/tarn/keyboard.hpp"

namespace {

using pw::test::pixels;

class reader : public kolm::sg::cbk {
 public:
  reader(const tarn::sg::keyboard& k, std::string& read) : m_k(&k), m_read(&read) {}
  int action() override {
    *m_read = m_k->value.value();
    return 0;
  }
  kolm::sg::cbk* copy() const override { return new reader(*this); }

 private:
  const tarn::sg::keyboard* m_k;
  std::string* m_read;
};

// 1.98 x 1.2: u = 0.18, v = 0.2; the result line spans y 0.4 to 0.6
class keyboard_window : public pw::test::panel_window {
 protected:
  keyboard_window() : panel_window("keyboard", pw::test::rgb{0, 0, 1}) {}
  void SetUp() override {
    panel_window::SetUp();
    if (HasFatalFailure()) return;
    k = new tarn::sg::keyboard;
    k->width = 1.98f;
    k->height = 1.2f;
    k->cbks.add(new reader(*k, read));
    v.root().add(k);
  }
  int result_ink(const pixels& p) { return dark_pixels(p, -0.95f, 0.43f, 0.95f, 0.57f); }

  tarn::sg::keyboard* k = nullptr;
  std::string read;
};

}  // namespace

TEST_F(keyboard_window, clicked_key_shows_in_the_result_line_and_ok_reads_it) {
  pixels p = frame();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(result_ink(p), 0);
  // "Q": row 0, column 0, centred at (u/2 - W/2, H/2 - 1.5 v)
  EXPECT_EQ(press(0.09f - 0.99f, 0.3f), 1);
  EXPECT_EQ(k->value.value(), "Q");
  p = frame();
  EXPECT_GT(result_ink(p), 20);
  // "W" next to it
  EXPECT_EQ(press(0.27f - 0.99f, 0.3f), 1);
  EXPECT_EQ(k->value.value(), "QW");
  EXPECT_GT(result_ink(frame()), result_ink(p));
  // ok: row 4, 8 to 11 units
  press(-0.99f + 9.5f * 0.18f, 0.6f - 1.1f);
  EXPECT_EQ(read, "QW");
  EXPECT_EQ(out.str(), "");
}
