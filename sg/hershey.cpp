/*
 * Turns a character into the polylines of its stroke glyph, scaled to a size. The latin and greek
 * functions choose a kind, a set and a key; slot_of maps kind and key to a slot; extract follows
 * that slot to the packed words, which reader unpacks one x, y pair at a time. Output arrays are
 * filled from their start, so callers must provide the full room.
 */
#include "sg/hershey.hpp"

namespace kolm {
namespace hershey {

namespace {

// Slots count from 1 to 105: 1 is zero and the usual fallback, 2 to 10 the other digits, 11 to 36
// letters, 37 to 60 greek, 61 to 96 special and 97 to 105 punctuation. The letter C gives 11 + 2 =
// 13.
int slot_of(int kind, char key) {
  switch (kind) {
    case kind_letter:
      if (key >= 'A' && key <= 'Z') return 11 + (key - 'A');
      return 1;
    case kind_digit:
      if (key >= '1' && key <= '9') return 2 + (key - '1');
      return 1;
    case kind_punctuation: {
      static const char marks[] = ".,/()-+=*";
      for (int i = 0; marks[i]; i++)
        if (marks[i] == key) return 97 + i;
      return 1;
    }
    case kind_special:
      if (key >= '0' && key <= '9') return 87 + (key - '0');
      if (key >= 'A' && key <= 'Z') return 61 + (key - 'A');
      return 1;
    case kind_greek: {
      //                              A   B   C   D   E   F   G   H   I   J   K   L   M
      static const int greek[26] = {37, 38, 43, 40, 41, 57, 39, 58, 45, 45, 46, 47, 48,
                                    // N   O   P   Q   R   S   T   U   V   W   X   Y   Z
                                    49, 51, 52, 44, 53, 54, 55, 56, 58, 60, 50, 59, 42};
      if (key >= 'A' && key <= 'Z') return greek[key - 'A'];
      return 37;
    }
    default: return 1;
  }
}

// Reads the 6-bit values of a glyph one after the other.
class reader {
 public:
  explicit reader(int first_word) : word_(first_word - 1), part_(0) {}
  void next(int& x, int& y) {
    unsigned wx = static_cast<unsigned>(hx()[word_]);
    unsigned wy = static_cast<unsigned>(hy()[word_]);
    // Values are packed from the low bits up, so part_ 2 is found by shifting 12 bits.
    x = static_cast<int>((wx >> (6 * part_)) & 63u);
    y = static_cast<int>((wy >> (6 * part_)) & 63u);
    if (++part_ == 5) {
      part_ = 0;
      word_++;
    }
  }

 private:
  int word_;
  int part_;
};

void no_glyph(int& polylines, float& advance, float adv) {
  polylines = 0;
  advance = adv;
}

}  // namespace

void extract(int kind, int set, char key, float size, int& polylines, int* counts, float* xs, float* ys,
             float& advance) {
  int slot = slot_of(kind, key);
  if (set != 2) set = 1;
  // Set 2 follows the 105 entries of set 1: its slot 13 is at index 105 + 12 = 117.
  int first = hs()[(set - 1) * 105 + (slot - 1)];

  // Stored y grows downwards with an offset of 32. A stored 41 gives 9 - 9 = 0, the baseline, and
  // a stored 20 gives 9 + 12 = 21, the full size.
  float ref = 9, divisor = 21;
  // Special symbols are scaled by their own height, so a first pass must find the extent before
  // any point can be placed.
  if (kind == kind_special) {
    reader scan(first);
    int x, y;
    scan.next(x, y);  // left bound
    int ymax = -1000, ymin = 1000;
    for (;;) {
      scan.next(x, y);
      if (x == 63) {
        if (y == 63) break;
        continue;
      }
      int yc = y - 32;
      if (yc > ymax) ymax = yc;
      if (yc < ymin) ymin = yc;
    }
    if (ymax >= ymin) {
      ref = static_cast<float>(ymax);
      if (ymax - ymin > 0) divisor = static_cast<float>(ymax - ymin);
    }
  }

  // Tiny, zero and negative sizes all become 0.25.
  if (size < 0.001f) size = 0.25f;
  float m = size / divisor;

  reader rd(first);
  int x, y;
  rd.next(x, y);
  int left = x;
  polylines = 0;
  int count = 0, points = 0;
  float xmax = 0;
  for (;;) {
    rd.next(x, y);
    // An x of 63 is a marker, not a coordinate: it closes the polyline, and a y of 63 with it ends
    // the glyph.
    if (x == 63) {
      if (polylines < polyline_room) counts[polylines++] = count;
      count = 0;
      if (y == 63) break;
      continue;
    }
    if (points >= point_room) continue;  // the tables never get here
    float px = m * static_cast<float>(x - left);
    float py = m * (ref - static_cast<float>(y - 32));
    xs[points] = px;
    ys[points] = py;
    points++;
    count++;
    if (px > xmax) xmax = px;
  }
  // The advance is the rightmost x drawn, with no gap added.
  advance = xmax;
}

void latin_char_points(char c, float size, int& polylines, int* counts, float* xs, float* ys, float& advance) {
  if (c == ' ') return no_glyph(polylines, advance, 0.5f * size);
  if (c == '_') {
    polylines = 1;
    counts[0] = 2;
    xs[0] = 0;
    ys[0] = 0;
    xs[1] = size;
    ys[1] = 0;
    advance = size;
    return;
  }
  if (c >= 'A' && c <= 'Z') return extract(kind_letter, 1, c, size, polylines, counts, xs, ys, advance);
  if (c >= 'a' && c <= 'z')
    return extract(kind_letter, 2, static_cast<char>(c - 'a' + 'A'), size, polylines, counts, xs, ys, advance);
  if (c >= '0' && c <= '9') return extract(kind_digit, 1, c, size, polylines, counts, xs, ys, advance);
  switch (c) {
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case '=': return extract(kind_punctuation, 1, c, size, polylines, counts, xs, ys, advance);
    default: break;
  }
  static const char from[] = "!#$%&:;<>?[]{}";
  static const char keys[] = "EFDYWJKLGHMNPQ";
  // The two strings run in parallel: '?' at index 9 takes key H, which is slot 61 + 7 = 68.
  for (int i = 0; from[i]; i++)
    if (from[i] == c) return extract(kind_special, 1, keys[i], size, polylines, counts, xs, ys, advance);
  no_glyph(polylines, advance, size);
}

void greek_char_points(char c, float size, int& polylines, int* counts, float* xs, float* ys, float& advance) {
  if (c >= 'A' && c <= 'Z') return extract(kind_greek, 1, c, size, polylines, counts, xs, ys, advance);
  if (c >= 'a' && c <= 'z')
    return extract(kind_greek, 2, static_cast<char>(c - 'a' + 'A'), size, polylines, counts, xs, ys, advance);
  latin_char_points(c, size, polylines, counts, xs, ys, advance);
}

}  // namespace hershey
}  // namespace kolm
