#ifndef KOLM_SG_HERSHEY_HPP
#define KOLM_SG_HERSHEY_HPP

// Built-in Hershey stroke-font glyphs: the packed tables (generated into
// sg/hershey_tables.cpp by tools/hershey_tables.py) and their readers.

namespace kolm {
namespace hershey {

// Room callers give to the glyph outputs: points (x and y lists) and
// polyline counts. Every glyph of the tables fits.
enum { point_room = 160, polyline_room = 32 };

// 210 slot entries (two sets of 105), 1-based word indices into hx/hy.
const int* hs();
// Parallel words of five 6-bit values each.
const int* hx();
const int* hy();
unsigned hs_size();
unsigned hxy_size();

// Lookup kinds of extract.
enum { kind_letter = 1, kind_digit = 2, kind_punctuation = 3, kind_special = 4, kind_greek = 5 };

// The glyph of a key as polylines at a size: x from the left bound, y up from
// the baseline (special symbols stand on y = 0 and span the size).
void extract(int kind, int set, char key, float size, int& polylines, int* counts, float* xs, float* ys,
             float& advance);
void latin_char_points(char c, float size, int& polylines, int* counts, float* xs, float* ys, float& advance);
void greek_char_points(char c, float size, int& polylines, int* counts, float* xs, float* ys, float& advance);

}  // namespace hershey
}  // namespace kolm

#endif
