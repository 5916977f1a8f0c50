#include "data/tarn/image_file.hpp"

#include <cstdio>
#include <sstream>

#include "data/tarn/jpeg.hpp"
#include "data/tarn/png.hpp"

namespace tarn {

namespace {

// 0: the file does not open; 1: JPEG signature (FF D8 FF in 4 bytes read);
// 2: anything else
int kind_of(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  unsigned char sig[4];
  const size_t n = std::fread(sig, 1, 4, file);
  std::fclose(file);
  return n == 4 && sig[0] == 0xFF && sig[1] == 0xD8 && sig[2] == 0xFF ? 1 : 2;
}

}  // namespace

bool read_image_file(std::ostream& out, const std::string& path, std::uint64_t max_pixels,
                     kolm::img<unsigned char>& image) {
  image.make_empty();
  return read_image_file_into(out, path, max_pixels, image);
}

bool read_image_file_into(std::ostream& out, const std::string& path, std::uint64_t max_pixels,
                          kolm::img<unsigned char>& image) {
  const int kind = kind_of(path);
  if (!kind) {
    image.make_empty();
    out << "tarn::read_image_file :"
        << " can't open " << path << std::endl;
    return false;
  }
  // the reader's lines, so that a failure it keeps quiet about still gets one
  std::ostringstream said;
  const bool ok =
      kind == 1 ? jpeg::read_into(said, path, max_pixels, image) : png::read_into(said, path, max_pixels, image);
  out << said.str();
  if (!ok) {
    image.make_empty();
    if (said.str().empty())
      out << "tarn::read_image_file :"
          << " can't read " << path << std::endl;
    return false;
  }
  return true;
}

}  // namespace tarn
