/*
 * Builds the default table of named colours and resolves a colour text to a colour. find_color
 * tries the forms in a fixed order: a text with a slash is settled by the table it names, then
 * come the # form and three numbers, and last a name in the default table. It keeps no tables of
 * its own, so a bare name resolves only when the caller's map has an entry under the name that
 * s_default returns. Both name searches go through find_in.
 */
#include "style/style_colormap.hpp"

namespace kolm {
namespace sg {

namespace {

// the first colour of that exact name in index order
bool find_in(const style_colormap& a_cmap, const std::string& a_name, colorf& a_color) {
  // The map is keyed by index, so a name needs a linear scan. a_color is written only on a match,
  // which keeps it unchanged when find_color returns false.
  for (const auto& entry : a_cmap) {
    if (entry.second.first == a_name) {
      a_color = entry.second.second;
      return true;
    }
  }
  return false;
}

// Gives 0 to 15, with either case accepted, or -1 for any other character; hex_pair tests for the
// negative value before it uses the digit.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two characters read as hexadecimal: a first character that is no digit
// gives 0, a second that is none leaves the first digit's value.
unsigned int hex_pair(char a, char b) {
  // "ff" gives 255, "1g" gives 1 and not 16, and "g1" gives 0. The result is at most 255, so
  // find_color's division by 255 stays within 0 to 1.
  int high = hex_digit(a);
  if (high < 0) return 0;
  int low = hex_digit(b);
  if (low < 0) return static_cast<unsigned int>(high);
  return static_cast<unsigned int>(high * 16 + low);
}

}  // namespace

// The string is built on the first call, so the name can also be used while other static objects
// are being initialised, and the returned reference stays valid afterwards.
const std::string& style_default_colormap::s_default() {
  static const std::string s_v("default");
  return s_v;
}

// The order of the calls sets the indices, from 0 for aquamarine to 64 for greenyellow, because
// add stores at the current size. A colour inserted in the middle renumbers those after it; one
// added at the end does not. Names are lower case, and the greys are spelled "grey" only, so
// "gray" is not found.
style_default_colormap::style_default_colormap() {
  add(style_color("aquamarine", 0.496101f, 0.996109f, 0.828138f));
  add(style_color("mediumaquamarine", 0.398444f, 0.800793f, 0.664073f));
  add(style_color("black", 0.0f, 0.0f, 0.0f));
  add(style_color("blue", 0.0f, 0.0f, 1.0f));
  add(style_color("cadetblue", 0.371099f, 0.617197f, 0.62501f));
  add(style_color("cornflowerblue", 0.390631f, 0.58204f, 0.925795f));
  add(style_color("darkslateblue", 0.281254f, 0.238285f, 0.542977f));
  add(style_color("lightblue", 0.675792f, 0.843763f, 0.898451f));
  add(style_color("lightsteelblue", 0.68751f, 0.765637f, 0.867201f));
  add(style_color("mediumblue", 0.0f, 0.0f, 0.800793f));
  add(style_color("mediumslateblue", 0.480476f, 0.406256f, 0.929702f));
  add(style_color("midnightblue", 0.0976577f, 0.0976577f, 0.437507f));
  add(style_color("navyblue", 0.0f, 0.0f, 0.500008f));
  add(style_color("navy", 0.0f, 0.0f, 0.500008f));
  add(style_color("skyblue", 0.527352f, 0.8047f, 0.917983f));
  add(style_color("slateblue", 0.414069f, 0.351568f, 0.800793f));
  add(style_color("steelblue", 0.273442f, 0.50782f, 0.703136f));
  add(style_color("coral", 0.996109f, 0.496101f, 0.312505f));
  add(style_color("cyan", 0.0f, 1.0f, 1.0f));
  add(style_color("firebrick", 0.695323f, 0.132815f, 0.132815f));
  add(style_color("brown", 0.644541f, 0.164065f, 0.164065f));
  add(style_color("gold", 0.996109f, 0.839857f, 0.0f));
  add(style_color("goldenrod", 0.851575f, 0.644541f, 0.125002f));
  add(style_color("green", 0.0f, 1.0f, 0.0f));
  add(style_color("darkgreen", 0.0f, 0.390631f, 0.0f));
  add(style_color("darkolivegreen", 0.332036f, 0.417975f, 0.183597f));
  add(style_color("forestgreen", 0.132815f, 0.542977f, 0.132815f));
  add(style_color("limegreen", 0.195315f, 0.800793f, 0.195315f));
  add(style_color("mediumseagreen", 0.234379f, 0.699229f, 0.441413f));
  add(style_color("mediumspringgreen", 0.0f, 0.976577f, 0.601572f));
  add(style_color("palegreen", 0.593759f, 0.980484f, 0.593759f));
  add(style_color("seagreen", 0.17969f, 0.542977f, 0.339849f));
  add(style_color("springgreen", 0.0f, 0.996109f, 0.496101f));
  add(style_color("yellowgreen", 0.601572f, 0.800793f, 0.195315f));
  add(style_color("darkslategrey", 0.183597f, 0.308598f, 0.308598f));
  add(style_color("dimgrey", 0.410163f, 0.410163f, 0.410163f));
  add(style_color("lightgrey", 0.824231f, 0.824231f, 0.824231f));
  add(style_color("grey", 0.750011f, 0.750011f, 0.750011f));
  add(style_color("khaki", 0.937514f, 0.898451f, 0.546883f));
  add(style_color("magenta", 1.0f, 0.0f, 1.0f));
  add(style_color("maroon", 0.68751f, 0.187503f, 0.375006f));
  add(style_color("orange", 0.996109f, 0.644541f, 0.0f));
  add(style_color("orchid", 0.851575f, 0.437507f, 0.83595f));
  add(style_color("darkorchid", 0.597665f, 0.195315f, 0.796887f));
  add(style_color("mediumorchid", 0.726574f, 0.332036f, 0.824231f));
  add(style_color("pink", 0.996109f, 0.750011f, 0.792981f));
  add(style_color("plum", 0.863294f, 0.62501f, 0.863294f));
  add(style_color("red", 1.0f, 0.0f, 0.0f));
  add(style_color("indianred", 0.800793f, 0.35938f, 0.35938f));
  add(style_color("mediumvioletred", 0.777356f, 0.0820325f, 0.519539f));
  add(style_color("orangered", 0.996109f, 0.269535f, 0.0f));
  add(style_color("violetred", 0.812512f, 0.125002f, 0.562509f));
  add(style_color("salmon", 0.976577f, 0.500008f, 0.445319f));
  add(style_color("sienna", 0.62501f, 0.320317f, 0.175784f));
  add(style_color("tan", 0.820325f, 0.703136f, 0.546883f));
  add(style_color("thistle", 0.843763f, 0.746105f, 0.843763f));
  add(style_color("turquoise", 0.250004f, 0.875013f, 0.812512f));
  add(style_color("darkturquoise", 0.0f, 0.8047f, 0.816419f));
  add(style_color("mediumturquoise", 0.281254f, 0.816419f, 0.796887f));
  add(style_color("violet", 0.929702f, 0.50782f, 0.929702f));
  add(style_color("blueviolet", 0.539071f, 0.167971f, 0.882826f));
  add(style_color("wheat", 0.957046f, 0.867201f, 0.699229f));
  add(style_color("white", 1.0f, 1.0f, 1.0f));
  add(style_color("yellow", 1.0f, 1.0f, 0.0f));
  add(style_color("greenyellow", 0.675792f, 0.996109f, 0.18359f));
}

bool find_color(const style_colormaps& a_cmaps, const std::string& a_text, colorf& a_color) {
  // The last slash splits the text, so a table name may hold slashes but a colour name may not:
  // "ROOT/kRed+1" looks for "kRed+1" in "ROOT".
  std::string::size_type slash = a_text.rfind('/');
  if (slash != std::string::npos) {
    auto it = a_cmaps.find(a_text.substr(0, slash));
    // An unknown table ends the search. There is no fall back to the default table, even if the
    // colour name exists there.
    if (it == a_cmaps.end()) return false;
    return find_in(it->second, a_text.substr(slash + 1), a_color);
  }

  // Only the seven-character form is taken. A short "#fff" goes on to the steps below and is
  // looked up as a name.
  if (a_text.size() == 7 && a_text[0] == '#') {
    unsigned int r = hex_pair(a_text[1], a_text[2]);
    unsigned int g = hex_pair(a_text[3], a_text[4]);
    unsigned int b = hex_pair(a_text[5], a_text[6]);
    // 255.0 makes this a floating division; in integers every component below 255 would become 0.
    // "#ff8000" gives 1, about 0.502 and 0.
    a_color = colorf(static_cast<float>(r / 255.0), static_cast<float>(g / 255.0), static_cast<float>(b / 255.0));
    return true;
  }

  std::vector<std::string> ws;
  words(a_text, " ", false, ws);
  if (ws.size() == 3) {
    // Converting into locals leaves a_color untouched if a later word is no number; the whole text
    // is then tried as a name. No range is checked here, so "2 0 0" is passed to colorf as it
    // stands.
    float r, g, b;
    if (to<float>(ws[0], r) && to<float>(ws[1], g) && to<float>(ws[2], b)) {
      a_color = colorf(r, g, b);
      return true;
    }
  }

  auto it = a_cmaps.find(style_default_colormap::s_default());
  if (it == a_cmaps.end()) return false;
  // The text is compared whole and untrimmed, so a leading blank or a capital letter keeps a
  // default name from matching.
  return find_in(it->second, a_text, a_color);
}

}  // namespace sg
}  // namespace kolm
