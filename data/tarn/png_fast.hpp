#ifndef TARN_DATA_PNG_FAST_HPP
#define TARN_DATA_PNG_FAST_HPP

// The common status-image PNGs decoded without libpng: 8-bit grey, grey with
// alpha, RGB and RGBA, not interlaced. Every chunk CRC and the zlib checksum
// are checked, the IDAT data inflated in one go with libdeflate and the rows
// unfiltered straight into the image's layout. Anything else, and anything
// libpng might read otherwise (other chunks that matter, a damaged file, a
// claim over the limit), is declined: the caller then reads with libpng,
// which also gives the diagnostics.

#include <cstddef>
#include <cstdint>

#include "core/img.hpp"

namespace tarn {
namespace png {
namespace fast {

// True when file (the whole PNG file in memory; its IDAT data is gathered
// in place, so its bytes change) was decoded into image: rows bottom first,
// 1, 3 or 4 bytes per pixel (grey with alpha as RGBA), as the libpng reader
// gives. image's own buffer is reused when its capacity holds the work. On
// false image holds no picture of this file (it may keep its buffer).
bool decode(unsigned char* file, std::size_t size, std::uint64_t limit, kolm::img<unsigned char>& image);

}  // namespace fast
}  // namespace png
}  // namespace tarn

#endif
