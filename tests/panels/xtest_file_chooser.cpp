// The file chooser in a real window: a real click on a listed file sets the
// chooser's value to its path and runs the owner's callback.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "panel_window.hpp"
#include "panels/tarn/file_chooser.hpp"

namespace {

class seen_cbk : public kolm::sg::cbk {
 public:
  seen_cbk(tarn::sg::file_chooser& c, std::vector<std::string>* seen) : m_c(&c), m_seen(seen) {}
  int action() override {
    m_seen->push_back(m_c->value.value());
    return 1;
  }
  kolm::sg::cbk* copy() const override { return new seen_cbk(*this); }

 private:
  tarn::sg::file_chooser* m_c;
  std::vector<std::string>* m_seen;
};

class chooser_window : public pw::test::panel_window {
 protected:
  chooser_window() : panel_window(300, 300, "file chooser") {}
  pw::test::temp_dir s;
};

}  // namespace

// 1.6 x 1.6, five rows of 0.32: patterns in rows 0 and 1, then the one file.
TEST_F(chooser_window, clicked_pattern_then_file_sets_the_value) {
  ASSERT_TRUE(s.write("shot.png", ""));
  ASSERT_TRUE(s.write("notes.txt", ""));
  auto* c = new tarn::sg::file_chooser;
  c->width = 1.6f;
  c->height = 1.6f;
  c->exts = std::vector<std::string>{".txt", ".png"};
  c->dirs.add(s.path());
  std::vector<std::string> seen;
  c->cbks.add(new seen_cbk(*c, &seen));
  c->initialize(out);
  v.root().add(c);
  ASSERT_TRUE(click(0.0f, 0.32f));  // ".png"
  ASSERT_EQ(c->items.values().size(), 1u);
  ASSERT_TRUE(click(0.0f, 0.64f));  // "shot.png"
  EXPECT_EQ(c->value.value(), s.file("shot.png"));
  EXPECT_EQ(seen, std::vector<std::string>{s.file("shot.png")});
  EXPECT_EQ(out.str(), "");
}
