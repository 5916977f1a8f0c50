#ifndef TARN_WIDGETS_IMAGE_HPP
#define TARN_WIDGETS_IMAGE_HPP

// An in-memory image shown as a textured rectangle of a given height,
// centred on the node's origin, with a plain back face so that it also shows
// from behind. The texture has power-of-two sides (cropped, or enlarged with
// a border of back_color), or the image's own sides for an expanding node
// where the GL takes any size; it is uploaded and drawn with OpenGL directly,
// with its alpha blended over what lies behind; its name comes from the
// render action's texture service.

#include <ostream>
#include <string>

#include "core/class_name.hpp"
#include "core/colorf.hpp"
#include "core/img.hpp"
#include "sg/field.hpp"
#include "sg/field_table.hpp"
#include "sg/gl_manager.hpp"
#include "sg/node.hpp"

namespace tarn {
namespace sg {

class image : public kolm::sg::node {
 public:
  KOLM_CLASS_NAME("tarn::sg::image")
  KOLM_CLASS_CAST(image, kolm::sg::node)
  kolm::sg::node* copy() const override { return new image(*this); }
  KOLM_CLASS_CLS()
  void render(kolm::sg::render_action& action) override;
  void pick(kolm::sg::pick_action& action) override;
  void bbox(kolm::sg::bbox_action& action) override;
  // the texture name goes back to its service after the frame
  ~image() override;

  static const auto& s_fields() {
    static const kolm::sg::field_table t(&image::img, &image::back_color, &image::expand, &image::limit,
                                         &image::show_frame, &image::height);
    return t;
  }
  image();
  // the fields only: the copy makes its own texture at its first render
  image(const image& from);
  image& operator=(const image& from);

  // Rebuilds the texture image from the fields; the texture itself is made
  // at the next render.
  void update_sg(std::ostream& out);
  // Uploads the texture image under a new name of the service (the old name
  // is given back at once); the texture stays bound.
  void gen_texture(kolm::sg::gl_manager& manager, std::ostream& out);

  // Takes over from's texture name (from keeps none): the next upload writes
  // into it in place when its size and format are those of the new texture
  // image, and gives it back otherwise. For a node that replaces another
  // showing an image of the same size; false when from has no texture.
  bool take_texture(image& from);
  // the source: 1, 3 or 4 bytes per pixel, rows bottom first
  kolm::sg::sf_img<unsigned char> img;
  // the back face, and the border that expand adds
  kolm::sg::sf_vec<kolm::colorf, float> back_color;
  // false: crop to the largest power-of-two size inside; true: enlarge to the
  // next power-of-two size, or keep the image's own size where the GL takes
  // textures of any size
  kolm::sg::sf<bool> expand;
  // bytes of the texture image; 0 for none
  kolm::sg::sf<unsigned int> limit;
  // a red frame just outside the rectangle
  kolm::sg::sf<bool> show_frame;
  // of the drawn rectangle, in scene units
  kolm::sg::sf<float> height;

  const kolm::img<unsigned char>& get_texture_img() const { return texture_img; }
  unsigned int get_texture_id() const { return texture_id; }
  bool is_texture_stale() const { return texture_stale; }

  // the largest texture side of the current OpenGL context, or 0 when no
  // context is current
  static unsigned int max_texture_size();

 protected:
  // The texture image rebuilt when a field is touched (every flag then
  // cleared); false when there is none to draw, pick or measure.
  bool rebuild_if_touched(std::ostream& out);
  // Half width m and half height l of the drawn rectangle.
  void half_sides(float& m, float& l) const;

  kolm::img<unsigned char> texture_img;
  unsigned int texture_id;
  bool texture_stale;
  kolm::sg::gl_manager* texture_manager;  // not owned
  // what texture_id holds: sides and bytes per pixel of its last upload
  unsigned int texture_w;
  unsigned int texture_h;
  unsigned int texture_bpp;
  // texture_id was taken over from another node, for the next upload
  bool texture_taken;

  static const float tex_coords[8];
};

}  // namespace sg
}  // namespace tarn

#endif
