// What the plots dialogs read from their forms: the grid form, the style
// editor's single settings and the width that fits a grid to its window.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/plots_forms.hpp"

namespace {

// Checks the functions that turn the text of a dialog's form into numbers, flags and colours. The
// grid form goes from a list of strings into the caller's variables plus a warning, and the
// arithmetic behind it, grid_regions and fit_grid_width, is also tried alone at its limits. The
// settings tests share editor_values, a form that reads in full, and change one entry of it, so a
// stop can be traced to that entry.
struct grid_case {
  std::vector<std::string> values;
  bool ok;
  unsigned int cols;
  unsigned int rows;
  bool clear;
  const char* warning;
};

TEST(plots_forms, grid_form_reads_or_gives_the_dialog_warning) {
  // Short lists count as fields that do not read: {"2", "3"} fails at the boolean and an empty
  // list at the number of cols. Both sides of 65536 by 65536 read, but their product 2^32 is one
  // more than a 32-bit unsigned int holds.
  const std::vector<grid_case> cases = {
      {{"2", "3", "false"}, true, 2, 3, false, ""},
      {{"1", "1", "true"}, true, 1, 1, true, ""},
      {{" 4", "2", "yes"}, true, 4, 2, true, ""},
      {{"0", "3", "false"}, false, 0, 0, false, "number of cols must be >=1"},
      {{"2", "0", "false"}, false, 0, 0, false, "number of rows must be >=1"},
      {{"1x", "3", "false"}, false, 0, 0, false, "not an unsigned int"},
      {{"-1", "3", "false"}, false, 0, 0, false, "not an unsigned int"},
      {{"", "3", "false"}, false, 0, 0, false, "not an unsigned int"},
      {{"2", "3.5", "false"}, false, 0, 0, false, "not an unsigned int"},
      {{"4294967296", "1", "false"}, false, 0, 0, false, "not an unsigned int"},
      // a grid of more regions than an unsigned int counts
      {{"65536", "65536", "false"}, false, 0, 0, false, "not an unsigned int"},
      {{"4294967295", "2", "false"}, false, 0, 0, false, "not an unsigned int"},
      {{"2", "3", "maybe"}, false, 0, 0, false, "not a boolean"},
      {{"2", "3"}, false, 0, 0, false, "not a boolean"},
      {{}, false, 0, 0, false, "not an unsigned int"},
  };
  for (const grid_case& c : cases) {
    SCOPED_TRACE(c.values.empty() ? std::string("<none>") : c.values[0]);
    // The 99s and the "old" below differ from the expected results, so a good form has to write
    // both sides and empty the warning.
    unsigned int cols = 99, rows = 99;
    bool clear = false;
    std::string warning = "old";
    ASSERT_EQ(kolm::sg::read_grid_form(c.values, cols, rows, clear, warning), c.ok);
    EXPECT_EQ(warning, c.warning);
    // The zeros in the refused rows are fillers: the outputs are compared only after a successful
    // read.
    if (c.ok) {
      EXPECT_EQ(cols, c.cols);
      EXPECT_EQ(rows, c.rows);
      EXPECT_EQ(clear, c.clear);
    }
  }
}

TEST(plots_forms, grid_regions_refuses_zero_sides_and_overflow) {
  const unsigned int big = std::numeric_limits<unsigned int>::max();
  struct row {
    unsigned int cols, rows;
    bool ok;
    unsigned int count;
  };
  // 65535 * 65537 is 65536 * 65536 - 1 = 4294967295, the largest count that fits. big * 2 would
  // wrap to 4294967294, so looking for a zero product would not catch that overflow.
  const std::vector<row> rows = {{1, 1, true, 1},          {2, 2, true, 4},          {0, 3, false, 0},
                                 {3, 0, false, 0},         {big, 1, true, big},      {big, 2, false, 0},
                                 {65536, 65536, false, 0}, {65535, 65537, true, big}};
  for (const row& r : rows) {
    // Starts at 7 so that a refusal has to write 0 and not merely leave n alone.
    unsigned int n = 7;
    EXPECT_EQ(kolm::sg::grid_regions(r.cols, r.rows, n), r.ok) << r.cols << " x " << r.rows;
    EXPECT_EQ(n, r.count) << r.cols << " x " << r.rows;
  }
}

TEST(plots_forms, fit_width_follows_the_window_and_never_divides_by_zero) {
  float w = 1;
  // The width is 1.001 * 700 / 990 = 0.70778 times the third argument. At 1000 by 500 the ratio is
  // 2, which gives 2.002 for 1 and 6.006 for 3.
  ASSERT_TRUE(kolm::sg::fit_grid_width(700, 990, 1, w));
  EXPECT_NEAR(w, 0.70778f, 1e-5f);
  ASSERT_TRUE(kolm::sg::fit_grid_width(1000, 500, 1, w));
  EXPECT_FLOAT_EQ(w, 2.002f);
  ASSERT_TRUE(kolm::sg::fit_grid_width(1000, 500, 3, w));
  EXPECT_FLOAT_EQ(w, 6.006f);
  // A known value again, because a refused call must leave w as it was.
  w = 1;
  EXPECT_FALSE(kolm::sg::fit_grid_width(0, 990, 1, w));
  EXPECT_FALSE(kolm::sg::fit_grid_width(700, 0, 1, w));
  EXPECT_FALSE(kolm::sg::fit_grid_width(0, 0, 1, w));
  EXPECT_EQ(w, 1.0f);
}

TEST(plots_forms, painting_words_by_value) {
  const std::vector<std::pair<int, const char*>> rows = {
      {0, "uniform"},       {1, "by_value"},           {2, "by_level"}, {3, "grey_scale"},
      {4, "violet_to_red"}, {5, "grey_scale_inverse"}, {6, "none"},     {-1, "none"}};
  for (const auto& r : rows) EXPECT_EQ(kolm::sg::painting_word(r.first), r.second) << r.first;
  // Six words for the values 0 to 5; 6 and -1 lie outside and fall back to "none" above.
  EXPECT_EQ(kolm::sg::painting_words().size(), 6u);
}

// the editor form's ten values, rows 0 and 1 left to the caller
std::vector<std::string> editor_values() {
  return {"true", "none", "false", "true", "1 1 0", "boxes", "0 0 1", "by_value", "1 0 0", "2"};
}

TEST(plots_forms, settings_read_every_step) {
  kolm::sg::plotter_settings s;
  std::string warning;
  ASSERT_EQ(kolm::sg::read_plotter_settings(editor_values(), s, warning), unsigned(kolm::sg::settings_steps));
  EXPECT_EQ(warning, "");
  EXPECT_FALSE(s.grid_visible);
  EXPECT_TRUE(s.infos_visible);
  EXPECT_EQ(s.back_color, kolm::colorf(1, 1, 0));
  EXPECT_EQ(s.bins_modeling, "boxes");
  EXPECT_EQ(s.bins_color, kolm::colorf(0, 0, 1));
  EXPECT_TRUE(s.bins_painting_set);
  EXPECT_EQ(s.bins_painting, kolm::sg::painting_by_value);
  EXPECT_EQ(s.func_color, kolm::colorf(1, 0, 0));
  EXPECT_EQ(s.func_line_width, 2.0f);
}

TEST(plots_forms, settings_stop_at_the_first_value_that_does_not_read) {
  struct row {
    size_t index;
    const char* text;
    unsigned int steps;
    const char* warning;
  };
  // A colour takes three numbers and at most one more word: "1 1 0 yellow" reads, "1 1 0 yellow
  // extra" does not.
  const std::vector<row> rows = {
      {2, "nope", kolm::sg::settings_grid, "not a boolean"},
      {3, "", kolm::sg::settings_infos, "not a boolean"},
      {4, "1 1", kolm::sg::settings_background, "get color failed"},
      {4, "1 1 x", kolm::sg::settings_background, "get color failed"},
      {4, "1 1 0 yellow extra", kolm::sg::settings_background, "get color failed"},
      {6, "red", kolm::sg::settings_bins, "get color failed"},
      {8, "", kolm::sg::settings_func_color, "get color failed"},
      {9, "2x", kolm::sg::settings_func_width, "not a number"},
      {9, "", kolm::sg::settings_func_width, "not a number"},
      // the colour name after the three numbers is not read
      {4, "1 1 0 yellow", kolm::sg::settings_steps, ""},
      // the modeling is taken as it is, an empty one included
      {5, "", kolm::sg::settings_steps, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.index) + " \"" + r.text + "\"");
    // Built anew for each row, so that r.index is the only entry that departs from the form that
    // reads.
    std::vector<std::string> values = editor_values();
    values[r.index] = r.text;
    kolm::sg::plotter_settings s;
    std::string warning;
    EXPECT_EQ(kolm::sg::read_plotter_settings(values, s, warning), r.steps);
    EXPECT_EQ(warning, r.warning);
  }
}

TEST(plots_forms, settings_painting_none_keeps_the_painting) {
  std::vector<std::string> values = editor_values();
  // "none" is not an error here: the read still completes, and the false flag tells the caller
  // that no painting was chosen.
  values[7] = "none";
  kolm::sg::plotter_settings s;
  std::string warning;
  ASSERT_EQ(kolm::sg::read_plotter_settings(values, s, warning), unsigned(kolm::sg::settings_steps));
  EXPECT_FALSE(s.bins_painting_set);
  values[7] = "grey_scale_inverse";
  ASSERT_EQ(kolm::sg::read_plotter_settings(values, s, warning), unsigned(kolm::sg::settings_steps));
  EXPECT_TRUE(s.bins_painting_set);
  EXPECT_EQ(s.bins_painting, kolm::sg::painting_grey_scale_inverse);
}

}  // namespace
