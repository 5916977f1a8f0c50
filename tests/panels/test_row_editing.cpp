// Row editing: each row kind opens its panel in place of the rows, the
// panels' Ok writes back into values, choices are offered and applied, and
// a rebuild while a panel is open (a resize, a page change) keeps the panel
// working for the row, or closes it when the row is no longer on the page.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "panel_parts.hpp"
#include "panels/tarn/entries.hpp"
#include "support/fonts.hpp"

using tarn::sg::entries;
using strings = std::vector<std::string>;

namespace {

// an empty "file" row whose chooser lists that folder's files of that ending
void add_file_row(entries& a_form, const std::string& a_dir, const std::string& a_ext) {
  a_form.labels.add("file");
  a_form.types.add(entries::entry_file);
  a_form.values.add("");
  a_form.opts.add(strings());
  a_form.file_chooser.exts.add(a_ext);
  a_form.file_chooser.dirs.add(a_dir);
}

class editing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fonts.ok());
    f.width = 1.5f;
    f.height = 1.2f;
  }
  void draw() { pw::test::traverse(f, out); }
  // presses the value button of the row shown at that place of the page
  void press_row(std::size_t place) {
    draw();
    ASSERT_LT(place, f.page_rows.size());
    pw::test::run_copies(f.page_rows[place]->value_button.cbks);
  }
  void press_key(const kolm::sg::separator& keys, const std::string& label) {
    draw();
    tarn::sg::text_button* b = pw::test::key_of(keys, label);
    ASSERT_NE(b, nullptr) << label;
    pw::test::run_copies(b->cbks);
  }
  // the copies a panel's Ok key carries now, as a work would hold them
  kolm::sg::cbks ok_of(const kolm::sg::separator& keys, const std::string& label = "Ok") {
    draw();
    tarn::sg::text_button* b = pw::test::key_of(keys, label);
    return b ? b->cbks : kolm::sg::cbks();
  }
  // the viewer's resize: new sizes for the form and its panels
  void resize(float w, float h) {
    f.width = w;
    f.height = h;
    f.numeric_width = w / 2;
    f.numeric_height = h / 2;
    f.colors_width = 0.8f * w;
    f.keyboard_width = 0.98f * w;
    f.file_chooser_width = 0.8f * w;
    f.list_width = w / 2;
  }
  pw::test::build_fonts fonts;
  std::ostringstream out;
  entries f;
};

}  // namespace

TEST_F(editing, status_form_types_30_into_the_secs_row) {
  f.add_uint("secs", 20);
  press_row(0);
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_numeric);
  EXPECT_EQ(f.edit_index, 0);
  EXPECT_EQ(f.numeric.type.value(), kolm::sg::number_uint);
  EXPECT_EQ(f.numeric.value.value(), "");
  press_key(f.numeric.keys(), "3");
  press_key(f.numeric.keys(), "0");
  press_key(f.numeric.keys(), "Ok");
  EXPECT_EQ(f.values.values(), strings{"30"});
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_page);
  EXPECT_EQ(f.edit_index, -1);
  draw();
  EXPECT_EQ(f.page_rows[0]->value_button.strings.values(), strings{"30"});
}

// Every kind of row opens its panel, the keypad in the row's number mode.
TEST_F(editing, every_row_kind_opens_its_panel) {
  struct row {
    entries::entry_type type;
    int child;
  };
  const row rows[] = {{entries::entry_uint, 1},    {entries::entry_int, 1},    {entries::entry_float, 1},
                      {entries::entry_ip, 1},      {entries::entry_string, 2}, {entries::entry_bool, 6},
                      {entries::entry_color, 3},   {entries::entry_file, 5},   {entries::entry_opts, 6},
                      {entries::entry_function, 4}};
  const kolm::sg::number_type modes[] = {kolm::sg::number_uint, kolm::sg::number_int, kolm::sg::number_real,
                                         kolm::sg::number_ip};
  f.visible_items = 12;
  for (const row& r : rows) {
    f.labels.add("row");
    f.types.add(r.type);
    f.values.add("");
    f.opts.add(r.type == entries::entry_opts ? strings{"a", "b"} : strings());
    f.valops.push_back(kolm::valop(kolm::valop::number_leaf, 0.0));
  }
  for (std::size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); i++) {
    press_row(i);
    EXPECT_EQ(f.panel_switch.which.value(), rows[i].child) << i;
    EXPECT_EQ(f.edit_index, int(i));
    if (i < 4) {
      EXPECT_EQ(f.numeric.type.value(), modes[i]) << i;
    }
    f.panel_switch.which = entries::child_page;
    f.edit_index = -1;
  }
  // a type outside 0 to 9 gets no edit callback
  f.labels.add("odd");
  f.types.add(static_cast<entries::entry_type>(12));
  draw();
  EXPECT_TRUE(f.page_rows.back()->cbks.empty());
}

// Ok at once, twice: both write "" into the same row, and the second Ok's
// copies name the row of the rebuilt page, not the one the first deleted.
TEST_F(editing, ok_twice_writes_into_the_current_row) {
  f.add_uint("secs", 20);
  press_row(0);
  press_key(f.numeric.keys(), "Ok");
  EXPECT_EQ(f.values.values(), strings{""});
  press_row(0);  // the page was rebuilt: a new row node
  kolm::sg::cbks held = ok_of(f.numeric.keys());
  f.width = 1.4f;  // a rebuild before the work runs
  draw();
  pw::test::run_copies(held);
  EXPECT_EQ(f.values.values(), strings{""});
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_page);
}

TEST_F(editing, the_same_text_again_leaves_values_untouched) {
  f.add_uint("secs", 20);
  press_row(0);
  press_key(f.numeric.keys(), "2");
  press_key(f.numeric.keys(), "0");
  draw();
  EXPECT_FALSE(f.touched());
  press_key(f.numeric.keys(), "Ok");
  EXPECT_FALSE(f.values.touched());
  EXPECT_FALSE(f.touched());
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_page);
}

TEST_F(editing, a_boolean_row_offers_true_then_false) {
  f.text_height_factor = 0.8f;
  f.add_bool("on", true);
  press_row(0);
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_choices);
  tarn::sg::list* l = f.choice_list();
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->items.values().size(), 2u);
  EXPECT_EQ(l->items.values()[0].labels, strings{"true"});
  EXPECT_EQ(l->items.values()[1].labels, strings{"false"});
  EXPECT_FLOAT_EQ(l->text_height_factor.value(), 0.5f);
  EXPECT_TRUE(l->common_text_height.value());
  EXPECT_FLOAT_EQ(l->arrow_width.value(), 0.1f);
  pw::test::run_copies(l->items.values()[1].cbks);
  EXPECT_EQ(f.values.values(), strings{"false"});
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_page);
}

TEST_F(editing, an_option_row_without_choices_shows_an_empty_panel) {
  f.add_opts("mode", "x", strings());
  press_row(0);
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_choices);
  EXPECT_EQ(f.edit_index, 0);
  EXPECT_EQ(f.choice_list(), nullptr);
}

TEST_F(editing, colour_and_file_rows_write_their_panels_values) {
  f.add_color("back", kolm::colorf(1, 1, 1));
  press_row(0);
  ASSERT_EQ(f.panel_switch.which.value(), entries::child_colors);
  draw();
  std::vector<pw::test::panel_part> parts = pw::test::panel_parts(f.colors.keys());
  ASSERT_EQ(parts.size(), 68u);
  pw::test::run_copies(parts[47].button->cbks);  // red
  press_key(f.colors.keys(), "Ok");
  EXPECT_EQ(f.values.values(), strings{"1 0 0 red"});

  pw::test::temp_dir dir;
  ASSERT_TRUE(dir.write("only.png", ""));
  entries g;
  add_file_row(g, dir.path(), "*");
  pw::test::traverse(g, out);
  pw::test::run_copies(g.page_rows[0]->value_button.cbks);
  EXPECT_EQ(g.panel_switch.which.value(), entries::child_file_chooser);
  ASSERT_FALSE(g.file_chooser.items.values().empty());
  const kolm::sg::list_item item = g.file_chooser.items.values()[0];
  ASSERT_EQ(item.cbks.callbacks().size(), 2u);  // its path, then the form's write-back
  pw::test::run_copies(item.cbks);
  EXPECT_EQ(g.values.values(), strings{dir.file("only.png")});
}

// A resize while the file chooser shows its files: the files are listed with
// a write-back for the rebuilt row, which the chosen file then reaches.
TEST_F(editing, a_resize_keeps_the_file_chooser_writing_back) {
  pw::test::temp_dir dir;
  ASSERT_TRUE(dir.write("a.png", ""));
  add_file_row(f, dir.path(), ".png");
  press_row(0);
  ASSERT_EQ(f.file_chooser.items.values().size(), 1u);
  resize(1.2f, 1.0f);
  draw();
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_file_chooser);
  const kolm::sg::list_item item = f.file_chooser.items.values()[0];
  ASSERT_EQ(item.cbks.callbacks().size(), 2u);
  auto* back = dynamic_cast<const entries::_cbk*>(item.cbks.callbacks()[1]);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->code(), entries::code_file_done);
  EXPECT_EQ(back->entry, f.page_rows.at(0));  // made for the rebuilt row
  EXPECT_FLOAT_EQ(f.file_chooser.width.value(), 0.96f);
  pw::test::run_copies(item.cbks);
  EXPECT_EQ(f.values.values(), strings{dir.file("a.png")});
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_page);
}

// The viewer's resize rebuilds the form: each open panel stays open with what
// was typed, and its Ok writes into the rebuilt row.
TEST_F(editing, a_resize_keeps_every_open_panel_working) {
  f.add_uint("secs", 20);
  f.add_color("back", kolm::colorf(1, 1, 1));
  f.add_bool("on", true);
  f.labels.add("name");
  f.types.add(entries::entry_string);
  f.values.add("");
  f.opts.add(strings());
  f.valops.push_back(kolm::valop(kolm::valop::number_leaf, 0.0));

  // keypad
  press_row(0);
  press_key(f.numeric.keys(), "3");
  resize(1.2f, 1.0f);
  draw();
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_numeric);
  EXPECT_EQ(f.numeric.value.value(), "3");
  EXPECT_FLOAT_EQ(f.numeric.width.value(), 0.6f);
  press_key(f.numeric.keys(), "1");
  press_key(f.numeric.keys(), "Ok");
  EXPECT_EQ(f.values.values()[0], "31");

  // colour chooser
  press_row(1);
  draw();
  pw::test::run_copies(pw::test::panel_parts(f.colors.keys())[3].button->cbks);  // blue
  resize(1.4f, 1.1f);
  draw();
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_colors);
  EXPECT_EQ(f.colors.value.value(), "0 0 1 blue");
  press_key(f.colors.keys(), "Ok");
  EXPECT_EQ(f.values.values()[1], "0 0 1 blue");

  // choice list, offered again
  press_row(2);
  resize(1.5f, 1.2f);
  draw();
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_choices);
  ASSERT_NE(f.choice_list(), nullptr);
  EXPECT_FLOAT_EQ(f.choice_list()->width.value(), 0.75f);
  pw::test::run_copies(f.choice_list()->items.values()[1].cbks);
  EXPECT_EQ(f.values.values()[2], "false");

  // keyboard
  press_row(3);
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_keyboard);
  f.keyboard.value = "typed";
  resize(1.3f, 1.2f);
  draw();
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_keyboard);
  EXPECT_EQ(f.keyboard.value.value(), "typed");
  draw();
  kolm::sg::cbks ok = ok_of(f.keyboard.keys(), tarn::sg::keyboard::s_enter());
  ASSERT_FALSE(ok.empty());
  pw::test::run_copies(ok);
  EXPECT_EQ(f.values.values()[3], "typed");
  EXPECT_EQ(out.str(), "");
}

// On the second page of a paged form: a resize keeps the write-back on the
// row being edited; a page without that row closes the panel.
TEST_F(editing, paged_forms_keep_the_edited_row_or_close_the_panel) {
  for (unsigned i = 0; i < 8; i++) f.add_uint("r" + std::to_string(i), i);
  draw();
  f.start_item = 5;
  f.width.touch();
  press_row(1);  // row 6
  EXPECT_EQ(f.edit_index, 6);
  press_key(f.numeric.keys(), "9");
  resize(1.4f, 1.0f);
  press_key(f.numeric.keys(), "Ok");
  EXPECT_EQ(f.values.values()[6], "9");
  EXPECT_EQ(f.values.values()[5], "5");

  press_row(1);  // row 6 again
  press_key(f.numeric.keys(), "4");
  kolm::sg::cbks held = ok_of(f.numeric.keys());
  f.start_item = 0;  // the first page: row 6 is not on it
  f.width.touch();
  draw();
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_page);
  EXPECT_EQ(f.edit_index, -1);
  // an Ok queued before the panel closed writes nothing
  pw::test::run_copies(held);
  EXPECT_EQ(f.values.values()[6], "9");
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_page);
  draw();
  EXPECT_EQ(f.page_rows.size(), 5u);

  // rows dropped by the caller while a panel is open
  press_row(4);
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_numeric);
  f.labels = strings{"a", "b"};
  f.types = std::vector<entries::entry_type>(2, entries::entry_uint);
  draw();
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_page);
  EXPECT_EQ(f.edit_index, -1);
}

// The editor's Ok stores a deep copy of its tree in valops and writes the
// tree's text, or "?" for a tree the writer cannot write; a resize keeps
// the tree being edited.
TEST_F(editing, a_function_row_stores_the_expression_and_its_text) {
  f.labels = strings{"f", "g"};
  f.types = std::vector<entries::entry_type>(2, entries::entry_function);
  f.values = strings{"", ""};
  f.opts = std::vector<strings>(2);
  f.valops.assign(2, kolm::valop(kolm::valop::number_leaf, 0.0));
  press_row(0);
  ASSERT_EQ(f.panel_switch.which.value(), entries::child_edvalop);
  auto sum = std::make_unique<kolm::valop>(kolm::valop::plus, 0.0);
  sum->children[0] = new kolm::valop(kolm::valop::number_leaf, 1.0);
  sum->children[1] = new kolm::valop(kolm::valop::number_leaf, 2.0);
  f.edvalop.edit.reset(std::move(sum));
  f.edvalop.width.touch();
  resize(1.3f, 1.0f);
  draw();
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_edvalop);
  ASSERT_NE(f.edvalop.root(), nullptr);
  EXPECT_EQ(f.edvalop.root()->type, kolm::valop::plus);
  kolm::valop2s expected;
  ASSERT_TRUE(expected.visit(*f.edvalop.root()));
  ASSERT_EQ(f.edvalop.cbks.callbacks().size(), 1u);
  pw::test::run_copies(f.edvalop.cbks);
  EXPECT_EQ(f.values.values()[0], expected.out());
  EXPECT_EQ(f.valops[0].type, kolm::valop::plus);
  ASSERT_NE(f.valops[0].children[1], nullptr);
  EXPECT_NE(f.valops[0].children[1], f.edvalop.root()->children[1]);  // a copy, not the editor's

  press_row(1);
  EXPECT_EQ(f.edvalop.root()->type, kolm::valop::number_leaf);  // not the row's stored one
  f.edvalop.edit.reset(std::make_unique<kolm::valop>(kolm::valop::reserved_13, 0.0));
  pw::test::run_copies(f.edvalop.cbks);
  EXPECT_EQ(f.values.values()[1], "?");
  EXPECT_EQ(f.valops[1].type, kolm::valop::reserved_13);
}

TEST_F(editing, a_copy_with_a_panel_open_shows_its_own_panel) {
  f.add_uint("secs", 20);
  press_row(0);
  press_key(f.numeric.keys(), "7");
  std::unique_ptr<kolm::sg::node> n(f.copy());
  entries* g = kolm::cast<kolm::sg::node, entries>(*n);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->panel_switch.which.value(), entries::child_numeric);
  EXPECT_EQ(g->edit_index, 0);
  pw::test::traverse(*g, out);
  EXPECT_EQ(g->numeric.value.value(), "");  // its own default keypad
  EXPECT_EQ(g->numeric.type.value(), kolm::sg::number_uint);
  tarn::sg::text_button* three = pw::test::key_of(g->numeric.keys(), "3");
  ASSERT_NE(three, nullptr);
  pw::test::run_copies(three->cbks);
  pw::test::traverse(*g, out);
  pw::test::run_copies(pw::test::key_of(g->numeric.keys(), "Ok")->cbks);
  EXPECT_EQ(g->values.values(), strings{"3"});
  EXPECT_EQ(f.values.values(), strings{"20"});
  EXPECT_EQ(f.numeric.value.value(), "7");
}

TEST(form_callback, unknown_codes_do_nothing) {
  std::ostringstream out;
  entries f;
  f.add_uint("secs", 20);
  for (int code : {-1, 12, 99}) {
    entries::_cbk c(code, f, out, nullptr, 0, strings());
    EXPECT_EQ(c.action(), 1);
  }
  EXPECT_EQ(f.panel_switch.which.value(), entries::child_page);
  EXPECT_EQ(f.values.values(), strings{"20"});
  entries::_cbk write(entries::code_choice_done, f, out, nullptr, 5, strings{"x"});  // an index past the rows
  write.action();
  EXPECT_EQ(f.values.values(), strings{"20"});
  std::unique_ptr<kolm::sg::cbk> copied(write.copy());
  auto* d = dynamic_cast<entries::_cbk*>(copied.get());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->code(), entries::code_choice_done);
  EXPECT_EQ(d->index, 5u);
  EXPECT_EQ(d->choices, strings{"x"});
  EXPECT_NE(copied->cast("kolm::sg::acbk"), nullptr);
}
