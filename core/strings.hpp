#ifndef KOLM_CORE_STRINGS_HPP
#define KOLM_CORE_STRINGS_HPP

// Text helpers used everywhere: class-name equality, quoting for diagnostic
// lines, splitting and trimming, text <-> number conversion, bounded printf
// formatting and the one-call diagnostic line.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#define KOLM_PRINTF_FORMAT(fmt_index, args_index) __attribute__((format(printf, fmt_index, args_index)))

namespace kolm {

enum what { leading = 0, trailing = 1, both = 2 };

// Equality that rejects on the length first and then compares from the last
// byte to the first: class names share long common prefixes ("kolm::sg::").
namespace detail {
inline bool rcmp_bytes(const char* a, std::size_t la, const char* b, std::size_t lb) {
  if (la != lb) return false;
  for (std::size_t i = la; i > 0; --i) {
    if (a[i - 1] != b[i - 1]) return false;
  }
  return true;
}
}  // namespace detail

inline bool rcmp(const std::string& a, const std::string& b) {
  return detail::rcmp_bytes(a.data(), a.size(), b.data(), b.size());
}
// A null pointer counts as the empty text.
bool rcmp(const char* a, const std::string& b);
bool rcmp(const std::string& a, const char* b);
bool rcmp(const char* a, const char* b);

// The text between double quotes, for values inserted in diagnostic lines.
std::string sout(const std::string& text);
std::string sout(unsigned short number);
// Wider integers are quoted whole rather than cut down to 16 bits.
std::string sout(short number);
std::string sout(int number);
std::string sout(unsigned int number);
std::string sout(long number);
std::string sout(unsigned long number);
std::string sout(long long number);
std::string sout(unsigned long long number);

// Splits text on the whole separator text; empty pieces kept only when asked.
void words(const std::string& text, const std::string& sep, bool take_empty, std::vector<std::string>& out);

// Trims runs of c at the given end(s), in place.
void strip(std::string& text, what end = both, char c = ' ');

// One of the fixed boolean words, compared exactly.
bool to(const std::string& text, bool& value);

namespace detail {
// true when the first non-blank character is a minus sign
bool has_minus_sign(const std::string& text);
}

// Number conversion that must consume the whole text (leading blanks allowed,
// trailing ones not). A failed read gives false and 0; leftover characters
// give false but keep the value read. Unsigned types refuse a minus sign and
// every type refuses out-of-range values (false, 0): plain stream extraction
// would wrap "-5" into a huge unsigned value.
template <class T>
bool to(const std::string& text, T& value) {
  if constexpr (std::is_same<T, bool>::value) {
    return to(text, static_cast<bool&>(value));
  } else {
    static_assert(std::is_arithmetic<T>::value, "kolm::to wants a number type");
    static_assert(
        !std::is_same<T, char>::value && !std::is_same<T, signed char>::value && !std::is_same<T, unsigned char>::value,
        "kolm::to reads numbers, not characters");
    value = T(0);
    if (text.empty()) return false;
    const std::string head(text, 0, text.find('\0'));  // up to the first NUL byte
    if (std::is_unsigned<T>::value && detail::has_minus_sign(head)) return false;
    std::istringstream in(head);
    in.imbue(std::locale::classic());
    T v(0);
    in >> v;
    if (in.fail()) {
      value = T(0);
      return false;
    }
    value = v;
    if (in.eof()) return true;
    return in.peek() == std::char_traits<char>::eof();
  }
}

// Single values as tos writes them inside lists.
std::string tos(short v);
std::string tos(unsigned short v);
std::string tos(int v);
std::string tos(unsigned int v);
std::string tos(long v);
std::string tos(unsigned long v);
std::string tos(long long v);
std::string tos(unsigned long long v);
std::string tos(float v);
std::string tos(double v);
std::string tos(bool v);
inline std::string tos(const std::string& v) { return v; }

// The elements of a list with sep between consecutive ones.
template <class T>
std::string tos(const std::vector<T>& list, const std::string& sep) {
  std::string out;
  bool first = true;
  for (const auto& e : list) {
    if (!first) out += sep;
    first = false;
    out += tos(static_cast<T>(e));
  }
  return out;
}
// vector<bool> elements are proxies
std::string tos(const std::vector<bool>& list, const std::string& sep);

// The texts joined with sep; with at_end one more sep after a non-empty list.
std::string to_string(const std::vector<std::string>& list, const std::string& sep, bool at_end = false);

// Formats into out at most max characters; a text that does not fit leaves
// out empty and gives false (never a cut text).
bool sprintf(std::string& out, int max, const char* format, ...) KOLM_PRINTF_FORMAT(3, 4);

// vsnprintf into the caller's buffer; returns the length of the full text.
int snpf(char* buffer, std::size_t size, const char* format, ...) KOLM_PRINTF_FORMAT(3, 4);

// Writes "prefix : message" (or the message alone without prefix) and an end
// of line; the message is cut at 1023 characters.
void out_error(std::ostream& out, const char* prefix, const char* format, ...) KOLM_PRINTF_FORMAT(3, 4);

// An output stream without a buffer: every insertion fails silently.
class nostream : public std::ostream {
 public:
  nostream() : std::ostream(nullptr) {}
  ~nostream() override {}

  nostream(const nostream&) = delete;
  nostream& operator=(const nostream&) = delete;
};

}  // namespace kolm

#endif
