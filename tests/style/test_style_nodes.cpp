// The style nodes: defaults, copies, assignment, style text and named styles.
#include "style/res_sg_style.hpp"
#include "style/style.hpp"
#include "style/styles.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sg/group.hpp"
#include "sg/pick_action.hpp"
#include "support/recording_render.hpp"

namespace {

namespace sg = kolm::sg;
using kolm::xml::styles;

// Builds style, text_style and line_style nodes, changes them through style text, copying,
// assignment or a styles database, then reads back the values together with the touched flags. The
// helpers turn those flags into field indices, so an expectation such as {1, 4} names places in
// the registration order and shifts if a field is moved. A new node reports its registered fields
// as touched, so tests that look for a change through text clear the flags first. Parsing takes a
// table with one default colormap and a stream, whose whole text is compared, so an unexpected
// message fails too.
sg::style_colormaps default_only() {
  sg::style_colormaps cmaps;
  cmaps[sg::style_default_colormap::s_default()] = sg::style_default_colormap();
  return cmaps;
}

// the indices of the registered fields that are touched
std::vector<std::size_t> touched(const sg::node& n) {
  std::vector<std::size_t> out;
  // Only registered fields are walked. One left out of fields(), such as back_shadow of a
  // text_style, can't show up here and has to be asked for its flag directly.
  for (std::size_t i = 0; i < n.fields().size(); ++i) {
    if (n.fields()[i]->touched()) out.push_back(i);
  }
  return out;
}

// Compares addresses, not values. A field the node did not register gives fields().size(), so 19
// for a text_style means "not registered" and is not a usable index.
std::size_t index_of(const sg::node& n, const sg::field& f) {
  for (std::size_t i = 0; i < n.fields().size(); ++i) {
    if (n.fields()[i] == &f) return i;
  }
  return n.fields().size();
}

TEST(style_nodes, class_names) {
  sg::style s;
  sg::text_style t;
  sg::line_style l;
  // s_class() is called on the class and s_cls() through a node pointer, so each row checks that
  // both routes give the same name.
  struct row {
    const sg::node* node;
    const std::string& s_class;
    const char* name;
  };
  const row rows[] = {{&s, sg::style::s_class(), "kolm::sg::style"},
                      {&t, sg::text_style::s_class(), "kolm::sg::text_style"},
                      {&l, sg::line_style::s_class(), "kolm::sg::line_style"}};
  for (const row& r : rows) {
    EXPECT_EQ(r.s_class, r.name);
    EXPECT_EQ(r.node->s_cls(), r.name);
    // the cast is the node's own
    EXPECT_EQ(r.node->cast(r.name), nullptr) << r.name;
    // The base name gives back the node's address while the concrete name gives null, so a caller
    // can't use this cast to get from a node to its concrete class.
    EXPECT_EQ(r.node->cast("kolm::sg::node"), r.node) << r.name;
  }
}

TEST(style_nodes, registered_fields_all_touched_at_their_defaults) {
  sg::style s;
  // Fatal on a mismatch, because the lines below index up to 38 and would run past a shorter list.
  ASSERT_EQ(s.fields().size(), 39u);
  EXPECT_EQ(s.fields()[0], &s.color);
  EXPECT_EQ(s.fields()[22], &s.rotation_steps);
  EXPECT_EQ(s.fields()[38], &s.translation);
  EXPECT_EQ(touched(s).size(), 39u);
  // The node starts with "hershey" but the parser's own default font is "default", so a "reset"
  // line changes this field even on a new node.
  EXPECT_EQ(s.font.value(), "hershey");
  EXPECT_EQ(s.modeling.value(), "boxes");
  EXPECT_EQ(s.rotation_steps.value(), 24u);
  EXPECT_EQ(s.multi_node_limit.value(), -1);
  EXPECT_FLOAT_EQ(s.back_color.value().g(), 1);
  EXPECT_EQ(s.line_pattern.value(), 0xffff);

  sg::text_style t;
  ASSERT_EQ(t.fields().size(), 19u);  // 22 less the three back fields
  EXPECT_EQ(t.fields()[3], &t.modeling);
  EXPECT_EQ(t.fields()[18], &t.front_face);
  // 19 is the size of the list, which is how index_of says that the field is not in it.
  EXPECT_EQ(index_of(t, t.back_color), 19u);
  EXPECT_EQ(index_of(t, t.back_shadow), 19u);
  // The flag lives in the field, so it is set on a new field whether or not the node registered
  // it.
  EXPECT_TRUE(t.back_shadow.touched());
  // Empty here but "boxes" in the parser, which is why a "reset" line touches modeling on a
  // text_style and not on a style.
  EXPECT_EQ(t.modeling.value(), "");
  EXPECT_EQ(t.font.value(), "hershey");
  EXPECT_FLOAT_EQ(t.x_orientation.value()[0], 1);
  EXPECT_FLOAT_EQ(t.y_orientation.value()[1], 1);

  sg::line_style l;
  ASSERT_EQ(l.fields().size(), 5u);
  EXPECT_EQ(l.fields()[3], &l.width);
  EXPECT_EQ(l.fields()[4], &l.pattern);
}

// The registration order, field by field, of a node as made, as copied and
// as assigned to: the order is the nodes' written form.
template <class N>
void expect_fields(const N& a_node, const std::vector<const sg::field*>& a_order) {
  // A mismatch returns from this helper only: the loop can't index past the shorter list, and the
  // caller still goes on to its next node.
  ASSERT_EQ(a_node.fields().size(), a_order.size());
  // Pointers are compared, so a copy whose list still pointed at the source's fields would fail
  // here even with equal values.
  for (std::size_t i = 0; i < a_order.size(); ++i) EXPECT_EQ(a_node.fields()[i], a_order[i]) << i;
}

// a_order is called again for each node because it returns addresses of that node's own members,
// and a list taken from one object is wrong for another.
template <class N, class Order>
void expect_fields_made_copied_assigned(Order a_order) {
  N made;
  expect_fields(made, a_order(made));
  N copied(made);
  expect_fields(copied, a_order(copied));
  N assigned;
  // Kept apart from the declaration: "N assigned = made" would run the copy constructor and leave
  // operator= untested.
  assigned = made;
  expect_fields(assigned, a_order(assigned));
}

TEST(style_nodes, every_field_in_registration_order) {
  // Other tests use positions in this list as bare numbers: 1 is highlight_color, 3 line_width, 19
  // font and 21 divisions. Inserting a field means renumbering those expectations as well.
  expect_fields_made_copied_assigned<sg::style>([](const sg::style& s) {
    return std::vector<const sg::field*>{&s.color,
                                         &s.highlight_color,
                                         &s.back_color,
                                         &s.line_width,
                                         &s.marker_size,
                                         &s.font_size,
                                         &s.line_pattern,
                                         &s.marker_style,
                                         &s.area_style,
                                         &s.modeling,
                                         &s.light_model,
                                         &s.tick_modeling,
                                         &s.encoding,
                                         &s.smoothing,
                                         &s.hinting,
                                         &s.cut,
                                         &s.painting,
                                         &s.hatching,
                                         &s.projection,
                                         &s.font,
                                         &s.multi_node_limit,
                                         &s.divisions,
                                         &s.rotation_steps,
                                         &s.transparency,
                                         &s.back_transparency,
                                         &s.spacing,
                                         &s.angle,
                                         &s.scale,
                                         &s.offset,
                                         &s.strip_width,
                                         &s.visible,
                                         &s.bar_offset,
                                         &s.bar_width,
                                         &s.editable,
                                         &s.automated,
                                         &s.options,
                                         &s.color_mapping,
                                         &s.enforced,
                                         &s.translation};
  });
  // back_color, back_transparency and back_shadow are members but are not listed. The positions
  // used elsewhere are 1 for color, 3 for modeling, 4 for font and 9 for hjust.
  expect_fields_made_copied_assigned<sg::text_style>([](const sg::text_style& t) {
    return std::vector<const sg::field*>{&t.visible,       &t.color,         &t.transparency, &t.modeling,
                                         &t.font,          &t.font_size,     &t.encoding,     &t.smoothing,
                                         &t.hinting,       &t.hjust,         &t.vjust,        &t.scale,
                                         &t.x_orientation, &t.y_orientation, &t.line_width,   &t.line_pattern,
                                         &t.enforced,      &t.translation,   &t.front_face};
  });
  expect_fields_made_copied_assigned<sg::line_style>([](const sg::line_style& l) {
    return std::vector<const sg::field*>{&l.visible, &l.color, &l.transparency, &l.width, &l.pattern};
  });
}

TEST(style_nodes, from_string_flags_only_what_changes) {
  const sg::style_colormaps cmaps = default_only();
  std::ostringstream out;
  sg::style s;
  s.reset_touched();
  EXPECT_TRUE(s.from_string(out, cmaps, ""));
  EXPECT_TRUE(touched(s).empty());
  // The keyword is read, but 1 is already the node's width, so no flag is set: a flag records a
  // changed value, not a keyword that was seen.
  EXPECT_TRUE(s.from_string(out, cmaps, "line_width 1"));
  EXPECT_TRUE(touched(s).empty());
  // Only index 3 is flagged afterwards. The font keeps "hershey" although the parser's default
  // differs, so fields the text doesn't name keep the node's values.
  EXPECT_TRUE(s.from_string(out, cmaps, "line_width 2"));
  EXPECT_EQ(touched(s), std::vector<std::size_t>{3});
  EXPECT_FLOAT_EQ(s.line_width.value(), 2);
  // ignored keywords are read all the same
  s.reset_touched();
  // These words match none of the style's registered fields, yet the call succeeds. One set of
  // keywords serves the different node classes.
  EXPECT_TRUE(s.from_string(out, cmaps, "back_shadow 2\nfront_face cw\nhjust right\nvjust top"));
  EXPECT_TRUE(touched(s).empty());
  EXPECT_EQ(out.str(), "");
}

TEST(style_nodes, a_bad_line_changes_nothing) {
  const sg::style_colormaps cmaps = default_only();
  std::ostringstream out;
  sg::style s;
  s.reset_touched();
  // The first line is good and the second is not, yet the width stays 1. The node takes its values
  // only once the whole text has parsed, whereas a bare style_parser keeps the lines before the
  // failure.
  EXPECT_FALSE(s.from_string(out, cmaps, "line_width 2\ncolor 1 x 0"));
  EXPECT_FLOAT_EQ(s.line_width.value(), 1);
  EXPECT_TRUE(touched(s).empty());
  // Two messages are expected in this order: the parser's, quoting the whole text and the
  // offending word, then one line from the node that called it.
  EXPECT_EQ(out.str(),
            "style_parser::parse : in \"line_width 2\ncolor 1 x 0\" : \"x\" not a number.\n"
            "kolm::sg::style::from_string : parse failed.\n");

  sg::text_style t;
  sg::line_style l;
  // Empties the stream so that the next comparison sees only the next failure.
  out.str("");
  EXPECT_FALSE(t.from_string(out, cmaps, "hjust middle"));
  EXPECT_EQ(t.hjust.value(), sg::left);
  EXPECT_EQ(out.str(),
            "style_parser::parse : in \"hjust middle\" : \"middle\" not a hjust.\n"
            "kolm::sg::text_style::from_string : parse failed.\n");
  out.str("");
  // "width" is the member's name, not a keyword. The text must say line_width, which fills that
  // member.
  EXPECT_FALSE(l.from_string(out, cmaps, "width 2"));
  EXPECT_EQ(out.str(),
            "style_parser::parse : in \"width 2\" : \"width\" bad option.\n"
            "kolm::sg::line_style::from_string : parse failed.\n");
  EXPECT_FLOAT_EQ(l.width.value(), 1);
}

TEST(style_nodes, text_and_line_styles_take_their_keywords) {
  const sg::style_colormaps cmaps = default_only();
  std::ostringstream out;
  sg::text_style t;
  t.reset_touched();
  // back_shadow is not registered, so its flag is cleared on the field itself instead of relying
  // on the node's reset.
  t.back_shadow.reset_touched();
  // All five lines parse, but hjust and vjust leave the node at left and bottom, and back_shadow
  // -1 is raised to 0. That leaves color and font as the touched fields.
  EXPECT_TRUE(t.from_string(out, cmaps, "hjust center\nvjust top\nback_shadow -1\nfont arialbd.ttf\ncolor red"));
  EXPECT_EQ(t.hjust.value(), sg::left);
  EXPECT_EQ(t.vjust.value(), sg::bottom);
  EXPECT_EQ(t.back_shadow.value(), 0);
  EXPECT_EQ(t.font.value(), "arialbd.ttf");
  EXPECT_FLOAT_EQ(t.color.value().r(), 1);
  EXPECT_EQ(touched(t), (std::vector<std::size_t>{1, 4}));  // color, font
  // an unregistered field changes without the node seeing it
  EXPECT_TRUE(t.from_string(out, cmaps, "back_shadow 3"));
  EXPECT_TRUE(t.back_shadow.touched());
  EXPECT_FLOAT_EQ(t.back_shadow.value(), 3);

  sg::line_style l;
  // Shows the mapping from keywords to shorter member names: line_width goes to width and
  // line_pattern to pattern, while transparency and visible keep their names.
  EXPECT_TRUE(l.from_string(out, cmaps, "line_width 2\nline_pattern dashed\ntransparency 0.5\nvisible no"));
  EXPECT_FLOAT_EQ(l.width.value(), 2);
  EXPECT_EQ(l.pattern.value(), 0x00ff);
  EXPECT_FLOAT_EQ(l.transparency.value(), 0.5f);
  EXPECT_FALSE(l.visible.value());
  EXPECT_EQ(out.str(), "");
}

TEST(style_nodes, reset_gives_the_parser_defaults) {
  const sg::style_colormaps cmaps = default_only();
  std::ostringstream out;
  sg::style s;
  // Set before the flags are cleared, so index 3 in the final list can come only from the reset
  // taking 4 back to 1.
  s.line_width = 4.0f;
  s.reset_touched();
  // "reset" loads the parser's defaults, not the values a new node has. The two differ for font
  // and highlight_color, so those are flagged as well as the width.
  ASSERT_TRUE(s.from_string(out, cmaps, "reset"));
  EXPECT_EQ(s.font.value(), "default");
  EXPECT_FLOAT_EQ(s.highlight_color.value().g(), 0.824231f);
  EXPECT_FLOAT_EQ(s.line_width.value(), 1);
  EXPECT_EQ(touched(s), (std::vector<std::size_t>{1, 3, 19}));  // highlight_color, line_width, font

  sg::text_style t;
  t.reset_touched();
  ASSERT_TRUE(t.from_string(out, cmaps, "reset"));
  EXPECT_EQ(t.modeling.value(), "boxes");
  EXPECT_EQ(t.font.value(), "default");
  // modeling goes from empty to "boxes" and font from "hershey" to "default"; the other registered
  // fields already match the parser.
  EXPECT_EQ(touched(t), (std::vector<std::size_t>{3, 4}));
}

TEST(style_nodes, copies_and_assignment) {
  sg::text_style t;
  t.back_color = kolm::colorf(0.1f, 0.2f, 0.3f);
  t.back_transparency = 0.4f;
  t.back_shadow = 0.5f;
  t.hjust = sg::right;
  // Clears the source's flags, so the flags found on the copy below can't have been copied from
  // it.
  t.reset_touched();
  sg::text_style c(t);
  EXPECT_FLOAT_EQ(c.back_color.value().b(), 0.3f);
  EXPECT_FLOAT_EQ(c.back_transparency.value(), 0.4f);
  EXPECT_FLOAT_EQ(c.back_shadow.value(), 0.5f);
  EXPECT_EQ(c.hjust.value(), sg::right);
  ASSERT_EQ(c.fields().size(), 19u);
  EXPECT_EQ(c.fields()[0], &c.visible);  // its own fields
  // A copy is treated as new: all 19 registered fields are touched although the source had none.
  EXPECT_EQ(touched(c).size(), 19u);
  EXPECT_TRUE(c.back_shadow.touched());

  // copy() returns a new node through the base pointer, and the caller owns it, hence the delete
  // below. The class name is checked before the static_cast relies on it.
  sg::node* n = t.copy();
  EXPECT_EQ(n->s_cls(), "kolm::sg::text_style");
  EXPECT_FLOAT_EQ(static_cast<sg::text_style*>(n)->back_shadow.value(), 0.5f);
  delete n;

  sg::text_style a;
  // Makes the font differ from the source, so that the assignment has to change it back to
  // "hershey".
  a.font = "arialbd.ttf";
  a = t;  // touched exactly where the values differed
  EXPECT_EQ(a.font.value(), "hershey");
  EXPECT_FLOAT_EQ(a.back_shadow.value(), 0.5f);
  EXPECT_TRUE(a.back_shadow.touched());
  // a was new, so all its flags were set before the assignment. Only 4 and 9 remain, which shows
  // that assignment also clears the flag of a field whose value was equal. The changed back fields
  // are not in this list because they are not registered.
  EXPECT_EQ(touched(a), (std::vector<std::size_t>{4, 9}));  // font, hjust
  EXPECT_EQ(a.fields()[0], &a.visible);

  sg::style s;
  s.divisions = 3;
  sg::style s2;
  s2 = s;
  EXPECT_EQ(s2.divisions.value(), 3);
  // Only divisions differs between the two nodes, and it sits at index 21.
  EXPECT_EQ(touched(s2), std::vector<std::size_t>{21});
  sg::line_style l;
  l.width = 3.0f;
  sg::line_style l2(l);
  EXPECT_FLOAT_EQ(l2.width.value(), 3);
}

TEST(style_nodes, filled_from_named_styles) {
  std::ostringstream out;
  styles db(out);
  // Colour words such as "red" are looked up in these tables, so the database needs them before it
  // can fill a node from a style that uses one.
  db.colormaps = default_only();
  db.aliases = {{"al", "axis_line"}};
  // Each pair is a keyword and its value. They are joined as "keyword value" lines and parsed as
  // style text, so the keys must be parser keywords.
  db.add_style("axis_line", {{"color", "red"}, {"line_width", "3"}, {"line_pattern", "dotted"}});
  db.add_style("empty", {});
  db.add_style("bad", {{"line_width", "2"}, {"bogus", "1"}});
  db.add_style("labels", {{"font", "arialbd.ttf"}, {"font_size", "12"}, {"color", "0 0 1"}});

  sg::line_style l;
  l.reset_touched();
  EXPECT_FALSE(db.res_sg_style("al", l));  // aliases are not followed
  // An unknown name only returns false. The stream is still empty afterwards, so the caller has to
  // report it if a message is wanted.
  EXPECT_FALSE(db.res_sg_style("nosuch", l));
  // A style without items counts as found: the result is true and the node is left as it was.
  EXPECT_TRUE(db.res_sg_style("empty", l));
  EXPECT_TRUE(touched(l).empty());
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(db.res_sg_style("axis_line", l));
  EXPECT_FLOAT_EQ(l.color.value().r(), 1);
  EXPECT_FLOAT_EQ(l.width.value(), 3);
  EXPECT_EQ(l.pattern.value(), 0x1111);

  sg::style s;
  s.reset_touched();
  // The good line_width item comes first but is not applied, because the joined text fails as a
  // whole in from_string.
  EXPECT_FALSE(db.res_sg_style("bad", s));
  EXPECT_EQ(out.str(),
            "style_parser::parse : in \"line_width 2\nbogus 1\" : \"bogus\" bad option.\n"
            "kolm::sg::style::from_string : parse failed.\n");
  EXPECT_TRUE(touched(s).empty());
  EXPECT_FLOAT_EQ(s.line_width.value(), 1);

  sg::text_style t;
  EXPECT_TRUE(db.res_sg_style("labels", t));
  EXPECT_EQ(t.font.value(), "arialbd.ttf");
  EXPECT_FLOAT_EQ(t.font_size.value(), 12);
  EXPECT_FLOAT_EQ(t.color.value().b(), 1);

  // placed in a graph, the filled nodes draw nothing
  sg::group g;
  // Heap copies go into the group, and the locals they are made from stay separate.
  g.add(new sg::style(s));
  g.add(new sg::text_style(t));
  g.add(new sg::line_style(l));
  pw::test::recording_render render(out, 100, 100);
  render.set_record_queries(false);
  g.render(render);
  EXPECT_TRUE(render.calls().empty());
  sg::pick_action pick(out, 100, 100, 0, 100, 0, 100);
  g.pick(pick);
  // The pick runs through all three nodes without finishing, so none of them counts as a hit.
  EXPECT_FALSE(pick.done());
}

}  // namespace
