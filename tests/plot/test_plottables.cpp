// The data-source contract: the kinds' names, the kind test through the
// virtual base, and the test sources' instance count.
#include <gtest/gtest.h>

#include <memory>

#include "plot/plottable.hpp"
#include "support/plot_sources.hpp"

namespace {

using namespace pw::test;
namespace ksg = kolm::sg;

TEST(plottables, kind_names) {
  struct {
    const std::string& got;
    const char* want;
  } rows[] = {{ksg::bins1D::s_class(), "kolm::sg::bins1D"},        {ksg::bins2D::s_class(), "kolm::sg::bins2D"},
              {ksg::func1D::s_class(), "kolm::sg::func1D"},        {ksg::func2D::s_class(), "kolm::sg::func2D"},
              {ksg::points2D::s_class(), "kolm::sg::points2D"},    {ksg::points3D::s_class(), "kolm::sg::points3D"},
              {ksg::plottable::s_fit2plot(), "kolm::sg::fit2plot"}};
  // The comparison is by text. fit2plot has no class here; its name comes from plottable itself.
  for (const auto& r : rows) EXPECT_EQ(r.got, r.want);
}

TEST(plottables, kind_test_through_the_base) {
  std::unique_ptr<ksg::plottable> b(new test_bins1D(test_bins1D::regular(0, 1, {1})));
  std::unique_ptr<ksg::plottable> f(new test_func1D([](float x) { return x; }, 0, 1, 10));
  std::unique_ptr<ksg::plottable> p(new test_points2D({0, 0}, 0, 1, 0, 1));
  // C++ has no static_cast down from a virtual base, so the kind is found through cast, which
  // gives null for any other kind. Each object is tried against its own kind and at least one
  // wrong one, bar the function.
  EXPECT_NE((kolm::cast<ksg::plottable, ksg::bins1D>(*b)), nullptr);
  EXPECT_EQ((kolm::cast<ksg::plottable, ksg::bins2D>(*b)), nullptr);
  EXPECT_EQ((kolm::cast<ksg::plottable, ksg::func1D>(*b)), nullptr);
  ksg::func1D* fp = kolm::cast<ksg::plottable, ksg::func1D>(*f);
  ASSERT_NE(fp, nullptr);
  float y = 0;
  // The return value says whether there is a result and y receives it; the function is the
  // identity, so 0.5 gives 0.5.
  EXPECT_TRUE(fp->value(0.5f, y));
  EXPECT_EQ(y, 0.5f);
  EXPECT_NE((kolm::cast<ksg::plottable, ksg::points2D>(*p)), nullptr);
  EXPECT_EQ((kolm::cast<ksg::plottable, ksg::points3D>(*p)), nullptr);
}

TEST(plottables, copies_are_counted_and_independent) {
  // Counts are compared with this starting value, so sources alive elsewhere don't matter.
  const int before = plot_sources_alive();
  {
    test_bins1D b = test_bins1D::regular(0, 2, {1, 2});
    std::unique_ptr<ksg::plottable> c(b.copy());
    EXPECT_EQ(plot_sources_alive(), before + 2);
    b.heights[0] = 7;
    // The copy has its own heights: the first is still 1 after the original's became 7.
    EXPECT_EQ((kolm::cast<ksg::plottable, ksg::bins1D>(*c)->bin_height(0)), 1);
  }
  EXPECT_EQ(plot_sources_alive(), before);
}

}  // namespace
