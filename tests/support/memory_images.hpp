#ifndef PW_TEST_MEMORY_IMAGES_HPP
#define PW_TEST_MEMORY_IMAGES_HPP

// Small in-memory pictures for the tests (and the benchmarks) of everything
// that shows images: owning kolm images, rows bottom first as the image
// stores them.

#include <array>
#include <functional>

#include "core/img.hpp"

namespace pw::test {

// the bytes of one pixel; an image of bpp bytes per pixel takes the first bpp
using pixel = std::array<unsigned char, 4>;

// w x h, bpp bytes per pixel; at(x, y) gives the pixel of column x (from the
// left) in row y (from the bottom)
kolm::img<unsigned char> make_image(unsigned w, unsigned h, unsigned bpp,
                                    const std::function<pixel(unsigned x, unsigned y)>& at);
// w x h, every pixel the same
kolm::img<unsigned char> filled_image(unsigned w, unsigned h, unsigned bpp, const pixel& fill);

}  // namespace pw::test

#endif
