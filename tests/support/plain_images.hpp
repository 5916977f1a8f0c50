#ifndef PW_TEST_PLAIN_IMAGES_HPP
#define PW_TEST_PLAIN_IMAGES_HPP

// Pictures of one colour, RGB, written through our own PNG and JPEG writers.

#include <string>

namespace pw::test {

// true when the whole file was written
bool write_plain_png(const std::string& path, unsigned w, unsigned h, unsigned char r, unsigned char g,
                     unsigned char b);
bool write_plain_jpeg(const std::string& path, unsigned w, unsigned h, unsigned char r, unsigned char g,
                      unsigned char b, int quality = 90);

}

#endif
