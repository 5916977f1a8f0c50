// The two PNG decoders against each other: whatever the bytes, the fast path
// either declines or gives exactly libpng's pixels, and the reader (which
// tries the fast path first) gives libpng's result and libpng's line. Inputs
// with an odd last byte get their chunk CRCs repaired first, so that
// mutations reach the chunk contents and the compressed data.
//
// One known difference is allowed, and checked to be that one: libdeflate
// reads the unused twin of a Huffman code that has a single codeword as that
// codeword, where zlib stops ("invalid literal/length code", "invalid
// distance code"). No encoder writes such codes; the data's own checksum
// still holds over what libdeflate gives.

#include "data/tarn/png.hpp"
#include "data/tarn/png_fast.hpp"
#include "fuzz/png_chunks.hpp"
#include "fuzz/private_dir.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

// decoding takes time and memory in proportion to what the header claims
const uint64_t kMaxPixels = 1u << 16;

// zlib's verdict on the file's IDAT data: true when it refuses the stream for
// a Huffman code of one codeword
bool zlib_refuses_one_codeword_code(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> z;
  size_t pos = 33;
  while (pos + 12 <= file.size()) {
    const size_t len = fuzz::png_chunk_length(file, pos);
    if (len > file.size() - pos - 12) break;
    const bool idat = std::memcmp(&file[pos + 4], "IDAT", 4) == 0;
    if (idat) z.insert(z.end(), file.begin() + long(pos + 8), file.begin() + long(pos + 8 + len));
    if (!idat && !z.empty()) break;
    pos += 12 + len;
  }
  z_stream s{};
  if (inflateInit(&s) != Z_OK) return false;
  std::vector<uint8_t> out(1 << 16);
  s.next_in = z.data();
  s.avail_in = uInt(z.size());
  int ret = Z_OK;
  while (ret == Z_OK) {
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    ret = inflate(&s, Z_NO_FLUSH);
  }
  const std::string msg = s.msg ? s.msg : "";
  inflateEnd(&s);
  return ret == Z_DATA_ERROR && (msg == "invalid literal/length code" || msg == "invalid distance code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::private_dir tmp("png_paths");
  const std::string in = tmp.path() + "/in.png";
  std::vector<uint8_t> file(data, data + size);
  if (size > 0 && (data[size - 1] & 1)) fuzz::repair_png_crcs(file);
  if (!fuzz::save(in, file.data(), file.size())) std::abort();

  std::ostringstream by_libpng_out, reader_out;
  kolm::img<unsigned char> by_libpng, by_reader, fast;
  const bool libpng_ok = tarn::png::read_libpng(by_libpng_out, in, kMaxPixels, by_libpng);
  const bool reader_ok = tarn::png::read_into(reader_out, in, kMaxPixels, by_reader);
  std::vector<uint8_t> copy = file;  // the fast path gathers its data in place
  const bool fast_ok = tarn::png::fast::decode(copy.data(), copy.size(), kMaxPixels, fast);

  if (fast_ok && !libpng_ok) {
    if (!zlib_refuses_one_codeword_code(file)) std::abort();
    if (!reader_ok || !(by_reader == fast) || !reader_out.str().empty()) std::abort();
    return 0;
  }
  if (reader_ok != libpng_ok || reader_out.str() != by_libpng_out.str()) std::abort();
  if (!(by_reader == by_libpng)) std::abort();
  if (fast_ok && !(fast == by_libpng)) std::abort();
  return 0;
}
