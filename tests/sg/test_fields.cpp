/*
 * Checks the field classes of the scene graph through four behaviours: when a field counts as
 * touched, how its value travels through a write buffer and a read buffer, what a failed read or
 * write leaves behind, and what text a dump gives. The io tests pass one in-memory queue first to
 * the writing fields and then to the reading ones, so both sides have to go in the same order.
 * Fields start out touched, which is why the tests reset the flag before the step they measure.
 * Expected values are written out as literals or taken from the source field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/colorf.hpp"
#include "core/img.hpp"
#include "core/mat4.hpp"
#include "core/qrot.hpp"
#include "core/vec.hpp"
#include "sg/field.hpp"
#include "sg/io.hpp"

using namespace kolm;
using namespace kolm::sg;

namespace {

// A buffer that keeps what is written as a queue of records and hands them
// back in order when read; a read of the wrong kind, or of an empty queue,
// fails. fail_writes makes every write fail.
class tape : public io::iwbuf, public io::irbuf {
 public:
  // One record per write call. Numbers of every width are kept as double, which holds each 32-bit
  // integer and each float exactly, so the narrowing cast on the way back returns the value
  // written.
  struct rec {
    std::string kind;
    std::vector<double> nums;
    std::vector<std::string> texts;
    std::vector<std::vector<double>> lists;
    std::vector<std::vector<std::string>> text_lists;
    unsigned int w = 0, h = 0, bpp = 0;
  };
  std::deque<rec> recs;
  bool fail_writes = false;

  // The write methods all end here, so fail_writes is tested in one place. A refused record leaves
  // the queue as it was.
  bool put(rec r) {
    if (fail_writes) return false;
    recs.push_back(std::move(r));
    return true;
  }
  bool put_num(const char* kind, double v) {
    rec r;
    r.kind = kind;
    r.nums.push_back(v);
    return put(r);
  }
  // A kind that does not match leaves the record at the front, so a failed read consumes nothing.
  // A successful one copies the record before popping it, since front() is gone afterwards.
  bool take(const char* kind, rec& r) {
    if (recs.empty() || recs.front().kind != kind) return false;
    r = recs.front();
    recs.pop_front();
    return true;
  }
  template <class T>
  bool take_num(const char* kind, T& v) {
    rec r;
    if (!take(kind, r)) return false;
    v = static_cast<T>(r.nums[0]);
    return true;
  }
  // Hands the caller an array made with new[], which the caller then has to release. An empty
  // record gives n = 0 and a null pointer, and a failed take leaves both arguments untouched.
  template <class T>
  bool take_vec(const char* kind, unsigned int& n, T*& a) {
    rec r;
    if (!take(kind, r)) return false;
    n = static_cast<unsigned int>(r.nums.size());
    a = n ? new T[n] : nullptr;
    for (unsigned int i = 0; i < n; ++i) a[i] = static_cast<T>(r.nums[i]);
    return true;
  }
  template <class T>
  bool put_lists(const char* kind, const std::vector<std::vector<T>>& l) {
    rec r;
    r.kind = kind;
    // Each inner list is converted on its own, so the nesting survives: {{1, 2}, {3}} is stored as
    // two lists of 2 and 1 numbers, not as three numbers.
    for (const auto& v : l) r.lists.push_back(std::vector<double>(v.begin(), v.end()));
    return put(r);
  }
  template <class T>
  bool take_lists(const char* kind, std::vector<std::vector<T>>& l) {
    rec r;
    if (!take(kind, r)) return false;
    // Cleared after the take has succeeded, so a failed read keeps the caller's list and a good
    // one replaces it instead of appending.
    l.clear();
    for (const auto& v : r.lists) {
      l.push_back({});
      for (double d : v) l.back().push_back(static_cast<T>(d));
    }
    return true;
  }

  bool write(unsigned char v) override { return put_num("uchar", v); }
  bool write(unsigned short v) override { return put_num("ushort", v); }
  bool write(unsigned int v) override { return put_num("uint", v); }
  bool write(int v) override { return put_num("int", v); }
  bool write(float v) override { return put_num("float", v); }
  bool write(double v) override { return put_num("double", v); }
  bool write(bool v) override { return put_num("bool", v); }
  bool write_vec(unsigned int n, const int* a) override {
    rec r;
    r.kind = "ivec";
    r.nums.assign(a, a + n);
    return put(r);
  }
  bool write_vec(unsigned int n, const float* a) override {
    rec r;
    r.kind = "fvec";
    r.nums.assign(a, a + n);
    return put(r);
  }
  bool write_std_vec(const std::vector<std::string>& t) override {
    rec r;
    r.kind = "texts";
    r.texts = t;
    return put(r);
  }
  bool write_cstr(const char* s) override {
    rec r;
    r.kind = "cstr";
    r.texts.push_back(s);
    return put(r);
  }
  bool write_img(unsigned int w, unsigned int h, unsigned int bpp, const unsigned char* p) override {
    rec r;
    r.kind = "img";
    r.w = w;
    r.h = h;
    r.bpp = bpp;
    // The cast comes first so that the whole product is computed in std::size_t. A 2 by 1 image of
    // 3 bytes per pixel gives 6.
    std::size_t n = std::size_t(w) * h * bpp;
    // With a null pointer the record still carries the three dimensions, but no bytes.
    if (p) r.nums.assign(p, p + n);
    return put(r);
  }
  bool write_std_vec_vec(const std::vector<std::vector<unsigned int>>& l) override { return put_lists("uvv", l); }
  bool write_std_vec_vec(const std::vector<std::vector<float>>& l) override { return put_lists("fvv", l); }
  bool write_std_vec_vec(const std::vector<std::vector<std::string>>& l) override {
    rec r;
    r.kind = "tvv";
    r.text_lists = l;
    return put(r);
  }

  bool read(unsigned char& v) override { return take_num("uchar", v); }
  bool read(unsigned short& v) override { return take_num("ushort", v); }
  bool read(unsigned int& v) override { return take_num("uint", v); }
  bool read(int& v) override { return take_num("int", v); }
  bool read(float& v) override { return take_num("float", v); }
  bool read(double& v) override { return take_num("double", v); }
  bool read(bool& v) override {
    // Left unset on purpose: take_num fills it or returns false, and on false it is not looked at.
    double d;
    if (!take_num("bool", d)) return false;
    v = d != 0;
    return true;
  }
  bool read_vec(unsigned int& n, int*& a) override { return take_vec("ivec", n, a); }
  bool read_vec(unsigned int& n, float*& a) override { return take_vec("fvec", n, a); }
  bool read_std_vec(std::vector<std::string>& t) override {
    rec r;
    if (!take("texts", r)) return false;
    t = r.texts;
    return true;
  }
  bool read_cstr(char*& s) override {
    rec r;
    if (!take("cstr", r)) return false;
    // The string goes out in malloc memory, unlike the arrays above, so it pairs with free and not
    // with delete[]. The extra byte holds the terminator that c_str() supplies: "hello" takes 6
    // bytes.
    s = static_cast<char*>(std::malloc(r.texts[0].size() + 1));
    std::memcpy(s, r.texts[0].c_str(), r.texts[0].size() + 1);
    return true;
  }
  bool read_img(unsigned int& w, unsigned int& h, unsigned int& bpp, unsigned char*& p) override {
    rec r;
    if (!take("img", r)) return false;
    w = r.w;
    h = r.h;
    bpp = r.bpp;
    // This array is passed on without a copy, and whoever receives the pointer becomes responsible
    // for delete[]. image_read_takes_the_buffer checks that the field does so.
    p = new unsigned char[r.nums.size()];
    for (std::size_t i = 0; i < r.nums.size(); ++i) p[i] = static_cast<unsigned char>(r.nums[i]);
    return true;
  }
  bool read_std_vec_vec(std::vector<std::vector<unsigned int>>& l) override { return take_lists("uvv", l); }
  bool read_std_vec_vec(std::vector<std::vector<float>>& l) override { return take_lists("fvv", l); }
  bool read_std_vec_vec(std::vector<std::vector<std::string>>& l) override {
    rec r;
    if (!take("tvv", r)) return false;
    l = r.text_lists;
    return true;
  }
};

// The gap between 1 and 7 makes a mix-up of enumerator position and enumerator value visible: deep
// has position 2 but must be stored and dumped as 7.
enum class shade { light = 0, dark = 1, deep = 7 };

// A dump that returns false fails the calling test but still yields the text written so far, so
// the comparison there shows how far it got.
std::string dumped(field& f) {
  std::ostringstream o;
  EXPECT_TRUE(f.dump(o));
  return o.str();
}

}  // namespace

// A value assignment compares with the value held at that moment, not with the one at the last
// reset. Going 1, 2, 1 therefore ends touched although the value is the first one again: an equal
// assignment from a plain value does not clear a raised flag.
TEST(field_touched, single_value_lifecycle) {
  sf<float> f(1.0f);
  EXPECT_TRUE(f.touched());
  f.reset_touched();
  EXPECT_FALSE(f.touched());
  f = 1.0f;  // the value it holds
  EXPECT_FALSE(f.touched());
  f = 2.0f;
  EXPECT_TRUE(f.touched());
  f = 1.0f;  // back to the first value: the flag stays
  EXPECT_TRUE(f.touched());
  f.reset_touched();
  f.value(3.0f);
  EXPECT_TRUE(f.touched());
  EXPECT_EQ(f.value(), 3.0f);

  // in-place changes are the caller's to mark
  f.reset_touched();
  // The non-const value() hands out a reference, so the field has no chance to compare. Code that
  // writes this way must call touch() itself or the change goes unnoticed.
  f.value() = 4.0f;
  EXPECT_FALSE(f.touched());
  f.touch();
  EXPECT_TRUE(f.touched());
}

// Assigning one field to another sets the flag to the outcome of the comparison, in both
// directions. This differs from assigning a plain value, which can raise the flag but not lower
// it.
TEST(field_touched, field_to_field_assignment_decides_the_flag) {
  sf<int> a(5), same(5), other(6);
  EXPECT_TRUE(a.touched());
  a = same;  // equal value clears a pending flag
  EXPECT_FALSE(a.touched());
  a = other;
  EXPECT_TRUE(a.touched());
  EXPECT_EQ(a.value(), 6);

  sf_string s("x"), t("x");
  s = t;
  EXPECT_FALSE(s.touched());
}

// NaN is unequal to itself, so assigning it again counts as a change each time. The loop shows
// that this does not settle after the first round, and the colour shows that one NaN component is
// enough.
TEST(field_touched, nan_always_differs) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  sf<float> f(nan);
  for (int i = 0; i < 3; ++i) {
    f.reset_touched();
    f = nan;
    EXPECT_TRUE(f.touched());
  }
  sf<double> d(std::nan("")), e(std::nan(""));
  d = e;
  EXPECT_TRUE(d.touched());
  sf_vec<colorf, float> c(colorf(nan, 0, 0));
  c.reset_touched();
  c = colorf(nan, 0, 0);
  EXPECT_TRUE(c.touched());
}

// The sources are reset before copying, so the flag seen on the copies comes from the copying and
// not from the source.
TEST(field_touched, copies_are_touched) {
  sf<bool> b(true);
  b.reset_touched();
  sf<bool> b2(b);
  EXPECT_TRUE(b2.touched());
  mf<float> m;
  m.add(1);
  m.reset_touched();
  mf<float> m2(m);
  EXPECT_TRUE(m2.touched());
  EXPECT_EQ(m2.values(), m.values());
}

// For lists, add() raises the flag without comparing anything, clear() raises it if there was
// something to remove, and assignment compares size and elements.
TEST(field_touched, list_operations) {
  mf<float> m;
  EXPECT_TRUE(m.touched());
  m.reset_touched();
  m.clear();  // empty already
  EXPECT_FALSE(m.touched());

  m.add(1);
  EXPECT_TRUE(m.touched());
  m.reset_touched();
  m.add(1);  // equal to the last element: still a change
  EXPECT_TRUE(m.touched());
  m.add(2);
  m.reset_touched();
  m.clear();
  EXPECT_TRUE(m.touched());
  EXPECT_TRUE(m.values().empty());

  m = std::vector<float>{1, 2, 3};
  m.reset_touched();
  m = std::vector<float>{1, 2, 3};
  EXPECT_FALSE(m.touched());
  m = std::vector<float>{1, 2, 4};  // same size, third differs
  EXPECT_TRUE(m.touched());
  m.reset_touched();
  m = std::vector<float>{1, 2};
  EXPECT_TRUE(m.touched());

  m = std::vector<float>{1, 2, 3};
  m.reset_touched();
  // Index 3 is one past the end of {1, 2, 3}. The result of set_value tells whether the index
  // exists, not whether something changed: the equal write two lines below returns true and leaves
  // the flag down.
  EXPECT_FALSE(m.set_value(3, 9));
  EXPECT_FALSE(m.touched());
  EXPECT_TRUE(m.set_value(2, 3));  // equal
  EXPECT_FALSE(m.touched());
  EXPECT_TRUE(m.set_value(2, 5));
  EXPECT_TRUE(m.touched());
  EXPECT_EQ(m.values(), (std::vector<float>{1, 2, 5}));

  mf<float> n, same;
  n = std::vector<float>{1, 2, 5};
  same = std::vector<float>{1, 2, 5};
  // m is still touched from set_value, and holds {1, 2, 5}. The equal list clears that flag, the
  // same rule as for single fields.
  m = same;
  EXPECT_FALSE(m.touched());
  n = std::vector<float>{0};
  m = n;
  EXPECT_TRUE(m.touched());
  EXPECT_EQ(m.values(), n.values());
}

TEST(field_touched, every_type_compares_its_values) {
  mat4f id;
  id.set_identity();
  sf_vec<mat4f, float> m(id);
  m.reset_touched();
  m = id;
  EXPECT_FALSE(m.touched());
  mat4f t(id);
  t.mul_translate(1, 0, 0);
  m = t;
  EXPECT_TRUE(m.touched());

  sf_rotf r;
  r.reset_touched();
  // This is the rotation a default sf_rotf holds, so nothing changes.
  r = rotf(0, 0, 0, 1);
  EXPECT_FALSE(r.touched());
  r = rotf(vec3f(0, 0, 1), 1.0f);
  EXPECT_TRUE(r.touched());

  sf_enum<shade> e(shade::dark);
  e.reset_touched();
  e = shade::dark;
  EXPECT_FALSE(e.touched());
  e = shade::deep;
  EXPECT_TRUE(e.touched());

  unsigned char px[3] = {1, 2, 3};
  // The last argument is false because px lives on the stack, and the image must not release it.
  sf_img<unsigned char> im(img<unsigned char>(1, 1, 3, px, false));
  im.reset_touched();
  unsigned char same_px[3] = {1, 2, 3};
  im = img<unsigned char>(1, 1, 3, same_px, false);  // same bytes elsewhere
  EXPECT_FALSE(im.touched());
  // If the field had gone on to refer to same_px after the equal assignment, this write would
  // change the held image too, and the comparison below would find no difference.
  same_px[2] = 4;
  im = img<unsigned char>(1, 1, 3, same_px, false);
  EXPECT_TRUE(im.touched());

  mf_std_vec<float> lines;
  lines = std::vector<std::vector<float>>{{1, 2}, {3}};
  lines.reset_touched();
  lines = std::vector<std::vector<float>>{{1, 2}, {3}};
  EXPECT_FALSE(lines.touched());
  // The outer size and the inner sizes match the held value, so only a comparison of the inner
  // elements can tell the two apart.
  lines = std::vector<std::vector<float>>{{1, 2}, {4}};
  EXPECT_TRUE(lines.touched());

  mf_vec<colorf, float> colors;
  colors.add(colorf(1, 0, 0));
  colors.reset_touched();
  EXPECT_TRUE(colors.set_value(0, colorf(1, 0, 0)));
  EXPECT_FALSE(colors.touched());
}

// The two field lists must name the same types in the same order, because the tape refuses a
// record of another kind. The values differ from what the second set starts with where a default
// could hide a read that did nothing.
TEST(field_io, round_trips) {
  tape buf;
  sf<bool> b(true);
  sf<int> i(-7);
  sf<unsigned int> u(7);
  sf<unsigned short> us(65535);
  sf<unsigned char> uc(200);
  sf<float> f(0.5f);
  sf<double> d(0.25);
  sf_enum<shade> e(shade::deep);
  sf_vec<colorf, float> c(colorf(0.5f, 0.25f, 1));
  sf_vec<vec2f, float> v2(vec2f(1, 2));
  sf_vec<vec3f, float> v3(vec3f(1, 2, 3));
  mat4f m4;
  m4.set_identity();
  m4.mul_translate(1, 2, 3);
  sf_vec<mat4f, float> mm(m4);
  sf_string s("hello");
  sf_rotf r(rotf(0.1f, 0.2f, 0.3f, 0.9f));
  mf<float> xyz;
  for (float x : {1.0f, 2.0f, 3.0f}) xyz.add(x);
  mf_string texts;
  texts.add("a");
  texts.add("b c");
  mf_vec<colorf, float> colors;
  colors.add(colorf(1, 0, 0));
  colors.add(colorf(0, 1, 0));
  mf_vec<std::vector<std::string>, std::string> text_lists;
  text_lists.add({"x", "y"});
  mf_std_vec<float> polylines;
  polylines.add({0, 0, 0, 1, 1, 1});
  mf_std_vec<unsigned int> codes;
  codes.add({65, 66});
  mf_enum<shade> shades;
  shades.add(shade::dark);
  shades.add(shade::light);

  std::vector<field*> all = {&b,  &i, &u, &us,  &uc,    &f,      &d,          &e,         &c,     &v2,    &v3,
                             &mm, &s, &r, &xyz, &texts, &colors, &text_lists, &polylines, &codes, &shades};
  for (field* x : all) {
    // Fields start touched, so without the reset the check after the write could not hold.
    x->reset_touched();
    ASSERT_TRUE(x->write(buf));
    EXPECT_FALSE(x->touched());  // writing never touches
  }
  // Each field adds one record, so a record has the index of its field in the list above: e is
  // entry 7 and shades is entry 20.
  EXPECT_EQ(buf.recs[7].kind, "ushort");  // enumerations go as 16 bits
  EXPECT_EQ(buf.recs[20].kind, "ivec");   // enumeration lists as ints

  sf<bool> b2(false);
  sf<int> i2;
  sf<unsigned int> u2;
  sf<unsigned short> us2;
  sf<unsigned char> uc2;
  sf<float> f2;
  sf<double> d2;
  sf_enum<shade> e2(shade::light);
  sf_vec<colorf, float> c2;
  sf_vec<vec2f, float> v22;
  sf_vec<vec3f, float> v32;
  sf_vec<mat4f, float> mm2;
  sf_string s2;
  sf_rotf r2;
  mf<float> xyz2;
  // Holds an element beforehand, so a read that appended would end as {9, 1, 2, 3} and not as {1,
  // 2, 3}.
  xyz2.add(9);
  mf_string texts2;
  mf_vec<colorf, float> colors2;
  mf_vec<std::vector<std::string>, std::string> text_lists2;
  mf_std_vec<float> polylines2;
  mf_std_vec<unsigned int> codes2;
  mf_enum<shade> shades2;
  std::vector<field*> back = {&b2,   &i2,     &u2,      &us2,         &uc2,        &f2,     &d2,
                              &e2,   &c2,     &v22,     &v32,         &mm2,        &s2,     &r2,
                              &xyz2, &texts2, &colors2, &text_lists2, &polylines2, &codes2, &shades2};
  for (field* x : back) {
    x->reset_touched();
    ASSERT_TRUE(x->read(buf));
    EXPECT_FALSE(x->touched());  // reading never touches
  }
  // Nothing may be left over, or a field would have read fewer records than its counterpart wrote.
  EXPECT_TRUE(buf.recs.empty());
  EXPECT_EQ(b2.value(), true);
  EXPECT_EQ(i2.value(), -7);
  EXPECT_EQ(u2.value(), 7u);
  EXPECT_EQ(us2.value(), 65535);
  EXPECT_EQ(uc2.value(), 200);
  EXPECT_EQ(f2.value(), 0.5f);
  EXPECT_EQ(d2.value(), 0.25);
  EXPECT_EQ(e2.value(), shade::deep);
  EXPECT_EQ(c2.value(), c.value());
  EXPECT_EQ(v22.value(), v2.value());
  EXPECT_EQ(v32.value(), v3.value());
  EXPECT_EQ(mm2.value(), m4);
  EXPECT_EQ(s2.value(), "hello");
  EXPECT_EQ(r2.value(), r.value());
  EXPECT_EQ(xyz2.values(), xyz.values());
  EXPECT_EQ(texts2.values(), texts.values());
  EXPECT_EQ(colors2.values(), colors.values());
  EXPECT_EQ(text_lists2.values(), text_lists.values());
  EXPECT_EQ(polylines2.values(), polylines.values());
  EXPECT_EQ(codes2.values(), codes.values());
  EXPECT_EQ(shades2.values(), shades.values());
}

TEST(field_io, image_read_takes_the_buffer) {
  unsigned char px[6] = {1, 2, 3, 4, 5, 6};
  sf_img<unsigned char> a(img<unsigned char>(2, 1, 3, px, false));
  tape buf;
  ASSERT_TRUE(a.write(buf));
  // the field owns an image already: it is freed when the new one comes in
  unsigned char* owned = new unsigned char[3]{9, 9, 9};
  sf_img<unsigned char> b(img<unsigned char>(1, 1, 3, owned, true));
  ASSERT_TRUE(b.read(buf));
  EXPECT_EQ(b.value().width(), 2u);
  EXPECT_EQ(b.value().height(), 1u);
  EXPECT_EQ(b.value().bpp(), 3u);
  // The array comes from read_img, and the field must now own it, or nobody would release it.
  EXPECT_TRUE(b.value().owner());
  EXPECT_EQ(std::memcmp(b.value().buffer(), px, 6), 0);
}

TEST(field_io, failures_leave_the_value) {
  tape buf;
  // a colour read from four floats fails and keeps the colour
  float four[4] = {1, 2, 3, 4};
  // The record has the right kind, so the failure comes from the count of four where a colour
  // needs three. The record is used up all the same, which leaves the queue empty for the reads
  // that follow.
  buf.write_vec(4, four);
  sf_vec<colorf, float> c(colorf(0.1f, 0.2f, 0.3f));
  EXPECT_FALSE(c.read(buf));
  EXPECT_EQ(c.value(), colorf(0.1f, 0.2f, 0.3f));

  // nothing to read
  sf_enum<shade> e(shade::dark);
  EXPECT_FALSE(e.read(buf));
  EXPECT_EQ(e.value(), shade::dark);
  sf_rotf r;
  EXPECT_FALSE(r.read(buf));
  EXPECT_EQ(r.value(), rotf());
  sf_string s("keep");
  EXPECT_FALSE(s.read(buf));
  EXPECT_EQ(s.value(), "keep");
  mf<float> m;
  m.add(1);
  EXPECT_FALSE(m.read(buf));
  EXPECT_EQ(m.values(), std::vector<float>{1});

  // a colour list with an inner list of two floats is emptied
  buf.write_std_vec_vec(std::vector<std::vector<float>>{{1, 0, 0}, {1, 0}});
  mf_vec<colorf, float> colors;
  // Makes the emptying visible: neither this old colour nor the valid first colour of the record
  // remains after the failure on the second.
  colors.add(colorf(0, 0, 1));
  EXPECT_FALSE(colors.read(buf));
  EXPECT_TRUE(colors.values().empty());

  // writes report the buffer's failure
  buf.fail_writes = true;
  sf<int> i(1);
  EXPECT_FALSE(i.write(buf));
  // The list is empty at this point, yet writing it still goes to the buffer and so reports the
  // failure.
  EXPECT_FALSE(colors.write(buf));
}

// Vectors and matrices end with a blank line, plain values with a single line end. Lists begin
// with their size and indent each element they print by two spaces.
TEST(field_dump, texts) {
  sf_vec<colorf, float> c(colorf(0.5f, 0.25f, 1));
  EXPECT_EQ(dumped(c), "r = 0.5,g = 0.25,b = 1\n\n");
  sf_vec<vec3f, float> v3(vec3f(1, 2, 3));
  EXPECT_EQ(dumped(v3), "x = 1,y = 2,z = 3\n\n");
  sf_vec<vec2f, float> v2(vec2f(1, 2));
  EXPECT_EQ(dumped(v2), "x = 1,y = 2\n\n");
  mat4f id;
  id.set_identity();
  sf_vec<mat4f, float> m(id);
  EXPECT_EQ(dumped(m), "1,0,0,0\n0,1,0,0\n0,0,1,0\n0,0,0,1\n\n");

  sf<float> f(0.5f);
  EXPECT_EQ(dumped(f), "0.5\n");
  sf<int> i(-3);
  EXPECT_EQ(dumped(i), "-3\n");
  sf<bool> b(true);
  EXPECT_EQ(dumped(b), "1\n");
  // Streamed as a character, so the text is A and not 65.
  sf<unsigned char> uc('A');
  EXPECT_EQ(dumped(uc), "A\n");
  sf_string s("x");
  // Single strings and enumerations dump nothing, yet dump() still returns true, as the check
  // inside dumped() requires.
  EXPECT_EQ(dumped(s), "");
  sf_enum<shade> e(shade::dark);
  EXPECT_EQ(dumped(e), "");

  mf<float> xyz;
  xyz.add(1.5f);
  xyz.add(2);
  EXPECT_EQ(dumped(xyz), "size : 2\n  1.5\n  2\n");
  mf_string t;
  t.add("a b");
  EXPECT_EQ(dumped(t), "size : 1\n  \"a b\"\n");
  mf_vec<colorf, float> cs;
  cs.add(colorf(1, 0, 0));
  EXPECT_EQ(dumped(cs), "size : 1\n  r = 1,g = 0,b = 0\n\n");
  mf_vec<std::vector<std::string>, std::string> tl;
  tl.add({"a"});
  tl.add({});
  // The inner lists give one indented line each, without their texts: {"a"} and {} look alike
  // here.
  EXPECT_EQ(dumped(tl), "size : 2\n  \n  \n");
  mf_std_vec<float> pl;
  pl.add({1, 2, 3});
  // The size counts inner lists, here 1, not the 3 floats, and no line follows for the inner list.
  EXPECT_EQ(dumped(pl), "size : 1\n");
  mf_enum<shade> es;
  es.add(shade::deep);
  // In a list the enumeration does appear, as its number: deep prints 7.
  EXPECT_EQ(dumped(es), "size : 1\n  7\n");
}
