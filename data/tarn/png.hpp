#ifndef TARN_DATA_PNG_HPP
#define TARN_DATA_PNG_HPP

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "core/img.hpp"

// PNG files through libpng and C stdio. Pixel buffers hold the bottom row of
// the picture first (OpenGL order); a reader's buffer is a new byte array that
// the caller frees with delete[]. Failing readers set the three sizes to 0.
namespace tarn {
namespace png {

// The most pixels a header may claim (16384 x 16384): larger pictures are
// refused from the header, before anything is allocated.
constexpr std::uint64_t max_pixels = std::uint64_t(1) << 28;

// Everything is given as 8-bit samples the image node can show: palette images
// as RGB (RGBA when the palette has transparency), grey below 8 bits as 8-bit
// grey, 16-bit samples as 8-bit ones, grey with alpha as RGBA. So bytes per
// pixel are 1, 3 or 4.
unsigned char* read(std::ostream& out, const std::string& path, unsigned int& width, unsigned int& height,
                    unsigned int& bpp);
// The same with a smaller limit than max_pixels (a larger one is max_pixels).
// A claim above it writes " image too large (W x H).", a buffer that cannot
// be had " can't allocate the image (W x H).".
unsigned char* read(std::ostream& out, const std::string& path, std::uint64_t limit, unsigned int& width,
                    unsigned int& height, unsigned int& bpp);

// The same into image, whose own buffer is filled again when its capacity
// holds the picture (nothing allocated: for a caller reading pictures of
// one size again and again); false with image emptied on failure. 8-bit
// grey, grey with alpha, RGB and RGBA files that are not interlaced go
// through a faster decoder of their own, everything else through libpng;
// both give the same pixels and the same lines. Compressed data that goes
// on after the last row fails the read.
bool read_into(std::ostream& out, const std::string& path, std::uint64_t limit, kolm::img<unsigned char>& image);
// libpng alone, for comparing the two ways
bool read_libpng(std::ostream& out, const std::string& path, std::uint64_t limit, kolm::img<unsigned char>& image);

bool infos(std::ostream& out, const std::string& path, unsigned int& width, unsigned int& height, unsigned int& bpp);
bool infos_file(FILE* file, unsigned int& width, unsigned int& height, unsigned int& bpp);

// 8-bit RGB (bpp 3) or RGBA (bpp 4); the top of the picture, the last row in
// memory, is written first.
bool write_file(FILE* file, const unsigned char* buffer, unsigned int width, unsigned int height, unsigned int bpp);

}  // namespace png
}  // namespace tarn

#endif
