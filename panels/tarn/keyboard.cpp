/*
 * Turns constant layout tables into keys and applies a pressed key to the keyboard's fields.
 * update_sg takes the table for kind, places character keys by row and column and special keys by
 * their span, and gives the editing keys a text that may differ from the label shown.
 * key_cbk<keyboard>::action compares that text with the special names first and otherwise appends
 * it to value. It assigns fields and builds nothing, so the pressed key stays in m_sep until a
 * later traversal.
 */
#include "panels/tarn/keyboard.hpp"

#include <vector>

#include "panels/input_panel.hpp"
#include "panels/tarn/panel_keys.hpp"
#include "sg/search_action.hpp"
#include "widgets/base_button.hpp"
#include "widgets/tarn/text_button.hpp"

namespace tarn {
namespace sg {

namespace {

// A character key: its row and column and its labels (two, or four in the
// compact layout).
struct char_key {
  unsigned int row;
  unsigned int col;
  // A table row with two labels leaves the last two pointers null, so indexes 2 and 3 may be read
  // only for the compact table, which fills all four.
  const char* labels[4];
};

// Letters have the capital first, so this layout types "Q" until shift is on; variable_keys has
// them the other way round. "Z" at row 3, column 1 starts 1 + 3/2 = 2.5 units from the left, just
// where the left shift ends.
const char_key qwerty_keys[] = {
    {0, 0, {"`", "~"}},   {0, 1, {"1", "!"}},   {0, 2, {"2", "@"}},  {0, 3, {"3", "#"}},  {0, 4, {"4", "$"}},
    {0, 5, {"5", "%"}},   {0, 6, {"6", "^"}},   {0, 7, {"7", "&"}},  {0, 8, {"8", "*"}},  {0, 9, {"9", "("}},
    {0, 10, {"0", ")"}},  {0, 11, {"-", "_"}},  {0, 12, {"=", "+"}}, {1, 1, {"Q", "q"}},  {1, 2, {"W", "w"}},
    {1, 3, {"E", "e"}},   {1, 4, {"R", "r"}},   {1, 5, {"T", "t"}},  {1, 6, {"Y", "y"}},  {1, 7, {"U", "u"}},
    {1, 8, {"I", "i"}},   {1, 9, {"O", "o"}},   {1, 10, {"P", "p"}}, {1, 11, {"[", "{"}}, {1, 12, {"]", "}"}},
    {1, 13, {"\\", "|"}}, {2, 1, {"A", "a"}},   {2, 2, {"S", "s"}},  {2, 3, {"D", "d"}},  {2, 4, {"F", "f"}},
    {2, 5, {"G", "g"}},   {2, 6, {"H", "h"}},   {2, 7, {"J", "j"}},  {2, 8, {"K", "k"}},  {2, 9, {"L", "l"}},
    {2, 10, {";", ":"}},  {2, 11, {"'", "\""}}, {3, 1, {"Z", "z"}},  {3, 2, {"X", "x"}},  {3, 3, {"C", "c"}},
    {3, 4, {"V", "v"}},   {3, 5, {"B", "b"}},   {3, 6, {"N", "n"}},  {3, 7, {"M", "m"}},  {3, 8, {",", "<"}},
    {3, 9, {".", ">"}},   {3, 10, {"/", "?"}},
};

// Labels are plain, shifted, first symbol page, second symbol page; "none" leaves the place blank
// on that page.
const char_key iphone_keys[] = {
    {0, 0, {"Q", "q", "1", "["}},       {0, 1, {"W", "w", "2", "]"}},       {0, 2, {"E", "e", "3", "{"}},
    {0, 3, {"R", "r", "4", "}"}},       {0, 4, {"T", "t", "5", "#"}},       {0, 5, {"Y", "y", "6", "%"}},
    {0, 6, {"U", "u", "7", "^"}},       {0, 7, {"I", "i", "8", "*"}},       {0, 8, {"O", "o", "9", "+"}},
    {0, 9, {"P", "p", "0", "="}},       {1, 0, {"A", "a", "-", "_"}},       {1, 1, {"S", "s", "/", "\\"}},
    {1, 2, {"D", "d", ":", "|"}},       {1, 3, {"F", "f", ";", "~"}},       {1, 4, {"G", "g", "(", "<"}},
    {1, 5, {"H", "h", ")", ">"}},       {1, 6, {"J", "j", "$", "none"}},    {1, 7, {"K", "k", "&", "none"}},
    {1, 8, {"L", "l", "@", "none"}},    {2, 0, {"Z", "z", "none", "none"}}, {2, 1, {"X", "x", "none", "none"}},
    {2, 2, {"C", "c", ".", "."}},       {2, 3, {"V", "v", ",", ","}},       {2, 4, {"B", "b", "?", "?"}},
    {2, 5, {"N", "n", "!", "!"}},       {2, 6, {"M", "m", "'", "'"}},       {2, 7, {",", "!", "\"", "\""}},
    {2, 8, {".", "?", "none", "none"}},
};

const char_key variable_keys[] = {
    {0, 0, {"1", "1"}}, {0, 1, {"2", "2"}}, {0, 2, {"3", "3"}}, {0, 3, {"4", "4"}}, {0, 4, {"5", "5"}},
    {0, 5, {"6", "6"}}, {0, 6, {"7", "7"}}, {0, 7, {"8", "8"}}, {0, 8, {"9", "9"}}, {0, 9, {"0", "0"}},
    {1, 0, {"q", "Q"}}, {1, 1, {"w", "W"}}, {1, 2, {"e", "E"}}, {1, 3, {"r", "R"}}, {1, 4, {"t", "T"}},
    {1, 5, {"y", "Y"}}, {1, 6, {"u", "U"}}, {1, 7, {"i", "I"}}, {1, 8, {"o", "O"}}, {1, 9, {"p", "P"}},
    {2, 0, {"a", "A"}}, {2, 1, {"s", "S"}}, {2, 2, {"d", "D"}}, {2, 3, {"f", "F"}}, {2, 4, {"g", "G"}},
    {2, 5, {"h", "H"}}, {2, 6, {"j", "J"}}, {2, 7, {"k", "K"}}, {2, 8, {"l", "L"}}, {3, 0, {"z", "Z"}},
    {3, 1, {"x", "X"}}, {3, 2, {"c", "C"}}, {3, 3, {"v", "V"}}, {3, 4, {"b", "B"}}, {3, 5, {"n", "N"}},
    {3, 6, {"m", "M"}}, {3, 7, {"_", "_"}},
};

// A special key: its row and its span in units from the panel's left edge.
struct span {
  unsigned int row;
  float from;
  float to;
};

// del, lshift, rshift, space, lother, rother, clear, kind, ok; a row above 4
// marks a key the layout does not have
struct layout {
  const char_key* keys;
  std::size_t count;
  // The panel's width counted in character keys, so one key is W / units wide.
  float units;
  // Indexed by the enum special, so the two orders must change together.
  span specials[9];
};

const span none_span = {9, 0, 0};

// Indexed by keyboard_kind, so the entries must stay in the order QWERTY, iPhone, variable.
const layout layouts[] = {
    {qwerty_keys,
     sizeof(qwerty_keys) / sizeof(qwerty_keys[0]),
     15,
     {{0, 13, 15},
      {3, 0, 2.5f},
      {3, 12.5f, 15},
      {4, 4.5f, 9.5f},
      none_span,
      none_span,
      {4, 0, 2.5f},
      {4, 2.5f, 4.5f},
      {4, 10.5f, 15}}},
    {iphone_keys,
     sizeof(iphone_keys) / sizeof(iphone_keys[0]),
     11,
     {{0, 10, 11}, {2, 0, 1}, {2, 10, 11}, {3, 3, 8}, {3, 0, 3}, {3, 8, 11}, {4, 0, 1.5f}, {4, 1.5f, 3}, {4, 8, 11}}},
    {variable_keys,
     sizeof(variable_keys) / sizeof(variable_keys[0]),
     11,
     {{0, 10, 11},
      {3, 0, 1.5f},
      {3, 9.5f, 11},
      {4, 3.5f, 8.5f},
      none_span,
      none_span,
      {4, 0, 2},
      {4, 2, 3.5f},
      {4, 8.5f, 11}}},
};

enum special { k_del, k_lshift, k_rshift, k_space, k_lother, k_rother, k_clear, k_kind, k_ok };

// the label a key shows: its symbol pages only in the compact layout
const char* label_of(const char_key& a_key, bool a_compact, bool a_shift, bool a_other, bool a_other2) {
  // Shift has no effect on the symbol pages: the "Q" key gives "1" with other on, and "[" once
  // other2 is on as well.
  if (a_compact && a_other) return a_key.labels[a_other2 ? 3 : 2];
  return a_key.labels[a_shift ? 1 : 0];
}

const std::string& s_abc() {
  static const std::string s("ABC");
  return s;
}
const std::string& s_123() {
  static const std::string s("123");
  return s;
}

}  // namespace

// The names from here to s_space also serve as callback texts. They are longer than one character,
// so they cannot be mistaken for a typed label.
const std::string& keyboard::s_kind() {
  static const std::string s("kind");
  return s;
}
const std::string& keyboard::s_shift() {
  static const std::string s("shift");
  return s;
}
const std::string& keyboard::s_other() {
  static const std::string s(".?123");
  return s;
}
const std::string& keyboard::s_other2() {
  static const std::string s("#+=");
  return s;
}
const std::string& keyboard::s_clear() {
  static const std::string s("clear");
  return s;
}
const std::string& keyboard::s_del() {
  static const std::string s("del");
  return s;
}
const std::string& keyboard::s_space() {
  static const std::string s("space");
  return s;
}
const std::string& keyboard::s_enter() {
  static const std::string s("ok");
  return s;
}
const std::string& keyboard::s_none() {
  static const std::string s("none");
  return s;
}

void keyboard::fit(float a_width, float a_height) {
  take_share(a_width, a_height, 0.98f, 0.5f);
  text_height_factor = 0.5f;
}

void keyboard::create_key(const std::string& a_label, const std::string* a_cbk_text, float a_x, float a_y,
                          float a_width) {
  // Six equal rows: the result line, then key rows 0 to 4.
  const float h = height.value() / 6.0f;
  if (!a_cbk_text) {
    add_ok_key(a_x, a_y, a_width, h, a_label);
    return;
  }
  text_button& b = add_key(a_x, a_y, a_width, h, a_label);
  // add_key adds no string for an empty label, so the line is added here.
  if (a_label.empty()) b.strings.add(a_label);  // the space key: one empty line
  b.cbks.add(new button_cbk(*this, *a_cbk_text));
}

void keyboard::update_sg() {
  m_sep.clear();
  const float W = width.value();
  const float H = height.value();
  // Written as negated tests so that a NaN size is turned away too. The old keys are already
  // cleared, so an unusable size leaves the panel empty.
  if (!(W > 0.0f) || !(H > 0.0f)) return;
  const int k = static_cast<int>(kind.value());
  // Keeps the index within layouts if kind holds a value outside the enum.
  if (k < QWERTY || k > variable) return;
  const layout& lay = layouts[k];
  const bool compact = k == iPhone;
  const float v = H / 6.0f;
  const float u = W / lay.units;
  // Centre of a key row, below the result line. With H = 6, v is 1: row 0 lies at 1.5 and row 4 at
  // -2.5, its lower edge on the panel's at -3.
  auto row_y = [&](unsigned int r) { return H / 2.0f - 1.5f * v - static_cast<float>(r) * v; };

  for (std::size_t i = 0; i < lay.count; ++i) {
    const char_key& key = lay.keys[i];
    const std::string text_label(label_of(key, compact, shift.value(), other.value(), other2.value()));
    if (text_label == s_none()) {
      // nothing drawn or picked in its place
      m_sep.emplace<kolm::sg::separator>();
      continue;
    }
    // Each row is shifted half a key further right than the one above. With W = 11 in the compact
    // layout, u is 1 and "A" (row 1, column 0) is centred at 0.5 - 5.5 + 0 + 0.5 = -4.5.
    const float x = u / 2.0f - W / 2.0f + static_cast<float>(key.col) * u + static_cast<float>(key.row) * u / 2.0f;
    create_key(text_label, &text_label, x, row_y(key.row), u);
  }

  auto add_special = [&](special which, const std::string& a_label, const std::string* a_cbk_text) {
    const span& s = lay.specials[which];
    if (s.row > 4) return;
    // The middle of the span. The QWERTY ok key runs from 10.5 to 15; with W = 15 it is centred at
    // -7.5 + 12.75 = 5.25 and is 4.5 wide, ending at the right edge, 7.5.
    const float x = -W / 2.0f + (s.from + s.to) * u / 2.0f;
    create_key(a_label, a_cbk_text, x, row_y(s.row), (s.to - s.from) * u);
  };

  const std::string empty;
  const std::string* shift_text = &s_shift();
  const std::string* shift_label = &s_shift();
  // On the symbol pages the shift keys switch between the two pages instead. The text stays
  // s_other2 for action to match, while the label names the page the key leads to.
  if (compact && other.value()) {
    shift_text = &s_other2();
    shift_label = other2.value() ? &s_123() : &s_other2();
  }
  add_special(k_del, s_del(), &s_del());
  add_special(k_lshift, *shift_label, shift_text);
  add_special(k_rshift, *shift_label, shift_text);
  add_special(k_space, empty, &s_space());
  if (compact) {
    const std::string& other_label = other.value() ? s_abc() : s_other();
    add_special(k_lother, other_label, &s_other());
    add_special(k_rother, other_label, &s_other());
  }
  add_special(k_clear, s_clear(), &s_clear());
  add_special(k_kind, s_kind(), &s_kind());
  add_special(k_ok, s_enter(), nullptr);

  add_result_line(0.0f, H / 2.0f - v / 2.0f, W, v, value.value());
}

template <>
int key_cbk<keyboard>::action() {
  keyboard& k = *panel;
  if (label == keyboard::s_kind()) {
    switch (k.kind.value()) {
      case keyboard::QWERTY: k.kind = keyboard::iPhone; break;
      case keyboard::iPhone: k.kind = keyboard::variable; break;
      case keyboard::variable: k.kind = keyboard::QWERTY; break;
      default: break;
    }
    // Marks kind touched even when the switch assigned nothing.
    k.kind.touch();
    return 1;
  }
  if (label == keyboard::s_shift()) {
    // Shift stays on until it is pressed again; typing a character does not reset it.
    k.shift = !k.shift.value();
    return 1;
  }
  if (label == keyboard::s_other()) {
    // other2 and shift keep their values, so coming back to the symbols shows the page last used.
    k.other = !k.other.value();
    return 1;
  }
  if (label == keyboard::s_other2()) {
    k.other2 = !k.other2.value();
    return 1;
  }
  // Edits are made on a copy, so a refused key returns with value neither changed nor assigned.
  std::string s = k.value.value();
  if (label == keyboard::s_clear()) {
    s.clear();
  } else if (label == keyboard::s_del()) {
    // Removes one byte, which undoes one typed key, since the labels typed are single bytes.
    if (!s.empty()) s.erase(s.size() - 1);
  } else if (label == keyboard::s_space()) {
    if (s.size() >= keyboard::max_value_size) return 0;
    s += " ";
  } else {
    // In this layout a text cannot begin with a typed digit: "7" is refused on an empty value but
    // accepted after "a".
    if (k.kind.value() == keyboard::variable && s.empty() && label.size() == 1 && label[0] >= '0' && label[0] <= '9') {
      return 0;
    }
    // At 1023 bytes one more character still fits; at 1024 it is refused.
    if (s.size() + label.size() > keyboard::max_value_size) return 0;
    s += label;
  }
  k.value = s;
  return 1;
}

}  // namespace sg
}  // namespace tarn
