// Style text: line splitting, every kind of keyword, and the exact line of
// each failure.
#include "style/style_parser.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace sg = kolm::sg;
using sg::style_parser;

// Feeds style text to style_parser and checks three results together: the returned flag, the exact
// text on the stream and the fields left in the parser. One large table does most of the work, and
// each row runs on a new parser with known values, so a failing row can also show that nothing
// moved. The smaller tests cover line splitting, defaults, word lookups and the colormap tables
// that colour names depend on. Text is handled line by line: a failure ends the parse, but the
// lines before it stay applied.
sg::style_colormaps default_only() {
  sg::style_colormaps cmaps;
  cmaps[sg::style_default_colormap::s_default()] = sg::style_default_colormap();
  return cmaps;
}

// text is the whole input, not just the failing line, and item is the part complained about. sout
// puts both in double quotes. ending must bring its own leading space and full stop, since only
// the newline is added here.
std::string fail_line(const std::string& text, const std::string& item, const std::string& ending) {
  return "style_parser::parse : in " + kolm::sout(text) + " : " + kolm::sout(item) + ending + "\n";
}

TEST(style_parser, get_lines) {
  struct row {
    std::string text;
    std::vector<std::string> lines;
  };
  // Both a real newline and the two characters backslash and n split the text. Separators at the
  // end count, so "\n\n" gives three empty lines, but empty text gives none. A backslash does not
  // escape another one: in the last row the first stays in the line and the second forms the
  // separator with the n.
  const row rows[] = {
      {"", {}},           {"a", {"a"}},           {"a\nb", {"a", "b"}},   {"a\\nb", {"a", "b"}},
      {"a\n", {"a", ""}}, {"\n\n", {"", "", ""}}, {"a\\b\\", {"a\\b\\"}}, {"a\\\\nb", {"a\\", "b"}},
  };
  for (const row& r : rows) {
    // Starts with an old entry to show that get_lines replaces the contents of the vector and does
    // not append.
    std::vector<std::string> lines{"old"};
    style_parser::get_lines(r.text, lines);
    EXPECT_EQ(lines, r.lines) << r.text;
  }
}

TEST(style_parser, defaults_and_reset) {
  style_parser p;
  // Zero only on a new parser. A "reset" line sets this colour to 0.824231, so the constructor and
  // reset do not agree on this field.
  EXPECT_FLOAT_EQ(p.highlight_color.r(), 0);
  EXPECT_FLOAT_EQ(p.back_color.g(), 1);
  EXPECT_EQ(p.line_pattern, 0xffff);
  EXPECT_EQ(p.modeling, "boxes");
  // Compares addresses: each call must return a reference to the same string, not to a new one.
  EXPECT_EQ(&sg::modeling_boxes(), &sg::modeling_boxes());
  EXPECT_EQ(p.light_model, "phong");
  EXPECT_EQ(p.tick_modeling, "hippo");
  EXPECT_EQ(p.encoding, "none");
  EXPECT_EQ(p.font, "default");
  EXPECT_EQ(p.font_size, 10);
  EXPECT_EQ(p.multi_node_limit, -1);
  EXPECT_EQ(p.divisions, 510);
  EXPECT_EQ(p.rotation_steps, 24u);
  EXPECT_FLOAT_EQ(p.angle, 0.7853982f);
  EXPECT_FLOAT_EQ(p.spacing, 0.05f);
  EXPECT_TRUE(p.visible);
  EXPECT_TRUE(p.automated);
  EXPECT_FLOAT_EQ(p.bar_offset, 0.25f);
  EXPECT_FLOAT_EQ(p.bar_width, 0.5f);
  EXPECT_EQ(p.hjust, sg::left);
  EXPECT_EQ(p.vjust, sg::bottom);
  EXPECT_EQ(p.front_face, sg::ccw);

  std::ostringstream out;
  // Order decides the outcome. The reset drops the 3 and the 7 set before it, while divisions
  // comes later and keeps its 4.
  ASSERT_TRUE(p.parse(out, default_only(), "line_width 3\nfont_size 7\nreset\ndivisions 4"));
  EXPECT_FLOAT_EQ(p.line_width, 1);
  EXPECT_FLOAT_EQ(p.font_size, 10);
  EXPECT_EQ(p.divisions, 4);
  EXPECT_FLOAT_EQ(p.highlight_color.r(), 0.824231f);
  EXPECT_FLOAT_EQ(p.highlight_color.b(), 0.824231f);
  EXPECT_EQ(out.str(), "");
}

TEST(style_parser, texts_results_and_messages) {
  using check = std::function<void(const style_parser&)>;
  struct row {
    // Words are split on spaces only, and runs of spaces collapse: "cut a   b" stores "a b", while
    // a tab stays inside the word and makes it a bad option. An empty line is skipped, but a line
    // of spaces is an error. "reset" must be the entire line, so even one trailing space makes it
    // fail.
    std::string text;
    bool ok;
    std::string message;  // the whole output
    check values;         // on a parser whose line width was 5 and colour 0.5 grey
  };
  // For rows that must leave the preset parser alone, whether the text was empty or was refused.
  auto same = [](const style_parser& p) {
    EXPECT_FLOAT_EQ(p.line_width, 5);
    EXPECT_FLOAT_EQ(p.color.r(), 0.5f);
  };
  // The middle line fails. The width ends at 2, not 5 or 3: the line before the failure has been
  // applied and the one after it is never read.
  const std::string bogus = "line_width 2\nbogus 1\nline_width 3";
  // Some odd values are accepted. Line patterns are read as hexadecimal and keep the low sixteen
  // bits, so 12345 becomes 0x2345; reading stops at the first other character, so 00ffzz gives
  // 0x00ff, and only a word with no leading digits, such as zz, is refused. Negative transparency
  // and back_shadow become 0, but a transparency of 2 is kept because no upper limit is applied.
  // Numbers elsewhere must use up the whole word, so divisions 5.5 fails.
  const row rows[] = {
      {"", true, "", same},
      {"\n\n", true, "", same},
      {"color red", true, "",
       [](const style_parser& p) {
         // A colour is given as one word or as three numbers. The bad count row has two numbers,
         // which with the keyword makes three words where two or four are expected.
         EXPECT_FLOAT_EQ(p.color.r(), 1);
         EXPECT_FLOAT_EQ(p.color.g(), 0);
       }},
      {"color 1 0 0", true, "", [](const style_parser& p) { EXPECT_FLOAT_EQ(p.color.r(), 1); }},
      {"color 1 0", false, fail_line("color 1 0", "color 1 0", " has a bad word count (two or four expected)."), same},
      {"color 1 x 0", false, fail_line("color 1 x 0", "x", " not a number."), same},
      {"back_color nosuch", false, fail_line("back_color nosuch", "nosuch", " not a color."), same},
      {"highlight_color #ff0000", true, "", [](const style_parser& p) { EXPECT_FLOAT_EQ(p.highlight_color.r(), 1); }},
      {"line_pattern dashed", true, "", [](const style_parser& p) { EXPECT_EQ(p.line_pattern, 0x00ff); }},
      {"line_pattern dotted", true, "", [](const style_parser& p) { EXPECT_EQ(p.line_pattern, 0x1111); }},
      {"line_pattern dash_dotted", true, "", [](const style_parser& p) { EXPECT_EQ(p.line_pattern, 0x1c47); }},
      {"line_pattern 1111", true, "", [](const style_parser& p) { EXPECT_EQ(p.line_pattern, 0x1111); }},
      {"line_pattern 0xf0f0", true, "", [](const style_parser& p) { EXPECT_EQ(p.line_pattern, 0xf0f0); }},
      {"line_pattern 12345", true, "", [](const style_parser& p) { EXPECT_EQ(p.line_pattern, 0x2345); }},
      {"line_pattern 00ffzz", true, "", [](const style_parser& p) { EXPECT_EQ(p.line_pattern, 0x00ff); }},
      {"line_pattern zz", false, fail_line("line_pattern zz", "zz", " not a line pattern."), same},
      {"transparency -0.5", true, "", [](const style_parser& p) { EXPECT_EQ(p.transparency, 0); }},
      {"transparency 2", true, "", [](const style_parser& p) { EXPECT_EQ(p.transparency, 2); }},
      {"back_shadow -1", true, "", [](const style_parser& p) { EXPECT_EQ(p.back_shadow, 0); }},
      {"cut", true, "", [](const style_parser& p) { EXPECT_EQ(p.cut, ""); }},
      {"cut a   b", true, "", [](const style_parser& p) { EXPECT_EQ(p.cut, "a b"); }},
      {"options  x y ", true, "", [](const style_parser& p) { EXPECT_EQ(p.options, "x y"); }},
      {"color_mapping black 0 white", true, "",
       [](const style_parser& p) { EXPECT_EQ(p.color_mapping, "black 0 white"); }},
      {"divisions 5.5", false, fail_line("divisions 5.5", "5.5", " not an int."), same},
      {"multi_node_limit -3", true, "", [](const style_parser& p) { EXPECT_EQ(p.multi_node_limit, -3); }},
      {"rotation_steps 12", true, "", [](const style_parser& p) { EXPECT_EQ(p.rotation_steps, 12u); }},
      // no wrap-around into 4294967295
      {"rotation_steps -1", false, fail_line("rotation_steps -1", "-1", " not an unsigned int."), same},
      {"visible maybe", false, fail_line("visible maybe", "maybe", " not a boolean."), same},
      {"visible off", true, "", [](const style_parser& p) { EXPECT_FALSE(p.visible); }},
      {"line_width x", false, fail_line("line_width x", "x", " not a float."), same},
      {"reset", true, "", [](const style_parser& p) { EXPECT_FLOAT_EQ(p.line_width, 1); }},
      {"reset ", false, fail_line("reset ", "reset", " bad option."), same},
      {"reset now", false, fail_line("reset now", "reset", " bad option."), same},
      {"   ", false, fail_line("   ", "   ", " has a bad word count (at least two expected)."), same},
      {"COLOR red", false, fail_line("COLOR red", "COLOR", " bad option."), same},
      {"  line_width   2 ", true, "", [](const style_parser& p) { EXPECT_FLOAT_EQ(p.line_width, 2); }},
      {"line_width\t2", false, fail_line("line_width\t2", "line_width\t2", " bad option."), same},
      {"font", false, fail_line("font", "font", " has a bad word count (two expected)."), same},
      {"font arialbd.ttf", true, "", [](const style_parser& p) { EXPECT_EQ(p.font, "arialbd.ttf"); }},
      // a font is a bare file name, searched along the font path
      {"font /etc/passwd", false, fail_line("font /etc/passwd", "/etc/passwd", " not a font file name."), same},
      {"font ../x.ttf", false, fail_line("font ../x.ttf", "../x.ttf", " not a font file name."), same},
      {"font ..", false, fail_line("font ..", "..", " not a font file name."), same},
      {"translation 1 2", false, "style_parser::parse : in \"translation 1 2\" has a bad word count (four expected).\n",
       same},
      {"translation 1 2 y", false, fail_line("translation 1 2 y", "y", " not a number."), same},
      {"translation 1 2 3", true, "", [](const style_parser& p) { EXPECT_FLOAT_EQ(p.translation[2], 3); }},
      {"hjust middle", false, fail_line("hjust middle", "middle", " not a hjust."), same},
      {"hjust right", true, "", [](const style_parser& p) { EXPECT_EQ(p.hjust, sg::right); }},
      {"vjust middle", true, "", [](const style_parser& p) { EXPECT_EQ(p.vjust, sg::middle); }},
      {"vjust center", false, fail_line("vjust center", "center", " not a vjust."), same},
      {"front_face cw", true, "", [](const style_parser& p) { EXPECT_EQ(p.front_face, sg::cw); }},
      {"front_face up", false, fail_line("front_face up", "up", " not a winding type."), same},
      {"marker_style penta_star_filled", true, "",
       [](const style_parser& p) { EXPECT_EQ(p.marker_style, sg::marker_penta_star_filled); }},
      {"marker_style Dot", false, fail_line("marker_style Dot", "Dot", " not a marker_style."), same},
      {"area_style edged", true, "", [](const style_parser& p) { EXPECT_EQ(p.area_style, sg::area_edged); }},
      {"area_style x", false, fail_line("area_style x", "x", " not a area_style."), same},
      {"painting grey_scale_inverse", true, "",
       [](const style_parser& p) { EXPECT_EQ(p.painting, sg::painting_grey_scale_inverse); }},
      {"painting x", false, fail_line("painting x", "x", " not a painting_policy."), same},
      {"hatching left_and_right", true, "",
       [](const style_parser& p) { EXPECT_EQ(p.hatching, sg::hatching_left_and_right); }},
      {"hatching x", false, fail_line("hatching x", "x", " not a hatching_policy."), same},
      {"projection zphi", true, "", [](const style_parser& p) { EXPECT_EQ(p.projection, sg::projection_zphi); }},
      {"projection x", false, fail_line("projection x", "x", " not a projection_type."), same},
      {"modeling wire_boxes", true, "", [](const style_parser& p) { EXPECT_EQ(p.modeling, "wire_boxes"); }},
      {"encoding PAW\\nsmoothing yes", true, "",
       [](const style_parser& p) {
         // The row's text holds a backslash and an n, not a real newline. It is still split into
         // two lines, so both keywords take effect.
         EXPECT_EQ(p.encoding, "PAW");
         EXPECT_TRUE(p.smoothing);
       }},
      {"modeling a b", false, fail_line("modeling a b", "modeling a b", " has a bad word count (two expected)."), same},
      {bogus, false, fail_line(bogus, "bogus", " bad option."),
       [](const style_parser& p) { EXPECT_FLOAT_EQ(p.line_width, 2); }},
  };
  const sg::style_colormaps cmaps = default_only();
  for (const row& r : rows) {
    // A new parser for each row, since a parser keeps its values between calls and one row would
    // otherwise affect the next.
    style_parser p;
    // 5 and the grey differ from the defaults, so an unwanted reset would show up as a change.
    p.line_width = 5;
    p.color = kolm::colorf(0.5f, 0.5f, 0.5f);
    std::ostringstream out;
    EXPECT_EQ(p.parse(out, cmaps, r.text), r.ok) << r.text;
    EXPECT_EQ(out.str(), r.message) << r.text;
    // The checks inside values do not know which row they belong to, so the trace adds the text to
    // their failure messages.
    SCOPED_TRACE(r.text);
    r.values(p);
  }
}

TEST(style_parser, word_lookups_fall_back_to_the_first_value) {
  // Starts at right, so both the match to center and the fallback to left are visible changes.
  sg::hjust h = sg::right;
  EXPECT_TRUE(style_parser::shjust("center", h));
  EXPECT_EQ(h, sg::center);
  // A failed lookup still writes its output: h becomes left, the first value. A caller must use
  // the return value and can't count on the old one being kept.
  EXPECT_FALSE(style_parser::shjust("middle", h));
  EXPECT_EQ(h, sg::left);
  sg::painting_policy pp = sg::painting_by_level;
  // Listed in the order of the enumerators, because the loop compares each result with its index.
  // by_level, for example, has to equal 2, so reordering the enum breaks this test.
  const char* words[] = {"uniform", "by_value", "by_level", "grey_scale", "violet_to_red", "grey_scale_inverse"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(style_parser::spainting_policy(words[i], pp));
    EXPECT_EQ(pp, i);
  }
  // The match is case sensitive. pp holds 5 after the loop, so the uniform value below comes from
  // the fallback and is not left over.
  EXPECT_FALSE(style_parser::spainting_policy("Uniform", pp));
  EXPECT_EQ(pp, sg::painting_uniform);
}

TEST(style_parser, colour_names_need_their_tables) {
  style_parser p;
  std::ostringstream out;
  // With an empty map even "red" is unknown, and the failure reads just like that of a misspelt
  // colour. This is why the other tests pass default_only().
  EXPECT_FALSE(p.parse(out, sg::style_colormaps(), "color red"));
  EXPECT_EQ(out.str(), fail_line("color red", "red", " not a color."));
}

}  // namespace
