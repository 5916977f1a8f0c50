/*
 * Fills a packed RGB buffer with one colour and passes it to the tarn PNG or JPEG writer over a
 * stdio file. As all the pixels are equal, row order does not matter here.
 */
#include "plain_images.hpp"

#include <cstdio>
#include <vector>

#include "data/tarn/jpeg.hpp"
#include "data/tarn/png.hpp"

namespace pw::test {

namespace {

std::vector<unsigned char> plain(unsigned w, unsigned h, unsigned char r, unsigned char g, unsigned char b) {
  std::vector<unsigned char> px(std::size_t(w) * h * 3);
  for (std::size_t i = 0; i < px.size(); i += 3) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
  }
  return px;
}

}  // namespace

bool write_plain_png(const std::string& path, unsigned w, unsigned h, unsigned char r, unsigned char g,
                     unsigned char b) {
  std::vector<unsigned char> px = plain(w, h, r, g, b);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = tarn::png::write_file(f, px.data(), w, h, 3);
  // fclose comes first in the expression so that the file is closed even when the writer failed;
  // an error while flushing the last bytes also makes the result false.
  return std::fclose(f) == 0 && ok;
}

bool write_plain_jpeg(const std::string& path, unsigned w, unsigned h, unsigned char r, unsigned char g,
                      unsigned char b, int quality) {
  std::vector<unsigned char> px = plain(w, h, r, g, b);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = tarn::jpeg::write_file(f, quality, px.data(), w, h, 3);
  return std::fclose(f) == 0 && ok;
}

}
