#ifndef PW_TEST_VIEWER_POPUP_IMAGE_HPP
#define PW_TEST_VIEWER_POPUP_IMAGE_HPP

// The 4 x 4 image the popup tests show, in the separator a status-image
// refresh puts into the event-display scene.

#include <ostream>

#include "core/img.hpp"
#include "sg/color.hpp"
#include "sg/event_dispatcher.hpp"
#include "sg/matrix.hpp"
#include "sg/normal.hpp"
#include "sg/group.hpp"
#include "widgets/tarn/image.hpp"

namespace pw::test {

// A 4 x 4 RGB image: texel (c, r) holds (60 c, 60 r, 200), rows bottom
// first, except texel (2, 1), which holds (255, 128, 0).
inline kolm::img<unsigned char> test_pixels() {
  unsigned char* b = new unsigned char[4 * 4 * 3];
  for (unsigned int r = 0; r < 4; ++r) {
    for (unsigned int c = 0; c < 4; ++c) {
      unsigned char* p = b + (c + r * 4) * 3;
      p[0] = static_cast<unsigned char>(60 * c);
      p[1] = static_cast<unsigned char>(60 * r);
      p[2] = 200;
    }
  }
  unsigned char* o = b + (2 + 1 * 4) * 3;
  o[0] = 255;
  o[1] = 128;
  o[2] = 0;
  return kolm::img<unsigned char>(4, 4, 3, b, true);
}

// the image separator of the event-display scene: colour, normal, identity
// matrix, event dispatcher, image (built at once, as a refresh does)
inline kolm::sg::separator* image_separator(tarn::sg::image*& image, std::ostream& out) {
  kolm::sg::separator* sep = new kolm::sg::separator;
  kolm::sg::color* c = new kolm::sg::color;
  c->rgb = kolm::colorf(1, 1, 1);
  sep->add(c);
  sep->add(new kolm::sg::normal);
  kolm::sg::matrix* m = new kolm::sg::matrix;
  m->mtx.value().set_identity();
  sep->add(m);
  sep->add(new kolm::sg::event_dispatcher);
  image = new tarn::sg::image;
  image->img = test_pixels();
  image->update_sg(out);
  image->reset_touched();
  sep->add(image);
  return sep;
}

}  // namespace pw::test

#endif
