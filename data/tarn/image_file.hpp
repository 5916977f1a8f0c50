#ifndef TARN_DATA_IMAGE_FILE_HPP
#define TARN_DATA_IMAGE_FILE_HPP

// A JPEG or PNG file as an in-memory image, for everything that shows
// picture files: the status image, the opener's documents, button icons.

#include <cstdint>
#include <ostream>
#include <string>

#include "core/img.hpp"

namespace tarn {

// The most pixels the program shows in one picture (8192 x 8192).
constexpr std::uint64_t shown_image_max_pixels = std::uint64_t(1) << 26;

// Reads the file at path into image, which then owns its pixels (rows bottom
// first; 1, 3 or 4 bytes per pixel). The file is read as JPEG when its first
// bytes are FF D8 FF and as PNG otherwise. A header that claims more than
// max_pixels pixels is refused before anything is allocated (the readers'
// own limit of 2^28 pixels holds for larger values). On failure image is
// empty, the result false, and one line says why: the reader's own, or
// "tarn::read_image_file :" followed by " can't open " or " can't read "
// and the path.
bool read_image_file(std::ostream& out, const std::string& path, std::uint64_t max_pixels,
                     kolm::img<unsigned char>& image);
// The same, filling the buffer image owns already when its capacity holds
// the picture: a caller that reads pictures of one size again and again
// (the status image) keeps one buffer and allocates nothing. Rows are in
// the layout the image node uploads as it is.
bool read_image_file_into(std::ostream& out, const std::string& path, std::uint64_t max_pixels,
                          kolm::img<unsigned char>& image);

}  // namespace tarn

#endif
