/*
 * Fills a colour table in one constructor, in passes whose order matters. The fixed colours go in
 * first, because the dark and bright variants read entries 1 to 50 back from the table, and the
 * shades read entries 2 to 7. Both passes turn a stored colour into hue, lightness and saturation,
 * scale the lightness alone and convert back. The hue ramp and the colour wheel read no stored
 * entry; the wheel expands byte triples, some computed from a two-value pattern and some listed in
 * arrays. Every colour is stored through new_TColor.
 */
#include "style/style_ROOT_colormap.hpp"

#include <cstddef>

namespace kolm {
namespace sg {

namespace {

// A NaN comes back unchanged, since both comparisons are false for it.
double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Hue comes out in degrees from 0 to 360, lightness and saturation from 0 to 1, which are the
// ranges hls_to_rgb takes back. Inputs outside 0 to 1 are clamped first.
void rgb_to_hls(double a_r, double a_g, double a_b, double& a_h, double& a_l, double& a_s) {
  const double r = clamp01(a_r), g = clamp01(a_g), b = clamp01(a_b);
  double max = r, min = r;
  if (g > max) max = g;
  if (b > max) max = b;
  if (g < min) min = g;
  if (b < min) min = b;
  a_l = (max + min) / 2;
  // A grey has no hue, and the divisions by max - min below would be divisions by zero, so it
  // leaves here with hue and saturation 0.
  if (max == min) {
    a_h = 0;
    a_s = 0;
    return;
  }
  const double d = max - min;
  const double rn = (max - r) / d, gn = (max - g) / d, bn = (max - b) / d;
  // Neither divisor can be 0: max is above min here, so max + min is above 0 and, with max at most
  // 1, also below 2.
  a_s = a_l < 0.5 ? d / (max + min) : d / (2 - max - min);
  // max is a copy of one of the three, so the exact comparison finds it. On a tie the first
  // matching branch wins and the other would give the same hue: yellow (1, 1, 0) gives 420 here,
  // 60 after the wrap, and the green formula gives 60 directly.
  if (r == max)
    a_h = 60 * (6 + bn - gn);
  else if (g == max)
    a_h = 60 * (2 + rn - bn);
  else
    a_h = 60 * (4 + gn - rn);
  // Only the red branch can pass 360. Pure red gives exactly 360 and stays there; hls_to_rgb
  // yields the same colour for 360 as for 0.
  if (a_h > 360) a_h -= 360;
}

// One component as a function of its shifted hue: it climbs from rm1 to rm2 over 0 to 60, stays at
// rm2 up to 180, falls back by 240 and stays at rm1 for the rest of the circle.
double hls_value(double rm1, double rm2, double x) {
  // One wrap is enough: the caller's hue lies in 0 to 360 and is shifted by at most 120 either
  // way, so x starts between -120 and 480.
  if (x > 360)
    x -= 360;
  else if (x < 0)
    x += 360;
  if (x < 60) return rm1 + (rm2 - rm1) * x / 60;
  if (x < 180) return rm2;
  if (x < 240) return rm1 + (rm2 - rm1) * (240 - x) / 60;
  return rm1;
}

void hls_to_rgb(double a_h, double a_l, double a_s, double& a_r, double& a_g, double& a_b) {
  const double l = clamp01(a_l), s = clamp01(a_s);
  const double h = a_h < 0 ? 0 : (a_h > 360 ? 360 : a_h);
  // rm2 is the largest component of the result and rm1 the smallest, and their mean is the
  // lightness. With l 0.35 and s 1 they are 0.7 and 0.
  const double rm2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double rm1 = 2 * l - rm2;
  if (s == 0) {
    a_r = a_g = a_b = l;
    return;
  }
  // The three components read the same curve 120 degrees apart. For hue 60, red reads it at 180
  // and green at 60, both giving rm2, while blue reads it at -60, wrapped to 300, and gets rm1: a
  // yellow.
  a_r = hls_value(rm1, rm2, h + 120);
  a_g = hls_value(rm1, rm2, h);
  a_b = hls_value(rm1, rm2, h - 120);
}

// Components here are fractions from 0 to 1, unlike the bytes of the wheel arrays.
struct fixed_color {
  const char* name;
  double r, g, b;
};

// The position in the array is the colour's index in the table. Inserting or moving a row
// renumbers the colours after it and changes which ones the variant and shade passes start from.
const fixed_color s_fixed[51] = {{"background", 1, 1, 1},
                                 {"black", 0, 0, 0},
                                 {"red", 1, 0, 0},
                                 {"green", 0, 1, 0},
                                 {"blue", 0, 0, 1},
                                 {"yellow", 1, 1, 0},
                                 {"magenta", 1, 0, 1},
                                 {"cyan", 0, 1, 1},
                                 {"Color8", 0.35, 0.83, 0.33},
                                 {"Color9", 0.35, 0.33, 0.85},
                                 {"white", 0.999, 0.999, 0.999},
                                 {"editcol", 0.754, 0.715, 0.676},
                                 {"grey12", 0.3, 0.3, 0.3},
                                 {"grey13", 0.4, 0.4, 0.4},
                                 {"grey14", 0.5, 0.5, 0.5},
                                 {"grey15", 0.6, 0.6, 0.6},
                                 {"grey16", 0.7, 0.7, 0.7},
                                 {"grey17", 0.8, 0.8, 0.8},
                                 {"grey18", 0.9, 0.9, 0.9},
                                 {"grey19", 0.95, 0.95, 0.95},
                                 {"Color20", 0.8, 0.78, 0.67},
                                 {"Color21", 0.8, 0.78, 0.67},
                                 {"Color22", 0.76, 0.75, 0.66},
                                 {"Color23", 0.73, 0.71, 0.64},
                                 {"Color24", 0.7, 0.65, 0.59},
                                 {"Color25", 0.72, 0.64, 0.61},
                                 {"Color26", 0.68, 0.6, 0.55},
                                 {"Color27", 0.61, 0.56, 0.51},
                                 {"Color28", 0.53, 0.4, 0.34},
                                 {"Color29", 0.69, 0.81, 0.78},
                                 {"Color30", 0.52, 0.76, 0.64},
                                 {"Color31", 0.54, 0.66, 0.63},
                                 {"Color32", 0.51, 0.62, 0.55},
                                 {"Color33", 0.68, 0.74, 0.78},
                                 {"Color34", 0.48, 0.56, 0.6},
                                 {"Color35", 0.46, 0.54, 0.57},
                                 {"Color36", 0.41, 0.51, 0.59},
                                 {"Color37", 0.43, 0.48, 0.52},
                                 {"Color38", 0.49, 0.6, 0.82},
                                 {"Color39", 0.5, 0.5, 0.61},
                                 {"Color40", 0.67, 0.65, 0.75},
                                 {"Color41", 0.83, 0.81, 0.53},
                                 {"Color42", 0.87, 0.73, 0.53},
                                 {"Color43", 0.74, 0.62, 0.51},
                                 {"Color44", 0.78, 0.6, 0.49},
                                 {"Color45", 0.75, 0.51, 0.47},
                                 {"Color46", 0.81, 0.37, 0.38},
                                 {"Color47", 0.67, 0.56, 0.58},
                                 {"Color48", 0.65, 0.47, 0.48},
                                 {"Color49", 0.58, 0.41, 0.44},
                                 {"Color50", 0.83, 0.35, 0.33}};

// Twenty red, green, blue triples in index order. The tenth falls on the family's offset and takes
// the bare name, so the order of the triples fixes both index and name; the five arrays below are
// laid out the same way.
const unsigned char s_orange[60] = {255, 204, 153, 204, 153, 102, 153, 102, 51, 153, 102, 0, 204, 153, 51,
                                    255, 204, 102, 255, 153, 0,   255, 204, 51, 204, 153, 0, 255, 204, 0,
                                    255, 153, 51,  204, 102, 0,   102, 51,  0,  153, 51,  0, 204, 102, 51,
                                    255, 153, 102, 255, 102, 0,   255, 102, 51, 204, 51,  0, 255, 51,  0};
const unsigned char s_spring[60] = {153, 255, 51,  102, 204, 0,   51,  102, 0,  51,  153, 0, 102, 204, 51,
                                    153, 255, 102, 102, 255, 0,   102, 255, 51, 51,  204, 0, 51,  255, 0,
                                    204, 255, 153, 153, 204, 102, 102, 153, 51, 102, 153, 0, 153, 204, 51,
                                    204, 255, 102, 153, 255, 0,   204, 255, 51, 153, 204, 0, 204, 255, 0};
const unsigned char s_teal[60] = {153, 255, 204, 102, 204, 153, 51, 153, 102, 0, 153, 102, 51, 204, 153,
                                  102, 255, 204, 0,   255, 102, 51, 255, 204, 0, 204, 153, 0,  255, 204,
                                  51,  255, 153, 0,   204, 102, 0,  102, 51,  0, 153, 51,  51, 204, 102,
                                  102, 255, 153, 0,   255, 153, 51, 255, 102, 0, 204, 51,  0,  255, 51};
const unsigned char s_azure[60] = {153, 204, 255, 102, 153, 204, 51, 102, 153, 0, 51,  153, 51, 102, 204,
                                   102, 153, 255, 0,   102, 255, 51, 102, 255, 0, 51,  204, 0,  51,  255,
                                   51,  153, 255, 0,   102, 204, 0,  51,  102, 0, 102, 153, 51, 153, 204,
                                   102, 204, 255, 0,   153, 255, 51, 204, 255, 0, 153, 204, 0,  204, 255};
const unsigned char s_violet[60] = {204, 153, 255, 153, 102, 204, 102, 51, 153, 102, 0, 153, 153, 51, 204,
                                    204, 102, 255, 153, 0,   255, 204, 51, 255, 153, 0, 204, 204, 0,  255,
                                    153, 51,  255, 102, 0,   204, 51,  0,  102, 51,  0, 153, 102, 51, 204,
                                    153, 102, 255, 102, 0,   255, 102, 51, 255, 51,  0, 204, 51,  0,  255};
const unsigned char s_pink[60] = {255, 51,  153, 204, 0,   102, 102, 0,  51,  153, 0,  51,  204, 51, 102,
                                  255, 102, 153, 255, 0,   102, 255, 51, 102, 204, 0,  51,  255, 0,  51,
                                  255, 153, 204, 204, 102, 153, 153, 51, 102, 153, 0,  102, 204, 51, 153,
                                  255, 102, 204, 255, 0,   153, 204, 0,  153, 255, 51, 204, 255, 0,  153};

// The (M, O) pairs of a circle family in index order: O from 204 down to 0
// in steps of 51, and for each O, M from 255 down to O + 51.
void circle_pairs(unsigned char a_m[15], unsigned char a_o[15]) {
  std::size_t n = 0;
  // o has to be signed: the loop ends when it drops from 0 to -51. The five values of o give 1, 2,
  // 3, 4 and 5 pairs, which fill the 15 places exactly.
  for (int o = 204; o >= 0; o -= 51) {
    for (int m = 255; m >= o + 51; m -= 51) {
      a_m[n] = static_cast<unsigned char>(m);
      a_o[n] = static_cast<unsigned char>(o);
      ++n;
    }
  }
}

// the family's placing of M and O into red, green and blue
enum circle_kind { c_red, c_green, c_blue, c_yellow, c_magenta, c_cyan };

// Pair i becomes bytes 3i to 3i + 2. A new circle_kind needs its own case here, otherwise its
// triples are left unset in the caller's uninitialised buffer.
void circle_triples(circle_kind a_kind, unsigned char a_rgb[45]) {
  unsigned char m[15], o[15];
  circle_pairs(m, o);
  for (std::size_t i = 0; i < 15; ++i) {
    unsigned char* t = a_rgb + 3 * i;
    switch (a_kind) {
      case c_red: t[0] = m[i], t[1] = o[i], t[2] = o[i]; break;
      case c_green: t[0] = o[i], t[1] = m[i], t[2] = o[i]; break;
      case c_blue: t[0] = o[i], t[1] = o[i], t[2] = m[i]; break;
      case c_yellow: t[0] = m[i], t[1] = m[i], t[2] = o[i]; break;
      case c_magenta: t[0] = m[i], t[1] = o[i], t[2] = m[i]; break;
      case c_cyan: t[0] = o[i], t[1] = m[i], t[2] = m[i]; break;
    }
  }
}

// base, base-d or base+d for the colour d places from the offset
std::string wheel_name(const std::string& a_base, int a_delta) {
  if (a_delta == 0) return a_base;
  // The minus sign is written as text, so the number is negated first: -10 on "kRed" gives
  // "kRed-10".
  if (a_delta < 0) return a_base + "-" + std::to_string(-a_delta);
  return a_base + "+" + std::to_string(a_delta);
}

// the a_count colours of one family from its byte triples, the first a_first
// places from the offset
void add_family(style_ROOT_colormap& a_map, unsigned int a_offset, const std::string& a_name,
                const unsigned char* a_rgb, int a_count, int a_first) {
  for (int i = 0; i < a_count; ++i) {
    const unsigned char* t = a_rgb + std::ptrdiff_t(3) * i;
    const int delta = a_first + i;
    // A negative delta wraps when cast, and the unsigned addition wraps it back: 632 with delta
    // -10 gives 622. This needs an offset no smaller than the distance below it. Dividing by 255.0
    // keeps the fraction that an integer division would drop.
    a_map.new_TColor(a_offset + static_cast<unsigned int>(delta), t[0] / 255.0, t[1] / 255.0, t[2] / 255.0,
                     wheel_name(a_name, delta));
  }
}

}  // namespace

// Components are narrowed to float here, so the passes that read entries back start from float
// values.
void style_ROOT_colormap::new_TColor(unsigned int a_index, double a_r, double a_g, double a_b,
                                     const std::string& a_name) {
  (*this)[a_index] =
      style_color(a_name, colorf(static_cast<float>(a_r), static_cast<float>(a_g), static_cast<float>(a_b)));
}

void style_ROOT_colormap::create_colors_circle(unsigned int a_offset, const std::string& a_name,
                                               const unsigned char a_rgb[45]) {
  // Ten pairs come before the first one with O at 0, so starting at -10 puts M 255, O 0 on the
  // offset itself: plain "kRed" at 632 is 255, 0, 0. The four after it darken to M 51.
  add_family(*this, a_offset, a_name, a_rgb, 15, -10);
}

void style_ROOT_colormap::create_colors_rectangle(unsigned int a_offset, const std::string& a_name,
                                                  const unsigned char a_rgb[60]) {
  // Starting at -9 puts nine triples below the offset, one on it and ten above.
  add_family(*this, a_offset, a_name, a_rgb, 20, -9);
}

// The families must keep clear of each other, since a store replaces what is there. Circles at 400
// and 416 cover 390 to 404 and 406 to 420; the six rectangles are 20 apart and 20 long, so they
// fill 791 to 910 without a gap.
void style_ROOT_colormap::create_color_wheel() {
  const struct {
    unsigned int offset;
    const char* name;
    circle_kind kind;
  } circles[] = {{400, "kYellow", c_yellow}, {416, "kGreen", c_green},     {432, "kCyan", c_cyan},
                 {600, "kBlue", c_blue},     {616, "kMagenta", c_magenta}, {632, "kRed", c_red}};
  for (const auto& c : circles) {
    unsigned char rgb[45];
    circle_triples(c.kind, rgb);
    create_colors_circle(c.offset, c.name, rgb);
  }
  create_colors_rectangle(800, "kOrange", s_orange);
  create_colors_rectangle(820, "kSpring", s_spring);
  create_colors_rectangle(840, "kTeal", s_teal);
  create_colors_rectangle(860, "kAzure", s_azure);
  create_colors_rectangle(880, "kViolet", s_violet);
  create_colors_rectangle(900, "kPink", s_pink);
  // The greys have no names with a minus: the bare name is the lightest of the four and higher
  // numbers are darker.
  new_TColor(920, 0.8, 0.8, 0.8, "kGray");
  new_TColor(921, 0.6, 0.6, 0.6, "kGray+1");
  new_TColor(922, 0.4, 0.4, 0.4, "kGray+2");
  new_TColor(923, 0.2, 0.2, 0.2, "kGray+3");
}

style_ROOT_colormap::style_ROOT_colormap() {
  // This has to run before the variant and shade passes, which fetch entries with at, and that
  // throws for a missing index. The bound must match the length of s_fixed.
  for (unsigned int i = 0; i < 51; ++i) new_TColor(i, s_fixed[i].r, s_fixed[i].g, s_fixed[i].b, s_fixed[i].name);

  // hue ramp from violet to red
  const double step = static_cast<double>(5.6f);
  // Hue falls from 274.4 at n = 1 to just above 0 at n = 50, as the float nearest 5.6 lies
  // slightly below it. Lightness 0.5 with saturation 1 gives the fully saturated colours.
  for (unsigned int n = 1; n <= 50; ++n) {
    double r, g, b;
    hls_to_rgb(280 - step * n, 0.5, 1, r, g, b);
    new_TColor(50 + n, r, g, b, "Color" + std::to_string(50 + n));
  }

  // dark and bright variants of the colours 1 to 50
  for (unsigned int i = 1; i <= 50; ++i) {
    // The reference stays valid while new_TColor inserts below, because inserting into a std::map
    // moves no entry and the indices written are all above 100.
    const style_color& c = at(i);
    double h, l, s, r, g, b;
    rgb_to_hls(c.second.r(), c.second.g(), c.second.b(), h, l, s);
    const std::string name = c.first;
    // Only lightness changes. Red has lightness 0.5, so the dark one at 102 gets 0.35 and becomes
    // (0.7, 0, 0), and the bright one at 152 gets 0.6 and becomes (1, 0.2, 0.2). Black has
    // lightness 0 and stays black in both.
    hls_to_rgb(h, l * 0.7, s, r, g, b);
    new_TColor(i + 100, r, g, b, name + "_dark");
    hls_to_rgb(h, l * 1.2 > 1 ? 1 : l * 1.2, s, r, g, b);
    new_TColor(i + 150, r, g, b, name + "_bright");
  }

  // four shades of grey and of the colours 2 to 7
  const double factors[4] = {0.6, 0.8, 1.2, 1.4};
  // k = 1 keeps the 0.6 grey set below instead of entry 1, which is black and would give four
  // blacks.
  for (unsigned int k = 1; k <= 7; ++k) {
    double base[3] = {0.6, 0.6, 0.6};
    if (k > 1) {
      const colorf& c = at(k).second;
      for (std::size_t j = 0; j < 3; ++j) {
        double v = c[j];
        // Pulling full and zero components in to 0.9 and 0.1 lowers the saturation of these
        // colours from 1 to 0.8. Red becomes (0.9, 0.1, 0.1), whose lightness is still 0.5.
        base[j] = v == 1 ? 0.9 : (v == 0 ? 0.1 : v);
      }
    }
    double h, l, s;
    rgb_to_hls(base[0], base[1], base[2], h, l, s);
    for (unsigned int j = 0; j < 4; ++j) {
      double r, g, b;
      hls_to_rgb(h, l * factors[j], s, r, g, b);
      // Four consecutive indices for each k: 201 to 204 for the grey, 205 to 208 for red, up to
      // 225 to 228 for k = 7. Index 205 is red at lightness 0.3, about (0.54, 0.06, 0.06).
      const unsigned int index = 200 + 4 * k - 3 + j;
      new_TColor(index, r, g, b, "Color" + std::to_string(index));
    }
  }

  create_color_wheel();
}

}  // namespace sg
}  // namespace kolm
