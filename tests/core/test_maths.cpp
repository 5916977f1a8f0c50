/*
 * Checks the vector, matrix, rotation, box and plane types against results worked out by hand.
 * Matrices store their elements column by column and their mul methods multiply on the right, so
 * the operation added last reaches a point first. Rotations are quaternions in x, y, z, w order
 * and compose in the same way. Exact results are mostly compared for equality, rounded ones with a
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/box3.hpp"
#include "core/colorf.hpp"
#include "core/line.hpp"
#include "core/mat4.hpp"
#include "core/plane.hpp"
#include "core/qrot.hpp"
#include "core/vec.hpp"

namespace {

const float pi = 3.14159265358979f;

// Needed because a default matrix is all zero, and a product started from it would stay zero.
kolm::mat4f identity() {
  kolm::mat4f m;
  m.set_identity();
  return m;
}

void expect_near(const kolm::mat4f& a, const kolm::mat4f& b, float tol) {
  for (unsigned int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol) << "element " << i;
}

TEST(mat4, DefaultIsZero) {
  kolm::mat4f m;
  for (unsigned int i = 0; i < 16; ++i) EXPECT_EQ(m[i], 0.f);
  EXPECT_EQ(m.determinant(), 0.f);
}

TEST(mat4, ProductsOnTheRight) {
  kolm::mat4f m;
  float v[16];
  for (unsigned int i = 0; i < 16; ++i) v[i] = float(i + 1) * (i % 3 ? 1.f : -0.5f);
  m.set_matrix(v);
  kolm::mat4f before = m;
  m._mul_mtx(identity().data());
  EXPECT_EQ(m, before);

  kolm::mat4f t = identity();
  t.mul_translate(1, 2, 3);
  EXPECT_EQ(t[12], 1.f);
  EXPECT_EQ(t[13], 2.f);
  EXPECT_EQ(t[14], 3.f);
  EXPECT_EQ(t[15], 1.f);

  kolm::mat4f s = identity();
  s.mul_scale(2, 2, 2);
  EXPECT_EQ(s[0], 2.f);
  EXPECT_EQ(s[5], 2.f);
  EXPECT_EQ(s[10], 2.f);
  EXPECT_EQ(s[15], 1.f);

  // translate then scale: a point is scaled first, then moved
  kolm::mat4f ts = identity();
  ts.mul_translate(10, 0, 0);
  ts.mul_scale(2, 3, 4);
  float x = 1, y = 1, z = 1;
  // x becomes 1 x 2 + 10 = 12; in the other order it would be (1 + 10) x 2 = 22.
  ts.mul_3f(x, y, z);
  EXPECT_FLOAT_EQ(x, 12.f);
  EXPECT_FLOAT_EQ(y, 3.f);
  EXPECT_FLOAT_EQ(z, 4.f);

  // _mul_mtx equals the explicit row-by-column product
  kolm::mat4f a, b;
  // Small whole numbers, so the sums are exact whatever the order of the additions.
  for (unsigned int i = 0; i < 16; ++i) {
    a[i] = float(i) - 7.f;
    b[i] = float((i * 5) % 11) - 3.f;
  }
  kolm::mat4f p = a;
  p._mul_mtx(b.data());
  for (unsigned int r = 0; r < 4; ++r)
    for (unsigned int c = 0; c < 4; ++c) {
      float sum = 0;
      for (unsigned int k = 0; k < 4; ++k) sum += a.value(r, k) * b.value(k, c);
      EXPECT_FLOAT_EQ(p.value(r, c), sum);
    }
}

TEST(mat4, SetRotate) {
  float out[16];
  kolm::mat4f::_set_rotate(0, 0, 1, pi / 2, out);
  // The first column is the image of the x axis, (0, 1, 0), and the second that of the y axis,
  // (-1, 0, 0).
  EXPECT_NEAR(out[0], 0.f, 1e-6);
  EXPECT_NEAR(out[1], 1.f, 1e-6);
  EXPECT_NEAR(out[4], -1.f, 1e-6);
  EXPECT_NEAR(out[5], 0.f, 1e-6);
  EXPECT_EQ(out[10], 1.f);
  EXPECT_EQ(out[15], 1.f);
  for (int i : {3, 7, 11, 12, 13, 14}) EXPECT_EQ(out[i], 0.f);
  kolm::mat4f m = identity();
  m.mul_rotate(0, 0, 1, pi / 2);
  float x = 1, y = 0, z = 0;
  m.mul_3f(x, y, z);
  EXPECT_NEAR(x, 0.f, 1e-6);
  EXPECT_NEAR(y, 1.f, 1e-6);
}

TEST(mat4, InvertAndDeterminant) {
  kolm::mat4f zero, out;
  EXPECT_FALSE(zero.invert(out));

  kolm::mat4f t = identity();
  t.mul_translate(1, -2, 3);
  ASSERT_TRUE(t.invert(out));
  kolm::mat4f expected = identity();
  expected.mul_translate(-1, 2, -3);
  expect_near(out, expected, 1e-6f);

  kolm::mat4f g = identity();
  g.mul_translate(0.5f, 4, -1);
  g.mul_rotate(0.6f, 0.0f, 0.8f, 0.7f);
  g.mul_scale(2, 3, 0.5f);
  ASSERT_TRUE(g.invert(out));
  expect_near(g * out, identity(), 1e-5f);
  expect_near(out * g, identity(), 1e-5f);
  EXPECT_NEAR(g.determinant(), 3.f, 1e-5);  // scale 2 x 3 x 0.5, unit-axis rotation

  kolm::mat4f d = identity();
  d.mul_scale(2, 3, 4);
  EXPECT_FLOAT_EQ(d.determinant(), 24.f);

  // inverting into itself
  kolm::mat4f self = d;
  // Source and result share storage, so invert must not overwrite an element it still has to read.
  ASSERT_TRUE(self.invert(self));
  EXPECT_FLOAT_EQ(self[0], 0.5f);
  EXPECT_FLOAT_EQ(self[10], 0.25f);
}

TEST(mat4, TextForm) {
  kolm::mat4f m = identity();
  m.mul_translate(1, 2, 3);
  std::ostringstream o;
  o << m;
  // The text goes row by row, so the translation ends the first three lines although it is stored
  // in elements 12 to 14.
  EXPECT_EQ(o.str(), "1,0,0,1\n0,1,0,2\n0,0,1,3\n0,0,0,1\n");
}

TEST(vec3, NormalizeAndProducts) {
  kolm::vec3f z(0, 0, 0);
  // normalize returns the old length; for a zero vector it returns 0 and changes nothing, since
  // there is no direction to scale.
  EXPECT_EQ(z.normalize(), 0.f);
  EXPECT_EQ(z, kolm::vec3f(0, 0, 0));
  kolm::vec3f v(3, 4, 0);
  EXPECT_FLOAT_EQ(v.normalize(), 5.f);
  EXPECT_FLOAT_EQ(v.x(), 0.6f);
  EXPECT_FLOAT_EQ(v.y(), 0.8f);
  EXPECT_EQ(v.z(), 0.f);
  kolm::vec3f c = kolm::vec3f(1, 0, 0).cross(kolm::vec3f(0, 1, 0));
  EXPECT_EQ(c, kolm::vec3f(0, 0, 1));
  EXPECT_EQ(kolm::vec3f(1, 2, 3).dot(kolm::vec3f(4, 5, 6)), 32.f);
  EXPECT_NE(kolm::vec3f(1, 2, 3), kolm::vec3f(1, 2, 3.0001f));
  kolm::vec3f s = kolm::vec3f(1, 2, 3) + kolm::vec3f(1, 1, 1) * 2.f - kolm::vec3f(0, 0, 5);
  EXPECT_EQ(s, kolm::vec3f(3, 4, 0));
  kolm::colorf col(1, 0.5f, 0);
  EXPECT_EQ(col.g(), 0.5f);
  EXPECT_EQ(col[1], 0.5f);
}

TEST(rotf, AxisAngleProductInverseMatrix) {
  kolm::rotf id;
  EXPECT_EQ(id.quat(), kolm::vec4f(0, 0, 0, 1));

  // A zero axis gives the all-zero quaternion, which is not a rotation and has no inverse, as
  // checked below.
  kolm::rotf zero(kolm::vec3f(0, 0, 0), 1.f);
  EXPECT_EQ(zero.quat(), kolm::vec4f(0, 0, 0, 0));

  // A quaternion holds half the angle, so a quarter turn shows the sine and cosine of pi / 4. The
  // axis length 2 has no effect.
  kolm::rotf q(kolm::vec3f(0, 0, 2), pi / 2);  // axis normalised
  EXPECT_NEAR(q.quat().z(), std::sin(pi / 4), 1e-6);
  EXPECT_NEAR(q.quat().w(), std::cos(pi / 4), 1e-6);

  kolm::vec3f r = q.rotate(kolm::vec3f(1, 0, 0));
  EXPECT_NEAR(r.x(), 0.f, 1e-6);
  EXPECT_NEAR(r.y(), 1.f, 1e-6);

  kolm::rotf half = q * q;  // a half turn about z
  kolm::vec3f h = half.rotate(kolm::vec3f(1, 0, 0));
  EXPECT_NEAR(h.x(), -1.f, 1e-6);
  EXPECT_NEAR(h.y(), 0.f, 1e-6);
  EXPECT_NEAR(half.quat().length(), 1.f, 1e-6);

  // q1 q2 applies q2 first: x about z to y, then y about x to z
  kolm::rotf rx(kolm::vec3f(1, 0, 0), pi / 2);
  // In the other order rx would leave the x axis in place and q would turn it to y, giving z = 0.
  kolm::vec3f composed = (rx * q).rotate(kolm::vec3f(1, 0, 0));
  EXPECT_NEAR(composed.z(), 1.f, 1e-6);

  kolm::rotf inv;
  ASSERT_TRUE(q.inverse(inv));
  kolm::rotf back = q * inv;
  EXPECT_NEAR(back.quat().w(), 1.f, 1e-6);
  EXPECT_FALSE(zero.inverse(inv));

  kolm::mat4f m;
  q.value(m);
  EXPECT_NEAR(m[1], 1.f, 1e-6);
  EXPECT_NEAR(m[4], -1.f, 1e-6);
  EXPECT_NEAR(m[15], 1.f, 1e-6);
  EXPECT_EQ(m[3], 0.f);
  EXPECT_EQ(m[12], 0.f);
}

TEST(box3f, EmptyExtendDump) {
  kolm::box3f b;
  EXPECT_TRUE(b.is_empty());
  // The empty box is inside out, min at the largest float and max at its negative, so the first
  // point replaces both.
  EXPECT_EQ(b.mn(), kolm::vec3f(3.4028235e38f, 3.4028235e38f, 3.4028235e38f));
  EXPECT_EQ(b.mx(), kolm::vec3f(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
  std::ostringstream o;
  b.dump(o);
  EXPECT_EQ(o.str(),
            "box is empty.\n min 3.40282e+38 3.40282e+38 3.40282e+38\n"
            " max -3.40282e+38 -3.40282e+38 -3.40282e+38\n center 0 0 0\n");

  b.extend_by(1, 2, 3);
  EXPECT_FALSE(b.is_empty());
  EXPECT_EQ(b.mn(), kolm::vec3f(1, 2, 3));
  EXPECT_EQ(b.mx(), kolm::vec3f(1, 2, 3));
  b.extend_by(kolm::vec3f(-1, 4, 3));
  EXPECT_EQ(b.mn(), kolm::vec3f(-1, 2, 3));
  EXPECT_EQ(b.mx(), kolm::vec3f(1, 4, 3));
  EXPECT_EQ(b.center(), kolm::vec3f(0, 3, 3));
  float dx, dy, dz;
  b.get_size(dx, dy, dz);
  EXPECT_EQ(dx, 2.f);
  EXPECT_EQ(dy, 2.f);
  // No extent in z, yet the box is not empty, so dump below prints a size line.
  EXPECT_EQ(dz, 0.f);
  std::ostringstream o2;
  b.dump(o2);
  EXPECT_EQ(o2.str(), " size 2 2 0\n min -1 2 3\n max 1 4 3\n center 0 3 3\n");
  b.make_empty();
  EXPECT_TRUE(b.is_empty());
}

TEST(plane_line, FromPointsAndIntersect) {
  kolm::plane<float> p(kolm::vec3f(0, 0, 0), kolm::vec3f(1, 0, 0), kolm::vec3f(0, 1, 0));
  EXPECT_EQ(p.normal(), kolm::vec3f(0, 0, 1));
  EXPECT_EQ(p.distance(), 0.f);

  kolm::vec3f out(9, 9, 9);
  // The direction need not have length 1: 5 - 2t = 0 gives t = 2.5, which is the origin.
  EXPECT_TRUE(p.intersect(kolm::line<float>(kolm::vec3f(0, 0, 5), kolm::vec3f(0, 0, -2)), out));
  EXPECT_EQ(out, kolm::vec3f(0, 0, 0));

  kolm::vec3f untouched(7, 7, 7);
  // The line runs parallel to the plane, so there is no crossing and the output keeps its value.
  EXPECT_FALSE(p.intersect(kolm::line<float>(kolm::vec3f(0, 0, 5), kolm::vec3f(1, 0, 0)), untouched));
  EXPECT_EQ(untouched, kolm::vec3f(7, 7, 7));

  kolm::plane<float> raised(kolm::vec3f(0, 0, 2), kolm::vec3f(4, 0, 2), kolm::vec3f(0, 4, 2));
  // The edges' cross product (0, 0, 16) is scaled to length 1, and the distance is measured along
  // it.
  EXPECT_EQ(raised.normal(), kolm::vec3f(0, 0, 1));
  EXPECT_EQ(raised.distance(), 2.f);
  // The crossing at z = 2 lies beyond the second point, so the line is not limited to the segment
  // between the two.
  EXPECT_TRUE(raised.intersect(kolm::line<float>::from_points(kolm::vec3f(1, 1, 0), kolm::vec3f(1, 1, 1)), out));
  EXPECT_EQ(out, kolm::vec3f(1, 1, 2));

  kolm::plane<float> flat(kolm::vec3f(0, 0, 0), kolm::vec3f(1, 1, 1), kolm::vec3f(2, 2, 2));  // collinear
  // Edges in one direction have a zero cross product, so no normal can be formed.
  EXPECT_EQ(flat.normal(), kolm::vec3f(0, 0, 0));
}

}  // namespace
