/*
 * Fixes the exact behaviour of the string helpers: comparing, quoting, splitting, stripping,
 * parsing, joining and bounded formatting. Most cases are tables of input and expected output.
 * Outputs start with a value the call must overwrite, because several helpers write their output
 * even when they return false. The parsing tests check the return value and the stored value
 * separately, since a refused text can still leave a number behind.
 */
#include "core/strings.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using strings = std::vector<std::string>;

// Literals and std::string are mixed on purpose, so different argument combinations of rcmp are
// exercised.
TEST(rcmp, ComparesLengthThenBytes) {
  EXPECT_TRUE(kolm::rcmp(std::string(), std::string()));
  EXPECT_TRUE(kolm::rcmp("", ""));
  EXPECT_FALSE(kolm::rcmp("kolm::sg::node", "kolm::sg::group"));
  EXPECT_FALSE(kolm::rcmp(std::string("abc"), std::string("abcd")));
  EXPECT_TRUE(kolm::rcmp(std::string("kolm::sg::group"), "kolm::sg::group"));
  EXPECT_FALSE(kolm::rcmp("Abc", std::string("abc")));  // no case folding
  EXPECT_FALSE(kolm::rcmp(std::string("xbc"), std::string("abc")));
}

TEST(sout, QuotesWithoutEscaping) {
  // The inner quote is left as it is, so quoted text can't be split back reliably on its quotes.
  EXPECT_EQ(kolm::sout(std::string("a\"b")), "\"a\"b\"");
  EXPECT_EQ(kolm::sout(std::string()), "\"\"");
  EXPECT_EQ(kolm::sout(static_cast<unsigned short>(8080)), "\"8080\"");
  EXPECT_EQ(kolm::sout(70000u), "\"70000\"");
  EXPECT_EQ(kolm::sout(-3), "\"-3\"");
}

struct words_case {
  std::string text, sep;
  bool take_empty;
  strings expected;
};

TEST(words, Table) {
  // Empty text gives no words even when empty ones are kept, and an empty separator gives the
  // whole text as one word. With empties kept, a trailing separator adds a last empty word:
  // "a::b:" gives "a", "", "b", "". The separator is matched whole, so "a:b::c" split on "::"
  // keeps "a:b" together.
  const words_case cases[] = {
      {"", ":", true, {}},
      {"", ":", false, {}},
      {"abc", "", false, {"abc"}},
      {"abc", "", true, {"abc"}},
      {"a::b:", ":", false, {"a", "b"}},
      {"a::b:", ":", true, {"a", "", "b", ""}},
      {"a==b", "=", false, {"a", "b"}},
      {"a==b", "=", true, {"a", "", "b"}},
      {":a", ":", true, {"", "a"}},
      {"a::b", "::", false, {"a", "b"}},
      {"a:b::c", "::", true, {"a:b", "c"}},
      {"a b  c", " ", false, {"a", "b", "c"}},
      {"abc", "x", true, {"abc"}},
      {":", ":", true, {"", ""}},
  };
  for (const auto& c : cases) {
    // The stale entry must be gone afterwards: words replaces the list instead of appending to it.
    strings out{"stale"};
    kolm::words(c.text, c.sep, c.take_empty, out);
    EXPECT_EQ(out, c.expected) << "text '" << c.text << "' sep '" << c.sep << "' empties " << c.take_empty;
  }
}

struct strip_case {
  std::string text;
  kolm::what end;
  std::string expected;
};

TEST(strip, Table) {
  // Text made up only of the stripped character comes back unchanged with leading, but empty with
  // trailing or both.
  const strip_case cases[] = {
      {"  ab  ", kolm::both, "ab"},      {"   ", kolm::both, ""},
      {"   ", kolm::leading, "   "},     {"   ", kolm::trailing, ""},
      {"  ab  ", kolm::leading, "ab  "}, {"  ab  ", kolm::trailing, "  ab"},
      {"ab", kolm::both, "ab"},          {"", kolm::both, ""},
      {"a b", kolm::both, "a b"},
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    kolm::strip(s, c.end, ' ');
    EXPECT_EQ(s, c.expected) << "'" << c.text << "' end " << c.end;
  }
  std::string s = "xxaxx";
  kolm::strip(s, kolm::both, 'x');
  EXPECT_EQ(s, "a");
  s = "  a ";
  // A value outside the enumeration leaves the text alone.
  kolm::strip(s, static_cast<kolm::what>(7), ' ');
  EXPECT_EQ(s, "  a ");
}

TEST(to_bool, Words) {
  for (const char* w : {"1", "true", "TRUE", "True", "yes", "YES", "Yes", "on", "ON", "On"}) {
    bool b = false;
    EXPECT_TRUE(kolm::to(w, b)) << w;
    EXPECT_TRUE(b) << w;
  }
  for (const char* w : {"0", "false", "FALSE", "False", "no", "NO", "No", "off", "OFF", "Off"}) {
    bool b = true;
    EXPECT_TRUE(kolm::to(w, b)) << w;
    EXPECT_FALSE(b) << w;
  }
  // Mixed spellings such as "yES" and surrounding spaces are refused. Starting from true shows
  // that a refusal also sets the output to false.
  for (const char* w : {"yES", "", " true", "true ", "2", "oN"}) {
    bool b = true;
    EXPECT_FALSE(kolm::to(w, b)) << "'" << w << "'";
    EXPECT_FALSE(b) << w;
  }
  bool b = false;
  EXPECT_TRUE(kolm::to<bool>("Yes", b));
  EXPECT_TRUE(b);
}

struct uint_case {
  std::string text;
  bool ok;
  unsigned int value;
};

TEST(to_number, Unsigned32) {
  // Trailing text fails but keeps the number read so far, so "20x" gives false and 20. A leading
  // space is accepted, while a minus sign or a value out of range gives 0.
  const uint_case cases[] = {
      {"20", true, 20},
      {"", false, 0},
      {"x", false, 0},
      {"20 ", false, 20},
      {" 20", true, 20},
      {"20x", false, 20},
      {"4294967295", true, 4294967295u},
      {"4294967296", false, 0},  // out of range
      {"-5", false, 0},          // no minus sign for unsigned
      {" -5", false, 0},
      {"-0", false, 0},
      {"+7", true, 7},
      {std::string("12\0 9", 5), true, 12},  // read up to the first NUL
  };
  for (const auto& c : cases) {
    // No row expects 99, so an output left unwritten can't pass.
    unsigned int v = 99;
    EXPECT_EQ(kolm::to(c.text, v), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(v, c.value) << "'" << c.text << "'";
  }
}

TEST(to_number, Unsigned16AndSigned) {
  unsigned short us = 1;
  EXPECT_TRUE(kolm::to("65535", us));
  EXPECT_EQ(us, 65535);
  // 65536 cut to 16 bits would be 0 as well, so the false result is what tells a refusal from a
  // wrapped value.
  EXPECT_FALSE(kolm::to("65536", us));
  EXPECT_EQ(us, 0);
  EXPECT_FALSE(kolm::to("-1", us));
  EXPECT_EQ(us, 0);

  int i = 1;
  EXPECT_TRUE(kolm::to("-5", i));
  EXPECT_EQ(i, -5);
  EXPECT_FALSE(kolm::to("2147483648", i));
  EXPECT_EQ(i, 0);
  EXPECT_FALSE(kolm::to("-2147483649", i));
  EXPECT_EQ(i, 0);

  short s = 1;
  // Past the short limit of 32767; a plain cast would typically give -25536 instead of a refusal.
  EXPECT_FALSE(kolm::to("40000", s));
  EXPECT_EQ(s, 0);

  std::uint64_t u64 = 1;
  EXPECT_TRUE(kolm::to("18446744073709551615", u64));
  EXPECT_EQ(u64, UINT64_MAX);
  EXPECT_FALSE(kolm::to("-1", u64));
  EXPECT_EQ(u64, 0u);
}

TEST(to_number, FloatingPoint) {
  float f = 1;
  EXPECT_TRUE(kolm::to<float>("0.5", f));
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_TRUE(kolm::to<float>(" -1.5e2", f));
  EXPECT_FLOAT_EQ(f, -150.f);
  // As with integers, trailing text fails but leaves the value read before it, whereas text with
  // no number and values out of range give 0.
  EXPECT_FALSE(kolm::to<float>("1.5 ", f));
  EXPECT_FLOAT_EQ(f, 1.5f);
  EXPECT_FALSE(kolm::to<float>("abc", f));
  EXPECT_EQ(f, 0.f);
  EXPECT_FALSE(kolm::to<float>("1e60", f));  // beyond float
  EXPECT_EQ(f, 0.f);
  EXPECT_FALSE(kolm::to<float>("", f));
  EXPECT_EQ(f, 0.f);
  double d = 1;
  EXPECT_TRUE(kolm::to<double>("1e60", d));
  EXPECT_DOUBLE_EQ(d, 1e60);
  EXPECT_FALSE(kolm::to<double>("3,5", d));  // classic locale: no decimal comma
  EXPECT_DOUBLE_EQ(d, 3.0);
}

TEST(tos, Lists) {
  EXPECT_EQ(kolm::tos(std::vector<float>{0.5f, 2.f}, " "), "0.5 2");
  EXPECT_EQ(kolm::tos(std::vector<float>{}, " "), "");
  EXPECT_EQ(kolm::tos(std::vector<bool>{true, false}, ","), "true,false");
  EXPECT_EQ(kolm::tos(std::vector<std::string>{"a", "b"}, "-"), "a-b");
  EXPECT_EQ(kolm::tos(std::vector<unsigned int>{4294967295u}, ","), "4294967295");
  EXPECT_EQ(kolm::tos(std::vector<short>{-3, 4}, ","), "-3,4");
  EXPECT_EQ(kolm::tos(std::vector<std::int64_t>{-9000000000LL}, ","), "-9000000000");
  // The largest 64-bit value must come out digit for digit, which a detour through double would
  // not allow.
  EXPECT_EQ(kolm::tos(std::vector<std::uint64_t>{18446744073709551615ULL}, ","), "18446744073709551615");
  EXPECT_EQ(kolm::tos(std::vector<double>{1e100, 0.1}, ";"), "1e+100;0.1");
}

TEST(to_string, Join) {
  EXPECT_EQ(kolm::to_string(strings{"a", "b"}, ":", false), "a:b");
  // The last flag adds a separator after the final element, but an empty list still gives empty
  // text.
  EXPECT_EQ(kolm::to_string(strings{"a", "b"}, ":", true), "a:b:");
  EXPECT_EQ(kolm::to_string(strings{}, ":", true), "");
  EXPECT_EQ(kolm::to_string(strings{"a"}, "::", false), "a");
}

TEST(sprintf, BoundedNeverCut) {
  std::string s = "old";
  // The bound counts characters without the terminating NUL: "1234" needs four and fails at 3,
  // while "123" just fits. A result that is too long empties the string instead of being cut.
  EXPECT_FALSE(kolm::sprintf(s, 3, "%d", 1234));
  EXPECT_EQ(s, "");
  s = "old";
  EXPECT_TRUE(kolm::sprintf(s, 3, "%d", 123));
  EXPECT_EQ(s, "123");
  s = "old";
  EXPECT_FALSE(kolm::sprintf(s, -1, "%d", 1));
  EXPECT_EQ(s, "");
  EXPECT_TRUE(kolm::sprintf(s, 0, "%s", ""));
  EXPECT_EQ(s, "");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-security"
  const char* null_format = nullptr;
  s = "old";
  EXPECT_FALSE(kolm::sprintf(s, 10, null_format));
  EXPECT_EQ(s, "");
#pragma GCC diagnostic pop
}

TEST(snpf, CLibrarySemantics) {
  char buf[4];
  // Returns the full length, 6, even though the four-byte buffer holds only three characters and
  // the NUL. A result of at least the buffer size therefore means the text was cut.
  EXPECT_EQ(kolm::snpf(buf, sizeof(buf), "%s", "abcdef"), 6);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(kolm::snpf(buf, sizeof(buf), "x%d", 5), 2);
  EXPECT_STREQ(buf, "x5");
}

TEST(out_error, Lines) {
  std::ostringstream o;
  kolm::out_error(o, "kolm::thing::op", "can't open %s.", "\"f\"");
  EXPECT_EQ(o.str(), "kolm::thing::op : can't open \"f\".\n");
  std::ostringstream o2;
  // A null prefix drops the " : " along with the name.
  kolm::out_error(o2, nullptr, "just %d", 3);
  EXPECT_EQ(o2.str(), "just 3\n");
  // outside text passed as an argument, never as the format
  std::ostringstream o3;
  // In a format, %n makes printf store through a pointer argument; here it must come out as plain
  // text.
  kolm::out_error(o3, "p", "%s", "%s%n");
  EXPECT_EQ(o3.str(), "p : %s%n\n");
  std::ostringstream o4;
  // Long messages are cut to 1023 characters, and the newline is added after the cut, so the line
  // still ends properly.
  kolm::out_error(o4, nullptr, "%s", std::string(2000, 'a').c_str());
  EXPECT_EQ(o4.str(), std::string(1023, 'a') + "\n");
}

TEST(nostream, DiscardsEverything) {
  kolm::nostream ns;
  ns << "anything" << 12 << std::endl;
  EXPECT_TRUE(ns.bad());
  kolm::out_error(ns, "p", "m");  // must not crash
}

}  // namespace
