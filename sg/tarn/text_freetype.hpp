#ifndef TARN_SG_TEXT_FREETYPE_HPP
#define TARN_SG_TEXT_FREETYPE_HPP

// Text drawn from the glyph outlines of a TrueType or OpenType file read
// through FreeType: filled by the GLU tessellator (the default) or as outline
// line strips. Unlike the stroke-font node it caches its geometry: a
// traversal that finds a field touched rebuilds everything (font reopened,
// glyphs loaded and converted, justification applied); otherwise it draws,
// picks and measures what the last build left. Each node owns its own
// FreeType library instance and face.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <GL/glu.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/class_name.hpp"
#include "sg/base_text.hpp"
#include "sg/field_table.hpp"

namespace tarn {
namespace sg {

class text_freetype : public kolm::sg::base_text {
 public:
  KOLM_CLASS_NAME("tarn::sg::text_freetype")
  KOLM_CLASS_CAST(text_freetype, kolm::sg::node)
  kolm::sg::node* copy() const override { return new text_freetype(*this); }
  KOLM_CLASS_CLS()
  void render(kolm::sg::render_action& action) override;
  void pick(kolm::sg::pick_action& action) override;
  void bbox(kolm::sg::bbox_action& action) override;
  bool write(kolm::sg::write_action& action) override;

  float ascent(float a_height) const override;
  float descent(float a_height) const override;
  float y_advance(float a_height) const override;
  void get_bounds(float a_height, float& a_mn_x, float& a_mn_y, float& a_mn_z, float& a_mx_x, float& a_mx_y,
                  float& a_mx_z) const override;
  bool truncate(const std::string& a_line, float a_height, float a_width, std::string& a_out) const override;

  kolm::sg::sf_string font;  // file name, looked up along TARN_FONT_PATH
  kolm::sg::sf_enum<kolm::sg::winding_type> front_face;
  kolm::sg::sf_enum<kolm::sg::font_modeling> modeling;
  kolm::sg::mf_std_vec<unsigned int> unitext;  // code points; used when strings has no line

  static const auto& s_fields() {
    static const kolm::sg::field_table t(&text_freetype::font, &text_freetype::front_face, &text_freetype::modeling,
                                         &text_freetype::unitext);
    return t;
  }
  text_freetype();
  ~text_freetype() override;
  text_freetype(const text_freetype& from);
  text_freetype& operator=(const text_freetype& from);

  void update_sg(std::ostream& out);
  void load_face(std::ostream& out);
  void outline_lines_2_gl(std::ostream& out);
  void outline_triangles_2_gl(std::ostream& out);

  // Chooses the (3, 0), (3, 1) or (0, 0) character map and makes it current;
  // the offset is 0xF000 for the symbol map (3, 0).
  static bool encoding_offset(FT_Face a_face, unsigned short& a_offset);
  static const std::string& serror(int a_error);

  static int outline_move_to(const FT_Vector* to, void* user);
  static int outline_line_to(const FT_Vector* to, void* user);
  static int outline_conic_to(const FT_Vector* control, const FT_Vector* to, void* user);
  static int outline_cubic_to(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user);

  static void GLAPIENTRY begin_cbk(GLenum type, void* data);
  static void GLAPIENTRY vertex_cbk(void* vertex, void* data);
  static void GLAPIENTRY end_cbk(void* data);
  static void GLAPIENTRY combine_cbk(GLdouble coords[3], void* vertex_data[4], GLfloat weight[4], void** out_data,
                                     void* data);
  static void GLAPIENTRY error_cbk(GLenum error, void* data);
  // Registered only so that the tessellator hands out plain triangles, one
  // primitive per glyph, instead of many small fans and strips: a frame then
  // makes one draw call per glyph.
  static void GLAPIENTRY edge_flag_cbk(GLboolean flag, void* data);

  bool verbose;  // traces load_face; copied

  // The built geometry, read by the traversals (and by tests).
  struct strip {
    unsigned int start;  // float index in xys
    unsigned int count;  // points
  };
  struct record {
    GLenum mode;
    unsigned int start;
    unsigned int count;
  };
  const std::vector<float>& xy_points() const { return xys; }
  const std::vector<strip>& strips() const { return line_strips; }
  const std::vector<record>& records() const { return triangles; }
  bool has_face() const { return face != nullptr; }
  bool has_library() const { return library != nullptr; }

 private:
  typedef std::array<double, 3> vertex;
  void init_library();
  // Measures open a face silently when none is open, and set the size again;
  // false when either fails.
  bool sized_face() const;
  void close_face();
  void build(std::ostream& out, bool filled);
  // the tessellator of a filled build, its callbacks set; false when none
  bool new_tess();
  // Outlines one character at the pen and moves the pen by its advance;
  // false, said on out, when the glyph cannot be outlined.
  bool add_glyph(std::ostream& out, const char* prefix, unsigned int code, bool filled);
  void emit(float x, float y);
  void close_strip();
  void shift(std::size_t strips_from, std::size_t records_from, float dx, float dy);
  double* take_vertex(std::vector<std::unique_ptr<vertex>>& pool, unsigned int& used);
  // codes of every line: bytes of strings (with the offset) or unitext
  void codes(unsigned short offset, std::vector<std::vector<unsigned int>>& lines) const;

  FT_Library library;
  mutable FT_Face face;  // measuring opens it when missing
  unsigned short char_offset;
  FT_Outline_Funcs outline_funcs;
  float last_x, last_y;
  float scale;
  float pen_x, pen_y;
  int steps;
  float step1, step2, step3;
  std::vector<float> xys;
  std::vector<strip> line_strips;
  GLUtesselator* tess;
  bool contour_open;
  std::vector<std::unique_ptr<vertex>> vertex_pool;
  unsigned int vertex_used;
  std::vector<std::unique_ptr<vertex>> combine_pool;
  unsigned int combine_used;
  GLenum prim_mode;
  std::vector<record> triangles;
  unsigned int prim_start;
};

}  // namespace sg
}  // namespace tarn

#endif
