/*
 * Turns a node of an expression tree into one placed scene node. A composite visit builds its
 * outer separator apart from m_group, with one inner separator per piece, and typesets the
 * operands by recursion, each through a new visitor writing into its own part. The measured boxes
 * then decide the moves and scales written into the parts' matrices. The finished separator goes
 * to m_group as the last step, so returning false on the way makes the unique_ptr free the
 * half-built formula.
 */
#include "panels/tarn/valop2sg.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/mat4.hpp"
#include "core/strings.hpp"
#include "core/vec.hpp"
#include "panels/symbols.hpp"
#include "sg/bbox_action.hpp"
#include "sg/matrix.hpp"
#include "sg/tarn/text_freetype.hpp"
#include "sg/text_enums.hpp"
#include "sg/vertices.hpp"

namespace tarn {

namespace {

using kolm::sg::matrix;
using kolm::sg::separator;

// Unicode code points for unichar2sg. binary() takes 0 as "no sign glyph", so none of its signs
// may be 0. A subtraction is drawn with 0x2212, a negation with 0x002D.
const unsigned int c_plus = 0x002B;
const unsigned int c_times = 0x2A2F;
const unsigned int c_minus = 0x2212;
const unsigned int c_equal = 0x003D;
const unsigned int c_hyphen = 0x002D;
const unsigned int c_lparen = 0x0028;
const unsigned int c_comma = 0x002C;
const unsigned int c_rparen = 0x0029;
const unsigned int c_root = 0x221A;

// Also the gap on either side of the bar: the numerator starts at y = 0.202, the bar fills 0 to
// 0.101 and the denominator's top is at -0.101.
const float bar_thickness = 0.101f;

struct box {
  kolm::vec3f mn, mx;
  float w() const { return mx.x() - mn.x(); }
  float h() const { return mx.y() - mn.y(); }
};

// Measuring a part takes in its matrix, measuring a text node alone does not. Operands are
// therefore measured while their matrix is still the identity, and the box gives the move
// directly.
box measure(std::ostream& out, kolm::sg::node& n) {
  box b;
  kolm::mnmx(out, n, b.mn, b.mx);
  return b;
}

// this = this x translation
void move(matrix& m, float x, float y) {
  kolm::mat4f t = m.mtx.value();
  t.mul_translate(x, y, 0.0f);
  m.mtx = t;
}

void scale(matrix& m, float x, float y) {
  kolm::mat4f t = m.mtx.value();
  t.mul_scale(x, y, 1.0f);
  m.mtx = t;
}

// A part of a composite formula, appended to the outer separator; its matrix
// (identity) first when asked for.
separator* add_part(separator& outer, matrix** a_matrix) {
  // The matrix goes in before any content because it acts on the nodes that follow it. The part
  // belongs to outer.
  separator& part = outer.emplace<separator>();
  if (a_matrix) *a_matrix = &part.emplace<matrix>();
  return &part;
}

// The node typeset by a fresh typesetter into the part.
bool typeset(std::ostream& out, const kolm::valop& node, separator& part) {
  valop2sg v(out, part);
  return v.visit(node);
}

// Works byte by byte, so a two-byte UTF-8 character becomes two question marks. An empty text
// still gives a line, an empty one.
std::vector<unsigned int> filtered(const std::string& a_text) {
  std::vector<unsigned int> line;
  line.reserve(a_text.size() + 1);
  for (char ch : a_text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool keep =
        c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    line.push_back(keep ? c : '?');
  }
  return line;
}

void set_glyph_fields(sg::text_freetype& a_node) {
  a_node.font = kolm::sg::font_stixgeneral_otf();
  a_node.modeling = kolm::sg::font_filled;
}

// The filled bar of a fraction, one unit wide and centred on x = 0.
std::unique_ptr<kolm::sg::vertices> new_bar() {
  auto v = std::make_unique<kolm::sg::vertices>();
  v->mode = 6;
  v->add(-0.5f, 0.0f, 0.0f);
  v->add(0.5f, 0.0f, 0.0f);
  v->add(0.5f, bar_thickness, 0.0f);
  v->add(-0.5f, bar_thickness, 0.0f);
  return v;
}

// The reduced operand C set on the base box a: an exponent above, an index
// below. false when C has no width, so that it cannot be scaled to the base.
bool place_reduced(std::ostream& out, separator& part, matrix& m, const box& a, bool exponent) {
  // Needs m to be the identity on entry. The factor makes the operand half as wide as the base
  // whatever its own width: for a base 2 wide, an operand 4 wide is scaled by 0.25 and ends up 1
  // wide.
  const box c = measure(out, part);
  if (c.mx.x() == c.mn.x()) return false;
  const float s = 0.5f * a.w() / c.w();
  kolm::mat4f sc;
  sc.set_scale(s, s, 1.0f);
  m.mtx = sc;
  // Measured again under the scale, so the offsets are in final units. The left edge lands a tenth
  // of the base's width beyond the base; the bottom lands 0.3 base heights below the base's top
  // for an exponent, at y = -0.3 base heights for an index.
  const box c2 = measure(out, part);
  const float dx = a.mx.x() - c2.mn.x() + 0.1f * a.w();
  const float dy = exponent ? a.mx.y() - c2.mn.y() - 0.3f * a.h() : -c2.mn.y() - 0.3f * a.h();
  kolm::mat4f t;
  t.set_translate(dx, dy, 0.0f);
  t.mul_scale(s, s, 1.0f);
  m.mtx = t;
  return true;
}

}  // namespace

void valop2sg::s2sg(const std::string& a_text, sg::text_freetype& a_node) {
  set_glyph_fields(a_node);
  a_node.unitext.add(filtered(a_text));
}

void valop2sg::unichar2sg(unsigned int a_code, sg::text_freetype& a_node) {
  set_glyph_fields(a_node);
  a_node.unitext.add(std::vector<unsigned int>(1, a_code));
}

bool valop2sg::binary(kolm::valop::e_type kind, const kolm::valop& a, const kolm::valop& b) {
  // Stays 0 for the kinds laid out without a sign glyph; a kind not listed is refused before
  // anything is built.
  unsigned int sign = 0;
  switch (kind) {
    case kolm::valop::plus: sign = c_plus; break;
    case kolm::valop::times: sign = c_times; break;
    case kolm::valop::minus: sign = c_minus; break;
    case kolm::valop::equal: sign = c_equal; break;
    case kolm::valop::divide:
    case kolm::valop::aside:
    case kolm::valop::hidden_times:
    case kolm::valop::sups:
    case kolm::valop::subs: break;
    default: return false;
  }
  auto outer = std::make_unique<separator>();
  matrix *ma = nullptr, *mb = nullptr, *mc = nullptr;
  separator* pa = add_part(*outer, &ma);
  separator* pb = add_part(*outer, &mb);
  separator* pc = add_part(*outer, &mc);
  if (!typeset(m_out, a, *pa)) return false;
  const box ba = measure(m_out, *pa);
  if (!typeset(m_out, b, *pc)) return false;
  const box bc = measure(m_out, *pc);

  if (sign) {
    sg::text_freetype* t = &pb->emplace<sg::text_freetype>();
    unichar2sg(sign, *t);
    const box bt = measure(m_out, *t);
    // Leaves a tenth of the sign's width on both sides of it. With the left operand ending at 3
    // and a sign spanning 0.5 to 2.5, the sign moves by 2.7 to span 3.2 to 5.2 and the right
    // operand starts at 5.4.
    move(*mb, ba.mx.x() - bt.mn.x() + 0.1f * bt.w(), 0.0f);
    move(*mc, ba.mx.x() - bc.mn.x() + 1.2f * bt.w(), 0.0f);
  } else if (kind == kolm::valop::aside || kind == kolm::valop::hidden_times) {
    move(*mc, ba.mx.x() - bc.mn.x() + 0.1f * ba.w(), 0.0f);
  } else if (kind == kolm::valop::divide) {
    pb->add(new_bar());
    // The bar is a tenth wider than the wider operand, and both operands are centred on x = 0 like
    // the bar.
    scale(*mb, 1.1f * std::max(ba.w(), bc.w()), 1.0f);
    move(*ma, -(ba.mn.x() + ba.mx.x()) / 2.0f, bar_thickness + bar_thickness - ba.mn.y());
    move(*mc, -(bc.mn.x() + bc.mx.x()) / 2.0f, -bc.mx.y() - bar_thickness);
  } else {
    if (!place_reduced(m_out, *pc, *mc, ba, kind == kolm::valop::sups)) return false;
  }
  m_group.add(outer.release());
  return true;
}

bool valop2sg::unary(kolm::valop::e_type kind, const kolm::valop& a) {
  if (kind != kolm::valop::negate) return false;
  auto outer = std::make_unique<separator>();
  matrix* ma = nullptr;
  separator* pa = add_part(*outer, &ma);
  separator* pb = add_part(*outer, nullptr);
  if (!typeset(m_out, a, *pa)) return false;
  sg::text_freetype* t = &pb->emplace<sg::text_freetype>();
  unichar2sg(c_hyphen, *t);
  const box ba = measure(m_out, *pa);
  const box bt = measure(m_out, *t);
  move(*ma, bt.mx.x() - ba.mn.x() + 0.1f * bt.w(), 0.0f);
  m_group.add(outer.release());
  return true;
}

bool valop2sg::variable(kolm::valop::e_type kind, const kolm::value& v) {
  auto t = std::make_unique<sg::text_freetype>();
  switch (kind) {
    case kolm::valop::number_leaf:
    case kolm::valop::text_leaf: s2sg(kolm::value::to_string(v), *t); break;
    case kolm::valop::symbol_leaf: {
      const std::string name = kolm::value::to_string(v);
      // A code of 0 stands for a name not found, so no entry may use it. Upper delta is drawn with
      // the increment sign 0x2206, not the Greek letter 0x0394.
      static const struct {
        const std::string& (*name)();
        unsigned int code;
      } symbols[] = {{kolm::s_psi, 0x03C8},
                     {kolm::s_gamma, 0x03B3},
                     {kolm::s_mu, 0x03BC},
                     {kolm::s_upper_delta, 0x2206},
                     {kolm::s_partial_derivative, 0x2202},
                     {kolm::s_h_bar, 0x210F}};
      unsigned int code = 0;
      for (const auto& s : symbols) {
        if (kolm::rcmp(name, s.name())) {
          code = s.code;
          break;
        }
      }
      if (!code) return false;
      unichar2sg(code, *t);
      break;
    }
    default: return false;
  }
  m_group.add(t.release());
  return true;
}

bool valop2sg::option(const kolm::valop& node) {
  // Checked first because the text node is created straight in the group; refusing later would
  // leave it there.
  if (node.type != kolm::valop::name_leaf) return false;
  s2sg(node.name, m_group.emplace<sg::text_freetype>());
  return true;
}

bool valop2sg::func_1(const kolm::valop& node, const kolm::valop& a) {
  auto outer = std::make_unique<separator>();
  separator* pa = add_part(*outer, nullptr);
  if (!typeset(m_out, a, *pa)) return false;
  const box ba = measure(m_out, *pa);

  if (kolm::rcmp(node.function->name(), kolm::s_sqrt())) {
    matrix* mr = nullptr;
    separator* pr = add_part(*outer, &mr);
    sg::text_freetype* t = &pr->emplace<sg::text_freetype>();
    unichar2sg(c_root, *t);
    const box bt = measure(m_out, *t);
    // Stretches the sign to the argument's height, and the further 1.2 makes room for the bar. An
    // argument 2 high and a sign spanning 0 to 1 give r = 2 and a factor of 2.4: the bar's lower
    // edge is at 0.91 x 2.4 = 2.184, above the argument.
    const float r = ba.h() / bt.h();
    // A sign without height (no font) cannot be stretched to the argument:
    // the formula is refused rather than drawn with infinities.
    if (!std::isfinite(r) || !std::isfinite(1.2f * r)) return false;
    kolm::sg::vertices* bar = &pr->emplace<kolm::sg::vertices>();
    bar->mode = 6;
    // Drawn in the sign's own part, so it stretches with the sign and stays joined to its top. x
    // is not scaled, so the argument's width can be used as it is.
    bar->add(bt.mx.x() - 0.05f, bt.mx.y() - 0.09f, 0.0f);
    bar->add(bt.mx.x() + 1.05f * ba.w(), bt.mx.y() - 0.09f, 0.0f);
    bar->add(bt.mx.x() + 1.05f * ba.w(), bt.mx.y(), 0.0f);
    bar->add(bt.mx.x() - 0.05f, bt.mx.y(), 0.0f);
    kolm::mat4f m;
    m.set_translate(ba.mn.x() - bt.mx.x(), ba.mn.y() - r * bt.mn.y(), 0.0f);
    m.mul_scale(1.0f, 1.2f * r, 1.0f);
    mr->mtx = m;
  } else {
    matrix *mn = nullptr, *mp = nullptr;
    separator* pn = add_part(*outer, &mn);
    separator* pp = add_part(*outer, &mp);
    sg::text_freetype* tn = &pn->emplace<sg::text_freetype>();
    s2sg(node.function->name(), *tn);
    sg::text_freetype* tp = &pp->emplace<sg::text_freetype>();
    unichar2sg(c_rparen, *tp);
    kolm::sg::mf_std_vec<unsigned int>& lines = tn->unitext;
    std::vector<std::vector<unsigned int>> with_paren = lines.values();
    // Added after s2sg, whose filter would turn the parenthesis into '?'. back() is valid because
    // s2sg has just added a line, even for an empty name.
    with_paren.back().push_back(c_lparen);
    lines = with_paren;
    const box bn = measure(m_out, *tn);
    move(*mn, ba.mn.x() - bn.mx.x(), 0.0f);
    const box bp = measure(m_out, *tp);
    move(*mp, ba.mx.x() - bp.mn.x(), 0.0f);
  }
  m_group.add(outer.release());
  return true;
}

bool valop2sg::func_2(const kolm::valop& node, const kolm::valop& a, const kolm::valop& b) {
  auto outer = std::make_unique<separator>();
  if (kolm::rcmp(node.function->name(), kolm::s_pow())) {
    matrix *ma = nullptr, *mb = nullptr;
    separator* pa = add_part(*outer, &ma);
    separator* pb = add_part(*outer, &mb);
    if (!typeset(m_out, a, *pa)) return false;
    const box ba = measure(m_out, *pa);
    if (!typeset(m_out, b, *pb)) return false;
    if (!place_reduced(m_out, *pb, *mb, ba, true)) return false;
    m_group.add(outer.release());
    return true;
  }
  matrix *mc = nullptr, *mn = nullptr, *mk = nullptr, *mp = nullptr;
  separator* pa = add_part(*outer, nullptr);
  separator* pc = add_part(*outer, &mc);
  separator* pn = add_part(*outer, &mn);
  separator* pk = add_part(*outer, &mk);
  separator* pp = add_part(*outer, &mp);
  if (!typeset(m_out, a, *pa)) return false;
  const box ba = measure(m_out, *pa);
  if (!typeset(m_out, b, *pc)) return false;
  const box bc = measure(m_out, *pc);

  sg::text_freetype* tn = &pn->emplace<sg::text_freetype>();
  s2sg(node.function->name(), *tn);
  std::vector<std::vector<unsigned int>> name_line = tn->unitext.values();
  name_line.back().push_back(c_lparen);
  tn->unitext = name_line;
  sg::text_freetype* tk = &pk->emplace<sg::text_freetype>();
  unichar2sg(c_comma, *tk);
  sg::text_freetype* tp = &pp->emplace<sg::text_freetype>();
  unichar2sg(c_rparen, *tp);

  const box bn = measure(m_out, *tn);
  move(*mn, ba.mn.x() - bn.mx.x(), 0.0f);
  const box bk = measure(m_out, *tk);
  move(*mk, ba.mx.x() - bk.mn.x() + 0.1f * bk.w(), 0.0f);
  // The comma's right end. With the first argument ending at 3 and a comma 0.5 wide, the comma
  // spans 3.05 to 3.55, a second argument 2 wide starts at 3.6 and the closing parenthesis at 5.6.
  const float e = ba.mx.x() + 1.1f * bk.w();
  move(*mc, e + 0.1f * bk.w() - bc.mn.x(), 0.0f);
  const box bp = measure(m_out, *tp);
  move(*mp, e + 0.1f * bk.w() + bc.w() - bp.mn.x(), 0.0f);
  m_group.add(outer.release());
  return true;
}

}  // namespace tarn
