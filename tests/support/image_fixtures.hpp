#pragma once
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

}
