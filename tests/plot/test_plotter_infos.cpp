// The plot's infos box and legends: the statistics text of the data sources
// split into pairs, the optional title line, the box's place in 2D and 3D
// plots, and the legend boxes attached under it, where it would be, or at
// a chosen place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/tarn/legend.hpp"
#include "plot_test.hpp"
#include "sg/matrix.hpp"
#include "style/style_enums.hpp"
#include "widgets/tarn/text.hpp"

namespace {

using namespace plot_test;
using pw::test::test_bins1D;
using tarn::sg::plotter;
namespace ksg = kolm::sg;

// Names and values alternate line by line, so these six lines make three pairs; the row height
// expected for the title line relies on that count.
const char* const six_lines = "Name\nh1\nEntries\n100\nMean\n2.5";

// The caller must pass the new object on to a plotter's plottables, which then own it.
test_bins1D* bins_with(const std::string& a_infos, const std::string& a_legend = "bins") {
  test_bins1D* b = new test_bins1D(test_bins1D::regular(0, 2, {1, 2}));
  b->infos_text = a_infos;
  b->legend_text = a_legend;
  return b;
}

// The separator holds a matrix and then the box. Any other child count means that no box was built
// and gives null, which tests have to rule out before using the result.
const tarn::sg::infos* box_of(const plotter& p) {
  if (p.infos_sep.children().size() != 2) return nullptr;
  return static_cast<const tarn::sg::infos*>(p.infos_sep.children()[1]->cast(tarn::sg::infos::s_class()));
}

const kolm::mat4f& matrix_at(const ksg::group& g, std::size_t i) {
  EXPECT_EQ(g.children().at(i)->s_cls(), ksg::matrix::s_class());
  return static_cast<const ksg::matrix*>(g.children().at(i))->mtx.value();
}

// The expected matrix of a box: its centre at x, y, z and its thickness scaled to zs. Width and
// height are not scaled, because the box nodes carry their own sizes.
kolm::mat4f placed(float x, float y, float z, float zs) {
  kolm::mat4f m;
  m.set_translate(x, y, z);
  m.mul_scale(1, 1, zs);
  return m;
}

// The elements are compared one by one with a tolerance, since the expected values are computed
// here in a different order from the plotter's and may differ in the last bits.
void expect_matrix(const kolm::mat4f& got, const kolm::mat4f& want) {
  for (unsigned int i = 0; i < 16; ++i) EXPECT_NEAR(got.data()[i], want.data()[i], 1e-6f) << "element " << i;
}

struct legend_box {
  const tarn::sg::legend* l;
  kolm::mat4f m;
};
// The first child is the matrix of the whole block, so the loop starts at 1; each later child is a
// group holding its own matrix and then its legend. The matrix returned is relative to the block
// and has to be combined with the first one to get the place in the plot. An empty separator gives
// an empty list.
std::vector<legend_box> legends_of(const plotter& p) {
  std::vector<legend_box> v;
  for (std::size_t i = 1; i < p.legends_sep.children().size(); ++i) {
    const ksg::group& sep = *static_cast<const ksg::group*>(p.legends_sep.children()[i]);
    v.push_back({static_cast<const tarn::sg::legend*>(sep.children().at(1)->cast(tarn::sg::legend::s_class())),
                 matrix_at(sep, 0)});
  }
  return v;
}

// three fixed legends, not automated
void three_legends(plotter& p) {
  p.legends_visible = true;
  // When automated, the legends come from the data sources and these lists would not be used as
  // they stand. Texts and colours are paired by index, so both need the same length.
  p.legends_automated = false;
  p.legends_texts = std::vector<std::string>{"a", "b", "c"};
  p.legends_colors = std::vector<kolm::colorf>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
}

}  // namespace

TEST(plot_infos, pairs_of_lines_in_a_box_in_the_top_right_corner) {
  plotter p;  // 1 x 1, infos 0.3 wide, margins 0.001
  p.plottables.emplace_back(bins_with(six_lines));
  EXPECT_EQ(rebuild(p), "");
  const tarn::sg::infos* b = box_of(p);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->names.values(), (std::vector<std::string>{"Name", "Entries", "Mean"}));
  EXPECT_EQ(b->values.values(), (std::vector<std::string>{"h1", "100", "2.5"}));
  EXPECT_FLOAT_EQ(b->width.value(), 0.3f);
  EXPECT_FALSE(b->fit_to_height.value());
  EXPECT_TRUE(p.infos_title_sep.children().empty());  // no "ROOT" modeling
  // The height depends on the text layout and is not known in advance. The expected positions are
  // therefore derived from the value found, once it is known to be above 0.
  const float bh = b->height.value();
  ASSERT_GT(bh, 0.0f);  // computed from the text at once
  // The layer step with one data source, 0.01 / 2 = 0.005. The box then sits at z = 0.01 - 0.0005
  // = 0.0095 with a thickness scale of 0.0005, and its centre at x = 0.5 - 0.15 - 0.001 = 0.349.
  const float d = 0.01f / 2;
  expect_matrix(matrix_at(p.infos_sep, 0),
                placed(0.5f - 0.15f - 0.001f, 0.5f - bh / 2 - 0.001f, 0.01f - 0.1f * d, 0.1f * d));
}

TEST(plot_infos, ROOT_modeling_puts_the_name_on_a_title_line) {
  EXPECT_EQ(ksg::infos_modeling_ROOT(), "ROOT");
  plotter p;
  p.plottables.emplace_back(bins_with(six_lines));
  p.infos_style.modeling = ksg::infos_modeling_ROOT();
  p.infos_style.back_color = kolm::colorf(1, 1, 0);
  rebuild(p);
  const tarn::sg::infos* b = box_of(p);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->names.values().front(), "Name");  // the pair stays in the box
  ASSERT_EQ(p.infos_title_sep.children().size(), 2u);
  const tarn::sg::text* t =
      static_cast<const tarn::sg::text*>(p.infos_title_sep.children()[1]->cast(tarn::sg::text::s_class()));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->strings.values(), std::vector<std::string>{"h1"});
  EXPECT_EQ(t->hjust.value(), kolm::sg::center);
  EXPECT_TRUE(t->scale_to_fit.value());
  EXPECT_EQ(t->back_color.value(), kolm::colorf(1, 1, 0));
  EXPECT_FLOAT_EQ(t->width.value(), 0.3f);
  const float bh = b->height.value();
  // The title line is as high as one row of the box, which has three pairs. The box keeps its full
  // height and moves down by that much to make room.
  const float lh = bh / 3;
  EXPECT_FLOAT_EQ(t->height.value(), lh);
  const float d = 0.01f / 2, z = 0.01f - 0.1f * d;
  // the title line on top, the box under it, right-aligned on the same edge
  expect_matrix(matrix_at(p.infos_title_sep, 0), placed(0.349f, 0.5f - lh / 2 - 0.001f, z, 0.1f * d));
  expect_matrix(matrix_at(p.infos_sep, 0), placed(0.349f, 0.5f - bh / 2 - 0.001f - lh, z, 0.1f * d));
}

// The text is cut at line feeds, empty pieces are dropped, and the rest is taken two by two. In
// the first row "first", "second" and "value" remain: the first two make a pair and the third,
// having no partner, is ignored. A line feed at the end adds nothing.
TEST(plot_infos, pieces_of_the_text) {
  const struct {
    const char* text;
    std::vector<std::string> names, values;
  } rows[] = {
      // the empty line is dropped; the last line has no value
      {"first\n\nsecond\nvalue", {"first"}, {"second"}},
      {"alone", {}, {}},
      {"", {}, {}},
      {"a\n1\n", {"a"}, {"1"}},
  };
  for (const auto& r : rows) {
    plotter p;
    p.plottables.emplace_back(bins_with(r.text));
    rebuild(p);
    const tarn::sg::infos* b = box_of(p);
    // Without a single pair nothing is built at all, not even the matrix, so there is no box to
    // look into.
    if (r.names.empty()) {
      EXPECT_TRUE(p.infos_sep.children().empty()) << r.text;
      continue;
    }
    ASSERT_NE(b, nullptr) << r.text;
    EXPECT_EQ(b->names.values(), r.names);
    EXPECT_EQ(b->values.values(), r.values);
  }
}

// The order in the list does not put the points first: a bins source is looked for, and the fits'
// texts are appended to its own with a line feed between. The points' text does not appear.
TEST(plot_infos, the_first_bins_source_then_every_fit) {
  plotter p;
  pw::test::test_points2D* pts = new pw::test::test_points2D({0.5f, 0.5f}, 0, 1, 0, 1);
  pts->infos_text = "Points\n1";
  p.plottables.emplace_back(pts);
  p.plottables.emplace_back(bins_with("Entries\n7"));
  pw::test::test_fit* fit = new pw::test::test_fit;
  fit->infos_text = "Chi2\n0.9";
  p.plottables.emplace_back(fit);
  EXPECT_EQ(p.get_infos(), "Entries\n7\nChi2\n0.9");
  rebuild(p);
  ASSERT_NE(box_of(p), nullptr);
  EXPECT_EQ(box_of(p)->names.values(), (std::vector<std::string>{"Entries", "Chi2"}));

  plotter q;
  pw::test::test_fit* only = new pw::test::test_fit;
  only->infos_text = "Chi2\n0.9";
  q.plottables.emplace_back(only);
  // The null entry comes after the fit and must be skipped without adding a line feed or failing.
  q.plottables.emplace_back(nullptr);
  EXPECT_EQ(q.get_infos(), "Chi2\n0.9");  // no line feed before the first
}

TEST(plot_infos, hidden_style_no_box) {
  plotter p;
  p.plottables.emplace_back(bins_with(six_lines));
  p.infos_style.visible = false;
  rebuild(p);
  EXPECT_TRUE(p.infos_sep.children().empty());
  EXPECT_TRUE(p.infos_title_sep.children().empty());
}

// In a 3D plot the vertical extent of the layout is the depth. Here the box is 0.3 x 2 = 0.6 wide,
// its margins are 0.001 of the width and of the depth (0.002 and 0.0006), and it lies on the front
// face at z = 0.6 / 2 = 0.3.
TEST(plot_infos, a_3D_plot_measures_the_box_against_its_depth) {
  plotter p;
  p.width = 2.0f;
  p.depth = 0.6f;
  p.used_shape = plotter::xyz;
  p.plottables.emplace_back(bins_with(six_lines));
  std::ostringstream out;
  p.update_infos(out);
  const tarn::sg::infos* b = box_of(p);
  ASSERT_NE(b, nullptr);
  const float bh = b->height.value();
  EXPECT_FLOAT_EQ(b->width.value(), 0.6f);
  expect_matrix(matrix_at(p.infos_sep, 0),
                placed(1.0f - 0.3f - 0.002f, 0.3f - bh / 2 - 0.0006f, 0.3f, 0.1f * 0.01f / 2));
}

TEST(plot_legends, three_legends_not_attached_stack_from_the_top) {
  plotter p;
  three_legends(p);
  p.legends_attached_to_infos = false;
  rebuild(p);
  // the block's lower-left corner: its top-right corner 0.01 inside the plot's
  const float d = 0.01f;
  expect_matrix(matrix_at(p.legends_sep, 0),
                placed((0.5f - 0.01f - 0.2f), (0.5f - 0.01f - 0.16f), 0.01f - 0.1f * d, 1.0f));
  const std::vector<legend_box> l = legends_of(p);
  ASSERT_EQ(l.size(), 3u);
  const float lh = 0.16f / 3;
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_NE(l[i].l, nullptr);
    EXPECT_FLOAT_EQ(l[i].l->width.value(), 0.2f);
    EXPECT_FLOAT_EQ(l[i].l->height.value(), lh);
    // The first legend is the topmost. Measured from the block's bottom, its centre is at 2.5
    // legend heights, about 0.133, and the last one's at half a height, about 0.027.
    expect_matrix(l[i].m, placed(0.1f, float(2 - i) * lh + lh / 2, 0, 0.1f * d));
  }
  EXPECT_EQ(l[0].l->strings.values(), std::vector<std::string>{"a"});
  EXPECT_EQ(l[2].l->color.value(), kolm::colorf(0, 0, 1));
}

TEST(plot_legends, unequal_lists_or_hidden_legends_give_none) {
  plotter p;
  three_legends(p);
  p.legends_colors = std::vector<kolm::colorf>{{1, 0, 0}, {0, 1, 0}};
  rebuild(p);
  EXPECT_TRUE(p.legends_sep.children().empty());
  // Restores lists of equal length, so that the flag alone accounts for the empty result.
  three_legends(p);
  p.legends_visible = false;
  rebuild(p);
  EXPECT_TRUE(p.legends_sep.children().empty());
}

// The infos style is visible but "alone" makes no pair, so there is no box whose size the legends
// could take. The block's matrix is still put in place, unlike when the lists differ in length or
// the legends are hidden, where the separator stays empty.
TEST(plot_legends, attached_to_a_box_without_pairs_draw_nothing) {
  plotter p;
  p.plottables.emplace_back(bins_with("alone"));
  three_legends(p);
  rebuild(p);
  ASSERT_EQ(p.legends_sep.children().size(), 1u);
  EXPECT_EQ(p.legends_sep.children()[0]->s_cls(), "kolm::sg::matrix");
}

TEST(plot_legends, attached_ones_continue_the_infos_box_downwards) {
  plotter p;
  p.plottables.emplace_back(bins_with(six_lines, "histogram"));
  p.legends_visible = true;  // automated: one legend per drawn bins source
  rebuild(p);
  const tarn::sg::infos* b = box_of(p);
  ASSERT_NE(b, nullptr);
  const std::vector<legend_box> l = legends_of(p);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].l->strings.values(), std::vector<std::string>{"histogram"});
  EXPECT_EQ(l[0].l->width.value(), b->width.value());
  const float bxh = b->height.value();
  // Attached legends share a height equal to that of the infos box. With a single legend it gets
  // all of it, so its centre lies one and a half box heights below the top edge.
  EXPECT_FLOAT_EQ(l[0].l->height.value(), bxh);
  const float d = 0.01f / 2;
  expect_matrix(matrix_at(p.legends_sep, 0), placed(0, 0, 0.01f - 0.1f * d, 1));
  expect_matrix(l[0].m, placed(0.5f - 0.15f, 0.5f - bxh - bxh / 2, 0, 0.1f * d));
}

// With the infos hidden there is no box to copy, so the legends use their own size, 0.2 by 0.16 /
// 3, with the infos margins. They start in the corner where the box would be and go downwards.
TEST(plot_legends, attached_without_an_infos_box_stand_in_its_place) {
  plotter p;
  three_legends(p);
  p.infos_style.visible = false;
  rebuild(p);
  const std::vector<legend_box> l = legends_of(p);
  ASSERT_EQ(l.size(), 3u);
  const float lh = 0.16f / 3;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(l[i].l->width.value(), 0.2f);
    expect_matrix(l[i].m, placed(0.5f - 0.1f - 0.001f, 0.5f - lh / 2 - 0.001f - float(i) * lh, 0, 0.1f * 0.01f));
  }
}

// The data point is first turned into a fraction of the axes, then into a place in the plot: 0.1 +
// 0.25 x 0.8 = 0.3 across and 0.1 + 0.5 x 0.8 = 0.5 up. Taking off half the plot gives (-0.2, 0),
// since the plot is centred on the origin.
TEST(plot_legends, axis_units_put_the_block_on_a_data_point) {
  plotter p;
  three_legends(p);
  p.legends_attached_to_infos = false;
  p.legends_origin_unit = plotter::unit_axis;
  p.legends_origin = kolm::vec2f(2.5f, 5.0f);
  p.plottables.emplace_back(bins_with(""));
  fix_axes(p, 0, 10, 0, 10);
  rebuild(p);
  // (2.5, 5) is (0.25, 0.5) of the data area, (0.3, 0.5) of the plot
  const float d = 0.01f / 2;
  expect_matrix(matrix_at(p.legends_sep, 0), placed(-0.2f, 0.0f, 0.01f - 0.1f * d, 1));
  EXPECT_EQ(legends_of(p).size(), 3u);

  // a plot of no width cannot place it: the block stays at the origin
  p.width = 0.0f;
  rebuild(p);
  kolm::mat4f identity;
  identity.set_identity();
  EXPECT_EQ(matrix_at(p.legends_sep, 0), identity);
}
