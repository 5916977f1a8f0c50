/*
 * Compares, quotes, splits, trims and converts text, and formats it with printf under a length
 * limit. The bounded formatting goes through vformat, which the tos overloads for numbers reach by
 * way of fmt32, while quoted numbers go through a string stream instead. The functions keep no
 * state between calls and report failure by their return value or an empty text. Those that fill
 * an output argument reset or overwrite it, so nothing of its former content survives.
 */
#include "core/strings.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kolm {

bool rcmp(const char* a, const std::string& b) {
  // Null equals only the empty text; the test must precede strlen, which can't take a null
  // pointer.
  if (!a) return b.empty();
  return detail::rcmp_bytes(a, std::strlen(a), b.data(), b.size());
}
// Equality is symmetric, so the swapped call reuses the null handling of the overload above.
bool rcmp(const std::string& a, const char* b) { return rcmp(b, a); }
bool rcmp(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  return detail::rcmp_bytes(a, std::strlen(a), b, std::strlen(b));
}

std::string sout(const std::string& text) {
  std::string s;
  s.reserve(text.size() + 2);
  s += '"';
  s += text;
  s += '"';
  return s;
}

namespace {
// One body for the integer overloads below; each of them fixes T, so the stream prints the number
// in its own width and sign.
template <class T>
std::string sout_number(T number) {
  std::ostringstream o;
  o << number;
  return sout(o.str());
}
}  // namespace

std::string sout(unsigned short number) { return sout_number(number); }
std::string sout(short number) { return sout_number(number); }
std::string sout(int number) { return sout_number(number); }
std::string sout(unsigned int number) { return sout_number(number); }
std::string sout(long number) { return sout_number(number); }
std::string sout(unsigned long number) { return sout_number(number); }
std::string sout(long long number) { return sout_number(number); }
std::string sout(unsigned long long number) { return sout_number(number); }

// "a,,b," split on "," gives "a", "", "b", "" with take_empty and "a", "b" without. An empty text
// gives no piece in either case, and an empty separator gives the whole text as one piece, since
// find would match it at once and never advance.
void words(const std::string& text, const std::string& sep, bool take_empty, std::vector<std::string>& out) {
  out.clear();
  if (text.empty()) return;
  if (sep.empty()) {
    out.push_back(text);
    return;
  }
  std::string::size_type start = 0;
  while (true) {
    std::string::size_type pos = text.find(sep, start);
    if (pos == std::string::npos) break;
    if (pos > start || take_empty) out.push_back(text.substr(start, pos - start));
    start = pos + sep.size();
  }
  // What follows the last separator; start equals text.size() when the text ends with one, and
  // substr then gives an empty piece.
  if (start < text.size() || take_empty) out.push_back(text.substr(start));
}

// With both, a text made only of c ends up empty: the leading pass leaves it alone and the
// trailing pass clears it. With leading alone it stays whole.
void strip(std::string& text, what end, char c) {
  if (text.empty()) return;
  switch (end) {
    case leading: {
      std::string::size_type i = text.find_first_not_of(c);
      // a text made only of c is left as it is
      if (i == std::string::npos || i == 0) return;
      text.erase(0, i);
      return;
    }
    case trailing: {
      std::string::size_type i = text.find_last_not_of(c);
      if (i == std::string::npos)
        text.clear();
      else
        text.erase(i + 1);
      return;
    }
    case both:
      strip(text, leading, c);
      strip(text, trailing, c);
      return;
  }
}

// The match is exact, so "tRUE" or " true" fails, and a failure sets value to false as well; only
// the return value tells it from a real "false".
bool to(const std::string& text, bool& value) {
  static const char* const yes[] = {"1", "true", "TRUE", "True", "yes", "YES", "Yes", "on", "ON", "On"};
  static const char* const no[] = {"0", "false", "FALSE", "False", "no", "NO", "No", "off", "OFF", "Off"};
  for (const char* w : yes) {
    if (text == w) {
      value = true;
      return true;
    }
  }
  for (const char* w : no) {
    if (text == w) {
      value = false;
      return true;
    }
  }
  value = false;
  return false;
}

namespace detail {
bool has_minus_sign(const std::string& text) {
  // Skips the same blanks that stream extraction skips in the classic locale, so "  -5" is
  // recognised before the stream could read it as unsigned.
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') continue;
    return c == '-';
  }
  return false;
}
}  // namespace detail

namespace {
// The bounded formatting of kolm::sprintf: out empty and false unless the
// whole text fits in max characters.
bool vformat(std::string& out, int max, const char* format, va_list ap) KOLM_PRINTF_FORMAT(3, 0);
bool vformat(std::string& out, int max, const char* format, va_list ap) {
  out.clear();
  if (max < 0 || !format) return false;
  // One byte more than max for the closing NUL.
  std::vector<char> buf(static_cast<std::size_t>(max) + 1, 0);
  int n = std::vsnprintf(buf.data(), buf.size(), format, ap);
  // vsnprintf returns the length the full text would have: with max 3, "abcd" gives 4 and is
  // refused, "abc" gives 3 and is kept.
  if (n < 0 || n > max || buf[static_cast<std::size_t>(max)] != 0) return false;
  out.assign(buf.data(), static_cast<std::size_t>(n));
  return true;
}

std::string fmt32(const char* format, ...) KOLM_PRINTF_FORMAT(1, 2);
// 32 characters hold any 64-bit integer in decimal, at most 20 with its sign, and any %g result.
std::string fmt32(const char* format, ...) {
  std::string s;
  va_list ap;
  va_start(ap, format);
  vformat(s, 32, format, ap);
  va_end(ap);
  return s;
}
}  // namespace

// A short is promoted to int when passed through the ellipsis, so %d is the matching format here
// and for unsigned short.
std::string tos(short v) { return fmt32("%d", v); }
std::string tos(unsigned short v) { return fmt32("%d", v); }
std::string tos(int v) { return fmt32("%d", v); }
std::string tos(unsigned int v) { return fmt32("%u", v); }
std::string tos(long v) { return fmt32("%ld", v); }
std::string tos(unsigned long v) { return fmt32("%lu", v); }
std::string tos(long long v) { return fmt32("%lld", v); }
std::string tos(unsigned long long v) { return fmt32("%llu", v); }
std::string tos(float v) { return fmt32("%g", static_cast<double>(v)); }
// %g keeps six significant digits: 1234567.0 becomes "1.23457e+06".
std::string tos(double v) { return fmt32("%g", v); }
std::string tos(bool v) { return v ? "true" : "false"; }

std::string tos(const std::vector<bool>& list, const std::string& sep) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += sep;
    // The cast turns the proxy element into a plain bool, which selects the overload that writes
    // "true" or "false".
    out += tos(static_cast<bool>(list[i]));
  }
  return out;
}

std::string to_string(const std::vector<std::string>& list, const std::string& sep, bool at_end) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += sep;
    out += list[i];
  }
  if (at_end && !list.empty()) out += sep;
  return out;
}

bool sprintf(std::string& out, int max, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  bool ok = vformat(out, max, format, ap);
  va_end(ap);
  return ok;
}

int snpf(char* buffer, std::size_t size, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  // When the text is cut, the result is size or more; callers detect the cut by comparing the two.
  int n = std::vsnprintf(buffer, size, format, ap);
  va_end(ap);
  return n;
}

void out_error(std::ostream& out, const char* prefix, const char* format, ...) {
  char buf[1024];
  // Makes the message empty when format is null, so the line is still written, with the prefix if
  // there is one.
  buf[0] = 0;
  if (format) {
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof(buf), format, ap);
    va_end(ap);
  }
  if (prefix) out << prefix << " : ";
  out << buf << std::endl;
}

}  // namespace kolm
