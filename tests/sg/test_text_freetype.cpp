// The FreeType text node: font lookup and loading failures, the two builds,
// justification, caching, measures and traversals, against the real FreeType
// and GLU tessellator with the fonts of the build's res/ folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "sg/bbox_action.hpp"
#include "sg/pick_action.hpp"
#include "sg/tarn/text_freetype.hpp"
#include "support/fonts.hpp"
#include "support/recording_render.hpp"
#include "support/xvfb_env.hpp"

using pw::test::font_path;
using tarn::sg::text_freetype;

namespace {

// Tests for null first, because building a std::string from a null pointer is undefined.
std::string res_dir() {
  const char* d = std::getenv("PAGEWATCH_RES_DIR");
  return d ? d : "";
}

// Runs in another working directory and comes back.
class in_dir {
 public:
  // The working directory belongs to the whole process, so the old one is kept for the destructor
  // to return to, even when an ASSERT leaves the test early. If getcwd fails, "/" takes its place.
  explicit in_dir(const std::string& dir) {
    char buf[4096];
    m_old = getcwd(buf, sizeof buf) ? buf : "/";
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  ~in_dir() { EXPECT_EQ(chdir(m_old.c_str()), 0); }

 private:
  std::string m_old;
};

void copy_file(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
}

// getline drops the line ends, so "a\nb\n" gives two entries and an empty text gives none.
// Comparing whole lists thus also catches a message too many.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The box of a text that could not be measured is inside out: the three minima, filled in first,
// are at the largest float and the three maxima at its negative. Adding this to another box
// changes nothing, but subtracting its sides gives an infinite span.
void expect_empty_box(const text_freetype& t, float h) {
  float b[6];
  t.get_bounds(h, b[0], b[1], b[2], b[3], b[4], b[5]);
  const float big = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; i++) EXPECT_EQ(b[i], big);
  for (int i = 3; i < 6; i++) EXPECT_EQ(b[i], -big);
}

// Starts inside out so that the first point sets all four sides.
struct extent {
  float mn_x = 1e30f, mn_y = 1e30f, mx_x = -1e30f, mx_y = -1e30f;
};

// Points lie in one flat array of x, y pairs. start is an index into its floats while count is in
// vertices, so vertex k is at start + 2 * k: start 10 and count 3 cover floats 10 to 15. Outline
// text fills strips and filled text fills records, and walking both lets one function serve either
// modeling.
extent extent_of(const text_freetype& t) {
  extent e;
  const std::vector<float>& xy = t.xy_points();
  auto take = [&](unsigned start, unsigned count) {
    for (unsigned k = 0; k < count; k++) {
      e.mn_x = std::min(e.mn_x, xy[start + 2 * k]);
      e.mx_x = std::max(e.mx_x, xy[start + 2 * k]);
      e.mn_y = std::min(e.mn_y, xy[start + 2 * k + 1]);
      e.mx_y = std::max(e.mx_y, xy[start + 2 * k + 1]);
    }
  };
  for (const auto& s : t.strips()) take(s.start, s.count);
  for (const auto& r : t.records()) take(r.start, r.count);
  return e;
}

// Builds the node through a render traversal; returns what it wrote.
std::string build(text_freetype& t) {
  // The stream and the action last for this call alone; the geometry stays in the node, where the
  // tests read it. An empty result means that the node reported nothing, either because the build
  // worked or because no field was touched and nothing was built.
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  t.render(r);
  return out.str();
}

class freetype : public ::testing::Test {
 protected:
  // In place before each test body, so a bare name such as arialbd.ttf is found in the res folder.
  // Tests that need another search path put a font_path on top of it for a scope.
  pw::test::build_fonts m_fonts;
};

}  // namespace

TEST_F(freetype, class_name_fields_and_copy) {
  text_freetype t;
  EXPECT_EQ(t.s_cls(), "tarn::sg::text_freetype");
  EXPECT_EQ(t.cast("tarn::sg::text_freetype"), &t);
  EXPECT_EQ(t.cast("kolm::sg::node"), &t);
  EXPECT_EQ(t.cast("kolm::sg::base_text"), nullptr);
  ASSERT_EQ(t.fields().size(), 8u);
  // The position of a field in the list is checked as well: font at index 4, unitext last at index
  // 7.
  EXPECT_EQ(t.fields()[4], &t.font);
  EXPECT_EQ(t.fields()[7], &t.unitext);
  EXPECT_EQ(t.modeling.value(), kolm::sg::font_filled);
  EXPECT_EQ(t.front_face.value(), kolm::sg::ccw);
  EXPECT_TRUE(t.has_library());
  EXPECT_FALSE(t.has_face());

  t.font = "arialbd.ttf";
  t.strings.add("Hi");
  t.verbose = true;
  build(t);
  ASSERT_TRUE(t.has_face());
  kolm::sg::node* n = t.copy();
  // cast() gives an untyped pointer for a class name, and null when the node does not answer to
  // it, so the result is tested before use.
  text_freetype* c = static_cast<text_freetype*>(n->cast("tarn::sg::text_freetype"));
  ASSERT_NE(c, nullptr);
  // A copy takes over the field values and verbose, but neither the opened face nor the points.
  // Being touched, it will load the font and build for itself at its first traversal.
  EXPECT_TRUE(c->touched());
  EXPECT_EQ(c->font.value(), "arialbd.ttf");
  EXPECT_EQ(c->strings.values(), t.strings.values());
  EXPECT_TRUE(c->verbose);
  EXPECT_TRUE(c->has_library());
  EXPECT_FALSE(c->has_face());
  EXPECT_TRUE(c->xy_points().empty());
  delete n;
}

TEST_F(freetype, serror_texts) {
  EXPECT_EQ(text_freetype::serror(0), "no error");
  EXPECT_EQ(text_freetype::serror(FT_Err_Unknown_File_Format), "unknown file format");
  // A code without a text of its own still gives a word, so a message built from it does not end
  // in nothing.
  EXPECT_EQ(text_freetype::serror(12345), "unknown");
}

TEST_F(freetype, no_font_given) {
  text_freetype t;
  t.strings.add("A");
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  t.render(r);
  EXPECT_EQ(out.str(), "tarn::sg::text_freetype::load_face : no font file given.\n");
  EXPECT_TRUE(r.draws().empty());
  // The measures do not report failure by themselves: without a face the ascent is 0 and the box
  // is empty. Only truncate has a return value that tells.
  EXPECT_EQ(t.ascent(1), 0.0f);
  expect_empty_box(t, 1);
  // Filled beforehand to show that truncate clears its output even when it fails.
  std::string cut = "x";
  EXPECT_FALSE(t.truncate("A", 1, 10, cut));
  EXPECT_EQ(cut, "");
  // the traversal cleared the flags: the next frame does not try again
  std::ostringstream again;
  pw::test::recording_render r2(again, 100, 100);
  t.render(r2);
  EXPECT_EQ(again.str(), "");
}

TEST_F(freetype, loading_failures) {
  pw::test::temp_dir dir;
  {
    std::ofstream f(dir.file("broken.ttf"));
    // This file exists, so the lookup succeeds and FT_New_Face is what refuses it. The message
    // therefore names the FreeType error and the full path, unlike the one for a missing file.
    f << "not a font at all\n";
  }
  copy_file(res_dir() + "/arialbd.ttf", dir.file("local.ttf"));
  // Printed by the path search when the variable is unset, and so expected ahead of the node's own
  // message.
  const std::string env_line = "kolm::find_with_path : env variable \"TARN_FONT_PATH\" not defined.";
  struct {
    const char* font_path;  // null: unset
    std::string font;
    std::vector<std::string> lines;
  } cases[] = {
      {dir.path().c_str(),
       "missing.ttf",
       {"tarn::sg::text_freetype::load_face : font file not found for font \"missing.ttf\"."}},
      {dir.path().c_str(),
       "broken.ttf",
       {"tarn::sg::text_freetype::load_face : FT_New_Face : error : unknown file format. for font file \"" +
        dir.file("broken.ttf") + "\"."}},
      // without a font path a bare name is looked for in the current directory only
      {nullptr,
       "missing.ttf",
       {env_line, "tarn::sg::text_freetype::load_face : font file not found for font \"missing.ttf\"."}},
      // ... and a name with a directory in it is not opened at all, even when it exists
      {nullptr,
       dir.file("local.ttf"),
       {env_line,
        "tarn::sg::text_freetype::load_face : font file not found for font \"" + dir.file("local.ttf") + "\"."}},
      {nullptr,
       "./local.ttf",
       {env_line, "tarn::sg::text_freetype::load_face : font file not found for font \"./local.ttf\"."}},
  };
  // Declared after dir and therefore destroyed before it, so the process has left the temporary
  // directory by the time that object goes away.
  in_dir here(dir.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    font_path p(c.font_path);
    // A new node for each case, so that no face or cleared flag carries over from the one before.
    text_freetype t;
    t.font = c.font;
    t.strings.add("A");
    std::ostringstream out;
    pw::test::recording_render r(out, 100, 100);
    t.render(r);
    EXPECT_EQ(lines_of(out.str()), c.lines);
    EXPECT_FALSE(t.has_face());
    EXPECT_TRUE(r.draws().empty());
  }
}

TEST_F(freetype, bare_name_opens_from_the_current_directory_without_a_font_path) {
  pw::test::temp_dir dir;
  copy_file(res_dir() + "/arialbd.ttf", dir.file("arialbd.ttf"));
  in_dir here(dir.path());
  font_path unset(nullptr);
  text_freetype t;
  t.font = "arialbd.ttf";
  t.strings.add("A");
  // Found in the current directory, the font loads without a word. The line about the undefined
  // variable, seen in loading_failures, belongs to searches that find nothing there.
  EXPECT_EQ(build(t), "");
  EXPECT_TRUE(t.has_face());
  EXPECT_FALSE(t.records().empty());
}

TEST_F(freetype, verbose_trace) {
  text_freetype t;
  t.font = "arialbd.ttf";
  t.verbose = true;
  t.strings.add("A");
  std::string path = res_dir() + "/arialbd.ttf";
  // The three lines follow the steps of loading: the name asked for, the path it was resolved to,
  // and the success.
  EXPECT_EQ(lines_of(build(t)),
            (std::vector<std::string>{"tarn::sg::text_freetype::load_face : font is \"arialbd.ttf\".",
                                      "tarn::sg::text_freetype::load_face : load font file \"" + path + "\" ...",
                                      "tarn::sg::text_freetype::load_face : load ok."}));
}

TEST_F(freetype, filled_and_outline_builds) {
  for (const char* font : {"arialbd.ttf", "stixgeneral.otf"}) {  // quadratic and cubic outlines
    SCOPED_TRACE(font);
    text_freetype t;
    t.font = font;
    t.strings.add("Bo");
    EXPECT_EQ(build(t), "");
    // Filled glyphs go to records and outlines to strips; a build in one modeling leaves the
    // container of the other empty.
    EXPECT_TRUE(t.strips().empty());
    // plain triangles, one primitive per glyph
    ASSERT_EQ(t.records().size(), 2u);
    for (const auto& rec : t.records()) {
      EXPECT_EQ(rec.mode, static_cast<GLenum>(GL_TRIANGLES));
      // count is in vertices, three to a triangle. At two floats a vertex, the range of a record
      // ends at start + 2 * count, which may reach the array's size but not pass it.
      EXPECT_EQ(rec.count % 3, 0u);
      EXPECT_GT(rec.count, 0u);
      EXPECT_LE(rec.start + 2 * rec.count, t.xy_points().size());
    }
    extent filled = extent_of(t);

    // Assigning the field touches the node, so the next build replaces the triangles instead of
    // adding the contours to them.
    t.modeling = kolm::sg::font_outline;
    EXPECT_EQ(build(t), "");
    EXPECT_TRUE(t.records().empty());
    // B has three contours, o two
    EXPECT_EQ(t.strips().size(), 5u);
    extent outline = extent_of(t);
    // Both builds start from the same glyph contours, so filled and outline text must reach
    // equally far on all four sides.
    EXPECT_NEAR(outline.mn_x, filled.mn_x, 1e-4f);
    EXPECT_NEAR(outline.mx_x, filled.mx_x, 1e-4f);
    EXPECT_NEAR(outline.mn_y, filled.mn_y, 1e-4f);
    EXPECT_NEAR(outline.mx_y, filled.mx_y, 1e-4f);
    // glyphs stand on the first baseline, within the measured box
    float b[6];
    t.get_bounds(1, b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_GE(outline.mn_x, b[0] - 1e-4f);
    EXPECT_LE(outline.mx_x, b[3] + 1e-4f);
    EXPECT_LE(outline.mx_y, b[4] + 1e-4f);
    // The round bottom of o dips a little below the baseline, so the tolerance is 0.05 here and
    // not the 1e-4 used above.
    EXPECT_NEAR(outline.mn_y, 0.0f, 0.05f);  // B and o sit on the baseline (o's overshoot)
  }
}

TEST_F(freetype, geometry_is_cached_until_a_field_changes) {
  text_freetype t;
  t.font = "arialbd.ttf";
  t.strings.add("A");
  build(t);
  // A copy, because later builds change the node's own array.
  std::vector<float> first = t.xy_points();
  ASSERT_FALSE(first.empty());
  {
    font_path nowhere("/nonexistent");
    EXPECT_EQ(build(t), "");  // not touched: no font is opened
    EXPECT_EQ(t.xy_points(), first);
    // Touching a field forces a rebuild, which looks for the font again and fails on this path.
    // The old points have to survive that.
    t.height = 2.0f;
    EXPECT_EQ(lines_of(build(t)),
              (std::vector<std::string>{
                  "tarn::sg::text_freetype::load_face : font file not found for font \"arialbd.ttf\"."}));
    EXPECT_EQ(t.xy_points(), first);  // the previous geometry stays
  }
  // The inner font_path is gone, so the font is found once more. The first build used the default
  // height of 1, so a coordinate of 0.5 must now come out as 1.5.
  t.height = 3.0f;
  build(t);
  ASSERT_EQ(t.xy_points().size(), first.size());
  for (std::size_t i = 0; i < first.size(); i++) EXPECT_NEAR(t.xy_points()[i], 3 * first[i], 1e-3f);
}

TEST_F(freetype, empty_byte_line_wins_over_unitext) {
  text_freetype t;
  t.font = "arialbd.ttf";
  // An empty string is still a line. It makes strings non-empty, and the node then ignores the two
  // codes in unitext and has nothing to draw.
  t.strings.add("");
  t.unitext.add(std::vector<unsigned int>{0x41, 0x42});
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  t.render(r);
  EXPECT_TRUE(t.xy_points().empty());
  for (const auto& d : r.draws()) EXPECT_EQ(d.count(), 0u);
  EXPECT_TRUE(r.draws().empty());
}

TEST_F(freetype, unitext_lines_and_right_justification) {
  for (kolm::sg::font_modeling m : {kolm::sg::font_filled, kolm::sg::font_outline}) {
    SCOPED_TRACE(m);
    text_freetype t;
    t.font = "stixgeneral.otf";
    t.modeling = m;
    // Each added vector is one line of character codes.
    t.unitext.add(std::vector<unsigned int>{0x3b1, 0x3b2});  // alpha beta
    build(t);
    extent left = extent_of(t);
    float b[6];
    t.get_bounds(1, b[0], b[1], b[2], b[3], b[4], b[5]);
    // The box starts at x = 0, so its right side is the sum of the advances. It is measured while
    // the text is still left-justified.
    const float advances = b[3];
    ASSERT_GT(advances, 0.0f);
    t.hjust = kolm::sg::right;
    build(t);
    extent right = extent_of(t);
    // Right justification shifts the line by its full advance width and center by half of it. For
    // an advance width of 1.2 these are 1.2 and 0.6. The shift does not come from the ink extent,
    // which is usually a little narrower.
    EXPECT_NEAR(right.mn_x, left.mn_x - advances, 1e-4f);
    EXPECT_NEAR(right.mx_x, left.mx_x - advances, 1e-4f);
    t.hjust = kolm::sg::center;
    build(t);
    EXPECT_NEAR(extent_of(t).mn_x, left.mn_x - advances / 2, 1e-4f);
  }
}

TEST_F(freetype, second_line_steps_down_by_y_advance) {
  text_freetype t;
  t.font = "arialbd.ttf";
  t.modeling = kolm::sg::font_outline;
  t.strings.add("l");
  build(t);
  extent one = extent_of(t);
  t.strings.add("l");
  build(t);
  ASSERT_EQ(t.strips().size(), 2u);
  // The letter l has a single contour, so strip 0 is the first line and strip 1 the second.
  const auto& s = t.strips()[1];
  float mn = 1e30f;
  for (unsigned k = 0; k < s.count; k++) mn = std::min(mn, t.xy_points()[s.start + 2 * k + 1]);
  EXPECT_NEAR(mn, one.mn_y - t.y_advance(1), 1e-4f);
  float b[6];
  t.get_bounds(1, b[0], b[1], b[2], b[3], b[4], b[5]);
  // Each further line lowers the bottom by y_advance while the top stays at the first line's
  // ascent. With a y_advance of 1.1 and a descent of 0.2, two lines reach down to -1.3.
  EXPECT_NEAR(b[1], -t.y_advance(1) - t.descent(1), 1e-4f);
  EXPECT_NEAR(b[4], t.ascent(1), 1e-4f);
}

TEST_F(freetype, vertical_justification) {
  text_freetype t;
  t.font = "arialbd.ttf";
  t.strings.add("Ag");
  t.height = 2.0f;
  build(t);
  extent bottom = extent_of(t);
  // descent() is positive below the baseline, so the height of a line is a sum and not a
  // difference.
  const float span = t.ascent(2) + t.descent(2);  // s x (ascender - descender)
  t.vjust = kolm::sg::top;
  build(t);
  // Justification moves all points by the same amount, so one side is enough to check it: the full
  // span down for top, half of it for middle.
  EXPECT_NEAR(extent_of(t).mx_y, bottom.mx_y - span, 1e-4f);
  t.vjust = kolm::sg::middle;
  build(t);
  EXPECT_NEAR(extent_of(t).mn_y, bottom.mn_y - span / 2, 1e-4f);
}

TEST_F(freetype, measures_scale_with_the_height) {
  text_freetype t;
  t.font = "arialbd.ttf";
  t.strings.add("Hello");
  // Nothing was rendered before this: the measures load the face themselves when there is none.
  EXPECT_GT(t.ascent(1), 0.0f);
  EXPECT_GT(t.descent(1), 0.0f);
  EXPECT_GT(t.y_advance(1), t.ascent(1));  // face height in font units
  // The measures follow the height they are given, not the node's height field, and grow linearly
  // with it.
  EXPECT_NEAR(t.ascent(2), 2 * t.ascent(1), 1e-4f);
  EXPECT_NEAR(t.descent(3), 3 * t.descent(1), 1e-4f);
  EXPECT_NEAR(t.y_advance(0.5f), 0.5f * t.y_advance(1), 1e-4f);
  float b[6];
  t.get_bounds(1, b[0], b[1], b[2], b[3], b[4], b[5]);
  EXPECT_EQ(b[0], 0);
  EXPECT_NEAR(b[1], -t.descent(1), 1e-5f);
  EXPECT_GT(b[3], 0);
  EXPECT_NEAR(b[4], t.ascent(1), 1e-5f);
}

TEST_F(freetype, truncate_tests_each_glyph_width) {
  text_freetype t;
  t.font = "arialbd.ttf";
  std::string out;
  // True means that the text could be measured, not that some of it fits. An empty text is a
  // success with an empty result, and so is a width too small for the first glyph, as below.
  EXPECT_TRUE(t.truncate("", 1, 10, out));
  EXPECT_EQ(out, "");
  // the widths of "AW" measured through the node: one character at a time
  t.strings.add("A");
  float b[6];
  t.get_bounds(1, b[0], b[1], b[2], b[3], b[4], b[5]);
  const float adv_a = b[3];
  EXPECT_TRUE(t.truncate("AW", 1, 1000, out));
  EXPECT_EQ(out, "AW");
  EXPECT_TRUE(t.truncate("AW", 1, adv_a * 0.5f, out));
  EXPECT_EQ(out, "");
  // just past the advance of A: W's own width does not fit
  EXPECT_TRUE(t.truncate("AW", 1, adv_a * 1.05f, out));
  // After A only 0.05 of its advance is left, far less than W needs, so the result stops at A.
  EXPECT_EQ(out, "A");
}

TEST_F(freetype, render_draws_records_with_the_front_face) {
  text_freetype t;
  t.font = "arialbd.ttf";
  t.strings.add("o");
  std::ostringstream out;
  pw::test::recording_render r(out, 100, 100);
  t.render(r);
  std::vector<std::string> names = r.names();
  ASSERT_FALSE(names.empty());
  // With filled text there are no strips to draw, so the front face is the first call. It has to
  // come before the triangles it applies to.
  EXPECT_EQ(names[0], "front_face_ccw");
  EXPECT_EQ(r.draws().size(), t.records().size());
  for (std::size_t i = 0; i < t.records().size(); i++) {
    EXPECT_EQ(r.draws()[i].mode(), t.records()[i].mode);
    // The recorder counts floats and the record counts vertices: one triangle of 3 vertices in x,
    // y pairs is 6.
    EXPECT_EQ(r.draws()[i].count(), 2 * t.records()[i].count);
  }

  // changing only the front face rebuilds and draws clockwise
  t.front_face = kolm::sg::cw;
  EXPECT_TRUE(t.touched());
  r.clear_calls();
  t.render(r);
  EXPECT_FALSE(t.touched());
  EXPECT_EQ(r.count("front_face_cw"), 1u);
  EXPECT_EQ(r.current().winding, 1);

  t.modeling = kolm::sg::font_outline;
  r.clear_calls();
  t.render(r);
  ASSERT_EQ(r.draws().size(), 2u);  // the outer and inner contours of o
  // Mode 3 is GL_LINE_STRIP, used for contours in place of the triangles of filled text.
  EXPECT_EQ(r.draws()[0].mode(), 3u);
  // Strips are drawn before the front face is set, so the call comes after the two contours, at
  // index 2. Code that changes the order of drawing has to change this index too.
  EXPECT_EQ(r.names()[2], "front_face_cw");
  EXPECT_TRUE(out.str().empty());
}

TEST_F(freetype, pick_and_bbox) {
  std::ostringstream out;
  text_freetype t;
  t.font = "arialbd.ttf";
  t.strings.add("l");
  t.height = 0.5f;
  t.hjust = kolm::sg::center;
  kolm::sg::bbox_action b(out, 0, 0);
  // bbox() builds the geometry itself when fields were touched, so extent_of can read it without a
  // render. The small height and the centring keep the letter within the -1 ... 1 range that the
  // window shows.
  t.bbox(b);
  extent e = extent_of(t);
  EXPECT_FLOAT_EQ(b.box().mn()[0], e.mn_x);
  EXPECT_FLOAT_EQ(b.box().mx()[1], e.mx_y);

  // the middle of the filled stem of l, in a 200 x 200 window
  float px = ((e.mn_x + e.mx_x) / 2 + 1) * 100, py = ((e.mn_y + e.mx_y) / 2 + 1) * 100;
  // Adding 1 and multiplying by 100 maps -1 ... 1 onto 200 pixels: a stem at x = 0 lands on pixel
  // 100 and the area covers 99 to 101.
  kolm::sg::pick_action hit(out, 200, 200, px - 1, px + 1, py - 1, py + 1);
  hit.set_stop_at_first(true);
  t.pick(hit);
  EXPECT_EQ(hit.picked_node(), &t);

  // Without set_stop_at_first the action collects: the hit goes to picks() and done stays false,
  // so a traversal would go on to other nodes.
  kolm::sg::pick_action collect(out, 200, 200, px - 1, px + 1, py - 1, py + 1);
  t.pick(collect);
  ASSERT_EQ(collect.picks().size(), 1u);
  EXPECT_FALSE(collect.done());

  // Pixels 10 to 12 are about -0.9 in both directions, a corner that the letter does not reach.
  kolm::sg::pick_action miss(out, 200, 200, 10, 12, 10, 12);
  miss.set_stop_at_first(true);
  t.pick(miss);
  EXPECT_EQ(miss.picked_node(), nullptr);

  // outline modeling: the strips are picked, at a point of the outline
  t.modeling = kolm::sg::font_outline;
  // Called here for the build it triggers: the strips must exist before a point is read from them.
  // The box itself is not looked at again.
  t.bbox(b);
  ASSERT_FALSE(t.strips().empty());
  ASSERT_TRUE(t.records().empty());
  // start is already a float index, so it is added to the data pointer as it is, and p[0] and p[1]
  // are the x and y of the first contour point.
  const float* p = t.xy_points().data() + t.strips()[0].start;
  float ox = (p[0] + 1) * 100, oy = (p[1] + 1) * 100;
  kolm::sg::pick_action on_line(out, 200, 200, ox - 1, ox + 1, oy - 1, oy + 1);
  t.pick(on_line);
  ASSERT_EQ(on_line.picks().size(), 1u);
  EXPECT_FALSE(on_line.done());
  EXPECT_TRUE(out.str().empty());
}

namespace {

// A one-glyph bitmap font (BDF) of a given pixel size: FreeType opens it, but
// it has no outlines, and only its own size can be set.
void write_bitmap_font(const std::string& path, int pixel_size) {
  // The size goes into the font name and the PIXEL_SIZE property while the glyph stays 8 x 8, so
  // two files written here differ in nothing but the size they declare. The one glyph has code 65,
  // the letter A that the test writes.
  std::ofstream f(path);
  f << "STARTFONT 2.1\n"
    << "FONT -pw-test-medium-r-normal--" << pixel_size << "-160-100-100-C-80-ISO10646-1\n"
    << "SIZE 16 100 100\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 5\n"
    << "PIXEL_SIZE " << pixel_size << "\n"
    << "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\n"
    << "CHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n";
  // Eight rows of eight set bits, to match the 8 x 8 box declared for the glyph.
  for (int i = 0; i < 8; i++) f << "FF\n";
  f << "ENDCHAR\nENDFONT\n";
}

}  // namespace

TEST_F(freetype, build_failures_drop_the_face) {
  pw::test::temp_dir dir;
  // 1000/64 points at 100 dpi is 22 pixels: the size of the first font only
  write_bitmap_font(dir.file("px22.bdf"), 22);
  // 15.625 points * 100 / 72 is 21.7, rounded to 22. The 10 pixel font therefore fails when the
  // size is set, whereas the 22 pixel font gets past that and fails at the glyph, which is a
  // bitmap.
  write_bitmap_font(dir.file("px10.bdf"), 10);
  font_path p(dir.path().c_str());
  struct {
    const char* font;
    kolm::sg::font_modeling modeling;
    std::string line;
  } cases[] = {
      {"px10.bdf", kolm::sg::font_filled,
       "tarn::sg::text_freetype::outline_triangles_2_gl : FT_Set_Char_Size : error : invalid pixel size. for font "
       "file \"px10.bdf\"."},
      {"px10.bdf", kolm::sg::font_outline,
       "tarn::sg::text_freetype::outline_lines_2_gl : FT_Set_Char_Size : error : invalid pixel size. for font file "
       "\"px10.bdf\"."},
      {"px22.bdf", kolm::sg::font_filled,
       "tarn::sg::text_freetype::outline_triangles_2_gl : for font \"px22.bdf\" and for character 65 glyph not at "
       "format outline."},
      {"px22.bdf", kolm::sg::font_outline,
       "tarn::sg::text_freetype::outline_lines_2_gl : for font \"px22.bdf\" and for character 65 glyph not at "
       "format outline."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    text_freetype t;
    t.font = c.font;
    t.modeling = c.modeling;
    t.strings.add("A");
    // The message begins with the function that failed, so the same fault reads differently for
    // filled and outline text.
    EXPECT_EQ(lines_of(build(t)), std::vector<std::string>{c.line});
    EXPECT_FALSE(t.has_face());
    EXPECT_TRUE(t.xy_points().empty());
    // no new build until a field changes
    EXPECT_EQ(build(t), "");
  }
  // Measuring sets the character size as well, so this font fails there just as in a build: no
  // ascent, an empty box, and false from truncate.
  text_freetype small;
  small.font = "px10.bdf";
  small.strings.add("A");
  EXPECT_EQ(small.ascent(1), 0.0f);
  expect_empty_box(small, 1);
  std::string out;
  EXPECT_FALSE(small.truncate("A", 1, 10, out));
}

TEST_F(freetype, truncate_stops_on_the_glyph_width_not_its_advance) {
  // in the bold sans font w is wider than its advance
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, (res_dir() + "/arialbd.ttf").c_str(), 0, &face), 0);
  // The size, resolution and no-hinting flag have to agree with those the node uses, or the limits
  // computed below would not match its own widths.
  ASSERT_EQ(FT_Set_Char_Size(face, 1000, 1000, 100, 100), 0);
  ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, 'w'), FT_LOAD_NO_HINTING), 0);
  // Both metrics are copied out as numbers here because the glyph slot goes away with the face.
  const float width = 0.001f * static_cast<float>(face->glyph->metrics.width);
  const float adv = 0.001f * static_cast<float>(face->glyph->advance.x);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  // The test means something only for a glyph wider than its advance, so a font without that
  // property stops it here.
  ASSERT_GT(width, adv);

  text_freetype t;
  t.font = "arialbd.ttf";
  std::string out;
  // Say adv is 0.8 and width 0.84: the limit is 1.62. By advance the second w would end at 1.6 and
  // fit, but its drawn width ends at 1.64 and does not.
  const float between = adv + (adv + width) / 2;  // the second w's advance fits, its width not
  EXPECT_TRUE(t.truncate("ww", 1, between, out));
  EXPECT_EQ(out, "w");
  // This limit is adv + width plus a small margin, 1.641 with the same numbers, just enough for
  // the second w.
  EXPECT_TRUE(t.truncate("ww", 1, 2 * adv + (width - adv) + 0.001f, out));
  EXPECT_EQ(out, "ww");
}

namespace {

// Font files store numbers with the high byte first: bytes 01 02 give 0x0102, or 258. The casts
// matter where char is signed, since a byte such as 0xF0 would otherwise widen to a negative
// number. Both at and at + 1 must lie inside the string.
std::uint16_t be16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]));
}
void put_be16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v >> 8);
  b[at + 1] = static_cast<char>(v & 0xff);
}

// A copy of a TrueType font whose character maps are relabelled so that the
// only usable one is the symbol map (3, 0); the mapping itself is unchanged.
bool write_symbol_font(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A TrueType file opens with a 12-byte header, whose table count is read from offset 4 next.
  if (b.size() < 12) return false;
  const std::size_t tables = be16(b, 4);
  for (std::size_t i = 0; i < tables; i++) {
    // Table records are 16 bytes each and follow the header. The tag comes first, and the table's
    // position in the file is the 32-bit number at offset 8, read below as two halves.
    const std::size_t rec = 12 + 16 * i;
    if (b.compare(rec, 4, "cmap") != 0) continue;
    const std::size_t cmap = (static_cast<std::size_t>(be16(b, rec + 8)) << 16) | be16(b, rec + 10);
    const std::size_t maps = be16(b, cmap + 2);
    for (std::size_t m = 0; m < maps; m++) {
      // The map list starts after 4 bytes of table header, with 8 bytes per entry: platform,
      // encoding, then the offset of the mapping. Only the first two are rewritten, so each entry
      // still leads to its old data.
      const std::size_t e = cmap + 4 + 8 * m;
      if (be16(b, e) == 3) {
        put_be16(b, e + 2, 0);  // (3, 1) -> (3, 0)
      } else {
        put_be16(b, e, 2);  // unicode and macintosh maps -> ISO (2, x): not chosen
      }
    }
    std::ofstream out(to, std::ios::binary);
    out << b;
    return true;
  }
  return false;
}

// Returns the table's position in the file, or 0 when it is absent. Zero is free for that use
// because the file header is there.
std::size_t table_offset(const std::string& b, const char* tag) {
  const std::size_t tables = be16(b, 4);
  for (std::size_t i = 0; i < tables; i++) {
    const std::size_t rec = 12 + 16 * i;
    if (b.compare(rec, 4, tag) == 0) return (static_cast<std::size_t>(be16(b, rec + 8)) << 16) | be16(b, rec + 10);
  }
  return 0;
}

// A copy of a TrueType font in which one glyph claims an impossible number of
// contours: FreeType refuses to load it.
bool write_broken_glyph_font(const std::string& from, const std::string& to, unsigned glyph) {
  std::ifstream in(from, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t head = table_offset(b, "head"), loca = table_offset(b, "loca"), glyf = table_offset(b, "glyf");
  if (!head || !loca || !glyf) return false;
  std::size_t at;
  // The value at offset 50 of head gives the format of loca. With 0, entries are 16 bits and hold
  // half the offset, hence the doubling; otherwise they are 32 bits. For glyph 37 the entry is at
  // loca + 74 or at loca + 148.
  if (be16(b, head + 50) == 0) {
    at = glyf + 2 * static_cast<std::size_t>(be16(b, loca + 2 * glyph));
  } else {
    at = glyf + ((static_cast<std::size_t>(be16(b, loca + 4 * glyph)) << 16) | be16(b, loca + 4 * glyph + 2));
  }
  // A glyph's data begins with its contour count, so these two bytes now claim 32766 contours.
  put_be16(b, at, 0x7ffe);
  std::ofstream out(to, std::ios::binary);
  out << b;
  return true;
}

}  // namespace

TEST_F(freetype, glyph_failure_keeps_the_characters_before_it) {
  pw::test::temp_dir dir;
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, (res_dir() + "/arialbd.ttf").c_str(), 0, &face), 0);
  // Looked up in the intact font. The number holds for the altered copy too, since nothing but the
  // glyph's own data is changed.
  const unsigned b_glyph = FT_Get_Char_Index(face, 'B');
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  ASSERT_TRUE(write_broken_glyph_font(res_dir() + "/arialbd.ttf", dir.file("broken_b.ttf"), b_glyph));
  // the error this FreeType gives for that glyph
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  ASSERT_EQ(FT_New_Face(lib, dir.file("broken_b.ttf").c_str(), 0, &face), 0);
  ASSERT_EQ(FT_Set_Char_Size(face, 1000, 1000, 100, 100), 0);
  // FreeType is asked which error it gives, so the expected message does not depend on one
  // particular code.
  const FT_Error error = FT_Load_Glyph(face, b_glyph, FT_LOAD_NO_HINTING);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  ASSERT_NE(error, 0);

  for (kolm::sg::font_modeling m : {kolm::sg::font_filled, kolm::sg::font_outline}) {
    SCOPED_TRACE(m);
    text_freetype a;
    {
      // The reference, a lone A, is built before the font path below points to a directory that
      // holds no arialbd.ttf.
      a.font = "arialbd.ttf";
      a.modeling = m;
      a.strings.add("A");
      build(a);
    }
    font_path p(dir.path().c_str());
    text_freetype t;
    t.font = "broken_b.ttf";
    t.modeling = m;
    // The build stops at B, so the second A of this line and the whole second line must be
    // missing. What remains equals the reference.
    t.strings.add("ABA");
    t.strings.add("A");
    const std::string prefix = m == kolm::sg::font_filled ? "tarn::sg::text_freetype::outline_triangles_2_gl :"
                                                          : "tarn::sg::text_freetype::outline_lines_2_gl :";
    EXPECT_EQ(
        lines_of(build(t)),
        std::vector<std::string>{prefix + " for character 66,FT_Load_Glyph : error : " + text_freetype::serror(error)});
    EXPECT_FALSE(t.has_face());
    // the A before the failing B, and nothing after it
    EXPECT_EQ(t.xy_points(), a.xy_points());
    EXPECT_EQ(t.strips().size(), a.strips().size());
    EXPECT_EQ(t.records().size(), a.records().size());

    // the block cannot be measured now: justification leaves the points
    // where they are rather than moving them by an empty box's infinite span
    t.vjust = kolm::sg::top;
    // Changing vjust touched the node, so this build runs into the bad glyph again. Its message
    // was checked above and is ignored here.
    build(t);
    EXPECT_EQ(t.xy_points(), a.xy_points());
  }
}

TEST_F(freetype, symbol_character_map_offsets_the_bytes) {
  pw::test::temp_dir dir;
  ASSERT_TRUE(write_symbol_font(res_dir() + "/arialbd.ttf", dir.file("symbol.ttf")));
  font_path p(dir.path().c_str());

  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, dir.file("symbol.ttf").c_str(), 0, &face), 0);
  // Starts at a value that neither font gives, so an offset left unset would be noticed. The
  // second call starts from the 0xF000 of the first for the same effect.
  unsigned short offset = 1;
  EXPECT_TRUE(text_freetype::encoding_offset(face, offset));
  EXPECT_EQ(offset, 0xF000);
  FT_Done_Face(face);
  ASSERT_EQ(FT_New_Face(lib, (res_dir() + "/arialbd.ttf").c_str(), 0, &face), 0);
  EXPECT_TRUE(text_freetype::encoding_offset(face, offset));
  EXPECT_EQ(offset, 0);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);

  // the byte A is looked up as 0xF041, which the map does not hold: the
  // font's missing-glyph box, as for the code 0xF041 itself, not the letter
  text_freetype bytes, codes, letter;
  bytes.font = codes.font = "symbol.ttf";
  letter.font = "arialbd.ttf";
  bytes.strings.add("A");
  // Codes in unitext are looked up as they are, while a byte gets the offset of the map added:
  // 0x41 + 0xF000 = 0xF041. Both nodes therefore ask for the same glyph.
  codes.unitext.add(std::vector<unsigned int>{0xF041});
  {
    // The search path may name several directories separated by colons. The symbol font is in the
    // first, the plain one in the second.
    font_path both((dir.path() + ":" + res_dir()).c_str());
    EXPECT_EQ(build(bytes), "");
    EXPECT_EQ(build(codes), "");
    EXPECT_EQ(build(letter), "");
  }
  EXPECT_FALSE(bytes.xy_points().empty());
  // Equal points show that the offset was added to the byte. The next check rules out that both
  // nodes simply fell back to the ordinary letter.
  EXPECT_EQ(bytes.xy_points(), codes.xy_points());
  EXPECT_NE(bytes.xy_points(), letter.xy_points());
}
