#ifndef KOLM_SG_TEXT_HERSHEY_HPP
#define KOLM_SG_TEXT_HERSHEY_HPP

// Text drawn as straight stroke segments from the built-in Hershey glyph
// tables, as GL lines. Needs no font file. With the encoding "PAW" escape
// bytes switch to Greek or special symbols, raise or lower characters,
// overprint one on the previous and draw an overbar. The segments are laid
// out again on every traversal: nothing is cached.

#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "sg/base_text.hpp"

namespace kolm {
namespace sg {

// One decoded character of a line.
class hchar {
 public:
  hchar() : character(0), font(latin), y_move(0), back(false), bar(false) {}
  virtual ~hchar() {}
  hchar(const hchar&) = default;
  hchar& operator=(const hchar&) = default;

  char character;  // after escape substitution
  font_type font;
  int y_move;  // 0 baseline, 1 raised, 2 lowered
  bool back;   // drawn at the start of the previous character
  bool bar;    // with an overbar
};

class text_hershey : public base_text {
 public:
  KOLM_CLASS_NAME("kolm::sg::text_hershey")
  KOLM_CLASS_CAST(text_hershey, node)
  node* copy() const override { return new text_hershey(*this); }
  KOLM_CLASS_CLS()
  void render(render_action& action) override;
  void pick(pick_action& action) override;
  void bbox(bbox_action& action) override;
  bool write(write_action& action) override;

  float ascent(float a_height) const override;
  float descent(float a_height) const override;
  float y_advance(float a_height) const override;
  void get_bounds(float a_height, float& a_mn_x, float& a_mn_y, float& a_mn_z, float& a_mx_x, float& a_mx_y,
                  float& a_mx_z) const override;
  bool truncate(const std::string& a_line, float a_height, float a_width, std::string& a_out) const override;

  sf_string encoding;       // "PAW" turns the escapes on
  sf_enum<font_type> font;  // glyph set without "PAW"

  static const auto& s_fields() {
    static const field_table t(&text_hershey::encoding, &text_hershey::font);
    return t;
  }
  text_hershey();
  ~text_hershey() override {}
  text_hershey(const text_hershey& from);
  text_hershey& operator=(const text_hershey& from);

  // Appends x0, y0, x1, y1 per segment, in local coordinates.
  void get_segments(std::vector<float>& a_segs) const;

  // The character's advance; with generate and store its segments are
  // appended at (x, y) (the two flags go together: off to measure).
  static float char_segs(bool a_generate, char a_char, font_type a_font, float a_scale, bool a_bar, float a_x,
                         float a_y, std::vector<float>& a_segs, bool a_store);
  static void get_char_bound(char a_char, font_type a_font, float a_size, bool a_bar, float& a_mn_x, float& a_mn_y,
                             float& a_mn_z, float& a_mx_x, float& a_mx_y, float& a_mx_z);
  // Cuts bytes as they are (no escape decoding); always true.
  static bool _truncate(const std::string& a_line, float a_height, font_type a_font, float a_width, std::string& a_out);

 private:
  void decode(const std::string& a_line, std::vector<hchar>& a_chars) const;
  // Lays a decoded line out from x; returns its width. Segments only with draw.
  float place(const std::vector<hchar>& a_chars, float a_height, float a_x, float a_y, bool a_draw,
              std::vector<float>& a_segs) const;

  // Scratch lists of one call, kept so that a steady frame allocates
  // nothing: the decoded line and the segments of a traversal. Refilled at
  // every use; never copied.
  mutable std::vector<hchar> m_chars;
  std::vector<float> m_segs;
};

}  // namespace sg
}  // namespace kolm

#endif
