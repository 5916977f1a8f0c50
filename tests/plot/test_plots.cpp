// The plots grid: its regions and their placement, the red frame of the
// current region, the border strips, the plotters' sizes, and the layouts
// that carry plotters' settings and data sources over; the test sources
// count their instances, so every layout change is checked for leaks and
// double deletes.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "plot/tarn/plots.hpp"
#include "plot_test.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/light.hpp"
#include "sg/matrix.hpp"
#include "sg/search_action.hpp"
#include "sg/vertices.hpp"
#include "widgets/back_area.hpp"
#include "../widgets/pick_scene.hpp"

namespace {

using namespace plot_test;
using pw::test::plot_sources_alive;
using pw::test::test_bins1D;
using tarn::sg::plots;
using tarn::sg::plotter;
namespace ksg = kolm::sg;

// Regions are plain children of regions_sep, and at() throws for an index that is too large. The
// helpers below rely on the order within a region: matrix, light, switch, plotter.
const ksg::group& region(const plots& g, unsigned int i) {
  return *static_cast<const ksg::group*>(g.regions_sep.children().at(i));
}
const kolm::mat4f& region_matrix(const plots& g, unsigned int i) {
  return static_cast<const ksg::matrix*>(region(g, i).children().at(0))->mtx.value();
}
// Unchecked like the others: child 2 has to be the switch.
const ksg::_switch& region_switch(const plots& g, unsigned int i) {
  return *static_cast<const ksg::_switch*>(region(g, i).children().at(2));
}
// 0 shows the red frame and 1 the empty group beside it, so 1 means that the region isn't marked.
int which(const plots& g, unsigned int i) { return region_switch(g, i).which.value(); }

std::vector<std::string> classes(const ksg::group& g) {
  std::vector<std::string> v;
  for (const ksg::node* n : g.children()) v.push_back(n->s_cls());
  return v;
}

// a plotter's settings and data as a test can recognise them
void fill(plotter& p, const std::string& a_title, unsigned int a_sources) {
  // New plotters have title_automated on, so finding it off later tells a plotter whose settings
  // were carried over from a fresh one.
  p.title_automated = false;
  p.title = a_title;
  // The temporary dies with the statement and its copy belongs to the plotter, so each round adds
  // exactly one to the live count.
  for (unsigned int k = 0; k < a_sources; ++k) p.plottables.emplace_back(test_bins1D::regular(0, 1, {1}).copy());
}

// counts and records the regions it is told of
class recording_cbk : public plots::region_cbk {
 public:
  // Keeps a reference, so the vector must still exist whenever the grid calls back. Copies refer
  // to the same vector, which lets a test see the calls made by a copied grid.
  explicit recording_cbk(std::vector<unsigned int>& a_calls) : m_calls(a_calls) {}
  void action(plots&, unsigned int a_index) override { m_calls.push_back(a_index); }
  region_cbk* copy() const override { return new recording_cbk(*this); }

 private:
  std::vector<unsigned int>& m_calls;
};

// Renders for the update it causes and drops the recorded calls.
void draw(ksg::node& n) { draws_of(n); }

}  // namespace

TEST(plots, fields) {
  plots g;
  ASSERT_EQ(g.fields().size(), 9u);
  EXPECT_EQ(g.fields()[0], &g.width);
  EXPECT_EQ(g.fields()[2], &g.cols);
  EXPECT_EQ(g.fields()[8], &g.border_color);
  EXPECT_EQ(g.width.value(), 1.0f);
  EXPECT_EQ(g.cols.value(), 1u);
  EXPECT_EQ(g.rows.value(), 1u);
  EXPECT_TRUE(g.current_border.value());
  EXPECT_FALSE(g.border_visible.value());
  EXPECT_EQ(g.border_color.value(), kolm::colorf(0.750011f, 0.750011f, 0.750011f));
  // Construction makes no regions. They come with the first traversal or with a call that changes
  // the layout.
  EXPECT_EQ(g.region_count(), 0u);
  EXPECT_EQ(g.current_plotter(), nullptr);
  // The separators are members of the grid and are reached through references, so the sub graph
  // has these two children before there is any region.
  EXPECT_EQ(classes(g.sub_graph), (std::vector<std::string>{"kolm::sg::noderef", "kolm::sg::noderef"}));
}

TEST(plots, a_new_grid_rendered_once_holds_one_framed_region) {
  plots g;
  draw(g);
  ASSERT_EQ(g.region_count(), 1u);
  EXPECT_FALSE(g.touched());
  // This is the order the region helpers at the top count on.
  EXPECT_EQ(classes(region(g, 0)), (std::vector<std::string>{"kolm::sg::matrix", "kolm::sg::head_light",
                                                             "kolm::sg::_switch", "tarn::sg::plotter"}));
  kolm::mat4f identity;
  identity.set_identity();
  // A single cell is centred on the origin, so there is nothing to translate.
  EXPECT_EQ(region_matrix(g, 0), identity);
  const ksg::head_light& light = *static_cast<const ksg::head_light*>(region(g, 0).children()[1]);
  EXPECT_FALSE(light.on.value());
  EXPECT_EQ(light.direction.value(), kolm::vec3f(1, -1, -10));
  const plotter* p = g.plotter_at(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width.value(), 1.0f);
  EXPECT_EQ(p->height.value(), 1.0f);
  EXPECT_EQ(p->depth.value(), 1.0f);

  const ksg::_switch& s = region_switch(g, 0);
  EXPECT_EQ(s.which.value(), 0);
  // The second child is an empty group: selecting it hides the frame without taking the frame's
  // nodes away.
  ASSERT_EQ(s.children().size(), 2u);
  const ksg::group& frame = *static_cast<const ksg::group*>(s.children()[0]);
  ASSERT_EQ(classes(frame),
            (std::vector<std::string>{"kolm::sg::color", "kolm::sg::draw_style", "kolm::sg::vertices"}));
  EXPECT_EQ(static_cast<const ksg::color*>(frame.children()[0])->rgb.value(), kolm::colorf(1, 0, 0));
  const ksg::draw_style& ds = *static_cast<const ksg::draw_style*>(frame.children()[1]);
  EXPECT_EQ(ds.style.value(), ksg::draw_style::lines);
  EXPECT_EQ(ds.line_width.value(), 4.0f);
  const ksg::vertices& v = *static_cast<const ksg::vertices*>(frame.children()[2]);
  EXPECT_EQ(v.mode.value(), 3);
  // Mode 3 is an open line strip, so the first corner is repeated to close the rectangle. The
  // corners lie at half the cell's size of 1.
  EXPECT_EQ(v.xyzs.values(),
            (std::vector<float>{-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0, -0.5f, -0.5f, 0}));
  EXPECT_TRUE(static_cast<const ksg::group*>(s.children()[1])->children().empty());
}

TEST(plots, zero_counts_give_one_region_and_turn_the_frame_off) {
  plots g;
  // set_regions raises both counts to 1 and makes the region at once, without a traversal. With a
  // single region there is nothing to tell apart, so the frame goes off.
  g.set_regions(0, 0, false);
  EXPECT_EQ(g.cols.value(), 1u);
  EXPECT_EQ(g.rows.value(), 1u);
  EXPECT_EQ(g.region_count(), 1u);
  EXPECT_FALSE(g.current_border.value());
  draw(g);  // the change shows at the next traversal
  EXPECT_EQ(which(g, 0), 1);
  // and never back on
  g.set_regions(2, 1, false);
  // Going back to two regions leaves the setting off; a caller who wants the frame has to turn it
  // on again.
  EXPECT_FALSE(g.current_border.value());
}

TEST(plots, regions_in_row_major_order_from_the_top_left) {
  plots g;
  g.width = 2.0f;
  g.height = 3.0f;
  draw(g);
  // The regions are made and placed inside this call, so the checks below need no further
  // rendering.
  g.set_regions(2, 3, false);
  ASSERT_EQ(g.region_count(), 6u);
  // Both counts stay touched, which is why the next traversal rebuilds.
  EXPECT_TRUE(g.cols.touched());
  EXPECT_TRUE(g.rows.touched());
  // Cells are 2 / 2 = 1 wide and 3 / 3 = 1 high. Index 3 is row 1, column 1: x = -1 + 1.5 = 0.5
  // and y = 1.5 - 1.5 = 0.
  const float centres[6][2] = {{-0.5f, 1}, {0.5f, 1}, {-0.5f, 0}, {0.5f, 0}, {-0.5f, -1}, {0.5f, -1}};
  for (unsigned int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(region_matrix(g, i)[12], centres[i][0]) << i;
    EXPECT_FLOAT_EQ(region_matrix(g, i)[13], centres[i][1]) << i;
    EXPECT_EQ(g.plotter_at(i)->width.value(), 1.0f);
    EXPECT_EQ(g.plotter_at(i)->height.value(), 1.0f);
    // Index 0 is current by default, so it alone has its frame selected.
    EXPECT_EQ(which(g, i), i == 0 ? 0 : 1) << i;
  }
  // the next traversal rebuilds once more, without making new regions
  const ksg::node* first = g.regions_sep.children()[0];
  draw(g);
  EXPECT_EQ(g.regions_sep.children()[0], first);
  // An index past the last region gives null instead of throwing.
  EXPECT_EQ(g.plotter_at(6), nullptr);
}

TEST(plots, the_current_frame_moves_without_a_rebuild) {
  plots g;
  g.cols = 2u;
  g.rows = 2u;
  draw(g);
  const std::vector<ksg::node*> before = g.regions_sep.children();
  const ksg::node* frame = region_switch(g, 0).children()[0];
  std::vector<unsigned int> calls;
  g.current_callback = std::make_unique<recording_cbk>(calls);
  g.current_index = 3;
  // Setting current_index is just an assignment; this call moves the mark and tells the callback.
  g.update_current_border();
  // The same region nodes must remain, since a rebuild could cost the plotters their data. Only
  // the switches change.
  EXPECT_EQ(g.regions_sep.children(), before);
  EXPECT_EQ(region_switch(g, 0).children()[0], frame);
  EXPECT_EQ(which(g, 0), 1);
  EXPECT_EQ(which(g, 3), 0);
  EXPECT_EQ(calls, std::vector<unsigned int>{3});
  g.current_border = false;
  g.update_current_border();
  // With the frame turned off the current region is unmarked as well, though the index stays.
  EXPECT_EQ(which(g, 3), 1);
}

TEST(plots, the_callback_is_told_once_per_marking) {
  plots g;
  std::vector<unsigned int> calls;
  g.current_callback = std::make_unique<recording_cbk>(calls);
  g.current_index = 5;  // past the regions: the first becomes current
  draw(g);
  EXPECT_EQ(calls, std::vector<unsigned int>{0});
  // The index itself is corrected, so later readers of the field don't meet the value 5.
  EXPECT_EQ(g.current_index, 0u);
  calls.clear();
  g.set_regions(2, 1, false);  // the rebuild, then the marking
  EXPECT_EQ(calls, (std::vector<unsigned int>{0, 0}));
}

TEST(plots, border_strips) {
  plots g;
  g.border_visible = true;
  // One zero thickness is enough to leave out all four strips, not just the two it belongs to.
  g.border_width = 0.0f;
  g.border_height = 0.05f;
  draw(g);
  EXPECT_TRUE(g.border_sep.children().empty());
  g.border_width = 0.05f;
  g.border_color = kolm::colorf(0, 1, 0);
  draw(g);
  ASSERT_EQ(g.border_sep.children().size(), 4u);
  const struct {
    float x, y, w, h;
  } strips[] = {
      {0, 0.525f, 1.1f, 0.05f}, {0, -0.525f, 1.1f, 0.05f}, {-0.525f, 0, 0.05f, 1.1f}, {0.525f, 0, 0.05f, 1.1f}};
  for (unsigned int i = 0; i < 4; ++i) {
    const ksg::group& s = *static_cast<const ksg::group*>(g.border_sep.children()[i]);
    ASSERT_EQ(classes(s), (std::vector<std::string>{"kolm::sg::matrix", "kolm::sg::back_area"}));
    const kolm::mat4f& m = static_cast<const ksg::matrix*>(s.children()[0])->mtx.value();
    EXPECT_FLOAT_EQ(m[12], strips[i].x) << i;
    EXPECT_FLOAT_EQ(m[13], strips[i].y) << i;
    const ksg::back_area& b = *static_cast<const ksg::back_area*>(s.children()[1]);
    EXPECT_FLOAT_EQ(b.width.value(), strips[i].w) << i;
    EXPECT_FLOAT_EQ(b.height.value(), strips[i].h) << i;
    // A strip is a bare fill; the outline that a back area can draw is turned off.
    EXPECT_FALSE(b.border_visible.value());
    EXPECT_EQ(b.back_color.value(), kolm::colorf(0, 1, 0));
  }
  g.border_visible = false;
  draw(g);
  EXPECT_TRUE(g.border_sep.children().empty());
}

TEST(plots, a_grid_of_no_size_keeps_its_regions_unplaced) {
  plots g;
  g.width = 2.0f;
  draw(g);
  g.border_visible = true;
  g.border_width = 0.1f;
  g.border_height = 0.1f;
  // The grid was valid when first drawn, so what an earlier build left behind has to be cleared,
  // not merely never made.
  g.height = 0.0f;
  g.cols = 2u;
  draw(g);
  // The counts are still followed, so the plotters exist. What depends on a size is missing:
  // strips, frames and the offset of the second region.
  ASSERT_EQ(g.region_count(), 2u);
  EXPECT_TRUE(g.border_sep.children().empty());
  EXPECT_TRUE(region_switch(g, 0).children().empty());
  EXPECT_EQ(region_matrix(g, 1)[12], 0.0f);
}

TEST(plots, counts_of_zero_set_directly_make_no_region_and_divide_nothing) {
  plots g;
  // Assigning the field bypasses the raising to 1 that set_regions does, so the update has to cope
  // with zero columns.
  g.cols = 0u;
  draw(g);
  EXPECT_EQ(g.region_count(), 0u);
  EXPECT_EQ(g.current_plotter(), nullptr);
  // Both calls must work with no region present; afterwards the layout is a valid single cell
  // again.
  g.clear();
  g.current_to_one();
  EXPECT_EQ(g.region_count(), 1u);
  EXPECT_EQ(g.cols.value(), 1u);
}

TEST(plots, plotters_sized_to_their_cells_by_shape) {
  const struct {
    float w, h;
    plotter::shape_type shape;
    float pw, ph, pd;
  } rows[] = {
      {2, 1, plotter::xyz, 1, 1, 1},
      {1, 2, plotter::xyz, 1, 1, 2},
      {2, 1, plotter::xy, 2, 1, 1},
  };
  for (const auto& r : rows) {
    plots g;
    draw(g);
    plotter& p = *g.current_plotter();
    p.shape_automated = true;  // the size follows the field itself
    p.shape = r.shape;
    // Clears the marks of the settings above.
    p.reset_touched();
    g.width = r.w;
    g.height = r.h;
    g.update_sg();
    EXPECT_EQ(p.width.value(), r.pw);
    EXPECT_EQ(p.height.value(), r.ph);
    EXPECT_EQ(p.depth.value(), r.pd);
    // an unchanged size leaves the plotter untouched
    p.reset_touched();
    // Writing an equal size must not mark the plotter as changed, or each update of the grid would
    // make it rebuild its content.
    g.update_sg();
    EXPECT_FALSE(p.touched());
  }
}

TEST(plots, keeping_carries_the_first_plotters_over) {
  const int alive = plot_sources_alive();
  {
    plots g;
    g.set_regions(2, 2, false);
    for (unsigned int i = 0; i < 4; ++i) fill(*g.plotter_at(i), "p" + std::to_string(i), i + 1);
    // 1 + 2 + 3 + 4 = 10 sources, a different number in each region, so the counts show which
    // regions were kept.
    EXPECT_EQ(plot_sources_alive(), alive + 10);
    g.set_regions(1, 2, true);
    ASSERT_EQ(g.region_count(), 2u);
    for (unsigned int i = 0; i < 2; ++i) {
      const plotter& p = *g.plotter_at(i);
      EXPECT_EQ(p.title.value(), "p" + std::to_string(i));
      EXPECT_FALSE(p.title_automated.value());
      EXPECT_EQ(p.plottables.size(), i + 1);
      // The plotter has to be touched for its next traversal to build from the data it was given.
      EXPECT_TRUE(p.touched());
    }
    EXPECT_EQ(plot_sources_alive(), alive + 3);  // regions 2 and 3 had 3 and 4
    // The layout call left the counts touched, so this traversal rebuilds; the carried data must
    // survive that too.
    draw(g);
    EXPECT_EQ(plot_sources_alive(), alive + 3);

    // growing keeps all of them and adds empty plotters
    g.set_regions(3, 1, true);
    EXPECT_EQ(plot_sources_alive(), alive + 3);
    EXPECT_EQ(g.plotter_at(1)->plottables.size(), 2u);
    EXPECT_TRUE(g.plotter_at(2)->plottables.empty());
    EXPECT_TRUE(g.plotter_at(2)->title_automated.value());

    g.set_regions(2, 1, false);
    // Without keeping, all sources are deleted at once and the plotters start from their defaults.
    EXPECT_EQ(plot_sources_alive(), alive);
    EXPECT_TRUE(g.plotter_at(0)->title_automated.value());
  }
  // Taken after the grid is gone, so its destructor is covered as well.
  EXPECT_EQ(plot_sources_alive(), alive);
}

TEST(plots, keeping_before_the_first_traversal) {
  const int alive = plot_sources_alive();
  plots g;
  // Asks to keep plotters when there are none yet; the new regions simply start empty.
  g.set_regions(2, 1, true);
  EXPECT_EQ(g.region_count(), 2u);
  EXPECT_EQ(plot_sources_alive(), alive);
}

TEST(plots, clear_deletes_every_data_source_and_keeps_the_settings) {
  const int alive = plot_sources_alive();
  plots g;
  g.clear();  // makes the regions first
  ASSERT_EQ(g.region_count(), 1u);
  g.set_regions(2, 1, false);
  fill(*g.plotter_at(0), "left", 2);
  fill(*g.plotter_at(1), "right", 1);
  // A list may hold a null entry, and both drawing and clearing have to get past it.
  g.plotter_at(1)->plottables.emplace_back(nullptr);
  draw(g);
  // Resets the mark so that the check below can be explained by clear alone.
  g.plotter_at(0)->reset_touched();
  g.clear();
  // The grid still exists here, so the sources were deleted by clear and not by a destructor.
  EXPECT_EQ(plot_sources_alive(), alive);
  EXPECT_TRUE(g.plotter_at(0)->plottables.empty());
  EXPECT_TRUE(g.plotter_at(1)->plottables.empty());
  EXPECT_TRUE(g.plotter_at(0)->touched());
  EXPECT_EQ(g.plotter_at(1)->title.value(), "right");
}

TEST(plots, current_to_one_keeps_the_current_plotter) {
  const int alive = plot_sources_alive();
  {
    plots g;
    g.set_regions(2, 2, false);
    g.current_border = true;
    for (unsigned int i = 0; i < 4; ++i) fill(*g.plotter_at(i), "p" + std::to_string(i), 2);
    g.plotter_at(3)->x_axis_min = -7.0f;
    g.current_index = 3;
    g.update_current_border();
    // Remembers the address of a source: finding the same one afterwards proves that it was moved,
    // not copied and deleted.
    const ksg::plottable* kept = g.plotter_at(3)->plottables[1].get();
    g.current_to_one();
    ASSERT_EQ(g.region_count(), 1u);
    // The kept plotter is now region 0, so the index has to follow it.
    EXPECT_EQ(g.current_index, 0u);
    const plotter& p = *g.current_plotter();
    EXPECT_EQ(p.title.value(), "p3");
    EXPECT_EQ(p.x_axis_min.value(), -7.0f);
    ASSERT_EQ(p.plottables.size(), 2u);
    EXPECT_EQ(p.plottables[1].get(), kept);
    EXPECT_FALSE(g.current_border.value());
    // Of the 4 x 2 = 8 sources the six in the other regions are gone.
    EXPECT_EQ(plot_sources_alive(), alive + 2);
    draw(g);
  }
  EXPECT_EQ(plot_sources_alive(), alive);

  plots fresh;  // no region yet
  fresh.current_to_one();
  EXPECT_EQ(fresh.region_count(), 1u);
}

TEST(plots, a_copy_has_the_layout_and_new_empty_plotters) {
  const int alive = plot_sources_alive();
  std::vector<unsigned int> calls;
  plots g;
  g.width = 2.0f;
  g.set_regions(2, 1, false);
  fill(*g.plotter_at(1), "data", 2);
  g.current_index = 1;
  g.current_callback = std::make_unique<recording_cbk>(calls);
  std::unique_ptr<ksg::node> n(g.copy());
  plots* c = static_cast<plots*>(n->cast(plots::s_class()));
  ASSERT_NE(c, nullptr);
  // The source had two regions, but the copy makes its own at its first traversal; old_cols at 0
  // goes with that.
  EXPECT_EQ(c->region_count(), 0u);
  EXPECT_EQ(c->old_cols, 0u);
  EXPECT_EQ(c->current_index, 1u);
  ASSERT_NE(c->current_callback, nullptr);
  // The callback is duplicated through its copy(), so each grid owns one and can be destroyed by
  // itself.
  EXPECT_NE(c->current_callback, g.current_callback);
  EXPECT_EQ(c->width.value(), 2.0f);
  EXPECT_EQ(classes(c->sub_graph), (std::vector<std::string>{"kolm::sg::noderef", "kolm::sg::noderef"}));
  draw(*c);
  ASSERT_EQ(c->region_count(), 2u);
  EXPECT_TRUE(c->plotter_at(1)->plottables.empty());
  EXPECT_TRUE(c->plotter_at(1)->title_automated.value());
  EXPECT_EQ(calls, std::vector<unsigned int>{1});  // the copy's callback, told of its current region
  // The two sources of the original are the only new ones: copying a grid doesn't copy its data.
  EXPECT_EQ(plot_sources_alive(), alive + 2);
}

TEST(plots, traversals_go_through_the_regions_and_pick_the_grid) {
  std::ostringstream out;
  plots g;
  g.width = 2.0f;
  g.height = 2.0f;
  g.cols = 2u;
  draw(g);
  for (unsigned int i = 0; i < 2; ++i) g.plotter_at(i)->plottables.emplace_back(test_bins1D::regular(0, 1, {1}).copy());
  // Forces a rebuild while the plotters hold data, so the traversals below run on a grid that was
  // updated.
  g.width.touch();
  EXPECT_FALSE(draws_of(g).empty());
  // The centre of the right cell. The grid is returned, not the plotter inside it, so a caller
  // sees one object whichever region is hit.
  EXPECT_EQ(pw::test::picked(out, g, 0.5f, 0.0f), &g);
  EXPECT_EQ(pw::test::picked(out, g, -0.5f, 0.0f), &g);

  ksg::search_action s(out);
  s.set_what(0);
  s.set_class_name(plotter::s_class());
  g.search(s);
  // A search, unlike a pick, goes inside and finds each region's plotter.
  EXPECT_EQ(s.objs().size(), 2u);

  std::vector<ksg::node*>& path = ksg::find_path(s, g, g.plotter_at(1), false);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), &g);
  EXPECT_EQ(path.back(), g.plotter_at(1));
  // the grid, its group, the regions' reference and separator, the region, the plotter
  EXPECT_EQ(path.size(), 6u);
}
