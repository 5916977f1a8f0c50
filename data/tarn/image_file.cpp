#include "data/tarn/image_file.hpp"

#include <cstdio>
#include <memory>
#include <sstream>

#include "data/tarn/jpeg.hpp"
#include "data/tarn/png.hpp"

namespace tarn {

namespace {

struct file_closer {
  void operator()(FILE* f) const { std::fclose(f); }
};

// what the first bytes say: a JPEG signature is FF D8 FF in the 4 bytes read
enum class kind { unopened, jpeg, other };

kind kind_of(const std::string& path) {
  std::unique_ptr<FILE, file_closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) return kind::unopened;
  unsigned char sig[4];
  const size_t n = std::fread(sig, 1, 4, file.get());
  return n == 4 && sig[0] == 0xFF && sig[1] == 0xD8 && sig[2] == 0xFF ? kind::jpeg : kind::other;
}

}  // namespace

bool read_image_file(std::ostream& out, const std::string& path, std::uint64_t max_pixels,
                     kolm::img<unsigned char>& image) {
  image.make_empty();
  return read_image_file_into(out, path, max_pixels, image);
}

bool read_image_file_into(std::ostream& out, const std::string& path, std::uint64_t max_pixels,
                          kolm::img<unsigned char>& image) {
  const kind k = kind_of(path);
  if (k == kind::unopened) {
    image.make_empty();
    out << "tarn::read_image_file :"
        << " can't open " << path << std::endl;
    return false;
  }
  // the reader's lines, so that a failure it keeps quiet about still gets one
  std::ostringstream said;
  const bool ok =
      k == kind::jpeg ? jpeg::read_into(said, path, max_pixels, image) : png::read_into(said, path, max_pixels, image);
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
