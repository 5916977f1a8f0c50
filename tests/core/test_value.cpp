/*
 * Checks a tagged value type whose type code says which payload member is in use: how it is
 * written as text, how it is copied, assigned, filled by set and emptied by reset. Strings, arrays
 * and labels sit behind pointers that a value owns, so many tests change one of two values
 * afterwards and look at the other. The helpers of_type and holding set the code and the payload
 * separately, which means a caller must keep the two in agreement. Array tests go through set for
 * doubles and build the other kinds by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/value.hpp"

namespace {

typedef std::vector<unsigned int> uints;

kolm::value of_type(std::int32_t type) {
  kolm::value v;
  // Changes the code and nothing else; the payload keeps the zero of a default value.
  v.type = type;
  return v;
}

TEST(value, default_is_nil) {
  kolm::value v;
  EXPECT_EQ(v.type, kolm::value::type_none);
  EXPECT_EQ(v.label, nullptr);
  EXPECT_EQ(v.data.u_uint64, 0u);
  EXPECT_EQ(kolm::value::to_string(v), "(nil)");
}

// A value of the code holding x in the payload member m.
template <class T>
kolm::value holding(std::int32_t type, T kolm::value::data_t::*m, T x) {
  // The member pointer must name the member that belongs to the code, because to_string chooses
  // what to read from the code alone.
  kolm::value v = of_type(type);
  v.data.*m = x;
  return v;
}

TEST(value, numbers_to_string) {
  typedef kolm::value::data_t d;
  typedef kolm::value k;
  struct row {
    kolm::value v;
    std::string text;
  };
  // The rows take integers at the ends of their ranges, where a wrong sign or width would show.
  // The float 0.1f must give 0.1 and not the digits of its conversion to double, 0.10000000149.
  // Codes with no known kind give the literal text "unknow".
  const row rows[] = {
      {kolm::value(0.5), "0.5"},
      {kolm::value(1e20), "1e+20"},
      {kolm::value(-1.5e-300), "-1.5e-300"},
      {holding(k::type_float, &d::u_float, 0.1f), "0.1"},
      {holding<std::uint16_t>(k::type_ushort, &d::u_ushort, 65535), "65535"},
      {holding<std::int16_t>(k::type_short, &d::u_short, -32768), "-32768"},
      {holding<std::uint32_t>(k::type_uint, &d::u_uint, 4294967295u), "4294967295"},
      {holding(k::type_int, &d::u_int, std::numeric_limits<std::int32_t>::min()), "-2147483648"},
      {holding<std::int64_t>(k::type_int64, &d::u_int64, -5), "-5"},
      {holding<std::uint64_t>(k::type_uint64, &d::u_uint64, 3000000000u), "3000000000"},
      // every 64-bit integer is written, the widest included
      {holding<std::int64_t>(k::type_int64, &d::u_int64, 12345678901234567), "12345678901234567"},
      {holding(k::type_int64, &d::u_int64, std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {holding(k::type_int64, &d::u_int64, std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
      {holding(k::type_uint64, &d::u_uint64, std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {holding(k::type_bool, &d::u_bool, true), "true"},
      {holding(k::type_bool, &d::u_bool, false), "false"},
      {holding(k::type_double_star, &d::u_address, reinterpret_cast<void*>(std::uintptr_t(0xbeef))), "0xbeef"},
      {of_type(7), "unknow"},
      {of_type(1032), "unknow"},
  };
  for (const row& r : rows) EXPECT_EQ(kolm::value::to_string(r.v), r.text) << r.v.type;
}

TEST(value, text_is_owned) {
  kolm::value a(std::string("hello"));
  EXPECT_EQ(a.type, kolm::value::type_string);
  EXPECT_EQ(kolm::value::to_string(a), "hello");
  kolm::value b(a);
  *b.data.u_string = "changed";
  // The write through b must not reach a; a shared string would read "changed" here.
  EXPECT_EQ(kolm::value::to_string(a), "hello");
  EXPECT_NE(a.data.u_string, b.data.u_string);
  kolm::value c;
  c = a;
  *c.data.u_string += "!";
  EXPECT_EQ(kolm::value::to_string(a), "hello");
  EXPECT_EQ(kolm::value::to_string(c), "hello!");
}

TEST(value, label_is_copied) {
  kolm::value a(1.0);
  // The value takes over this string: no test deletes a label it has handed in.
  a.label = new std::string("x");
  kolm::value b(a);
  ASSERT_NE(b.label, nullptr);
  EXPECT_NE(b.label, a.label);
  EXPECT_EQ(*b.label, "x");
  kolm::value c(std::string("t"));
  c.label = new std::string("old");
  c = kolm::value(2.0);  // the source has no label: nor has the target now
  EXPECT_EQ(c.label, nullptr);
  EXPECT_EQ(c.type, kolm::value::type_double);
  EXPECT_EQ(c.data.u_double, 2.0);
}

TEST(value, self_assignment_keeps_the_value) {
  kolm::value a(std::string("same"));
  a.label = new std::string("l");
  kolm::value& r = a;
  a = r;
  EXPECT_EQ(kolm::value::to_string(a), "same");
  EXPECT_EQ(*a.label, "l");
  // Turns the string value into an array, so the self-assignment below is tried on the second kind
  // of owned payload too.
  a.set(uints{2}, {1, 2});
  a = r;
  EXPECT_EQ(kolm::value::to_string(a), "1\n2");
}

TEST(value, set_array_of_doubles) {
  kolm::value v;
  v.label = new std::string("keep");
  // Sizes 2 and 3 make 6 elements. Two doubles are given, and the remaining four are filled with
  // 0.
  ASSERT_TRUE(v.set(uints{2, 3}, {1, 2}));
  EXPECT_EQ(v.type, kolm::value::type_array_double);
  ASSERT_NE(v.data.u_array_double, nullptr);
  // The first index varies fastest: its step is 1 and the step of the second is 2, the size of the
  // first dimension. Element (1,2) therefore sits at 1*1 + 2*2 = 5, the last of the six.
  EXPECT_EQ(v.data.u_array_double->offsets(), (uints{1, 2}));
  EXPECT_EQ(v.data.u_array_double->vector(), (std::vector<double>{1, 2, 0, 0, 0, 0}));
  EXPECT_EQ(kolm::value::to_string(v), "1\n2\n0\n0\n0\n0");
  // set replaces the payload and the code but leaves the label alone.
  ASSERT_NE(v.label, nullptr);
  EXPECT_EQ(*v.label, "keep");

  // extra doubles are ignored
  ASSERT_TRUE(v.set(uints{2}, {4, 5, 6}));
  EXPECT_EQ(kolm::value::to_string(v), "4\n5");

  // an array copy is deep
  kolm::value w(v);
  w.data.u_array_double->vector()[0] = 9;
  EXPECT_EQ(kolm::value::to_string(v), "4\n5");
  EXPECT_EQ(kolm::value::to_string(w), "9\n5");

  // No dimensions at all is accepted: the value becomes an array without elements, the two doubles
  // are ignored and the text is empty.
  ASSERT_TRUE(v.set(uints{}, {1, 2}));
  EXPECT_EQ(v.type, kolm::value::type_array_double);
  EXPECT_EQ(kolm::value::to_string(v), "");
}

TEST(value, set_refuses_sizes_over_the_bound) {
  kolm::value v(std::string("was text"));
  // 65536 * 65536 is 2^32, which wraps to 0 in a 32-bit unsigned, so the bound has to be tested
  // without trusting such a product. The refusal still discards the old text and leaves a nil
  // value.
  EXPECT_FALSE(v.set(uints{65536, 65536}, {}));
  EXPECT_EQ(v.type, kolm::value::type_none);
  EXPECT_EQ(v.data.u_array_double, nullptr);
  EXPECT_EQ(kolm::value::to_string(v), "(nil)");
}

TEST(value, set_from_its_own_elements) {
  kolm::value v;
  ASSERT_TRUE(v.set(uints{3}, {1, 2, 3}));
  // the doubles belong to the array that set releases
  v.set(uints{2}, v.data.u_array_double->vector());
  // The source vector is an element store of v itself, so set must take the doubles it needs
  // before it releases the old array.
  EXPECT_EQ(kolm::value::to_string(v), "1\n2");
}

TEST(value, reset_keeps_the_code) {
  kolm::value v(std::string("x"));
  v.reset();
  EXPECT_EQ(v.type, kolm::value::type_string);
  // The string is released and its pointer nulled while the code still says string. Text for such
  // a value must cope with the null pointer and comes out empty.
  EXPECT_EQ(v.data.u_string, nullptr);
  EXPECT_EQ(kolm::value::to_string(v), "");
  kolm::value d(3.0);
  d.reset();
  EXPECT_EQ(d.type, kolm::value::type_double);
  EXPECT_EQ(d.data.u_uint64, 0u);
}

TEST(value, other_array_kinds) {
  kolm::value v;
  v.type = kolm::value::type_array_bool;
  // Code and array are assigned by hand here, since set makes arrays of doubles; the value owns
  // the array from then on. Element 0 is never written and reads false.
  v.data.u_array_bool = new kolm::array<bool>(uints{2});
  v.data.u_array_bool->vector()[1] = true;
  EXPECT_EQ(kolm::value::to_string(v), "false\ntrue");

  kolm::value s;
  s.type = kolm::value::type_array_string;
  s.data.u_array_string = new kolm::array<std::string>(uints{2});
  s.data.u_array_string->vector()[0] = "a";
  s.data.u_array_string->vector()[1] = "b c";
  kolm::value t(s);
  // Changes the source after the copy was made, so a shared array would show "z" in the text of t.
  s.data.u_array_string->vector()[0] = "z";
  EXPECT_EQ(kolm::value::to_string(t), "a\nb c");

  kolm::value i;
  i.type = kolm::value::type_array_int64;
  i.data.u_array_int64 = new kolm::array<std::int64_t>(uints{1});
  i.data.u_array_int64->vector()[0] = -7;
  kolm::value j;
  j = i;
  EXPECT_EQ(kolm::value::to_string(j), "-7");
}

// Every array kind owns its array: a copy or an assignment is deep, the text
// has one element a line, and destruction frees it (the leak checker sees
// any that is not).
template <class T>
void check_array_kind(std::int32_t code, kolm::array<T>* kolm::value::data_t::*member, T a, T b,
                      const std::string& text) {
  // Adds the type code to any failure message, as the same checks run for every kind.
  SCOPED_TRACE(code);
  kolm::value v;
  v.type = code;
  v.data.*member = new kolm::array<T>(uints{2});
  (v.data.*member)->vector()[0] = a;
  (v.data.*member)->vector()[1] = b;
  kolm::value copy(v);
  // Starts as a double so that the assignment has to change the kind as well as the payload.
  kolm::value assigned(1.0);
  assigned = v;
  ASSERT_NE(copy.data.*member, v.data.*member);
  ASSERT_NE(assigned.data.*member, v.data.*member);
  (v.data.*member)->vector()[0] = b;
  // Element 0 of the source was overwritten with b just above; the copies must still show a.
  EXPECT_EQ(kolm::value::to_string(copy), text);
  EXPECT_EQ(kolm::value::to_string(assigned), text);
  copy.reset();
  // Just the copy is reset here. The arrays of v and assigned are left to their destructors, which
  // covers the other way of releasing them.
  EXPECT_EQ(copy.data.*member, nullptr);
}

TEST(value, every_array_kind_is_owned) {
  typedef kolm::value::data_t d;
  // The element type is spelled out because a literal such as 1 is an int and would conflict with
  // the type deduced from the member. The values include ones a detour through another type would
  // spoil, like 65535 as a signed short.
  check_array_kind<unsigned short>(kolm::value::type_array_ushort, &d::u_array_ushort, 1, 65535, "1\n65535");
  check_array_kind<short>(kolm::value::type_array_short, &d::u_array_short, -1, 2, "-1\n2");
  check_array_kind<unsigned int>(kolm::value::type_array_uint, &d::u_array_uint, 4294967295u, 0, "4294967295\n0");
  check_array_kind<int>(kolm::value::type_array_int, &d::u_array_int, -3, 4, "-3\n4");
  check_array_kind<std::uint64_t>(kolm::value::type_array_uint64, &d::u_array_uint64, 18446744073709551615ull, 5,
                                  "18446744073709551615\n5");
  check_array_kind<std::int64_t>(kolm::value::type_array_int64, &d::u_array_int64, -9000000000ll, 6, "-9000000000\n6");
  check_array_kind<float>(kolm::value::type_array_float, &d::u_array_float, 0.5f, 2.f, "0.5\n2");
  check_array_kind<double>(kolm::value::type_array_double, &d::u_array_double, 1e20, -0.25, "1e+20\n-0.25");
  check_array_kind<bool>(kolm::value::type_array_bool, &d::u_array_bool, false, true, "false\ntrue");
  check_array_kind<std::string>(kolm::value::type_array_string, &d::u_array_string, "a", "b c", "a\nb c");
}

}  // namespace
