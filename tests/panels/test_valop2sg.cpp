// The expression typesetter over small trees: the scene nodes it builds (text
// nodes with their code points, part separators, matrices and bars), the
// placement of each layout as measured boxes, and every refusal leaving the
// target group as it was. Real FreeType with the build's fonts.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/val_func.hpp"
#include "core/valop.hpp"
#include "panels/symbols.hpp"
#include "panels/tarn/valop2sg.hpp"
#include "sg/bbox_action.hpp"
#include "sg/group.hpp"
#include "sg/matrix.hpp"
#include "sg/tarn/text_freetype.hpp"
#include "sg/vertices.hpp"
#include "support/fonts.hpp"

namespace {

using kolm::valop;
using kolm::sg::separator;
using tarn::sg::text_freetype;
using codes = std::vector<unsigned int>;

// Short builders make expression trees on the heap, the fixture typesets one into its group, and
// the tests read the resulting scene nodes back and measure them. A formula with an operator or a
// call becomes one outer separator whose children are parts picked by index, while a lone leaf
// becomes a bare text node. Placement is checked through relations between measured boxes, such as
// a gap being a tenth of a width, so the expectations hold no glyph sizes. Nodes and trees from
// one set() are used only until the next, which replaces both.
valop* num(double v) { return new valop(valop::number_leaf, v); }
valop* txt(const std::string& s) { return new valop(valop::text_leaf, s); }
valop* sym(const std::string& s) { return new valop(valop::symbol_leaf, s); }
valop* bin(valop::e_type k, valop* a, valop* b) {
  valop* n = new valop(k, 0.0);
  n->children[0] = a;
  n->children[1] = b;
  return n;
}
valop* neg(valop* a) {
  valop* n = new valop(valop::negate, 0.0);
  n->children[0] = a;
  return n;
}
// Arguments left out are stored as null children, so one helper builds calls of one, two or three
// arguments. The callers pass a function made for this tree, by cfunc() or copy(), not the address
// of a local one.
valop* call(kolm::ival_func* f, valop* a, valop* b = nullptr, valop* c = nullptr) {
  valop* n = new valop(valop::function_call, 0.0);
  n->function = f;
  n->children[0] = a;
  n->children[1] = b;
  n->children[2] = c;
  return n;
}
// The body is the identity whatever the name, because only the name matters to the layout:
// s_sqrt() selects the root sign, while "exp" is written out with parentheses.
kolm::ival_func* cfunc(const std::string& name) {
  return new kolm::val_func_cfunc(name, kolm_identity, kolm::in_domain_all);
}

// Makes one code point from each byte, so it is meant for ASCII expectations; other symbols are
// given as explicit codes.
codes line_of(const std::string& s) { return codes(s.begin(), s.end()); }

struct box {
  kolm::vec3f mn, mx;
  float w() const { return mx.x() - mn.x(); }
  float h() const { return mx.y() - mn.y(); }
};
// The messages go to a local stream, so measuring adds nothing to the fixture's out, which some
// tests check. A part is measured with its own matrix applied; a text node passed by itself is
// measured before any placement.
box measure(kolm::sg::node& n) {
  std::ostringstream o;
  box b;
  kolm::mnmx(o, n, b.mn, b.mx);
  return b;
}

class typesetter : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fonts.ok()); }

  // typesets the tree (owned) into a fresh target
  bool set(valop* tree) {
    // The tree stays readable through the caller's pointer until the next set() resets the holder.
    // The message stream is not emptied here, so messages of several calls in one test add up.
    node.reset(tree);
    target.clear();
    tarn::valop2sg v(out, target);
    return v.visit(*node);
  }
  // the lone text node appended for a leaf
  const text_freetype* leaf() const {
    if (target.children().size() != 1) return nullptr;
    return dynamic_cast<const text_freetype*>(target.children()[0]);
  }
  separator* outer() const {
    if (target.children().size() != 1) return nullptr;
    return dynamic_cast<separator*>(target.children()[0]);
  }
  // Use it after a successful set() of an operator or a call, since a lone leaf has no outer
  // separator to index. An index past the last part throws from at().
  separator* part(unsigned i) const { return dynamic_cast<separator*>(outer()->children().at(i)); }
  // the first text node of a part
  text_freetype* text_of(unsigned i) const {
    // A matrix may precede the text, so the children are scanned instead of taking the first. Null
    // means that the part holds no text, as for the middle part of aside.
    for (kolm::sg::node* n : part(i)->children())
      if (auto* t = dynamic_cast<text_freetype*>(n)) return t;
    return nullptr;
  }

  pw::test::build_fonts fonts;
  std::ostringstream out;
  kolm::sg::group target;
  std::unique_ptr<valop> node;
};

}  // namespace

TEST_F(typesetter, leaves_are_one_filtered_text_node_in_the_stix_font) {
  struct row {
    valop* tree;
    codes line;
  } rows[] = {
      {num(1e20), line_of("1e?20")},
      {num(-2.5), line_of("-2.5")},
      {txt("a b"), line_of("a?b")},
      {txt("x_1.Z"), line_of("x_1.Z")},
      {txt(""), codes()},
      {sym(kolm::s_psi()), codes{0x03C8}},
      {sym(kolm::s_gamma()), codes{0x03B3}},
      {sym(kolm::s_mu()), codes{0x03BC}},
      {sym(kolm::s_upper_delta()), codes{0x2206}},
      {sym(kolm::s_partial_derivative()), codes{0x2202}},
      {sym(kolm::s_h_bar()), codes{0x210F}},
  };
  for (row& r : rows) {
    ASSERT_TRUE(set(r.tree));
    const text_freetype* t = leaf();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->font.value(), "stixgeneral.otf");
    EXPECT_EQ(t->modeling.value(), kolm::sg::font_filled);
    EXPECT_TRUE(t->strings.values().empty());
    EXPECT_EQ(t->height.value(), 1.0f);
    // The empty text also gives one line, an empty one, so the count is 1 for every row.
    ASSERT_EQ(t->unitext.values().size(), 1u);
    EXPECT_EQ(t->unitext.values()[0], r.line);
  }
  // The constructor takes a number here, so the name is set afterwards. It goes through the same
  // filter as text: the "+" becomes "?".
  valop* name = new valop(valop::name_leaf, 0.0);
  name->name = "col+1";
  ASSERT_TRUE(set(name));
  ASSERT_NE(leaf(), nullptr);
  EXPECT_EQ(leaf()->unitext.values()[0], line_of("col?1"));
}

// Child order is not reading order: in a subtraction the sign is the middle part, but in a
// negation it is part 1 although it stands to the left of the operand in part 0.
TEST_F(typesetter, subtraction_draws_the_minus_sign_and_negation_the_hyphen) {
  ASSERT_TRUE(set(bin(valop::minus, txt("a"), txt("b"))));
  ASSERT_NE(outer(), nullptr);
  ASSERT_EQ(outer()->children().size(), 3u);
  EXPECT_EQ(text_of(1)->unitext.values()[0], codes{0x2212});
  EXPECT_EQ(text_of(0)->unitext.values()[0], line_of("a"));
  EXPECT_EQ(text_of(2)->unitext.values()[0], line_of("b"));

  ASSERT_TRUE(set(neg(txt("a"))));
  ASSERT_EQ(outer()->children().size(), 2u);
  // [A: matrix, operand], [B: the sign alone]
  EXPECT_NE(dynamic_cast<kolm::sg::matrix*>(part(0)->children().at(0)), nullptr);
  ASSERT_EQ(part(1)->children().size(), 1u);
  EXPECT_EQ(text_of(1)->unitext.values()[0], codes{0x002D});
  // the operand begins a tenth of the sign's width after it
  box a = measure(*part(0)), t = measure(*part(1));
  EXPECT_NEAR(a.mn.x(), t.mx.x() + 0.1f * t.w(), 1e-5f);
}

TEST_F(typesetter, signs_of_the_binary_kinds_with_their_gaps) {
  struct row {
    valop::e_type kind;
    unsigned int sign;
  } rows[] = {{valop::plus, 0x002B}, {valop::times, 0x2A2F}, {valop::minus, 0x2212}, {valop::equal, 0x003D}};
  for (const row& r : rows) {
    ASSERT_TRUE(set(bin(r.kind, txt("x"), txt("y"))));
    ASSERT_EQ(outer()->children().size(), 3u);
    EXPECT_EQ(text_of(1)->unitext.values()[0], codes{r.sign});
    box a = measure(*part(0)), s = measure(*part(1)), c = measure(*part(2));
    // The gap follows the sign's own width, not the operands': a sign 0.6 wide leaves 0.06 on both
    // sides.
    EXPECT_NEAR(s.mn.x() - a.mx.x(), 0.1f * s.w(), 1e-5f) << r.kind;
    EXPECT_NEAR(c.mn.x() - s.mx.x(), 0.1f * s.w(), 1e-5f) << r.kind;
    EXPECT_EQ(a.mn.y(), measure(*text_of(0)).mn.y());  // nothing moves vertically
  }
  // no sign: the right operand a tenth of the left one's width after it
  for (valop::e_type k : {valop::aside, valop::hidden_times}) {
    ASSERT_TRUE(set(bin(k, txt("xx"), txt("y"))));
    // The middle part is still there without a sign, so the right operand keeps index 2 for all
    // the binary kinds tested here.
    ASSERT_EQ(outer()->children().size(), 3u);
    EXPECT_EQ(text_of(1), nullptr);
    box a = measure(*part(0)), c = measure(*part(2));
    EXPECT_NEAR(c.mn.x() - a.mx.x(), 0.1f * a.w(), 1e-5f);
  }
}

TEST_F(typesetter, fraction_bar_and_centred_operands) {
  ASSERT_TRUE(set(bin(valop::divide, txt("x"), txt("yy"))));
  ASSERT_EQ(outer()->children().size(), 3u);
  auto* bar = dynamic_cast<kolm::sg::vertices*>(part(1)->children().at(1));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->mode.value(), 6);
  // The bar is a quad of width 1 centred on x = 0 and standing on y = 0. Its width comes from
  // scaling in x alone, which is why the height is still 0.101 once it is placed.
  EXPECT_EQ(bar->xyzs.values(), (std::vector<float>{-0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0.101f, 0, -0.5f, 0.101f, 0}));
  box a = measure(*part(0)), b = measure(*part(1)), c = measure(*part(2));
  const float wyy = measure(*text_of(2)).w();
  // "yy" is the wider operand and sets the length: if it measures 0.8, the bar is 0.88 wide.
  EXPECT_NEAR(b.w(), 1.1f * wyy, 1e-5f);
  EXPECT_NEAR(b.mn.y(), 0.0f, 1e-6f);
  EXPECT_NEAR(b.mx.y(), 0.101f, 1e-6f);
  EXPECT_NEAR((a.mn.x() + a.mx.x()) / 2, 0.0f, 1e-5f);
  EXPECT_NEAR((c.mn.x() + c.mx.x()) / 2, 0.0f, 1e-5f);
  // With the bar from 0 to 0.101, the numerator's bottom lies at 0.202 and the denominator's top
  // at -0.101.
  EXPECT_NEAR(a.mn.y() - b.mx.y(), 0.101f, 1e-5f);
  EXPECT_NEAR(b.mn.y() - c.mx.y(), 0.101f, 1e-5f);
}

TEST_F(typesetter, exponent_index_and_pow_are_half_the_base_width) {
  kolm::val_func_pow pow_f(kolm::s_pow());
  struct row {
    valop* tree;
    bool exponent;
  } rows[] = {{bin(valop::sups, txt("xx"), txt("n")), true},
              {bin(valop::subs, txt("xx"), txt("n")), false},
              {call(pow_f.copy(), txt("xx"), txt("n")), true}};
  for (row& r : rows) {
    ASSERT_TRUE(set(r.tree));
    // A pow call has two parts and the operators three, so the script is found as the last part.
    // Its width is half the base's whatever its text: a base 1.2 wide gives a script 0.6 wide
    // after a gap of 0.12.
    const unsigned n = r.tree->type == valop::function_call ? 2u : 3u;
    ASSERT_EQ(outer()->children().size(), n);
    box a = measure(*part(0)), c = measure(*part(n - 1));
    EXPECT_NEAR(c.w(), 0.5f * a.w(), 1e-5f);
    EXPECT_NEAR(c.mn.x() - a.mx.x(), 0.1f * a.w(), 1e-5f);
    // For a base from y = 0 to 0.5 the exponent's bottom is at 0.35 and the index's at -0.15. The
    // index is reckoned from y = 0, not from the base's lower edge.
    const float bottom = r.exponent ? a.mx.y() - 0.3f * a.h() : -0.3f * a.h();
    EXPECT_NEAR(c.mn.y(), bottom, 1e-5f);
  }
}

TEST_F(typesetter, square_root_is_stretched_vertically_to_meet_its_argument) {
  ASSERT_TRUE(set(call(cfunc(kolm::s_sqrt()), txt("x"))));
  ASSERT_EQ(outer()->children().size(), 2u);
  // [A: argument], [R: matrix, sign, overbar]
  EXPECT_EQ(dynamic_cast<kolm::sg::matrix*>(part(0)->children().at(0)), nullptr);
  separator* r = part(1);
  ASSERT_EQ(r->children().size(), 3u);
  auto* m = dynamic_cast<kolm::sg::matrix*>(r->children()[0]);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(text_of(1)->unitext.values()[0], codes{0x221A});
  auto* overbar = dynamic_cast<kolm::sg::vertices*>(r->children()[2]);
  ASSERT_NE(overbar, nullptr);
  EXPECT_EQ(overbar->mode.value(), 6);
  const kolm::mat4f& mtx = m->mtx.value();
  EXPECT_EQ(mtx[0], 1.0f);  // the width is kept
  box a = measure(*part(0)), t = measure(*text_of(1));
  // The sign is measured bare, before its matrix, so the ratio is the stretch itself: an argument
  // 0.5 high and a sign 0.8 high give 1.2 * 0.5 / 0.8 = 0.75.
  EXPECT_NEAR(mtx[5], 1.2f * a.h() / t.h(), 1e-5f);
  // the sign's right edge meets the argument's left edge
  kolm::sg::separator sign_alone;
  sign_alone.add(m->copy());
  sign_alone.add(text_of(1)->copy());
  EXPECT_NEAR(measure(sign_alone).mx.x(), a.mn.x(), 1e-5f);
  EXPECT_EQ(out.str(), "");
}

TEST_F(typesetter, calls_write_the_name_and_touching_parentheses) {
  ASSERT_TRUE(set(call(cfunc("exp"), txt("x"))));
  ASSERT_EQ(outer()->children().size(), 3u);
  EXPECT_EQ(text_of(1)->unitext.values()[0], line_of("exp("));
  EXPECT_EQ(text_of(2)->unitext.values()[0], codes{0x0029});
  box a = measure(*part(0)), n = measure(*part(1)), p = measure(*part(2));
  EXPECT_NEAR(n.mx.x(), a.mn.x(), 1e-5f);
  EXPECT_NEAR(p.mn.x(), a.mx.x(), 1e-5f);

  kolm::val_func_mod mod_f("mod");
  ASSERT_TRUE(set(call(mod_f.copy(), txt("x"), txt("yy"))));
  // [A], [C], [N], [K], [P]
  ASSERT_EQ(outer()->children().size(), 5u);
  EXPECT_EQ(text_of(2)->unitext.values()[0], line_of("mod("));
  EXPECT_EQ(text_of(3)->unitext.values()[0], codes{0x002C});
  EXPECT_EQ(text_of(4)->unitext.values()[0], codes{0x0029});
  a = measure(*part(0));
  box c = measure(*part(1)), k = measure(*part(3));
  n = measure(*part(2));
  p = measure(*part(4));
  EXPECT_NEAR(n.mx.x(), a.mn.x(), 1e-5f);
  EXPECT_NEAR(k.mn.x() - a.mx.x(), 0.1f * k.w(), 1e-5f);
  EXPECT_NEAR(c.mn.x() - k.mx.x(), 0.1f * k.w(), 1e-5f);
  EXPECT_NEAR(p.mn.x(), c.mx.x(), 1e-5f);
}

TEST_F(typesetter, refusals_leave_the_target_as_it_was) {
  kolm::val_func_pol1 pol1("pol1");
  kolm::val_func_pow pow_f(kolm::s_pow());
  valop* kind15 = new valop(valop::reserved_15, 1.0);
  // A script is scaled to half the base's width, which no factor can do for a box of width 0. The
  // last row fails only at its innermost symbol, so it shows that the parts already typeset do not
  // reach the target.
  valop* rows[] = {
      sym("alpha"),                                                             // not one of the six
      bin(valop::sups, txt("x"), txt("")),                                      // zero-width exponent
      bin(valop::subs, txt("x"), txt("")),                                      // zero-width index
      call(pow_f.copy(), txt("x"), txt("")),                                    // the same through pow
      call(pol1.copy(), txt("x"), num(1), num(2)),                              // three arguments
      bin(valop::reserved_13, txt("x"), txt("y")),                              // not dispatched
      kind15,                                                                   // a kind-15 leaf
      bin(valop::plus, txt("a"), neg(bin(valop::divide, txt("b"), sym("?")))),  // deep inside
  };
  for (valop* tree : rows) {
    // set() is not used here because it would clear the target, and the node already in it is what
    // must survive. Comparing its pointer, not just the count, shows that it was not replaced.
    node.reset(tree);
    target.clear();
    target.add(new separator);  // what the caller had
    kolm::sg::node* before = target.children()[0];
    tarn::valop2sg v(out, target);
    EXPECT_FALSE(v.visit(*node)) << tree->type;
    ASSERT_EQ(target.children().size(), 1u);
    EXPECT_EQ(target.children()[0], before);
    EXPECT_TRUE(static_cast<separator*>(before)->children().empty());
  }
}

TEST_F(typesetter, an_empty_operand_of_a_sum_is_placed_as_zeros) {
  ASSERT_TRUE(set(bin(valop::plus, txt(""), txt("y"))));
  EXPECT_NE(out.str().find("kolm::mnmx : bbox problem."), std::string::npos);
  box s = measure(*part(1));
  // The empty operand counts as a box of zeros, so its right edge is 0 and a sign 0.6 wide begins
  // at 0.06. The message in out does not make the visit fail.
  EXPECT_NEAR(s.mn.x(), 0.1f * s.w(), 1e-5f);  // after a = zeros
}

// Without the font every glyph measures nothing: the root sign could only be
// stretched by an infinite ratio, so the formula is refused; a sum is still
// laid out with zeros.
TEST_F(typesetter, root_sign_without_height_is_refused) {
  // Declared after SetUp() has found the real fonts, and kept alive while both formulas are
  // typeset.
  pw::test::font_path no_fonts("/nonexistent-pagewatch-fonts");
  target.add(new separator);
  node.reset(call(cfunc(kolm::s_sqrt()), txt("x")));
  tarn::valop2sg v(out, target);
  EXPECT_FALSE(v.visit(*node));
  EXPECT_EQ(target.children().size(), 1u);

  ASSERT_TRUE(set(bin(valop::plus, txt("a"), txt("b"))));
  for (unsigned i = 0; i < 3; i++) {
    const kolm::mat4f& m = static_cast<kolm::sg::matrix*>(part(i)->children()[0])->mtx.value();
    // A division by a zero glyph size would leave an infinity or a NaN in one of the entries.
    for (unsigned k = 0; k < 16; k++) EXPECT_TRUE(std::isfinite(m[k]));
  }
}
