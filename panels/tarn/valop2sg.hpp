#ifndef TARN_PANELS_VALOP2SG_HPP
#define TARN_PANELS_VALOP2SG_HPP

// Typesets an expression tree as scene nodes: operands side by side with
// their signs, fractions over a bar, reduced exponents and indices, a
// stretched root sign, calls as a name and parenthesised arguments, and the
// symbols as single glyphs, every glyph an outline text node in
// "stixgeneral.otf". A visit that succeeds appends exactly one node to the
// target group; one that fails leaves the group as it was. Each part of a
// formula is laid out by a fresh typesetter into that part's separator, then
// placed by editing the part's matrix after measuring it.

#include <ostream>
#include <string>

#include "core/valop.hpp"
#include "sg/group.hpp"

namespace tarn {
namespace sg {
class text_freetype;
}

class valop2sg : public virtual kolm::valop_visitor {
 public:
  ~valop2sg() override {}
  bool binary(kolm::valop::e_type kind, const kolm::valop& a, const kolm::valop& b) override;
  bool unary(kolm::valop::e_type kind, const kolm::valop& a) override;
  bool variable(kolm::valop::e_type kind, const kolm::value& v) override;
  bool option(const kolm::valop& node) override;
  bool func_1(const kolm::valop& node, const kolm::valop& a) override;
  bool func_2(const kolm::valop& node, const kolm::valop& a, const kolm::valop& b) override;
  bool func_3(const kolm::valop&, const kolm::valop&, const kolm::valop&, const kolm::valop&) override { return false; }
  bool func_4(const kolm::valop&, const kolm::valop&, const kolm::valop&, const kolm::valop&,
              const kolm::valop&) override {
    return false;
  }
  bool func_5(const kolm::valop&, const kolm::valop&, const kolm::valop&, const kolm::valop&, const kolm::valop&,
              const kolm::valop&) override {
    return false;
  }
  bool func_6(const kolm::valop&, const kolm::valop&, const kolm::valop&, const kolm::valop&, const kolm::valop&,
              const kolm::valop&, const kolm::valop&) override {
    return false;
  }

  // Both are kept by reference for the visit.
  valop2sg(std::ostream& a_out, kolm::sg::group& a_group) : m_out(a_out), m_group(a_group) {}
  valop2sg(const valop2sg& from) : kolm::valop_visitor(from), m_out(from.m_out), m_group(from.m_group) {}

  // The node in "stixgeneral.otf", filled, with one more line: the text with
  // every byte but '-', '.', digits, letters and '_' turned into '?'.
  void s2sg(const std::string& a_text, sg::text_freetype& a_node);
  // The same with a line of the one code point.
  void unichar2sg(unsigned int a_code, sg::text_freetype& a_node);

 private:
  valop2sg& operator=(const valop2sg&) = delete;

  std::ostream& m_out;
  kolm::sg::group& m_group;
};

}  // namespace tarn

#endif
