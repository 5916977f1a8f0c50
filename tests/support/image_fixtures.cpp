/*
 * Makes image files for tests by three routes: writing PPM text pixel by pixel, running
 * ImageMagick's convert as a child program, and assembling or patching bytes so that a PNG or JPEG
 * header states a size its data need not match. The PNG and JPEG functions work in memory and
 * return the bytes, leaving the writing to the caller.
 */
#include "image_fixtures.hpp"

#include "private_xvfb.hpp"

#include <zlib.h>

#include <fstream>

namespace pw::test {

void write_ppm(const std::string& path, unsigned w, unsigned h, const std::function<bytes(unsigned, unsigned)>& rgb) {
  std::ofstream out(path);
  out << "P3\n" << w << " " << h << "\n255\n";
  for (unsigned y = 0; y < h; y++)
    for (unsigned x = 0; x < w; x++) {
      const bytes c = rgb(x, y);
      out << int(c[0]) << " " << int(c[1]) << " " << int(c[2]) << "\n";
    }
}

bool convert(const std::vector<std::string>& args) {
  std::vector<std::string> all{"/usr/bin/convert"};
  all.insert(all.end(), args.begin(), args.end());
  return run_program(all) == 0;
}

bytes png_claiming(unsigned w, unsigned h, int color_type, int bit_depth) {
  bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  auto chunk = [&file](const char* type, const bytes& data) {
    const size_t n = data.size();
    for (int i = 3; i >= 0; i--) file.push_back(static_cast<unsigned char>(n >> (8 * i)));
    // A PNG chunk's CRC covers its type and data but not its length, so start is taken after the
    // length bytes.
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    const uLong crc = crc32(0, &file[start], uInt(n + 4));
    for (int i = 3; i >= 0; i--) file.push_back(static_cast<unsigned char>(crc >> (8 * i)));
  };
  bytes ihdr;
  for (unsigned v : {w, h})
    for (int i = 3; i >= 0; i--) ihdr.push_back(static_cast<unsigned char>(v >> (8 * i)));
  ihdr.insert(ihdr.end(), {static_cast<unsigned char>(bit_depth), static_cast<unsigned char>(color_type), 0, 0, 0});
  chunk("IHDR", ihdr);
  bytes z(64);
  uLongf zlen = z.size();
  const bytes raw(16, 0);
  compress(z.data(), &zlen, raw.data(), raw.size());
  z.resize(zlen);
  chunk("IDAT", z);
  chunk("IEND", bytes{});
  return file;
}

bytes jpeg_claiming(const bytes& jpeg, unsigned w, unsigned h) {
  for (size_t i = 2; i + 9 < jpeg.size(); i++) {
    if (jpeg[i] != 0xFF || (jpeg[i + 1] != 0xC0 && jpeg[i + 1] != 0xC1 && jpeg[i + 1] != 0xC2)) continue;
    bytes out = jpeg;
    // Two length bytes and one precision byte follow the marker, so the height sits at i + 5 and
    // the width at i + 7, high byte first: 300 is stored as 1, 44.
    out[i + 5] = static_cast<unsigned char>(h >> 8);
    out[i + 6] = static_cast<unsigned char>(h & 255);
    out[i + 7] = static_cast<unsigned char>(w >> 8);
    out[i + 8] = static_cast<unsigned char>(w & 255);
    return out;
  }
  return bytes();
}

}
