#ifndef KOLM_APP_PLOTS_FORMS_HPP
#define KOLM_APP_PLOTS_FORMS_HPP

// What the plots dialogs read from their forms, apart from the nodes they
// apply it to: the grid form of the layout dialog, the single settings of the
// plotter style editor, and the width that fits a grid to its window. Each
// reader gives the warning the dialog shows when a value does not read.

#include <string>
#include <vector>

#include "core/colorf.hpp"
#include "style/style_enums.hpp"

namespace kolm {
namespace sg {

// The number of regions of a cols x rows grid; false when a side is 0 or the
// product does not fit an unsigned int.
bool grid_regions(unsigned int cols, unsigned int rows, unsigned int& count);

// The grid form's values in row order: "cols", "rows", "clear". On false the
// warning is the one of the first value that does not read, and the outputs
// are not to be used. A grid whose number of regions does not fit is refused
// as "not an unsigned int", since it is not one.
bool read_grid_form(const std::vector<std::string>& values, unsigned int& cols, unsigned int& rows, bool& clear,
                    std::string& warning);

// Width of a grid of this height that fills a window of ww x wh pixels,
// 1.001 x (ww / wh) x height; false, width untouched, when a side is 0.
bool fit_grid_width(unsigned int ww, unsigned int wh, float height, float& width);

// The six painting words, in value order.
const std::vector<std::string>& painting_words();
// The word of a painting value, or "none" when it is none of the six.
const std::string& painting_word(int painting);

// The single settings of the plotter style editor: rows 2 to 9 of its form.
struct plotter_settings {
  bool grid_visible = false;
  bool infos_visible = false;
  colorf back_color;
  std::string bins_modeling;
  colorf bins_color;
  bool bins_painting_set = false;  // false for "none": the painting is kept
  painting_policy bins_painting = painting_uniform;
  colorf func_color;
  float func_line_width = 1;
};

// The steps of applying the single settings, in their order.
enum plotter_settings_step {
  settings_grid = 0,    // grid visible
  settings_infos,       // infos visible
  settings_background,  // background colour
  settings_bins,        // bins colour, then its modeling and painting
  settings_func_color,  // function colour
  settings_func_width,  // function line width
  settings_steps        // all of them read
};

// Reads the editor form's values (all ten rows, in row order) from row 2 on,
// one step after the other; the result is the number of steps that read, and
// when it is below settings_steps the warning is the failing step's. Applying
// the steps below the result and then warning is what the editor does.
unsigned int read_plotter_settings(const std::vector<std::string>& values, plotter_settings& settings,
                                   std::string& warning);

}  // namespace sg
}  // namespace kolm

#endif
