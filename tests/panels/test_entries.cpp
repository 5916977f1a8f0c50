// The entries form and its rows: the add operations and their value texts,
// the page's layout numbers as drawn through the recording render action,
// paging, the common text height, the colours, the odd shapes (no rows,
// values and labels of other lengths, labels and types that differ, a
// visible-rows count of 0 or one that wraps), the bounding box's rebuild,
// copies and class answers.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "panel_parts.hpp"
#include "panels/tarn/entries.hpp"
#include "sg/bbox_action.hpp"
#include "sg/search_action.hpp"
#include "support/fonts.hpp"
#include "support/recording_render.hpp"
#include "widgets/pick_scene.hpp"

using tarn::sg::entries;
using tarn::sg::entry;
using strings = std::vector<std::string>;

namespace {

struct rect {
  float xmin, xmax, ymin, ymax;
  kolm::colorf rgb;
};

// The filled rectangles drawn (back areas), in world coordinates, in order.
std::vector<rect> fills(const pw::test::recording_render& r) {
  std::vector<rect> out;
  for (const pw::test::render_call& c : r.calls_named("draw_vertex_array")) {
    if (c.mode() != 6 || c.array.size() != 12) continue;
    rect q{1e9f, -1e9f, 1e9f, -1e9f, kolm::colorf(c.state.color[0], c.state.color[1], c.state.color[2])};
    for (int i = 0; i < 4; i++) {
      float x = c.array[3 * i], y = c.array[3 * i + 1], z = c.array[3 * i + 2];
      c.state.model.mul_3f(x, y, z);
      q.xmin = std::min(q.xmin, x);
      q.xmax = std::max(q.xmax, x);
      q.ymin = std::min(q.ymin, y);
      q.ymax = std::max(q.ymax, y);
    }
    out.push_back(q);
  }
  return out;
}

void expect_rect(const rect& r, float xmin, float xmax, float ymin, float ymax, const char* what) {
  EXPECT_NEAR(r.xmin, xmin, 1e-5) << what;
  EXPECT_NEAR(r.xmax, xmax, 1e-5) << what;
  EXPECT_NEAR(r.ymin, ymin, 1e-5) << what;
  EXPECT_NEAR(r.ymax, ymax, 1e-5) << what;
}

class form : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fonts.ok()); }
  std::vector<rect> draw(kolm::sg::node& n) {
    pw::test::recording_render r(out, 100, 100);
    n.render(r);
    return fills(r);
  }
  pw::test::build_fonts fonts;
  std::ostringstream out;
};

}  // namespace

TEST(form_rows, add_uint_fills_every_list_in_step) {
  entries f;
  f.add_uint("secs", 20);
  EXPECT_EQ(f.labels.values(), strings{"secs"});
  ASSERT_EQ(f.types.values().size(), 1u);
  EXPECT_EQ(f.types.values()[0], entries::entry_uint);
  EXPECT_EQ(f.values.values(), strings{"20"});
  ASSERT_EQ(f.opts.values().size(), 1u);
  EXPECT_TRUE(f.opts.values()[0].empty());
  ASSERT_EQ(f.valops.size(), 1u);
  EXPECT_EQ(f.valops[0].type, kolm::valop::number_leaf);
  EXPECT_EQ(kolm::value::to_string(f.valops[0].variable), "0");
}

TEST(form_rows, value_texts_by_type) {
  entries f;
  f.add_float("a", 1000000.0f);
  f.add_float("b", 0.1f);
  f.add_float("c", 20.0f);
  f.add_color("d", kolm::colorf(1, 0.5f, 0));
  f.add_bool("e", true);
  f.add_bool("f", false);
  f.add_opts("g", "none of them", strings{"x", "y"});
  f.add_uint("h", 4000000000u);
  EXPECT_EQ(f.values.values(),
            (strings{"1e+06", "0.1", "20", "1 0.5 0", "true", "false", "none of them", "4000000000"}));
  const entries::entry_type t[] = {entries::entry_float, entries::entry_float, entries::entry_float,
                                   entries::entry_color, entries::entry_bool,  entries::entry_bool,
                                   entries::entry_opts,  entries::entry_uint};
  for (std::size_t i = 0; i < 8; i++) EXPECT_EQ(f.types.values()[i], t[i]) << i;
  EXPECT_EQ(f.opts.values()[6], (strings{"x", "y"}));
  EXPECT_EQ(f.valops.size(), 8u);
}

// 1.5 x 1.2, visible_items 5: rows of 1.2 / 6 = 0.2; the label takes 0.6
// of the width, the value button the rest; Ok directly under the last row.
TEST_F(form, one_row_and_ok_under_it) {
  entries f;
  f.width = 1.5f;
  f.height = 1.2f;
  f.add_uint("secs", 20);
  const std::vector<rect> r = draw(f);
  ASSERT_EQ(r.size(), 3u) << out.str();
  expect_rect(r[0], -0.75f, -0.75f + 0.9f, 0.4f, 0.6f, "label");
  expect_rect(r[1], 0.15f, 0.75f, 0.4f, 0.6f, "value");
  expect_rect(r[2], -0.75f, 0.75f, 0.2f, 0.4f, "ok");
  ASSERT_EQ(f.page_rows.size(), 1u);
  EXPECT_FLOAT_EQ(f.page_rows[0]->height.value(), 0.2f);
  EXPECT_EQ(f.page_rows[0]->value_button.strings.values(), strings{"20"});
  EXPECT_EQ(f.page_rows[0]->label_text.strings.values(), strings{"secs"});
}

// More rows than a page: the arrow column takes arrow_width and a gap of
// 0.2 of it; Ok is in the page's bottom row.
TEST_F(form, paged_rows_leave_the_arrow_column) {
  entries f;
  f.width = 1.5f;
  f.height = 1.2f;
  f.arrow_width = 0.25f;
  for (int i = 0; i < 7; i++) f.add_uint("r" + std::to_string(i), i);
  const std::vector<rect> r = draw(f);
  const float w = 1.5f - 0.25f - 0.05f;
  ASSERT_EQ(f.page_rows.size(), 5u);
  EXPECT_FLOAT_EQ(f.page_rows[0]->width.value(), w);
  // five rows of label and value, then Ok in the bottom row, then four arrows
  ASSERT_GE(r.size(), 11u);
  for (int i = 0; i < 5; i++) {
    expect_rect(r[2 * i], -0.75f, -0.75f + 0.6f * w, 0.4f - 0.2f * i, 0.6f - 0.2f * i, "label");
    expect_rect(r[2 * i + 1], -0.75f + 0.6f * w, -0.75f + w, 0.4f - 0.2f * i, 0.6f - 0.2f * i, "value");
  }
  bool ok_found = false;
  for (const rect& q : r)
    if (std::abs(q.ymin + 0.6f) < 1e-5 && std::abs(q.xmax - (-0.75f + w)) < 1e-5 && std::abs(q.xmin + 0.75f) < 1e-5)
      ok_found = true;
  EXPECT_TRUE(ok_found);
}

TEST_F(form, labels_and_small_values_share_one_text_height) {
  entries f;
  f.width = 2.0f;
  f.height = 1.2f;
  f.common_text_height = true;
  f.add_uint("a rather long label", 1);
  f.add_bool("b", true);
  f.add_float("c", 0.5f);
  f.add_color("d", kolm::colorf(1, 0.5f, 0));
  f.add_opts("e", "x", strings{"x"});
  draw(f);
  ASSERT_EQ(f.page_rows.size(), 5u);
  const float common = f.page_rows[0]->label_text.text_height.value();
  for (entry* row : f.page_rows) {
    EXPECT_TRUE(row->label_text.fixed_height.value()) << row->label.value();
    EXPECT_FLOAT_EQ(row->label_text.text_height.value(), common);
  }
  EXPECT_TRUE(f.page_rows[0]->value_button.fixed_height.value());
  EXPECT_TRUE(f.page_rows[1]->value_button.fixed_height.value());
  for (int i = 2; i < 5; i++) EXPECT_FALSE(f.page_rows[i]->value_button.fixed_height.value()) << i;
}

TEST_F(form, the_value_button_stays_white_the_labels_and_ok_follow_the_colours) {
  entries f;
  f.back_color = kolm::colorf(0, 0, 1);
  f.border_color = kolm::colorf(1, 0, 0);
  f.front_color = kolm::colorf(1, 1, 0);
  f.label_back_color = kolm::colorf(0, 1, 0);
  f.add_uint("secs", 20);
  const std::vector<rect> r = draw(f);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].rgb, kolm::colorf(0, 1, 0));  // label back
  EXPECT_EQ(r[1].rgb, kolm::colorf(1, 1, 1));  // value button
  EXPECT_EQ(r[2].rgb, kolm::colorf(0, 0, 1));  // Ok
  entry& row = *f.page_rows[0];
  EXPECT_EQ(row.label_text.color.value(), kolm::colorf(1, 1, 0));
  EXPECT_EQ(row.label_text.border_color.value(), kolm::colorf(1, 0, 0));
  EXPECT_EQ(row.value_button.color.value(), kolm::colorf(0, 0, 0));
  EXPECT_EQ(row.value_button.border_color.value(), kolm::colorf(0, 0, 0));
}

TEST_F(form, odd_shapes_draw_nothing_or_keep_the_lists_in_step) {
  {
    entries f;  // no rows: not even Ok
    EXPECT_TRUE(draw(f).empty());
  }
  {
    entries f;
    f.add_uint("a", 1);
    f.add_uint("b", 2);
    f.values = strings{"only one"};
    draw(f);
    EXPECT_EQ(f.values.values(), (strings{"only one", ""}));
    f.values = strings{"1", "2", "3", "4"};
    draw(f);
    EXPECT_EQ(f.values.values(), (strings{"1", "2"}));
    EXPECT_EQ(f.page_rows[1]->value.value(), "2");
  }
  {
    entries f;  // labels and types of different lengths
    f.add_uint("a", 1);
    f.labels.add("stray");
    EXPECT_TRUE(draw(f).empty());
    EXPECT_EQ(pw::test::picked(out, f, 0, 0.4f), nullptr);
    EXPECT_TRUE(f.panel_switch.children().empty());
  }
  {
    entries f;  // no size
    f.add_uint("a", 1);
    f.height = 0;
    EXPECT_TRUE(draw(f).empty());
  }
  EXPECT_EQ(out.str(), "");
}

// A visible-rows count of 0 lays out nothing; one whose count plus the Ok
// row wraps to 0 gives rows of no height; neither divides by zero.
TEST_F(form, visible_rows_of_zero_or_wrapping_never_divide_by_zero) {
  for (unsigned int v : {0u, UINT_MAX}) {
    entries f;
    f.visible_items = v;
    f.add_uint("a", 1);
    f.add_bool("b", true);
    EXPECT_TRUE(draw(f).empty()) << v;
    for (entry* row : f.page_rows) EXPECT_FLOAT_EQ(row->height.value(), 0.0f) << v;
    kolm::sg::bbox_action b(out, 100, 100);
    f.bbox(b);
  }
}

// The bounding box traversal rebuilds the form as render and pick do: the
// rows it measures are those of the current fields.
TEST_F(form, the_bounding_box_rebuilds_first) {
  entries f;
  f.width = 1.5f;
  f.height = 1.2f;
  f.add_uint("secs", 20);
  draw(f);
  f.values.set_value(0, "30");
  kolm::sg::bbox_action b(out, 100, 100);
  f.bbox(b);
  EXPECT_FALSE(f.touched());
  ASSERT_EQ(f.page_rows.size(), 1u);
  EXPECT_EQ(f.page_rows[0]->value.value(), "30");
  // rows add nothing to a box: the Ok button's
  kolm::vec3f mn, mx;
  kolm::mnmx(out, f, mn, mx);
  EXPECT_NEAR(mn[0], -0.75f, 1e-5);
  EXPECT_NEAR(mx[0], 0.75f, 1e-5);
  EXPECT_NEAR(mx[1], 0.4f, 1e-5);
  EXPECT_NEAR(mn[1], 0.2f, 1e-5);
}

TEST_F(form, ok_runs_copies_of_the_callers_callbacks) {
  entries f;
  int runs = 0;
  f.cbks.add(new pw::test::counting_cbk(&runs));
  f.add_uint("secs", 20);
  pw::test::traverse(f, out);
  kolm::sg::search_action sa(out);
  sa.set_what(0);
  sa.set_class_name(tarn::sg::text_button::s_class());
  f.search(sa);
  ASSERT_EQ(sa.objs().size(), 2u);  // the value button and Ok, nothing of the panels
  auto* ok = static_cast<tarn::sg::text_button*>(sa.objs()[1]->cast(tarn::sg::text_button::s_class()));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->strings.values(), strings{"Ok"});
  EXPECT_EQ(ok->hjust.value(), kolm::sg::center);
  EXPECT_FALSE(ok->scale_to_fit.value());
  pw::test::run_copies(ok->cbks);
  EXPECT_EQ(runs, 1);
}

TEST(form_names, class_answers_and_field_order) {
  entries f;
  struct row {
    const char* name;
    bool answered;
  };
  const row rows[] = {
      {"tarn::sg::entries", true}, {"kolm::sg::base_list", true}, {"kolm::sg::node", true}, {"tarn::sg::list", false}};
  for (const row& r : rows) EXPECT_EQ(f.cast(r.name) != nullptr, r.answered) << r.name;
  EXPECT_EQ(f.s_cls(), "tarn::sg::entries");
  entry e;
  EXPECT_NE(e.cast("tarn::sg::entry"), nullptr);
  EXPECT_EQ(e.cast("tarn::sg::entries"), nullptr);
  EXPECT_EQ(e.s_cls(), "tarn::sg::entry");

  const kolm::sg::field* order[] = {&f.width,
                                    &f.height,
                                    &f.visible_items,
                                    &f.arrow_width,
                                    &f.back_color,
                                    &f.front_color,
                                    &f.marked_color,
                                    &f.arm_color,
                                    &f.border_color,
                                    &f.common_text_height,
                                    &f.text_width_factor,
                                    &f.text_height_factor,
                                    &f.title,
                                    &f.labels,
                                    &f.types,
                                    &f.opts,
                                    &f.values,
                                    &f.numeric_width,
                                    &f.numeric_height,
                                    &f.keyboard_width,
                                    &f.keyboard_height,
                                    &f.colors_width,
                                    &f.colors_height,
                                    &f.edvalop_width,
                                    &f.edvalop_height,
                                    &f.file_chooser_width,
                                    &f.file_chooser_height,
                                    &f.list_width,
                                    &f.list_height,
                                    &f.list_visible_items,
                                    &f.label_width_factor,
                                    &f.label_back_color};
  ASSERT_EQ(f.fields().size(), 32u);
  for (std::size_t i = 0; i < 32; i++) EXPECT_EQ(f.fields()[i], order[i]) << i;
  const kolm::sg::field* row_order[] = {
      &e.width, &e.height, &e.back_color,        &e.front_color,        &e.border_color,       &e.arm_color,
      &e.label, &e.value,  &e.text_width_factor, &e.text_height_factor, &e.label_width_factor, &e.label_back_color};
  ASSERT_EQ(e.fields().size(), 12u);
  for (std::size_t i = 0; i < 12; i++) EXPECT_EQ(e.fields()[i], row_order[i]) << i;
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_page);
  EXPECT_EQ(f.edit_index, -1);
  EXPECT_TRUE(f.touched());
}

// What the viewer gives each through the panels' fit: the form sizes its
// panels (its page is laid out as a list by the viewer), a row takes half
// the width and a button row's height.
TEST(form_fit, the_form_sizes_its_panels_and_a_row_itself) {
  entries f;
  f.fit(1000.0f, 600.0f);
  const std::pair<const kolm::sg::sf<float>*, float> sizes[] = {
      {&f.numeric_width, 500.0f},       {&f.numeric_height, 300.0f}, {&f.keyboard_width, 980.0f},
      {&f.keyboard_height, 300.0f},     {&f.colors_width, 800.0f},   {&f.colors_height, 300.0f},
      {&f.edvalop_width, 800.0f},       {&f.edvalop_height, 300.0f}, {&f.file_chooser_width, 800.0f},
      {&f.file_chooser_height, 300.0f}, {&f.list_width, 500.0f},     {&f.list_height, 300.0f}};
  for (const auto& s : sizes) EXPECT_FLOAT_EQ(s.first->value(), s.second);
  EXPECT_FLOAT_EQ(f.width.value(), 1.0f);  // the list layout's, not fit's
  entry e;
  e.fit(1000.0f, 600.0f);
  EXPECT_FLOAT_EQ(e.width.value(), 500.0f);
  EXPECT_FLOAT_EQ(e.height.value(), 60.0f);
}

// The form is searched as a leaf, then through its switch, which holds the
// page: each row and each key is found once, the form itself too.
TEST(form_search, each_row_and_key_is_found_once) {
  pw::test::build_fonts fonts;
  ASSERT_TRUE(fonts.ok());
  std::ostringstream out;
  entries f;
  f.add_uint("a", 1);
  f.add_bool("b", true);
  const std::pair<std::string, std::size_t> found[] = {
      {entry::s_class(), 2}, {tarn::sg::text_button::s_class(), 3}, {entries::s_class(), 1}};
  for (const auto& c : found) {
    kolm::sg::search_action sa(out);
    sa.set_what(0);
    sa.set_class_name(c.first);
    f.search(sa);
    EXPECT_EQ(sa.objs().size(), c.second) << c.first;
  }
  EXPECT_EQ(out.str(), "");
}
