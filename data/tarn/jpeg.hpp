#ifndef TARN_DATA_JPEG_HPP
#define TARN_DATA_JPEG_HPP

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "core/img.hpp"

// JPEG files through libjpeg and C stdio. Pixel buffers hold the bottom row of
// the picture first (OpenGL order); a reader's buffer is a new byte array that
// the caller frees with delete[]. Failing readers set the three sizes to 0.
// libjpeg's own messages never reach the standard error, and a file that
// ends before its last row is a failure, not a picture filled with grey.
namespace tarn {
namespace jpeg {

// The most pixels a header may claim (16384 x 16384): larger pictures are
// refused from the header, before anything is decoded or allocated.
constexpr std::uint64_t max_pixels = std::uint64_t(1) << 28;

// Bytes per pixel of a read are 1 (grey) or 3 (RGB); a file that libjpeg can
// give in neither colour space (CMYK, YCCK, ...) is not readable.
unsigned char* read(std::ostream& out, const std::string& path, unsigned int& width, unsigned int& height,
                    unsigned int& bpp);
unsigned char* read_file(FILE* file, unsigned int& width, unsigned int& height, unsigned int& bpp);
// The same with a smaller limit than max_pixels (a larger one is max_pixels):
// a claim above it writes " image too large (W x H)." as the PNG reader does.
unsigned char* read(std::ostream& out, const std::string& path, std::uint64_t limit, unsigned int& width,
                    unsigned int& height, unsigned int& bpp);
unsigned char* read_file(FILE* file, std::uint64_t limit, unsigned int& width, unsigned int& height, unsigned int& bpp);
// The same into image, whose own buffer is filled again when its capacity
// holds the picture; false with image emptied on failure.
bool read_into(std::ostream& out, const std::string& path, std::uint64_t limit, kolm::img<unsigned char>& image);

// The rectangle (x, y, w, h), x from the left and y from the top row, clipped
// to the picture.
unsigned char* read_part(std::ostream& out, const std::string& path, unsigned int x, unsigned int y, unsigned int w,
                         unsigned int h, unsigned int& width, unsigned int& height, unsigned int& bpp);

// From the header alone: nothing is decoded.
bool infos(std::ostream& out, const std::string& path, unsigned int& width, unsigned int& height, unsigned int& bpp);
bool infos_file(FILE* file, unsigned int& width, unsigned int& height, unsigned int& bpp);

// RGB buffers only (bpp 3); the top of the picture, the last row in memory, is
// written first.
bool write_file(FILE* file, int quality, const unsigned char* buffer, unsigned int width, unsigned int height,
                unsigned int bpp);

}  // namespace jpeg
}  // namespace tarn

#endif
