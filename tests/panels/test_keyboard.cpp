// The on-screen keyboard without a window: its three layouts by key counts,
// labels and places, the kind cycle and the modes, editing through the keys'
// own callbacks (run as the viewer runs them: copies), the ok key's copies of
// the owner's callbacks, copies of the keyboard, and the bounds on a text
// typed for a long time.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "panel_parts.hpp"
#include "panels/input_panel.hpp"
#include "panels/tarn/keyboard.hpp"
#include "sg/matrix.hpp"
#include "support/fonts.hpp"
#include "widgets/tarn/text.hpp"
#include "widgets/tarn/text_button.hpp"

namespace {

using tarn::sg::keyboard;
using tarn::sg::text_button;

// counts its runs into a log
class logging : public kolm::sg::cbk {
 public:
  logging(std::vector<std::string>& log, const std::string& name) : m_log(&log), m_name(name) {}
  int action() override {
    m_log->push_back(m_name);
    return 0;
  }
  kolm::sg::cbk* copy() const override { return new logging(*this); }

 private:
  std::vector<std::string>* m_log;
  std::string m_name;
};

class keyboard_test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fonts.ok()); }

  // the keys after the rebuild that a traversal makes, in build order
  std::vector<text_button*> keys(keyboard& k) {
    pw::test::traverse(k, out);
    std::vector<text_button*> v;
    for (const pw::test::panel_part& p : pw::test::panel_parts(k.keys()))
      if (p.button) v.push_back(p.button);
    return v;
  }
  static std::string label(const text_button* b) { return b->strings.values().empty() ? "" : b->strings.values()[0]; }
  std::vector<std::string> labels(keyboard& k) {
    std::vector<std::string> v;
    for (text_button* b : keys(k)) v.push_back(label(b));
    return v;
  }
  text_button* find(keyboard& k, const std::string& l) {
    pw::test::traverse(k, out);
    return pw::test::key_of(k.keys(), l);
  }
  // what a release on the key does: a copy of each of its callbacks runs
  static int run(const text_button& b) { return pw::test::run_copies(b.cbks); }
  int press(keyboard& k, const std::string& l) {
    text_button* b = find(k, l);
    EXPECT_NE(b, nullptr) << "no key " << l;
    return b ? run(*b) : -1;
  }
  // the callback text of a key (the ok key has none)
  static std::string cbk_text(const text_button* b) {
    if (b->cbks.callbacks().size() != 1) return "";
    auto* c = dynamic_cast<const keyboard::button_cbk*>(b->cbks.callbacks()[0]);
    return c ? c->label : "";
  }
  // the result line, the keyboard's last part
  pw::test::panel_part result_part(keyboard& k) {
    pw::test::traverse(k, out);
    std::vector<pw::test::panel_part> parts = pw::test::panel_parts(k.keys());
    EXPECT_FALSE(parts.empty());
    EXPECT_EQ(parts.empty() ? nullptr : parts.back().button, nullptr);
    return parts.empty() ? pw::test::panel_part() : parts.back();
  }
  std::string result(keyboard& k) { return result_part(k).line(); }

  pw::test::build_fonts fonts;
  std::ostringstream out;
};

std::vector<std::string> strings(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

}  // namespace

TEST_F(keyboard_test, class_name_fields_and_defaults) {
  keyboard k;
  EXPECT_EQ(keyboard::s_class(), "tarn::sg::keyboard");
  EXPECT_EQ(k.s_cls(), "tarn::sg::keyboard");
  EXPECT_EQ(k.cast("tarn::sg::keyboard"), &k);
  EXPECT_EQ(k.cast("kolm::sg::node"), &k);
  EXPECT_EQ(k.cast("tarn::sg::numeric"), nullptr);
  EXPECT_EQ(k.fields().size(), 13u);
  EXPECT_EQ(k.fields()[8], &k.value);
  EXPECT_EQ(k.fields()[9], &k.kind);
  EXPECT_EQ(k.fields()[12], &k.other2);
  EXPECT_EQ(k.kind.value(), keyboard::iPhone);
  EXPECT_TRUE(k.touched());
  EXPECT_TRUE(k.keys().children().empty());  // nothing before the first traversal
  const std::pair<const std::string&, const char*> texts[] = {
      {keyboard::s_kind(), "kind"},   {keyboard::s_shift(), "shift"}, {keyboard::s_other(), ".?123"},
      {keyboard::s_other2(), "#+="},  {keyboard::s_clear(), "clear"}, {keyboard::s_del(), "del"},
      {keyboard::s_space(), "space"}, {keyboard::s_enter(), "ok"},    {keyboard::s_none(), "none"}};
  for (const auto& t : texts) EXPECT_EQ(t.first, t.second);
}

TEST_F(keyboard_test, layouts_by_key_counts) {
  struct row {
    keyboard::keyboard_kind kind;
    bool shift, other, other2;
    std::size_t children, keys;
  } rows[] = {
      // character keys, specials, the result line; absent keys stay as empty separators
      {keyboard::QWERTY, false, false, false, 47 + 7 + 1, 47 + 7},
      {keyboard::QWERTY, true, true, true, 47 + 7 + 1, 47 + 7},
      {keyboard::iPhone, false, false, false, 28 + 9 + 1, 28 + 9},
      {keyboard::iPhone, true, false, false, 28 + 9 + 1, 28 + 9},
      {keyboard::iPhone, false, true, false, 28 + 9 + 1, 25 + 9},  // no Z, X, last of row 2
      {keyboard::iPhone, true, true, true, 28 + 9 + 1, 22 + 9},    // nor J, K, L
      {keyboard::variable, false, false, false, 37 + 7 + 1, 37 + 7},
      {keyboard::variable, true, true, false, 37 + 7 + 1, 37 + 7},
  };
  for (const row& r : rows) {
    keyboard k;
    k.kind = r.kind;
    k.shift = r.shift;
    k.other = r.other;
    k.other2 = r.other2;
    EXPECT_EQ(keys(k).size(), r.keys) << r.kind << r.shift << r.other << r.other2;
    EXPECT_EQ(k.keys().children().size(), r.children);
  }
  // a kind outside the three, or no size: an empty panel
  keyboard k;
  k.kind = static_cast<keyboard::keyboard_kind>(3);
  EXPECT_TRUE(keys(k).empty());
  EXPECT_TRUE(k.keys().children().empty());
  k.kind = keyboard::QWERTY;
  k.width = 0.0f;
  EXPECT_TRUE(keys(k).empty());
  EXPECT_TRUE(k.keys().children().empty());
  k.width = 2.0f;
  EXPECT_EQ(keys(k).size(), 54u);
  EXPECT_EQ(out.str(), "");
}

TEST_F(keyboard_test, compact_layout_labels_by_mode) {
  keyboard k;
  std::vector<std::string> l = labels(k);
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 10),
            strings({"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"}));
  // del, lshift, rshift, space, lother, rother, clear, kind, ok
  EXPECT_EQ(std::vector<std::string>(l.begin() + 28, l.end()),
            strings({"del", "shift", "shift", "", ".?123", ".?123", "clear", "kind", "ok"}));
  EXPECT_EQ(cbk_text(keys(k)[31]), "space");
  EXPECT_EQ(result(k), "");

  EXPECT_EQ(press(k, "Q"), 1);
  EXPECT_EQ(k.value.value(), "Q");
  EXPECT_EQ(press(k, "shift"), 1);
  l = labels(k);
  EXPECT_EQ(l[0], "q");
  EXPECT_EQ(l[26], "!");
  EXPECT_EQ(l[27], "?");
  EXPECT_EQ(press(k, "q"), 1);
  EXPECT_EQ(k.value.value(), "Qq");
  EXPECT_TRUE(k.shift.value());  // typing keeps the mode

  press(k, "shift");
  press(k, ".?123");
  l = labels(k);
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 10),
            strings({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}));
  EXPECT_EQ(find(k, "Z"), nullptr);
  EXPECT_EQ(std::vector<std::string>(l.begin() + 25, l.end()),
            strings({"del", "#+=", "#+=", "", "ABC", "ABC", "clear", "kind", "ok"}));
  EXPECT_EQ(cbk_text(keys(k)[26]), "#+=");
  EXPECT_EQ(cbk_text(keys(k)[29]), ".?123");

  press(k, "#+=");
  l = labels(k);
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 10),
            strings({"[", "]", "{", "}", "#", "%", "^", "*", "+", "="}));
  EXPECT_EQ(l[23], "123");
  EXPECT_EQ(cbk_text(keys(k)[23]), "#+=");
  EXPECT_EQ(find(k, "$"), nullptr);  // J's key is absent, not only blank
  EXPECT_NE(find(k, "\\"), nullptr);
  press(k, "\\");
  EXPECT_EQ(k.value.value(), "Qq\\");
  // back to letters
  press(k, "ABC");
  EXPECT_EQ(labels(k)[0], "Q");
}

TEST_F(keyboard_test, kind_key_cycles_the_three_layouts) {
  keyboard k;
  const keyboard::keyboard_kind cycle[] = {keyboard::variable, keyboard::QWERTY, keyboard::iPhone};
  const std::size_t counts[] = {44, 54, 37};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(press(k, "kind"), 1);
    EXPECT_EQ(k.kind.value(), cycle[i]);
    EXPECT_EQ(keys(k).size(), counts[i]);
  }
  // the modes survive a change of layout
  press(k, "shift");
  press(k, "kind");
  EXPECT_TRUE(k.shift.value());
  EXPECT_EQ(labels(k)[10], "Q");  // variable, shifted
}

TEST_F(keyboard_test, editing_by_key_sequences) {
  struct row {
    keyboard::keyboard_kind kind;
    std::vector<std::string> presses;
    std::string text;
    int last;
  } rows[] = {
      {keyboard::variable, {"7"}, "", 0},  // a name never starts with a digit
      {keyboard::variable, {"a", "7"}, "a7", 1},
      {keyboard::variable, {"_", "1"}, "_1", 1},
      {keyboard::iPhone, {"A", "", "B"}, "A B", 1},  // space: one blank
      {keyboard::iPhone, {"A", "B", "clear"}, "", 1},
      {keyboard::iPhone, {"A", "B", "del"}, "A", 1},
      {keyboard::iPhone, {"del"}, "", 1},
      {keyboard::QWERTY, {"'", "shift", "\""}, "'\"", 1},
      {keyboard::QWERTY, {"1", "shift", "!", "shift", "`", "Q"}, "1!`Q", 1},
  };
  for (const row& r : rows) {
    keyboard k;
    k.kind = r.kind;
    int last = -1;
    for (const std::string& p : r.presses) last = press(k, p);
    EXPECT_EQ(k.value.value(), r.text);
    EXPECT_EQ(last, r.last);
    EXPECT_EQ(result(k), r.text);
  }
}

// Keys at their rows and units: u = W / 15 or W / 11, v = H / 6.
TEST_F(keyboard_test, keys_in_their_bands_and_units) {
  keyboard k;
  k.kind = keyboard::QWERTY;
  k.width = 1.5f;
  k.height = 0.6f;
  const float u = 0.1f, v = 0.1f;
  std::vector<text_button*> b = keys(k);
  std::vector<pw::test::panel_part> p = pw::test::panel_parts(k.keys());
  ASSERT_EQ(p.size(), 55u);
  // "`" at row 0, column 0; "Q" at row 1, column 1; "/" at row 3, column 10
  EXPECT_NEAR(p[0].x, u / 2 - 0.75f, 1e-6f);
  EXPECT_NEAR(p[0].y, 0.3f - 1.5f * v, 1e-6f);
  EXPECT_NEAR(p[13].x, u / 2 - 0.75f + u + u / 2, 1e-6f);
  EXPECT_NEAR(p[46].x, u / 2 - 0.75f + 10 * u + 3 * u / 2, 1e-6f);
  EXPECT_NEAR(p[46].y, 0.3f - 4.5f * v, 1e-6f);
  EXPECT_NEAR(b[0]->width.value(), u, 1e-6f);
  EXPECT_NEAR(b[0]->height.value(), v, 1e-6f);
  // del 13 to 15 in row 0, ok 10.5 to 15 in row 4
  EXPECT_EQ(label(b[47]), "del");
  EXPECT_NEAR(p[47].x, -0.75f + 14 * u, 1e-6f);
  EXPECT_NEAR(b[47]->width.value(), 2 * u, 1e-6f);
  EXPECT_EQ(label(b[53]), "ok");
  EXPECT_NEAR(p[53].x, -0.75f + 12.75f * u, 1e-6f);
  EXPECT_NEAR(p[53].y, 0.3f - 5.5f * v, 1e-6f);
  EXPECT_NEAR(b[53]->width.value(), 4.5f * u, 1e-6f);
  // the result line across the top band
  EXPECT_NEAR(p[54].y, 0.3f - v / 2, 1e-6f);
  const tarn::sg::text* t = p[54].widget;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(p[54].button, nullptr);
  EXPECT_NEAR(t->width.value(), 1.5f, 1e-6f);
  EXPECT_EQ(t->hjust.value(), kolm::sg::left);
  EXPECT_EQ(t->font.value(), "arialbd.ttf");
  // every key: the panel's colours and fit
  k.back_color = kolm::colorf(0, 1, 0);
  k.front_color = kolm::colorf(1, 0, 0);
  for (text_button* key : keys(k)) {
    EXPECT_EQ(key->back_color.value(), kolm::colorf(0, 1, 0));
    EXPECT_EQ(key->color.value(), kolm::colorf(1, 0, 0));
    EXPECT_EQ(key->hjust.value(), kolm::sg::center);
    EXPECT_EQ(key->front_face.value(), kolm::sg::cw);
    EXPECT_TRUE(key->scale_to_fit.value());
  }
}

TEST_F(keyboard_test, ok_key_carries_the_callbacks_of_its_rebuild) {
  std::vector<std::string> log;
  keyboard k;
  EXPECT_EQ(run(*find(k, "ok")), 0);  // no callback: nothing to run
  k.cbks.add(new logging(log, "first"));
  k.cbks.add(new logging(log, "second"));
  k.value.touch();  // the owner marks the panel for rebuilding
  run(*find(k, "ok"));
  EXPECT_EQ(log, strings({"first", "second"}));
  // added after the last rebuild: not on the ok key until the next one
  k.cbks.add(new logging(log, "third"));
  log.clear();
  run(*find(k, "ok"));
  EXPECT_EQ(log, strings({"first", "second"}));
  k.value = "x";
  log.clear();
  run(*find(k, "ok"));
  EXPECT_EQ(log, strings({"first", "second", "third"}));
}

TEST_F(keyboard_test, copy_keeps_modes_text_and_callbacks_and_builds_its_own_keys) {
  std::vector<std::string> log;
  keyboard k;
  k.kind = keyboard::QWERTY;
  k.shift = true;
  k.value = "ab";
  k.cbks.add(new logging(log, "owner"));
  keys(k);
  std::unique_ptr<kolm::sg::node> n(k.copy());
  keyboard& c = *static_cast<keyboard*>(n->cast(keyboard::s_class()));
  EXPECT_TRUE(c.touched());
  EXPECT_TRUE(c.keys().children().empty());
  EXPECT_EQ(c.kind.value(), keyboard::QWERTY);
  EXPECT_TRUE(c.shift.value());
  EXPECT_EQ(labels(c)[13], "q");
  press(c, "q");
  EXPECT_EQ(c.value.value(), "abq");
  EXPECT_EQ(k.value.value(), "ab");  // the copy's keys refer to the copy
  run(*find(c, "ok"));
  EXPECT_EQ(log, strings({"owner"}));
}

// A work queued from a key outlives the key: the rebuild that its own press
// causes deletes the key, and the work still edits the keyboard.
TEST_F(keyboard_test, queued_key_callbacks_find_their_keyboard_after_the_rebuild) {
  keyboard k;
  text_button* q = find(k, "Q");
  ASSERT_NE(q, nullptr);
  std::vector<kolm::sg::cbk*> queued;
  for (int i = 0; i < 3; i++) queued.push_back(q->cbks.callbacks()[0]->copy());
  EXPECT_EQ(queued[0]->action(), 1);
  keys(k);  // q is gone
  EXPECT_EQ(queued[1]->action(), 1);
  k.kind = keyboard::QWERTY;
  keys(k);
  EXPECT_EQ(queued[2]->action(), 1);
  EXPECT_EQ(k.value.value(), "QQQ");
  for (kolm::sg::cbk* c : queued) delete c;
}

// Thousands of presses: the text stops growing at its bound and the result
// line shows a bounded tail ending with the last character typed.
TEST_F(keyboard_test, long_typing_stays_bounded) {
  keyboard k;
  k.kind = keyboard::variable;
  text_button* a = find(k, "a");
  ASSERT_NE(a, nullptr);
  kolm::sg::cbk* key_a = a->cbks.callbacks()[0]->copy();
  keyboard::button_cbk key_b(k, "b");
  for (int i = 0; i < 5000; i++) {
    (i % 2 ? key_b : *key_a).action();
    if (i % 500 == 0) keys(k);
  }
  delete key_a;
  EXPECT_EQ(k.value.value().size(), keyboard::max_value_size);
  EXPECT_EQ(key_b.action(), 0);  // refused at the bound
  keyboard::button_cbk del(k, "del");
  EXPECT_EQ(del.action(), 1);
  EXPECT_EQ(key_b.action(), 1);
  const std::string shown = result(k);
  EXPECT_EQ(shown, kolm::sg::result_line_text(k.value.value()));
  EXPECT_LE(shown.size(), kolm::sg::result_line_max());
  EXPECT_EQ(shown.back(), 'b');
}
