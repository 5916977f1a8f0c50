/*
 * Lays out one page of rows as a small scene graph in list_sep and pages through it. Render, pick,
 * bbox and search call update_if_touched before they use list_sep, so update_sg rebuilds the page
 * only after a field was touched. An arrow callback changes start_item and touches width, which
 * makes the next traversal rebuild. The origin is the middle of the list, rows run downwards from
 * height / 2, and the item column is flush with the left edge.
 */
#include "widgets/base_list.hpp"

#include "core/mat4.hpp"
#include "core/strings.hpp"
#include "sg/bbox_action.hpp"
#include "sg/color.hpp"
#include "sg/matrix.hpp"
#include "sg/pick_action.hpp"
#include "sg/render_action.hpp"
#include "sg/search_action.hpp"
#include "sg/vertices.hpp"
#include "widgets/arrow_button.hpp"
#include "widgets/base_button.hpp"

namespace kolm {
namespace sg {

base_list::base_list()
    : width(1.0f),
      height(1.0f),
      visible_items(5),
      arrow_width(0.2f),
      back_color(colorf(1.0f, 1.0f, 1.0f)),
      front_color(colorf(0.0f, 0.0f, 0.0f)),
      // the named colour "lightgrey" of the default colour table
      marked_color(colorf(0.824231f, 0.824231f, 0.824231f)),
      arm_color(button_arm_grey()),
      border_color(colorf(0.0f, 0.0f, 0.0f)),
      common_text_height(false),
      start_item(0) {
  s_fields().add_to(*this);
}

base_list::base_list(const base_list& from) : node(from), start_item(from.start_item), cancel_cbks(from.cancel_cbks) {
  s_fields().add_copies(*this, from);
}

float base_list::witem() const {
  // When paging, 1.2 arrow widths are taken off: the arrow column and a gap of a fifth of it. With
  // width 1 and arrow_width 0.2 the items get 0.76.
  const float a = paging() ? arrow_width.value() : 0.0f;
  return (width.value() - a) - 0.2f * a;
}

float base_list::row_height() const {
  // Counts the rows a page has room for, not the items present, so a short list keeps its row
  // height: height 1 with 5 visible items and a cancel row gives 1/6.
  const unsigned int rows = visible_items.value() + (show_cancel() ? 1u : 0u);
  if (!rows) return 0.0f;
  return height.value() / float(rows);
}

namespace {

// A new row of the list, placed at (x, y).
separator& placed(separator& a_list, float x, float y) {
  separator& sep = a_list.emplace<separator>();
  matrix& m = sep.emplace<matrix>();
  mat4f t;
  t.set_translate(x, y, 0.0f);
  m.mtx = t;
  return sep;
}

}  // namespace

void base_list::update_sg(std::ostream& a_out) {
  list_sep.clear();
  item_refs.clear();  // the references only

  const float W = width.value();
  const float H = height.value();
  const unsigned int V = visible_items.value();
  const unsigned int N = number_of_items();
  // The negated comparisons make a NaN size return as well. The old page is already cleared, so
  // nothing is shown, not even the cancel row.
  if (!(W > 0.0f) || !(H > 0.0f) || V == 0 || N == 0) return;

  const bool pages = V < N;
  // When the items were shortened under a later page, show the last page;
  // when they all fit one page, that page starts at the first item, or the
  // items before start_item could not be reached without arrows.
  if (!pages) {
    start_item = 0;
  } else if (start_item >= N) {
    // V < N holds here, so the unsigned difference cannot wrap.
    start_item = N - V;
  }
  const unsigned int s = start_item;

  const float a = pages ? arrow_width.value() : 0.0f;
  const float h = row_height();
  const float w = witem();
  const float x_i = w / 2.0f - W / 2.0f;
  const float K = h * float(V);
  const float L = H / 2.0f - K;

  const unsigned int n = (N - s) < V ? (N - s) : V;
  for (unsigned int i = 0; i < n; ++i) {
    separator& row = placed(list_sep, x_i, H / 2.0f - h / 2.0f - float(i) * h);
    // The index counts over the whole list, not the page. A null item leaves its row empty without
    // shifting the others.
    if (node* item = create_item(a_out, s + i)) row.add(item);
  }

  if (common_text_height.value()) enforce_common_text_height(a_out);

  if (pages) add_arrows(W / 2.0f - a / 2.0f, a, K);

  if (show_cancel()) {
    // With pages the cancel row sits below the room for V items, even on a short page; otherwise
    // it follows the last item directly.
    const float y_c = pages ? L - h / 2.0f : H / 2.0f - h / 2.0f - float(N) * h;
    separator& sep = placed(list_sep, x_i, y_c);
    if (node* cancel = create_cancel()) sep.add(cancel);
  }

  // a frame around the item column of a partly filled page
  if (pages && n < V) add_column_frame(w);
}

void base_list::add_arrows(float x_a, float a, float K) {
  const float H = height.value();
  const float L = H / 2.0f - K;
  const float m = (H / 2.0f + L) / 2.0f;
  struct arrow_row {
    float y, height;
    arrow_type arrow;
    int code;
  };
  // The heights add up to K: with H = 1 and K = 1 the buttons end at 0.4, 0, -0.4 and -0.5, from
  // the top down.
  const arrow_row rows[4] = {
      {H / 2.0f - 0.05f * K, 0.1f * K, arrow_up, 2},
      {m + 0.2f * K, 0.4f * K, arrow_up, 0},
      {m - 0.2f * K, 0.4f * K, arrow_down, 1},
      {L + 0.05f * K, 0.1f * K, arrow_down, 3},
  };
  for (const arrow_row& r : rows) {
    arrow_button& b = placed(list_sep, x_a, r.y).emplace<arrow_button>();
    b.width = a;
    b.height = r.height;
    b.arrow = r.arrow;
    b.color = front_color;
    b.back_color = back_color;
    b.border_color = border_color;
    b.arm_color = arm_color;
    b.cbks.add(new arrow_cbk(r.code, *this));
  }
}

void base_list::add_column_frame(float w) {
  const float W = width.value();
  const float H = height.value();
  separator& sep = list_sep.emplace<separator>();
  color& c = sep.emplace<color>();
  c.rgb = colorf(0.0f, 0.0f, 0.0f);
  c.transparency = 0.0f;
  vertices& v = sep.emplace<vertices>();
  v.mode = 3;
  v.add(-W / 2.0f, H / 2.0f, 1.0f);
  v.add(-W / 2.0f + w, H / 2.0f, 1.0f);
  v.add(-W / 2.0f + w, -H / 2.0f, 1.0f);
  v.add(-W / 2.0f, -H / 2.0f, 1.0f);
  // The first corner again closes the outline.
  v.add(-W / 2.0f, H / 2.0f, 1.0f);
}

void base_list::render(render_action& action) {
  update_if_touched(action.out());
  list_sep.render(action);
}

void base_list::pick(pick_action& action) {
  update_if_touched(action.out());
  list_sep.pick(action);
}

void base_list::bbox(bbox_action& action) {
  update_if_touched(action.out());
  action.push_matrices();
  for (node* child : list_sep.children()) child->bbox(action);
  action.pop_matrices();
}

void base_list::search(search_action& action) {
  node::search(action);
  if (action.done()) return;
  update_if_touched(action.out());
  list_sep.group::search(action);
}

// Moves start_item and touches width, no more: laying out here would clear list_sep, which holds
// the arrow buttons.
int base_list::arrow_cbk::action() {
  if (!list) return 1;
  base_list& l = *list;
  const unsigned int V = l.visible_items.value();
  const unsigned int N = l.number_of_items();
  const unsigned int s = l.start_item;
  switch (code()) {
    case 2:  // first page
      l.start_item = 0;
      l.width.touch();
      break;
    case 0:  // previous page
      l.start_item = s >= V ? s - V : 0;
      l.width.touch();
      break;
    case 1:  // next page, only when there is one
      // in 64 bits: s + V must not wrap round to a small number
      if (static_cast<unsigned long long>(s) + V < N) {
        // With 12 items and 5 per page this goes 0, 5, 10 and stops there with two items shown,
        // whereas the last-page arrow goes to 7 for a full page.
        l.start_item = s + V;
        l.width.touch();
      }
      break;
    case 3:  // last page: the last V items
      l.start_item = N < V ? 0 : N - V;
      l.width.touch();
      break;
    default: break;
  }
  return 1;
}

}  // namespace sg
}  // namespace kolm
