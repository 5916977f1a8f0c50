/*
 * Lays out a grid of plotters, with a frame marking the current one and a border of four strips
 * around the whole. update_sg rebuilds the regions when the column or row count differs from the
 * last one built, which destroys the plotters and their data sources. Where data must survive a
 * grid change, sources and settings are therefore taken out first and put back by index
 * afterwards.
 */
#include "plot/tarn/plots.hpp"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "core/mat4.hpp"
#include "sg/color.hpp"
#include "sg/draw_style.hpp"
#include "sg/light.hpp"
#include "sg/matrix.hpp"
#include "sg/noderef.hpp"
#include "sg/search_action.hpp"
#include "sg/vertices.hpp"
#include "sg/write_action.hpp"
#include "widgets/back_area.hpp"

namespace tarn {
namespace sg {

namespace {

// The children of a region separator.
enum { region_matrix = 0, region_light = 1, region_switch = 2, region_plotter = 3 };

// What a search action is after (search_action::what).
enum { search_class = 0, search_path = 1, search_paths = 2 };

// The order of these children must match the region_ indices, since they are later reached by
// position with static casts. The light starts off, and the switch stays empty until update_sg
// knows the cell size.
std::unique_ptr<kolm::sg::separator> new_region() {
  auto r = std::make_unique<kolm::sg::separator>();
  r->emplace<kolm::sg::matrix>();
  auto& light = r->emplace<kolm::sg::head_light>();
  light.color = kolm::colorf(1, 1, 1);
  light.direction = kolm::vec3f(1, -1, -10);
  light.on = false;
  r->emplace<kolm::sg::_switch>();
  r->emplace<plotter>();
  return r;
}

kolm::sg::_switch& switch_of(kolm::sg::node& a_region) {
  kolm::sg::group& g = static_cast<kolm::sg::group&>(a_region);
  return static_cast<kolm::sg::_switch&>(*g.children()[region_switch]);
}

// the red outline of a cell of a_w x a_h
void add_frame(kolm::sg::group& a_to, float a_w, float a_h) {
  auto& g = a_to.emplace<kolm::sg::group>();
  g.emplace<kolm::sg::color>().rgb = kolm::colorf(1, 0, 0);
  auto& ds = g.emplace<kolm::sg::draw_style>();
  ds.style = kolm::sg::draw_style::lines;
  ds.line_width = 4.0f;
  auto& v = g.emplace<kolm::sg::vertices>();
  v.mode = 3;
  const float x = a_w * 0.5f, y = a_h * 0.5f;
  v.xyzs = std::vector<float>{-x, -y, 0, x, -y, 0, x, y, 0, -x, y, 0, -x, -y, 0};
}

void add_strip(kolm::sg::group& a_to, const kolm::colorf& a_color, float a_x, float a_y, float a_w, float a_h) {
  auto& s = a_to.emplace<kolm::sg::separator>();
  kolm::mat4f t;
  t.set_translate(a_x, a_y, 0);
  s.emplace<kolm::sg::matrix>().mtx = t;
  auto& b = s.emplace<kolm::sg::back_area>();
  b.back_color = a_color;
  b.border_visible = false;
  b.width = a_w;
  b.height = a_h;
}

using source_list = std::vector<std::unique_ptr<kolm::sg::plottable>>;

// The data sources taken out of a plotter in their order, the plotter left
// without any and marked for a rebuild.
source_list take_plottables(plotter& a_plotter) {
  source_list taken;
  taken.swap(a_plotter.plottables);
  a_plotter.width.touch();
  return taken;
}

void give_plottables(plotter& a_plotter, source_list&& a_list) {
  std::move(a_list.begin(), a_list.end(), std::back_inserter(a_plotter.plottables));
  a_list.clear();
  a_plotter.width.touch();
}

}  // namespace

plots::plots()
    : width(1.0f),
      height(1.0f),
      cols(1u),
      rows(1u),
      current_border(true),
      border_visible(false),
      border_width(0.0f),
      border_height(0.0f),
      border_color(kolm::colorf(0.750011f, 0.750011f, 0.750011f)),
      current_index(0),
      old_cols(0),
      old_rows(0) {
  s_fields().add_to(*this);
  init_sg();
}

// The regions are not copied: old_cols and old_rows at 0 make the first update_sg build new ones,
// so the copy starts with plotters that hold no sources. The callback is duplicated, so the two
// objects do not share it.
plots::plots(const plots& a_from)
    : node(a_from),
      current_index(a_from.current_index),
      current_callback(a_from.current_callback ? a_from.current_callback->copy() : nullptr),
      old_cols(0),
      old_rows(0) {
  s_fields().add_copies(*this, a_from);
  init_sg();
}

plots::~plots() = default;

// sub_graph refers to the two separators instead of holding their content, so both can be emptied
// and refilled without changing it.
void plots::init_sg() {
  sub_graph.emplace<kolm::sg::noderef>(regions_sep);
  sub_graph.emplace<kolm::sg::noderef>(border_sep);
}

// Null past the last region, and so for any index before the regions are first built. The pointer
// is valid until the grid is next rebuilt.
plotter* plots::plotter_at(unsigned int a_index) const {
  const std::vector<kolm::sg::node*>& regions = regions_sep.children();
  if (a_index >= regions.size()) return nullptr;
  const kolm::sg::group& r = static_cast<const kolm::sg::group&>(*regions[a_index]);
  return static_cast<plotter*>(r.children()[region_plotter]->cast(plotter::s_class()));
}

// Once update_sg has filled a switch, its child 0 is the red frame and child 1 an empty group, so
// which shows or hides the frame. The callback runs even when the index has not changed, and from
// update_sg it runs before the regions are placed and sized.
void plots::mark_current(bool a_call) {
  const std::vector<kolm::sg::node*>& regions = regions_sep.children();
  for (unsigned int i = 0; i < regions.size(); ++i) {
    kolm::sg::_switch& s = switch_of(*regions[i]);
    if (i != current_index) {
      s.which = 1;
      continue;
    }
    s.which = current_border.value() ? 0 : 1;
    if (a_call && current_callback) current_callback->action(*this, i);
  }
}

void plots::update_current_border() { mark_current(true); }

void plots::update_sg() {
  const unsigned int nc = cols.value();
  const unsigned int nr = rows.value();
  if (nc != old_cols || nr != old_rows) {
    old_cols = nc;
    old_rows = nr;
    regions_sep.clear();
    for (unsigned int row = 0; row < nr; ++row) {
      for (unsigned int col = 0; col < nc; ++col) regions_sep.add(new_region());
    }
    if (region_count() <= current_index) current_index = 0;
  }

  mark_current(true);
  update_border();

  const float W = width.value();
  const float H = height.value();
  // a grid of no size, or of no region (a count set to 0), is left unplaced
  if (!(W > 0.0f) || !(H > 0.0f) || regions_sep.children().empty()) return;
  // Neither count is 0 here, since a 0 count leaves no region and has returned above; the
  // divisions and the % below depend on it.
  const float cw = W / float(nc);
  const float rh = H / float(nr);
  const std::vector<kolm::sg::node*>& regions = regions_sep.children();
  for (unsigned int i = 0; i < regions.size(); ++i) {
    const unsigned int col = i % nc;
    const unsigned int row = i / nc;
    kolm::sg::group& r = static_cast<kolm::sg::group&>(*regions[i]);

    kolm::mat4f t;
    // The centre of the cell, with rows counted down from the top: W = 6, H = 4, 3 columns and 2
    // rows give cells of 2 by 2, and region 4 (col 1, row 1) goes to 0, -1.
    t.set_translate(-W * 0.5f + float(col) * cw + cw * 0.5f, H * 0.5f - float(row) * rh - rh * 0.5f, 0.0f);
    static_cast<kolm::sg::matrix&>(*r.children()[region_matrix]).mtx = t;

    kolm::sg::_switch& s = switch_of(r);
    s.clear();
    add_frame(s, cw, rh);
    s.emplace<kolm::sg::group>();
    s.which = i == current_index && current_border.value() ? 0 : 1;

    plotter& p = *plotter_at(i);
    const float m = std::min(cw, rh);
    // A flat plotter fills its cell; another shape gets a square base from the shorter side. A
    // cell 2 wide and 3 high gives 2 x 3 with depth 2 when flat, else 2 x 2 with depth 3.
    if (p.shape.value() == plotter::xy) {
      p.width = cw;
      p.height = rh;
      p.depth = m;
    } else {
      p.width = m;
      p.height = m;
      p.depth = rh;
    }
  }
}

void plots::update_border() {
  border_sep.clear();
  const float W = width.value();
  const float H = height.value();
  const float bw = border_width.value();
  const float bh = border_height.value();
  if (!border_visible.value() || !(W > 0.0f) || !(H > 0.0f) || !(bw > 0.0f) || !(bh > 0.0f)) return;
  // The strips lie outside the width x height area: with H = 2 and bh = 0.25 the top one is
  // centred at 1.125 and covers 1 to 1.25.
  const kolm::colorf& c = border_color.value();
  // top and bottom cover the corners; left and right overlap them there
  add_strip(border_sep, c, 0, H * 0.5f + bh * 0.5f, W + 2 * bw, bh);
  add_strip(border_sep, c, 0, -H * 0.5f - bh * 0.5f, W + 2 * bw, bh);
  add_strip(border_sep, c, -W * 0.5f - bw * 0.5f, 0, bw, H + 2 * bh);
  add_strip(border_sep, c, W * 0.5f + bw * 0.5f, 0, bw, H + 2 * bh);
}

void plots::clear() {
  if (regions_sep.children().empty()) update_sg();
  for (unsigned int i = 0; i < region_count(); ++i) {
    // the sources go with the list taken
    take_plottables(*plotter_at(i));
  }
}

void plots::set_regions(unsigned int a_cols, unsigned int a_rows, bool a_keep) {
  const unsigned int N = cols.value() * rows.value();

  std::vector<source_list> kept_data;
  std::vector<std::unique_ptr<plotter>> kept_settings;
  if (a_keep) {
    if (region_count() == 0 || region_count() < N) update_sg();
    const unsigned int n = std::min(N, region_count());
    kept_data.reserve(n);
    kept_settings.reserve(n);
    for (unsigned int i = 0; i < n; ++i) {
      plotter& p = *plotter_at(i);
      kept_data.push_back(take_plottables(p));
      kept_settings.push_back(std::make_unique<plotter>());
      *kept_settings.back() = p;  // fields, styles and axes: p holds no data source now
    }
  }

  // A count of 0 becomes 1. The touch marks the grid as changed even when both counts stay as they
  // were.
  cols = a_cols ? a_cols : 1u;
  cols.touch();
  rows = a_rows ? a_rows : 1u;

  update_sg();
  if (regions_sep.children().empty()) update_sg();

  current_index = 0;
  mark_current(true);

  // With unchanged counts update_sg keeps the old plotters, which may still hold sources when
  // a_keep is false.
  clear();

  if (current_border.value() && region_count() == 1) current_border = false;

  const unsigned int n = std::min(static_cast<unsigned int>(kept_data.size()), region_count());
  // Matched by index, not by grid position: going from 2 x 2 to 3 x 1, region 2 moves from the
  // second row to the third column, and the sources of region 3 are destroyed at return.
  for (unsigned int i = 0; i < n; ++i) {
    plotter& p = *plotter_at(i);
    p = *kept_settings[i];
    give_plottables(p, std::move(kept_data[i]));
  }
  // the sources of the regions no longer there go with kept_data
}

void plots::current_to_one() {
  if (regions_sep.children().empty()) update_sg();
  // an index set past the regions by a caller means the first region
  if (current_index >= region_count()) current_index = 0;
  source_list kept;
  plotter settings;
  // Sources and settings leave the current plotter before set_regions, which may destroy it;
  // a_keep is false there, so the other regions' sources are dropped.
  if (plotter* current = current_plotter()) {
    kept = take_plottables(*current);
    settings = *current;
  }

  set_regions(1, 1, false);

  if (plotter* single = plotter_at(0)) {
    *single = settings;
    give_plottables(*single, std::move(kept));
  }
}

void plots::render(kolm::sg::render_action& action) {
  update_if_touched();
  for (kolm::sg::node* n : sub_graph.children()) n->render(action);
}

void plots::pick(kolm::sg::pick_action& action) {
  update_if_touched();
  kolm::sg::nodekit_pick(action, sub_graph, *this);
}

void plots::bbox(kolm::sg::bbox_action& action) {
  update_if_touched();
  for (kolm::sg::node* n : sub_graph.children()) n->bbox(action);
}

void plots::event(kolm::sg::event_action& action) {
  update_if_touched();
  sub_graph.event(action);
}

void plots::search(kolm::sg::search_action& action) {
  kolm::sg::node::search(action);
  if (action.done()) return;
  update_if_touched();
  const bool on_path = action.what() == search_path || action.what() == search_paths;
  if (on_path) action.path().push_back(this);
  sub_graph.search(action);
  // When the search ended below, this node stays on the path so that the way to the result is
  // whole; otherwise the push is undone for the nodes searched next.
  if (on_path && !action.done()) action.path().pop_back();
}

bool plots::write(kolm::sg::write_action& action) {
  update_if_touched();
  // The built scene is written between the begin and end of sub_graph, and the first failure ends
  // it.
  if (!action.beg_node(sub_graph)) return false;
  for (kolm::sg::node* n : sub_graph.children()) {
    if (!n->write(action)) return false;
  }
  return action.end_node(sub_graph);
}

}  // namespace sg
}  // namespace tarn
