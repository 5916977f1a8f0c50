#pragma once

#include <cstdio>
#include <ostream>
#include <string>

// JPEG files through libjpeg and C stdio. Pixel buffers hold the bottom row of
// the picture first (OpenGL order); a reader's buffer is a new byte array that
// the caller frees with delete[]. Failing readers set the three sizes to 0.
namespace tarn {
namespace jpeg {

// Bytes per pixel of a read are 1 (grey) or 3 (RGB); a file that libjpeg can
// give in neither colour space (CMYK, YCCK, ...) is not readable.
unsigned char* read(std::ostream& out, const std::string& path, unsigned int& width,
                    unsigned int& height, unsigned int& bpp);
unsigned char* read_file(FILE* file, unsigned int& width, unsigned int& height,
                         unsigned int& bpp);

// The rectangle (x, y, w, h), x from the left and y from the top row, clipped
// to the picture.
unsigned char* read_part(std::ostream& out, const std::string& path, unsigned int x,
                         unsigned int y, unsigned int w, unsigned int h, unsigned int& width,
                         unsigned int& height, unsigned int& bpp);

bool infos(std::ostream& out, const std::string& path, unsigned int& width,
           unsigned int& height, unsigned int& bpp);
bool infos_file(FILE* file, unsigned int& width, unsigned int& height, unsigned int& bpp);

// RGB buffers only (bpp 3); the top of the picture, the last row in memory, is
// written first.
bool write_file(FILE* file, int quality, const unsigned char* buffer, unsigned int width,
                unsigned int height, unsigned int bpp);

}  // namespace jpeg
}  // namespace tarn
