/*
 * Builds images from a callback asked once for each pixel; a constant fill is the same loop with a
 * callback that ignores its coordinates.
 */
#include "memory_images.hpp"

#include <cstddef>
#include <cstring>

namespace pw::test {

kolm::img<unsigned char> make_image(unsigned w, unsigned h, unsigned bpp,
                                    const std::function<pixel(unsigned x, unsigned y)>& at) {
  unsigned char* b = new unsigned char[std::size_t(w) * h * bpp];
  unsigned char* p = b;
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x, p += bpp) std::memcpy(p, at(x, y).data(), bpp);
  // Pass b, not p: the loop has moved p past the last pixel.
  return kolm::img<unsigned char>(w, h, bpp, b, true);
}

kolm::img<unsigned char> filled_image(unsigned w, unsigned h, unsigned bpp, const pixel& fill) {
  return make_image(w, h, bpp, [&fill](unsigned, unsigned) { return fill; });
}

}  // namespace pw::test
