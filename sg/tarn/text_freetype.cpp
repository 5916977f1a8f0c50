/*
 * Turns lines of text into outlines or filled triangles with FreeType and the GLU tessellator,
 * then serves them to the render, pick, bbox and write traversals. update_sg loads the face,
 * decomposes each glyph through the outline callbacks and leaves x, y pairs in xys, with
 * line_strips and triangles holding start and count ranges into it. In filled mode the points pass
 * through tess first and come back by the tessellator callbacks. The traversals rebuild when
 * touched() says so; the measures work from the face and load it when there is none.
 */
#include "sg/tarn/text_freetype.hpp"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>

#include FT_ERRORS_H

#include "core/path.hpp"
#include "core/strings.hpp"
#include "sg/bbox_action.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/write_action.hpp"

namespace tarn {
namespace sg {

namespace {

const char* const s_load_face = "tarn::sg::text_freetype::load_face :";
const char* const s_update_sg = "tarn::sg::text_freetype::update_sg :";
const char* const s_lines = "tarn::sg::text_freetype::outline_lines_2_gl :";
const char* const s_triangles = "tarn::sg::text_freetype::outline_triangles_2_gl :";

// Size 1000 at 100 dpi makes the em 1000 * 100 / 72, about 1389 units of 1/64 pixel; with the
// factor 0.001 * height applied later, an em is drawn about 1.39 * height tall.
const FT_Long char_size = 1000;  // 1/64 points
const FT_UInt dpi = 100;
const FT_Int32 load_flags = FT_LOAD_NO_HINTING;  // 2

// A minimum above the maximum marks a box with nothing in it; update_sg tests mn_x <= mx_x to tell
// a measured box from this one.
void empty_box(float& mn_x, float& mn_y, float& mn_z, float& mx_x, float& mx_y, float& mx_z) {
  const float big = std::numeric_limits<float>::max();
  mn_x = mn_y = mn_z = big;
  mx_x = mx_y = mx_z = -big;
}

bool has_separator(const std::string& name) {
  return name.find('/') != std::string::npos || name.find('\\') != std::string::npos;
}

// The code of a byte of strings: the byte read as signed, plus the offset.
unsigned int byte_code(char b, unsigned short offset) {
  return static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(b)) + static_cast<int>(offset));
}

}  // namespace

text_freetype::text_freetype() : font(""), front_face(kolm::sg::ccw), modeling(kolm::sg::font_filled), verbose(false) {
  s_fields().add_to(*this);
  init_library();
}

text_freetype::text_freetype(const text_freetype& from) : base_text(from), verbose(from.verbose) {
  s_fields().add_copies(*this, from);
  init_library();
}

// Only the fields and the flag are assigned: the FreeType and tessellator
// state is this object's own, so assigning itself is harmless.
// NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
text_freetype& text_freetype::operator=(const text_freetype& from) {
  base_text::operator=(from);
  s_fields().assign(*this, from);
  verbose = from.verbose;
  return *this;
}

text_freetype::~text_freetype() {
  // The face belongs to the library, and FT_Done_FreeType destroys the faces still open, so the
  // face has to go first.
  close_face();
  if (library) FT_Done_FreeType(library);
  if (tess) gluDeleteTess(tess);
}

void text_freetype::init_library() {
  library = nullptr;
  face = nullptr;
  char_offset = 0;
  outline_funcs = FT_Outline_Funcs();
  last_x = last_y = 0;
  scale = 1;
  pen_x = pen_y = 0;
  steps = 0;
  step1 = step2 = step3 = 0;
  tess = nullptr;
  contour_open = false;
  vertex_used = 0;
  combine_used = 0;
  prim_mode = GL_TRIANGLES;
  prim_start = 0;
  if (FT_Init_FreeType(&library)) {
    library = nullptr;
    return;
  }
  outline_funcs.move_to = outline_move_to;
  outline_funcs.line_to = outline_line_to;
  outline_funcs.conic_to = outline_conic_to;
  outline_funcs.cubic_to = outline_cubic_to;
  outline_funcs.shift = 0;
  outline_funcs.delta = 0;
  // Curves are cut into 4 segments: step1 is 0.25, step2 0.0625 and step3 0.015625, the powers of
  // the parameter step that the differences in the curve callbacks need.
  steps = 4;
  step1 = 1.0f / static_cast<float>(steps);
  step2 = step1 * step1;
  step3 = step2 * step1;
}

void text_freetype::close_face() {
  if (face) FT_Done_Face(face);
  face = nullptr;
}

const std::string& text_freetype::serror(int a_error) {
  // FreeType's own list of codes and texts, from its error header
  static const std::map<int, std::string> texts = [] {
    std::map<int, std::string> m;
#undef FTERRORS_H_
// braces outside the macros: the code parses even where the header is not
// found (cppcheck)
#define FT_ERROR_START_LIST
// With the include guard undefined, the header expands a second time, and these macros turn each
// of its entries into a {code, text} pair; the closing entry's null text stops the copying loop.
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_END_LIST \
  { -1, nullptr }
    static const struct {
      int code;
      const char* text;
    } list[] = {
#include FT_ERRORS_H
    };
    for (int i = 0; list[i].text; i++) m[list[i].code] = list[i].text;
    return m;
  }();
  static const std::string unknown("unknown");
  std::map<int, std::string>::const_iterator it = texts.find(a_error);
  return it == texts.end() ? unknown : it->second;
}

// Selects the first charmap, in the face's own order, that is a symbol map (3, 0) or a Unicode map
// (3, 1 or 0, 0). The result is false for a null face, when there is no such map, or when FreeType
// refuses the one chosen.
bool text_freetype::encoding_offset(FT_Face a_face, unsigned short& a_offset) {
  a_offset = 0;
  if (!a_face) return false;
  FT_CharMap chosen = nullptr;
  for (FT_Int i = 0; i < a_face->num_charmaps; i++) {
    FT_CharMap cm = a_face->charmaps[i];
    if ((cm->platform_id == 3 && (cm->encoding_id == 0 || cm->encoding_id == 1)) ||
        (cm->platform_id == 0 && cm->encoding_id == 0)) {
      chosen = cm;
      break;
    }
  }
  if (!chosen) return false;
  if (FT_Set_Charmap(a_face, chosen)) return false;
  // Symbol fonts keep their glyphs from 0xF000 up, so the letter A, 0x41, is looked up as 0xF041.
  if (chosen->platform_id == 3 && chosen->encoding_id == 0) a_offset = 0xF000;
  return true;
}

void text_freetype::load_face(std::ostream& out) {
  if (!library) {
    out << s_load_face << " freetype library not initialized." << std::endl;
    return;
  }
  if (verbose) out << s_load_face << " font is " << kolm::sout(font.value()) << "." << std::endl;
  close_face();
  const std::string& name = font.value();
  if (name.empty()) {
    out << s_load_face << " no font file given." << std::endl;
    return;
  }
  std::string path;
  bool found = false;
  const char* dirs = std::getenv("TARN_FONT_PATH");
  if (dirs) {
    found = kolm::find_with_dirs(out, dirs, name, path, false);
  } else {
    // Without a font path only a bare name opens, from the current directory:
    // a name with directories in it is not taken as a path.
    if (!has_separator(name)) {
      if (FILE* f = std::fopen(name.c_str(), "rb")) {
        std::fclose(f);
        path = name;
        found = true;
      }
    }
    if (!found)
      out << "kolm::find_with_path :"
          << " env variable " << kolm::sout("TARN_FONT_PATH") << " not defined." << std::endl;
  }
  if (!found) {
    out << s_load_face << " font file not found for font " << kolm::sout(name) << "." << std::endl;
    return;
  }
  if (verbose) out << s_load_face << " load font file " << kolm::sout(path) << " ..." << std::endl;
  FT_Error error = FT_New_Face(library, path.c_str(), 0, &face);
  if (error) {
    face = nullptr;
    out << s_load_face << " FT_New_Face : error : " << serror(error) << "."
        << " for font file " << kolm::sout(path) << "." << std::endl;
    return;
  }
  if (verbose) out << s_load_face << " load ok." << std::endl;
}

// The measures call this first: it loads a missing face without reporting to the caller, then sets
// the size again, since metrics and advances depend on it. FT_Set_Char_Size returns 0 on success,
// hence the negation.
bool text_freetype::sized_face() const {
  if (!face) {
    kolm::nostream silent;
    const_cast<text_freetype*>(this)->load_face(silent);
  }
  return face && !FT_Set_Char_Size(face, char_size, char_size, dpi, dpi);
}

void text_freetype::codes(unsigned short offset, std::vector<std::vector<unsigned int>>& lines) const {
  lines.clear();
  if (!strings.values().empty()) {
    for (const std::string& s : strings.values()) {
      std::vector<unsigned int> line;
      line.reserve(s.size());
      for (char b : s) line.push_back(byte_code(b, offset));
      lines.push_back(line);
    }
    return;
  }
  lines = unitext.values();
}

// Both early returns come before the lists are cleared, so a font that fails to load leaves the
// previous primitives in place. Vertical justification comes last because it moves everything that
// was built.
void text_freetype::update_sg(std::ostream& out) {
  load_face(out);
  if (!face) return;
  unsigned short offset;
  if (!encoding_offset(face, offset)) {
    out << s_update_sg << " encoding_offset failed." << std::endl;
    close_face();
    char_offset = 0;
    return;
  }
  char_offset = offset;
  prim_start = 0;
  xys.clear();
  line_strips.clear();
  triangles.clear();
  if (modeling.value() == kolm::sg::font_filled) {
    outline_triangles_2_gl(out);
  } else {
    outline_lines_2_gl(out);
  }
  if (vjust.value() == kolm::sg::middle || vjust.value() == kolm::sg::top) {
    float mn_x, mn_y, mn_z, mx_x, mx_y, mx_z;
    get_bounds(height.value(), mn_x, mn_y, mn_z, mx_x, mx_y, mx_z);
    // a box that cannot be measured moves nothing (it would send the glyphs to infinity)
    if (mn_x <= mx_x) {
      // For a box from -2 to 8 the span is 10: top moves the text down by 10, middle by 5.
      float span = mx_y - mn_y;
      shift(0, 0, 0, vjust.value() == kolm::sg::middle ? -span / 2 : -span);
    }
  }
}

// Moves the primitives from the two given indexes to the end. Each vertex belongs to one
// primitive, as both build paths append their own points, so none is moved twice.
void text_freetype::shift(std::size_t strips_from, std::size_t records_from, float dx, float dy) {
  for (std::size_t i = strips_from; i < line_strips.size(); i++) {
    const strip& s = line_strips[i];
    for (unsigned int k = 0; k < s.count; k++) {
      xys[s.start + 2 * k] += dx;
      xys[s.start + 2 * k + 1] += dy;
    }
  }
  for (std::size_t i = records_from; i < triangles.size(); i++) {
    const record& r = triangles[i];
    for (unsigned int k = 0; k < r.count; k++) {
      xys[r.start + 2 * k] += dx;
      xys[r.start + 2 * k + 1] += dy;
    }
  }
}

void text_freetype::outline_lines_2_gl(std::ostream& out) { build(out, false); }
void text_freetype::outline_triangles_2_gl(std::ostream& out) { build(out, true); }

bool text_freetype::new_tess() {
  tess = gluNewTess();
  if (!tess) return false;
  typedef void(GLAPIENTRY * callback)();
  // The _DATA forms pass on the pointer given to gluTessBeginPolygon, which is how these functions
  // reach the object.
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<callback>(begin_cbk));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<callback>(end_cbk));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<callback>(vertex_cbk));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<callback>(combine_cbk));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<callback>(error_cbk));
  // An edge flag callback makes GLU deliver separate triangles, without strips or fans, so
  // registering it has an effect though its body is empty.
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<callback>(edge_flag_cbk));
  // With the odd rule a region inside two contours, such as the hole of an O, stays empty
  // whichever way the contours turn.
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  return true;
}

bool text_freetype::add_glyph(std::ostream& out, const char* prefix, unsigned int code, bool filled) {
  // A code the font lacks gives index 0, the missing-glyph shape, which passes the test below and
  // is drawn.
  FT_UInt index = FT_Get_Char_Index(face, code);
  if (static_cast<FT_Long>(index) >= face->num_glyphs) {
    out << prefix << " FT_Get_Char_Index : failed for char : " << code << std::endl;
    return false;
  }
  FT_Error error = FT_Load_Glyph(face, index, load_flags);
  if (error) {
    out << prefix << " for character " << code << ",FT_Load_Glyph : error : " << serror(error) << std::endl;
    return false;
  }
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    out << prefix << " for font " << kolm::sout(font.value()) << " and for character " << code
        << " glyph not at format outline." << std::endl;
    return false;
  }
  if (filled) {
    // The pools are reused from their start for each glyph; the previous polygon has ended by now,
    // so the tessellator no longer needs the vertices in them.
    vertex_used = 0;
    combine_used = 0;
    contour_open = false;
    gluTessBeginPolygon(tess, this);
  }
  error = FT_Outline_Decompose(&face->glyph->outline, &outline_funcs, this);
  if (error) {
    out << prefix << " for character " << code << ",FT_Outline_Decompose : error : " << serror(error) << std::endl;
    return false;
  }
  if (filled) {
    if (contour_open) {
      gluTessEndContour(tess);
      contour_open = false;
    }
    gluTessEndPolygon(tess);
  } else {
    close_strip();
  }
  pen_x += scale * static_cast<float>(face->glyph->advance.x);
  pen_y += scale * static_cast<float>(face->glyph->advance.y);
  return true;
}

// Lays out the codes line by line, each line starting at x 0. tess doubles as the mode flag: the
// outline callbacks feed the tessellator when it is set and append to xys when it is null, so it
// has to be null in line mode and is cleared again at the end.
void text_freetype::build(std::ostream& out, bool filled) {
  const char* prefix = filled ? s_triangles : s_lines;
  if (!face) return;
  scale = 0.001f * height.value();
  FT_Error error = FT_Set_Char_Size(face, char_size, char_size, dpi, dpi);
  if (error) {
    out << prefix << " FT_Set_Char_Size : error : " << serror(error) << "."
        << " for font file " << kolm::sout(font.value()) << "." << std::endl;
    close_face();
    return;
  }
  tess = nullptr;
  if (filled && !new_tess()) return;

  std::vector<std::vector<unsigned int>> lines;
  codes(char_offset, lines);
  float baseline = 0;
  bool failed = false;
  for (const std::vector<unsigned int>& line : lines) {
    pen_x = 0;
    pen_y = baseline;
    std::size_t strips_from = line_strips.size();
    std::size_t records_from = triangles.size();
    for (unsigned int code : line) {
      if (!add_glyph(out, prefix, code, filled)) {
        failed = true;
        break;
      }
    }
    if (failed) break;
    // y_advance and get_bounds use the same step, face->height times the scale; the three have to
    // change together.
    baseline -= scale * static_cast<float>(face->height);
    // pen_x is the line's full advance here: at 12, centered text moves by -6 and right-justified
    // text by -12. The indexes saved before the line keep the earlier lines where they are.
    if (hjust.value() == kolm::sg::center) {
      shift(strips_from, records_from, -pen_x / 2, 0);
    } else if (hjust.value() == kolm::sg::right) {
      shift(strips_from, records_from, -pen_x, 0);
    }
  }
  if (failed) {
    contour_open = false;
    close_face();
  }
  if (tess) {
    gluDeleteTess(tess);  // also abandons a polygon left open by a failure
    tess = nullptr;
  }
}

// Ends the strip that began at prim_start, counted in floats: from 10 to a size of 18 gives 4
// vertices. With no point added since, nothing is recorded, as at the first move_to of a glyph.
void text_freetype::close_strip() {
  unsigned int size = static_cast<unsigned int>(xys.size());
  if (size >= prim_start + 2) line_strips.push_back(strip{prim_start, (size - prim_start) / 2});
  prim_start = size;
}

// The tessellator keeps these addresses until the polygon ends. Each vertex is held by its own
// pointer, so the addresses stay valid when the pool grows.
double* text_freetype::take_vertex(std::vector<std::unique_ptr<vertex>>& pool, unsigned int& used) {
  if (used >= pool.size()) pool.push_back(std::make_unique<vertex>());
  return pool[used++]->data();
}

void text_freetype::emit(float x, float y) {
  float px = scale * x + pen_x;
  float py = scale * y + pen_y;
  if (!tess) {
    xys.push_back(px);
    xys.push_back(py);
    return;
  }
  double* v = take_vertex(vertex_pool, vertex_used);
  v[0] = px;
  v[1] = py;
  v[2] = 0;
  gluTessVertex(tess, v, v);
}

// A new contour closes the one before it. FreeType ends each contour with a segment back to its
// start, so the strips come out closed without a line loop. A non-zero result from an outline
// callback would stop FT_Outline_Decompose.
int text_freetype::outline_move_to(const FT_Vector* to, void* user) {
  text_freetype& t = *static_cast<text_freetype*>(user);
  if (!t.tess) {
    t.close_strip();
  } else {
    if (t.contour_open) gluTessEndContour(t.tess);
    gluTessBeginContour(t.tess);
    t.contour_open = true;
  }
  t.last_x = static_cast<float>(to->x);
  t.last_y = static_cast<float>(to->y);
  t.emit(t.last_x, t.last_y);
  return 0;
}

int text_freetype::outline_line_to(const FT_Vector* to, void* user) {
  text_freetype& t = *static_cast<text_freetype*>(user);
  t.last_x = static_cast<float>(to->x);
  t.last_y = static_cast<float>(to->y);
  t.emit(t.last_x, t.last_y);
  return 0;
}

// Forward differences replace evaluating the curve at each step: the position grows by fx, and fx
// by the constant ddx. For x0 0, x1 8, x2 0 and a step of 0.25, fx is 3 and ddx -2, which gives 3,
// 4, 3 and then the end point 0 as it was passed, free of summed rounding.
int text_freetype::outline_conic_to(const FT_Vector* control, const FT_Vector* to, void* user) {
  text_freetype& t = *static_cast<text_freetype*>(user);
  const float x0 = t.last_x, y0 = t.last_y;
  const float x1 = static_cast<float>(control->x), y1 = static_cast<float>(control->y);
  const float x2 = static_cast<float>(to->x), y2 = static_cast<float>(to->y);
  const float h = t.step1, h2 = t.step2;
  float fx = h * 2 * (x1 - x0) + h2 * (x0 - 2 * x1 + x2);
  float fy = h * 2 * (y1 - y0) + h2 * (y0 - 2 * y1 + y2);
  const float ddx = 2 * h2 * (x0 - 2 * x1 + x2);
  const float ddy = 2 * h2 * (y0 - 2 * y1 + y2);
  float x = x0, y = y0;
  for (int i = 1; i < t.steps; i++) {
    x += fx;
    y += fy;
    t.emit(x, y);
    fx += ddx;
    fy += ddy;
  }
  t.emit(x2, y2);
  t.last_x = x2;
  t.last_y = y2;
  return 0;
}

int text_freetype::outline_cubic_to(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
                                    void* user) {
  text_freetype& t = *static_cast<text_freetype*>(user);
  const float x0 = t.last_x, y0 = t.last_y;
  const float x1 = static_cast<float>(control1->x), y1 = static_cast<float>(control1->y);
  const float x2 = static_cast<float>(control2->x), y2 = static_cast<float>(control2->y);
  const float x3 = static_cast<float>(to->x), y3 = static_cast<float>(to->y);
  // The curve is a t^3 + b t^2 + c t + x0, so it takes three levels of differences, the third
  // constant. For x0, x1 and x2 at 0 and x3 at 64, the differences start at 1, 6 and 6 and the
  // points are 1, 8, 27 and 64.
  const float ax = -x0 + 3 * x1 - 3 * x2 + x3, ay = -y0 + 3 * y1 - 3 * y2 + y3;
  const float bx = 3 * x0 - 6 * x1 + 3 * x2, by = 3 * y0 - 6 * y1 + 3 * y2;
  const float cx = 3 * (x1 - x0), cy = 3 * (y1 - y0);
  const float h = t.step1, h2 = t.step2, h3 = t.step3;
  float f1x = cx * h + bx * h2 + ax * h3, f1y = cy * h + by * h2 + ay * h3;
  float f2x = 2 * bx * h2 + 6 * ax * h3, f2y = 2 * by * h2 + 6 * ay * h3;
  const float f3x = 6 * ax * h3, f3y = 6 * ay * h3;
  float x = x0, y = y0;
  for (int i = 1; i < t.steps; i++) {
    x += f1x;
    y += f1y;
    t.emit(x, y);
    f1x += f2x;
    f1y += f2y;
    f2x += f3x;
    f2y += f3y;
  }
  t.emit(x3, y3);
  t.last_x = x3;
  t.last_y = y3;
  return 0;
}

void GLAPIENTRY text_freetype::begin_cbk(GLenum type, void* data) {
  text_freetype& t = *static_cast<text_freetype*>(data);
  t.prim_mode = type;
  t.prim_start = static_cast<unsigned int>(t.xys.size());
}

void GLAPIENTRY text_freetype::vertex_cbk(void* a_vertex, void* data) {
  text_freetype& t = *static_cast<text_freetype*>(data);
  const double* v = static_cast<const double*>(a_vertex);
  t.xys.push_back(static_cast<float>(v[0]));
  t.xys.push_back(static_cast<float>(v[1]));
}

void GLAPIENTRY text_freetype::end_cbk(void* data) {
  text_freetype& t = *static_cast<text_freetype*>(data);
  // From a start of 12 to a size of 24 there are 12 floats: 6 vertices, or two triangles.
  unsigned int n = static_cast<unsigned int>(t.xys.size()) - t.prim_start;
  if (n > 1) t.triangles.push_back(record{t.prim_mode, t.prim_start, n / 2});
}

// GLU calls this where contours cross or points coincide and a new vertex is needed. It comes from
// a pool with its own count, and has to last until the polygon ends, like those taken in emit.
void GLAPIENTRY text_freetype::combine_cbk(GLdouble coords[3], void* /*vertex_data*/[4], GLfloat /*weight*/[4],
                                           void** out_data, void* data) {
  text_freetype& t = *static_cast<text_freetype*>(data);
  double* v = t.take_vertex(t.combine_pool, t.combine_used);
  v[0] = coords[0];
  v[1] = coords[1];
  v[2] = coords[2];
  *out_data = v;
}

void GLAPIENTRY text_freetype::error_cbk(GLenum, void*) {}

void GLAPIENTRY text_freetype::edge_flag_cbk(GLboolean, void*) {}

// Measures.

float text_freetype::ascent(float a_height) const {
  if (!sized_face()) return 0;
  return 0.001f * a_height * static_cast<float>(face->size->metrics.ascender);
}

float text_freetype::descent(float a_height) const {
  if (!sized_face()) return 0;
  return -0.001f * a_height * static_cast<float>(face->size->metrics.descender);
}

float text_freetype::y_advance(float a_height) const {
  if (!sized_face()) return 0;
  return 0.001f * a_height * static_cast<float>(face->height);
}

// Measured from the advances, not from the built primitives, so update_sg can use it for vjust;
// neither justification is included. The box stays empty when there is no usable face, no text, or
// a glyph that fails to load.
void text_freetype::get_bounds(float a_height, float& a_mn_x, float& a_mn_y, float& a_mn_z, float& a_mx_x,
                               float& a_mx_y, float& a_mx_z) const {
  empty_box(a_mn_x, a_mn_y, a_mn_z, a_mx_x, a_mx_y, a_mx_z);
  if (!sized_face()) return;
  if (strings.values().empty() && unitext.values().empty()) return;
  unsigned short offset = 0;
  if (!strings.values().empty() && !encoding_offset(face, offset)) return;
  const float s = 0.001f * a_height;
  std::vector<std::vector<unsigned int>> lines;
  codes(offset, lines);
  float widest = 0;
  for (const std::vector<unsigned int>& line : lines) {
    float w = 0;
    for (unsigned int code : line) {
      FT_UInt index = FT_Get_Char_Index(face, code);
      if (static_cast<FT_Long>(index) >= face->num_glyphs) return;
      if (FT_Load_Glyph(face, index, load_flags)) return;
      w += s * static_cast<float>(face->glyph->advance.x);
    }
    if (w > widest) widest = w;
  }
  a_mn_x = 0;
  // The first baseline is at y 0, so with three lines the bottom lies two line steps down, plus
  // the descender, which FreeType gives as negative.
  a_mn_y = -s * static_cast<float>(face->height) * static_cast<float>(lines.size() - 1) +
           s * static_cast<float>(face->size->metrics.descender);
  a_mn_z = 0;
  a_mx_x = widest;
  a_mx_y = s * static_cast<float>(face->size->metrics.ascender);
  a_mx_z = 0;
}

// True also when the text was cut; false, with a_out empty, means it could not be measured. With
// scaled widths of 8, advances of 10 and an a_width of 25, two characters fit: the third would
// reach 28.
bool text_freetype::truncate(const std::string& a_line, float a_height, float a_width, std::string& a_out) const {
  a_out.clear();
  if (!sized_face()) return false;
  unsigned short offset;
  if (!encoding_offset(face, offset)) return false;
  const float s = 0.001f * a_height;
  float pen = 0;
  for (char b : a_line) {
    FT_UInt index = FT_Get_Char_Index(face, byte_code(b, offset));
    if (static_cast<FT_Long>(index) >= face->num_glyphs || FT_Load_Glyph(face, index, load_flags)) {
      a_out.clear();
      return false;
    }
    // the glyph's own width decides; its advance moves the pen
    if (a_width <= s * static_cast<float>(face->glyph->metrics.width) + pen) return true;
    a_out += b;
    pen += s * static_cast<float>(face->glyph->advance.x);
  }
  return true;
}

// Traversals.

void text_freetype::render(kolm::sg::render_action& a_action) {
  // update_sg refills xys, so the rebuild has to come before pointers into it are taken; the other
  // traversals do the same.
  if (touched()) {
    update_sg(a_action.out());
    reset_touched();
  }
  for (const strip& s : line_strips) {
    if (s.count < 1) continue;
    a_action.draw_vertex_array_xy(3, 2 * s.count, xys.data() + s.start);
  }
  if (front_face.value() != kolm::sg::ccw) {
    a_action.front_face_cw();
  } else {
    a_action.front_face_ccw();
  }
  a_action.current().winding = front_face.value();
  for (const record& r : triangles) {
    if (r.count < 1) continue;
    a_action.draw_vertex_array_xy(static_cast<unsigned char>(r.mode), 2 * r.count, xys.data() + r.start);
  }
}

void text_freetype::pick(kolm::sg::pick_action& a_action) {
  if (touched()) {
    update_sg(a_action.out());
    reset_touched();
  }
  // true when the primitive is hit, which ends the traversal
  auto hit = [&](GLenum mode, unsigned int start, unsigned int count) {
    // When all hits are wanted, zs is emptied before each primitive, so add_pick gets the values
    // of the one that was hit.
    if (!a_action.stop_at_first()) {
      a_action.set_done(false);
      a_action.zs().clear();
    }
    a_action.add_primitive_xy(static_cast<unsigned char>(mode), 2 * count, xys.data() + start, true, false);
    if (!a_action.done()) return false;
    if (a_action.stop_at_first()) {
      a_action.set_picked_node(this);
    } else {
      a_action.add_pick(*this, a_action.zs(), a_action.current());
      // Lowered again so the traversal can go on to other nodes; returning true still ends the
      // work here, so the node is added once.
      a_action.set_done(false);
    }
    return true;
  };
  // strips, then records
  for (const strip& s : line_strips)
    if (s.count > 1 && hit(GL_LINE_STRIP, s.start, s.count)) return;
  for (const record& r : triangles)
    if (hit(r.mode, r.start, r.count)) return;
}

void text_freetype::bbox(kolm::sg::bbox_action& a_action) {
  if (touched()) {
    update_sg(a_action.out());
    reset_touched();
  }
  // Taken from the built vertices, so both justifications count, unlike in get_bounds.
  for (const strip& s : line_strips) {
    for (unsigned int k = 0; k < s.count; k++) {
      float x = xys[s.start + 2 * k], y = xys[s.start + 2 * k + 1], z = 0;
      a_action.project(x, y, z);
      a_action.add_point(x, y, z);
    }
  }
  for (const record& r : triangles) {
    for (unsigned int k = 0; k < r.count; k++) {
      float x = xys[r.start + 2 * k], y = xys[r.start + 2 * k + 1], z = 0;
      a_action.project(x, y, z);
      a_action.add_point(x, y, z);
    }
  }
}

bool text_freetype::write(kolm::sg::write_action& a_action) {
  if (!a_action.beg_node(*this)) return false;
  if (!write_fields(a_action)) return false;
  if (!a_action.end_node(*this)) return false;
  // The node's own record is complete before its primitives are sent, and a failure in it returns
  // before the rebuild.
  if (touched()) {
    update_sg(a_action.out());
    reset_touched();
  }
  for (const strip& s : line_strips)
    a_action.add_primitive_xy(GL_LINE_STRIP, 2 * s.count, xys.data() + s.start, false, false);
  a_action.current().winding = front_face.value();
  for (const record& r : triangles)
    a_action.add_primitive_xy(static_cast<unsigned char>(r.mode), 2 * r.count, xys.data() + r.start, false, false);
  return true;
}

}  // namespace sg
}  // namespace tarn
