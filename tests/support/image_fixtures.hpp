#ifndef PW_TEST_IMAGE_FIXTURES_HPP
#define PW_TEST_IMAGE_FIXTURES_HPP

// Pictures for the image tests made outside our own code: plain PPM sources
// and ImageMagick's encoders.

#include "files.hpp"

#include <functional>
#include <string>
#include <vector>

namespace pw::test {

// a plain-text PPM of w x h, top row first; rgb gives the colour at (x, y)
void write_ppm(const std::string& path, unsigned w, unsigned h, const std::function<bytes(unsigned, unsigned)>& rgb);

// runs /usr/bin/convert with args (no shell); true when it exits 0
bool convert(const std::vector<std::string>& args);

// A valid PNG whose header claims w x h pixels of the colour type and bit
// depth over a few bytes of image data, as a lying file would.
bytes png_claiming(unsigned w, unsigned h, int color_type = 6, int bit_depth = 8);
// The JPEG file with its frame header changed to claim w x h pixels (each
// below 65536) over the same data; empty when it has no frame header.
bytes jpeg_claiming(const bytes& jpeg, unsigned w, unsigned h);

}

#endif
