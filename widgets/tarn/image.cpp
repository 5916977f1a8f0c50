#include "widgets/tarn/image.hpp"

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "core/strings.hpp"
#include "sg/bbox_action.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/tarn/gl_manager.hpp"
#include "widgets/back_area.hpp"

namespace tarn {
namespace sg {

const float image::tex_coords[8] = {0, 0, 1, 0, 1, 1, 0, 1};

image::image()
    : back_color(kolm::colorf(1.0f, 1.0f, 1.0f)),
      expand(false),
      limit(96u * 1048576u),
      show_frame(false),
      height(1.0f),
      texture_id(0),
      texture_stale(false),
      texture_manager(nullptr),
      texture_w(0),
      texture_h(0),
      texture_bpp(0),
      texture_taken(false) {
  s_fields().add_to(*this);
}

image::image(const image& from)
    : kolm::sg::node(from),
      texture_id(0),
      texture_stale(false),
      texture_manager(from.texture_manager),
      texture_w(0),
      texture_h(0),
      texture_bpp(0),
      texture_taken(false) {
  s_fields().add_copies(*this, from);
}

// The texture members are not assigned: texture_id is a name of this node's
// own in its manager's service (given back by this node alone), and the
// other members describe that texture. The touched image rebuilds it.
// cppcheck-suppress operatorEqVarError
image& image::operator=(const image& from) {
  if (&from == this) return *this;
  kolm::sg::node::operator=(from);
  s_fields().assign(*this, from);
  // the texture image is rebuilt from the new values
  img.touch();
  return *this;
}

image::~image() {
  if (texture_id && texture_manager) texture_manager->to_be_deleted(texture_id);
}

unsigned int image::max_texture_size() {
  if (!glXGetCurrentContext()) return 0;
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size > 0 ? static_cast<unsigned int>(size) : 0;
}

namespace {

// The centred w2 x h2 part of the canvas W x H on which the source (w x h)
// lies centred, border elsewhere: the part of what to_texture with expand
// would give, without making the whole canvas.
bool canvas_part(const kolm::img<unsigned char>& src, std::uint64_t W, std::uint64_t H, unsigned int w2,
                 unsigned int h2, const unsigned char* pixel, kolm::img<unsigned char>& out) {
  const std::uint64_t w = src.width(), h = src.height(), b = src.bpp();
  std::size_t n = std::size_t(w2) * std::size_t(h2) * std::size_t(b);
  unsigned char* buf = new (std::nothrow) unsigned char[n];
  if (!buf) {
    out.make_empty();
    return false;
  }
  for (std::size_t i = 0; i < n; i += b) std::memcpy(buf + i, pixel, b);
  // source origin and part origin, in canvas pixels
  const std::int64_t sx = std::int64_t((W - w) / 2), sy = std::int64_t((H - h) / 2);
  const std::int64_t px = std::int64_t((W - w2) / 2), py = std::int64_t((H - h2) / 2);
  // overlap of the source and the part, in canvas columns and rows
  std::int64_t x0 = sx > px ? sx : px;
  std::int64_t x1 = (sx + std::int64_t(w)) < (px + std::int64_t(w2)) ? sx + std::int64_t(w) : px + std::int64_t(w2);
  std::int64_t y0 = sy > py ? sy : py;
  std::int64_t y1 = (sy + std::int64_t(h)) < (py + std::int64_t(h2)) ? sy + std::int64_t(h) : py + std::int64_t(h2);
  if (x0 < x1) {
    std::size_t row = std::size_t(x1 - x0) * std::size_t(b);
    for (std::int64_t y = y0; y < y1; ++y) {
      const unsigned char* from = src.buffer() + (std::size_t(y - sy) * w + std::size_t(x0 - sx)) * b;
      unsigned char* to = buf + (std::size_t(y - py) * w2 + std::size_t(x0 - px)) * b;
      std::memcpy(to, from, row);
    }
  }
  out.set(w2, h2, static_cast<unsigned int>(b), buf, true);
  return true;
}

using texture = kolm::img<unsigned char>;

void say_to_texture_problem(std::ostream& out) {
  out << "tarn::sg::image::update_sg :"
      << " problem with kolm::image::to_texture." << std::endl;
}

// The sides to_texture gives, known before anything is made, so that a
// texture over the size limit is cut out at once and never made whole.
struct texture_sides {
  bool crop;      // to the powers of two below
  bool own_size;  // the image's own sides
  std::uint64_t W, H;
};

texture_sides sides_for(const texture& src, bool expand) {
  texture_sides s;
  s.crop = !expand && src.width() > 1 && src.height() > 1;
  // An expanding node on a GL that takes any size shows the image at its own
  // size: no canvas, no copy.
  s.own_size = expand && gl::npot_textures();
  s.W = s.own_size ? src.width() : s.crop ? texture::pow2_below(src.width()) : texture::pow2_above(src.width());
  s.H = s.own_size ? src.height() : s.crop ? texture::pow2_below(src.height()) : texture::pow2_above(src.height());
  return s;
}

// What the sides are divided by. Over the limit (in bytes, counted in 64
// bits): halve the sides until fewer pixels than the limit remain. Then halve
// further until the sides fit the context's largest texture (0: none known),
// which an upload cannot exceed.
std::uint64_t shrink_for(const texture_sides& s, unsigned int bpp, std::uint64_t lim, std::uint64_t max_side) {
  std::uint64_t u = 1;
  if (lim && lim < s.W * s.H * bpp) {
    u = 2;
    while ((s.W / u) * (s.H / u) >= lim) u *= 2;
  }
  if (max_side) {
    while (s.W / u > max_side || s.H / u > max_side) u *= 2;
  }
  return u;
}

// The texture image of the sides divided by u, made from the source, with the
// border pixel where it is enlarged; false when there is none to show.
bool make_texture(const texture& src, const texture_sides& s, std::uint64_t u, bool expand, const unsigned char* pixel,
                  std::ostream& out, texture& result) {
  if (!s.own_size && u == 1) {
    if (src.to_texture(expand, pixel, result)) return true;
    say_to_texture_problem(out);
    return false;
  }
  const unsigned int w2 = static_cast<unsigned int>(s.W / u), h2 = static_cast<unsigned int>(s.H / u);
  if (!w2 || !h2) return false;  // nothing left to show
  if (s.own_size) return src.get_part((src.width() - w2) / 2, (src.height() - h2) / 2, w2, h2, result);
  if (s.crop) {
    // the centred part of the centred power-of-two crop, from the source
    const std::uint64_t x = (src.width() - s.W) / 2 + (s.W - w2) / 2;
    const std::uint64_t y = (src.height() - s.H) / 2 + (s.H - h2) / 2;
    return src.get_part(static_cast<unsigned int>(x), static_cast<unsigned int>(y), w2, h2, result);
  }
  if (canvas_part(src, s.W, s.H, w2, h2, pixel, result)) return true;
  say_to_texture_problem(out);
  return false;
}

}  // namespace

void image::update_sg(std::ostream& out) {
  texture_stale = true;
  texture_img.make_empty();

  const texture& src = img.value();
  if (!src.width() || !src.height() || !src.bpp() || !src.buffer()) return;
  const unsigned int b = src.bpp();
  if (b != 1 && b != 3 && b != 4) {
    out << "tarn::sg::image::update_sg :"
        << " bpp " << b << " not handled." << std::endl;
    return;
  }

  unsigned char pixel[4];
  const kolm::colorf& c = back_color.value();
  pixel[0] = static_cast<unsigned char>(c[0] * 255.0f);
  pixel[1] = static_cast<unsigned char>(c[1] * 255.0f);
  pixel[2] = static_cast<unsigned char>(c[2] * 255.0f);
  pixel[3] = 255;  // an opaque border

  const texture_sides sides = sides_for(src, expand.value());
  if (sides.W > UINT32_MAX || sides.H > UINT32_MAX) {
    say_to_texture_problem(out);
    return;
  }
  const std::uint64_t u = shrink_for(sides, b, limit.value(), max_texture_size());
  if (sides.own_size && u == 1) {
    texture_img.set(src.width(), src.height(), b, const_cast<unsigned char*>(src.buffer()), false);
    return;
  }
  texture result;
  if (make_texture(src, sides, u, expand.value(), pixel, out, result)) texture_img.transfer(result);
}

void image::gen_texture(kolm::sg::gl_manager& manager, std::ostream& out) {
  // a name taken over from another node is written in place when it fits
  unsigned int reuse = 0;
  if (texture_id) {
    if (texture_taken && texture_manager == &manager)
      reuse = texture_id;
    else
      manager.delete_texture(texture_id);
    texture_id = 0;
  }
  texture_taken = false;
  auto give_back = [&]() {
    if (reuse) manager.delete_texture(reuse);
    reuse = 0;
  };
  if (texture_img.is_empty()) return give_back();

  // A texture image made while no context was current may exceed this one's
  // largest side: make it again now that the size is known.
  const unsigned int max_side = max_texture_size();
  if (max_side && (texture_img.width() > max_side || texture_img.height() > max_side)) {
    update_sg(out);
    if (texture_img.is_empty()) return give_back();
  }
  if (reuse &&
      (texture_w != texture_img.width() || texture_h != texture_img.height() || texture_bpp != texture_img.bpp()))
    give_back();

  texture_manager = &manager;
  if (reuse) {
    texture_id = reuse;
  } else if (!manager.gen_texture(texture_id)) {
    texture_id = 0;
    return;
  }
  glBindTexture(GL_TEXTURE_2D, texture_id);

  // alpha is kept, so that it blends over what lies behind
  GLenum format = GL_RGB;
  if (texture_img.bpp() == 1)
    format = GL_LUMINANCE;
  else if (texture_img.bpp() == 4)
    format = GL_RGBA;
  // rows follow each other without padding
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLsizei w = GLsizei(texture_img.width()), h = GLsizei(texture_img.height());
  if (reuse)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, format, GL_UNSIGNED_BYTE, texture_img.buffer());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, format, GL_UNSIGNED_BYTE, texture_img.buffer());
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

  if (gl::dump_errors(out, "tarn::sg::image::update_sg :")) {
    manager.delete_texture(texture_id);
    texture_id = 0;
    texture_w = texture_h = texture_bpp = 0;
    texture_img.make_empty();
    return;
  }
  texture_w = texture_img.width();
  texture_h = texture_img.height();
  texture_bpp = texture_img.bpp();
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

bool image::take_texture(image& from) {
  if (&from == this || !from.texture_id || !from.texture_manager) return false;
  if (texture_id && texture_manager) texture_manager->to_be_deleted(texture_id);
  texture_id = from.texture_id;
  texture_manager = from.texture_manager;
  texture_w = from.texture_w;
  texture_h = from.texture_h;
  texture_bpp = from.texture_bpp;
  texture_taken = true;
  texture_stale = true;
  from.texture_id = 0;
  from.texture_taken = false;
  from.texture_stale = true;
  return true;
}

bool image::rebuild_if_touched(std::ostream& out) {
  if (touched()) {
    update_sg(out);
    reset_touched();
  }
  return !texture_img.is_empty();
}

void image::half_sides(float& m, float& l) const {
  l = height.value() * 0.5f;
  m = l * float(texture_img.width()) / float(texture_img.height());
}

void image::render(kolm::sg::render_action& action) {
  if (!rebuild_if_touched(action.out())) return;

  if (action.gen_textures()) {
    // a new context: a name taken over belongs to the old one
    texture_stale = true;
    texture_taken = false;
  }
  if (texture_stale) {
    gen_texture(action.gl_manager(), action.out());
    texture_stale = false;
  }
  // a failed upload dropped the texture image: nothing to draw
  if (texture_img.is_empty()) return;

  float m, l;
  half_sides(m, l);
  kolm::sg::state& state = action.current();

  if (show_frame.value()) {
    action.color4f(1, 0, 0, 1);
    action.line_width(4);
    const float d = 0.01f;
    const float frame[] = {-m - d, -l - d, 0, m + d, -l - d, 0, m + d, l + d, 0, -m - d, l + d, 0};
    action.draw_vertex_array(2, 12, frame);
    state.polygon_offset = true;
    action.polygon_offset();
    action.color4f(state.color[0], state.color[1], state.color[2], state.color[3]);
    action.line_width(state.line_width);
  }

  if (!texture_id) return;

  glBindTexture(GL_TEXTURE_2D, texture_id);
  glEnable(GL_TEXTURE_2D);
  // the separator's state restore turns texturing off again
  state.texture_2d = true;
  const float front[] = {-m, -l, 0, m, -l, 0, m, l, 0, -m, l, 0};
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, front);
  glTexCoordPointer(2, GL_FLOAT, 0, tex_coords);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindTexture(GL_TEXTURE_2D, 0);

  const kolm::colorf& bc = back_color.value();
  glColor4f(bc[0], bc[1], bc[2], 1);
  // clockwise seen from the front: it shows from behind
  const float back[] = {m, -l, 0, -m, -l, 0, -m, l, 0, -m, l, 0, m, l, 0, m, -l, 0};
  const float normals[] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
  action.draw_normal_vertex_array(4, 18, back, normals);

  glColor4f(state.color[0], state.color[1], state.color[2], state.color[3]);
}

void image::pick(kolm::sg::pick_action& action) {
  if (!rebuild_if_touched(action.out())) return;
  float m, l;
  half_sides(m, l);
  // a stop-at-first pick records the state at the image too, as for a
  // picked composite node: callbacks map the pointer with it
  kolm::sg::pick_rectangle(action, *this, m, l);
}

void image::bbox(kolm::sg::bbox_action& action) {
  if (!rebuild_if_touched(action.out())) return;
  float m, l;
  half_sides(m, l);
  const float corners[] = {-m, -l, 0, m, -l, 0, m, l, 0, -m, l, 0};
  action.add_points(12, corners, false);
}

}  // namespace sg
}  // namespace tarn
